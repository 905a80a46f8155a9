#pragma once

#include "lang/Object.h"
#include "pxl/util/PxHorizontalAlign.h"
#include "pxl/util/PxVerticalAlign.h"

#include <cstdint>
#include <memory>

class PxPoint;

// Maps the stage (device pixels) onto the game's fixed size: how many device
// pixels the picture occupies, the resulting scale per axis and where its
// top-left corner sits on the stage. The base mode stretches the picture
// over the whole stage, each axis by itself.
class BaseScaleMode : public lang::Object {
    LANG_CLASS(BaseScaleMode, lang::Object)
public:
    // Recomputes everything for a stage of width by height device pixels
    // and moves the game object there (once it exists). Resets PxG.width
    // and PxG.height to their initial values first, so repeated measures of
    // one stage size agree.
    void onMeasure(std::int32_t width, std::int32_t height);
    // Sets `gameSize` for the stage size.
    virtual void updateGameSize(std::int32_t width, std::int32_t height);
    void updateDeviceSize(std::int32_t width, std::int32_t height);
    // `scale` from gameSize and the game's size and zoom, then the offsets.
    void updateScaleOffset();
    void updateOffsetX();
    void updateOffsetY();
    // Moves the game object to `offset`; nothing before it exists.
    void updateGamePosition();

    // Stage size at the last measure, device pixels.
    std::shared_ptr<PxPoint> deviceSize;
    // Size of the game's picture, device pixels.
    std::shared_ptr<PxPoint> gameSize;
    // Device pixels per game pixel, per axis.
    std::shared_ptr<PxPoint> scale;
    // Top-left corner of the picture on the stage, device pixels.
    std::shared_ptr<PxPoint> offset;
    // Placement when the picture is narrower / lower than the stage; read at
    // the next measure.
    PxHorizontalAlign horizontalAlign = PxHorizontalAlign::CENTER;
    PxVerticalAlign verticalAlign = PxVerticalAlign::CENTER;

protected:
    BaseScaleMode() = default;
    void init();
};
