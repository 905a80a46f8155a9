#pragma once

#include "tests/source/content/CrawlRules.h"
#include "tests/source/content/CrawlWorld.h"
#include "tests/source/content/EnemyTimeline.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

// Ways through the reach of the level's moving enemies, timed as the game
// moves them (EnemyTimeline). A crossing starts where the player can wait
// in safety (a state whose tile no moving enemy reaches) and ends at the
// first such state after it; in between every move, and every stop the
// player makes, keeps the player's hit box off every enemy's at the times
// they are there. As the player may wait at the start as long as it likes,
// a crossing may start at any moment of the region's enemy cycle: it is
// found for the moments it works at, and the one kept starts in the middle
// of the widest run of them.
//
// Times are quanta of 1/240 s (every step of the player lasts a whole
// number of them); the region's enemies repeat after their period. Every
// check keeps SLACK of time on both sides: a move counts as safe only when
// it is also safe started that much earlier or later, so the game's frame
// steps, and a player who reads the enemies' timing a few frames off, do
// not matter. The shield of SturdyBoots takes the first touch and keeps the
// player safe for half a second, counted from the first moment the grown
// boxes meet (the game's own touch, and its check of it, come no sooner); a
// crossing that needs it needs the shield up and leaves it broken.
//
// Crossings use only moves that change nothing in the world (no pickups,
// checkpoints, pushes, smashes or stomps) and look at nothing that changes
// (crates, breakable blocks, spikes, boots items), so they depend on the
// boots worn and the shield alone: on the boots that change the timing,
// and those a design gate asks for.
class EnemyCrossings {
public:
    static constexpr double QUANTUM = 1.0 / 240;
    static constexpr double SLACK = 2.0 / 60;
    static constexpr double SHIELD_SECONDS = 0.5;
    // The longest cycle of a region's enemies the search follows.
    static constexpr int MAX_PERIOD = 240 * 40;
    // The boots that change how a crossing goes (besides gates' boots).
    static constexpr std::uint8_t TIMING_BOOTS = CrawlWorld::JUMPY | CrawlWorld::GRAVITY | CrawlWorld::SPEEDY |
                                                 CrawlWorld::SUPER_JUMPY | CrawlWorld::STOMPY;

    // One move of a crossing: after waiting `wait` quanta stopped on
    // `from`, the move to `to`, starting at `phase` quanta into the region's
    // enemy cycle and lasting `duration` quanta.
    struct Step {
        int from = 0;
        int to = 0;
        CrawlRules::Kind kind = CrawlRules::Kind::FLAT;
        int wait = 0;
        int phase = 0;
        int duration = 0;
    };

    struct Crossing {
        int region = -1;
        int from = 0;
        int to = 0;
        // Needs the shield up, and leaves it broken.
        bool shield = false;
        std::vector<Step> steps;
        // The moves and the stops inside, without the wait at the start, and
        // the player's step interval.
        double seconds = 0;
        double stepInterval = 0.25;
        // Quanta by which the start may come early or late and still work.
        int slack = 0;
        // Wall cells the moves and the aims of the stops explore (a stop with
        // JumpyBoots aims, and the aim explores the wall it finds).
        std::vector<int> explored;
    };

    EnemyCrossings(const CrawlWorld& world, const EnemyTimeline& timeline);
    ~EnemyCrossings();

    // The crossings from the player state `s` for a player wearing `boots`
    // with the shield up or not: indices for `at`. Empty unless `s` stands
    // where no moving enemy reaches and a move from it enters their reach.
    const std::vector<int>& from(std::uint8_t boots, bool shieldUp, int s);
    const Crossing& at(int index) const { return _crossings[static_cast<std::size_t>(index)]; }
    std::size_t count() const { return _crossings.size(); }

    // A moment of the region's cycle (quanta) at which the crossing's
    // first moves, those up to its first stop, surely meet an enemy: the
    // player's box inside an enemy's hit box for at least `margin` quanta
    // on end, from every start within `margin` quanta of that moment (the
    // middle of the widest run of such starts). None when no start is
    // that sure, or the region's enemies stand still.
    std::optional<int> deadlyPhase(const Crossing& c, int margin) const;

    // The region's enemy cycle in quanta: 1 when its moving enemies stand
    // still, 0 when it has none the timeline follows.
    int period(int region) const;
    // Enemy time (seconds) that phase 0 of the region's cycle stands for:
    // a whole number of cycles past every enemy's start-up.
    double origin(int region) const;
    // The enemies of the timeline in the region.
    const std::vector<std::size_t>& enemiesOf(int region) const;
    // Regions whose enemies' cycles cannot be followed together.
    const std::vector<std::string>& problems() const { return _problems; }

    // Where the player's hit box is, `seconds` into a move of `kind` from
    // state `from` to `to` lasting `duration` (the hop goes out and back
    // over `stepInterval` each).
    static EnemyTimeline::Box playerBox(const CrawlWorld& world, CrawlRules::Kind kind, int from, int to,
                                        double duration, double stepInterval, double seconds);

private:
    struct Arena;
    const CrawlWorld& _world;
    const EnemyTimeline& _timeline;
    CrawlRules _rules;
    std::vector<std::vector<std::size_t>> _regionEnemies;
    std::vector<int> _periods;
    std::vector<double> _origins;
    std::vector<std::string> _problems;
    std::vector<Crossing> _crossings;
    std::map<std::tuple<std::uint8_t, bool, int>, std::vector<int>> _from;
    std::map<std::tuple<int, std::uint8_t, bool>, std::unique_ptr<Arena>> _arenas;

    Arena& arena(int region, std::uint8_t boots, bool shield);
    void search(Arena& arena, int start, std::vector<int>& found);
};
