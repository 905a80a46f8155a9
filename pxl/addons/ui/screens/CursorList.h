#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class IPxUIWidget;

// One navigation list of the keyboard and gamepad cursor: its widgets in
// cursor order and the smallest x and y among them (truncated), which order
// the lists and steer moves between them. Holds references only.
struct CursorList {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::shared_ptr<std::vector<std::shared_ptr<IPxUIWidget>>> widgets;
};
