#pragma once

#include "tests/source/content/LevelModel.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

// Where each enemy of a level can touch the player: the tiles on which the
// player's 6x6 hit box meets the enemy's hit box at some moment, worked out
// from the enemy's kind and properties as the game moves it. Spikes and
// hidden bombs hold their tile, faces their straight run, ghosts their
// whole contour, orbiters their circle, fish their path, birds the disc in
// which they leave their perch (widened by their own size), and shooters
// the lines of their shots up to the barrier that removes them. Enemies
// stand on the level's WALLS layer, as the game's crawlers do.
class EnemyReach {
public:
    struct Zone {
        // Index of the enemy in the level's objects.
        std::size_t object = 0;
        // "spikes", "bomb", "run", "contour", "circle", "path", "perch" or
        // "shot line".
        std::string what;
        // Cell indices (y * width + x), each once.
        std::vector<int> tiles;
    };

    struct Shot {
        // Index of the shooter (or lone projectile) in the level's objects.
        std::size_t object = 0;
        double degrees = 0;
        // True when a Barrier removes the shot; false when it leaves the
        // region's bounds first.
        bool stopped = false;
        // The tile where the shot ends (at the barrier or the bounds).
        int endX = 0;
        int endY = 0;
    };

    struct Perch {
        std::size_t object = 0;
        // Centre of the perch in pixels, and the watch radius.
        double x = 0;
        double y = 0;
        double range = 0;
    };

    explicit EnemyReach(const LevelModel& level);

    const std::vector<Zone>& zones() const { return _zones; }
    const std::vector<Shot>& shots() const { return _shots; }
    const std::vector<Perch>& perches() const { return _perches; }
    // Shooters whose shots go where the player is (aimers) or start from a
    // moving shooter (bombers): their lines cannot be drawn in advance.
    const std::vector<std::size_t>& unboundedShooters() const { return _unbounded; }

    // The run of a face: the tiles of the straight stretch of surface it
    // walks from (x, y) at `quarter`, to the corners where it turns back.
    static std::vector<int> faceRun(const LevelModel& level, int x, int y, int quarter, int sense);
    // The contour a crawler walks from (x, y) at `quarter` with `sense`
    // until it is back where it started: every tile it sweeps.
    static std::vector<int> contour(const LevelModel& level, int x, int y, int quarter, int sense);

private:
    const LevelModel& _level;
    std::vector<Zone> _zones;
    std::vector<Shot> _shots;
    std::vector<Perch> _perches;
    std::vector<std::size_t> _unbounded;
    // Barrier rectangles: left, top, width, height in pixels.
    std::vector<std::array<double, 4>> _barriers;

    void addBox(std::vector<int>& tiles, double left, double top, double width, double height) const;
    void shotLine(std::size_t object, double x, double y, double degrees, Zone& zone);
    static void unique(std::vector<int>& tiles);
};
