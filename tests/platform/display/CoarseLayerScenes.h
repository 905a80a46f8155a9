#pragma once

// Game-like frames for the coarse layer's tests, the same for the software
// and the OpenGL renderer: a camera's canvas scaled `scale` times inside a
// clipping sprite, drawn with the quad batch program (background tiles,
// decor with transparent and half-transparent texels, objects at
// sub-pixel places, turned, flipped, scaled, faded, tinted, blended, a
// large picture with a transparent middle at a place of its own), solid
// fills, bitmaps, and a window-resolution overlay on top. Each seed gives
// another frame.

#include "tests/platform/display/RenderTestScenes.h"

#include "platform/display/ColorTransform.h"
#include "platform/display/Rectangle.h"

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace rendertest {

// An opaque picture of many colours (a background).
inline std::shared_ptr<platform::BitmapData> groundBitmap() {
    auto b = lang::make<platform::BitmapData>(16, 16, true, 0u);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            b->setPixel32(x, y, 0xFF000000u | static_cast<std::uint32_t>((x * 16) << 16 | (y * 16) << 8 | ((x ^ y) * 8)));
    return b;
}

// A sprite sheet: opaque, fully transparent and half-transparent texels.
inline std::shared_ptr<platform::BitmapData> decorBitmap() {
    auto b = lang::make<platform::BitmapData>(8, 8, true, 0u);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool edge = x == 0 || y == 0 || x == 7 || y == 7;
            const bool hole = x >= 3 && x <= 4 && y >= 3 && y <= 4;
            b->setPixel32(x, y, hole ? 0u : edge ? 0x80FFE040u : 0xFF30A0F0u - static_cast<std::uint32_t>(x * 0x100));
        }
    return b;
}

// A frame darkening the edges: an opaque border, a half-transparent ring
// and a wide transparent middle (which the coarse layer leaves out).
inline std::shared_ptr<platform::BitmapData> vignetteBitmap(int width, int height) {
    auto b = lang::make<platform::BitmapData>(width, height, true, 0u);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int d = std::min({x, y, width - 1 - x, height - 1 - y});
            b->setPixel32(x, y, d < 6 ? 0xFF0A0A12u : d < 12 ? 0x750A0A12u : 0u);
        }
    return b;
}

struct LayerSceneOptions {
    int width = 160, height = 96;
    int scale = 4;
};

// The frame of `seed`.
inline std::shared_ptr<platform::Stage> layerScene(std::uint32_t seed, const LayerSceneOptions& o = {}) {
    std::mt19937 random(seed);
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
    auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const double k = o.scale;
    const double gameW = o.width / k, gameH = o.height / k;

    auto stage = lang::make<platform::Stage>(o.width, o.height);
    stage->color = static_cast<std::uint32_t>(between(0, 0xFFFFFF));
    // The camera: clipped to the window, or to a letterboxed part of it.
    auto view = lang::make<platform::Sprite>();
    if (chance(0.3)) {
        const int inset = between(1, 6);
        view->setScrollRect(platform::Rectangle(0, 0, o.width - 2 * inset, o.height - 2 * inset));
        view->setX(inset);
        view->setY(inset);
    } else {
        view->setScrollRect(platform::Rectangle(0, 0, o.width, o.height));
    }
    auto canvas = lang::make<platform::Sprite>();
    canvas->setScaleX(k);
    canvas->setScaleY(k);
    view->addChild(canvas);
    stage->addChild(view);
    auto& g = *canvas->graphics();

    // The camera's background fill, one game pixel larger on every side.
    g.beginFill(static_cast<std::uint32_t>(between(0, 0xFFFFFF)));
    g.drawRect(-1, -1, gameW + 2, gameH + 2);
    g.endFill();

    // Where the world stands: on whole game pixels or between them (a
    // scrolled camera), now and then half a device pixel off.
    auto phase = [&]() {
        const int choice = between(0, 9);
        if (choice < 4) return 0.0;
        if (choice < 8) return between(1, o.scale - 1) / k;
        return 0.5 / k;
    };
    const double worldX = phase(), worldY = phase();

    auto quads = [&](const std::shared_ptr<platform::BitmapData>& bitmap, const std::vector<double>& rects,
                     const std::vector<double>& transforms, double alpha, bool tinted, platform::BlendMode mode) {
        auto shader = quadShader();
        shader->bitmap.input = bitmap;
        const std::size_t n = transforms.size() / 6;
        shader->parameter("alpha").value = std::vector<double>(n * 4, alpha);
        if (tinted) {
            shader->parameter("hasColorTransform").value = {1};
            std::vector<double> multipliers, offsets;
            for (std::size_t i = 0; i < n * 4; ++i) {
                multipliers.insert(multipliers.end(), {0.5, 1, 0.75, 1});
                offsets.insert(offsets.end(), {40, 0, 0, 0});
            }
            shader->parameter("colorMultiplier").value = multipliers;
            shader->parameter("colorOffset").value = offsets;
        }
        g.overrideBlendMode(mode);
        g.beginShaderFill(shader);
        std::vector<int> indices(n);
        for (std::size_t i = 0; i < n; ++i) indices[i] = static_cast<int>(i % (rects.size() / 4));
        g.drawQuads(rects, indices, transforms);
        g.overrideBlendMode(platform::BlendMode::NORMAL);
    };

    // Background tiles over the whole view.
    {
        std::vector<double> transforms;
        for (double y = -8; y < gameH + 8; y += 8)
            for (double x = -8; x < gameW + 8; x += 8) transforms.insert(transforms.end(), {1, 0, 0, 1, x + worldX, y + worldY});
        quads(groundBitmap(), {0, 0, 8, 8, 8, 0, 8, 8, 0, 8, 8, 8}, transforms, 1, false, platform::BlendMode::NORMAL);
    }
    // Decor and creatures: on the world's places, between them, flipped,
    // turned a quarter, faded, tinted, added.
    const int batches = between(3, 7);
    for (int i = 0; i < batches; ++i) {
        std::vector<double> transforms;
        const int count = between(1, 6);
        const bool between_ = chance(0.3);
        for (int j = 0; j < count; ++j) {
            const double x = between(-4, static_cast<int>(gameW)) + (between_ ? between(1, 15) / 16.0 : worldX);
            const double y = between(-4, static_cast<int>(gameH)) + (between_ ? between(1, 15) / 16.0 : worldY);
            switch (between(0, 5)) {
                case 0: transforms.insert(transforms.end(), {-1, 0, 0, 1, x + 8, y}); break;
                case 1: transforms.insert(transforms.end(), {0, 1, -1, 0, x + 8, y}); break;
                case 2: transforms.insert(transforms.end(), {0.866, 0.5, -0.5, 0.866, x, y}); break;
                case 3: transforms.insert(transforms.end(), {2, 0, 0, 2, x, y}); break;
                default: transforms.insert(transforms.end(), {1, 0, 0, 1, x, y}); break;
            }
        }
        const platform::BlendMode modes[] = {platform::BlendMode::NORMAL, platform::BlendMode::NORMAL,
                                             platform::BlendMode::NORMAL, platform::BlendMode::ADD,
                                             platform::BlendMode::MULTIPLY, platform::BlendMode::DIFFERENCE};
        quads(decorBitmap(), {0, 0, 8, 8, 2, 2, 4, 4}, transforms, chance(0.3) ? 0.5 : 1, chance(0.2),
              modes[between(0, 5)]);
    }
    // A solid fill on the world's places, and a bitmap scaled with the
    // canvas (two triangles), one of them smoothed now and then.
    g.beginFill(static_cast<std::uint32_t>(between(0, 0xFFFFFF)), chance(0.5) ? 1.0 : 0.5);
    g.drawRect(between(0, 10) + worldX, between(0, 10) + worldY, between(2, 12), between(2, 12));
    g.endFill();
    auto picture = lang::make<platform::Bitmap>(decorBitmap());
    picture->setX(between(0, static_cast<int>(gameW) - 8) + (chance(0.5) ? worldX : 0.25));
    picture->setY(between(0, static_cast<int>(gameH) - 8) + worldY);
    picture->smoothing = chance(0.2);
    canvas->addChild(picture);
    // The frame around the view, at a place of its own.
    if (chance(0.7)) {
        auto frame = vignetteBitmap(64, 48);
        const double x = -between(4, 12) + (chance(0.5) ? worldX : between(1, o.scale - 1) / k);
        const double y = -between(4, 12) + worldY;
        auto over = lang::make<platform::Sprite>();
        canvas->addChild(over);
        auto shader = quadShader();
        shader->bitmap.input = frame;
        shader->parameter("alpha").value = {1, 1, 1, 1};
        over->graphics()->beginShaderFill(shader);
        over->graphics()->drawQuads({0, 0, 64, 48}, {}, {1, 0, 0, 1, x, y});
    }
    // Above the game, at the window's resolution: a label and a bar.
    auto label = lang::make<platform::Bitmap>(decorBitmap());
    label->setX(between(0, o.width - 8));
    label->setY(between(0, o.height - 8));
    stage->addChild(label);
    auto bar = lang::make<platform::Sprite>();
    bar->graphics()->beginFill(0xFFFFFF, 0.75);
    bar->graphics()->drawRect(2, o.height - 6, between(10, 60), 4);
    stage->addChild(bar);
    return stage;
}

}  // namespace rendertest
