#pragma once

#include "lang/Dynamic.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TiledMap;
class TiledObject;

// The one check of the progress record a save slot holds, run before any
// field is used: by the play state when it continues or restores a game,
// and by the save-slot screen and the import of a save file. A record whose
// fields could become out-of-range indexes, non-finite positions or
// impossible turns is refused with a lang::DataError naming the slot and
// the field (file: the slot's save name, place: "player.<field>"), before
// anything is written; names that are only compared or used as asset ids
// (the items, `level`, `song`) are taken as they are.
//
// Also the check of the two options that name files: the current slot and
// the player's sprite sheet. A value that is none of the allowed names
// gives the default and one log line.
class SaveRecordCheck {
public:
    // Tiles from `left` and `top` up to, not including, `right` and
    // `bottom`.
    struct TileBox {
        std::int64_t left = 0;
        std::int64_t top = 0;
        std::int64_t right = 0;
        std::int64_t bottom = 0;
        // Columns times rows; 0 when either is 0 or below.
        std::int64_t tiles() const;
    };
    // The level a record is checked against: its size in tiles and the
    // rectangles of its "Boundaries" layer, in pixels, in layer order.
    struct Region {
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t width = 0;
        std::int32_t height = 0;
        // Tiles the region's drawn tilemap reaches past the rectangle on
        // each side: the properties "overlap_left", "overlap_top",
        // "overlap_right" and "overlap_down" (missing or not a number: 0).
        std::int32_t overlapLeft = 0;
        std::int32_t overlapTop = 0;
        std::int32_t overlapRight = 0;
        std::int32_t overlapDown = 0;
        // The rectangle and the overlaps of a "Boundaries" object.
        static Region of(const TiledObject& object);
        // The rectangle's tile box: floor of each value over 8.
        TileBox box() const;
        // The tile box holds the tile.
        bool holdsTile(std::int32_t column, std::int32_t row) const;
        // The tiles of the region's drawn tilemap: the rectangle's tile box
        // widened by the overlaps.
        TileBox drawn() const;
    };
    struct Level {
        // The largest level the game plays: every save holds its whole wall
        // grid (one value a tile, one list a column), which must stay well
        // inside what a save may hold (lang::SerialLimits), and the play
        // state's grids grow with it.
        static constexpr std::int32_t MAX_SIDE = 2048;
        static constexpr std::int64_t MAX_CELLS = std::int64_t(1) << 19;
        // Its regions: the play state builds a tilemap for each, cut from
        // the level (the rectangle widened by its overlaps), when the level
        // is read, so their count, each overlap and the tiles of all their
        // tilemaps together are bounded (the game's level: 33 regions of
        // 40,768 tiles in all, no overlaps).
        static constexpr std::size_t MAX_REGIONS = 1024;
        static constexpr std::int32_t MAX_OVERLAP = 64;
        static constexpr std::int64_t MAX_REGION_TILES = 4 * MAX_CELLS;

        std::int32_t columns = 0;
        std::int32_t rows = 0;
        std::vector<Region> regions;
        // The map's size and its "Boundaries" layer. lang::DataError naming
        // the map when that layer is missing or not an object layer, when
        // the map is not 1 to MAX_SIDE tiles a side and at most MAX_CELLS
        // tiles in all, or when the layer holds more than MAX_REGIONS
        // objects; and naming the object (its id) whose rectangle is not
        // inside the map, whose overlap is past MAX_OVERLAP tiles either
        // way, or whose tilemap takes the regions' tilemaps past
        // MAX_REGION_TILES. Nothing is built before all are read.
        static Level fromMap(const TiledMap& map);
        // The same, read from the level file of that asset id.
        static Level read(const std::string& mapId);
        // A pixel position lies on the map: its tile is inside the grid.
        bool onMap(double x, double y) const;
        // A pixel position's tile lies in some region.
        bool inRegion(double x, double y) const;
        // Tiles of the map (columns x rows, 0 for a size below 0).
        std::int64_t cells() const;
    };

    // The longest play time a record may hold, in seconds (about 31 years):
    // the play state saves its clock as a 32-bit whole number, and a game
    // continued from this one can run for decades more before it leaves
    // that range.
    static constexpr double MAX_CLOCK = 1e9;

    static constexpr const char* RECORD_FIELD = "player";
    static constexpr const char* SLOT_PREFIX = "player_data_";
    static constexpr const char* DEFAULT_SLOT = "player_data_1";
    static constexpr const char* DEFAULT_SPRITE = "small.png";
    // The three slots' save names.
    static const std::array<std::string, 3> SLOTS;
    // The eight sprite sheets of the player-sprite chooser, in its order.
    static const std::array<std::string, 8> PLAYER_SPRITES;

    // The record stored in a slot: `stored` is the slot data's `player`
    // value. Null when the slot holds no record (`stored` null); otherwise
    // the decoded record, checked. Raises lang::DataError for a value that
    // is no text, a text that does not decode to a record, or a record that
    // fails `check`.
    static lang::Dynamic read(const std::string& slot, const lang::Dynamic& stored, const Level& level);
    // Checks a decoded record against the level. An old record (one with
    // `broken`) is checked in its old form: `broken` in place of `smashed`,
    // and no `stomped`. The counts `total_solids` and `explored` are at most
    // the map's tiles, `clock` from 0 to MAX_CLOCK.
    static void check(const std::string& slot, const lang::Dynamic& record, const Level& level);
    // Brings an old record (one with `broken`) to the current form, in
    // place: `smashed` takes `broken`'s entries, `stomped` starts empty, the
    // first "StompyBoots" and the first "SmashyBoots" of `items` (when it is
    // a list) swap names (moved to the end, "SmashyBoots" first) and
    // `broken` goes.
    // False, changing nothing, for a record in the current form. Every
    // reader of records uses it, so that all see one form; writing the
    // upgraded record back is the caller's choice.
    static bool upgrade(const lang::Dynamic& record);

    // The current slot: the options' `save_slot` when it is one of SLOTS,
    // else DEFAULT_SLOT (a value that is present but not allowed is logged).
    // `options` is the options save's data record.
    static std::string saveSlot(const lang::Dynamic& options);
    // The player's sprite sheet: the options' `player_sprite` when it is one
    // of PLAYER_SPRITES, else DEFAULT_SPRITE (logged likewise).
    static std::string playerSprite(const lang::Dynamic& options);
};
