/*
 * Fixes one axis of the picture to the stage and derives the other from the game's aspect ratio;
 * the inherited measure does the rest.
 */
#include "pxl/system/scaleModes/RatioScaleMode.h"

#include "lang/ClassInfo.h"
#include "lang/Std.h"
#include "pxl/PxG.h"
#include "pxl/math/PxPoint.h"

#include <cmath>

LANG_DEFINE_CLASS(RatioScaleMode, "pxl.system.scaleModes.RatioScaleMode",
                  [](lang::ClassInfo& c) { c.field("fillScreen", &RatioScaleMode::fillScreen); })

void RatioScaleMode::init(bool fillScreen) {
    Super::init();
    this->fillScreen = fillScreen;
}

void RatioScaleMode::updateGameSize(std::int32_t width, std::int32_t height) {
    const double ratio = static_cast<double>(PxG::width) / static_cast<double>(PxG::height);
    const double realRatio = static_cast<double>(width) / static_cast<double>(height);

    // True when the stage is narrower in shape than the game, so the width is the limit. Filling
    // the screen picks the other axis.
    bool scaleY = realRatio < ratio;
    if (fillScreen) scaleY = !scaleY;

    // A game of 800 x 400 on a stage of 1000 x 600 becomes 1000 x 500, or 1200 x 600 when filling.
    if (scaleY) {
        gameSize->set_x(width);
        gameSize->set_y(lang::Std::toInt(std::floor(gameSize->x / ratio)));
    } else {
        gameSize->set_y(height);
        gameSize->set_x(lang::Std::toInt(std::floor(gameSize->y * ratio)));
    }
}
