/*
 * Covers or uncovers a region with a grid of tile sprites whose delays grow along the direction,
 * so the change sweeps across it. init builds the grid and fixes position, colour and delay of
 * each tile, so later changes to the settings do not reach it. start and setStatus hand the status
 * to the tiles, and update polls them until they have arrived and then calls the base's timed
 * finish.
 */
#include "pxl/addons/transition/TransitionTiles.h"

#include "lang/Std.h"
#include "pxl/addons/transition/PxTransitionSprite.h"
#include "pxl/addons/transition/TransitionData.h"
#include "pxl/addons/transition/TransitionStatus.h"
#include "pxl/math/PxPoint.h"
#include "pxl/math/PxRect.h"

#include <algorithm>
#include <cmath>

LANG_DEFINE_CLASS(TransitionTiles, "pxl.addons.transition.TransitionTiles", nullptr)

namespace {

// A tile data size, or 32 when the field is missing or null.
std::int32_t tileSize(const lang::Dynamic& tileData, const char* field) {
    auto v = tileData.field(field);
    return v.isNull() ? 32 : lang::Std::toInt(lang::dynamicToFloat(v));
}

}  // namespace

void TransitionTiles::init(std::shared_ptr<TransitionData> data) {
    _isCenter = false;
    Super::init(std::move(data));
    _grpSprites = lang::make<PxTypedSpriteGroup<PxTransitionSprite>>(0, 0);
    if (_data) {
        if (_data->tileData.isNull())
            _data->tileData = lang::Dynamic::object({{"width", 32}, {"height", 32}, {"asset", nullptr}});
        const lang::Dynamic tileData = _data->tileData;
        auto region = _data->region ? _data->region : lang::make<PxRect>();
        const double dirX = _data->direction ? _data->direction->x : 0;
        const double dirY = _data->direction ? _data->direction->y : 0;
        std::int32_t tw = tileSize(tileData, "width");
        std::int32_t th = tileSize(tileData, "height");
        // A tile size of 0 would divide the region into no end of cells:
        // such a grid has no cell, and the effect is done at once.
        std::int32_t columns = tw > 0 ? lang::Std::toInt(std::ceil(region->width / tw)) : 0;
        // Rounded up, so a partial cell still gets a tile: 720 / 32 = 22.5 gives 23 rows.
        std::int32_t rows = th > 0 ? lang::Std::toInt(std::ceil(region->height / th)) : 0;
        // The duration spreads the tiles' starts over the longer side; their own animation comes
        // on top. With 40 columns, 23 rows and 1 second the step is 0.025, so for direction (1, 0)
        // the last column starts at 39 * 0.025 = 0.975 seconds. Without cells the loops below do
        // not run and the quotient is not used.
        double step = _data->duration / std::max(rows, columns);
        double delayX = std::fabs(dirX) * step;
        double delayY = std::fabs(dirY) * step;
        std::int32_t startX = lang::Std::toInt(region->x);
        std::int32_t startY = lang::Std::toInt(region->y);
        // A negative direction builds from the far edge backwards, so the tiles with the shortest
        // delay lie there. For x 0, width 1280 and tile width 32, the first column is at 1248 and
        // the next at 1216.
        if (dirX < 0) {
            tw = -tw;
            startX += lang::Std::toInt(region->width + tw);
        }
        if (dirY < 0) {
            th = -th;
            startY += lang::Std::toInt(region->height + th);
        }
        for (std::int32_t r = 0; r < rows; ++r) {
            const double y = startY + r * th;
            double delay = r * delayY;
            for (std::int32_t c = 0; c < columns; ++c) {
                const double x = startX + c * tw;
                auto frameRateValue = tileData.field("frameRate");
                std::int32_t frameRate = frameRateValue.isNull() ? 40 : lang::Std::toInt(lang::dynamicToFloat(frameRateValue));
                // The sizes are read again because tw and th may have been negated above.
                auto tile = lang::make<PxTransitionSprite>(x, y, delay, tileData.field("asset"),
                                                           tileSize(tileData, "width"), tileSize(tileData, "height"),
                                                           frameRate);
                tile->set_color(_data->color);
                _grpSprites->add(tile);
                delay += delayX;
            }
        }
        _isCenter = dirX == 0 && dirY == 0;
    }
    add(_grpSprites);
}

template <class F>
void TransitionTiles::forEachTile(F fn) {
    if (!_grpSprites || !_grpSprites->group) return;
    _grpSprites->group->forEach([fn](std::shared_ptr<PxBasic> member) {
        if (auto tile = std::dynamic_pointer_cast<PxTransitionSprite>(member)) fn(*tile);
    });
}

void TransitionTiles::start(std::int32_t status) {
    Super::start(status);
    forEachTile([status](PxTransitionSprite& tile) { tile.start(status); });
}

void TransitionTiles::setStatus(std::int32_t status) {
    Super::setStatus(status);
    forEachTile([status](PxTransitionSprite& tile) { tile.setStatus(status); });
}

void TransitionTiles::update(double elapsed) {
    Super::update(elapsed);
    if (!_started || !_grpSprites) return;
    auto members = _grpSprites->get_members();
    if (members) {
        for (const auto& member : *members) {
            auto tile = std::dynamic_pointer_cast<PxTransitionSprite>(member);
            if (!tile) continue;
            // One tile that is not there yet holds back the end; a tile without a status does not.
            // After a start with IN the end status is FULL, so a tile still waiting as EMPTY
            // returns here.
            if (tile->status != TransitionStatus::NONE && tile->status != _endStatus) return;
        }
    }
    // Cleared before finishing, so the timer is started once per start although update runs twice
    // a frame. A grid without tiles gets here on the first update after start.
    _started = false;
    delayThenFinish();
}

void TransitionTiles::destroy() {
    Super::destroy();
    _grpSprites = nullptr;
}
