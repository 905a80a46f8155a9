/*
 * Builds and owns the ordered list of frames cut from one graphic. `init` ties the collection to
 * the graphic and registers it, after which `addSpriteSheetFrame` limits a region to the bitmap,
 * wraps it in a frame and hands it to `pushFrame`. The list and the name index share the same
 * frame objects, so `destroy` tears frames down through the list alone.
 */
#include "pxl/graphics/frames/PxFramesCollection.h"

#include "pxl/graphics/PxGraphic.h"
#include "pxl/graphics/frames/PxFrame.h"
#include "pxl/math/PxPoint.h"
#include "pxl/math/PxRect.h"

#include <algorithm>
#include <cmath>

LANG_DEFINE_CLASS(PxFramesCollection, "pxl.graphics.frames.PxFramesCollection", [](lang::ClassInfo& c) {
    c.accessor("numFrames", &PxFramesCollection::get_numFrames);
})

void PxFramesCollection::init(const std::shared_ptr<PxGraphic>& parent_, std::optional<PxFrameCollectionType> type_,
                              std::shared_ptr<PxPoint> border_) {
    Super::init();
    parent = parent_;
    _parentHold = parent_;
    type = std::move(type_);
    border = border_ ? std::move(border_) : PxPoint::get(0, 0);
    frames.clear();
    framesHash.clear();
    // Comes last, so the graphic receives a collection whose type, border and empty lists are
    // already set.
    if (parent_) parent_->addFrameCollection(lang::self(this));
}

std::shared_ptr<PxFrame> PxFramesCollection::pushFrame(const std::shared_ptr<PxFrame>& frame) {
    if (frame->name) {
        auto it = framesHash.find(*frame->name);
        if (it != framesHash.end()) return it->second;
    }
    frames.push_back(frame);
    // The matrices are computed here, so a frame needs its rectangle, source size and offset
    // before it is pushed.
    frame->cacheFrameMatrix();
    if (frame->name) framesHash[*frame->name] = frame;
    return frame;
}

std::shared_ptr<PxRect> PxFramesCollection::checkFrame(const std::shared_ptr<PxRect>& region,
                                                       const std::optional<std::string>&) {
    auto graphic = parent.lock();
    double w = graphic ? graphic->width : 0;
    double h = graphic ? graphic->height : 0;
    // Each edge is limited to [0, size]; std::clamp would turn NaN into a
    // bound, the comparisons below keep it NaN.
    auto limit = [](double v, double hi) {
        if (v < 0) return 0.0;
        if (v > hi) return hi;
        return v;
    };
    // On a bitmap 100 wide, x 90 with width 20 gives edges 90 and 100, so width 10. A region
    // wholly past the edge, x 120, gives 100 and 100, so width 0.
    double left = limit(region->x, w);
    double top = limit(region->y, h);
    double right = limit(region->x + region->width, w);
    double bottom = limit(region->y + region->height, h);
    region->x = left;
    region->y = top;
    region->width = right - left;
    region->height = bottom - top;
    return region;
}

std::shared_ptr<PxFrame> PxFramesCollection::addSpriteSheetFrame(const std::shared_ptr<PxRect>& region) {
    auto frame = lang::make<PxFrame>(parent.lock(), 0, false, false);
    frame->set_frame(checkFrame(region));
    // `checkFrame` changed `region` in place, so this reads the limited size and must follow it.
    frame->sourceSize->set(region->width, region->height);
    frame->offset->set(0, 0);
    return pushFrame(frame);
}

void PxFramesCollection::destroy() {
    for (auto& frame : frames) {
        if (frame) frame->destroy();
    }
    frames.clear();
    framesHash.clear();
    if (border) border->put();
    border.reset();
    parent.reset();
    _parentHold = nullptr;
    type.reset();
}

bool PxFramesCollection::rectsMatch(const PxRect& a, const PxRect& b) {
    return std::abs(a.x - b.x) <= EPSILON && std::abs(a.y - b.y) <= EPSILON &&
           std::abs(a.width - b.width) <= EPSILON && std::abs(a.height - b.height) <= EPSILON;
}

bool PxFramesCollection::pointsMatch(const PxPoint& a, const PxPoint& b) {
    return std::abs(a.x - b.x) <= EPSILON && std::abs(a.y - b.y) <= EPSILON;
}
