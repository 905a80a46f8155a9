#pragma once

#include "pxl/graphics/frames/PxFramesCollection.h"

#include <cstdint>
#include <memory>

// A region of a graphic cut into tiles of one size, with optional spacing
// between them, row by row and left to right. Found again by tile size,
// region, spacing and border.
class PxTileFrames : public PxFramesCollection {
    LANG_CLASS(PxTileFrames, PxFramesCollection)

public:
    // Stands for the region in comparisons; null for every collection the
    // system makes.
    std::shared_ptr<PxFrame> atlasFrame;
    // The area cut, in whole pixels (owned).
    std::shared_ptr<PxRect> region;
    // Tile width and height, whole pixels (owned).
    std::shared_ptr<PxPoint> tileSize;
    // Gap between neighbouring tiles, whole pixels (owned).
    std::shared_ptr<PxPoint> tileSpacing;
    std::int32_t numRows = 0;
    std::int32_t numCols = 0;

    // The registered tiles of `graphic` cut with these values, or a new cut.
    // A new cut keeps `tileSize`, `region` and `tileSpacing` (floored in
    // place); a reused one leaves them untouched. A region width or height of
    // exactly 0 reaches to the bitmap's edge.
    static std::shared_ptr<PxTileFrames> fromGraphic(const std::shared_ptr<PxGraphic>& graphic,
                                                     const std::shared_ptr<PxPoint>& tileSize,
                                                     std::shared_ptr<PxRect> region = nullptr,
                                                     std::shared_ptr<PxPoint> tileSpacing = nullptr);
    // The first registered tile frames of `graphic` equal to the request
    // (compared with no atlas frame; `atlasFrame` is not used), or null.
    static std::shared_ptr<PxTileFrames> findFrame(const std::shared_ptr<PxGraphic>& graphic,
                                                   const std::shared_ptr<PxPoint>& tileSize,
                                                   const std::shared_ptr<PxRect>& region = nullptr,
                                                   const std::shared_ptr<PxFrame>& atlasFrame = nullptr,
                                                   const std::shared_ptr<PxPoint>& tileSpacing = nullptr,
                                                   const std::shared_ptr<PxPoint>& border = nullptr);
    // Whether this collection was cut with these values (each within
    // EPSILON); an atlas frame stands for the region. Absent region, spacing
    // and border mean the whole bitmap, (0, 0) and (0, 0).
    bool equals(const std::shared_ptr<PxPoint>& tileSize, std::shared_ptr<PxRect> region = nullptr,
                const std::shared_ptr<PxFrame>& atlasFrame = nullptr,
                std::shared_ptr<PxPoint> tileSpacing = nullptr, std::shared_ptr<PxPoint> border = nullptr);

    void destroy() override;

protected:
    PxTileFrames() = default;
    void init(const std::shared_ptr<PxGraphic>& parent, std::shared_ptr<PxPoint> border = nullptr);
};
