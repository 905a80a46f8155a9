// Regions and the level file: the wall grid from the map, the regions and
// their tilemaps, their order from the start, and entering one.

#include "source/play/PlayState.h"

#include "lang/Exception.h"
#include "lang/Std.h"
#include "platform/app/Log.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/PxSprite.h"
#include "pxl/addons/display/PxTiledSprite.h"
#include "pxl/addons/editors/tiled/TiledMap.h"
#include "pxl/addons/editors/tiled/TiledObject.h"
#include "pxl/addons/editors/tiled/TiledObjectLayer.h"
#include "pxl/addons/editors/tiled/TiledPropertySet.h"
#include "pxl/addons/editors/tiled/TiledTileLayer.h"
#include "pxl/addons/editors/tiled/TiledXml.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/effects/particles/PxTypedEmitter.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/math/PxRect.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/text/PxText.h"
#include "pxl/tile/PxTilemap.h"
#include "pxl/tweens/PxTween.h"
#include "pxl/tweens/PxTweenManager.h"
#include "pxl/util/PxSave.h"
#include "pxl/util/helpers/PxPointRangeBounds.h"
#include "source/Constants.h"
#include "source/actors/Boundary.h"
#include "source/actors/Player.h"
#include "source/actors/WallGrid.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace playstate_regions {

// Edge length of a tile in pixels; positions of the level's objects are divided by it to get
// columns and rows, and tile edges multiplied by it to get back to pixels.
constexpr std::int32_t TILE = Constants::TILESIZE;

// Rounds down rather than towards zero, so a position left of or above the map gets a negative
// tile: -1 by 8 gives -1, where an integer division would give 0 and place it inside the map.
std::int32_t floorDiv(double value, double by) { return static_cast<std::int32_t>(std::floor(value / by)); }

// Gives nothing both when the map has no such property and when its text is no number, so the
// caller handles the two cases alike.
std::optional<std::int32_t> mapProperty(const TiledMap& map, const std::string& name) {
    if (!map.properties) return std::nullopt;
    auto found = map.properties->keys.find(name);
    if (found == map.properties->keys.end()) return std::nullopt;
    return lang::Std::parseInt(found->second);
}

// The ids come back row by row, so a cell is at column + width * row. A layer of another kind
// fails the cast just as a missing one does; the second lookup below only picks the wording of the
// error.
std::vector<std::int32_t> tileIds(const TiledMap& map, const std::string& layerName) {
    auto layer = std::dynamic_pointer_cast<TiledTileLayer>(map.getLayer(layerName));
    if (!layer) {
        const std::string file = map._xml ? map._xml->file : PlayState::MAP;
        throw lang::DataError(file, "layer \"" + layerName + "\"",
                              map.getLayer(layerName) ? "found an object layer, allowed a tile layer"
                                                      : "found no such layer, allowed a tile layer");
    }
    return layer->get_tileArray();
}

// The stable merge sort of the region order: `compare` gives a whole
// number (below 0: a before b), which need not be a strict weak order, so
// the standard sorts may not be used with it.
template <class T, class Compare>
void mergeSort(std::vector<T>& items, Compare compare) {
    // Fewer than two items are in order already.
    if (items.size() < 2) return;
    std::vector<T> scratch(items.size());
    // Runs of `width` sorted items are merged in pairs and the width doubles each pass. Five items
    // go as 1+1, 1+1, 1, then 2+2, 1, then 4+1.
    for (std::size_t width = 1; width < items.size(); width *= 2) {
        for (std::size_t lo = 0; lo < items.size(); lo += 2 * width) {
            // Both ends are cut to the list's size, so a last run without a partner has mid == hi
            // and is copied over unchanged.
            const std::size_t mid = std::min(lo + width, items.size());
            const std::size_t hi = std::min(lo + 2 * width, items.size());
            // In the merge below the right item goes first only if it compares strictly below the
            // left one. On a tie the left one is taken, which is what keeps the sort stable.
            std::size_t a = lo, b = mid, out = lo;
            while (a < mid && b < hi) scratch[out++] = compare(items[b], items[a]) < 0 ? items[b++] : items[a++];
            while (a < mid) scratch[out++] = items[a++];
            while (b < hi) scratch[out++] = items[b++];
        }
        // Each pass fills the whole of `scratch`, so after the swap `items` holds the longer runs
        // and the old order is free to be overwritten.
        items.swap(scratch);
    }
}

}  // namespace playstate_regions

// Lays the map's "WALLS" layer over the grid in `solids`, which may already hold cells. Cells the
// grid lacks are created from the map, present ones are only brought in line with it, so the state
// of a wall the grid already knows survives.
void PlayState::loadSolidMap(const std::shared_ptr<TiledMap>& tiledMap) {
    const std::vector<std::int32_t> ids = playstate_regions::tileIds(*tiledMap, "WALLS");
    const std::int32_t width = tiledMap->width, height = tiledMap->height;
    if (solids->columns() < width) {
        // Missing columns are added empty; the player holds this grid, so
        // it is changed in place.
        WallGrid grown(width, 0);
        // Only cells that hold a value are copied. A missing cell stays missing, so the loop
        // further down still sees it as new and counts it.
        for (std::int32_t x = 0; x < solids->columns(); ++x)
            for (std::int32_t y = 0; y < solids->rows(x); ++y)
                if (auto value = solids->cell(x, y)) grown.set(x, y, *value);
        *solids = grown;
    }
    for (std::int32_t x = 0; x < width; ++x) {
        for (std::int32_t y = 0; y < height; ++y) {
            // Row by row index: in a map 10 wide, column 3 of row 2 is 3 + 10 * 2 = 23. An index
            // past the end of a short layer counts as no wall.
            const std::size_t index = static_cast<std::size_t>(x) + static_cast<std::size_t>(width) * y;
            const bool wall = index < ids.size() && ids[index] > 0;
            const auto cell = solids->cell(x, y);
            if (!cell) {
                solids->set(x, y, wall ? WallGrid::WALL : WallGrid::EMPTY);
                // Counted only when the cell is created. Walls already in the grid are not added
                // again, so a total that came with the grid is not doubled.
                if (wall) ++total_solids;
            } else if (wall) {
                // A cell with any value other than EMPTY keeps it; writing WALL over it
                // unconditionally would lose that value.
                if (*cell == WallGrid::EMPTY) solids->set(x, y, WallGrid::WALL);
            } else {
                // Where the map has no wall the map wins, whatever the grid held.
                solids->set(x, y, WallGrid::EMPTY);
            }
        }
    }
}

std::shared_ptr<Boundary> PlayState::loadBoundaryData(std::int32_t, const std::shared_ptr<TiledObject>& object,
                                                      const std::vector<std::vector<std::int32_t>>&) {
    // The region joins `boundaries` here but gets no tilemap. loadFromTiledMap pushes one right
    // after, and loadBoundaryRegion throws for a region that has none.
    auto region = Boundary::fromObject(object->name, object->x, object->y, object->width, object->height);
    boundaries->add(region);
    return region;
}

std::shared_ptr<PxTilemap> PlayState::loadBoundaryLayer(const std::shared_ptr<TiledObject>& object,
                                                        std::int32_t layerIndex) {
    using namespace playstate_regions;
    // The level's check (Level::fromMap, run before any region is built)
    // keeps the box near the map and its tiles few.
    const SaveRecordCheck::TileBox box = SaveRecordCheck::Region::of(*object).drawn();
    // The assert is gone in a build with NDEBUG; there the bound rests on the level's check alone.
    assert(box.tiles() <= SaveRecordCheck::Level::MAX_REGION_TILES);
    const auto left = static_cast<std::int32_t>(box.left), top = static_cast<std::int32_t>(box.top);
    const auto right = static_cast<std::int32_t>(box.right), bottom = static_cast<std::int32_t>(box.bottom);
    // An inverted or empty box gives a size of 0. The two loops then add nothing, no map is
    // loaded, and an empty tilemap is still returned at its place.
    const std::int32_t w = std::max(0, right - left), h = std::max(0, bottom - top);
    // An index beyond `map_layers` throws here. loadFromTiledMap passes 0, the "Breakable" layer,
    // and has to fill the list before it calls.
    const auto& ids = map_layers.at(static_cast<std::size_t>(layerIndex));
    // Cells outside the map are empty, not taken from the next row.
    std::vector<std::int32_t> data;
    // Widened before the multiplication, so the product is not formed in 32 bits.
    data.reserve(static_cast<std::size_t>(w) * h);
    for (std::int32_t r = top; r < bottom; ++r)
        for (std::int32_t c = left; c < right; ++c) {
            // In a map of 100 columns, column 100 of row 2 would have index 300, which is column 0
            // of row 3. The test on column and row catches this; the index alone looks valid.
            const bool inside = c >= 0 && c < _mapColumns && r >= 0 && r < _mapRows;
            const std::size_t index = static_cast<std::size_t>(r) * _mapColumns + c;
            data.push_back(inside && index < ids.size() ? ids[index] : 0);
        }
    auto tilemap = lang::make<PxTilemap>();
    tilemap->useScaleHack = false;
    if (w > 0 && h > 0)
        tilemap->loadMapFromArray(data, w, h, lang::Dynamic(TILESET), TILE, TILE, PxTilemapAutoTiling::OFF, 1, 1, 1);
    tilemap->x = TILE * left;
    tilemap->y = TILE * top;
    tilemap->set_alpha(1);
    // The tilemap neither updates nor collides by itself. loadBoundaryRegion sets both again on
    // entry, before it puts the tilemap among the walls.
    tilemap->active = false;
    tilemap->set_allowCollisions(PxObject::NONE);
    return tilemap;
}

// Takes edges, not sizes. The camera is held to them exactly, while the world bounds reach one
// tile further on each side: for 0 to 320 they start at -TILE and are 320 + 2 * TILE wide.
void PlayState::setBounds(double minX, double maxX, double minY, double maxY) {
    if (PxG::camera) PxG::camera->setScrollBounds(minX, maxX, minY, maxY);
    if (!PxG::worldBounds) PxG::worldBounds = PxRect::get();
    PxG::worldBounds->x = minX - playstate_regions::TILE;
    PxG::worldBounds->y = minY - playstate_regions::TILE;
    PxG::worldBounds->width = (maxX + playstate_regions::TILE) - (minX - playstate_regions::TILE);
    PxG::worldBounds->height = (maxY + playstate_regions::TILE) - (minY - playstate_regions::TILE);
}

// Names a block of the level by its area and its own coordinates. Each area covers 2 by 2 blocks
// and the table's first index follows x: block (3, 4) reads AREAS[1][2] and gives "dungeon_[3,4]".
// Outside 0 to 5 the area is left blank and the coordinates remain.
std::string PlayState::levelName(std::int32_t bx, std::int32_t by) {
    static const char* const AREAS[3][3] = {
        {"residence", "entryway", "caves"},
        {"bridge", "courtyard", "dungeon"},
        {"library", "tribunal", "executions"},
    };
    const std::string area = bx >= 0 && bx < 6 && by >= 0 && by < 6 ? AREAS[bx / 2][by / 2] : "";
    return area + "_[" + std::to_string(bx) + "," + std::to_string(by) + "]";
}

// Orders the regions by how far their centres lie from the start tile, nearest first. A missing
// start coordinate counts as 0.
void PlayState::sortRegionObjects(std::vector<std::shared_ptr<TiledObject>>& regionObjects,
                                  std::optional<std::int32_t> startColumn, std::optional<std::int32_t> startRow) {
    const double sx = startColumn.value_or(0), sy = startRow.value_or(0);
    auto distance = [&](const TiledObject& o) {
        // Halved as a real number, so an odd size keeps its half pixel; the result is in tiles,
        // like the start.
        return Constants::distance(sx, sy, (o.x + o.width / 2.0) / playstate_regions::TILE, (o.y + o.height / 2.0) / playstate_regions::TILE);
    };
    playstate_regions::mergeSort(regionObjects, [&](const auto& a, const auto& b) {
        // The difference is rounded to whole tiles, so near equals tie and keep the map's order.
        // Distances 0, 0.4 and 0.8 show why this is no strict weak order: the first ties with the
        // second and the second with the third, yet the third minus the first rounds to 1.
        return std::floor(distance(*a) - distance(*b) + 0.5);
    });
}

// Builds every region of the level, then enters the one that holds the start tile. That region is
// taken out of the list first, so it joins `boundaries` ahead of the others, which follow by
// distance. `map` must be set, and for a loaded game the player's saved position too, as the start
// is read from it.
void PlayState::loadFromTiledMap() {
    using namespace playstate_regions;
    std::optional<std::int32_t> startColumn = mapProperty(*map, "player_x");
    std::optional<std::int32_t> startRow = mapProperty(*map, "player_y");
    // A loaded game starts where the player stands; the map's own start then plays no part.
    if (load) {
        startColumn = floorDiv(player->x, TILE);
        startRow = floorDiv(player->y, TILE);
    }
    levels.clear();
    map_layers = {tileIds(*map, "Breakable")};
    auto layer = std::dynamic_pointer_cast<TiledObjectLayer>(map->getLayer("Boundaries"));
    boundary_objects.clear();
    if (layer)
        for (const auto& object : layer->objects)
            if (object) boundary_objects.push_back(object);

    std::shared_ptr<Boundary> start;
    // Does not run at all if a start coordinate is missing, which leads to the error below with
    // "none" in its text.
    for (auto it = boundary_objects.begin(); it != boundary_objects.end() && startColumn && startRow; ++it) {
        const TiledObject& o = **it;
        const std::int32_t c = floorDiv(o.x, TILE), r = floorDiv(o.y, TILE);
        // Region edges are half open in whole tiles: a region at column 10 that is 5 wide owns
        // columns 10 to 14, and 15 belongs to its neighbour. If regions overlap, the first in the
        // map's order wins.
        if (c <= *startColumn && *startColumn < c + floorDiv(o.width, TILE) && r <= *startRow &&
            *startRow < r + floorDiv(o.height, TILE)) {
            // The pointer is copied before the erase, which removes the list's own and leaves `it`
            // invalid. The loop therefore has to end with the break.
            auto object = *it;
            boundary_objects.erase(it);
            start = loadBoundaryData(-1, object, map_layers);
            start->tilemaps->push_back(loadBoundaryLayer(object, 0));
            break;
        }
    }
    if (!start) {
        // Without a region there is no tilemap to enter: the level is unusable.
        const std::string file = map->_xml ? map->_xml->file : MAP;
        auto text = [](const std::optional<std::int32_t>& v) { return v ? std::to_string(*v) : std::string("none"); };
        throw lang::DataError(file, "start tile (" + text(startColumn) + ", " + text(startRow) + ")",
                              "found a tile in no region, allowed a tile inside a rectangle of \"Boundaries\"");
    }
    // A new game's player stands on the start tile until the start region's
    // "Player" object places and turns it.
    if (!load) player->setPosition(static_cast<double>(*startColumn) * TILE, static_cast<double>(*startRow) * TILE);

    sortRegionObjects(boundary_objects, startColumn, startRow);
    zone = "";
    for (const auto& object : boundary_objects) {
        auto region = loadBoundaryData(-1, object, map_layers);
        region->tilemaps->push_back(loadBoundaryLayer(object, 0));
        boundaries->add(region);
    }
    boundary_objects.clear();
    // Entered last, when each region has its tilemap and the player has a position.
    loadBoundaryRegion(start, true);
}

// Makes a region the current one: records it in the world file, sets the bounds, swaps the old
// room's objects for the new ones and, if the zone changes, its backdrop and title. `initial`
// marks the entry at the start of the level, which shows no title. `loading` stays set until
// loadObjects clears it.
void PlayState::loadBoundaryRegion(const std::shared_ptr<Boundary>& region, bool initial) {
    loading = true;
    current_boundary = region;
    level = region->name;
    if (world && world->isBound()) {
        // The region's place in steps of 512 pixels, counted from an offset of 8: an x of 8 gives
        // 0, 520 gives 1 and 1032 gives 2.
        world->data.asObject()->set(
            "level", lang::Dynamic::object({{"x", static_cast<std::int32_t>(std::floor((region->x - 8) / 512))},
                                            {"y", static_cast<std::int32_t>(std::floor((region->y - 8) / 512))},
                                            {"name", level}}));
        // The file is written whole either way; in the background the
        // entry does not wait for the disk.
        if (quickRegionEntry)
            (void)world->flushInBackground();
        else
            (void)world->flush();
    }
    if (!region->tilemaps || region->tilemaps->empty())
        throw lang::DataError(MAP, "region \"" + region->name + "\"", "found no tilemap, allowed one");
    auto tilemap = region->tilemaps->front();
    setBounds(tilemap->x, tilemap->x + tilemap->width, tilemap->y, tilemap->y + tilemap->height);
    // Has to come before the tilemap and the new objects are added, as it empties the groups they
    // go into.
    clearGameObjects();
    tilemap->active = false;
    tilemap->set_allowCollisions(PxObject::NONE);
    all_walls->add(tilemap);
    loadBoundaryBackground(region);
    loadObjects(region);
    // Runs after loadObjects, because the spawners it looks for are those added since the groups
    // were emptied.
    loadProjectiles();

    // "dungeon_[4,2]" gives "dungeon". A name without an underscore is taken whole, since substr
    // runs to the end when find fails.
    const std::string prefix = level.substr(0, level.find('_'));
    if (prefix == "dungeon") {
        // Made anew for each dungeon region: it is added to `front`, whose members
        // clearGameObjects destroys at the next entry.
        dungeon_emitter = lang::make<PxTypedEmitter>(592.0, 1140.0);
        dungeon_emitter->loadParticles(lang::Dynamic(LEAF_IMAGE));
        dungeon_emitter->launchAngle.set(10, 170);
        dungeon_emitter->speed.set(10, 40);
        dungeon_emitter->lifespan.set(1, 2);
        dungeon_emitter->scale->set(1.25, 1.25, 1, 1, 0.5, 0.5, 0, 0);
        dungeon_emitter->start(false, 0.5, 0);
        front->add(dungeon_emitter);
    } else {
        // Any region outside the dungeon sets this, the start region included, and no region
        // clears it again.
        player->escaped_dungeon = true;
    }
    // Before the zone's pattern is replaced: the one on show is held too.
    if (quickRegionEntry) holdLevelPictures();
    // Within one zone the backdrop stays and no title appears.
    if (zone == prefix) return;
    zone = prefix;
    bg_parallax->loadGraphic(lang::Dynamic("assets/images/bg_" + zone + ".png"));
    if (initial) return;

    auto found = Constants::short_description.find(zone);
    const std::string title = found == Constants::short_description.end() ? "" : found->second;
    auto text = lang::make<PxText>(4.0, PxG::height / 2.0 - 9, PxG::width - 8.0, title);
    // The centring set here is handed back to setFormat below, which takes an alignment of its
    // own.
    text->set_alignment(std::string("center"));
    text->set_alpha(0);
    text->setFormat(std::string(TITLE_FONT), 32, PxColor(0xFFFFFFFFu), text->get_alignment());
    // Fixed to the screen, as its position is worked out from the screen's size and not from the
    // world.
    text->scrollFactor->set(0, 0);
    speech_bubble->add(text);
    PxG::sound->play(lang::Dynamic(NEW_ZONE_SOUND));
    // The callbacks hold weak pointers, so a pending tween keeps neither the text nor its group
    // alive, and does nothing once the text is gone.
    auto weakGroup = std::weak_ptr<Group>(speech_bubble);
    auto weakText = std::weak_ptr<PxText>(text);
    // Fades in for 0.75 seconds, stays for 1 and fades out for 0.75, so the title is gone after
    // 2.5 seconds. The second tween starts from the end of the first, and its own end takes the
    // text out of the group before destroying it.
    PxTween::tween(lang::Dynamic(text), lang::Dynamic::object({{"alpha", 1}}), 0.75,
                   lang::Dynamic::object({{"onComplete", PxTween::callback([weakGroup, weakText](std::shared_ptr<PxTween>) {
                       auto shown = weakText.lock();
                       if (!shown) return;
                       PxTween::tween(
                           lang::Dynamic(shown), lang::Dynamic::object({{"alpha", 0}}), 0.75,
                           lang::Dynamic::object(
                               {{"startDelay", 1.0},
                                {"onComplete", PxTween::callback([weakGroup, weakText](std::shared_ptr<PxTween>) {
                                     auto gone = weakText.lock();
                                     if (!gone) return;
                                     if (auto g = weakGroup.lock()) g->remove(gone, true);
                                     gone->destroy();
                                 })}}));
                   })}}));
}

// Adds one use to each picture on show, so its count does not drop to zero when the old room's
// sprites are destroyed: three sprites make 3, held 4, and 1 is left without them.
// releaseLevelPictures takes that one use back.
void PlayState::holdLevelPictures() {
    if (!PxG::bitmap) return;
    for (const auto& [key, graphic] : PxG::bitmap->_cache) {
        // A picture file's own graphic, cached under its id (a private copy
        // has a key of its own): what is held is bounded by the files the
        // level names.
        if (!graphic || graphic->assetsKey != key || graphic->get_useCount() <= 0) continue;
        // This runs at each quick entry; without the test a picture shared by many regions would
        // be listed and counted again each time.
        if (std::find(_levelPictures.begin(), _levelPictures.end(), graphic) != _levelPictures.end()) continue;
        graphic->set_useCount(graphic->get_useCount() + 1);
        _levelPictures.push_back(graphic);
    }
}

void PlayState::releaseLevelPictures() {
    // The member list is emptied before any count falls, and the loop walks the local one.
    const auto held = std::move(_levelPictures);
    _levelPictures.clear();
    for (const auto& graphic : held) {
        // One the cache no longer holds (destroyed, or replaced under its
        // key) only loses the count: freeing it through the cache would
        // drop whatever is cached under that key now.
        if (PxG::bitmap && graphic->key && PxG::bitmap->getByKey(graphic->key) == graphic)
            graphic->set_useCount(graphic->get_useCount() - 1);
        else
            --graphic->_useCount;
    }
}

// Empties the room in two ways. Tilemaps are only taken out of their groups, because they belong
// to their regions and are shown again on the next visit; the other objects are destroyed.
// `projectiles` is not among the groups, so shots of the last room are still there when
// loadProjectiles runs.
void PlayState::clearGameObjects() {
    auto removeAll = [](const std::shared_ptr<Group>& g) {
        if (!g) return;
        g->clear();
    };
    auto destroyAll = [](const std::shared_ptr<Group>& g) {
        if (!g || !g->members) return;
        // A copy is walked, so a change to the group while a member is destroyed cannot upset the
        // loop.
        const auto members = *g->members;
        for (const auto& member : members)
            if (member) member->destroy();
        g->clear();
    };
    removeAll(all_walls);
    removeAll(bg_tilemaps);
    // Comes before the sprites go: the beams' endless tweens live here and would otherwise run on
    // with destroyed targets.
    ENEMY_TWEENS->clear();
    for (const auto& g : {enemies, spawners, spikes, blocks, environment, environment_collisions, checkpoints, front,
                          back, projectile_barriers})
        destroyAll(g);
}

void PlayState::loadBoundaryBackground(const std::shared_ptr<Boundary>& region) {
    if (bg_images->members) {
        const auto members = *bg_images->members;
        for (const auto& member : members)
            if (member) member->destroy();
    }
    bg_images->clear();
    // The first block is rounded down and the count up, so a region that starts or ends inside a
    // block still gets the whole of it.
    const std::int32_t bx0 = static_cast<std::int32_t>(std::floor(region->x / BLOCKWIDTH));
    const std::int32_t by0 = static_cast<std::int32_t>(std::floor(region->y / BLOCKHEIGHT));
    const std::int32_t bw = static_cast<std::int32_t>(std::ceil(region->width / BLOCKWIDTH));
    const std::int32_t bh = static_cast<std::int32_t>(std::ceil(region->height / BLOCKHEIGHT));
    // Blocks left of, above or right of the level, and blocks past the
    // picture's frames, would show another row's frame or none: they are
    // left out.
    for (std::int32_t bx = bx0; bx <= bx0 + bw; ++bx) {
        for (std::int32_t by = by0; by <= by0 + bh; ++by) {
            if (bx < 0 || by < 0 || bx >= BLOCKS_X) continue;
            const std::int32_t frameIndex = by * BLOCKS_X + bx;
            auto block = lang::make<PxSprite>(static_cast<double>(bx) * BLOCKWIDTH, static_cast<double>(by) * BLOCKHEIGHT);
            block->loadGraphic(lang::Dynamic(MAP_PICTURE), true, BLOCKWIDTH, BLOCKHEIGHT);
            // The picture's cut into blocks is kept for the next region:
            // once no block holds it, the next one would cut it anew.
            if (quickPaths) _blockFrames = block->frames;
            // The frame count is known only once the picture is loaded, so this test cannot join
            // the one above. It also stands in for a lower limit on `by`.
            if (frameIndex >= block->numFrames) {
                block->destroy();
                continue;
            }
            block->active = false;
            block->get_animation()->add("main", {frameIndex}, 1, false);
            block->get_animation()->play(std::string("main"));
            bg_images->add(block);
        }
    }
}

// Plays ten seconds ahead, 600 steps of 1/60, so that a room with shooters is entered with its
// shots already in flight.
void PlayState::loadProjectiles() {
    // Without shooters, and once no shot is left (those of the last room
    // leave the world at the first step), nothing is left to run.
    auto holdsAny = [](const std::shared_ptr<Group>& g) {
        // A group may hold empty slots, so its members are tested and not its size.
        return g && g->members && std::any_of(g->members->begin(), g->members->end(), [](const auto& m) { return m; });
    };
    const bool shooters = holdsAny(spawners);
    for (int i = 0; i < 600; ++i) {
        // The shooters are looked up once, the shots before each step, because the last of them
        // may leave during the run.
        if (quickPaths && !shooters && !holdsAny(projectiles)) return;
        spawners->update(1.0 / 60);
        projectiles->update(1.0 / 60);
        checkProjectiles(true);
    }
}
