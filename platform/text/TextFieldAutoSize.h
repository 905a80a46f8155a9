#pragma once

namespace platform {

// How a text field fits its box to its text. Any value but NONE makes the
// box textHeight + 4 high; without word wrap it also becomes textWidth + 4
// wide, keeping its left edge (LEFT), centre (CENTER) or right edge (RIGHT)
// in place. With word wrap the width stays as set.
enum class TextFieldAutoSize { NONE, LEFT, CENTER, RIGHT };

}  // namespace platform
