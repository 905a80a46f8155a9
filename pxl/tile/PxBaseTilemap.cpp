/*
 * Keeps a map's cells in one row-major array and turns raw map data into tile indices, while
 * graphics, tile objects and geometry are left to a subclass. Loading stores and clamps the cells,
 * then auto-tiles, remaps and randomizes them in place before the graphic hooks run. Later edits
 * go through setTile or setTileByIndex, which can re-tile the cells around the change. Overlap
 * queries either hand an object to the subclass's test or look up the tile under a point and read
 * its collision flags. The stages share _data and widthInTiles, so both must be set before any of
 * them runs.
 */
#include "pxl/tile/PxBaseTilemap.h"

#include "lang/Exception.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/PxType.h"
#include "pxl/group/PxGroup.h"
#include "pxl/math/PxPoint.h"
#include "pxl/math/PxRandom.h"
#include "pxl/tile/PxTile.h"

#include <string>

LANG_DEFINE_CLASS(PxBaseTilemap, "pxl.tile.PxBaseTilemap", [](lang::ClassInfo& c) {
    c.field("widthInTiles", &PxBaseTilemap::widthInTiles);
    c.field("heightInTiles", &PxBaseTilemap::heightInTiles);
    c.field("totalTiles", &PxBaseTilemap::totalTiles);
})

namespace {

// Neighbour bits of the FULL rule.
constexpr std::int32_t UP = 1, UP_RIGHT = 2, RIGHT = 4, DOWN_RIGHT = 8, DOWN = 16, DOWN_LEFT = 32, LEFT = 64,
                       UP_LEFT = 128;

// The mask the FULL rule gives for a set of filled neighbours: a corner
// counts only when both of its edges are filled too.
constexpr std::int32_t fullMask(std::int32_t filled) {
    // True only when all the given bits are set, which is what drops a lone corner: UP and
    // UP_RIGHT filled (3) without RIGHT gives mask 1.
    auto has = [filled](std::int32_t bits) { return (filled & bits) == bits; };
    std::int32_t mask = 0;
    if (has(UP)) mask += UP;
    if (has(UP | UP_RIGHT | RIGHT)) mask += UP_RIGHT;
    if (has(RIGHT)) mask += RIGHT;
    if (has(RIGHT | DOWN_RIGHT | DOWN)) mask += DOWN_RIGHT;
    if (has(DOWN)) mask += DOWN;
    if (has(DOWN | DOWN_LEFT | LEFT)) mask += DOWN_LEFT;
    if (has(LEFT)) mask += LEFT;
    if (has(UP | UP_LEFT | LEFT)) mask += UP_LEFT;
    return mask;
}

// Numbers the masks that fullMask can yield from 1 without gaps and stores how far each mask lies
// from its number. Masks 0, 1, 4, 5 and 7 are the first five, so mask 7 stores 7 + 1 - 5 = 3; mask
// 255 is number 47 and stores 209.
constexpr std::array<std::int32_t, 256> makeOffsetAutoTile() {
    std::array<bool, 256> possible{};
    for (std::int32_t filled = 0; filled < 256; ++filled) possible[static_cast<std::size_t>(fullMask(filled))] = true;
    std::array<std::int32_t, 256> table{};
    std::int32_t tile = 0;
    for (std::int32_t mask = 0; mask < 256; ++mask) {
        // An impossible mask keeps 0 in the table and must not advance the numbering.
        if (!possible[static_cast<std::size_t>(mask)]) continue;
        ++tile;
        table[static_cast<std::size_t>(mask)] = mask + 1 - tile;
    }
    return table;
}

}  // namespace

const std::array<std::int32_t, 256> PxBaseTilemap::offsetAutoTile = makeOffsetAutoTile();

// The TILEMAP type is what overlaps and its callback look for, so a tilemap passed to another
// tilemap is tested as an object.
void PxBaseTilemap::init() {
    Super::init(0, 0, 0, 0);
    pxlType = PxType::TILEMAP;
    set_immovable(true);
    set_moves(false);
}

// Works on a copy of mapData, so the caller's vector stays as it was. The width has to be stored
// before loadMapHelper, because auto-tiling finds the rows with it.
PxBaseTilemap& PxBaseTilemap::loadMapFromArray(const std::vector<std::int32_t>& mapData, std::int32_t width,
                                               std::int32_t height, const lang::Dynamic& tileGraphic,
                                               std::int32_t tileWidth, std::int32_t tileHeight,
                                               std::optional<PxTilemapAutoTiling> autoTile,
                                               std::int32_t startingIndex, std::int32_t drawIndex,
                                               std::int32_t collideIndex) {
    widthInTiles = width;
    heightInTiles = height;
    _data = mapData;
    loadMapHelper(tileGraphic, tileWidth, tileHeight, autoTile, startingIndex, drawIndex, collideIndex);
    return *this;
}

void PxBaseTilemap::loadMapHelper(const lang::Dynamic& tileGraphic, std::int32_t tileWidth, std::int32_t tileHeight,
                                  std::optional<PxTilemapAutoTiling> autoTile, std::int32_t startingIndex,
                                  std::int32_t drawIndex, std::int32_t collideIndex) {
    if (startingIndex < 0) startingIndex = 0;
    for (auto& cell : _data)
        if (cell < 0) cell = 0;
    // Counts the cells really given, not width times height. The auto-tile rules use this number
    // to find the bottom edge.
    totalTiles = static_cast<std::int32_t>(_data.size());
    _startingIndex = startingIndex;
    autoTiling = autoTile.value_or(PxTilemapAutoTiling::OFF);
    if (autoTiling != PxTilemapAutoTiling::OFF) {
        // Auto-tiled values 1 to 16 (or 47) select graphic tiles from 0 on,
        // all drawn and colliding.
        _startingIndex = startingIndex = drawIndex = collideIndex = 1;
    }
    _drawIndex = drawIndex;
    _collideIndex = collideIndex;

    // The order matters: the custom remap sees auto-tiled values, randomizing sees remapped ones,
    // and the graphic hooks start only when the indices are final.
    applyAutoTile();
    if (customTileRemap) applyCustomRemap();
    randomizeIndices();
    cacheGraphics(tileWidth, tileHeight, tileGraphic);
    postGraphicLoad();
}

// Tile objects come first and updateMap last, so a subclass can rely on the earlier steps in the
// later ones.
void PxBaseTilemap::postGraphicLoad() {
    initTileObjects();
    computeDimensions();
    updateMap();
}

void PxBaseTilemap::applyAutoTile() {
    if (autoTiling == PxTilemapAutoTiling::OFF) return;
    // Tiling in place works because neighbours are only tested for being above 0, and a tiled cell
    // is at least 1.
    for (std::int32_t i = 0; i < totalTiles; ++i) autoTile(i);
}

// Any index outside the array counts as empty; callers decide beforehand whether a neighbour
// beyond the map edge counts as filled.
bool PxBaseTilemap::filledAt(std::int64_t index) const {
    return index >= 0 && index < static_cast<std::int64_t>(_data.size()) && _data[static_cast<std::size_t>(index)] > 0;
}

// Replaces a filled cell's value with a number from 1 to 16 that encodes its four side neighbours,
// or passes it to autoTileFull. Empty cells stay 0.
void PxBaseTilemap::autoTile(std::int32_t index) {
    if (index < 0 || index >= static_cast<std::int32_t>(_data.size())) return;
    auto& cell = _data[static_cast<std::size_t>(index)];
    if (cell == 0) return;
    // Without columns there are no neighbours to tell apart.
    if (widthInTiles < 1) return;
    if (autoTiling == PxTilemapAutoTiling::FULL) {
        autoTileFull(index);
        return;
    }
    // 64 bits wide, so that adding the width to an index near the int32 limit can't overflow.
    const std::int64_t i = index, w = widthInTiles;
    const bool upOut = i - w < 0;
    // With 25 cells in rows of 10, cell 15 has no cell below it (15 + 10 >= 25) and is treated as
    // lying on the bottom edge.
    const bool downOut = i + w >= totalTiles;
    const bool leftOut = i % w == 0;
    const bool rightOut = i % w == w - 1;

    cell = 0;
    std::int32_t sum = 0;
    // A side beyond the map counts as filled, so tiles at the border look as if the map went on.
    if (upOut || filledAt(i - w)) sum += 1;
    if (rightOut || filledAt(i + 1)) sum += 2;
    if (downOut || filledAt(i + w)) sum += 4;
    if (leftOut || filledAt(i - 1)) sum += 8;
    // Only a cell with all four sides filled gets here, and sum then names an empty diagonal
    // instead. With both lower diagonals empty, 1 is overwritten by 8 and the cell becomes 9.
    if (autoTiling == PxTilemapAutoTiling::ALT && sum == 15) {
        // The last empty diagonal inside the map, in this order, decides.
        if (!downOut && !leftOut && !filledAt(i + w - 1)) sum = 1;
        if (!upOut && !leftOut && !filledAt(i - w - 1)) sum = 2;
        if (!upOut && !rightOut && !filledAt(i - w + 1)) sum = 4;
        if (!downOut && !rightOut && !filledAt(i + w + 1)) sum = 8;
    }
    // The added 1 keeps a tiled cell apart from an empty one. Only the upper and right sides
    // filled gives 1 + 2 + 1 = 4.
    cell = sum + 1;
}

void PxBaseTilemap::autoTileFull(std::int32_t index) {
    if (index < 0 || index >= static_cast<std::int32_t>(_data.size()) || widthInTiles < 1) return;
    auto& cell = _data[static_cast<std::size_t>(index)];
    cell = 0;
    const std::int64_t i = index, w = widthInTiles;
    const bool upOut = i - w < 0;
    const bool downOut = i + w >= totalTiles;
    const bool leftOut = i % w == 0;
    const bool rightOut = i % w == w - 1;

    // Collects all eight neighbours, those outside the map as filled; fullMask then discards
    // corners that lack one of their edges.
    std::int32_t filled = 0;
    if (upOut || filledAt(i - w)) filled |= UP;
    if (upOut || rightOut || filledAt(i - w + 1)) filled |= UP_RIGHT;
    if (rightOut || filledAt(i + 1)) filled |= RIGHT;
    if (downOut || rightOut || filledAt(i + w + 1)) filled |= DOWN_RIGHT;
    if (downOut || filledAt(i + w)) filled |= DOWN;
    if (downOut || leftOut || filledAt(i + w - 1)) filled |= DOWN_LEFT;
    if (leftOut || filledAt(i - 1)) filled |= LEFT;
    if (upOut || leftOut || filledAt(i - w - 1)) filled |= UP_LEFT;
    const std::int32_t mask = fullMask(filled);
    // Takes the table's offset off again, which leaves the mask's number from 1 to 47: mask 7
    // gives 7 - 3 + 1 = 5.
    cell = mask - offsetAutoTile[static_cast<std::size_t>(mask)] + 1;
}

void PxBaseTilemap::applyCustomRemap() {
    if (!customTileRemap) return;
    const auto& remap = *customTileRemap;
    for (std::int32_t i = 0; i < totalTiles && i < static_cast<std::int32_t>(_data.size()); ++i) {
        auto& cell = _data[static_cast<std::size_t>(i)];
        // The old value is the position in the remap list. With the list {0, 5}, a 1 becomes 5 and
        // a 2, past its end, stays 2. Each cell is looked up once, so results aren't remapped
        // again.
        if (cell >= 0 && cell < static_cast<std::int32_t>(remap.size())) cell = remap[static_cast<std::size_t>(cell)];
    }
}

// Swaps each cell whose value is listed in _randomIndices for a random pick from the choice list
// at the same position. A match without a usable choice becomes 0.
void PxBaseTilemap::randomizeIndices() {
    if (!_randomIndices) return;
    // A generator set beforehand is kept; the default is created only on first need.
    if (!_randomLambda) _randomLambda = lang::Func<double()>([] { return PxG::random->float_(); });
    const auto& indices = *_randomIndices;
    for (std::int32_t i = 0; i < totalTiles && i < static_cast<std::int32_t>(_data.size()); ++i) {
        auto& cell = _data[static_cast<std::size_t>(i)];
        // Matches are made against the value from before the loop, so a picked replacement can't
        // match a later entry.
        const std::int32_t before = cell;
        std::int32_t result = before;
        // Every matching position draws a number; the last one decides.
        for (std::size_t j = 0; j < indices.size(); ++j) {
            if (indices[j] != before) continue;
            const double r = _randomLambda();
            const std::vector<std::int32_t>* choices =
                _randomChoices && j < _randomChoices->size() ? &(*_randomChoices)[j] : nullptr;
            const double scaled = r * static_cast<double>(choices ? choices->size() : 0);
            // Converting a NaN or a number too large for int64 is undefined, so such values become
            // -1 and end as tile 0. Normally 0.5 with three choices gives 1.5 and picks choice 1.
            const std::int64_t k = scaled >= 0 && scaled < 9.0e18 ? static_cast<std::int64_t>(scaled) : -1;
            result = choices && k >= 0 && k < static_cast<std::int64_t>(choices->size())
                         ? (*choices)[static_cast<std::size_t>(k)]
                         : 0;
        }
        cell = result;
    }
}

// The index is computed in 64 bits so that a large y can't overflow; one outside the array reads
// as 0, the same as an empty cell.
std::int32_t PxBaseTilemap::getTile(std::int32_t x, std::int32_t y) const {
    const std::int64_t index = static_cast<std::int64_t>(x) + static_cast<std::int64_t>(y) * widthInTiles;
    if (index < 0 || index >= static_cast<std::int64_t>(_data.size())) return 0;
    return _data[static_cast<std::size_t>(index)];
}

bool PxBaseTilemap::setTile(std::int32_t x, std::int32_t y, std::int32_t tile, bool updateGraphics) {
    if (x >= widthInTiles || y >= heightInTiles) return false;
    const std::int64_t index = static_cast<std::int64_t>(x) + static_cast<std::int64_t>(y) * widthInTiles;
    // Far below the array a cell index stores nothing, like any negative one.
    if (index < INT32_MIN) return setTileByIndex(-1, tile, updateGraphics);
    return setTileByIndex(static_cast<std::int32_t>(index), tile, updateGraphics);
}

// Returns false only for an index past the end. A negative one stores nothing, yet still returns
// true and can trigger the redraw steps.
bool PxBaseTilemap::setTileByIndex(std::int32_t index, std::int32_t tile, bool updateGraphics) {
    if (index >= static_cast<std::int32_t>(_data.size())) return false;
    if (index >= 0) _data[static_cast<std::size_t>(index)] = tile;
    // Without the graphics update the cell keeps the raw value, with no auto-tiling and no dirty
    // mark.
    if (!updateGraphics) return true;

    setDirty(true);
    const std::int32_t now = index >= 0 ? _data[static_cast<std::size_t>(index)] : 0;
    // The width check also protects the divisions below from a zero divisor.
    if (autoTiling == PxTilemapAutoTiling::OFF || widthInTiles < 1) {
        updateTile(now);
        return true;
    }
    // Re-tile the 3x3 block around the cell, top row first, left to right.
    const std::int32_t row = index / widthInTiles;
    const std::int32_t column = index % widthInTiles;
    for (std::int32_t r = row - 1; r <= row + 1; ++r) {
        if (r < 0 || r >= heightInTiles) continue;
        for (std::int32_t c = column - 1; c <= column + 1; ++c) {
            if (c < 0 || c >= widthInTiles) continue;
            const std::int64_t cell = static_cast<std::int64_t>(r) * widthInTiles + c;
            // The last row may be incomplete when the data doesn't fill the whole grid.
            if (cell >= static_cast<std::int64_t>(_data.size())) continue;
            // Must come before updateTile, which takes the re-tiled value. The neighbours are
            // included because their own numbers depend on whether this cell is filled.
            autoTile(static_cast<std::int32_t>(cell));
            updateTile(_data[static_cast<std::size_t>(cell)]);
        }
    }
    return true;
}

bool PxBaseTilemap::overlaps(const std::shared_ptr<PxBasic>& objectOrGroup, bool inScreenSpace,
                             const std::shared_ptr<PxCamera>& camera) {
    // Groups are checked first; PxGroup::overlaps gets tilemapOverlapsCallback, which sends
    // anything that isn't a plain object or tilemap back here, so nested groups are resolved too.
    if (auto group = PxGroup::resolveGroup(objectOrGroup)) {
        return PxGroup::overlaps(PxGroup::OverlapCallback::method(this, &PxBaseTilemap::tilemapOverlapsCallback),
                                 group, 0, 0, inScreenSpace, camera);
    }
    if (!objectOrGroup) return false;
    if (objectOrGroup->pxlType == PxType::OBJECT || objectOrGroup->pxlType == PxType::TILEMAP) {
        if (auto object = std::dynamic_pointer_cast<PxObject>(objectOrGroup)) return overlapsWithCallback(object);
    }
    // A plain basic has no box to test.
    return false;
}

// Has the signature PxGroup::overlaps calls; the two coordinates are ignored, since the object is
// tested where it is.
bool PxBaseTilemap::tilemapOverlapsCallback(const std::shared_ptr<PxBasic>& objectOrGroup, double, double,
                                            bool inScreenSpace, const std::shared_ptr<PxCamera>& camera) {
    if (objectOrGroup && (objectOrGroup->pxlType == PxType::OBJECT || objectOrGroup->pxlType == PxType::TILEMAP)) {
        if (auto object = std::dynamic_pointer_cast<PxObject>(objectOrGroup)) return overlapsWithCallback(object);
        return false;
    }
    return overlaps(objectOrGroup, inScreenSpace, camera);
}

bool PxBaseTilemap::overlapsPoint(const std::shared_ptr<PxPoint>& point, bool inScreenSpace,
                                  const std::shared_ptr<PxCamera>& camera) {
    if (!point) return false;
    if (inScreenSpace) {
        auto cam = camera ? camera : PxG::camera;
        if (cam && cam->scroll) point->subtractPoint(cam->scroll);
        if (point->_weak) {
            // The caller's weak point goes back now; the test reads a copy.
            const double px = point->x, py = point->y;
            // The coordinates are read before this call, because a point given back to the pool is
            // no longer ours to read.
            point->put();
            return tileAtPointAllowsCollisions(PxPoint::getWeak(px, py));
        }
    }
    return tileAtPointAllowsCollisions(point);
}

// A point that maps to no cell doesn't collide, but a cell whose tile has no tile object throws
// through tileObjectOf.
bool PxBaseTilemap::tileAtPointAllowsCollisions(const std::shared_ptr<PxPoint>& point) {
    const std::int32_t index = getTileIndexByCoords(point);
    if (index < 0 || index >= static_cast<std::int32_t>(_data.size())) return false;
    const std::int32_t tile = _data[static_cast<std::size_t>(index)];
    if (tile < 0) return false;
    return tileObjectOf(index, tile)->allowCollisions > 0;
}

// The returned reference points into _tileObjects, so it must not be held while that list changes.
// cellIndex serves only the error message.
const std::shared_ptr<PxTile>& PxBaseTilemap::tileObjectOf(std::int64_t cellIndex, std::int32_t tileIndex) const {
    if (tileIndex < 0 || tileIndex >= static_cast<std::int32_t>(_tileObjects.size()) ||
        !_tileObjects[static_cast<std::size_t>(tileIndex)]) {
        throw lang::Exception("tilemap: cell " + std::to_string(cellIndex) + " holds tile index " +
                              std::to_string(tileIndex) + ", but the tilemap has tile objects for indices 0 to " +
                              std::to_string(static_cast<std::int64_t>(_tileObjects.size()) - 1) + " only");
    }
    return _tileObjects[static_cast<std::size_t>(tileIndex)];
}

// Once the array is empty, the size checks make getTile return 0 and setTileByIndex refuse any
// index from 0 up.
void PxBaseTilemap::destroy() {
    _data.clear();
    _data.shrink_to_fit();
    Super::destroy();
}

// This and the functions below are the subclass's part: here they throw, so loading a map or
// setting a tile with a graphics update fails without an implementation.
void PxBaseTilemap::updateTile(std::int32_t) { throw lang::Exception("updateTile must be implemented"); }

void PxBaseTilemap::cacheGraphics(std::int32_t, std::int32_t, const lang::Dynamic&) {
    throw lang::Exception("cacheGraphics must be implemented");
}

// Has to provide a tile object for each index the cells can hold, or collision lookups throw.
void PxBaseTilemap::initTileObjects() { throw lang::Exception("initTileObjects must be implemented"); }

void PxBaseTilemap::updateMap() { throw lang::Exception("updateMap must be implemented"); }

void PxBaseTilemap::computeDimensions() { throw lang::Exception("computeDimensions must be implemented"); }

// An implementation reports a point outside the map with a negative index or one past the array;
// the caller treats both as no tile.
std::int32_t PxBaseTilemap::getTileIndexByCoords(const std::shared_ptr<PxPoint>&) {
    throw lang::Exception("getTileIndexByCoords must be implemented");
}

bool PxBaseTilemap::overlapsWithCallback(const std::shared_ptr<PxObject>&, const OverlapCallback&, bool,
                                         const std::shared_ptr<PxPoint>&) {
    throw lang::Exception("overlapsWithCallback must be implemented");
}

void PxBaseTilemap::setDirty(bool) { throw lang::Exception("setDirty must be implemented"); }
