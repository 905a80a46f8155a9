/*
 * Keeps a rectangle covered by a scrolled, tiled graphic. The setters for graphic, size and repeat
 * set regen when a value changes, and the next draw rebuilds once, however many changes came
 * before. In tile mode the rebuild writes corners and texture coordinates into the inherited strip
 * lists, which the base class then draws. In blit mode it paints a bitmap held by renderSprite,
 * which is moved to this sprite's place and drawn instead. Both rebuilds also decide
 * graphicVisible, and draw stops when it is false.
 */
#include "pxl/addons/display/PxTiledSprite.h"

#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "pxl/PxG.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"
#include "pxl/util/PxSpriteUtil.h"
#include "lang/Std.h"

#include <algorithm>
#include <cmath>

// repeatX and repeatY are registered with their setters, so that writes by name also set regen;
// writes to the scroll fields do not.
LANG_DEFINE_CLASS(PxTiledSprite, "pxl.addons.display.PxTiledSprite", [](lang::ClassInfo& c) {
    c.field("scrollX", &PxTiledSprite::scrollX);
    c.field("scrollY", &PxTiledSprite::scrollY);
    c.property("repeatX", &PxTiledSprite::repeatX, &PxTiledSprite::set_repeatX);
    c.property("repeatY", &PxTiledSprite::repeatY, &PxTiledSprite::set_repeatY);
    c.field("regen", &PxTiledSprite::regen);
    c.field("graphicVisible", &PxTiledSprite::graphicVisible);
})

void PxTiledSprite::init(const lang::Dynamic& graphic_, double width_, double height_, bool repeatX_,
                         bool repeatY_) {
    scrollX = scrollY = 0;
    repeatX = repeatY = true;
    regen = graphicVisible = true;
    renderSprite = nullptr;
    Super::init(0, 0);
    // The six indices below cut the quad into triangles 0-1-2 and 2-3-0. A rebuild moves the
    // corners but leaves the indices alone, so the corner order must stay the same.
    repeat = true;
    *indices = {0, 1, 2, 2, 3, 0};
    *uvtData = {0, 0, 1, 0, 1, 1, 0, 1};
    *vertices = {0, 0, width_, 0, width_, height_, 0, height_};
    set_width(width_);
    set_height(height_);
    set_repeatX(repeatX_);
    set_repeatY(repeatY_);
    if (!graphic_.isNull()) loadGraphic(graphic_);
}

PxSprite& PxTiledSprite::loadGraphic(const lang::Dynamic& source, bool, std::int32_t, std::int32_t, bool,
                                     const std::optional<std::string>&) {
    set_graphic(PxG::bitmap->add(source));
    return *this;
}

std::shared_ptr<PxGraphic> PxTiledSprite::set_graphic(const std::shared_ptr<PxGraphic>& value) {
    if (value != graphic) regen = true;
    return Super::set_graphic(value);
}

double PxTiledSprite::set_width(double value) {
    // A refused size is returned all the same, but width and regen stay unchanged.
    if (value <= 0) return value;
    if (value != width) regen = true;
    return Super::set_width(value);
}

double PxTiledSprite::set_height(double value) {
    if (value <= 0) return value;
    if (value != height) regen = true;
    return Super::set_height(value);
}

bool PxTiledSprite::set_repeatX(bool value) {
    if (value != repeatX) regen = true;
    return repeatX = value;
}

bool PxTiledSprite::set_repeatY(bool value) {
    if (value != repeatY) regen = true;
    return repeatY = value;
}

void PxTiledSprite::regenGraphic() {
    if (!regen || !graphic) return;
    if (PxG::renderBlit)
        updateRenderSprite();
    else
        updateVerticesData();
    regen = false;
}

namespace {

// One axis of the quad: the two edge positions and texture coordinates.
// False when nothing of the tile shows along it.
bool layAxis(bool repeats, double scroll, double size, double tile, double& edge0, double& edge1, double& tex0,
             double& tex1) {
    if (repeats) {
        // With scroll 10, size 100 and tile 40, the texture runs from -0.25 to 2.25: two and a
        // half tiles, moved 10 pixels along the axis.
        edge0 = 0;
        edge1 = size;
        tex0 = -scroll / tile;
        tex1 = tex0 + size / tile;
        return true;
    }
    // A single tile is cut to the rectangle. With scroll -10, size 100 and tile 40 the edges are 0
    // and 30, and the texture runs from 0.25 to 1, leaving out the 10 pixels that lie outside.
    double from = std::min(std::max(scroll, 0.0), size);
    double to = std::min(std::max(scroll + tile, 0.0), size);
    edge0 = from;
    edge1 = to;
    if (to - from <= 0) return false;
    tex0 = (from - scroll) / tile;
    tex1 = tex0 + (to - from) / tile;
    return true;
}

}  // namespace

void PxTiledSprite::updateVerticesData() {
    if (!graphic || !vertices || !uvtData) return;
    auto& v = *vertices;
    auto& uv = *uvtData;
    v.resize(8);
    uv.resize(8);
    const double tileW = graphic->width;
    const double tileH = graphic->height;
    graphicVisible = true;

    double x0 = 0, x1 = 0, u0 = 0, u1 = 0;
    bool shown = layAxis(repeatX, scrollX, width, tileW, x0, x1, u0, u1);
    // Corners 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
    v[0] = v[6] = x0;
    v[2] = v[4] = x1;
    // The texture coordinates keep their old values here, which does not show because draw stops
    // while graphicVisible is false.
    if (!shown) {
        graphicVisible = false;
        return;
    }
    uv[0] = uv[6] = u0;
    uv[2] = uv[4] = u1;

    double y0 = 0, y1 = 0, t0 = 0, t1 = 0;
    shown = layAxis(repeatY, scrollY, height, tileH, y0, y1, t0, t1);
    v[1] = v[3] = y0;
    v[5] = v[7] = y1;
    if (!shown) {
        graphicVisible = false;
        return;
    }
    uv[1] = uv[3] = t0;
    uv[5] = uv[7] = t1;
}

void PxTiledSprite::updateRenderSprite() {
    if (!graphic || !graphic->bitmap) return;
    graphicVisible = true;
    if (!renderSprite) renderSprite = lang::make<PxSprite>(0, 0);
    const double bitmapW = graphic->bitmap->width();
    const double bitmapH = graphic->bitmap->height();

    double rectX = 0, rectW = width;
    if (!repeatX) {
        rectX = scrollX;
        rectW = bitmapW;
        if (rectX > width || rectX + rectW < 0) {
            graphicVisible = false;
            return;
        }
    }
    double rectY = 0, rectH = height;
    if (!repeatY) {
        rectY = scrollY;
        rectH = bitmapH;
        if (rectY > height || rectY + rectH < 0) {
            graphicVisible = false;
            return;
        }
    }

    // A size change needs a new bitmap; otherwise the old one is wiped, or the earlier tiling
    // would show through transparent parts of the new one.
    if (renderSprite->width != width || renderSprite->height != height) {
        renderSprite->makeGraphic(lang::Std::toInt(width), lang::Std::toInt(height), PxColor(0x00000000u), true);
    } else {
        _flashRect2 = platform::Rectangle{0, 0, width, height};
        if (auto pixels = renderSprite->get_pixels()) pixels->fillRect(_flashRect2, 0x00000000u);
    }

    auto& canvas = *PxSpriteUtil::flashGfx;
    canvas.clear();
    std::optional<platform::Matrix> matrix;
    if (scrollX != 0 || scrollY != 0) {
        platform::Matrix m;
        // Rounds to whole pixels, halves upward: 2.5 becomes 3 and -2.5 becomes -2.
        m.tx = std::floor(scrollX + 0.5);
        m.ty = std::floor(scrollY + 0.5);
        matrix = m;
    }
    // The fill repeats in both directions. An axis that must not repeat shows one tile because its
    // rectangle starts at the scroll offset and is one bitmap long.
    canvas.beginBitmapFill(graphic->bitmap, matrix, true, false);
    canvas.drawRect(rectX, rectY, rectW, rectH);
    canvas.endFill();
    if (auto pixels = renderSprite->get_pixels())
        pixels->draw(*PxSpriteUtil::flashGfxSprite, std::nullopt, colorTransform, std::nullopt, std::nullopt, false);
    // The canvas is shared through PxSpriteUtil, so it is cleared both before and after use.
    canvas.clear();
    renderSprite->dirty = true;
}

void PxTiledSprite::draw() {
    if (regen && graphic) regenGraphic();
    if (!graphicVisible) return;
    if (!PxG::renderBlit) {
        Super::draw();
        return;
    }
    if (!renderSprite) return;
    // Position, scroll factor and cameras are copied at each draw, so moving the sprite needs no
    // repaint.
    renderSprite->set_x(x);
    renderSprite->set_y(y);
    if (scrollFactor && renderSprite->scrollFactor) renderSprite->scrollFactor.set(scrollFactor.x(), scrollFactor.y());
    renderSprite->set_cameras(_cameras);
    renderSprite->draw();
}

void PxTiledSprite::destroy() {
    if (renderSprite) renderSprite->destroy();
    renderSprite = nullptr;
    Super::destroy();
}
