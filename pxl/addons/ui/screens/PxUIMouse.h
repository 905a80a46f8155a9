#pragma once

#include "pxl/input/mouse/PxMouse.h"

#include <memory>

// The engine mouse with a parking switch: while `updateGlobalScreenPosition`
// is false its update keeps the position on the game's surface where someone
// put it (the keyboard and gamepad cursor parks it on the widget it points
// at) instead of taking the physical pointer's, so every position query that
// starts from there (overlap tests of buttons) sees the parked point. The
// derived x, y, screenX and screenY still follow the physical pointer for the
// rest of that step.
class PxUIMouse : public PxMouse {
    LANG_CLASS(PxUIMouse, PxMouse)

public:
    bool updateGlobalScreenPosition = true;

    void update() override;

protected:
    PxUIMouse() = default;
    void init(std::shared_ptr<platform::Sprite> cursorContainer);
};
