#pragma once

#include "tests/source/content/MapSolver.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PlayState;

// Plays the solver's route (MapSolver::Report::moves) through a running
// play state as a player at the keyboard would, from a new game's opening
// lines on. It watches the player's steps, each of which must be the
// route's next move, and presses what the route asks for:
// - space during the step before a jump or a hop, let go a frame later (the
//   jump comes at the step's end);
// - space held through the step before a stop, let go when the region's
//   enemies are at the moment the route's crossing goes on from there (the
//   down key, which drops the jump a stop aims with JumpyBoots, when the
//   player walks on);
// - Escape for the popup a pickup opens, then space to continue (let go at
//   the crossing's moment when one starts there).
// The enemies' moment is read off the enemies, as a player watches them: a
// shooter's clock, a bomb's countdown or explosion, a crawler's step, an
// orbiter's heading, each as the timeline counts them.
//
// It also proves the danger the route avoids: a crossing named by
// tryOutsideTheWindow is first started at a moment its first moves surely
// meet an enemy (EnemyCrossings::deadlyPhase). The player must die there;
// the game must then put it back where it last saved (a checkpoint or a
// pickup, as the route passed it when the game saved), and the player goes
// on from there with a tap of space, crossing in the window the second
// time. Any other death is a fault.
class AutoPlayer {
public:
    struct Hooks {
        // Runs one frame of the game; the keys sent before it are taken then.
        std::function<void()> frame;
        std::function<void(int keyCode, bool down)> key;
        // Game seconds the frame just run lasted.
        std::function<double()> elapsed;
    };

    struct KeyEvent {
        // Frames and game seconds since the play state's first frame.
        int frame = 0;
        double seconds = 0;
        int keyCode = 0;
        bool down = false;
        // Items (songs included) taken before it, and game seconds since
        // the last was taken (since the first frame when none was).
        int taken = 0;
        double sinceTaken = 0;
    };

    // A death the player met on purpose: the crossing's first move (an
    // index in the route's moves), the frame, and the route move it went
    // on from after the restore.
    struct Death {
        std::size_t crossing = 0;
        int frame = 0;
        std::size_t resumedAt = 0;
    };

    // Quanta each way a moment outside a crossing's window must be sure:
    // its first moves meet an enemy that long, from starts that far early
    // or late.
    static constexpr int SURE_QUANTA = 12;

    AutoPlayer(MapSolver& solver, const MapSolver::Report& report, Hooks hooks);

    // The route's first crossing (its first move) past enemies of each of
    // `kinds`, in that order, at which the player has no shield and a
    // moment outside the window is sure to kill; a kind without one is
    // left out.
    static std::vector<std::size_t> firstCrossingsOf(MapSolver& solver, const MapSolver::Report& report,
                                                     const std::vector<EnemyTimeline::Kind>& kinds);
    // Crossings (their first moves) to try outside their window first.
    void tryOutsideTheWindow(const std::vector<std::size_t>& firstMoves);

    // Plays from the new game's first frame until `current` no longer gives
    // a play state (the end screen has replaced it), `enough` says so after
    // a frame, or the first fault. Returns "" or the fault, naming the
    // route event, the frame and the player's tile.
    std::string play(const std::function<std::shared_ptr<PlayState>()>& current,
                     const std::function<bool(const AutoPlayer&)>& enough = nullptr);

    const std::vector<KeyEvent>& keys() const { return _keys; }
    const std::vector<Death>& deaths() const { return _deaths; }
    int frame() const { return _frame; }
    double seconds() const { return _seconds; }
    // The items taken so far, in order (songs by their name without
    // "Music"), as the slot's record names them.
    const std::vector<std::string>& taken() const { return _taken; }
    // Route moves begun so far, and route events reached.
    std::size_t movesBegun() const { return _next; }
    // The enemies' moment (seconds into the region's cycle) as read off
    // the play state's enemies; none when the region's reference enemy is
    // not found.
    std::optional<double> enemyMoment(const PlayState& state, int region);

private:
    MapSolver& _solver;
    const MapSolver::Report& _report;
    Hooks _hooks;
    std::vector<KeyEvent> _keys;
    std::map<int, std::vector<std::pair<int, bool>>> _pending;
    int _frame = 0;
    double _seconds = 0;
    std::vector<std::string> _taken;
    double _lastTaken = 0;
    std::size_t _next = 0;
    std::map<int, std::size_t> _reference;
    // Crossings still to try outside their window, and the phase (quanta)
    // each is tried at.
    std::map<std::size_t, int> _outside;
    std::vector<Death> _deaths;
    // Where the game last saved, as the route passed it: the route move to
    // go on with and the player state it starts from (-1: a save at no
    // route state).
    std::size_t _savedResume = 0;
    int _savedState = -1;

    void send(int atFrame, int keyCode, bool down);
    // The route's checkpoint or item under the player when the game saves
    // (the tile it arrived at, else the one it left), noted as the place a
    // death puts it back at.
    void noteSave();
    // The moment (quanta into the cycle) to start move `n` at.
    int startPhase(std::size_t n) const;
    std::string fault(const PlayState& state, const std::string& what) const;
    std::size_t referenceEnemy(int region);
};
