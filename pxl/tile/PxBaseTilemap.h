#pragma once

#include "lang/Dynamic.h"
#include "lang/Function.h"
#include "pxl/PxObject.h"
#include "pxl/tile/PxTilemapAutoTiling.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class PxCamera;
class PxPoint;
class PxTile;

// Abstract base of every collidable tile grid. It owns the cells (one tile
// index per cell, row-major: column x, row y is cell x + y * widthInTiles)
// and everything that does not depend on drawing: loading from an array
// with its clean-up, auto-tiling, remap and random steps, single-cell reads
// and writes (re-tiling around a changed cell), and the entry points of the
// overlap tests. The graphics-dependent steps are the eight virtual
// operations below, which the concrete PxTilemap provides; here each throws
// "<name> must be implemented".
class PxBaseTilemap : public PxObject {
    LANG_CLASS(PxBaseTilemap, PxObject)

public:
    // Test of an object against one tile object: (tile object, object), or
    // the other way round when the caller asks for flipped parameters.
    using OverlapCallback = lang::Func<bool(std::shared_ptr<PxObject>, std::shared_ptr<PxObject>)>;

    // Turns a FULL neighbour mask into a tile: mask - offsetAutoTile[mask] + 1.
    // The 47 masks the FULL rule can give map to tiles 1 to 47 in ascending
    // order; every other entry is 0.
    static const std::array<std::int32_t, 256> offsetAutoTile;

    // Auto-tiling mode of the loaded map (the system's `auto`).
    PxTilemapAutoTiling autoTiling = PxTilemapAutoTiling::OFF;
    std::int32_t widthInTiles = 0;
    std::int32_t heightInTiles = 0;
    // Number of cells: the length of the cell array at load. The loader does
    // not compare it with widthInTiles * heightInTiles.
    std::int32_t totalTiles = 0;
    // Applied once at load: a cell holding v below its length gets entry v.
    std::optional<std::vector<std::int32_t>> customTileRemap;
    // Tile indices replaced at load by a random pick among the choices at
    // the same position of _randomChoices.
    std::optional<std::vector<std::int32_t>> _randomIndices;
    std::optional<std::vector<std::vector<std::int32_t>>> _randomChoices;
    // Numbers in [0, 1) for the random step; PxG.random's when unset.
    lang::Func<double()> _randomLambda;
    // One object per tile index, shared by every cell holding it.
    std::vector<std::shared_ptr<PxTile>> _tileObjects;
    // Tile index i shows graphic tile i - _startingIndex.
    std::int32_t _startingIndex = 0;
    // The cells; the tilemap's own copy, empty before the first load and
    // after destroy.
    std::vector<std::int32_t> _data;
    // Tile indices below it are not drawn.
    std::int32_t _drawIndex = 0;
    // Tile indices below it never collide.
    std::int32_t _collideIndex = 0;

    // Loads a copy of `mapData` (the caller's array is left alone) as
    // widthInTiles x heightInTiles cells and builds the graphics through the
    // concrete operations. `tileGraphic` is whatever cacheGraphics accepts.
    // Missing auto-tiling means OFF.
    PxBaseTilemap& loadMapFromArray(const std::vector<std::int32_t>& mapData, std::int32_t widthInTiles,
                                    std::int32_t heightInTiles, const lang::Dynamic& tileGraphic,
                                    std::int32_t tileWidth = 0, std::int32_t tileHeight = 0,
                                    std::optional<PxTilemapAutoTiling> autoTile = std::nullopt,
                                    std::int32_t startingIndex = 0, std::int32_t drawIndex = 1,
                                    std::int32_t collideIndex = 1);
    // The load proper, on `_data`: negative cells become 0; an auto-tiling
    // mode forces the three indices to 1; then auto-tiling, remap, random
    // step, graphics, tile objects, dimensions and frames, in that order.
    void loadMapHelper(const lang::Dynamic& tileGraphic, std::int32_t tileWidth = 0, std::int32_t tileHeight = 0,
                       std::optional<PxTilemapAutoTiling> autoTile = std::nullopt, std::int32_t startingIndex = 0,
                       std::int32_t drawIndex = 1, std::int32_t collideIndex = 1);
    // initTileObjects, computeDimensions, updateMap.
    void postGraphicLoad();

    // Auto-tiles every cell in ascending order unless the mode is OFF. Does
    // nothing while widthInTiles is below 1 (no columns to tell apart).
    void applyAutoTile();
    // Re-tiles one cell by the mode; an empty cell (0) or an index outside
    // the cells is left alone.
    void autoTile(std::int32_t index);
    // The FULL rule for one cell.
    void autoTileFull(std::int32_t index);
    void applyCustomRemap();
    void randomizeIndices();

    // The tile index at (x, y), 0 outside the cell array. The column is not
    // compared with the width: a column past it reads the next row.
    std::int32_t getTile(std::int32_t x, std::int32_t y) const;
    // False (nothing changes) when x >= widthInTiles or y >= heightInTiles;
    // otherwise setTileByIndex of cell x + y * widthInTiles.
    [[nodiscard]] bool setTile(std::int32_t x, std::int32_t y, std::int32_t tile, bool updateGraphics = true);
    // False (nothing changes) for an index at or past the end; a negative
    // index stores nothing but still refreshes. With updateGraphics the
    // buffers are marked dirty and the tile object refreshed, or with an
    // auto-tiling mode the 3x3 block around the cell re-tiled.
    [[nodiscard]] bool setTileByIndex(std::int32_t index, std::int32_t tile, bool updateGraphics = true);

    // True when a colliding tile overlaps the object, or any member of a
    // group (depth first). Any other kind of argument gives false.
    bool overlaps(const std::shared_ptr<PxBasic>& objectOrGroup, bool inScreenSpace = false,
                  const std::shared_ptr<PxCamera>& camera = nullptr) override;
    // The per-member test of the group walk; the offsets are ignored.
    bool tilemapOverlapsCallback(const std::shared_ptr<PxBasic>& objectOrGroup, double x = 0, double y = 0,
                                 bool inScreenSpace = false, const std::shared_ptr<PxCamera>& camera = nullptr);
    // True when the cell under the point collides. In screen space the
    // point itself is moved by minus the camera's scroll; a weak point goes
    // back to its pool.
    bool overlapsPoint(const std::shared_ptr<PxPoint>& point, bool inScreenSpace = false,
                       const std::shared_ptr<PxCamera>& camera = nullptr) override;
    // False outside the map or for a negative tile index; throws
    // lang::Exception for a tile index that has no tile object.
    bool tileAtPointAllowsCollisions(const std::shared_ptr<PxPoint>& point);

    // Drops the cells, then PxObject::destroy.
    void destroy() override;

    // The operations the concrete tilemap provides.
    virtual void updateTile(std::int32_t index);
    virtual void cacheGraphics(std::int32_t tileWidth, std::int32_t tileHeight, const lang::Dynamic& tileGraphic);
    virtual void initTileObjects();
    virtual void updateMap();
    virtual void computeDimensions();
    // Cell index under a world point, or -1 outside the map.
    virtual std::int32_t getTileIndexByCoords(const std::shared_ptr<PxPoint>& point);
    virtual bool overlapsWithCallback(const std::shared_ptr<PxObject>& object, const OverlapCallback& callback = nullptr,
                                      bool flipCallbackParams = false,
                                      const std::shared_ptr<PxPoint>& position = nullptr);
    virtual void setDirty(bool dirty = true);

protected:
    PxBaseTilemap() = default;
    void init();

    // The tile object of `tileIndex`, read for cell `cellIndex`; throws
    // lang::Exception naming both when there is none (a cell value past the
    // tile objects is bad map data, never a read out of bounds).
    const std::shared_ptr<PxTile>& tileObjectOf(std::int64_t cellIndex, std::int32_t tileIndex) const;

private:
    // Whether the neighbour at `index` counts as filled: outside the map or
    // holding a value above 0.
    bool filledAt(std::int64_t index) const;
};
