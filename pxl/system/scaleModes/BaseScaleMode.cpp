/*
 * Works out the size, scale and position of the game's picture each time the stage is measured.
 * onMeasure runs the steps in a fixed order, since each reads what earlier ones stored: the scale
 * needs the picture's size, the offsets need both sizes, and the game object is moved last.
 * Subclasses change the result by overriding updateGameSize.
 */
#include "pxl/system/scaleModes/BaseScaleMode.h"

#include "lang/ClassInfo.h"
#include "lang/Std.h"
#include "pxl/PxG.h"
#include "pxl/PxGame.h"
#include "pxl/math/PxPoint.h"

#include <cmath>

LANG_DEFINE_CLASS(BaseScaleMode, "pxl.system.scaleModes.BaseScaleMode", [](lang::ClassInfo& c) {
    c.field("deviceSize", &BaseScaleMode::deviceSize);
    c.field("gameSize", &BaseScaleMode::gameSize);
    c.field("scale", &BaseScaleMode::scale);
    c.field("offset", &BaseScaleMode::offset);
})

void BaseScaleMode::init() {
    Super::init();
    // Made once and then overwritten in place by each measure.
    deviceSize = PxPoint::get();
    gameSize = PxPoint::get();
    scale = PxPoint::get();
    offset = PxPoint::get();
}

void BaseScaleMode::onMeasure(std::int32_t width, std::int32_t height) {
    // Must come before updateGameSize, since an override may derive the picture's size from these
    // two.
    PxG::width = PxG::initialWidth;
    PxG::height = PxG::initialHeight;
    updateGameSize(width, height);
    updateDeviceSize(width, height);
    updateScaleOffset();
    updateGamePosition();
}

void BaseScaleMode::updateGameSize(std::int32_t width, std::int32_t height) { gameSize->set(width, height); }

void BaseScaleMode::updateDeviceSize(std::int32_t width, std::int32_t height) { deviceSize->set(width, height); }

void BaseScaleMode::updateScaleOffset() {
    // A picture 1280 pixels wide for a game 640 wide at zoom 1 gives a scale of 2.
    scale->set_x(gameSize->x / (PxG::width * PxG::initialZoom));
    scale->set_y(gameSize->y / (PxG::height * PxG::initialZoom));
    updateOffsetX();
    updateOffsetY();
}

void BaseScaleMode::updateOffsetX() {
    switch (horizontalAlign) {
    case PxHorizontalAlign::LEFT:
        offset->set_x(0);
        break;
    case PxHorizontalAlign::CENTER:
        // Rounded up to a whole pixel: a stage of 1281 and a picture of 960 leave 321, half of
        // which is 160.5, so the offset is 161. A picture wider than the stage gives a negative
        // offset and is cropped on both sides.
        offset->set_x(lang::Std::toInt(std::ceil((deviceSize->x - gameSize->x) * 0.5)));
        break;
    case PxHorizontalAlign::RIGHT:
        // Negative when the picture is wider than the stage, which cuts off its left part.
        offset->set_x(deviceSize->x - gameSize->x);
        break;
    }
}

void BaseScaleMode::updateOffsetY() {
    switch (verticalAlign) {
    case PxVerticalAlign::TOP:
        offset->set_y(0);
        break;
    case PxVerticalAlign::CENTER:
        offset->set_y(lang::Std::toInt(std::ceil((deviceSize->y - gameSize->y) * 0.5)));
        break;
    case PxVerticalAlign::BOTTOM:
        offset->set_y(deviceSize->y - gameSize->y);
        break;
    }
}

void BaseScaleMode::updateGamePosition() {
    if (!PxG::game) return;
    PxG::game->setX(offset->x);
    PxG::game->setY(offset->y);
}
