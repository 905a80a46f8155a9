/*
 * Gives the boxes that hurt the player at a time t, computed directly from t rather than by
 * stepping frames, so times may be asked for in any order. The constructor reads the properties
 * once and stores what the formulas need: a period, the legs of a crawler's closed walk or the
 * volleys of a shooter. An enemy that cannot be described so is left out, so an index here is a
 * place in _enemies, not in the level's objects. harm evaluates one enemy at one time, and
 * topSpeed bounds how fast its boxes move.
 */
#include "tests/source/content/EnemyTimeline.h"

#include "tests/source/content/CrawlStep.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

namespace {

constexpr double TIMELINE_PI = 3.14159265358979323846;
constexpr int TIMELINE_TILE = LevelModel::TILE;

double radiansOf(double degrees) { return degrees * TIMELINE_PI / 180.0; }

// A level number as the game reads an integer property: the text's integer
// part, `absent` when missing, `bad` when it does not parse.
int integerOf(const LevelModel::Object& o, const std::string& key, int absent, int bad) {
    // Missing and unreadable text are kept apart because the caller may want different results: a
    // shooter without a count fires one shot, one with an unreadable count fires none. The
    // fraction is cut towards zero, so -1.7 gives -1.
    if (!o.has(key)) return absent;
    const double value = o.number(key, std::nan(""));
    return std::isnan(value) ? bad : static_cast<int>(std::trunc(value));
}

// Halves go up for negative values too: -2.5 gives -2, where std::round would give -3.
int roundedHalfUp(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// fmod keeps the sign of its first argument, so -1 modulo 4 comes out as -1 and is lifted to 3.
// The divisor must be above 0.
double positiveModulo(double a, double b) {
    const double r = std::fmod(a, b);
    return r < 0 ? r + b : r;
}

// Slow at both ends and fastest in the middle: 0.25 gives 0.125 and 0.75 gives 0.875. The slope
// peaks at 2 halfway, which topSpeed relies on for the fish.
double quadInOut(double t) { return t <= 0.5 ? 2 * t * t : 1 - 2 * (t - 1) * (t - 1); }

}  // namespace

EnemyTimeline::EnemyTimeline(const LevelModel& level) {
    for (std::size_t i = 0; i < level.objects.size(); ++i) {
        const auto& o = level.objects[i];
        if (o.type != "Enemy") continue;
        Enemy e;
        e.object = i;
        e.id = o.id.value_or(-1);
        e.x = o.x;
        e.y = o.y;
        const LevelModel::Object* region = level.regionAt(o.tileX(), o.tileY());
        // The region is kept as an index into level.regions, with -1 for none. shotLifetime reads
        // it, so it is set before any volley is built.
        e.region = region ? static_cast<int>(region - level.regions.data()) : -1;
        auto problem = [&](const std::string& why) { _problems.push_back({i, why}); };
        if (o.name == "Surprise") {
            e.kind = Kind::BOMB;
            e.interval = o.number("interval", std::nan(""));
            e.delay = o.number("delay", 0);
            // Written as a negation so that NaN, the result for a missing interval, is caught as
            // well; a plain <= 0 would let it through.
            if (!(e.interval > 0)) {
                problem("an interval that is no number above 0 (the bomb then never stops exploding)");
                continue;
            }
            e.period = bombCycle(e.interval);
        } else if (o.name == "Spawner") {
            e.kind = Kind::SHOOTER;
            const std::string variant = o.text("variant");
            if (variant == "aimer" || variant == "bomber") continue;  // refused by the validator
            e.interval = o.number("interval", std::nan(""));
            if (!(e.interval > 0)) {
                problem("an interval that is no number above 0 (the shooter never fires)");
                continue;
            }
            // This is the shooter's clock at time 0, so a longer wait makes the first volley come
            // sooner. With a clock of 0.5 and an interval of 2, it fires at t = 1.5.
            e.clock = o.number("wait", 0) + SHOOTING_AHEAD;
            const int count = integerOf(o, "count", 1, 0);
            const int base = integerOf(o, "angle", 0, 0);
            const int step = count > 0 ? roundedHalfUp(360.0 / count) : 0;
            const bool alternate = variant == "Alternate";
            // An alternating shooter has two volleys, the second turned by half a step: with a
            // count of 4 and angle 0, first 0, 90, 180, 270, then 45, 135, 225, 315. A volley is
            // stored even when the count is 0, because harm takes a remainder by the number of
            // volleys.
            for (int parity = 0; parity < (alternate ? 2 : 1); ++parity) {
                std::vector<Shot> volley;
                const int offset = alternate ? roundedHalfUp(parity * step * 0.5) : 0;
                for (int k = 0; k < count; ++k) {
                    const double degrees = base + offset + k * step;
                    volley.push_back({degrees, shotLifetime(level, e, degrees)});
                }
                e.volleys.push_back(std::move(volley));
            }
            e.period = e.interval * static_cast<double>(e.volleys.size());
        } else if (o.name == "Face" || o.name == "Ghost") {
            e.kind = o.name == "Face" ? Kind::FACE : Kind::GHOST;
            e.interval = o.number("interval", 0.25);
            if (!(e.interval > 0)) {
                problem("a step interval that is no number above 0");
                continue;
            }
            crawlerLegs(level, e, o, e.kind == Kind::FACE);
            if (e.legs.empty()) {
                problem("its walk does not come back to where it starts");
                continue;
            }
        } else if (o.name == "Orbiter") {
            e.kind = Kind::ORBITER;
            e.speed = integerOf(o, "speed", 32, 0);
            e.turnrate = o.number("turnrate", 90);
            e.theta = o.number("theta", 0);
            if (e.speed != 0 && e.turnrate == 0) {
                problem("it flies straight away and never comes back");
                continue;
            }
            // A period of 0 stands for an enemy that stays put, here and for the fish. harm checks
            // for it before dividing.
            e.period = e.speed == 0 ? 0 : 360.0 / std::abs(e.turnrate);
        } else if (o.name == "Fish") {
            e.kind = Kind::FISH;
            e.distance = o.has("distance") ? integerOf(o, "distance", 128, 128) : 128;
            e.duration = o.number("duration", 1);
            e.delay = o.number("delay", 0);
            e.angle = o.number("angle", 0);
            if (!(e.duration > 0)) {
                problem("a duration that is no number above 0");
                continue;
            }
            e.period = e.distance == 0 ? 0 : 2 * e.duration;
        } else {
            continue;
        }
        _enemies.push_back(std::move(e));
    }
}

void EnemyTimeline::crawlerLegs(const LevelModel& level, Enemy& e, const LevelModel::Object& o, bool face) {
    // The play state's grid: WALLS, with every crate resting where it starts.
    std::set<int> crates;
    // A crate counts as wall for the whole walk, so the legs hold as long as the crates are where
    // the level puts them.
    for (const auto& c : level.objects)
        if (c.type == "PushMe") crates.insert(c.tileY() * level.width + c.tileX());
    auto wall = [&](int x, int y) {
        return level.isWall(x, y) || (level.inside(x, y) && crates.count(y * level.width + x));
    };
    const int startX = o.tileX(), startY = o.tileY();
    const int startQuarter = CrawlStep::quarterOf(std::floor(o.number("angle", 0) + 0.5));
    const double turnValue = o.has("turn") ? o.number("turn", 0) : 1;
    const int startSense = std::floor(turnValue + 0.5) < 0 ? -1 : 1;
    const double interval = e.interval;
    int x = startX, y = startY, q = startQuarter, sense = startSense;
    double t = 0;
    // The limit grows with the size of the level, 640 steps for one of 10 by 10, and ends a walk
    // that never returns to its start.
    const int limit = 4 * (level.width + level.height) * 8;
    for (int stepCount = 0; stepCount < limit; ++stepCount) {
        const auto r = CrawlStep::step(x, y, q, sense, wall);
        Leg leg;
        leg.start = t;
        leg.fromX = x * TIMELINE_TILE;
        leg.fromY = y * TIMELINE_TILE;
        // An interval of 0.25 gives 0.25 s for a flat step or a face's turn, 0.1875 s for an inner
        // corner and 0.375 s for an outer one.
        if (face && r.kind != CrawlStep::Kind::FLAT) {
            // Turns back on its tile: one interval, no motion.
            leg.toX = leg.fromX;
            leg.toY = leg.fromY;
            t += interval;
            sense = -sense;
        } else if (r.kind == CrawlStep::Kind::INNER) {
            leg.toX = leg.fromX;
            leg.toY = leg.fromY;
            t += 0.75 * interval;
            q = r.quarter;
        } else if (r.kind == CrawlStep::Kind::FLAT) {
            leg.toX = r.x * TIMELINE_TILE;
            leg.toY = r.y * TIMELINE_TILE;
            t += interval;
            x = r.x;
            y = r.y;
        } else {
            leg.curved = true;
            // The tile passed in rounding the corner is the control point of the curve: it pulls
            // the path outwards, and the crawler does not reach its centre.
            leg.controlX = r.swept[1][0] * TIMELINE_TILE;
            leg.controlY = r.swept[1][1] * TIMELINE_TILE;
            leg.toX = r.x * TIMELINE_TILE;
            leg.toY = r.y * TIMELINE_TILE;
            t += 1.5 * interval;
            x = r.x;
            y = r.y;
            q = r.quarter;
        }
        leg.end = t;
        leg.endQuarter = q;
        leg.endSense = sense;
        e.legs.push_back(leg);
        // The sense has to match too, since a face crosses its start tile in both directions.
        // Starting in the middle of a run of three tiles, it makes four flat steps and two turns,
        // so its period is six intervals.
        if (x == startX && y == startY && q == startQuarter && sense == startSense) {
            e.period = t;
            return;
        }
    }
    // Empty legs tell the constructor that the walk did not close.
    e.legs.clear();
}

double EnemyTimeline::shotLifetime(const LevelModel& level, const Enemy& e, double degrees) {
    // As the play state removes a shot: once its plain 6 x 6 box meets a
    // Barrier, or lies wholly outside the world bounds (the region's
    // rectangle and a tile more all round), at its next check.
    double bx = 0, by = 0, bw = level.width * TIMELINE_TILE, bh = level.height * TIMELINE_TILE;
    if (e.region >= 0) {
        const auto& r = level.regions[static_cast<std::size_t>(e.region)];
        bx = r.x - TIMELINE_TILE;
        by = r.y - TIMELINE_TILE;
        bw = r.width + 2 * TIMELINE_TILE;
        bh = r.height + 2 * TIMELINE_TILE;
    }
    const double dx = std::cos(radiansOf(degrees)), dy = std::sin(radiansOf(degrees));
    // The flight is tried every quarter pixel, and the first position that is gone sets the
    // lifetime in seconds. This box starts at the shot's own position, while the one that hurts in
    // harm is shifted by a pixel.
    for (int s = 0; s < 200000; ++s) {
        const double px = e.x + dx * s * 0.25, py = e.y + dy * s * 0.25;
        bool gone = !(px + 6 > bx && bx + bw > px && py + 6 > by && by + bh > py);
        for (const auto& b : level.objects)
            if (b.type == "Barrier" && px + 6 > b.x && px < b.x + b.width && py + 6 > b.y && py < b.y + b.height) gone = true;
        // Checked every other frame: it flies on up to two frames more.
        if (gone) return s * 0.25 / SHOT_SPEED + 2.0 / 60;
    }
    return 200000 * 0.25 / SHOT_SPEED;
}

void EnemyTimeline::legPosition(const std::vector<Leg>& legs, double period, double t, double& x, double& y) {
    const double local = positiveModulo(t, period);
    // Finds the first leg that ends after the local time, which relies on the legs being in time
    // order. A time exactly on a boundary belongs to the leg that starts there. The fallback to
    // the last leg covers rounding at the end of the period.
    auto it = std::upper_bound(legs.begin(), legs.end(), local, [](double v, const Leg& l) { return v < l.end; });
    const Leg& leg = it == legs.end() ? legs.back() : *it;
    const double span = leg.end - leg.start;
    const double s = span > 0 ? std::clamp((local - leg.start) / span, 0.0, 1.0) : 1.0;
    if (leg.curved) {
        const double u = 1 - s;
        x = leg.fromX * u * u + 2 * leg.controlX * u * s + leg.toX * s * s;
        y = leg.fromY * u * u + 2 * leg.controlY * u * s + leg.toY * s * s;
    } else {
        x = leg.fromX + (leg.toX - leg.fromX) * s;
        y = leg.fromY + (leg.toY - leg.fromY) * s;
    }
}

// Appends to out without clearing it, so a caller can collect several enemies in one list. Nothing
// is added while an enemy is harmless.
void EnemyTimeline::harm(std::size_t index, double t, std::vector<Box>& out) const {
    const Enemy& e = _enemies[index];
    switch (e.kind) {
    case Kind::BOMB: {
        if (t < e.delay) return;
        // The cycle starts when its first update plays "idle" and starts the
        // countdown; the explosion hurts from its first frame to its fourth,
        // each end a frame or two late in the game's frame steps.
        const double phase = positiveModulo(t - std::max(e.delay, 0.0), e.period);
        // With a delay of 1 and an interval of 3 the bomb first hurts at t = 4, then again one
        // period later each time.
        if (phase >= e.interval && phase <= e.interval + HURTING_SECONDS + 3.0 / 60)
            out.push_back({e.x + 1, e.y + 1, 6, 6});
        return;
    }
    case Kind::SHOOTER: {
        // Volley n fires when the shooter's clock reaches n intervals.
        const double clock = e.clock + t;
        double longest = 0;
        for (const auto& volley : e.volleys)
            for (const auto& shot : volley) longest = std::max(longest, shot.lifetime);
        // Only volleys that may still be in the air are visited. With a clock of 7, an interval of
        // 2 and a longest lifetime of 3, these are numbers 2 and 3, aged 3 and 1. Numbering starts
        // at 1, so a clock short of one interval gives an empty loop.
        const long last = static_cast<long>(std::floor(clock / e.interval));
        const long first = std::max(1L, static_cast<long>(std::floor((clock - longest) / e.interval)));
        for (long n = first; n <= last; ++n) {
            const double age = clock - n * e.interval;
            const auto& volley = e.volleys[static_cast<std::size_t>((n - 1) % static_cast<long>(e.volleys.size()))];
            for (const auto& shot : volley) {
                // The range was set by the longest-lived shot, so shorter-lived ones of the same
                // volley are dropped here.
                if (age < 0 || age > shot.lifetime) continue;
                const double a = radiansOf(shot.degrees);
                out.push_back({e.x + std::cos(a) * SHOT_SPEED * age + 1, e.y + std::sin(a) * SHOT_SPEED * age + 1, 6, 6});
            }
        }
        return;
    }
    case Kind::FACE:
    case Kind::GHOST: {
        double x = 0, y = 0;
        legPosition(e.legs, e.period, t, x, y);
        out.push_back({x + 1, y + 1, 6, 6});
        return;
    }
    case Kind::ORBITER: {
        double x = e.x, y = e.y;
        // The position is the integral of a velocity that turns at a steady rate, so the start
        // lies on the circle, not at its centre. At speed 32, turn rate 90 and theta 0, the radius
        // is about 20.4, and after 1 s the orbiter is that far right and down. A speed of 0 is
        // skipped because the turn rate may then be 0 as well.
        if (e.speed != 0) {
            const double w = radiansOf(e.turnrate);
            const double a0 = radiansOf(e.theta), a = radiansOf(e.theta + e.turnrate * positiveModulo(t, e.period));
            x += e.speed / w * (std::sin(a) - std::sin(a0));
            y -= e.speed / w * (std::cos(a) - std::cos(a0));
        }
        out.push_back({x + 1, y + 1, 6, 6});
        return;
    }
    case Kind::FISH: {
        double f = 0;
        if (e.period > 0 && t > e.delay) {
            // Even legs swim out and odd ones back. With a duration of 1 and no delay, t = 1.25 is
            // a quarter into leg 1: the easing gives 0.125, so the fish is at 0.875 of its
            // distance.
            const double leg = (t - e.delay) / e.duration;
            const double whole = std::floor(leg);
            const double s = quadInOut(leg - whole);
            f = static_cast<long>(whole) % 2 == 0 ? s : 1 - s;
        }
        const double a = radiansOf(e.angle);
        // No hit box of its own: the whole 8 x 8 frame hurts.
        out.push_back({e.x + std::cos(a) * e.distance * f, e.y + std::sin(a) * e.distance * f, 8, 8});
        return;
    }
    }
}

double EnemyTimeline::topSpeed(std::size_t index) const {
    const Enemy& e = _enemies[index];
    switch (e.kind) {
    case Kind::BOMB: return 0;
    case Kind::SHOOTER: return SHOT_SPEED;
    case Kind::FACE:
    // A bound with room to spare: at an interval of 0.25 it gives about 85 pixels per second,
    // while a flat step moves at 32.
    case Kind::GHOST: return 2 * TIMELINE_TILE / (0.75 * e.interval);
    case Kind::ORBITER: return std::abs(e.speed);
    case Kind::FISH: return 2 * std::abs(e.distance) / e.duration;
    }
    return 0;
}
