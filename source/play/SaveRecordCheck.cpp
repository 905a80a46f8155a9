/*
 * Turns the text stored in a save slot into a checked record, and bounds the level that the record
 * is checked against. Level::fromMap comes first: the Level it returns supplies the grid size,
 * tile count and region boxes that RecordChecker compares fields with. SaveRecordCheck::read
 * decodes the text and passes the result to RecordChecker::record, which walks the fields and
 * throws a lang::DataError at the first bad one; check starts the same walk on a record already
 * decoded. Neither calls upgrade, so an old record leaves read still in its old form. The option
 * lookups stand apart and fall back to a default.
 */
#include "source/play/SaveRecordCheck.h"

#include "lang/Exception.h"
#include "lang/SerialLimits.h"
#include "lang/Std.h"
#include "lang/Unserializer.h"
#include "platform/app/Log.h"
#include "platform/storage/SharedObject.h"
#include "pxl/addons/editors/tiled/TiledMap.h"
#include "pxl/addons/editors/tiled/TiledObject.h"
#include "pxl/addons/editors/tiled/TiledObjectLayer.h"
#include "pxl/addons/editors/tiled/TiledPropertySet.h"
#include "pxl/addons/editors/tiled/TiledXml.h"
#include "source/Constants.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

// The first entry is what allowedOption falls back to, so it has to stay equal to DEFAULT_SLOT in
// the header; the first of PLAYER_SPRITES and DEFAULT_SPRITE are tied in the same way.
const std::array<std::string, 3> SaveRecordCheck::SLOTS = {"player_data_1", "player_data_2", "player_data_3"};
const std::array<std::string, 8> SaveRecordCheck::PLAYER_SPRITES = {
    "small.png",         "small_baseball.png", "small_bowler.png", "small_ears.png",
    "small_glasses.png", "small_ribbon.png",   "small_tophat.png", "small_wizard.png",
};

// Named, not anonymous: the game library is built as unity sources.
namespace record_check {

// A double, so that dividing whole pixels by it keeps the fraction and floor rounds down below 0:
// pixel -1 gives -0.125 and so tile -1, where integer division would give tile 0.
constexpr double TILE = Constants::TILESIZE;

using Level = SaveRecordCheck::Level;
// The wall grid of the largest level (the outer list, a list a column, a
// value a tile) leaves at least a quarter of the values a save may hold to
// the rest of the record, and its text (at most 11 characters a tile) takes
// at most half a save file.
static_assert(static_cast<std::size_t>(1 + Level::MAX_SIDE + Level::MAX_CELLS) <=
              lang::SerialLimits{}.maxValues - lang::SerialLimits{}.maxValues / 4);
// With MAX_CELLS at 524,288 and MAX_SIDE at 2,048 the left side is 5,767,168 + 4,096 = 5,771,264
// characters; raising either limit has to keep this and the neighbouring asserts true.
static_assert(static_cast<std::size_t>(11 * Level::MAX_CELLS + 2 * Level::MAX_SIDE) <=
              platform::SharedObject::MAX_FILE_SIZE / 2);
// Read back, it takes at most three quarters of the memory a save's values
// may take.
static_assert(static_cast<std::size_t>(1 + Level::MAX_SIDE + Level::MAX_CELLS) * lang::SerialLimits::VALUE_BYTES +
                  static_cast<std::size_t>(1 + Level::MAX_SIDE) * lang::SerialLimits::CONTAINER_BYTES <=
              lang::SerialLimits{}.maxMemoryBytes - lang::SerialLimits{}.maxMemoryBytes / 4);

// A short description of a value for an error text: its kind and, for
// plain values, the value itself (texts cut to 40 characters).
std::string describeValue(const lang::Dynamic& value) {
    using T = lang::Dynamic::Type;
    // Containers are described by kind or size, not by content, so an error about a whole wall
    // grid stays short.
    switch (value.type()) {
        case T::Null: return "nothing";
        case T::Bool: return value.asBool() ? "true" : "false";
        case T::Int: return std::to_string(value.asInt());
        case T::Float: return lang::Std::floatToString(value.asFloat());
        case T::String: return "the text \"" + lang::Std::shorten(value.asString()) + "\"";
        case T::Array: return "an array of " + std::to_string(value.asArray()->size()) + " values";
        case T::Object: return "a record";
        case T::StringMap: return "a map with text keys";
        case T::IntMap: return "a map with integer keys";
        case T::ObjectMap: return "a map with object keys";
        default: return "a value of another kind";
    }
}

// floor(v + 0.5), as the loaders round.
double roundHalfUp(double v) { return std::floor(v + 0.5); }

// The checks of one record of one slot; every failure raises the slot's
// DataError naming the field.
class RecordChecker {
public:
    RecordChecker(const std::string& slot, const SaveRecordCheck::Level& level) : _slot(slot), _level(level) {}

    // Has to leave by throwing: callers use the value right after the call, as `number` does with
    // asFloat and `array` with its dereference.
    [[noreturn]] void fail(const std::string& place, const lang::Dynamic& found, const std::string& allowed) const {
        throw lang::DataError(_slot, place, "found " + describeValue(found) + ", allowed " + allowed);
    }

    // Positions, angles, turns and the clock are read through here before they are compared. NaN
    // would otherwise slip through a range test, since both `clock < 0` and `clock > MAX_CLOCK`
    // are false for it.
    double number(const std::string& place, const lang::Dynamic& value) const {
        if (!value.isNumber() || !std::isfinite(value.asFloat())) fail(place, value, "a finite number");
        return value.asFloat();
    }

    // A whole number from `min` to the largest 32-bit integer.
    static bool isWhole(const lang::Dynamic& value, std::int32_t min) {
        // The value counts, not the kind of number: a float 3.0 passes and 3.5 does not.
        if (!value.isNumber()) return false;
        const double v = value.asFloat();
        return std::isfinite(v) && v == std::floor(v) && v >= min && v <= std::numeric_limits<std::int32_t>::max();
    }
    std::int32_t whole(const std::string& place, const lang::Dynamic& value, std::int32_t min) const {
        if (!isWhole(value, min))
            fail(place, value, "a whole number from " + std::to_string(min) + " to 2147483647");
        // The cast is defined only because isWhole has already held the value within the 32-bit
        // range; converting a larger double would be undefined behaviour.
        return static_cast<std::int32_t>(value.asFloat());
    }

    // A count of the map's tiles: 0 to as many as the map has.
    void tileCount(const std::string& place, const lang::Dynamic& value) const {
        // For a Level made by fromMap this is at most 524,288, which a double holds exactly, so
        // the comparison below loses nothing. Both ends are allowed: on a 64 x 32 map 2048 passes
        // and 2049 fails.
        const std::int64_t cells = _level.cells();
        if (!value.isNumber()) fail(place, value, "a whole number from 0 to " + std::to_string(cells));
        const double v = value.asFloat();
        if (!std::isfinite(v) || v != std::floor(v) || v < 0 || v > static_cast<double>(cells))
            fail(place, value,
                 "a whole number from 0 to " + std::to_string(cells) + ", the tiles of the " +
                     std::to_string(_level.columns) + " x " + std::to_string(_level.rows) + " tile map");
    }

    void text(const std::string& place, const lang::Dynamic& value) const {
        if (!value.isString()) fail(place, value, "a text");
    }

    void optionalFlag(const std::string& place, const lang::Dynamic& value) const {
        if (!value.isNull() && !value.isBool()) fail(place, value, "true, false or nothing");
    }

    // The reference points into the array that `value` refers to, so it may be used only while
    // that array is kept alive.
    const lang::Array& array(const std::string& place, const lang::Dynamic& value) const {
        if (!value.isArray()) fail(place, value, "an array");
        return *value.asArray();
    }

    void texts(const std::string& place, const lang::Dynamic& value, bool nonEmpty) const {
        const lang::Array& values = array(place, value);
        // `record` asks for at least one song but lets `items` be empty.
        if (nonEmpty && values.empty()) fail(place, value, "an array of at least one text");
        for (std::size_t i = 0; i < values.size(); ++i) text(place + "[" + std::to_string(i) + "]", values[i]);
    }

    // A pixel position on the map (and in a region when `inRegion`).
    void position(const std::string& place, const lang::Dynamic& record, bool inRegion) const {
        // Both numbers are proved finite before the map is asked about them.
        const double x = number(place + ".x", record.field("x"));
        const double y = number(place + ".y", record.field("y"));
        const std::string where = "(" + lang::Std::floatToString(x) + ", " + lang::Std::floatToString(y) + ")";
        // The map and region tests judge the pair as a whole, so a bad y is reported under `.x`
        // too; the message shows both numbers.
        if (!_level.onMap(x, y))
            throw lang::DataError(_slot, place + ".x", "found the position " + where + ", allowed a position on the " +
                                                           std::to_string(_level.columns) + " x " +
                                                           std::to_string(_level.rows) + " tile map");
        // Asked for the player's own position only. Smashed, stomped and pushable entries need
        // just to be on the map.
        if (inRegion && !_level.inRegion(x, y))
            throw lang::DataError(_slot, place + ".x",
                                  "found the position " + where + ", allowed a position inside a region of the level");
    }

    // Rounded as the loaders round, then kept within the 32-bit range the
    // actors turn through.
    void angle(const std::string& place, const lang::Dynamic& value) const {
        // Rounding comes before the test, so 89.6 becomes 90 and passes while 89.4 becomes 89 and
        // fails. Negative angles work as well: fmod(-90, 90) is -0, which equals 0.
        const double a = roundHalfUp(number(place, value));
        if (std::fmod(a, 90.0) != 0 || a < std::numeric_limits<std::int32_t>::min() ||
            a > std::numeric_limits<std::int32_t>::max())
            fail(place, value, "a whole multiple of 90 degrees after rounding");
    }

    void turn(const std::string& place, const lang::Dynamic& value) const {
        // Accepts 0.5 up to but not including 1.5, and -1.5 up to but not including -0.5. A value
        // such as 0.4 rounds to 0, which is no direction, and is refused.
        const double t = roundHalfUp(number(place, value));
        if (t != 1 && t != -1) fail(place, value, "1 or -1 after rounding");
    }

    // Position records ({x, y}, and an optional whole `id` with ids).
    void positions(const std::string& place, const lang::Dynamic& value, bool withIds) const {
        const lang::Array& entries = array(place, value);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::string at = place + "[" + std::to_string(i) + "]";
            // Tested before any field of the entry is read.
            if (!entries[i].isObject()) fail(at, entries[i], "a record with x and y");
            position(at, entries[i], false);
            // A null id passes, and so does a negative one, as the lower bound is the smallest
            // 32-bit integer.
            if (withIds && !entries[i].field("id").isNull())
                whole(at + ".id", entries[i].field("id"), std::numeric_limits<std::int32_t>::min());
        }
    }

    void grid(const std::string& place, const lang::Dynamic& value) const {
        const lang::Array& columns = array(place, value);
        // Only the upper sizes are bounded. An empty grid, missing columns, columns of unequal
        // length and null cells all pass, so code that reads the grid can't assume a full
        // rectangle.
        if (static_cast<std::int64_t>(columns.size()) > _level.columns)
            fail(place, value, "at most " + std::to_string(_level.columns) + " columns, as many as the map has");
        for (std::size_t x = 0; x < columns.size(); ++x) {
            const std::string column = place + "[" + std::to_string(x) + "]";
            const lang::Array& cells = array(column, columns[x]);
            if (static_cast<std::int64_t>(cells.size()) > _level.rows)
                fail(column, columns[x], "at most " + std::to_string(_level.rows) + " cells, as many as the map has rows");
            // The place of a cell is only spelled out for a cell that fails:
            // a level's grid has tens of thousands.
            for (std::size_t y = 0; y < cells.size(); ++y)
                if (!cells[y].isNull() && !isWhole(cells[y], 0))
                    whole(column + "[" + std::to_string(y) + "]", cells[y], 0);
        }
    }

    void pushable(const std::string& place, const lang::Dynamic& value) const {
        if (value.isNull()) return;
        if (value.type() != lang::Dynamic::Type::StringMap) fail(place, value, "a map with text keys or nothing");
        for (const auto& [key, entry] : value.asStringMap()->entries()) {
            // A key from the file is cut in messages, like every text.
            const std::string shown = lang::Std::shorten(key);
            const std::string at = place + "[\"" + shown + "\"]";
            const auto id = lang::Std::parseInt(key);
            // The key must be exactly what std::to_string writes for its number. "07" is refused
            // even if it parses, because 7 is written back as "7"; this way two different keys
            // can't stand for the same object id.
            if (!id || std::to_string(*id) != key)
                throw lang::DataError(_slot, at, "found the key \"" + shown + "\", allowed an object id in decimal");
            if (!entry.isObject()) fail(at, entry, "a record with x, y, angle and turn");
            position(at, entry, false);
            angle(at + ".angle", entry.field("angle"));
            turn(at + ".turn", entry.field("turn"));
        }
    }

    void record(const lang::Dynamic& value) const {
        const std::string root = SaveRecordCheck::RECORD_FIELD;
        // Must come first, as every later step reads fields from the value.
        if (!value.isObject()) fail(root, value, "a record");
        auto field = [&](const char* name) { return value.field(name); };
        auto place = [&](const char* name) { return root + "." + name; };

        // The player's x and y sit directly in the record, so the record itself is passed as the
        // position.
        position(root, value, true);
        // From here to `level` there is no null test, which makes these fields required: null is
        // not a number, an array or a text. The fields after that may be null, except the position
        // lists.
        angle(place("angle"), field("angle"));
        turn(place("turn"), field("turn"));
        grid(place("solids"), field("solids"));
        texts(place("songs"), field("songs"), true);
        text(place("song"), field("song"));
        texts(place("items"), field("items"), false);
        text(place("level"), field("level"));
        // The same test that upgrade uses to recognise an old record. When it holds, any `smashed`
        // or `stomped` in the record goes unchecked, so neither may be read until upgrade has
        // overwritten both.
        const bool old = !field("broken").isNull();
        if (old) {
            positions(place("broken"), field("broken"), true);
        } else {
            positions(place("smashed"), field("smashed"), true);
            positions(place("stomped"), field("stomped"), false);
        }
        pushable(place("pushable"), field("pushable"));
        if (!field("clock").isNull()) {
            const double clock = number(place("clock"), field("clock"));
            if (clock < 0 || clock > SaveRecordCheck::MAX_CLOCK)
                fail(place("clock"), field("clock"),
                     "a play time from 0 to " + lang::Std::floatToString(SaveRecordCheck::MAX_CLOCK) + " seconds");
        }
        if (!field("total_solids").isNull()) tileCount(place("total_solids"), field("total_solids"));
        if (!field("explored").isNull()) tileCount(place("explored"), field("explored"));
        for (const char* flag : {"escaped_dungeon", "showed_exit", "showed_map", "showed_compass", "won"})
            optionalFlag(place(flag), field(flag));
    }

private:
    // Both are references, so a checker must not outlive the slot name and the Level it was given.
    // `read` and `check` each make one for a single call.
    const std::string& _slot;
    const SaveRecordCheck::Level& _level;
};

// The value of an option when it is one of `allowed`; else the first of
// them, with a log line when the option was set.
template <std::size_t N>
std::string allowedOption(const lang::Dynamic& options, const char* key, const std::array<std::string, N>& allowed) {
    // Whatever the option holds, the result equals an entry of `allowed`, so no other text from
    // the options gets used as a file name. `allowed` must have at least one entry for front() to
    // be valid.
    const lang::Dynamic value = options.field(key);
    // An option that was never set is an ordinary case and is not logged.
    if (value.isNull()) return allowed.front();
    if (value.isString() && std::find(allowed.begin(), allowed.end(), value.asString()) != allowed.end())
        return value.asString();
    std::string names;
    for (const auto& name : allowed) names += (names.empty() ? "" : ", ") + name;
    platform::Log::warn("options: " + std::string(key) + " is " + describeValue(value) + ", none of " + names +
                        "; " + allowed.front() + " is used");
    return allowed.front();
}

}  // namespace record_check

std::int64_t SaveRecordCheck::TileBox::tiles() const {
    // Both sides are tested because two negative ones would multiply to a positive count. A 1 x 1
    // box at 0, 0 drawn with overlaps of -2 runs from 2 to -1 each way, and -3 * -3 would count 9
    // tiles instead of 0.
    return right > left && bottom > top ? (right - left) * (bottom - top) : 0;
}

// Refuses nothing: negative sizes and huge overlaps come through as they are, and fromMap judges
// them.
SaveRecordCheck::Region SaveRecordCheck::Region::of(const TiledObject& object) {
    auto overlap = [&](const char* name) -> std::int32_t {
        // An object may carry no property set at all, which means no overlaps.
        if (!object.properties) return 0;
        const auto found = object.properties->keys.find(name);
        return found == object.properties->keys.end() ? 0 : lang::Std::parseInt(found->second).value_or(0);
    };
    Region region{object.x, object.y, object.width, object.height};
    region.overlapLeft = overlap("overlap_left");
    region.overlapTop = overlap("overlap_top");
    region.overlapRight = overlap("overlap_right");
    region.overlapDown = overlap("overlap_down");
    return region;
}

SaveRecordCheck::TileBox SaveRecordCheck::Region::box() const {
    // In 64 bits: a rectangle read from a file may reach past the 32-bit
    // range before it is checked.
    auto tiles = [](std::int32_t pixels) { return static_cast<std::int64_t>(std::floor(pixels / record_check::TILE)); };
    const std::int64_t column = tiles(x), row = tiles(y);
    // Position and size are floored separately, so the right edge is not the floor of x + width.
    // With x 12 and width 12 the box starts at column 1 and ends before column 2: one tile,
    // although the pixels reach 24.
    return {column, row, column + tiles(width), row + tiles(height)};
}

bool SaveRecordCheck::Region::holdsTile(std::int32_t column, std::int32_t row) const {
    const TileBox b = box();
    // Works on the plain rectangle, so overlaps do not widen the area in which a position counts
    // as inside. A rectangle less than a tile wide or high holds no tile, and two boxes that touch
    // share none.
    return b.left <= column && column < b.right && b.top <= row && row < b.bottom;
}

SaveRecordCheck::TileBox SaveRecordCheck::Region::drawn() const {
    const TileBox b = box();
    // Not clipped to the map: a region at column 0 with overlapLeft 2 starts at column -2.
    // Negative overlaps shrink the box and can turn it inside out, which tiles() counts as 0.
    return {b.left - overlapLeft, b.top - overlapTop, b.right + overlapRight, b.bottom + overlapDown};
}

SaveRecordCheck::Level SaveRecordCheck::Level::fromMap(const TiledMap& map) {
    Level level;
    level.columns = map.width;
    level.rows = map.height;
    const std::string file = map._xml ? map._xml->file : "the level";
    // The sides are tested on their own because cells() counts a negative side as 0 and would let
    // it pass. The product is a further limit: 2048 x 256 is exactly 524,288 and passes, 2048 x
    // 257 is refused though each side is allowed.
    if (level.columns < 1 || level.rows < 1 || level.columns > MAX_SIDE || level.rows > MAX_SIDE ||
        level.cells() > MAX_CELLS)
        throw lang::DataError(file, "map",
                              "found " + std::to_string(level.columns) + " x " + std::to_string(level.rows) +
                                  " tiles, allowed 1 to " + std::to_string(MAX_SIDE) + " tiles a side and at most " +
                                  std::to_string(MAX_CELLS) + " in all (a save holds the whole wall grid)");
    // The cast gives null both for a missing layer and for one of another kind; the second lookup
    // in the message tells the two apart.
    auto layer = std::dynamic_pointer_cast<TiledObjectLayer>(map.getLayer("Boundaries"));
    if (!layer) {
        throw lang::DataError(file, "layer \"Boundaries\"",
                              map.getLayer("Boundaries") ? "found a tile layer, allowed an object layer"
                                                         : "found no such layer, allowed an object layer");
    }
    // Every object is checked before its product is formed, and all of
    // them before the play state builds any region.
    if (layer->objects.size() > MAX_REGIONS)
        throw lang::DataError(file, "layer \"Boundaries\"",
                              "found " + std::to_string(layer->objects.size()) + " objects, allowed at most " +
                                  std::to_string(MAX_REGIONS) + " regions");
    const std::int64_t mapWidth = std::int64_t(level.columns) * Constants::TILESIZE;
    const std::int64_t mapHeight = std::int64_t(level.rows) * Constants::TILESIZE;
    // Running total over all regions; tiles that two regions both draw count twice, as each gets
    // its own tilemap.
    std::int64_t tiles = 0;
    for (const auto& object : layer->objects) {
        // Null entries are skipped, so an index into `regions` need not match the index in the
        // layer.
        if (!object) continue;
        const Region region = Region::of(*object);
        // Used only to name the object in an error; an object without an id is still accepted.
        const auto id = object->xmlData ? TiledXml::attribute(object->xmlData, "id") : std::nullopt;
        std::string place = "layer \"Boundaries\", object " + lang::Std::shorten(id.value_or("without id"));
        if (object->_xml && object->xmlData) place += " (" + object->_xml->place(object->xmlData) + ")";
        // The sums are formed in 64 bits because x + width of two 32-bit values from a file can
        // overflow. Negative sizes are tested apart, since they would make the sum smaller and
        // pass. A rectangle may end exactly on the map's edge or have size 0.
        if (region.x < 0 || region.y < 0 || region.width < 0 || region.height < 0 ||
            std::int64_t(region.x) + region.width > mapWidth || std::int64_t(region.y) + region.height > mapHeight)
            throw lang::DataError(file, place,
                                  "found a rectangle at (" + std::to_string(region.x) + ", " + std::to_string(region.y) +
                                      ") of " + std::to_string(region.width) + " x " + std::to_string(region.height) +
                                      " pixels, allowed one inside the map's " + std::to_string(mapWidth) + " x " +
                                      std::to_string(mapHeight) + " pixels");
        const std::pair<const char*, std::int32_t> overlaps[] = {{"overlap_left", region.overlapLeft},
                                                                  {"overlap_top", region.overlapTop},
                                                                  {"overlap_right", region.overlapRight},
                                                                  {"overlap_down", region.overlapDown}};
        // Must precede the call to drawn() below: with the rectangle and the overlaps both
        // bounded, the product of the sides stays small.
        for (const auto& [name, value] : overlaps)
            if (value < -MAX_OVERLAP || value > MAX_OVERLAP)
                throw lang::DataError(file, place,
                                      "found " + std::string(name) + " " + std::to_string(value) + ", allowed " +
                                          std::to_string(-MAX_OVERLAP) + " to " + std::to_string(MAX_OVERLAP) + " tiles");
        // The total is tested after each addition, so it is at most 2,097,152 before the next one
        // and can't overflow.
        tiles += region.drawn().tiles();
        if (tiles > MAX_REGION_TILES)
            throw lang::DataError(file, place,
                                  "found region tilemaps of " + std::to_string(tiles) +
                                      " tiles up to this one, allowed at most " + std::to_string(MAX_REGION_TILES) +
                                      " tiles in all");
        level.regions.push_back(region);
    }
    return level;
}

SaveRecordCheck::Level SaveRecordCheck::Level::read(const std::string& mapId) {
    // The map is a temporary that lasts until fromMap returns; the Level keeps only numbers copied
    // from it.
    return fromMap(*lang::make<TiledMap>(mapId));
}

bool SaveRecordCheck::Level::onMap(double px, double py) const {
    // Compared as doubles, so even a huge position is handled without a cast. Floor makes -0.5
    // tile -1 and thus off the map, where truncation would give tile 0. On a map 64 columns wide,
    // 511.9 is in the last column and 512 is outside.
    const double column = std::floor(px / record_check::TILE), row = std::floor(py / record_check::TILE);
    return column >= 0 && column < columns && row >= 0 && row < rows;
}

std::int64_t SaveRecordCheck::Level::cells() const {
    // Each side is raised to 0 before multiplying, so two negative sides can't give a positive
    // count.
    return static_cast<std::int64_t>(std::max(columns, 0)) * std::max(rows, 0);
}

bool SaveRecordCheck::Level::inRegion(double px, double py) const {
    // Must come before the casts below: it proves that both tile numbers fit in 32 bits.
    if (!onMap(px, py)) return false;
    const auto column = static_cast<std::int32_t>(std::floor(px / record_check::TILE));
    const auto row = static_cast<std::int32_t>(std::floor(py / record_check::TILE));
    // With no regions this is false for every position, so a level with an empty "Boundaries"
    // layer accepts no record.
    return std::any_of(regions.begin(), regions.end(), [&](const Region& r) { return r.holdsTile(column, row); });
}

lang::Dynamic SaveRecordCheck::read(const std::string& slot, const lang::Dynamic& stored, const Level& level) {
    // An empty slot is not an error, so it returns before the type test, which would refuse null.
    if (stored.isNull()) return lang::Dynamic();
    record_check::RecordChecker checker(slot, level);
    if (!stored.isString()) checker.fail(RECORD_FIELD, stored, "a record written as save text");
    lang::Dynamic record;
    try {
        record = lang::Unserializer::run(stored.asString());
    } catch (const lang::Exception& e) {
        // Rethrown as a DataError so that a text that does not decode is reported with its slot
        // and field, like any other bad record.
        throw lang::DataError(slot, RECORD_FIELD, std::string("the save text does not read: ") + e.what());
    }
    // Outside the try block, so errors from the field checks keep their own place instead of being
    // reported as unreadable text.
    checker.record(record);
    return record;
}

void SaveRecordCheck::check(const std::string& slot, const lang::Dynamic& record, const Level& level) {
    record_check::RecordChecker(slot, level).record(record);
}

bool SaveRecordCheck::upgrade(const lang::Dynamic& record) {
    if (!record.isObject() || record.field("broken").isNull()) return false;
    // A handle to the record's own fields: the caller's record changes although the parameter is
    // const.
    auto fields = record.asObject();
    fields->set("smashed", record.field("broken"));
    fields->set("stomped", lang::Dynamic::array());
    const lang::Dynamic list = record.field("items");
    // `items` may be something else here, as upgrade does not require a checked record. The other
    // fields are still converted.
    if (!list.isArray()) {
        fields->remove("broken");
        return true;
    }
    // A reference to the record's own list, so the erasing and appending below need no write back.
    auto& items = *list.asArray();
    std::vector<lang::Dynamic> moved;
    // Removes one entry at most; later duplicates of the name stay where they are.
    auto takeFirst = [&](const char* name) {
        auto found = std::find(items.begin(), items.end(), lang::Dynamic(name));
        if (found == items.end()) return false;
        items.erase(found);
        return true;
    };
    // Both names are taken out before either is put back. If the new "SmashyBoots" were appended
    // at once, the next line would find it and turn it back. So ["StompyBoots", "Map"] becomes
    // ["Map", "SmashyBoots"], where "Map" stands for any other item.
    if (takeFirst("StompyBoots")) moved.emplace_back("SmashyBoots");
    if (takeFirst("SmashyBoots")) moved.emplace_back("StompyBoots");
    for (auto& name : moved) items.push_back(name);
    // `broken` is the one mark of an old record, so removing it makes a second call return false
    // and keeps the boots from being swapped back.
    fields->remove("broken");
    return true;
}

std::string SaveRecordCheck::saveSlot(const lang::Dynamic& options) { return record_check::allowedOption(options, "save_slot", SLOTS); }

std::string SaveRecordCheck::playerSprite(const lang::Dynamic& options) {
    return record_check::allowedOption(options, "player_sprite", PLAYER_SPRITES);
}
