#pragma once

#include "pxl/input/IPxInput.h"
#include "pxl/input/PxPointer.h"
#include "pxl/util/IPxDestroyable.h"
#include "platform/display/Point.h"

#include <cstdint>
#include <memory>

class PxInput;
class PxPoint;

// One finger on the screen (or just lifted): a pointer with an input whose
// ID is the platform's touch point id. Reused through the touch manager's
// pool. Records a swipe in PxG::swipes in the step that sees its release.
class PxTouch : public PxPointer, public IPxInput, public IPxDestroyable {
    LANG_CLASS(PxTouch, PxPointer)

public:
    // The finger's state; null after destroy.
    std::shared_ptr<PxInput> input;
    // The last position in the game sprite's coordinates.
    platform::Point flashPoint;
    // Main camera screen position in the step in which the touch read just
    // pressed; pooled, owned. Kept across reuse.
    std::shared_ptr<PxPoint> justPressedPosition;
    // PxG::game's ticks in that step; -1 before the first.
    std::int32_t justPressedTimeInTicks = -1;

    // Stage position (x, y) to game pixels, then updatePositions.
    void setXY(std::int32_t x, std::int32_t y);
    // Placed at (x, y) with the input reset under the new id; the press
    // position and time of the previous use stay.
    void recycle(std::int32_t x, std::int32_t y, std::int32_t id);
    // The input's update, then the press record or the swipe.
    void update();
    void destroy() override;

    // The input's ID; 0 after destroy.
    std::int32_t get_touchPointID() const;
    bool get_justReleased() const override;
    bool get_released() const;
    bool get_pressed() const override;
    bool get_justPressed() const override;

protected:
    PxTouch() = default;
    void init(std::int32_t x = 0, std::int32_t y = 0, std::int32_t id = 0);
};
