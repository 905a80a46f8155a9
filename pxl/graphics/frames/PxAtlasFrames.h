#pragma once

#include "pxl/graphics/frames/PxFramesCollection.h"

// A collection of type ATLAS; it adds nothing to the base collection.
class PxAtlasFrames : public PxFramesCollection {
    LANG_CLASS(PxAtlasFrames, PxFramesCollection)

protected:
    PxAtlasFrames() = default;
    void init(const std::shared_ptr<PxGraphic>& parent, std::shared_ptr<PxPoint> border = nullptr);
};
