#pragma once

namespace platform {

// Paragraph alignment of a text format. START and END are the reading
// direction's edges, which for our left-to-right text are LEFT and RIGHT.
// JUSTIFY widens the spaces of every wrapped line but a paragraph's last.
enum class TextFormatAlign { CENTER, END, JUSTIFY, LEFT, RIGHT, START };

}  // namespace platform
