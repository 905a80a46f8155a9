/*
 * Builds the loading picture in create, animates it in update and lets go of it in destroy.
 * Elements are added to _buffer from back to front: background, light, bar, text, logo, glow,
 * corners and scanlines. The base class calls update with a fraction on each frame, and that
 * fraction alone decides the bar's length, the text and which stage of the logo's animation is
 * shown.
 */
#include "pxl/system/preloader/PxPreloader.h"

#include "lang/ClassInfo.h"
#include "lang/Std.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "platform/text/TextField.h"
#include "platform/text/TextFormat.h"
#include "pxl/PxG.h"
#include "pxl/system/PxAssets.h"
#include "pxl/system/PxVersion.h"
#include "pxl/system/preloader/GraphicLogoCorners.h"
#include "pxl/system/preloader/GraphicLogoLight.h"
#include "pxl/system/ui/OverlayStage.h"

#include <random>
#include <string>

LANG_DEFINE_CLASS(PxPreloader, "pxl.system.preloader.PxPreloader", nullptr)

namespace {

// A fresh number in [0, 1) for the logo's flicker; the engine's seeded
// generator is left alone.
double flicker() {
    // Seeded once, on the first call, and kept for the later ones.
    static std::minstd_rand source(std::random_device{}());
    return std::uniform_real_distribution<double>(0.0, 1.0)(source);
}

std::shared_ptr<platform::Sprite> logoSprite() {
    auto sprite = lang::make<platform::Sprite>();
    PxAssets::drawLogo(*sprite->graphics());
    return sprite;
}

}  // namespace

void PxPreloader::create() {
    _buffer = lang::make<platform::Sprite>();
    _buffer->setScaleX(2);
    _buffer->setScaleY(2);
    addChild(_buffer);
    auto [stageWidth, stageHeight] = OverlayStage::size(*this);
    // Cut to whole units: a stage of 1280 x 720 at scale 2 gives 640 x 360.
    _width = static_cast<std::int32_t>(stageWidth / _buffer->scaleX());
    _height = static_cast<std::int32_t>(stageHeight / _buffer->scaleY());
    const double W = _width, H = _height;

    _buffer->addChild(lang::make<platform::Bitmap>(lang::make<platform::BitmapData>(_width, _height, false, 0x00345E)));

    auto light = createBitmap(GraphicLogoLight::staticClass(), [&](platform::Bitmap& b) {
        // A square as high as the screen. The width is set first because the centring reads it
        // back: at 640 x 360, x is (640 - 360) / 2 = 140.
        b.setWidth(H);
        b.setHeight(H);
        b.setX((W - b.width()) / 2);
    });
    light->smoothing = true;
    _buffer->addChild(light);

    // One unit wide, so the horizontal scale set in update is the bar's width in units.
    _bmpBar = lang::make<platform::Bitmap>(lang::make<platform::BitmapData>(1, 7, false, 0x5F6AFF));
    _bmpBar->setX(4);
    // 7 units of bar leave 4 below it, the same margin as on the left.
    _bmpBar->setY(H - 11);
    _buffer->addChild(_bmpBar);

    _text = lang::make<platform::TextField>();
    _text->setDefaultTextFormat(platform::TextFormat(PxAssets::FONT_DEFAULT, 8, 0x5F6AFF));
    _text->setEmbedFonts(true);
    _text->setSelectable(false);
    _text->setMultiline(false);
    _text->setX(2);
    _text->setY(_bmpBar->y() - 11);
    _text->setWidth(200);
    _buffer->addChild(_text);

    // A height of 360 gives 360 / 8 * 0.04 = 1.8.
    double logoScale = H / 8 * 0.04;
    // Two copies of one drawing in the same place; the second lies on top and brightens the first
    // through its blend mode.
    for (auto* logo : {&_logo, &_logoGlow}) {
        *logo = logoSprite();
        (*logo)->setScaleX(logoScale);
        (*logo)->setScaleY(logoScale);
        (*logo)->setX((W - (*logo)->width()) / 2);
        (*logo)->setY((H - (*logo)->height()) / 2);
        _buffer->addChild(*logo);
    }
    _logoGlow->setBlendMode(platform::BlendMode::SCREEN);

    // Stretched to the screen's height as it stands now, which the text
    // field's full box makes taller than the picture.
    double screenHeight = height();
    auto corners = createBitmap(GraphicLogoCorners::staticClass(), [&](platform::Bitmap& b) {
        b.setWidth(W);
        b.setHeight(screenHeight);
    });
    corners->smoothing = true;
    _buffer->addChild(corners);

    // White with every second row painted black, starting at row 0. The overlay blend and the low
    // alpha turn this into faint stripes over everything added before.
    auto lines = lang::make<platform::BitmapData>(_width, _height, false, 0xFFFFFF);
    for (std::int32_t y = 0; y < _height; y += 2) lines->fillRect(platform::Rectangle(0, y, W, 1), 0xFF000000);
    auto scanlines = lang::make<platform::Bitmap>(lines);
    scanlines->setBlendMode(platform::BlendMode::OVERLAY);
    scanlines->setAlpha(0.25);
    _buffer->addChild(scanlines);

    Super::create();
}

void PxPreloader::update(double percent) {
    const double W = _width;
    // Null before create and after destroy, when there is nothing to show.
    if (!_buffer) return;
    // Leaves 4 units free on each side: at a width of 640, a fraction of 0.5 gives 0.5 * 632 =
    // 316.
    _bmpBar->setScaleX(percent * (W - 8));
    _text->setText((PxG::VERSION ? PxG::VERSION->toString() : std::string()) + " " +
                   std::to_string(lang::Std::toInt(percent * 100)) + "%");

    // First the glow flickers, then both copies go dark, then the logo flickers and stays on.
    // Between 0.7 and 0.8 no branch applies, so the alphas of the last frame remain.
    if (percent < 0.1) {
        _logoGlow->setAlpha(0);
        _logo->setAlpha(0);
    } else if (percent < 0.15) {
        _logoGlow->setAlpha(flicker());
        _logo->setAlpha(0);
    } else if (percent < 0.2) {
        _logoGlow->setAlpha(0);
        _logo->setAlpha(0);
    } else if (percent < 0.25) {
        _logoGlow->setAlpha(0);
        _logo->setAlpha(flicker());
    } else if (percent < 0.7) {
        _logoGlow->setAlpha((percent - 0.45) / 0.45);
        _logo->setAlpha(1);
    } else if (percent > 0.8 && percent < 0.9) {
        // Fades from 1 to 0 over this tenth: at 0.85 the glow is at 0.5.
        _logoGlow->setAlpha(1 - (percent - 0.8) / 0.1);
        _logo->setAlpha(0);
    } else if (percent > 0.9) {
        // Fading the container takes every element with it: 0.95 gives 0.5, and 1 gives 0.
        _buffer->setAlpha(1 - (percent - 0.9) / 0.1);
    }
}

void PxPreloader::destroy() {
    // Takes all elements off the screen at once, as they are children of the container; the
    // pointers are then cleared so they keep nothing alive.
    if (_buffer) removeChild(_buffer);
    _buffer = nullptr;
    _bmpBar = nullptr;
    _text = nullptr;
    _logo = nullptr;
    _logoGlow = nullptr;
    Super::destroy();
}
