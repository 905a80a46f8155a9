/*
 * Cuts a region of a graphic into a grid of equal tiles, or finds an earlier identical cut.
 * `fromGraphic` first lets `findFrame` run `equals` over the graphic's tile collections; failing
 * that, it rounds the values down, works out rows and columns, and pushes one frame per cell. The
 * region, tile size and spacing become the collection's own and go back to their pools in
 * `destroy`.
 */
#include "pxl/graphics/frames/PxTileFrames.h"

#include "lang/Std.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/graphics/frames/PxFrame.h"
#include "pxl/math/PxPoint.h"
#include "pxl/math/PxRect.h"

#include <cmath>

LANG_DEFINE_CLASS(PxTileFrames, "pxl.graphics.frames.PxTileFrames", [](lang::ClassInfo& c) {
    c.field("numRows", &PxTileFrames::numRows);
    c.field("numCols", &PxTileFrames::numCols);
})

void PxTileFrames::init(const std::shared_ptr<PxGraphic>& parent_, std::shared_ptr<PxPoint> border_) {
    numRows = 0;
    numCols = 0;
    Super::init(parent_, PxFrameCollectionType::TILES, std::move(border_));
}

bool PxTileFrames::equals(const std::shared_ptr<PxPoint>& tileSize_, std::shared_ptr<PxRect> region_,
                          const std::shared_ptr<PxFrame>& atlasFrame_, std::shared_ptr<PxPoint> tileSpacing_,
                          std::shared_ptr<PxPoint> border_) {
    // A collection with neither has not been cut yet or was destroyed, so it matches nothing.
    // Leaving here is possible because no weak values have been taken yet.
    if (!region && !atlasFrame) return false;
    if (atlasFrame_) region_ = atlasFrame_->frame;
    auto graphic = parent.lock();
    if (!region_) region_ = PxRect::getWeak(0, 0, graphic ? graphic->width : 0, graphic ? graphic->height : 0);
    if (!tileSpacing_) tileSpacing_ = PxPoint::getWeak(0, 0);
    if (!border_) border_ = PxPoint::getWeak(0, 0);

    // Atlas frames are compared by identity, not by content. From here on the result is carried
    // along instead of returned early, so that the weak values reach `putIfWeak` below; each `&&`
    // also keeps a null member from being dereferenced.
    bool result = atlasFrame == atlasFrame_;
    // A collection compared through an atlas frame may have no region of
    // its own; it then stands for its atlas frame's rectangle.
    auto ownRegion = region ? region : (atlasFrame ? atlasFrame->frame : nullptr);
    result = result && ownRegion && region_ && rectsMatch(*ownRegion, *region_);
    result = result && tileSize && tileSize_ && pointsMatch(*tileSize, *tileSize_);
    result = result && tileSpacing && pointsMatch(*tileSpacing, *tileSpacing_);
    result = result && border && pointsMatch(*border, *border_);

    region_->putIfWeak();
    tileSpacing_->putIfWeak();
    border_->putIfWeak();
    return result;
}

std::shared_ptr<PxTileFrames> PxTileFrames::findFrame(const std::shared_ptr<PxGraphic>& graphic,
                                                      const std::shared_ptr<PxPoint>& tileSize,
                                                      const std::shared_ptr<PxRect>& region,
                                                      const std::shared_ptr<PxFrame>&,
                                                      const std::shared_ptr<PxPoint>& tileSpacing,
                                                      const std::shared_ptr<PxPoint>& border) {
    for (const auto& collection : graphic->getCollectionsOfType(PxFrameCollectionType::TILES)) {
        auto tiles = std::dynamic_pointer_cast<PxTileFrames>(collection);
        // The null atlas frame means that only collections without one can match.
        if (tiles && tiles->equals(tileSize, region, nullptr, tileSpacing, border)) return tiles;
    }
    return nullptr;
}

std::shared_ptr<PxTileFrames> PxTileFrames::fromGraphic(const std::shared_ptr<PxGraphic>& graphic,
                                                        const std::shared_ptr<PxPoint>& tileSize,
                                                        std::shared_ptr<PxRect> region,
                                                        std::shared_ptr<PxPoint> tileSpacing) {
    if (!graphic || !tileSize) return nullptr;
    if (auto found = findFrame(graphic, tileSize, region, nullptr, tileSpacing, nullptr)) return found;

    if (!region) {
        region = PxRect::get(0, 0, graphic->width, graphic->height);
    } else {
        if (region->width == 0) region->width = graphic->width - region->x;
        if (region->height == 0) region->height = graphic->height - region->y;
    }
    if (!tileSpacing) tileSpacing = PxPoint::get(0, 0);

    auto c = lang::make<PxTileFrames>(graphic);
    // The collection stores the caller's objects, not copies, so the flooring below shows in them
    // too, and the caller must not return them to a pool while the collection lives.
    c->region = region;
    c->atlasFrame = nullptr;
    c->tileSize = tileSize;
    c->tileSpacing = tileSpacing;

    // Rounding comes before counting, so that every tile starts and ends on whole pixels. `floor`
    // goes downwards for negatives as well: -0.5 becomes -1.
    region->x = std::floor(region->x);
    region->y = std::floor(region->y);
    region->width = std::floor(region->width);
    region->height = std::floor(region->height);
    tileSpacing->set(std::floor(tileSpacing->x), std::floor(tileSpacing->y));
    tileSize->set(std::floor(tileSize->x), std::floor(tileSize->y));

    double spacedWidth = tileSize->x + tileSpacing->x;
    double spacedHeight = tileSize->y + tileSpacing->y;
    // A zero tile side cuts one row (or column); a zero spaced side with
    // negative spacing would divide by zero, and cuts nothing.
    auto count = [](double tile, double extent, double spacing, double spaced) -> std::int32_t {
        if (tile == 0) return 1;
        if (spaced == 0) return 0;
        // The last tile needs no gap after it, so one spacing is added to the extent. Extent 106
        // with tile 16 and spacing 2 gives 108 / 18 = 6 tiles; extent 100 gives 102 / 18, cut to
        // 5, and the remainder stays unused.
        return lang::Std::toInt((extent + spacing) / spaced);
    };
    std::int32_t rows = count(tileSize->y, region->height, tileSpacing->y, spacedHeight);
    std::int32_t cols = count(tileSize->x, region->width, tileSpacing->x, spacedWidth);

    for (std::int32_t r = 0; r < rows; ++r) {
        for (std::int32_t k = 0; k < cols; ++k) {
            // Tiles carry no name, so `pushFrame` appends each one and the tile at row r, column k
            // has index r * cols + k. With 5 columns, tile 16 and spacing 2, row 1 column 2 is
            // index 7, at 36, 18 from the region's corner. Each tile takes its own rectangle
            // because the frame keeps it.
            c->addSpriteSheetFrame(PxRect::get(region->x + k * spacedWidth, region->y + r * spacedHeight,
                                               tileSize->x, tileSize->y));
        }
    }
    c->numRows = rows;
    c->numCols = cols;
    return c;
}

void PxTileFrames::destroy() {
    Super::destroy();
    // The atlas frame is only let go, not destroyed, unlike the collection's own frames, which the
    // base class has just destroyed.
    atlasFrame.reset();
    if (region) region->put();
    region.reset();
    if (tileSize) tileSize->put();
    tileSize.reset();
    if (tileSpacing) tileSpacing->put();
    tileSpacing.reset();
}
