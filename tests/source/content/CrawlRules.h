#pragma once

#include "tests/source/content/CrawlWorld.h"

#include <array>
#include <cstdint>

class EnemyCrossings;

// The player's movement rules on a CrawlWorld, as the game's player moves:
// - Step (at every step end): the tile ahead is tested, then, when it is
//   free, the tile diagonally ahead; a resting crate met by a test is
//   pushed one crawler step in the player's sense (NoCorner crates refuse
//   corners) when the player has PushyBoots, and is a wall otherwise.
// - Jump (JumpyBoots): the first wall within 3 tiles (4 with
//   SuperJumpyBoots) straight away from the surface; the player lands on
//   the tile before it, upside down and with the opposite sense. Taking off
//   from a breakable block with SmashyBoots smashes its whole chain.
// - Hop (GravityBoots with JumpyBoots, no wall in range): three tiles out
//   and back; nothing else changes.
// - Landing (jump or hop) with StompyBoots stomps the spikes beside the
//   landing tile.
// A move dies when a tile it sweeps holds live spikes, a design hazard, a
// gate whose boots the player lacks, or the reach of an enemy; no gate
// waives an enemy. The reach of the moving enemies the timeline follows is
// crossed in time instead: with an EnemyCrossings, the moves from a state
// where the player may wait in safety include every timed crossing of that
// reach (Kind::CROSSING, to the first safe state after it). Items,
// checkpoints and the exit are touched on every swept tile; every wall a
// step test or a jump aim meets is explored (crates never).
//
// The shield of SturdyBoots is part of the world: a crossing that needs it
// breaks it, and touching an item or a checkpoint (a save) puts it up again.
// The game saves at a checkpoint only 3 s after the last save, so this
// rule counts a few saves the game does not make; the solver's route keeps
// exact books of the shield and fails where that matters.
class CrawlRules {
public:
    enum class Kind { INNER, FLAT, OUTER, JUMP, HOP, CROSSING };

    struct Move {
        Kind kind = Kind::FLAT;
        int target = 0;
        // Death: a swept tile kills (`staticDeath`) or lies in a moving
        // enemy's reach (`exposed`, in region `timedRegion`; -2 for tiles
        // of several regions' enemies).
        bool death = false;
        bool staticDeath = false;
        bool exposed = false;
        int timedRegion = -1;
        // A crossing (index in the EnemyCrossings), and the shield: broken
        // by the crossing, or put up by a save.
        int crossing = -1;
        bool breaksShield = false;
        bool rearms = false;
        // In probe mode: the move depends on a part of the world that
        // changes (a crate, a chain, spikes, a boots item).
        bool dependent = false;
        double seconds = 0;
        // Items and the exit touched (goal bits).
        std::uint64_t goals = 0;
        // World changes: boots taken, the chain smashed (or -1) and whether
        // the player stood on a floor, spikes stomped, crates pushed.
        std::uint8_t boots = 0;
        int smashed = -1;
        bool floorSmash = false;
        std::array<int, 4> stomped{};
        int stompCount = 0;
        // Every spike the landing stomps or would stomp, stomped already or
        // not: the spikes surely gone after this move.
        std::array<int, 4> touchedSpikes{};
        int touchedCount = 0;
        // Every spike on a tile the move sweeps: the move needs them gone.
        std::array<int, 5> sweptSpikes{};
        int sweptSpikeCount = 0;
        std::array<std::array<int, 2>, 2> pushes{};
        int pushCount = 0;
        // Checkpoints and cells touched.
        std::array<int, 4> checkpoints{};
        int checkpointCount = 0;
        std::array<int, 4> explored{};
        int exploredCount = 0;
        std::array<int, 5> swept{};
        int sweptCount = 0;

        bool changesWorld() const { return changesPlaces() || stompCount; }
        // Changes other than stomps: boots, a smash, a push, the shield.
        bool changesPlaces() const { return boots || smashed >= 0 || pushCount || breaksShield || rearms; }
    };

    // The step, the jump or hop, and the crossings from one state.
    static constexpr int MAX_MOVES = 10;
    using Moves = std::array<Move, MAX_MOVES>;

    explicit CrawlRules(const CrawlWorld& world, EnemyCrossings* crossings = nullptr)
        : _world(world), _crossings(crossings) {}

    // The moves from state `s` with the world in `v`: the step first, then
    // the jump or hop when the boots allow one, then the crossings (when
    // the rules have an EnemyCrossings). In probe mode a move that looks at
    // a changing part of the world is only marked dependent (its other
    // fields are then not to be used). Returns how many were written.
    int moves(const CrawlWorld::Valuation& v, int s, Moves& out, bool probe = false) const;
    // Applies the world changes of a move to `v`.
    void apply(const Move& m, CrawlWorld::Valuation& v) const;
    // Whether the tile is a wall with the world in `v` (crates included).
    bool isWall(const CrawlWorld::Valuation& v, int x, int y) const;
    // The crate resting on the cell, or -1.
    int crateAt(const CrawlWorld::Valuation& v, int cell) const;

private:
    const CrawlWorld& _world;
    EnemyCrossings* _crossings = nullptr;

    struct Probe;
    void step(const CrawlWorld::Valuation& v, int s, Move& m, Probe& probe) const;
    bool jump(const CrawlWorld::Valuation& v, int s, Move& m, Probe& probe) const;
    void sweep(const CrawlWorld::Valuation& v, Move& m, int x, int y, Probe& probe) const;
    void landing(const CrawlWorld::Valuation& v, Move& m, int x, int y, int quarter, Probe& probe) const;
};
