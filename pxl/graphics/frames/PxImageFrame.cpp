/*
 * Supplies single-frame collections and reuses them where it can. `fromRectangle` gets a graphic
 * from the cache and passes it to `fromGraphic`, which asks `findFrame` for a match among the
 * graphic's image collections and cuts a new frame only when there is none. The graphic's own list
 * serves as the lookup table, since a new collection registers itself while being made.
 */
#include "pxl/graphics/frames/PxImageFrame.h"

#include "pxl/PxG.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/graphics/frames/PxFrame.h"
#include "pxl/math/PxPoint.h"
#include "pxl/math/PxRect.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"

LANG_DEFINE_CLASS(PxImageFrame, "pxl.graphics.frames.PxImageFrame", [](lang::ClassInfo& c) {
    c.accessor("frame", &PxImageFrame::get_frame);
})

void PxImageFrame::init(const std::shared_ptr<PxGraphic>& parent_, std::shared_ptr<PxPoint> border_) {
    Super::init(parent_, PxFrameCollectionType::IMAGE, std::move(border_));
}

std::shared_ptr<PxFrame> PxImageFrame::get_frame() const {
    return frames.empty() ? nullptr : frames.front();
}

std::shared_ptr<PxImageFrame> PxImageFrame::findFrame(const std::shared_ptr<PxGraphic>& graphic,
                                                      const std::shared_ptr<PxRect>& region,
                                                      std::shared_ptr<PxPoint> border) {
    if (!border) border = PxPoint::getWeak(0, 0);
    std::shared_ptr<PxImageFrame> found;
    for (const auto& collection : graphic->getCollectionsOfType(PxFrameCollectionType::IMAGE)) {
        auto image = std::dynamic_pointer_cast<PxImageFrame>(collection);
        if (!image) continue;
        auto frame = image->get_frame();
        // A collection is registered before its frame is pushed, and a destroyed one has neither
        // frame nor border, so both states are passed over.
        if (!frame || !frame->frame || !image->border) continue;
        if (rectsMatch(*frame->frame, *region) && pointsMatch(*image->border, *border) &&
            frame->type != PxFrame::EMPTY) {
            found = image;
            break;
        }
    }
    border->putIfWeak();
    return found;
}

std::shared_ptr<PxImageFrame> PxImageFrame::fromGraphic(const std::shared_ptr<PxGraphic>& graphic,
                                                        std::shared_ptr<PxRect> region) {
    if (!graphic) return nullptr;
    auto lookup = region ? region : PxRect::getWeak(0, 0, graphic->width, graphic->height);
    // No border is passed, so only collections with border (0, 0) can match, which is also what a
    // new one gets below.
    auto found = findFrame(graphic, lookup);
    lookup->putIfWeak();
    if (found) return found;

    auto collection = lang::make<PxImageFrame>(graphic);
    if (!region) {
        // The new frame keeps this rectangle, so it is taken with `get`, unlike the weak one that
        // served the lookup.
        region = PxRect::get(0, 0, graphic->width, graphic->height);
    } else {
        // With a graphic 100 wide, x 30 and width 0 become width 70.
        if (region->width == 0) region->width = graphic->width - region->x;
        if (region->height == 0) region->height = graphic->height - region->y;
    }
    collection->addSpriteSheetFrame(region);
    return collection;
}

std::shared_ptr<PxImageFrame> PxImageFrame::fromRectangle(const lang::Dynamic& source,
                                                          std::shared_ptr<PxRect> region) {
    auto graphic = PxG::bitmap->add(source, false, std::nullopt);
    return fromGraphic(graphic, std::move(region));
}

void PxImageFrame::destroy() {
    Super::destroy();
}
