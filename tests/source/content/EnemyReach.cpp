/*
 * Works out which tiles the enemies of a level can hurt the player on, without following them in
 * time. The constructor goes through the objects once and, depending on an enemy's name, takes its
 * own tile, walks the wall grid with CrawlStep, measures distances from a perch or samples a
 * flight path. addBox turns a sampled hit box into tiles; shotLine does this along a shot and also
 * records where the shot ends. Tiles pile up with repeats while a zone is built, and unique thins
 * them before it is stored.
 */
#include "tests/source/content/EnemyReach.h"

#include "tests/source/content/CrawlStep.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr int REACH_TILE = LevelModel::TILE;

double rad(double degrees) { return degrees * PI / 180.0; }

// A crawler's sense from a level's "turn" text: the game rounds it; an
// absent one is 1.
int senseOf(const LevelModel::Object& o) {
    // Halves round up, so -0.5 becomes 0 and still counts as forward, while -0.6 becomes -1 and
    // turns the walk round. A turn of 0 is forward too.
    const double turn = o.number("turn", 1);
    return std::floor(turn + 0.5) < 0 ? -1 : 1;
}

}  // namespace

EnemyReach::EnemyReach(const LevelModel& level) : _level(level) {
    // The barriers come first because shotLine tests against them during the loop below, and a
    // barrier may be listed after the shooter it stops.
    for (const auto& b : level.objects)
        if (b.type == "Barrier")
            _barriers.push_back({static_cast<double>(b.x), static_cast<double>(b.y), static_cast<double>(b.width),
                                 static_cast<double>(b.height)});
    for (std::size_t i = 0; i < level.objects.size(); ++i) {
        const auto& o = level.objects[i];
        if (o.type != "Enemy") continue;
        const int tx = o.tileX(), ty = o.tileY();
        Zone zone;
        zone.object = i;
        if (o.name == "Spikes" || o.name == "Surprise") {
            zone.what = o.name == "Spikes" ? "spikes" : "bomb";
            if (level.inside(tx, ty)) zone.tiles.push_back(ty * level.width + tx);
        } else if (o.name == "Face") {
            zone.what = "run";
            zone.tiles = faceRun(level, tx, ty, CrawlStep::quarterOf(std::floor(o.number("angle", 0) + 0.5)),
                                 senseOf(o));
        } else if (o.name == "Ghost") {
            zone.what = "contour";
            zone.tiles = contour(level, tx, ty, CrawlStep::quarterOf(std::floor(o.number("angle", 0) + 0.5)),
                                 senseOf(o));
        } else if (o.name == "Orbiter") {
            zone.what = "circle";
            const double turnrate = o.number("turnrate", 90);
            const double speed = std::trunc(o.number("speed", 32));
            double theta = o.number("theta", 0);
            double x = o.x, y = o.y;
            // One lap, or a long straight flight when it does not turn.
            const double seconds = turnrate != 0 ? 360.0 / std::abs(turnrate) : 60.0;
            // At the default turn rate of 90 a lap takes 4 s, which gives 241 steps. At speed 32
            // the box moves about half a pixel between samples, so no tile on the way is skipped.
            const int steps = static_cast<int>(std::ceil(seconds * 60)) + 1;
            for (int s = 0; s <= steps; ++s) {
                addBox(zone.tiles, x + 1, y + 1, 6, 6);
                x += std::cos(rad(theta)) * speed / 60.0;
                y += std::sin(rad(theta)) * speed / 60.0;
                theta += turnrate / 60.0;
            }
        } else if (o.name == "Fish") {
            zone.what = "path";
            const double distance = o.has("distance") ? std::trunc(o.number("distance", 128)) : 128;
            const double a = o.number("angle", 0);
            // One step more than the distance in pixels keeps the samples less than a pixel apart,
            // and makes the divisor below at least 1 even for a distance of 0. A negative distance
            // keeps its sign in the position and swims the other way.
            const int steps = static_cast<int>(std::ceil(std::abs(distance))) + 1;
            for (int s = 0; s <= steps; ++s) {
                const double f = static_cast<double>(s) / steps;
                // No hit box of its own: the whole 8x8 frame hurts.
                addBox(zone.tiles, o.x + std::cos(rad(a)) * distance * f, o.y + std::sin(rad(a)) * distance * f, 8, 8);
            }
        } else if (o.name == "Bird") {
            zone.what = "perch";
            const double range = std::trunc(o.number("range", 0));
            Perch perch{i, o.x + 4.0, o.y + 4.0, range};
            _perches.push_back(perch);
            // Distances run between centres, and the test below is strict. With a range of 0 and a
            // bird aligned to the grid, the neighbours lie exactly 8 pixels off and drop out, so
            // just its own tile is left.
            const double reach = range + REACH_TILE;
            for (int y = static_cast<int>(std::floor((perch.y - reach) / REACH_TILE));
                 y <= static_cast<int>(std::ceil((perch.y + reach) / REACH_TILE)); ++y)
                for (int x = static_cast<int>(std::floor((perch.x - reach) / REACH_TILE));
                     x <= static_cast<int>(std::ceil((perch.x + reach) / REACH_TILE)); ++x)
                    if (level.inside(x, y) && std::hypot(x * REACH_TILE + 4 - perch.x, y * REACH_TILE + 4 - perch.y) < reach)
                        zone.tiles.push_back(y * level.width + x);
        } else if (o.name == "Spawner") {
            zone.what = "shot line";
            const std::string variant = o.text("variant");
            if (variant == "aimer" || variant == "bomber") {
                // Such a shooter is listed here and gets no zone at all, since the continue skips
                // the push at the end of the loop.
                _unbounded.push_back(i);
                continue;
            }
            const double countValue = o.has("count") ? o.number("count", 0) : 1;
            const int count = static_cast<int>(countValue);
            if (count > 0) {
                // The step is a whole number of degrees: a count of 7 gives 51. "Alternate" adds
                // the directions half a step further on, so a count of 4 from angle 0 yields 0,
                // 90, 180, 270 and 45, 135, 225, 315, all in one zone but each with its own Shot.
                const int step = static_cast<int>(std::floor(360.0 / count + 0.5));
                const int base = static_cast<int>(std::trunc(o.number("angle", 0)));
                std::set<int> angles;
                for (int k = 0; k < count; ++k) angles.insert(base + k * step);
                if (variant == "Alternate") {
                    const int offset = static_cast<int>(std::floor(step * 0.5 + 0.5));
                    for (int k = 0; k < count; ++k) angles.insert(base + offset + k * step);
                }
                for (int a : angles) shotLine(i, o.x, o.y, a, zone);
            }
        } else if (o.name == "Projectile") {
            zone.what = "shot line";
            shotLine(i, o.x, o.y, o.number("angle", 0), zone);
        } else {
            continue;
        }
        unique(zone.tiles);
        _zones.push_back(std::move(zone));
    }
}

void EnemyReach::addBox(std::vector<int>& tiles, double left, double top, double width, double height) const {
    // The player's box on tile (tx, ty) is (8tx + 1, 8ty + 1, 6, 6); boxes
    // that only share an edge do not meet.
    const int x0 = static_cast<int>(std::floor((left - 7) / REACH_TILE)), x1 = static_cast<int>(std::ceil((left + width) / REACH_TILE));
    const int y0 = static_cast<int>(std::floor((top - 7) / REACH_TILE)), y1 = static_cast<int>(std::ceil((top + height) / REACH_TILE));
    for (int ty = y0; ty <= y1; ++ty)
        for (int tx = x0; tx <= x1; ++tx) {
            const double px = tx * REACH_TILE + 1.0, py = ty * REACH_TILE + 1.0;
            // The inside check matters for the index as well: a column of -1 would otherwise turn
            // into the last cell of the row above.
            if (px + 6 > left && px < left + width && py + 6 > top && py < top + height && _level.inside(tx, ty))
                tiles.push_back(ty * _level.width + tx);
        }
}

void EnemyReach::shotLine(std::size_t object, double x, double y, double degrees, Zone& zone) {
    const auto& o = _level.objects[object];
    Shot shot;
    shot.object = object;
    shot.degrees = degrees;
    // The world bounds while the shot's region is current: its rectangle
    // widened by a tile on every side.
    double bx = 0, by = 0, bw = _level.width * REACH_TILE, bh = _level.height * REACH_TILE;
    if (const auto* region = _level.regionAt(o.tileX(), o.tileY())) {
        bx = region->x - REACH_TILE;
        by = region->y - REACH_TILE;
        bw = region->width + 2 * REACH_TILE;
        bh = region->height + 2 * REACH_TILE;
    }
    const double dx = std::cos(rad(degrees)), dy = std::sin(rad(degrees));
    // The shot advances half a pixel at a time. The bounds are checked before the end tile is
    // updated, so the end stays at the last position that was still within them.
    for (int s = 0; s < 100000; ++s) {
        const double px = x + dx * s * 0.5, py = y + dy * s * 0.5;
        // Culled once wholly outside the bounds (its plain box is 6 x 6).
        if (!(px + 6 > bx && bx + bw > px && py + 6 > by && by + bh > py)) break;
        // Rounding down matters in the margin left of or above the level: a centre at -3 belongs
        // to tile -1, where plain integer division would say 0.
        shot.endX = LevelModel::floorDiv(static_cast<int>(std::floor(px + 4)), REACH_TILE);
        shot.endY = LevelModel::floorDiv(static_cast<int>(std::floor(py + 4)), REACH_TILE);
        bool hit = false;
        for (const auto& b : _barriers)
            if (px + 6 > b[0] && px < b[0] + b[2] && py + 6 > b[1] && py < b[1] + b[3]) hit = true;
        if (hit) {
            // Removed at the play state's next check of shots, every other
            // frame: it flies on up to two frames (a pixel at its speed).
            for (int k = 0; k <= 4; ++k) addBox(zone.tiles, px + dx * k * 0.5 + 1, py + dy * k * 0.5 + 1, 6, 6);
            shot.stopped = true;
            break;
        }
        addBox(zone.tiles, px + 1, py + 1, 6, 6);
    }
    _shots.push_back(shot);
}

void EnemyReach::unique(std::vector<int>& tiles) {
    // std::unique drops only neighbouring repeats, so the sort has to come first.
    std::sort(tiles.begin(), tiles.end());
    tiles.erase(std::unique(tiles.begin(), tiles.end()), tiles.end());
}

std::vector<int> EnemyReach::faceRun(const LevelModel& level, int x, int y, int quarter, int sense) {
    std::vector<int> tiles;
    if (!level.inside(x, y)) return tiles;
    tiles.push_back(y * level.width + x);
    auto wall = [&](int cx, int cy) { return level.isWall(cx, cy); };
    // A face turns back at either end, so its run is followed both ways from the start. Any step
    // that is not flat is a corner and ends that side.
    for (int s : {sense, -sense}) {
        int cx = x, cy = y;
        for (int i = 0; i < level.width + level.height; ++i) {
            const auto r = CrawlStep::step(cx, cy, quarter, s, wall);
            if (r.kind != CrawlStep::Kind::FLAT) break;
            cx = r.x;
            cy = r.y;
            if (!level.inside(cx, cy)) break;
            tiles.push_back(cy * level.width + cx);
        }
    }
    unique(tiles);
    return tiles;
}

std::vector<int> EnemyReach::contour(const LevelModel& level, int x, int y, int quarter, int sense) {
    std::vector<int> tiles;
    std::set<std::tuple<int, int, int>> seen;
    auto wall = [&](int cx, int cy) { return level.isWall(cx, cy); };
    int cx = x, cy = y, q = quarter;
    // A state is the cell together with the surface the crawler is on, because a walk may pass the
    // same cell on another side. The first repeated state closes the loop.
    while (seen.insert({cx, cy, q}).second) {
        const auto r = CrawlStep::step(cx, cy, q, sense, wall);
        for (int k = 0; k < r.sweptCount; ++k)
            if (level.inside(r.swept[k][0], r.swept[k][1]))
                tiles.push_back(r.swept[k][1] * level.width + r.swept[k][0]);
        cx = r.x;
        cy = r.y;
        q = r.quarter;
        // The level has four states per cell, so more than that means the walk has strayed outside
        // and may not come back.
        if (seen.size() > static_cast<std::size_t>(level.width) * level.height * 4) break;
    }
    unique(tiles);
    return tiles;
}
