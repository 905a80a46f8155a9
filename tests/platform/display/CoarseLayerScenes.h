#pragma once

// Game-like frames for the coarse layer's tests, the same for the software
// and the OpenGL renderer: a camera's canvas scaled `scale` times (or by
// `scaleX` and `scaleY`, no whole number) inside a clipping sprite, drawn with the quad batch program (background tiles,
// decor with transparent and half-transparent texels, objects at
// sub-pixel places, turned, flipped, scaled, faded, tinted, blended, a
// large picture with a transparent middle at a place of its own), solid
// fills, bitmaps, and a window-resolution overlay on top. Each seed gives
// another frame.

#include "tests/platform/display/RenderTestScenes.h"

#include "platform/display/CoarseLayer.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/Rectangle.h"
#include "platform/display/RenderList.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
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
    // When set, the canvas's scale across and down instead of `scale`.
    double scaleX = 0, scaleY = 0;
    // A backdrop fixed to the view (a repeating picture on whole game
    // pixels, under the world), and background tiles with holes it shows
    // through; the world often stands between whole game pixels, so that
    // the backdrop lies off its grid.
    bool backdrop = false;
    // With a backdrop: the background tiles without holes, so that they
    // cover the backdrop whole (most frames leave it out).
    bool opaqueGround = false;
};

// The pixels of the frame on `stage` whose texel rounding decides: their
// centres lie on a boundary between two texels (within 1/256 of a pixel,
// the rasterisers' rounding) of an axis-aligned picture that covers them.
// Such a pixel takes either texel as drawn directly, by the rounding of
// its texture coordinate (the two renderers differ there), and the one
// after the boundary in the coarse layer. None where every texel is a
// whole number of pixels on lines between pixels.
struct RoundingPixels {
    int width = 0;
    std::vector<bool> marked;
    bool at(int x, int y) const { return marked[static_cast<std::size_t>(y) * width + x]; }
};
inline RoundingPixels roundingPixels(const platform::Stage& stage) {
    const int w = stage.stageWidth(), h = stage.stageHeight();
    RoundingPixels out{w, std::vector<bool>(static_cast<std::size_t>(w) * h)};
    platform::RenderList list;
    list.build(stage);
    // Along one axis of a rectangle from e0 to e1 whose texel coordinate
    // goes from t0 to t1 (texels): the pixel centres on a boundary.
    auto boundaries = [](double e0, double e1, double t0, double t1, auto&& mark) {
        if (t0 == t1 || !(e1 > e0)) return;
        const double lo = std::min(t0, t1), hi = std::max(t0, t1);
        for (double t = std::ceil(lo); t <= hi && t - lo < 1e5; ++t) {
            const double centre = e0 + (t - t0) / (t1 - t0) * (e1 - e0) - 0.5;
            if (std::abs(centre - std::round(centre)) < 1.0 / 256) mark(static_cast<long>(std::round(centre)));
        }
    };
    auto rectangle = [&](const float (&x)[4], const float (&y)[4], const float (&u)[4], const float (&v)[4], double tw,
                         double th) {
        const float x0 = std::min({x[0], x[1], x[2], x[3]}), x1 = std::max({x[0], x[1], x[2], x[3]});
        const float y0 = std::min({y[0], y[1], y[2], y[3]}), y1 = std::max({y[0], y[1], y[2], y[3]});
        const auto px0 = std::max(0L, static_cast<long>(std::ceil(x0 - 0.5))), px1 = std::min<long>(w, static_cast<long>(std::ceil(x1 - 0.5)));
        const auto py0 = std::max(0L, static_cast<long>(std::ceil(y0 - 0.5))), py1 = std::min<long>(h, static_cast<long>(std::ceil(y1 - 0.5)));
        // The corner at (x0, y0), the one across and the one down.
        int a = -1, across = -1, down = -1;
        for (int k = 0; k < 4; ++k) {
            if (x[k] == x0 && y[k] == y0) a = k;
            if (x[k] == x1 && y[k] == y0) across = k;
            if (x[k] == x0 && y[k] == y1) down = k;
        }
        if (a < 0 || across < 0 || down < 0) return;  // not axis-aligned: drawn alike either way
        auto column = [&](long c) {
            if (c < 0 || c >= w) return;
            for (long r = py0; r < py1; ++r) out.marked[static_cast<std::size_t>(r) * w + c] = true;
        };
        auto row = [&](long r) {
            if (r < 0 || r >= h) return;
            for (long c = px0; c < px1; ++c) out.marked[static_cast<std::size_t>(r) * w + c] = true;
        };
        for (const auto& [t, size] : {std::pair{u, tw}, std::pair{v, th}}) {
            boundaries(x0, x1, t[a] * size, t[across] * size, column);
            boundaries(y0, y1, t[a] * size, t[down] * size, row);
        }
    };
    for (const auto& b : list.batches()) {
        if (!b.texture || b.smoothing) continue;
        const double tw = b.texture->width(), th = b.texture->height();
        if (b.isQuads()) {
            platform::RenderList::QuadCorners c;
            for (std::size_t q = 0; q < b.quads.count; ++q)
                if (platform::RenderList::quadCorners(b, q, c)) rectangle(c.x, c.y, c.u, c.v, tw, th);
            continue;
        }
        // Triangles in pairs: each pair's six corners, as four.
        for (std::size_t t = 0; t + 12 <= b.positions.size() && t + 12 <= b.uvs.size(); t += 12) {
            float x[4], y[4], u[4], v[4];
            for (int k = 0; k < 4; ++k) {
                const std::size_t at = t + static_cast<std::size_t>(k < 3 ? k : 5) * 2;
                x[k] = b.positions[at], y[k] = b.positions[at + 1], u[k] = b.uvs[at], v[k] = b.uvs[at + 1];
            }
            rectangle(x, y, u, v, tw, th);
        }
    }
    return out;
}

// A 4x camera of 48 x 32 game pixels (192 x 128) whose background fill is
// exactly the view's size, under ground tiles faded to half, the world a
// device pixel across and two up off the whole game pixels: the fill's
// edges lie on the clip's sides but off the world's grid, and show
// through the tiles.
inline std::shared_ptr<platform::Stage> viewFillScene() {
    auto stage = lang::make<platform::Stage>(192, 128);
    stage->color = 0x000000;
    auto view = lang::make<platform::Sprite>();
    view->setScrollRect(platform::Rectangle(0, 0, 192, 128));
    auto canvas = lang::make<platform::Sprite>();
    canvas->setScaleX(4);
    canvas->setScaleY(4);
    view->addChild(canvas);
    stage->addChild(view);
    canvas->graphics()->beginFill(0xC0445C);
    canvas->graphics()->drawRect(0, 0, 48, 32);
    canvas->graphics()->endFill();
    auto world = lang::make<platform::Sprite>();
    world->setX(0.25);
    world->setY(-0.5);
    canvas->addChild(world);
    auto shader = quadShader();
    shader->bitmap.input = groundBitmap();
    std::vector<double> places;
    for (double y = -16; y < 48; y += 16)
        for (double x = -16; x < 64; x += 16) places.insert(places.end(), {1, 0, 0, 1, x, y});
    shader->parameter("alpha").value = std::vector<double>(places.size() / 6 * 4, 0.5);
    world->graphics()->beginShaderFill(shader);
    world->graphics()->drawQuads({0, 0, 16, 16}, std::vector<int>(places.size() / 6, 0), places);
    return stage;
}

// The frame of `seed`.
inline std::shared_ptr<platform::Stage> layerScene(std::uint32_t seed, const LayerSceneOptions& o = {}) {
    std::mt19937 random(seed);
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
    auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const double kx = o.scaleX > 0 ? o.scaleX : o.scale, ky = o.scaleY > 0 ? o.scaleY : o.scale;
    const double gameW = o.width / kx, gameH = o.height / ky;
    const int wholeScale = static_cast<int>(std::min(kx, ky));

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
    canvas->setScaleX(kx);
    canvas->setScaleY(ky);
    view->addChild(canvas);
    stage->addChild(view);
    auto& g = *canvas->graphics();

    // The camera's background fill, one game pixel larger on every side.
    g.beginFill(static_cast<std::uint32_t>(between(0, 0xFFFFFF)));
    g.drawRect(-1, -1, gameW + 2, gameH + 2);
    g.endFill();
    if (o.backdrop) {
        // Two triangles over the view, the picture repeated on whole game
        // pixels.
        const double w = std::ceil(gameW), h = std::ceil(gameH);
        g.beginBitmapFill(groundBitmap(), std::nullopt, true, false);
        g.drawTriangles({0, 0, w, 0, w, h, 0, h}, {0, 1, 2, 0, 2, 3}, {0, 0, w / 16, 0, w / 16, h / 16, 0, h / 16});
        g.endFill();
    }

    // Where the world stands: on whole game pixels or between them (a
    // scrolled camera), now and then half a device pixel off.
    auto phase = [&]() {
        const int choice = between(0, 9);
        if (choice < 4) return 0.0;
        if (choice < 8) return between(1, wholeScale - 1) / kx;
        return 0.5 / kx;
    };
    const double worldX = o.backdrop && chance(0.7) ? between(1, wholeScale - 1) / kx : phase(), worldY = phase();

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
        // Over a backdrop, one tile in three with a hole it shows through
    // (unless the ground is opaque).
        auto ground = groundBitmap();
        if (o.backdrop && !o.opaqueGround) ground->fillRect(platform::Rectangle(10, 2, 4, 3), 0);
        quads(ground, {0, 0, 8, 8, 8, 0, 8, 8, 0, 8, 8, 8}, transforms, 1, false, platform::BlendMode::NORMAL);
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
        const double x = -between(4, 12) + (chance(0.5) ? worldX : between(1, wholeScale - 1) / kx);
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
