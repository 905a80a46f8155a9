#pragma once

#include "tests/source/content/CrawlRules.h"
#include "tests/source/content/CrawlWorld.h"
#include "tests/source/content/EnemyCrossings.h"
#include "tests/source/content/EnemyTimeline.h"
#include "tests/source/content/LevelModel.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Proves a level playable on the movement rules of CrawlRules:
// - every checkpoint, item and the start stand on their wall, and the
//   first step from every save the player can make is safe with either
//   sense;
// - every world state reachable from the start without dying (boots,
//   smashed chains, stomped spikes and crate places, and resuming at any
//   checkpoint touched) can still reach every item and the exit: no
//   softlock;
// - a death-free route from the start takes every item, smashing only
//   floors, sweeps what walls it can and leaves by the exit; its figures
//   are what the end screen would show. It is also given move by move, as
//   the game's player makes the moves, for a player to follow.
//
// The moving enemies are crossed in time (EnemyCrossings); the reach of
// the others is death.
//
// The search runs over world states, each holding every player state
// reachable in it. Player states whose moves look at no changing part of
// the world are condensed once per set of boots into strongly connected
// components, so that a world state costs a walk over those components
// and the few player states next to crates, chains, spikes and boots.
class MapSolver {
public:
    struct Figures {
        int maps = 0;
        int compasses = 0;
        // Songs found, the two owned from the start included.
        int songs = 0;
        int boots = 0;
        // Wall cells the player explored, walls left standing, and those
        // marked on the map (as the end screen counts them).
        int explored = 0;
        int total = 0;
        int mapped = 0;
        // Cells of resting crates: walls never marked (entering a region
        // writes its crates' cells anew).
        int crates = 0;
        // Breakable blocks smashed and spikes stomped.
        int smashed = 0;
        int stomped = 0;
        int exploredPercent() const { return total ? 100 * explored / total : 0; }
        int mappedPercent() const { return total ? 100 * mapped / total : 0; }
    };

    struct RouteEvent {
        double seconds = 0;
        std::string room;
        std::string text;
    };

    // One move of the route as the game's player makes it: a step (INNER,
    // FLAT or OUTER), a JUMP or a HOP from state `from` to `to`.
    struct RouteMove {
        CrawlRules::Kind kind = CrawlRules::Kind::FLAT;
        int from = 0;
        int to = 0;
        // A move of a crossing that starts from a stop: the player stops on
        // `from` and starts the move when the enemy cycle of `region` is
        // `phase` quanta in (EnemyCrossings::period gives the cycle); `wait`
        // is how long the crossing plans to stand there (0 at its start,
        // where the player waits as long as it takes). -1: no stop.
        int region = -1;
        int phase = -1;
        int wait = 0;
        // Quanta the start may come early or late (crossings' first moves).
        int slack = 0;
        // The crossing a crossing's first move starts (an index for
        // EnemyCrossings::at); -1 for every other move.
        int crossing = -1;
        // The move takes a new item: the player stops at its end for the
        // item's presentation and waits for the continue input.
        bool pickup = false;
        // The route event this move leads to (an index in `route`).
        int event = 0;
    };

    struct Report {
        // Faults found; empty when the level is proven.
        std::vector<std::string> problems;
        std::vector<RouteEvent> route;
        std::vector<RouteMove> moves;
        bool routeComplete = false;
        double routeSeconds = 0;
        int routeSteps = 0;
        Figures figures;
        // The figures at the route's last save before the exit: what the
        // end screen reads from the slot.
        Figures saved;
        double savedSeconds = 0;
        std::size_t worldStates = 0;
        // The route and its figures as printed.
        std::string routeText() const;
    };

    explicit MapSolver(const LevelModel& level);
    ~MapSolver();

    // The names of the items some death-free play reaches from the start.
    std::vector<std::string> reachableItems();
    // Every check above, with the route; when the level cannot be modelled
    // or a save stands on no wall, only those faults.
    Report solve();
    // The route alone, with its figures and the faults that stop it: what
    // playing the level needs, without the search of every world state for
    // a lost goal (`solve` gives both, the same route included).
    Report planRoute();

    const CrawlWorld& world() const { return _world; }
    const EnemyTimeline& timeline() const { return _timeline; }
    EnemyCrossings& crossings() { return *_crossings; }

private:
    struct Config;
    struct NeutralGraph;
    struct View;
    struct Proof;

    CrawlWorld _world;
    EnemyTimeline _timeline;
    std::unique_ptr<EnemyCrossings> _crossings;
    CrawlRules _rules;
    std::vector<Config> _configs;
    std::unordered_map<std::string, int> _configIndex;
    // By boots and shield (graphKey).
    std::map<std::uint16_t, std::unique_ptr<NeutralGraph>> _graphs;
    std::vector<std::unique_ptr<View>> _views;
    std::vector<std::unique_ptr<Proof>> _proofs;
    // Per world state and node of its view: the spikes surely stomped.
    std::vector<std::vector<std::array<std::uint64_t, 4>>> _must;
    // Sets of stomped spikes, numbered (0: none).
    std::vector<std::array<std::uint64_t, 4>> _stars{std::array<std::uint64_t, 4>{}};
    std::unordered_map<std::string, int> _starIndex{{std::string(32, '\0'), 0}};
    bool _explored = false;
    // The goals some death-free play touches.
    std::uint64_t _reachedGoals = 0;

    static std::uint16_t graphKey(const CrawlWorld::Valuation& v) {
        return static_cast<std::uint16_t>(v.boots | (v.shieldDown ? 0x100 : 0));
    }
    const NeutralGraph& graph(std::uint16_t key);
    static std::string placesKey(const CrawlWorld::Valuation& v);
    int configOf(const CrawlWorld::Valuation& v);
    bool addSeed(int config, int state);
    bool resumeSeeds(int config, int x, int y, int quarter);
    bool mergeStomps(int config, const CrawlWorld::Valuation& v);
    void explore();
    void expand(int config, std::vector<int>& requeue);
    const View& view(int config);
    int starOf(const std::array<std::uint64_t, 4>& stomps);
    std::vector<std::array<std::uint64_t, 4>> mustSets(int config, const View& view);
    void mustPass();
    const Proof& proof(int config);
    bool goalsOf(int config, std::uint64_t deathGoals, std::string& found);
    std::vector<std::string> softlocks();
    std::vector<std::string> resumeProblems();
    std::vector<std::string> firstSteps();
    void route(Report& report);
    Report run(bool prove);
    std::string goalNames(std::uint64_t goals) const;
};
