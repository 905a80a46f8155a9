#pragma once

#include <array>

// One tile step of a crawler, as the game's crawler takes it: with a wall
// straight ahead it turns on its tile to climb it (inner corner); with the
// surface going on it moves one tile (flat); otherwise it swings round the
// edge into the tile diagonally ahead (outer corner). Angles are quarter
// turns 0..3 (0, 90, 180, 270 degrees: standing on a wall below, left,
// above, right); the sense is +1 or -1.
class CrawlStep {
public:
    enum class Kind { INNER, FLAT, OUTER };

    struct Result {
        Kind kind = Kind::FLAT;
        int x = 0;
        int y = 0;
        int quarter = 0;
        // The tiles the crawler sweeps: its own, then ahead, then the one it
        // swings into (1, 2 or 3 of them).
        std::array<std::array<int, 2>, 3> swept{};
        int sweptCount = 0;
    };

    // The unit step from a crawler at this angle towards its surface.
    static std::array<int, 2> normal(int quarter);
    // The unit step it moves along its surface with this sense.
    static std::array<int, 2> direction(int quarter, int sense);
    // The quarter turn of an angle in degrees (multiples of 90, any sign).
    static int quarterOf(double degrees);

    // The step from (x, y) at `quarter` with `sense`; `isWall(x, y)` is
    // asked about the tile ahead and, only when that one is free, about the
    // tile diagonally ahead, in that order.
    template <class IsWall>
    static Result step(int x, int y, int quarter, int sense, IsWall&& isWall) {
        const auto n = normal(quarter);
        const auto d = direction(quarter, sense);
        Result r;
        r.swept[0] = {x, y};
        if (isWall(x + d[0], y + d[1])) {
            r.kind = Kind::INNER;
            r.x = x;
            r.y = y;
            r.quarter = turned(quarter, -sense);
            r.sweptCount = 1;
        } else if (isWall(x + d[0] + n[0], y + d[1] + n[1])) {
            r.kind = Kind::FLAT;
            r.x = x + d[0];
            r.y = y + d[1];
            r.quarter = quarter;
            r.swept[1] = {r.x, r.y};
            r.sweptCount = 2;
        } else {
            r.kind = Kind::OUTER;
            r.x = x + d[0] + n[0];
            r.y = y + d[1] + n[1];
            r.quarter = turned(quarter, sense);
            r.swept[1] = {x + d[0], y + d[1]};
            r.swept[2] = {r.x, r.y};
            r.sweptCount = 3;
        }
        return r;
    }

    // `quarter` turned by `by` quarter turns, kept in 0..3.
    static int turned(int quarter, int by) { return ((quarter + by) % 4 + 4) % 4; }
};
