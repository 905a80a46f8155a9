/*
 * Fixes the collection type to ATLAS and passes the graphic and border to the base.
 */
#include "pxl/graphics/frames/PxAtlasFrames.h"

#include "pxl/math/PxPoint.h"

LANG_DEFINE_CLASS(PxAtlasFrames, "pxl.graphics.frames.PxAtlasFrames", nullptr)

void PxAtlasFrames::init(const std::shared_ptr<PxGraphic>& parent_, std::shared_ptr<PxPoint> border_) {
    Super::init(parent_, PxFrameCollectionType::ATLAS, std::move(border_));
}
