/*
 * Describes a rectangle of a graphic, which may be stored with a quarter turn and trimmed at its
 * edges, and draws it as the full picture it stands for. `frame` is the area in the bitmap,
 * `sourceSize` the untrimmed picture and `offset` the place of the area inside it.
 * cacheFrameMatrix folds these into matrices that the prepare and paint methods start from, so it
 * must run again after a change to frame, offset or angle. `matrix`, `rect`, `point1` and `point2`
 * are working values that these methods overwrite.
 */
#include "pxl/graphics/frames/PxFrame.h"

#include "lang/Std.h"
#include "platform/display/BitmapData.h"
#include "pxl/PxG.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/math/PxPoint.h"
#include "pxl/math/PxRect.h"

#include <algorithm>

LANG_DEFINE_CLASS(PxFrame, "pxl.graphics.frames.PxFrame", [](lang::ClassInfo& c) {
    c.field("angle", &PxFrame::angle);
    c.field("flipX", &PxFrame::flipX);
    c.field("flipY", &PxFrame::flipY);
    c.field("type", &PxFrame::type);
})

namespace {

void copyOut(const platform::Matrix& m, PxFrame::Coefficients& out) {
    out = {m.a, m.b, m.c, m.d, m.tx, m.ty};
}

void copyIn(const std::optional<PxFrame::Coefficients>& in, platform::Matrix& m) {
    // A matrix that was never cached counts as no transform, which covers tileMatrix when tiles
    // are not being rendered.
    if (!in) {
        m.identity();
        return;
    }
    const auto& v = *in;
    m.setTo(v[0], v[1], v[2], v[3], v[4], v[5]);
}

// (x, y) to (-y, x): a quarter turn clockwise on screen.
void turnPlus90(platform::Matrix& m) {
    m.setTo(-m.b, m.a, -m.d, m.c, -m.ty, m.tx);
}

// (x, y) to (y, -x).
void turnMinus90(platform::Matrix& m) {
    m.setTo(m.b, -m.a, m.d, -m.c, m.ty, -m.tx);
}

// Bounding box of two points.
platform::Rectangle boundsOf(const platform::Point& p1, const platform::Point& p2) {
    double left = std::min(p1.x, p2.x);
    double top = std::min(p1.y, p2.y);
    return {left, top, std::max(p1.x, p2.x) - left, std::max(p1.y, p2.y) - top};
}

}  // namespace

void PxFrame::init(const std::shared_ptr<PxGraphic>& parent_, std::int32_t angle_, bool flipX_, bool flipY_) {
    Super::init();
    parent = parent_;
    angle = angle_;
    flipX = flipX_;
    flipY = flipY_;
    sourceSize = PxPoint::get(0, 0);
    offset = PxPoint::get(0, 0);
    type = REGULAR;
    // All zeros collapse every point onto (0, 0), so nothing useful can be drawn through these
    // until cacheFrameMatrix has run.
    blitMatrix = Coefficients{0, 0, 0, 0, 0, 0};
    if (PxG::renderTile) tileMatrix = Coefficients{0, 0, 0, 0, 0, 0};
}

std::shared_ptr<PxRect> PxFrame::set_frame(const std::shared_ptr<PxRect>& value) {
    if (value) {
        if (!uv) uv = PxRect::get();
        auto graphic = parent.lock();
        double w = graphic ? graphic->width : 0;
        double h = graphic ? graphic->height : 0;
        // In `uv`, width and height hold the right and bottom edges, not sizes. Frame (64, 32, 32,
        // 32) in a 256 by 128 graphic gives 0.25, 0.25, 0.375, 0.5. The graphic must be alive and
        // have a size, as both divide here.
        uv->x = value->x / w;
        uv->y = value->y / h;
        uv->width = (value->x + value->width) / w;
        uv->height = (value->y + value->height) / h;
    }
    // The previous rectangle is not returned to the pool here; callers that replace one put it
    // back first.
    frame = value;
    return value;
}

void PxFrame::cacheFrameMatrix() {
    if (!offset) return;
    double fx = frame ? frame->x : 0;
    double fy = frame ? frame->y : 0;
    double fw = frame ? frame->width : 0;
    double fh = frame ? frame->height : 0;
    // A quarter turn about the origin swings the area to negative coordinates, and the added
    // height or width brings it back. At angle 90 a 30 by 40 area has its corner (30, 40) sent to
    // (-40, 30), then to (0, 30), so it covers 40 by 30 from the origin.
    auto turn = [&](platform::Matrix& m) {
        if (angle == 90) {
            turnPlus90(m);
            m.tx += fh;
        } else if (angle == -90) {
            turnMinus90(m);
            m.ty += fw;
        }
    };

    matrix.identity();
    matrix.translate(-fx, -fy);
    turn(matrix);
    matrix.translate(offset->x, offset->y);
    blitMatrix.emplace();
    copyOut(matrix, *blitMatrix);

    if (PxG::renderTile) {
        // No shift by the frame's position: this matrix starts from the area's own corner, while
        // the blit matrix starts from bitmap coordinates.
        matrix.identity();
        turn(matrix);
        matrix.translate(offset->x, offset->y);
        tileMatrix.emplace();
        copyOut(matrix, *tileMatrix);
    }
}

// Adds the requested turn, then the flips, so flips act along the axes of the turned picture.
// Rotation is 0, 90 or -90. A quarter turn swaps the size used for mirroring: 32 by 16 becomes w
// 16, h 32.
void PxFrame::applyTurnAndFlips(platform::Matrix& m, std::int32_t rotation, bool doFlipX, bool doFlipY) const {
    double sx = sourceSize ? sourceSize->x : 0;
    double sy = sourceSize ? sourceSize->y : 0;
    double w = lang::Std::toInt(sy);
    double h = lang::Std::toInt(sx);
    if (rotation == 0) {
        w = lang::Std::toInt(sx);
        h = lang::Std::toInt(sy);
    } else if (rotation == 90) {
        turnPlus90(m);
        m.tx += sy;
    } else if (rotation == -90) {
        turnMinus90(m);
        m.ty += sx;
    }
    if (doFlipX) {
        m.a = -m.a;
        m.c = -m.c;
        // Maps x to w - x: with w 32, a point at 5 lands on 27.
        m.tx = -m.tx + w;
    }
    if (doFlipY) {
        m.b = -m.b;
        m.d = -m.d;
        m.ty = -m.ty + h;
    }
}

platform::Matrix& PxFrame::prepareMatrix(platform::Matrix& target, std::int32_t rotation, bool flipX_, bool flipY_) {
    if (PxG::renderBlit) {
        target.identity();
        return target;
    }
    copyIn(tileMatrix, target);
    // A requested flip and the frame's own flip cancel each other out.
    bool doFlipX = flipX_ != flipX;
    bool doFlipY = flipY_ != flipY;
    if (rotation == 0 && !doFlipX && !doFlipY) return target;
    applyTurnAndFlips(target, rotation, doFlipX, doFlipY);
    return target;
}

platform::Matrix& PxFrame::prepareTransformedBlitMatrix(platform::Matrix& target, std::int32_t rotation,
                                                        bool flipX_, bool flipY_) {
    // The flips are applied as given. paintRotatedAndFlipped has already combined them with the
    // frame's own, and doing it again would undo that.
    copyIn(blitMatrix, target);
    applyTurnAndFlips(target, rotation, flipX_, flipY_);
    return target;
}

// Callers must go on with the returned bitmap: one of another size may have been disposed and
// replaced. A bitmap that is kept has the painted area cleared to transparent, unless `mergeAlpha`
// asks to draw over it.
std::shared_ptr<platform::BitmapData> PxFrame::prepareTarget(std::shared_ptr<platform::BitmapData> target,
                                                             const platform::Point& point, std::int32_t w,
                                                             std::int32_t h, bool mergeAlpha, bool replaceOtherSize) {
    if (!target) return lang::make<platform::BitmapData>(w, h, true, 0u);
    if (replaceOtherSize && (target->width() != w || target->height() != h)) {
        target->dispose();
        return lang::make<platform::BitmapData>(w, h, true, 0u);
    }
    if (!mergeAlpha) {
        rect.setTo(point.x, point.y, w, h);
        target->fillRect(rect, 0);
    }
    return target;
}

void PxFrame::drawThroughMatrix(const std::shared_ptr<platform::BitmapData>& target) {
    auto graphic = parent.lock();
    if (!graphic || !graphic->bitmap || !frame) return;
    // Clips the draw to where the frame's area lands; otherwise neighbouring parts of the bitmap
    // would show too. Two opposite corners are enough because quarter turns and flips keep the
    // sides upright.
    auto p1 = matrix.transformPoint({frame->x, frame->y});
    auto p2 = matrix.transformPoint({frame->x + frame->width, frame->y + frame->height});
    rect = boundsOf(p1, p2);
    target->draw(*graphic->bitmap, matrix, std::nullopt, std::nullopt, rect, false);
}

std::shared_ptr<platform::BitmapData> PxFrame::paint(std::shared_ptr<platform::BitmapData> target,
                                                     std::optional<platform::Point> point, bool mergeAlpha,
                                                     bool replaceOtherSize) {
    if (!point) {
        point1.setTo(0, 0);
        point = point1;
    }
    std::int32_t w = sourceSize ? lang::Std::toInt(sourceSize->x) : 0;
    std::int32_t h = sourceSize ? lang::Std::toInt(sourceSize->y) : 0;
    target = prepareTarget(std::move(target), *point, w, h, mergeAlpha, replaceOtherSize);
    if (type == EMPTY || !offset) return target;

    // An unturned frame is a plain pixel copy with the offset added by hand. A turned one goes
    // through the blit matrix, which already contains the offset, so only `point` is added.
    if (angle == 0) {
        auto graphic = parent.lock();
        if (graphic && graphic->bitmap && frame) {
            rect.setTo(frame->x, frame->y, frame->width, frame->height);
            point2.setTo(offset->x + point->x, offset->y + point->y);
            target->copyPixels(*graphic->bitmap, rect, point2, nullptr, std::nullopt, mergeAlpha);
        }
    } else {
        copyIn(blitMatrix, matrix);
        matrix.translate(point->x, point->y);
        drawThroughMatrix(target);
    }
    return target;
}

std::shared_ptr<platform::BitmapData> PxFrame::paintRotatedAndFlipped(std::shared_ptr<platform::BitmapData> target,
                                                                      std::optional<platform::Point> point,
                                                                      std::int32_t rotation, bool flipX_,
                                                                      bool flipY_, bool mergeAlpha,
                                                                      bool replaceOtherSize) {
    if (type == EMPTY && rotation == 0) return paint(std::move(target), point, mergeAlpha, replaceOtherSize);
    if (!point) {
        point2.setTo(0, 0);
        point = point2;
    }
    std::int32_t w = sourceSize ? lang::Std::toInt(sourceSize->x) : 0;
    std::int32_t h = sourceSize ? lang::Std::toInt(sourceSize->y) : 0;
    // A 32 by 16 picture needs a 16 by 32 target after a quarter turn.
    if (rotation != 0) std::swap(w, h);
    target = prepareTarget(std::move(target), *point, w, h, mergeAlpha, replaceOtherSize);
    if (type == EMPTY) return target;

    prepareTransformedBlitMatrix(matrix, rotation, flipX_ != flipX, flipY_ != flipY);
    matrix.translate(point->x, point->y);
    drawThroughMatrix(target);
    return target;
}

// The target must be a different frame: its rectangle goes back to the pool here, before the
// caller reads the source's own.
std::shared_ptr<PxFrame> PxFrame::resetCopyTarget(std::shared_ptr<PxFrame> target) const {
    if (!target) return lang::make<PxFrame>(parent.lock(), angle);
    target->parent = parent;
    target->angle = angle;
    if (target->frame) target->frame->put();
    target->frame = nullptr;
    return target;
}

std::shared_ptr<PxFrame> PxFrame::clipTo(const std::shared_ptr<PxRect>& clipRect, std::shared_ptr<PxFrame> target) {
    target = resetCopyTarget(std::move(target));
    if (!sourceSize || !offset || !target->sourceSize || !target->offset) return target;
    target->sourceSize->set(sourceSize->x, sourceSize->y);
    target->name = name;

    if (type == EMPTY || !frame || !clipRect) {
        target->type = EMPTY;
        target->offset->set(0, 0);
        return target;
    }

    // The box is in the orientation of the picture, so a turned frame swaps its sides.
    auto box = angle == 0 ? PxRect::get(0, 0, frame->width, frame->height)
                          : PxRect::get(0, 0, frame->height, frame->width);
    double ox = offset->x;
    double oy = offset->y;
    // Moves the caller's rectangle into the area's coordinates for the intersection; the end of
    // the method moves it back, so an early return in between would leave it shifted.
    clipRect->x -= ox;
    clipRect->y -= oy;
    auto inter = box->intersection(clipRect, PxRect::get(0, 0, 0, 0));
    box->put();

    if (inter->width == 0 || inter->height == 0) {
        target->type = EMPTY;
        inter->x = inter->y = inter->width = inter->height = 0;
        target->set_frame(inter);
        target->offset->set(0, 0);
    } else {
        target->type = REGULAR;
        target->offset->set(inter->x + ox, inter->y + oy);
        platform::Point p1(inter->x, inter->y);
        platform::Point p2(inter->x + inter->width, inter->y + inter->height);
        matrix.identity();
        // Turns the clipped part back into stored orientation, the inverse of cacheFrameMatrix.
        // For a 30 by 40 area at angle 90, the part from (0, 0) to (10, 30) becomes x 0, y 30, 30
        // by 10: the bottom rows in the bitmap.
        if (angle == -90) {
            turnPlus90(matrix);
            matrix.tx += frame->width;
        } else if (angle == 90) {
            turnMinus90(matrix);
            matrix.ty += frame->height;
        }
        if (angle != 0) {
            p1 = matrix.transformPoint(p1);
            p2 = matrix.transformPoint(p2);
        }
        auto bounds = boundsOf(p1, p2);
        inter->x = bounds.x + frame->x;
        inter->y = bounds.y + frame->y;
        inter->width = bounds.width;
        inter->height = bounds.height;
        // The target now owns `inter`. The matrices come last, since they read the frame, offset
        // and angle set before.
        target->set_frame(inter);
        target->cacheFrameMatrix();
    }
    clipRect->x += ox;
    clipRect->y += oy;
    return target;
}

std::shared_ptr<PxFrame> PxFrame::copyTo(std::shared_ptr<PxFrame> target) {
    target = resetCopyTarget(std::move(target));
    if (!sourceSize || !offset || !target->sourceSize || !target->offset) return target;
    target->offset->set(offset->x, offset->y);
    target->flipX = flipX;
    target->flipY = flipY;
    target->sourceSize->set(sourceSize->x, sourceSize->y);
    // Takes a rectangle of its own, because each frame returns its rectangle to the pool.
    if (frame) target->set_frame(PxRect::get(frame->x, frame->y, frame->width, frame->height));
    target->type = type;
    target->name = name;
    target->cacheFrameMatrix();
    return target;
}

// Pooled objects are put back and then nulled, so a second call cannot return them twice. The null
// offset also makes cacheFrameMatrix, clipTo and copyTo stop early. `uv` is released separately
// because set_frame(nullptr) leaves it untouched.
void PxFrame::destroy() {
    name.reset();
    parent.reset();
    if (sourceSize) sourceSize->put();
    sourceSize = nullptr;
    if (offset) offset->put();
    offset = nullptr;
    if (frame) frame->put();
    set_frame(nullptr);
    if (uv) uv->put();
    uv = nullptr;
    blitMatrix.reset();
    tileMatrix.reset();
}
