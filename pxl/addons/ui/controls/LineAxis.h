#pragma once

// The direction of a line widget.
enum class LineAxis { HORIZONTAL, VERTICAL };
