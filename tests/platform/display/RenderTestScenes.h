#pragma once

// Scenes drawn by the renderer tests, the same for the software and the
// OpenGL backends.

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/GraphicsShader.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "pxl/graphics/tile/PxGraphicsShader.h"

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace rendertest {

// A shader carrying the quad-batch parameters: the engine's own quad batch
// program, so that both renderers are checked against the texts the game
// draws with.
inline std::shared_ptr<platform::GraphicsShader> quadShader() {
    auto s = lang::make<PxGraphicsShader>();
    s->hasColorTransform().value = {0};
    s->hasTransform().value = {1};
    return s;
}

// A bitmap from rows of 0xAARRGGBB pixels.
inline std::shared_ptr<platform::BitmapData> bitmapOf(const std::vector<std::vector<std::uint32_t>>& rows) {
    const int h = static_cast<int>(rows.size()), w = h ? static_cast<int>(rows[0].size()) : 0;
    auto b = lang::make<platform::BitmapData>(w, h, true, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b->setPixel32(x, y, rows[y][x]);
    return b;
}

// Four distinct opaque colours and one half-transparent one.
inline std::shared_ptr<platform::BitmapData> paletteBitmap() {
    return bitmapOf({{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FFFFFF},
                     {0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF, 0xFF808080},
                     {0xFF102030, 0xFF405060, 0xFF708090, 0x00000000},
                     {0xFFC8643C, 0xFF3C64C8, 0xFF64C83C, 0xFFFFFFFF}});
}

// Solid rectangles, a concave polygon, a translucent overlay and a circle.
inline std::shared_ptr<platform::Stage> solidScene() {
    auto stage = lang::make<platform::Stage>(40, 30);
    stage->color = 0x102030;
    auto s = lang::make<platform::Sprite>();
    auto& g = *s->graphics();
    g.beginFill(0xFF0000);
    g.drawRect(2, 3, 5, 4);
    g.endFill();
    g.beginFill(0x00FF00);
    g.moveTo(10, 2);
    g.lineTo(20, 2);
    g.lineTo(20, 6);
    g.lineTo(14, 6);
    g.lineTo(14, 12);
    g.lineTo(10, 12);
    g.lineTo(10, 2);
    g.endFill();
    g.beginFill(0xFFFFFF, 0.5);
    g.drawRect(4, 5, 10, 6);
    g.endFill();
    g.beginFill(0x3366CC);
    g.drawCircle(30, 20, 6);
    g.endFill();
    stage->addChild(s);
    return stage;
}

// A bitmap scaled 4 times, one turned a quarter, one turned 30 degrees.
inline std::shared_ptr<platform::Stage> bitmapScene() {
    auto stage = lang::make<platform::Stage>(64, 48);
    stage->color = 0x000000;
    auto data = paletteBitmap();
    auto a = lang::make<platform::Bitmap>(data);
    a->setScaleX(4);
    a->setScaleY(4);
    a->setX(2);
    a->setY(2);
    auto b = lang::make<platform::Bitmap>(data);
    b->setScaleX(4);
    b->setScaleY(4);
    b->setRotation(90);
    b->setX(40);
    b->setY(2);
    auto c = lang::make<platform::Bitmap>(data);
    c->setScaleX(3);
    c->setScaleY(3);
    c->setRotation(30);
    c->setX(30);
    c->setY(24);
    stage->addChild(a);
    stage->addChild(b);
    stage->addChild(c);
    return stage;
}

// Quads of the palette through the quad-batch shader on a sprite scaled 4
// times (as a camera canvas shows a 240 x 135 game in a 960 x 540 window):
// two batches, the second with per-quad colour transforms.
inline std::shared_ptr<platform::Stage> quadScene() {
    auto stage = lang::make<platform::Stage>(96, 64);
    stage->color = 0x202020;
    auto canvas = lang::make<platform::Sprite>();
    canvas->setScaleX(4);
    canvas->setScaleY(4);
    auto shader = quadShader();
    shader->bitmap.input = paletteBitmap();
    auto& g = *canvas->graphics();
    // Batch 1: whole palette, then one texel rotated, alpha only.
    shader->parameter("alpha").value = {1, 1, 1, 1, 0.5, 0.5, 0.5, 0.5};
    shader->parameter("hasColorTransform").value = {0};
    g.beginShaderFill(shader);
    g.drawQuads({0, 0, 4, 4, 1, 1, 2, 2}, {}, {1, 0, 0, 1, 1, 1, 0, 1, -1, 0, 10, 1});
    // Batch 2: per-quad tints and offsets.
    shader->parameter("alpha").value = {1, 1, 1, 1, 0.75, 0.75, 0.75, 0.75};
    shader->parameter("hasColorTransform").value = {1};
    shader->parameter("colorMultiplier").value = {0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1,
                                                  0.5, 0.5, 2, 1, 0.5, 0.5, 2, 1, 0.5, 0.5, 2, 1, 0.5, 0.5, 2, 1};
    shader->parameter("colorOffset").value = {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0,
                                              0, 0, 0, -64, 0, 0, 0, -64, 0, 0, 0, -64, 0, 0, 0, -64};
    g.beginShaderFill(shader);
    g.drawQuads({0, 0, 4, 4}, {0, 0}, {1, 0, 0, 1, 12, 2, 2, 0, 0, 2, 14, 6});
    stage->addChild(canvas);
    return stage;
}

// Clipping: a container with a scroll rectangle, a nested one, and a
// translucent tinted child.
inline std::shared_ptr<platform::Stage> clipScene() {
    auto stage = lang::make<platform::Stage>(40, 30);
    stage->color = 0x000000;
    auto outer = lang::make<platform::Sprite>();
    outer->setX(10);
    outer->setY(5);
    outer->setScrollRect(platform::Rectangle(2, 2, 8, 6));
    auto fill = lang::make<platform::Sprite>();
    fill->graphics()->beginFill(0xFF0000);
    fill->graphics()->drawRect(0, 0, 30, 30);
    fill->graphics()->beginFill(0x00FF00);
    fill->graphics()->drawRect(3, 3, 1, 1);
    outer->addChild(fill);
    auto inner = lang::make<platform::Sprite>();
    inner->setX(4);
    inner->setY(4);
    inner->setScrollRect(platform::Rectangle(0, 0, 10, 1));
    inner->graphics()->beginFill(0x0000FF);
    inner->graphics()->drawRect(0, 0, 20, 20);
    outer->addChild(inner);
    auto tinted = lang::make<platform::Sprite>();
    tinted->graphics()->beginFill(0xFFFFFF);
    tinted->graphics()->drawRect(0, 20, 10, 5);
    tinted->setAlpha(0.5);
    tinted->setColorTransform(platform::ColorTransform(1, 0, 0, 1, 0, 0, 128, 0));
    stage->addChild(outer);
    stage->addChild(tinted);
    return stage;
}

// Blend modes over a grey ground, with a rectangle each.
inline std::shared_ptr<platform::Stage> blendScene() {
    auto stage = lang::make<platform::Stage>(40, 10);
    stage->color = 0x808080;
    const platform::BlendMode modes[4] = {platform::BlendMode::NORMAL, platform::BlendMode::ADD,
                                          platform::BlendMode::MULTIPLY, platform::BlendMode::SCREEN};
    for (int i = 0; i < 4; ++i) {
        auto s = lang::make<platform::Sprite>();
        s->graphics()->beginFill(0xC04020, 0.75);
        s->graphics()->drawRect(i * 10, 0, 10, 10);
        s->setBlendMode(modes[i]);
        stage->addChild(s);
    }
    return stage;
}

// Four opaque colours.
inline std::shared_ptr<platform::BitmapData> opaqueBitmap() {
    return bitmapOf({{0xFFFF0000, 0xFF00FF00}, {0xFF0000FF, 0xFFFFFF00}});
}

// Quads of `bitmap` through the quad batch program on a sprite scaled `scale`
// times: rectangle (0, 0, w, h) of it at each of `at` (x, y pairs), every
// vertex with `alpha`.
inline std::shared_ptr<platform::Sprite> quadSprite(const std::shared_ptr<platform::BitmapData>& bitmap,
                                                    const std::vector<double>& at, double alpha, double scale = 1) {
    auto canvas = lang::make<platform::Sprite>();
    canvas->setScaleX(scale);
    canvas->setScaleY(scale);
    auto shader = quadShader();
    shader->bitmap.input = bitmap;
    const std::size_t quads = at.size() / 2;
    shader->parameter("alpha").value = std::vector<double>(quads * 4, alpha);
    std::vector<double> transforms;
    for (std::size_t i = 0; i < quads; ++i) transforms.insert(transforms.end(), {1, 0, 0, 1, at[2 * i], at[2 * i + 1]});
    canvas->graphics()->beginShaderFill(shader);
    canvas->graphics()->drawQuads({0, 0, static_cast<double>(bitmap->width()), static_cast<double>(bitmap->height())},
                                  std::vector<int>(quads, 0), transforms);
    return canvas;
}

// Opaque drawing, which a renderer may write without blending: opaque
// quads scaled x2, an opaque rectangle on whole pixels inside a scroll
// rectangle that cuts it, one between pixels (no pixel centre on its edges),
// and faded quads of an opaque texture.
inline std::shared_ptr<platform::Stage> opaqueScene() {
    auto stage = lang::make<platform::Stage>(48, 32);
    stage->color = 0x203040;
    stage->addChild(quadSprite(opaqueBitmap(), {1, 1, 6, 1}, 1, 2));
    auto clipped = lang::make<platform::Sprite>();
    clipped->setX(2);
    clipped->setY(14);
    clipped->setScrollRect(platform::Rectangle(0, 0, 10, 6));
    auto green = lang::make<platform::Sprite>();
    green->graphics()->beginFill(0x00FF00);
    green->graphics()->drawRect(-3, -3, 20, 20);
    clipped->addChild(green);
    stage->addChild(clipped);
    auto half = lang::make<platform::Sprite>();
    half->graphics()->beginFill(0xFF00FF);
    half->graphics()->drawRect(20.25, 14.75, 6, 6);
    stage->addChild(half);
    stage->addChild(quadSprite(opaqueBitmap(), {15, 7, 17, 7}, 0.5, 2));
    return stage;
}

// Every blend mode, in the order of the enumeration.
inline constexpr platform::BlendMode ALL_BLEND_MODES[] = {
    platform::BlendMode::NORMAL,   platform::BlendMode::ADD,      platform::BlendMode::ALPHA,
    platform::BlendMode::DARKEN,   platform::BlendMode::DIFFERENCE, platform::BlendMode::ERASE,
    platform::BlendMode::HARDLIGHT, platform::BlendMode::INVERT,  platform::BlendMode::LAYER,
    platform::BlendMode::LIGHTEN,  platform::BlendMode::MULTIPLY, platform::BlendMode::OVERLAY,
    platform::BlendMode::SCREEN,   platform::BlendMode::SHADER,   platform::BlendMode::SUBTRACT,
};
inline constexpr int BLEND_CELL = 10;

// Every blend mode over a ground of coloured stripes (the same in every
// cell), one 10-pixel column per mode (ALL_BLEND_MODES order). Rows, top to bottom: the palette bitmap
// (opaque, half and fully transparent texels) scaled x2; a translucent
// solid rectangle; three overlapping quads of a quad batch at alpha 0.6;
// and the palette again over ground that an ERASE at half alpha made
// half transparent.
inline std::shared_ptr<platform::Stage> allBlendModesScene() {
    constexpr int modes = static_cast<int>(std::size(ALL_BLEND_MODES));
    auto stage = lang::make<platform::Stage>(modes * BLEND_CELL, 4 * BLEND_CELL);
    stage->color = 0x000000;
    const std::uint32_t stripes[] = {0xFF000000, 0xFFFFFFFF, 0xFF808080, 0xFF3366CC,
                                     0xFFCC6633, 0xFF40FF80, 0xFF201008, 0xFFF0E0A0};
    auto ground = lang::make<platform::BitmapData>(stage->stageWidth(), stage->stageHeight(), true, 0u);
    for (int y = 0; y < ground->height(); ++y)
        for (int x = 0; x < ground->width(); ++x) ground->setPixel32(x, y, stripes[(y / 2 + (x % BLEND_CELL) / 5) % 8]);
    stage->addChild(lang::make<platform::Bitmap>(ground));
    for (int i = 0; i < modes; ++i) {
        const platform::BlendMode mode = ALL_BLEND_MODES[i];
        const double x = i * BLEND_CELL;
        auto bitmap = lang::make<platform::Bitmap>(paletteBitmap());
        bitmap->setScaleX(2);
        bitmap->setScaleY(2);
        bitmap->setX(x + 1);
        bitmap->setY(1);
        bitmap->setBlendMode(mode);
        stage->addChild(bitmap);

        auto solid = lang::make<platform::Sprite>();
        solid->graphics()->beginFill(0xC04020, 0.75);
        solid->graphics()->drawRect(x + 1, BLEND_CELL + 1, 8, 8);
        solid->setBlendMode(mode);
        stage->addChild(solid);

        auto quads = lang::make<platform::Sprite>();
        auto shader = quadShader();
        shader->bitmap.input = paletteBitmap();
        shader->parameter("alpha").value = std::vector<double>(12, 0.6);
        auto& g = *quads->graphics();
        g.overrideBlendMode(mode);
        g.beginShaderFill(shader);
        const double y = 2 * BLEND_CELL + 1;
        g.drawQuads({0, 0, 4, 4}, {0, 0, 0}, {x + 1, y, x + 3, y + 2, x + 5, y + 4});
        stage->addChild(quads);

        auto erase = lang::make<platform::Sprite>();
        erase->graphics()->beginFill(0x000000, 0.5);
        erase->graphics()->drawRect(x, 3 * BLEND_CELL, BLEND_CELL, BLEND_CELL);
        erase->setBlendMode(platform::BlendMode::ERASE);
        stage->addChild(erase);
        auto over = lang::make<platform::Bitmap>(paletteBitmap());
        over->setScaleX(2);
        over->setScaleY(2);
        over->setX(x + 1);
        over->setY(3 * BLEND_CELL + 1);
        over->setBlendMode(mode);
        stage->addChild(over);
    }
    return stage;
}

// Bitmap-filled triangles with texture coordinates, nearest and repeated.
inline std::shared_ptr<platform::Stage> trianglesScene() {
    auto stage = lang::make<platform::Stage>(32, 32);
    stage->color = 0x000000;
    auto s = lang::make<platform::Sprite>();
    auto& g = *s->graphics();
    g.beginBitmapFill(paletteBitmap(), std::nullopt, true, false);
    g.drawTriangles({0, 0, 16, 0, 16, 16, 0, 16}, {0, 1, 2, 0, 2, 3}, {0, 0, 1, 0, 1, 1, 0, 1});
    g.endFill();
    g.beginBitmapFill(paletteBitmap(), std::nullopt, true, false);
    g.drawTriangles({16, 16, 32, 16, 32, 32, 16, 32}, {0, 1, 2, 0, 2, 3}, {0, 0, 2, 0, 2, 2, 0, 2});
    g.endFill();
    stage->addChild(s);
    return stage;
}

}  // namespace rendertest
