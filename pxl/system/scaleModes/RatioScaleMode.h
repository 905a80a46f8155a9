#pragma once

#include "pxl/system/scaleModes/BaseScaleMode.h"

// Keeps the game's aspect ratio. Without `fillScreen` the picture is as large
// as fits and is centred with bars where it does not fill the stage; with it
// the picture covers the whole stage and is cropped on one axis. Sizes are
// whole device pixels, so the two scale factors can differ slightly.
class RatioScaleMode : public BaseScaleMode {
    LANG_CLASS(RatioScaleMode, BaseScaleMode)
public:
    void updateGameSize(std::int32_t width, std::int32_t height) override;

    bool fillScreen = false;

protected:
    RatioScaleMode() = default;
    void init(bool fillScreen = false);
};
