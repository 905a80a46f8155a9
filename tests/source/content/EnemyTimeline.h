#pragma once

#include "tests/source/content/LevelModel.h"

#include <cstddef>
#include <string>
#include <vector>

// The level's moving enemies as the game moves them, by time: where each
// one's hit box is at a given enemy time. Enemy time is the seconds the
// region's enemies have been updated since the region was entered (they
// are built anew at every entry and stand still while frozen); a shooter's
// own clock runs ten seconds ahead, as the play state runs the region's
// shooters for ten seconds at entry.
//
// Modelled: hidden bombs (the countdown, the explosion that hurts from its
// first frame to its fourth), shooters of spread shots (every volley with
// its shots' flight up to the barrier or the region's bounds that removes
// them), faces (their straight run and turn-backs), ghosts (their contour),
// orbiters (their circle) and fish (their eased to-and-fro). Times are
// continuous; the game steps in frames, so users compare with a margin.
// Spikes, birds, lone projectiles, aimers and bombers are not here: spikes
// and birds never move unless the player does something (they are tiles and
// zones of the movement rules), and the rest are either unused or refused by
// the map validator.
class EnemyTimeline {
public:
    // An axis-aligned box in world pixels.
    struct Box {
        double left = 0;
        double top = 0;
        double width = 0;
        double height = 0;

        bool overlaps(const Box& o) const {
            return left < o.left + o.width && o.left < left + width && top < o.top + o.height && o.top < top + height;
        }
        Box grown(double by) const { return {left - by, top - by, width + 2 * by, height + 2 * by}; }
    };

    enum class Kind { BOMB, SHOOTER, FACE, GHOST, ORBITER, FISH };

    // One leg of a crawler's walk: from `from` to `to` (pixel positions of
    // the top-left corner) between `start` and `end`, straight or along the
    // quadratic curve through `control`.
    struct Leg {
        double start = 0;
        double end = 0;
        double fromX = 0, fromY = 0;
        double controlX = 0, controlY = 0;
        double toX = 0, toY = 0;
        bool curved = false;
        // The crawler's quarter turn and sense once the leg is done.
        int endQuarter = 0;
        int endSense = 1;
    };

    struct Shot {
        double degrees = 0;
        // Seconds from its firing until the play state removes it.
        double lifetime = 0;
    };

    struct Enemy {
        // Index in the level's objects, its id and kind.
        std::size_t object = 0;
        int id = -1;
        Kind kind = Kind::BOMB;
        // Index of its region in the level's regions; -1 for none.
        int region = -1;
        // Seconds after which it repeats; 0 when it never moves.
        double period = 0;
        // Where it stands at enemy time 0 (pixels).
        double x = 0;
        double y = 0;
        // Bomb: the countdown and the start of its first cycle. Shooter: the
        // interval, its clock at enemy time 0, and its volleys' shots (two
        // lists for the Alternate variant). Orbiter: speed and turn rate.
        // Fish: distance, duration and delay.
        double interval = 0;
        double delay = 0;
        double clock = 0;
        std::vector<std::vector<Shot>> volleys;
        double speed = 0;
        double turnrate = 0;
        double theta = 0;
        double distance = 0;
        double duration = 0;
        double angle = 0;
        // Face and ghost: one period of legs from enemy time 0.
        std::vector<Leg> legs;
    };

    // Seconds of a bomb's explosion, and of the part that hurts.
    static constexpr double EXPLOSION_SECONDS = 0.6;
    static constexpr double HURTING_SECONDS = 0.3;
    // Speed of a shot (pixels per second) and the ten seconds of shooting
    // that region entry runs.
    static constexpr double SHOT_SPEED = 32;
    static constexpr double SHOOTING_AHEAD = 10;

    explicit EnemyTimeline(const LevelModel& level);

    const std::vector<Enemy>& enemies() const { return _enemies; }
    // An enemy the timeline cannot follow (its index in the level's
    // objects), and why.
    struct Problem {
        std::size_t object = 0;
        std::string why;
    };
    const std::vector<Problem>& problems() const { return _problems; }
    // The boxes with which enemy `e` hurts at enemy time `t` (seconds, 0 or
    // more), appended to `out`.
    void harm(std::size_t e, double t, std::vector<Box>& out) const;
    // How fast enemy `e` moves at most (pixels per second).
    double topSpeed(std::size_t e) const;
    // Where a crawler is at enemy time `t` (its top-left corner).
    static void legPosition(const std::vector<Leg>& legs, double period, double t, double& x, double& y);
    // The phase of a bomb's cycle at which it explodes, and its cycle.
    static double bombCycle(double interval) { return interval + EXPLOSION_SECONDS + 2.0 / 60; }

private:
    std::vector<Enemy> _enemies;
    std::vector<Problem> _problems;

    static void crawlerLegs(const LevelModel& level, Enemy& e, const LevelModel::Object& o, bool face);
    static double shotLifetime(const LevelModel& level, const Enemy& e, double degrees);
};
