#pragma once

#include <memory>
#include <utility>

namespace platform {
class DisplayObject;
class Stage;
}  // namespace platform

// The stage an engine overlay measures itself against: its own, else the
// game object's (an overlay is built before it is added), else the
// application window's; null when there is none.
class OverlayStage {
public:
    static std::shared_ptr<platform::Stage> of(const platform::DisplayObject& overlay);
    // Its width and height in window pixels; 0 x 0 without a stage.
    static std::pair<int, int> size(const platform::DisplayObject& overlay);
};
