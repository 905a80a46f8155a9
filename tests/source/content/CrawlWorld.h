#pragma once

#include "tests/source/content/LevelModel.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The level as the solver's movement rules see it: walls, breakable chains,
// crates, spikes, enemy reach (the moving enemies' by region, to be crossed
// in time; the rest's as death), design gates and hazards, items,
// checkpoints and the exit, by tile. Player states and the changing parts of
// the world (the valuation: boots, smashed chains, stomped spikes, crate
// places) are small integers and bit sets, so that the search can hash and
// compare them cheaply.
class CrawlWorld {
public:
    static constexpr int BOOTS_COUNT = 8;
    // Boots bits, in the order of the game's boots list.
    enum Boots : std::uint8_t {
        JUMPY = 1,
        SMASHY = 2,
        PUSHY = 4,
        STOMPY = 8,
        GRAVITY = 16,
        SPEEDY = 32,
        SUPER_JUMPY = 64,
        STURDY = 128,
    };
    static const char* const BOOTS_NAMES[BOOTS_COUNT];
    // The bit of a boots name, 0 for any other name.
    static std::uint8_t bootsBit(const std::string& name);

    struct Item {
        int objectId = 0;
        // The game's name ("Music" + the song's name for songs).
        std::string name;
        int x = 0;
        int y = 0;
        int quarter = 0;
        std::uint8_t boots = 0;
        bool song = false;
    };
    struct Checkpoint {
        int objectId = 0;
        int x = 0;
        int y = 0;
        int quarter = 0;
    };
    struct Chain {
        std::vector<int> cells;
        std::vector<int> objectIds;
    };
    struct Spike {
        int objectId = 0;
        int cell = 0;
    };
    struct Gate {
        int objectId = 0;
        std::uint8_t needs = 0;
    };
    struct Crate {
        int objectId = 0;
        int cell = 0;
        int quarter = 0;
        bool noCorner = false;
        // Every cell the crate can be pushed to (worked out at load).
        std::vector<std::uint8_t> footprint;
    };
    struct Region {
        std::string area;
        std::string room;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    // The changing parts of the world.
    struct Valuation {
        std::uint8_t boots = 0;
        std::uint64_t smashed = 0;
        std::array<std::uint64_t, 4> stomped{};
        // Per crate: cell * 4 + quarter.
        std::vector<std::int32_t> crates;
        // The shield of SturdyBoots broke and no save has put it up again.
        bool shieldDown = false;

        bool isSmashed(int chain) const { return (smashed >> chain) & 1u; }
        bool isStomped(int spike) const { return (stomped[spike >> 6] >> (spike & 63)) & 1u; }
        void stomp(int spike) { stomped[spike >> 6] |= std::uint64_t(1) << (spike & 63); }
        // Boots, smashes and stomps done: grows with every event but pushes.
        int rank() const;
        std::string key() const;
        bool operator==(const Valuation& other) const;
    };

    explicit CrawlWorld(const LevelModel& level);

    int width = 0;
    int height = 0;
    // Per cell.
    std::vector<std::uint8_t> wall;          // a wall that never goes (WALLS, not breakable)
    std::vector<std::int16_t> chainOf;       // breakable chain, or -1
    std::vector<std::int16_t> spikeOf;       // spikes, or -1
    std::vector<std::int16_t> gateOf;        // design gate, or -1
    std::vector<std::uint8_t> hazard;        // a design hazard: death whatever the boots
    std::vector<std::uint8_t> enemy;         // reach of an enemy the timeline does not follow: death
    std::vector<std::int16_t> timedOf;       // region of the moving enemies reaching it, -1 none, -2 several
    std::vector<std::int16_t> itemOf;        // item, or -1
    std::vector<std::int16_t> checkpointOf;  // checkpoint, or -1
    std::vector<std::uint8_t> exit;
    std::vector<std::uint8_t> crateZone;     // bit per crate whose footprint holds the cell
    std::vector<std::uint8_t> regionOf;      // region index + 1, 0 for none

    std::vector<Item> items;
    std::vector<Checkpoint> checkpoints;
    std::vector<Chain> chains;
    std::vector<Spike> spikes;
    std::vector<Gate> gates;
    std::vector<Crate> crates;
    std::vector<Region> regions;
    // Wall cells of the level (WALLS, breakable chains included).
    int wallCells = 0;

    int startX = 0;
    int startY = 0;
    int startQuarter = 0;
    int startSense = 1;
    // Faults found while building (the solver reports them).
    std::vector<std::string> problems;

    Valuation initial() const;
    // Goal bits: one per item, then the exit.
    int goalCount() const { return static_cast<int>(items.size()) + 1; }
    std::uint64_t allGoals() const;
    int exitGoal() const { return static_cast<int>(items.size()); }

    int cell(int x, int y) const { return y * width + x; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // "D3 Oubliette" for the region holding the tile, "" for none.
    std::string roomAt(int x, int y) const;

    // A player state: tile, quarter turn 0..3, sense +1 / -1.
    int state(int x, int y, int quarter, int sense) const {
        return ((cell(x, y) << 2 | quarter) << 1) | (sense > 0 ? 1 : 0);
    }
    int stateCount() const { return width * height * 8; }
    static int stateX(int s, int w) { return (s >> 3) % w; }
    static int stateY(int s, int w) { return (s >> 3) / w; }
    static int stateQuarter(int s) { return (s >> 1) & 3; }
    static int stateSense(int s) { return (s & 1) ? 1 : -1; }
    std::string describe(int s) const;
    std::string describe(const Valuation& v) const;

private:
    void crateFootprint(Crate& crate);
};
