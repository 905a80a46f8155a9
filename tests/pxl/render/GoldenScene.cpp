#include "tests/pxl/render/GoldenScene.h"

#include "lang/Dynamic.h"
#include "platform/display/BitmapData.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/PxObject.h"
#include "pxl/PxSprite.h"
#include "pxl/PxStrip.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/graphics/frames/PxFramesCollection.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"
#include "pxl/system/frontEnds/CameraFrontEnd.h"
#include "pxl/system/scaleModes/BaseScaleMode.h"
#include "tests/TestSupport.h"

namespace rendertest {

std::string sheetPath() { return testsupport::dataPath("render/sheet.png"); }
std::string goldenPath() { return testsupport::dataPath("render/golden.png"); }

RenderModeScope::RenderModeScope(bool tile) {
    PxG::renderTile = tile;
    PxG::renderBlit = !tile;
    PxG::width = GoldenScene::WIDTH;
    PxG::height = GoldenScene::HEIGHT;
    PxCamera::defaultZoom = 1;
    // The game object sets these from the window: positions snap to whole
    // pixels only in blit mode.
    PxObject::defaultPixelPerfectPosition = !tile;
    PxG::scaleMode->scale->x = GoldenScene::WINDOW_SCALE;
    PxG::scaleMode->scale->y = GoldenScene::WINDOW_SCALE;
    PxG::bitmap->reset();
}

RenderModeScope::~RenderModeScope() {
    // Settings first, so that the main camera the reset makes is made under
    // them and stays the main camera.
    _saved.restore();
    PxG::cameras->reset();
    PxG::bitmap->reset();
}

namespace {

// Sheet frames (see tools/make_render_sheet.py).
constexpr std::int32_t ARROW = 4;
constexpr std::int32_t WHITE_SQUARE = 5;
constexpr std::int32_t TRANSLUCENT = 7;

std::shared_ptr<PxSprite> spriteOn(const std::shared_ptr<PxGraphic>& sheet, double x, double y, std::int32_t frame) {
    auto sprite = lang::make<PxSprite>(x, y);
    sprite->loadGraphic(lang::Dynamic(sheet), true, 16, 16);
    sprite->get_animation()->set_frameIndex(frame);
    return sprite;
}

}  // namespace

GoldenScene::GoldenScene() {
    auto bitmap = platform::BitmapData::loadPNG(sheetPath());
    auto sheet = PxGraphic::fromBitmapData(bitmap, false, std::string("render-sheet"));

    camera = lang::make<PxCamera>(0, 0, WIDTH, HEIGHT, 1);
    camera->bgColor = BACKGROUND;
    PxG::cameras->reset(camera);

    // Frames 0-3 at 10 frames per second; two steps of 0.125 s reach frame 2
    // (no step ends exactly on a frame boundary).
    animated = spriteOn(sheet, 8, 8, 0);
    animated->get_animation()->add("cycle", {0, 1, 2, 3}, 10, true);
    animated->get_animation()->play("cycle");
    for (int step = 0; step < ANIMATED_FRAME; ++step) animated->update(0.125);
    objects.push_back(animated);

    auto flippedX = spriteOn(sheet, 32, 8, ARROW);
    flippedX->set_flipX(true);
    objects.push_back(flippedX);

    auto flippedXY = spriteOn(sheet, 56, 8, ARROW);
    flippedXY->set_flipX(true);
    flippedXY->set_flipY(true);
    objects.push_back(flippedXY);

    // Turned about its top-left corner: the matrix's translation stays on a
    // whole pixel, which blit mode's pixel-perfect rounding leaves alone.
    auto rotated = spriteOn(sheet, 96, 6, ARROW);
    rotated->origin->set(0, 0);
    rotated->set_angle(30);
    objects.push_back(rotated);

    // Scaled about their centres: edges of x2 and of x1.5 on the sheet's
    // even texel edges all land on whole pixels.
    auto doubled = spriteOn(sheet, 136, 16, 1);
    doubled->scale->set(2, 2);
    objects.push_back(doubled);

    auto oneAndHalf = spriteOn(sheet, 180, 14, WHITE_SQUARE);
    oneAndHalf->scale->set(1.5, 1.5);
    objects.push_back(oneAndHalf);

    auto tinted = spriteOn(sheet, 8, 40, WHITE_SQUARE);
    tinted->set_color(PxColor(0xFF8040));
    objects.push_back(tinted);

    auto translucent = spriteOn(sheet, 212, 14, TRANSLUCENT);
    objects.push_back(translucent);

    // Two quads (four triangles) showing the checker frame stretched to
    // 96x24: six pixels per texel across, one and a half down.
    strip = lang::make<PxStrip>(24, 84, lang::Dynamic(sheet));
    *strip->vertices = {0, 0, 48, 0, 96, 0, 0, 24, 48, 24, 96, 24};
    *strip->indices = {0, 1, 4, 0, 4, 3, 1, 2, 5, 1, 5, 4};
    *strip->uvtData = {0.5, 0.5, 0.625, 0.5, 0.75, 0.5, 0.5, 1.0, 0.625, 1.0, 0.75, 1.0};
    objects.push_back(strip);

    // Half transparent, over the strip.
    auto halfAlpha = spriteOn(sheet, 40, 92, ARROW);
    halfAlpha->set_alpha(0.5);
    objects.push_back(halfAlpha);

    // A one-second fade to the fade colour, stopped half-way.
    camera->fade(FADE_COLOR, 1.0);
    PxG::cameras->update(0.5);
}

GoldenScene::~GoldenScene() {
    for (auto& object : objects) object->destroy();
    objects.clear();
}

void GoldenScene::drawFrame() {
    PxG::cameras->lock();
    for (auto& object : objects) object->draw();
    if (PxG::renderTile) PxG::cameras->render();
    PxG::cameras->unlock();
}

}  // namespace rendertest
