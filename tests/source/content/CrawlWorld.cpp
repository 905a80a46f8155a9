/*
 * Turns a LevelModel into per-tile grids and lists that a search can query by small indices, and
 * packs and prints the changing state laid over them. The constructor works through dependent
 * steps: walls and regions, then breakable chains lifted out of the walls, enemy reach, design
 * notes and objects, and last the tiles that each crate can reach by CrawlStep moves. Grid entries
 * are positions in the lists, and a Valuation's bits and crate places follow the same positions,
 * so the lists must keep their order once built. Exceeded limits are noted in problems while
 * building goes on.
 */
#include "tests/source/content/CrawlWorld.h"

#include "tests/source/content/CrawlStep.h"
#include "tests/source/content/EnemyReach.h"
#include "tests/source/content/EnemyTimeline.h"

#include <algorithm>
#include <cmath>
#include <sstream>

// The order must match the Boots enum, because bootsBit makes the bit from the position:
// "PushyBoots" is at 2, so 1 << 2 gives PUSHY, 4.
const char* const CrawlWorld::BOOTS_NAMES[BOOTS_COUNT] = {"JumpyBoots",   "SmashyBoots", "PushyBoots",      "StompyBoots",
                                                          "GravityBoots", "SpeedyBoots", "SuperJumpyBoots", "SturdyBoots"};

std::uint8_t CrawlWorld::bootsBit(const std::string& name) {
    for (int i = 0; i < BOOTS_COUNT; ++i)
        if (name == BOOTS_NAMES[i]) return static_cast<std::uint8_t>(1u << i);
    return 0;
}

namespace {

constexpr int WORLD_TILE = LevelModel::TILE;

// Rounds to a whole degree first, with 0 for an object that has no angle: 89.6 becomes 90 and so
// quarter 1, and -90 becomes quarter 3.
int quarterOfObject(const LevelModel::Object& o) { return CrawlStep::quarterOf(std::floor(o.number("angle", 0) + 0.5)); }

}  // namespace

// Counts set bits, so two boots, one smashed chain and three stomped spikes give 6. Crate places
// and shieldDown don't count, so valuations that differ only there share a rank.
int CrawlWorld::Valuation::rank() const {
    int r = __builtin_popcount(boots) + __builtin_popcountll(smashed);
    for (auto word : stomped) r += __builtin_popcountll(word);
    return r;
}

// Packs the raw bytes of every field that operator== compares, so for one world equal keys mean
// equal valuations. The fields before the crates have fixed sizes and need no separators; with two
// crates the key has 1 + 8 + 32 + 8 + 1 = 50 bytes. A new field has to go into both functions.
std::string CrawlWorld::Valuation::key() const {
    std::string k;
    k.reserve(1 + 8 + 32 + crates.size() * 4);
    k.push_back(static_cast<char>(boots));
    k.append(reinterpret_cast<const char*>(&smashed), sizeof smashed);
    k.append(reinterpret_cast<const char*>(stomped.data()), sizeof stomped);
    for (auto c : crates) k.append(reinterpret_cast<const char*>(&c), sizeof c);
    k.push_back(shieldDown ? '\1' : '\0');
    return k;
}

bool CrawlWorld::Valuation::operator==(const Valuation& other) const {
    return boots == other.boots && smashed == other.smashed && stomped == other.stomped && crates == other.crates &&
           shieldDown == other.shieldDown;
}

CrawlWorld::CrawlWorld(const LevelModel& level) : width(level.width), height(level.height) {
    const std::size_t cells = static_cast<std::size_t>(width) * height;
    // The -1 grids hold list positions, where 0 is a valid entry; the 0 grids hold flags, bits or,
    // in regionOf, a position plus one.
    wall.assign(cells, 0);
    chainOf.assign(cells, -1);
    spikeOf.assign(cells, -1);
    gateOf.assign(cells, -1);
    hazard.assign(cells, 0);
    enemy.assign(cells, 0);
    timedOf.assign(cells, -1);
    itemOf.assign(cells, -1);
    checkpointOf.assign(cells, -1);
    exit.assign(cells, 0);
    crateZone.assign(cells, 0);
    regionOf.assign(cells, 0);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (level.isWall(x, y)) {
                wall[cell(x, y)] = 1;
                ++wallCells;
            }

    // Regions, with their room names.
    for (const auto& r : level.regions) {
        Region region;
        region.area = LevelModel::areaOf(r.name);
        region.room = r.text("room", r.name);
        region.x = r.x / WORLD_TILE;
        region.y = r.y / WORLD_TILE;
        region.width = r.width / WORLD_TILE;
        region.height = r.height / WORLD_TILE;
        regions.push_back(region);
        // After push_back the list size is this region's position plus one, which leaves 0 for
        // tiles in no region. Where regions overlap, the later one takes the tile.
        for (int y = region.y; y < region.y + region.height; ++y)
            for (int x = region.x; x < region.x + region.width; ++x)
                if (inside(x, y)) regionOf[cell(x, y)] = static_cast<std::uint8_t>(regions.size());
    }

    // Breakable blocks, chained edge to edge.
    std::vector<int> breakableCells;
    // Kept parallel to breakableCells, so one index gives both the tile and the object id.
    std::vector<int> breakableIds;
    for (const auto& o : level.objects)
        if (o.type == "Breakable" && inside(o.tileX(), o.tileY())) {
            breakableCells.push_back(cell(o.tileX(), o.tileY()));
            breakableIds.push_back(o.id.value_or(-1));
        }
    std::vector<int> chainOfBlock(breakableCells.size(), -1);
    for (std::size_t i = 0; i < breakableCells.size(); ++i) {
        // A block already reached from an earlier one belongs to that chain; any other starts a
        // new chain and floods out from itself.
        if (chainOfBlock[i] >= 0) continue;
        const int chain = static_cast<int>(chains.size());
        chains.emplace_back();
        std::vector<std::size_t> stack{i};
        chainOfBlock[i] = chain;
        while (!stack.empty()) {
            const std::size_t b = stack.back();
            stack.pop_back();
            chains[chain].cells.push_back(breakableCells[b]);
            chains[chain].objectIds.push_back(breakableIds[b]);
            for (std::size_t j = 0; j < breakableCells.size(); ++j) {
                if (chainOfBlock[j] >= 0) continue;
                // Columns and rows are compared apart because neighbouring cell numbers can lie on
                // different rows: with width 10, cells 9 and 10 are (9, 0) and (0, 1), at distance
                // 10 rather than 1.
                const int d = std::abs(breakableCells[j] % width - breakableCells[b] % width) +
                              std::abs(breakableCells[j] / width - breakableCells[b] / width);
                if (d == 1) {
                    // Marked when pushed, not when popped, so a block next to several others
                    // enters the stack and the chain once.
                    chainOfBlock[j] = chain;
                    stack.push_back(j);
                }
            }
        }
    }
    // Valuation::smashed has one bit per chain in 64 bits. Cells of chains past that limit keep
    // their wall mark and a chainOf of -1.
    if (chains.size() > 64) problems.push_back("more than 64 breakable chains");
    for (std::size_t c = 0; c < chains.size() && c < 64; ++c)
        for (int cellIndex : chains[c].cells) {
            chainOf[cellIndex] = static_cast<std::int16_t>(c);
            // Shifting a cell by 3 makes a state with quarter 0, the form describe(int) takes. The
            // room name in the message relies on regionOf being filled above.
            if (!wall[cellIndex]) problems.push_back("a breakable block off the WALLS layer at " + describe(cellIndex << 3));
            // From here wall holds only what can't be smashed, and chainOf has to be asked about
            // the rest. wallCells was counted earlier and still includes these blocks.
            wall[cellIndex] = 0;
        }

    // Enemies: spikes by tile; the reach of those the timeline follows by
    // region, to be crossed in time; the rest's reach (birds, and enemies
    // whose properties the timeline refuses) is death.
    EnemyReach reach(level);
    EnemyTimeline timeline(level);
    // Indexed by position in level.objects, not by object id, since both the timeline's enemies
    // and the reach zones refer to objects that way. -1 marks an object the timeline doesn't
    // follow.
    std::vector<int> timedRegion(level.objects.size(), -1);
    for (const auto& e : timeline.enemies()) timedRegion[e.object] = e.region;
    for (const auto& zone : reach.zones()) {
        const auto& o = level.objects[zone.object];
        if (zone.what == "spikes") {
            for (int c : zone.tiles) {
                // A tile gets one spike entry at most, so a single stomp bit settles it even when
                // zones overlap.
                if (spikeOf[c] >= 0) continue;
                spikeOf[c] = static_cast<std::int16_t>(spikes.size());
                spikes.push_back({o.id.value_or(-1), c});
            }
        } else if (timedRegion[zone.object] >= 0) {
            const auto region = static_cast<std::int16_t>(timedRegion[zone.object]);
            // The first region claims the tile, the same region again changes nothing, and a
            // different one makes it -2. That value sticks: regions 3, 3, 5, 3 give 3, 3, -2, -2.
            for (int c : zone.tiles) timedOf[c] = timedOf[c] == -1 || timedOf[c] == region ? region : std::int16_t(-2);
        } else {
            for (int c : zone.tiles) enemy[c] = 1;
        }
    }

    // Valuation::stomped has 4 words of 64 bits, one bit per spike.
    if (spikes.size() > 256) problems.push_back("more than 256 spikes");
    for (std::size_t i : reach.unboundedShooters())
        problems.push_back("the shots of shooter " + std::to_string(level.objects[i].id.value_or(-1)) + " cannot be bounded");

    // Design notes.
    for (const auto& o : level.design) {
        const int x0 = LevelModel::floorDiv(o.x, WORLD_TILE), y0 = LevelModel::floorDiv(o.y, WORLD_TILE);
        // Taking the last covered pixel keeps a note that ends exactly on a tile edge out of the
        // next tile: from x = 0 and two tiles wide, it covers columns 0 and 1.
        const int x1 = LevelModel::floorDiv(o.x + o.width - 1, WORLD_TILE), y1 = LevelModel::floorDiv(o.y + o.height - 1, WORLD_TILE);
        int gate = -1;
        if (o.type == "Gate") {
            Gate g;
            g.objectId = o.id.value_or(-1);
            std::stringstream list(o.text("requires"));
            for (std::string piece; std::getline(list, piece, ',');) {
                // Only spaces are trimmed. "PushyBoots, StompyBoots" gives 4 | 8 = 12, while a
                // blank piece or an unknown name adds no bit.
                piece.erase(0, piece.find_first_not_of(' '));
                piece.erase(piece.find_last_not_of(' ') + 1);
                g.needs |= bootsBit(piece);
            }
            gate = static_cast<int>(gates.size());
            gates.push_back(g);
        }
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                if (!inside(x, y)) continue;
                // Where gates overlap, the later one takes the tile. Notes of other types than
                // Gate and Hazard leave both grids alone.
                if (gate >= 0) gateOf[cell(x, y)] = static_cast<std::int16_t>(gate);
                else if (o.type == "Hazard") hazard[cell(x, y)] = 1;
            }
    }

    // Items, checkpoints, the exit, the start, crates.
    for (const auto& o : level.objects) {
        const int x = o.tileX(), y = o.tileY();
        if ((o.type == "Item" || o.type == "Music") && inside(x, y)) {
            Item item;
            item.objectId = o.id.value_or(-1);
            item.song = o.type == "Music";
            item.name = item.song ? "Music" + o.name : o.name;
            item.x = x;
            item.y = y;
            item.quarter = quarterOfObject(o);
            // A song grants no boots, whatever its name.
            item.boots = item.song ? 0 : bootsBit(o.name);
            // The later item takes the tile in itemOf, but both stay in items and so both keep a
            // goal bit.
            if (itemOf[cell(x, y)] >= 0) problems.push_back("two items on tile " + describe(cell(x, y) << 3));
            itemOf[cell(x, y)] = static_cast<std::int16_t>(items.size());
            items.push_back(item);
        } else if (o.type == "Checkpoint" && inside(x, y)) {
            checkpointOf[cell(x, y)] = static_cast<std::int16_t>(checkpoints.size());
            checkpoints.push_back({o.id.value_or(-1), x, y, quarterOfObject(o)});
        } else if (o.type == "Special" && o.name == "Exit") {
            // A size of 0 counts as 1, so an exit placed as a point still marks the tile it lies
            // in.
            for (int ty = LevelModel::floorDiv(o.y, WORLD_TILE); ty * WORLD_TILE < o.y + std::max(o.height, 1); ++ty)
                for (int tx = LevelModel::floorDiv(o.x, WORLD_TILE); tx * WORLD_TILE < o.x + std::max(o.width, 1); ++tx)
                    if (inside(tx, ty)) exit[cell(tx, ty)] = 1;
        } else if (o.type == "Player") {
            startX = x;
            startY = y;
            startQuarter = quarterOfObject(o);
            // Rounded before the sign test: -1 gives -1, while 0 or a missing value gives the
            // positive sense.
            startSense = std::floor(o.number("turn", 1) + 0.5) < 0 ? -1 : 1;
        } else if (o.type == "PushMe" && inside(x, y)) {
            Crate crate;
            crate.objectId = o.id.value_or(-1);
            crate.cell = cell(x, y);
            crate.quarter = quarterOfObject(o);
            crate.noCorner = o.name == "NoCorner";
            if (o.name != "Normal" && o.name != "NoCorner")
                problems.push_back("crate " + std::to_string(crate.objectId) + " of kind \"" + o.name +
                                   "\": the solver moves Normal and NoCorner crates only");
            crates.push_back(std::move(crate));
        }
    }
    // Goals share one 64-bit mask and the exit takes the bit after the last item, which leaves 63
    // for items.
    if (items.size() > 63) problems.push_back("more than 63 items");
    if (crates.size() > 8) problems.push_back("more than 8 crates");
    // Runs after the chains are settled, since the footprint reads wall and chainOf. crateZone has
    // 8 bits per cell, so crates past the eighth get no footprint.
    for (std::size_t i = 0; i < crates.size() && i < 8; ++i) {
        crateFootprint(crates[i]);
        for (std::size_t c = 0; c < cells; ++c)
            if (crates[i].footprint[c]) crateZone[c] |= static_cast<std::uint8_t>(1u << i);
    }
}

void CrawlWorld::crateFootprint(Crate& crate) {
    // Every cell the crate reaches by crawler steps in either sense, with the
    // breakable walls standing and gone: pushes only ever take it there.
    crate.footprint.assign(static_cast<std::size_t>(width) * height, 0);
    // The footprint is the union of two floods: the first treats every chain as wall, the second
    // treats them all as gone.
    for (int smashedAll = 0; smashedAll < 2; ++smashedAll) {
        auto isWall = [&](int x, int y) {
            // Tiles outside the level count as free, so a crate finds no surface there; steps that
            // would end outside are dropped below.
            if (!inside(x, y)) return false;
            const int c = cell(x, y);
            return wall[c] || (!smashedAll && chainOf[c] >= 0);
        };
        // Starts afresh for each pass, because a place reached with the chains standing can lead
        // elsewhere without them. The quarter is part of the index, as a crate on one tile moves
        // differently on each surface.
        std::vector<std::uint8_t> seen(static_cast<std::size_t>(width) * height * 4, 0);
        std::vector<std::pair<int, int>> stack{{crate.cell, crate.quarter}};
        seen[crate.cell * 4 + crate.quarter] = 1;
        while (!stack.empty()) {
            auto [c, q] = stack.back();
            stack.pop_back();
            crate.footprint[c] = 1;
            for (int sense : {1, -1}) {
                const auto r = CrawlStep::step(c % width, c / width, q, sense, isWall);
                int nc = cell(r.x, r.y), nq = r.quarter;
                // A NoCorner crate takes flat steps only, so its quarter stays the one it started
                // with.
                if (crate.noCorner && r.kind != CrawlStep::Kind::FLAT) continue;
                if (!inside(r.x, r.y)) continue;
                if (!seen[nc * 4 + nq]) {
                    seen[nc * 4 + nq] = 1;
                    stack.push_back({nc, nq});
                }
            }
        }
    }
}

CrawlWorld::Valuation CrawlWorld::initial() const {
    Valuation v;
    // One entry per crate in list order, as describe relies on: cell 10 at quarter 3 is stored as
    // 43, and 43 / 4 gives the cell back.
    for (const auto& c : crates) v.crates.push_back(c.cell * 4 + c.quarter);
    return v;
}

std::uint64_t CrawlWorld::allGoals() const {
    const int n = goalCount();
    // Shifting a 64-bit value by 64 is undefined, so a full mask is returned directly. Two items
    // and the exit make n = 3 and the mask 7.
    return n >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << n) - 1;
}

std::string CrawlWorld::roomAt(int x, int y) const {
    if (!inside(x, y) || !regionOf[cell(x, y)]) return "";
    return regions[regionOf[cell(x, y)] - 1].room;
}

// Undoes the packing of state(): with width 10, 187 is cell 23, quarter 1 and the positive sense,
// printed as (3, 2) at 90 degrees, clockwise.
std::string CrawlWorld::describe(int s) const {
    const int x = stateX(s, width), y = stateY(s, width);
    std::ostringstream out;
    out << "(" << x << ", " << y << ")";
    const std::string room = roomAt(x, y);
    if (!room.empty()) out << " in " << room;
    out << " at " << stateQuarter(s) * 90 << " degrees, " << (stateSense(s) > 0 ? "clockwise" : "anticlockwise");
    return out.str();
}

std::string CrawlWorld::describe(const Valuation& v) const {
    std::ostringstream out;
    out << "boots {";
    bool first = true;
    for (int i = 0; i < BOOTS_COUNT; ++i)
        if (v.boots & (1u << i)) {
            out << (first ? "" : ", ") << BOOTS_NAMES[i];
            first = false;
        }
    out << "}";
    for (std::size_t c = 0; c < chains.size() && c < 64; ++c)
        if (v.isSmashed(static_cast<int>(c))) {
            // A chain is named by its first cell, the block its flood started from; a chain always
            // has at least one.
            const int cellIndex = chains[c].cells.front();
            out << ", smashed (" << cellIndex % width << ", " << cellIndex / width << ")";
        }
    for (std::size_t s = 0; s < spikes.size(); ++s)
        if (v.isStomped(static_cast<int>(s)))
            out << ", stomped (" << spikes[s].cell % width << ", " << spikes[s].cell / width << ")";
    // Crates still at their starting cell and quarter are left out. The valuation needs an entry
    // for each crate, as initial() provides.
    for (std::size_t c = 0; c < crates.size(); ++c)
        if (v.crates[c] != crates[c].cell * 4 + crates[c].quarter) {
            const int cellIndex = v.crates[c] / 4;
            out << ", crate " << crates[c].objectId << " at (" << cellIndex % width << ", " << cellIndex / width << ")";
        }
    return out.str();
}
