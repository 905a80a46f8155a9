/*
 * Checks a LevelModel against the level's fixed rules and returns the breaks it finds as
 * Violations, each with a rule, a message and, where known, an object id and a tile.
 * MapValidator::check hands the model to a Checker, whose run() calls one method per group of
 * rules; they read the level without changing it and append to one shared list through report().
 * The enemy checks take their facts from EnemyReach and EnemyTimeline, which refer back to the
 * level's object list by index. checkTopButtons is a separate pass: it gathers items, checkpoints
 * and island ledges per region and tests whether a screen button covers them while the camera
 * rests at the room's limits.
 */
#include "tests/source/content/MapValidator.h"

#include "lang/Std.h"
#include "tests/source/content/CrawlStep.h"
#include "tests/source/content/EnemyReach.h"
#include "tests/source/content/EnemyTimeline.h"
#include "tests/source/content/TilesetTable.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

namespace {

constexpr int RULE_TILE = LevelModel::TILE;

// Exact names: names() wants each of them once in the world, and gate() accepts only these in a
// Gate's "requires". The total of 8 boots is written out in names(), so a name added here needs
// that number changed too.
const char* const BOOTS[] = {"JumpyBoots",   "SmashyBoots", "PushyBoots",      "StompyBoots",
                             "GravityBoots", "SpeedyBoots", "SuperJumpyBoots", "SturdyBoots"};
const char* const NOTES[] = {"How To Stop",
                             "How To Change Direction (Part 1)",
                             "How To Cancel",
                             "How To Change Direction (Part 2)",
                             "Helpful Info",
                             "How To Change Direction (Part 3)",
                             "Pushable Types"};
// names() builds the map and compass names from these, so "gallery" gives "galleryMap" and
// "galleryCompass". An area added here also needs a box in AREA_BOXES and raises the totals of 6
// maps and 6 compasses that names() expects.
const char* const AREAS[] = {"dungeon", "courtyard", "entryway", "archive", "gallery", "tribunal"};
// These must not lie in the world as Music objects. They are the 2 that names() adds to the 8
// songs found there to reach 10.
const char* const OWNED_SONGS[] = {"mothlight of freedom", "venom gland and liberty"};
const char* const KEY_NAME = "Front Door Key";
// objects() reports a type that is not listed here and skips the object, so a new kind has to be
// entered here before its own branch in objects() can be reached.
const char* const TYPES[] = {"Player",  "Item", "Music",   "Checkpoint", "PushMe", "Breakable", "Enemy", "Plant",
                             "Sprite",  "Overlay", "Fader", "Text", "Light", "Barrier", "Special"};
const char* const ENEMIES[] = {"Face", "Ghost", "Spikes", "Orbiter", "Bird", "Fish", "Spawner", "Projectile",
                               "Surprise"};
const char* const DECOR[] = {"decor_chains",   "decor_cage",     "decor_bones",      "decor_tomb",
                             "decor_cabinet",  "decor_books",    "decor_globe",      "decor_bench",
                             "decor_statue_fountain", "decor_well_roof", "decor_lantern", "decor_chandelier",
                             "decor_portrait_a", "decor_portrait_b", "decor_portrait_c", "decor_statue",
                             "decor_target",   "decor_scales",   "decor_judge_chair", "decor_bell",
                             "decor_cask",     "decor_coat_rack"};
// Area boxes in tiles: column, row, width, height.
struct Box {
    const char* area;
    int x, y, w, h;
};
// The six boxes cover a map of 196 x 208 tiles without gap or overlap: the gallery ends at column
// 132 where the tribunal begins, and the tribunal ends at row 112 where the entryway begins. A
// change to one box therefore needs its neighbours changed with it.
const Box AREA_BOXES[] = {{"gallery", 0, 0, 132, 80},    {"tribunal", 132, 0, 64, 112},
                          {"archive", 0, 80, 52, 62},    {"courtyard", 52, 80, 80, 62},
                          {"entryway", 132, 112, 64, 96}, {"dungeon", 0, 142, 132, 66}};
// Frames the asset table guarantees in each sheet.
constexpr int PLANT_FRAMES = 4;
constexpr int LARGE_PLANT_FRAMES = 2;
constexpr int BEAM_FRAMES = 3;
constexpr int OVERLAY_FRAMES = 8;
// The tile the exit has to cover, inside the entryway box of columns 132 to 195 and rows 112 to
// 207. The message in startAndExit() spells the two numbers out again, so they change together.
constexpr int EXIT_X = 190, EXIT_Y = 134;

// The array is taken by reference so that N is deduced from the table and no count has to be kept
// beside it. Whole strings are compared and case matters.
template <class T, std::size_t N>
bool contains(const T (&list)[N], const std::string& value) {
    for (const auto& entry : list)
        if (value == entry) return true;
    return false;
}

// Objects that need a wall at the side their angle points to. Among enemies only these four are
// tied to a surface; a Spawner or an Orbiter may hang in open air.
bool surfaceObject(const LevelModel::Object& o) {
    static const std::set<std::string> types = {"Player", "Item", "Music", "Checkpoint", "PushMe"};
    static const std::set<std::string> enemies = {"Spikes", "Face", "Ghost", "Surprise"};
    return types.count(o.type) || (o.type == "Enemy" && enemies.count(o.name));
}

// These types are let off the whole-tile rule in objects(). The others, such as Overlay, Fader and
// Breakable, must have x and y on multiples of 8.
bool anchoredAnywhere(const LevelModel::Object& o) {
    static const std::set<std::string> types = {"Special", "Barrier", "Text", "Sprite", "Light", "Plant"};
    return types.count(o.type) != 0;
}

// Erases every occurrence and puts nothing in its place. The search starts again from the front
// each time, so a match that forms when the text closes up goes too: "MaMapp" less "Map" becomes
// "Map" and then nothing. `what` must not be empty, since an empty search text is found at 0 again
// and again and the loop would not end.
std::string replaceAll(std::string text, const std::string& what) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what)) text.erase(at, what.size());
    return text;
}

// The name the game gives an item: songs are "Music" + their name.
std::string itemName(const LevelModel::Object& o) { return o.type == "Music" ? "Music" + o.name : o.name; }

// Holds the level by reference, so the level must outlive it. run() moves the collected list out,
// so one Checker serves for one run.
class Checker {
public:
    explicit Checker(const LevelModel& level) : _level(level) {}

    // The order of these calls only sets the order of the violations in the result. No check reads
    // what an earlier one reported, so each has to guard itself against broken input such as a
    // missing region or an empty tileset list.
    std::vector<MapValidator::Violation> run() {
        layers();
        tileset();
        cells();
        ids();
        regions();
        objects();
        names();
        startAndExit();
        enemies();
        enemiesFollowed();
        return std::move(_out);
    }

private:
    const LevelModel& _level;
    std::vector<MapValidator::Violation> _out;

    // Takes the tile separately from the object, so that a break can be placed elsewhere than
    // where its object stands, as with the end of a shot or a tile near a bird. Breaks of the
    // whole map pass -1, -1, which makes Violation::text() leave the tile out. The object id is
    // set only when the object has one.
    void report(const char* rule, const LevelModel::Object* o, int x, int y, const std::string& message) {
        MapValidator::Violation v;
        v.rule = rule;
        if (o && o->id) v.objectId = *o->id;
        v.x = x;
        v.y = y;
        v.message = message;
        _out.push_back(std::move(v));
    }
    // For breaks at the object itself: the tile comes from the object, and its place is added to
    // the message so that it can be found even without an id.
    void report(const char* rule, const LevelModel::Object& o, const std::string& message) {
        report(rule, &o, o.tileX(), o.tileY(), message + " (" + o.place + ")");
    }

    // Open space is judged by the drawn tile, not by WALLS, so that the two layers can be compared
    // with each other in cells(). The flip bits are masked off first because the tileset table is
    // asked about plain gids. Outside the map nothing is playable, so a tile on the map's edge is
    // not beside open space on its outer side.
    bool playable(int x, int y) const {
        return _level.inside(x, y) && !TilesetTable::isSolid(_level.drawnGid(x, y) & ~LevelModel::FLIP_BITS);
    }
    // Counts a damaged tile as open, since smashing it lays bare what is behind. A solid tile
    // whose only way to the open is through a damaged block must therefore be in WALLS from the
    // start.
    bool exposing(int x, int y) const {
        return playable(x, y) || (_level.inside(x, y) && TilesetTable::kindOf(_level.drawnGid(x, y) & ~LevelModel::FLIP_BITS) ==
                                                             TilesetTable::Kind::DAMAGED);
    }
    // Not the plain opposite of playable(): outside the map both are false.
    bool drawnSolid(int x, int y) const {
        return _level.inside(x, y) && TilesetTable::isSolid(_level.drawnGid(x, y) & ~LevelModel::FLIP_BITS);
    }

    void layers() {
        for (const auto& problem : _level.layerProblems) report(MapValidator::LAYERS, nullptr, -1, -1, problem);
        // The map is walked in key order, so breaks come out for Boundaries, Breakable, Design,
        // Objects and WALLS in turn, whatever order the level's file has.
        const std::map<std::string, std::string> wanted = {{"WALLS", "tile"},    {"Breakable", "tile"},
                                                           {"Boundaries", "object"}, {"Objects", "object"},
                                                           {"Design", "object"}};
        for (const auto& [name, kind] : wanted) {
            const auto* layer = _level.layer(name);
            if (!layer) {
                report(MapValidator::LAYERS, nullptr, -1, -1, "no top-level layer \"" + name + "\"");
                continue;
            }
            if (layer->kind != kind)
                report(MapValidator::LAYERS, nullptr, -1, -1,
                       "layer \"" + name + "\" is a " + layer->kind + " layer, not a " + kind + " layer");
            // base64 is accepted only together with zlib: without compression it is reported as
            // "base64", with another one as, say, "base64/gzip". For csv the compression is not
            // looked at.
            if (kind == "tile" && !(layer->encoding == "csv" ||
                                    (layer->encoding == "base64" && layer->compression == "zlib")))
                report(MapValidator::LAYERS, nullptr, -1, -1,
                       "layer \"" + name + "\" is encoded " + layer->encoding +
                           (layer->compression.empty() ? "" : "/" + layer->compression) +
                           ", allowed are csv and base64/zlib");
            if ((name == "WALLS" || name == "Design") && layer->visible)
                report(MapValidator::LAYERS, nullptr, -1, -1, "layer \"" + name + "\" is visible in the editor");
        }
        // The property's mere presence counts; a value of false is reported as well.
        if (_level.properties.count("noload"))
            report(MapValidator::LAYERS, nullptr, -1, -1, "the map has a \"noload\" property");
    }

    // With several tilesets the first is still checked after the report. With none the method must
    // return before front(), which is undefined on an empty vector.
    void tileset() {
        if (_level.tilesets.size() != 1) {
            report(MapValidator::TILESET, nullptr, -1, -1,
                   std::to_string(_level.tilesets.size()) + " tilesets, wanted one");
            if (_level.tilesets.empty()) return;
        }
        const auto& t = _level.tilesets.front();
        // The range test in cells() compares raw gids with the tile count, which is right only
        // while the tileset's numbering starts at 1.
        if (t.firstGid != 1)
            report(MapValidator::TILESET, nullptr, -1, -1, "firstgid " + std::to_string(t.firstGid) + ", wanted 1");
        if (t.image != "../images/tileset3.png")
            report(MapValidator::TILESET, nullptr, -1, -1, "image \"" + t.image + "\", wanted ../images/tileset3.png");
        // An image of 128 x 240 in tiles of 8 x 8 holds 16 x 30 = 480 tiles, the number that the
        // gid message in cells() names.
        if (t.imageWidth != TilesetTable::WIDTH || t.imageHeight != TilesetTable::HEIGHT || t.tileWidth != RULE_TILE ||
            t.tileHeight != RULE_TILE)
            report(MapValidator::TILESET, nullptr, -1, -1,
                   "image " + std::to_string(t.imageWidth) + " x " + std::to_string(t.imageHeight) + " in tiles of " +
                       std::to_string(t.tileWidth) + " x " + std::to_string(t.tileHeight) +
                       ", wanted 128 x 240 in tiles of 8 x 8");
        if (_level.tileWidth != RULE_TILE || _level.tileHeight != RULE_TILE)
            report(MapValidator::TILESET, nullptr, -1, -1, "the map's tiles are not 8 x 8");
    }

    // Compares the two tile layers cell by cell. WALLS should hold just the skin of the drawn
    // solid tiles, those with open space on one of their four sides, and nothing else.
    void cells() {
        for (int y = 0; y < _level.height; ++y)
            for (int x = 0; x < _level.width; ++x) {
                for (const char* layer : {"WALLS", "Breakable"}) {
                    const std::uint32_t raw = std::string(layer) == "WALLS" ? _level.wallGid(x, y) : _level.drawnGid(x, y);
                    const std::string where = std::string(" in ") + layer;
                    if (raw & LevelModel::FLIP_BITS)
                        report(MapValidator::FLIP_BITS, nullptr, x, y, "a flipped or rotated gid" + where);
                    // The flip bits are the high part of the value. Masked off here, a flipped
                    // tile gives one report for its flip and not a second one for a gid far past
                    // the tileset.
                    const std::uint32_t gid = raw & ~LevelModel::FLIP_BITS;
                    // Gids start at 1, so 480 is the last valid one and 481 the first reported; 0
                    // is an empty cell and passes.
                    if (gid > static_cast<std::uint32_t>(TilesetTable::TILE_COUNT))
                        report(MapValidator::GID_RANGE, nullptr, x, y,
                               "gid " + std::to_string(gid) + where + " is past the tileset's 480 tiles");
                }
                // The four sides alone decide, not the diagonals. The corner tile of a plain
                // rectangular room has only walls beside it, so it must stay out of WALLS although
                // it touches the room's open corner diagonally.
                const bool wall = _level.isWall(x, y);
                const bool solid = drawnSolid(x, y);
                // Open space beside it now, or once a breakable wall beside it
                // is smashed.
                const bool besideOpen = exposing(x, y - 1) || exposing(x + 1, y) || exposing(x, y + 1) || exposing(x - 1, y);
                if (wall && !solid) report(MapValidator::SKIN, nullptr, x, y, "a wall that is not drawn (invisible wall)");
                if (solid && besideOpen && !wall)
                    report(MapValidator::SKIN, nullptr, x, y, "a drawn wall beside open space missing from WALLS (walk-through wall)");
                // Asks for a drawn tile as well, so that an invisible wall in the middle of open
                // or solid ground gets the report above and not two for one fault.
                if (wall && solid && !besideOpen) report(MapValidator::SKIN, nullptr, x, y, "a wall with no open tile beside it");
                const bool border = x == 0 || y == 0 || x == _level.width - 1 || y == _level.height - 1;
                // The outermost ring of the map has to be solid, since playable() gives no open
                // tile beyond it and a crawler there would have no neighbour on that side.
                if (border && playable(x, y)) report(MapValidator::BORDER, nullptr, x, y, "an open tile on the map's border");
            }
    }

    void ids() {
        // One table serves regions, objects and design notes, so an id used by a region and again
        // by an object is found too. The first holder keeps the entry and each later one is
        // reported.
        std::map<int, const LevelModel::Object*> seen;
        auto check = [&](const std::vector<LevelModel::Object>& list) {
            for (const auto& o : list) {
                if (!o.id) {
                    report(MapValidator::OBJECT_IDS, o, o.type + " \"" + o.name + "\" has no id");
                } else if (!seen.emplace(*o.id, &o).second) {
                    report(MapValidator::OBJECT_IDS, o, "id " + std::to_string(*o.id) + " is used twice");
                }
                // An object that uses class is not also reported for its empty type. Both
                // characters of a line break are looked for below, so a lone carriage return in a
                // property value counts as well.
                if (o.usesClass) report(MapValidator::TYPE_ATTRIBUTE, o, "the object names its kind with class");
                else if (o.type.empty()) report(MapValidator::TYPE_ATTRIBUTE, o, "the object has no type");
                for (const auto& [key, value] : o.properties)
                    if (value.find('\n') != std::string::npos || value.find('\r') != std::string::npos)
                        report(MapValidator::VALUES, o, "property \"" + key + "\" holds a line break");
            }
        };
        check(_level.regions);
        check(_level.objects);
        check(_level.design);
        // The Design layer takes only notes for the checks and the solver, so its types are tested
        // here and not against TYPES. A note of width or height 0 is refused because it would
        // cover no tile.
        for (const auto& o : _level.design) {
            if (o.type == "Gate") {
                gate(o);
            } else if (o.type != "Hazard") {
                report(MapValidator::DESIGN, o, "\"" + o.type + "\" in the Design layer (Gate or Hazard only)");
            }
            if (o.width <= 0 || o.height <= 0) report(MapValidator::DESIGN, o, "a design note without a rectangle");
        }
    }

    // Returns null for a name that is no area, and callers must test for it: objects() then leaves
    // its area rule out, while regions() reports the name.
    const Box* areaBox(const std::string& area) const {
        for (const auto& box : AREA_BOXES)
            if (area == box.area) return &box;
        return nullptr;
    }

    void regions() {
        const auto& list = _level.regions;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const auto& r = list[i];
            // All four values must divide by 8, because the checks below and in objects() turn
            // them into tiles by whole division and would lose a remainder unseen.
            if (r.x % RULE_TILE || r.y % RULE_TILE || r.width % RULE_TILE || r.height % RULE_TILE)
                report(MapValidator::REGIONS, r, "the rectangle is not on multiples of 8");
            // The least size is 240 x 136 pixels. An absent overlap property counts as 0 in the
            // loop that follows, so only one set to another number is reported.
            if (r.width < 30 * RULE_TILE || r.height < 17 * RULE_TILE)
                report(MapValidator::REGIONS, r,
                       "the region is " + std::to_string(r.width / RULE_TILE) + " x " + std::to_string(r.height / RULE_TILE) +
                           " tiles, smaller than 30 x 17");
            for (const char* key : {"overlap_left", "overlap_top", "overlap_right", "overlap_down"})
                if (r.has(key) && r.number(key, 0) != 0) report(MapValidator::REGIONS, r, std::string(key) + " is not 0");
            const Box* box = areaBox(r.name);
            if (!box) {
                report(MapValidator::REGIONS, r, "\"" + r.name + "\" is no area");
            } else if (r.x < box->x * RULE_TILE || r.y < box->y * RULE_TILE || r.x + r.width > (box->x + box->w) * RULE_TILE ||
                       r.y + r.height > (box->y + box->h) * RULE_TILE) {
                report(MapValidator::REGIONS, r, "the region leaves the " + r.name + " box");
            }
            // Starting at i + 1 meets each pair once, and the earlier region carries the report.
            for (std::size_t j = i + 1; j < list.size(); ++j) {
                const auto& s = list[j];
                // Rectangles are half-open, so regions that share an edge do not overlap: one from
                // x 0 with width 240 and its neighbour at x 240 fail the test 240 < 0 + 240.
                if (r.x < s.x + s.width && s.x < r.x + r.width && r.y < s.y + s.height && s.y < r.y + r.height)
                    report(MapValidator::REGIONS, r,
                           "the region overlaps the one at (" + std::to_string(s.x) + ", " + std::to_string(s.y) + ")");
            }
        }
        // Goes up only for an open tile without a region, because && stops before the ++ for the
        // rest. The values 0 to 4 pass the test, so the first five such tiles are reported and a
        // large hole in the regions does not flood the list.
        int uncovered = 0;
        for (int y = 0; y < _level.height; ++y)
            for (int x = 0; x < _level.width; ++x)
                if (playable(x, y) && !_level.regionAt(x, y) && uncovered++ < 5)
                    report(MapValidator::REGIONS, nullptr, x, y, "an open tile in no region");
    }

    // Places each object, then checks what its kind needs. An object of unknown type is skipped
    // after its report, but a wrong place does not stop the checks of its kind, so one object can
    // give several violations.
    void objects() {
        for (const auto& o : _level.objects) {
            if (!contains(TYPES, o.type)) {
                report(MapValidator::KNOWN_TYPES, o, "unknown type \"" + o.type + "\"");
                continue;
            }
            const int tx = o.tileX(), ty = o.tileY();
            // Placement.
            if (!anchoredAnywhere(o) && (o.x % RULE_TILE || o.y % RULE_TILE))
                report(MapValidator::PLACEMENT, o, "not at a tile's top-left corner");
            const auto* region = _level.regionAt(tx, ty);
            if (!region) {
                report(MapValidator::PLACEMENT, o, "in no region");
            } else {
                const int rx = region->x / RULE_TILE, ry = region->y / RULE_TILE;
                const int rw = region->width / RULE_TILE, rh = region->height / RULE_TILE;
                // Counts whole tiles between the object and each edge. In a region that starts at
                // column 10 and is 30 wide, column 12 is too near the left edge and 13 is allowed;
                // on the right 36 is allowed and 37 is not.
                if (tx - rx < 3 || ty - ry < 3 || rx + rw - 1 - tx < 3 || ry + rh - 1 - ty < 3)
                    report(MapValidator::PLACEMENT, o, "less than 3 tiles inside its region");
                // Unlike the region rule, which looks at one tile, this takes the object's whole
                // rectangle, so a wide one can break it while its own tile is well inside.
                if (const Box* box = areaBox(region->name)) {
                    // An object without a size is taken as one pixel. In the gallery box of 132
                    // columns the right end may reach 131 * 8 = 1048, so a point at x 1047 passes
                    // and one at 1048 does not.
                    const int right = o.x + std::max(o.width, 1), bottom = o.y + std::max(o.height, 1);
                    if (o.x < (box->x + 1) * RULE_TILE || o.y < (box->y + 1) * RULE_TILE ||
                        right > (box->x + box->w - 1) * RULE_TILE || bottom > (box->y + box->h - 1) * RULE_TILE)
                        report(MapValidator::PLACEMENT, o, "less than a tile from its area's border");
                }
            }
            // Surfaces.
            if (surfaceObject(o)) {
                const double angle = o.number("angle", 0);
                // Rounds to the nearest whole degree, halves upward, so that an angle of 89.6
                // counts as 90. Both -90 and 270 are allowed as they name the same turn.
                const double rounded = std::floor(angle + 0.5);
                if (!(rounded == 0 || rounded == 90 || rounded == 180 || rounded == -90 || rounded == 270))
                    report(MapValidator::SURFACE, o, "angle " + o.text("angle") + " is not 0, 90, 180 or -90");
                // The normal leads from the object's tile to the neighbour it stands on, and that
                // neighbour must be in WALLS; a drawn tile missing there is not enough.
                const auto n = CrawlStep::normal(CrawlStep::quarterOf(rounded));
                if (!_level.isWall(tx + n[0], ty + n[1]))
                    report(MapValidator::SURFACE, o,
                           o.type + " \"" + o.name + "\" stands on no wall (in mid-air at angle " +
                               std::to_string(static_cast<int>(rounded)) + ")");
                // A crate is left out because the stricter test for PushMe below already covers
                // its tile, and one mistake would be reported twice.
                if (!playable(tx, ty) && o.type != "PushMe")
                    report(MapValidator::SURFACE, o, o.type + " \"" + o.name + "\" is inside a wall");
            }
            // Kinds.
            if (o.type == "PushMe") {
                if (o.name == "OneWay") report(MapValidator::KNOWN_TYPES, o, "a OneWay crate");
                else if (o.name != "Normal" && o.name != "NoCorner" && o.name != "Spikes")
                    report(MapValidator::KNOWN_TYPES, o, "unknown crate \"" + o.name + "\"");
                // Stricter than playable(): any drawn tile under a crate is refused, even one that
                // is not solid.
                if (_level.isWall(tx, ty) || (_level.drawnGid(tx, ty) & ~LevelModel::FLIP_BITS) != 0)
                    report(MapValidator::CRATE_GROUND, o, "a wall or drawn tile under the crate");
            } else if (o.type == "Breakable") {
                // The block needs both layers to agree: the tile in WALLS and a damaged picture
                // drawn on it. One without the other is reported.
                if (!_level.isWall(tx, ty) ||
                    TilesetTable::kindOf(_level.drawnGid(tx, ty) & ~LevelModel::FLIP_BITS) != TilesetTable::Kind::DAMAGED)
                    report(MapValidator::BREAKABLE, o, "no wall with a damaged tile under the breakable block");
            } else if (o.type == "Enemy") {
                enemyProperties(o);
            } else if (o.type == "Plant") {
                // The variant picks both the frame count and the sheet: frame 2 is right for a
                // small plant with 4 frames and out of range for a large one with 2.
                const bool large = o.text("variant") == "large";
                frame(o, large ? LARGE_PLANT_FRAMES : PLANT_FRAMES, large ? "plant_large_*" : "plant_*");
            } else if (o.type == "Sprite") {
                if (o.name == "Beam") frame(o, BEAM_FRAMES, "beam.png");
                else if (!contains(DECOR, o.text("asset")))
                    report(MapValidator::SPRITES, o, "asset \"" + o.text("asset") + "\" is no decor_* picture");
            } else if (o.type == "Overlay") {
                frame(o, OVERLAY_FRAMES, "tutorial_overlay.png");
                itemInRegion(o, "Overlay");
            } else if (o.type == "Fader") {
                if (o.width != RULE_TILE || o.height != RULE_TILE)
                    report(MapValidator::FADERS, o, "a fader is not an 8 x 8 tile");
                // A crawler moves along walls, so its path is the open tiles with a WALLS tile on
                // one of the four sides. A fader in mid-air or inside a wall would lie where no
                // crawler passes.
                const bool path = playable(tx, ty) && (_level.isWall(tx, ty - 1) || _level.isWall(tx + 1, ty) ||
                                                       _level.isWall(tx, ty + 1) || _level.isWall(tx - 1, ty));
                if (!path) report(MapValidator::FADERS, o, "a fader off the crawler's path");
                itemInRegion(o, "Fader");
            } else if (o.type == "Text") {
                if (o.width <= 0) report(MapValidator::PLACEMENT, o, "a text without a width");
            } else if (o.type == "Collectable" || o.type == "Tiled") {
                report(MapValidator::KNOWN_TYPES, o, "type \"" + o.type + "\" is not used");
            }
        }
    }

    // A missing frame counts as 0 and passes. With 4 frames the whole numbers 0 to 3 are accepted,
    // while 4, -1 and 1.5 are reported; the range test is negated as a whole so that NaN, which
    // fails every comparison, is reported too.
    void frame(const LevelModel::Object& o, int frames, const std::string& sheet) {
        const double f = o.number("frame", 0);
        if (!(f >= 0 && f < frames) || f != std::floor(f))
            report(MapValidator::FRAMES, o,
                   "frame " + o.text("frame") + " is outside the " + std::to_string(frames) + " frames of " + sheet);
    }

    // The name must match the item's name in the game, so a song called "a song" is named "Musica
    // song" here. Regions are compared by address, which works because regionAt() gives pointers
    // into the level's own list. Overlays are reported under the FADERS rule as well.
    void itemInRegion(const LevelModel::Object& o, const std::string& what) {
        const auto* region = _level.regionAt(o.tileX(), o.tileY());
        for (const auto& item : _level.objects)
            if ((item.type == "Item" || item.type == "Music") && itemName(item) == o.name &&
                _level.regionAt(item.tileX(), item.tileY()) == region)
                return;
        report(MapValidator::FADERS, o, what + " \"" + o.name + "\" names no item of its region");
    }

    void enemyProperties(const LevelModel::Object& o) {
        if (!contains(ENEMIES, o.name)) {
            report(MapValidator::KNOWN_TYPES, o, "unknown enemy \"" + o.name + "\"");
            return;
        }
        // Enemies not named below need no properties and leave the list empty. Each missing key
        // gets its own report, so a bare Spawner gives three.
        std::vector<std::string> needed;
        if (o.name == "Spawner") needed = {"interval", "wait", "angle"};
        else if (o.name == "Surprise") needed = {"interval", "delay"};
        else if (o.name == "Bird") needed = {"speed", "range"};
        else if (o.name == "Fish") needed = {"distance"};
        for (const auto& key : needed)
            if (!o.has(key)) report(MapValidator::PROPERTIES, o, o.name + " without \"" + key + "\"");
        // A spawner without spawnType passes; only one that names something other than Projectile
        // is reported.
        if (o.name == "Spawner" && o.has("spawnType") && o.text("spawnType") != "Projectile")
            report(MapValidator::PROPERTIES, o, "a spawner of \"" + o.text("spawnType") + "\" (Projectile only)");
    }

    // Works in two passes: the first counts every item and song by its game name and checks the
    // name itself, the second compares the counts with what the world must hold.
    void names() {
        std::map<std::string, int> counts;
        // The last of each name: a duplicate is reported by its copy.
        std::map<std::string, const LevelModel::Object*> last;
        for (const auto& o : _level.objects) {
            if (o.type != "Item" && o.type != "Music") continue;
            const std::string name = itemName(o);
            last[name] = &o;
            if (++counts[name] > 1) report(MapValidator::UNIQUE_NAMES, o, "\"" + name + "\" is a second item of that name");
            if (o.type == "Item") {
                const bool known = contains(BOOTS, o.name) || contains(NOTES, o.name) || o.name == KEY_NAME ||
                                   std::any_of(std::begin(AREAS), std::end(AREAS), [&](const char* a) {
                                       return o.name == std::string(a) + "Map" || o.name == std::string(a) + "Compass";
                                   });
                if (!known) report(MapValidator::RESERVED, o, "\"" + o.name + "\" is no boots, map, compass, note or key");
            } else {
                // These words mark the other kinds of item, and the reveal rule below works on
                // parts of names, so a song must not carry them anywhere. Case matters: "Keystone"
                // is caught, "monkey" is not.
                for (const char* word : {"Boots", "Map", "Compass", "Key", "Music"})
                    if (o.name.find(word) != std::string::npos)
                        report(MapValidator::RESERVED, o, "song \"" + o.name + "\" holds \"" + word + "\"");
                if (contains(OWNED_SONGS, o.name))
                    report(MapValidator::SONGS, o, "\"" + o.name + "\" is owned from the start");
            }
        }
        // Reading counts[] for a name that was never met adds it with 0, which is how a missing
        // item shows. With a count above 1 last[boots] is certain to be set, so the dereference is
        // sound; a missing pair has no object to point at and is reported for the whole map.
        for (const char* boots : BOOTS)
            if (counts[boots] > 1)
                report(MapValidator::BOOTS, *last[boots], std::string(boots) + " appears " + std::to_string(counts[boots]) + " times");
            else if (counts[boots] == 0)
                report(MapValidator::BOOTS, nullptr, -1, -1, std::string(boots) + " is missing");
        for (const char* area : AREAS)
            for (const char* what : {"Map", "Compass"}) {
                const std::string name = std::string(area) + what;
                if (counts[name] != 1)
                    report(MapValidator::AREA_ITEMS, nullptr, -1, -1, name + " appears " + std::to_string(counts[name]) + " times");
            }
        for (const char* note : NOTES)
            if (counts[note] != 1)
                report(MapValidator::NOTES, nullptr, -1, -1, std::string(note) + " appears " + std::to_string(counts[note]) + " times");
        if (counts[KEY_NAME] != 1)
            report(MapValidator::KEY, nullptr, -1, -1, std::string(KEY_NAME) + " appears " + std::to_string(counts[KEY_NAME]) + " times");
        // These totals go by parts of names, where the counts above go by exact names. An item
        // "cellarMap" leaves the six expected maps complete but brings the total to 7, so an extra
        // one does not go unnoticed.
        int songs = 0, boots = 0, maps = 0, compasses = 0;
        for (const auto& o : _level.objects) {
            if (o.type == "Music") ++songs;
            if (o.type != "Item") continue;
            boots += o.name.find("Boots") != std::string::npos;
            maps += o.name.find("Map") != std::string::npos;
            compasses += o.name.find("Compass") != std::string::npos;
        }
        // Seven songs in the world would read as "7 songs in the world, + 2 owned = 9, wanted 10".
        if (songs != 8)
            report(MapValidator::SONGS, nullptr, -1, -1,
                   std::to_string(songs) + " songs in the world, + 2 owned = " + std::to_string(songs + 2) + ", wanted 10");
        if (boots != 8) report(MapValidator::BOOTS, nullptr, -1, -1, std::to_string(boots) + " boots, wanted 8");
        if (maps != 6) report(MapValidator::AREA_ITEMS, nullptr, -1, -1, std::to_string(maps) + " maps, wanted 6");
        if (compasses != 6)
            report(MapValidator::AREA_ITEMS, nullptr, -1, -1, std::to_string(compasses) + " compasses, wanted 6");
        // What a pickup reveals: regions whose game name holds the item's
        // name less "Map" (walls) or less "Compass" (markers).
        for (const auto& o : _level.objects) {
            if (o.type != "Item" && o.type != "Music") continue;
            const std::string name = itemName(o);
            for (const auto& r : _level.regions) {
                const std::string regionName = r.name + "_" + std::to_string(r.x) + "," + std::to_string(r.y);
                // For a region at (0, 0), "galleryMap" less "Map" is "gallery", which is found in
                // "gallery_0,0" and allowed because the item is that region's own map. A name that
                // leaves only a short piece can match regions it has nothing to do with, and one
                // that leaves nothing matches them all.
                if (regionName.find(replaceAll(name, "Map")) != std::string::npos && name != r.name + "Map")
                    report(MapValidator::REVEAL, o, "\"" + name + "\" less \"Map\" reveals the walls of " + regionName);
                if (regionName.find(replaceAll(name, "Compass")) != std::string::npos && name != r.name + "Compass")
                    report(MapValidator::REVEAL, o, "\"" + name + "\" less \"Compass\" reveals the markers of " + regionName);
            }
        }
    }

    void startAndExit() {
        std::vector<const LevelModel::Object*> players, exits;
        for (const auto& o : _level.objects) {
            if (o.type == "Player") players.push_back(&o);
            if (o.type == "Special" && o.name == "Exit") exits.push_back(&o);
        }
        if (players.size() != 1)
            report(MapValidator::START, nullptr, -1, -1, std::to_string(players.size()) + " Player objects, wanted one");
        // Gives nothing both for an absent property and for one that is no whole number, so the
        // two cases share one message.
        auto prop = [&](const char* key) -> std::optional<int> {
            auto it = _level.properties.find(key);
            if (it == _level.properties.end()) return std::nullopt;
            auto value = lang::Std::parseInt(it->second);
            return value ? std::optional<int>(*value) : std::nullopt;
        };
        const auto px = prop("player_x"), py = prop("player_y");
        if (!px || !py) {
            report(MapValidator::START, nullptr, -1, -1, "the map has no player_x and player_y");
        } else {
            // player_x and player_y are in tiles and are compared with the first Player object;
            // when there are several, the count above has already been reported.
            if (!players.empty() && (players[0]->tileX() != *px || players[0]->tileY() != *py))
                report(MapValidator::START, *players[0], "player_x, player_y (" + std::to_string(*px) + ", " +
                                                             std::to_string(*py) + ") is not the Player's tile");
            if (!_level.regionAt(*px, *py)) report(MapValidator::START, nullptr, *px, *py, "the start is in no region");
            bool checkpoint = false;
            for (const auto& o : _level.objects)
                if (o.type == "Checkpoint" && o.tileX() == *px && o.tileY() == *py) checkpoint = true;
            if (!checkpoint) report(MapValidator::START, nullptr, *px, *py, "no checkpoint on the start tile");
        }
        if (exits.size() != 1) {
            report(MapValidator::EXIT, nullptr, -1, -1, std::to_string(exits.size()) + " exits, wanted one");
        } else {
            const auto& e = *exits[0];
            // Tests the centre pixel of the tile, (190 * 8 + 4, 134 * 8 + 4) = (1524, 1076), so
            // the exit may be larger than a tile and need not line up with the grid. Its right and
            // bottom ends do not belong to it.
            const int cx = EXIT_X * RULE_TILE + 4, cy = EXIT_Y * RULE_TILE + 4;
            if (!(e.x <= cx && cx < e.x + e.width && e.y <= cy && cy < e.y + e.height))
                report(MapValidator::EXIT, e, "the exit does not cover tile (190, 134)");
        }
    }

    // Three rules that depend on how far enemies reach: shots must be stopped, ghosts must have an
    // island to go round, and the tiles where play is saved or resumed must lie outside what
    // enemies touch.
    void enemies() {
        EnemyReach reach(_level);
        // The break is placed at the shot's end, not at the shooter, because that is where a
        // Barrier is missing; the shooter's place is in the message.
        for (const auto& shot : reach.shots())
            if (!shot.stopped)
                report(MapValidator::SHOT_LINES, &_level.objects[shot.object], shot.endX, shot.endY,
                       "the shot at " + std::to_string(static_cast<int>(shot.degrees)) +
                           " degrees leaves its region with no Barrier in its way (" + _level.objects[shot.object].place + ")");
        for (std::size_t i : reach.unboundedShooters())
            report(MapValidator::SHOT_LINES, _level.objects[i], "the shots of an aimer or bomber cannot be bounded");
        // Ghosts crawl round islands: wall masses standing free inside their
        // region (a room's own walls reach the region's edge).
        for (const auto& o : _level.objects) {
            if (o.type != "Enemy" || o.name != "Ghost") continue;
            // Steps from the ghost's tile to the wall it clings to, with the angle rounded as in
            // objects(), since island() has to start inside the wall mass.
            const auto n = CrawlStep::normal(CrawlStep::quarterOf(std::floor(o.number("angle", 0) + 0.5)));
            if (!island(o.tileX() + n[0], o.tileY() + n[1], _level.regionAt(o.tileX(), o.tileY())))
                report(MapValidator::GHOSTS, o, "a ghost off an island");
        }
        // Where progress is saved and play resumes.
        std::vector<const LevelModel::Object*> safe;
        for (const auto& o : _level.objects)
            if (o.type == "Checkpoint" || o.type == "Item" || o.type == "Music" || o.type == "Player") safe.push_back(&o);
        for (const auto* o : safe) {
            // The same row-by-row number that the zones hold for their tiles. binary_search relies
            // on those lists being sorted in ascending order.
            const int cell = o->tileY() * _level.width + o->tileX();
            for (const auto& zone : reach.zones()) {
                // Birds are judged by distance in the loop below, so their zones are left out
                // here.
                if (zone.what == "perch") continue;
                if (std::binary_search(zone.tiles.begin(), zone.tiles.end(), cell)) {
                    const auto& enemy = _level.objects[zone.object];
                    report(MapValidator::SAFETY, *o,
                           o->type + " \"" + o->name + "\" lies on the " + zone.what + " of the " + enemy.name + " " +
                               (enemy.id ? std::to_string(*enemy.id) : "without id"));
                }
            }
            for (const auto& perch : reach.perches()) {
                const double d = std::hypot(o->tileX() * RULE_TILE + 4 - perch.x, o->tileY() * RULE_TILE + 4 - perch.y);
                // Measured from the centre of the object's tile, with two tiles to spare beyond
                // the bird's range. For a range of 40 the limit is 56 px: 55 is reported and
                // exactly 56 passes.
                if (d < perch.range + 16)
                    report(MapValidator::SAFETY, *o,
                           o->type + " \"" + o->name + "\" is " + std::to_string(static_cast<int>(d)) +
                               " px from a bird of range " + std::to_string(static_cast<int>(perch.range)));
            }
        }
    }

    // A gate names the boots it asks for: one or more, each known. A gate
    // asking for none is always open and stands for nothing; the solver's
    // rules let no gate waive an enemy.
    void gate(const LevelModel::Object& o) {
        if (!o.has("requires")) {
            report(MapValidator::DESIGN, o, "a Gate without \"requires\"");
            return;
        }
        std::stringstream list(o.text("requires"));
        int named = 0;
        // Splits at commas and trims spaces, so "JumpyBoots, GravityBoots" names two. For a piece
        // of blanks the first erase removes everything, and the second gets npos + 1 = 0 on an
        // empty string, which is allowed.
        for (std::string piece; std::getline(list, piece, ',');) {
            piece.erase(0, piece.find_first_not_of(' '));
            piece.erase(piece.find_last_not_of(' ') + 1);
            if (piece.empty()) continue;
            // Counted before the name is looked up, so a gate with only an unknown name is
            // reported for that name and not also for requiring nothing.
            ++named;
            if (!contains(BOOTS, piece)) report(MapValidator::DESIGN, o, "a Gate requires \"" + piece + "\", which is no boots");
        }
        if (named == 0) report(MapValidator::DESIGN, o, "a Gate that requires nothing (\"" + o.text("requires") + "\")");
    }

    // Every enemy is in the proof by what it does: the moving ones through
    // the timeline (the solver crosses their reach in time), spikes as tiles;
    // a bird, which moves only when the player comes near, by keeping every
    // tile a crawler stands on out of the disc where it wakes (the solver
    // treats the disc as death, so only a jump or hop through it could
    // wake it, and the proof's route makes none).
    void enemiesFollowed() {
        const EnemyTimeline timeline(_level);
        for (const auto& problem : timeline.problems()) {
            const auto& o = _level.objects[problem.object];
            report(MapValidator::FOLLOWED, o, "the proof cannot follow the " + o.name + ": " + problem.why);
        }
        const EnemyReach reach(_level);
        for (const auto& perch : reach.perches()) {
            const auto& bird = _level.objects[perch.object];
            // A tile more than the bird's range, since the crawler is taken by the centre of its
            // tile.
            const double wake = perch.range + RULE_TILE;
            // The two loops walk the square of tiles round the disc and the distance test then
            // cuts the corners off. With perch.x 100 and wake 32 the columns run from floor(68 /
            // 8) = 8 to ceil(132 / 8) = 17. Tiles outside the map need no test of their own, as
            // playable() refuses them.
            for (int y = static_cast<int>(std::floor((perch.y - wake) / RULE_TILE)); y <= static_cast<int>(std::ceil((perch.y + wake) / RULE_TILE)); ++y)
                for (int x = static_cast<int>(std::floor((perch.x - wake) / RULE_TILE)); x <= static_cast<int>(std::ceil((perch.x + wake) / RULE_TILE)); ++x) {
                    if (!playable(x, y) || std::hypot(x * RULE_TILE + 4 - perch.x, y * RULE_TILE + 4 - perch.y) >= wake) continue;
                    // A tile with no wall on its four sides is open air, which a crawler crosses
                    // only in a jump or hop, so it may lie in the disc.
                    if (!_level.isWall(x, y - 1) && !_level.isWall(x + 1, y) && !_level.isWall(x, y + 1) && !_level.isWall(x - 1, y))
                        continue;
                    report(MapValidator::FOLLOWED, &bird, x, y,
                           "a crawler walking at (" + std::to_string(x) + ", " + std::to_string(y) + ") wakes the bird " +
                               std::to_string(bird.id.value_or(-1)) + " (" + bird.place + ")");
                }
        }
    }

    // Floods the mass of drawn solid tiles from one wall tile, diagonal neighbours included, and
    // fails as soon as it meets the region's outermost ring. In a region from column 10 with width
    // 30, a mass that touches column 10 or 39 is the room's wall and not an island. Without a
    // region, or without a wall at the start, there is no island.
    bool island(int x, int y, const LevelModel::Object* region) {
        if (!region || !_level.isWall(x, y)) return false;
        const int rx = region->x / RULE_TILE, ry = region->y / RULE_TILE;
        const int right = rx + region->width / RULE_TILE - 1, bottom = ry + region->height / RULE_TILE - 1;
        std::vector<char> seen(static_cast<std::size_t>(_level.width) * _level.height, 0);
        std::vector<std::pair<int, int>> stack{{x, y}};
        seen[_level.index(x, y)] = 1;
        while (!stack.empty()) {
            auto [cx, cy] = stack.back();
            stack.pop_back();
            // Returning here also keeps the flood inside the region, since tiles beyond the ring
            // can be pushed only from a tile on it.
            if (cx <= rx || cy <= ry || cx >= right || cy >= bottom) return false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = cx + dx, ny = cy + dy;
                    if (!_level.inside(nx, ny) || !drawnSolid(nx, ny) || seen[_level.index(nx, ny)]) continue;
                    // Marked when pushed and not when taken off, so a tile with several neighbours
                    // in the mass enters the stack once.
                    seen[_level.index(nx, ny)] = 1;
                    stack.push_back({nx, ny});
                }
        }
        return true;
    }
};

}  // namespace

// Gives, for example, "rule: message [object 12, tile (3, 4)]". A negative id or column leaves its
// part out, and with neither the brackets go as well.
std::string MapValidator::Violation::text() const {
    std::string s = rule + ": " + message;
    std::string where;
    if (objectId >= 0) where += "object " + std::to_string(objectId);
    if (x >= 0) where += std::string(where.empty() ? "" : ", ") + "tile (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return where.empty() ? s : s + " [" + where + "]";
}

std::vector<MapValidator::Violation> MapValidator::check(const LevelModel& level) { return Checker(level).run(); }

namespace {

// The camera's scroll at one limit of a room [low, high) for a view of
// `size` pixels: as the camera clamps it, the upper bound wins when the room
// is smaller than the view.
int lowLimit(int low, int high, int size) { return std::min(low, high - size); }
// For a room from 0 to 400 and a view of 240 the limits are 0 and 160. For a room from 100 to 300,
// smaller than the view, lowLimit gives min(100, 60) = 60 and highLimit 60, so the camera has one
// resting place.
int highLimit(int high, int size) { return high - size; }

// What lies under the buttons in one room: tiles with what names them.
struct Watched {
    int x, y;
    const LevelModel::Object* object;  // null for a ledge
    // Lets checkTopButtons() report an island once, however many of its ledges are covered.
    int island;                        // the ledge's island, -1 for an object
};

// The islands of a region: free-standing masses of drawn solid tiles (eight
// neighbours), none touching the region's outermost tiles; their WALLS
// tiles, the faces the player lands on, are the ledges.
std::vector<Watched> ledges(const LevelModel& level, const LevelModel::Object& region) {
    const int rx = region.x / RULE_TILE, ry = region.y / RULE_TILE;
    const int rw = region.width / RULE_TILE, rh = region.height / RULE_TILE;
    auto solid = [&](int x, int y) {
        return level.inside(x, y) && TilesetTable::isSolid(level.drawnGid(x, y) & ~LevelModel::FLIP_BITS);
    };
    // Indexed from the region's own corner, not the map's. A negative size is raised to 0 before
    // the multiplication, and the loops below then do not run at all.
    std::vector<char> seen(static_cast<std::size_t>(std::max(rw, 0)) * std::max(rh, 0), 0);
    std::vector<Watched> out;
    int islands = 0;
    for (int y = ry; y < ry + rh; ++y)
        for (int x = rx; x < rx + rw; ++x) {
            if (!solid(x, y) || seen[(y - ry) * rw + (x - rx)]) continue;
            std::vector<std::pair<int, int>> mass, stack{{x, y}};
            seen[(y - ry) * rw + (x - rx)] = 1;
            // Touching the edge clears the flag but does not stop the flood. The whole mass must
            // be marked as seen, or a later tile of the same wall would start a new flood and its
            // remainder could pass for an island.
            bool free = true;
            while (!stack.empty()) {
                auto [cx, cy] = stack.back();
                stack.pop_back();
                mass.push_back({cx, cy});
                if (cx == rx || cy == ry || cx == rx + rw - 1 || cy == ry + rh - 1) free = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = cx + dx, ny = cy + dy;
                        // The flood stays inside the region: a mass that goes on into the next
                        // room is cut at the border, where it has already lost its freedom.
                        if (nx < rx || ny < ry || nx >= rx + rw || ny >= ry + rh || !solid(nx, ny) ||
                            seen[(ny - ry) * rw + (nx - rx)])
                            continue;
                        seen[(ny - ry) * rw + (nx - rx)] = 1;
                        stack.push_back({nx, ny});
                    }
            }
            if (!free) continue;
            // Reading order, so that an island is named by its top-left ledge.
            std::sort(mass.begin(), mass.end(),
                      [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
            // Tiles in the island's core are not in WALLS and drop out here, as nobody can land on
            // them.
            for (auto [mx, my] : mass)
                if (level.isWall(mx, my)) out.push_back({mx, my, nullptr, islands});
            ++islands;
        }
    return out;
}

}  // namespace

// Tries every game height from MIN_VIEW_HEIGHT to MAX_VIEW_HEIGHT and, for each, the four corners
// where the camera can come to rest in the room. A tile that passes under a button only while the
// view scrolls is not reported. Button rectangles are in pixels of the view, counted from its
// top-left corner.
std::vector<MapValidator::Violation> MapValidator::checkTopButtons(const LevelModel& level,
                                                                   const std::vector<ScreenRect>& buttons) {
    std::vector<Violation> out;
    for (const auto& region : level.regions) {
        std::vector<Watched> watched;
        // Regions are compared by address, so an object belongs to the one region that regionAt()
        // picks for it.
        for (const auto& o : level.objects)
            if ((o.type == "Item" || o.type == "Music" || o.type == "Checkpoint") &&
                level.regionAt(o.tileX(), o.tileY()) == &region)
                watched.push_back({o.tileX(), o.tileY(), &o, -1});
        for (const auto& ledge : ledges(level, region)) watched.push_back(ledge);

        const int left = region.x, top = region.y, right = region.x + region.width, bottom = region.y + region.height;
        std::set<int> reportedIslands;
        for (const auto& w : watched) {
            // Ledges come in reading order within an island, so the covered one nearest the top
            // left speaks for all of it.
            if (!w.object && reportedIslands.count(w.island)) continue;
            // The game heights at which a resting camera shows the tile's
            // centre under a button, and the first such view.
            std::vector<int> heights;
            std::string first;
            for (int h = MIN_VIEW_HEIGHT; h <= MAX_VIEW_HEIGHT; ++h) {
                bool hidden = false;
                for (int sx : {lowLimit(left, right, VIEW_WIDTH), highLimit(right, VIEW_WIDTH)})
                    for (int sy : {lowLimit(top, bottom, h), highLimit(bottom, h)})
                        for (const auto& b : buttons) {
                            // The tile's centre in map pixels less the camera's scroll gives its
                            // place in the view. Tile 25 has its centre at 204; with the scroll at
                            // 160 it is shown at 44, which a button from 40 with width 16 covers.
                            const int cx = w.x * RULE_TILE + RULE_TILE / 2 - sx;
                            const int cy = w.y * RULE_TILE + RULE_TILE / 2 - sy;
                            // Once a height is known to hide the tile, the remaining corners and
                            // buttons are passed over, so the height is entered once.
                            if (hidden || cx < b.x || cy < b.y || cx >= b.x + b.width || cy >= b.y + b.height) continue;
                            hidden = true;
                            // Kept from the lowest height that hides the tile. Where both limits
                            // are equal, the text says bottom or right.
                            if (first.empty())
                                first = "the button at (" + std::to_string(b.x) + ", " + std::to_string(b.y) +
                                        ") with the camera at the room's " +
                                        (sy == highLimit(bottom, h) ? "bottom" : "top") + " " +
                                        (sx == highLimit(right, VIEW_WIDTH) ? "right" : "left") + " limit";
                        }
                if (hidden) heights.push_back(h);
            }
            if (heights.empty()) continue;
            // Heights were added in rising order, so front and back are the lowest and the highest
            // at which the tile is hidden.
            const std::string when = "at game height" + std::string(heights.size() > 1 ? "s " : " ") +
                                     std::to_string(heights.front()) +
                                     (heights.size() > 1 ? " to " + std::to_string(heights.back()) : "");
            Violation v;
            v.rule = TOP_BUTTONS;
            v.x = w.x;
            v.y = w.y;
            if (w.object) {
                if (w.object->id) v.objectId = *w.object->id;
                v.message = w.object->type + " \"" + w.object->name + "\" lies under " + first + " " + when + " (" +
                            w.object->place + ")";
            } else {
                // Noted only once a ledge is really covered; a free ledge must not stop the others
                // of its island from being tested.
                reportedIslands.insert(w.island);
                v.message = "a ledge of an island in " + region.text("room", region.name) + " lies under " + first +
                            " " + when;
            }
            out.push_back(std::move(v));
        }
    }
    return out;
}
