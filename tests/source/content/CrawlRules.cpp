/*
 * Turns one player state and one valuation of the world into the moves open from there, and writes
 * a chosen move's changes back. The step fills slot 0, a jump or hop slot 1 if there is one, and
 * timed crossings follow. Step and jump decide where the player goes by testing tiles, and hand
 * the tiles passed through to one sweep that gathers deaths, touched items and saves; a landing
 * adds stomps. Until a move is applied the valuation stays as it was, so the moves from one state
 * are all judged against the same world.
 */
#include "tests/source/content/CrawlRules.h"

#include "tests/source/content/CrawlStep.h"
#include "tests/source/content/EnemyCrossings.h"

#include <stdexcept>

// Scratch state of a single move. The step and the jump get one each, so a changing cell met by
// the jump's aim does not by itself mark the step.
struct CrawlRules::Probe {
    bool active = false;
    bool dependent = false;
    // The crate pushed by this step: it moves until after the step's tests,
    // so they see its cells free and do not push it again.
    int movingCrate = -1;
};

namespace {

// Seconds of a flat step, and of a jump whatever its length. Corners scale it: at 0.25 an inner
// one takes 0.1875 and an outer one 0.375.
double stepInterval(std::uint8_t boots) { return (boots & CrawlWorld::SPEEDY) ? 0.2 : 0.25; }

// The two offsets the stomp looks at along an axis whose foot component is
// `d`: beside the player when 0, the player's row and the floor row when
// +1, the row above and the player's when -1.
std::array<int, 2> stompOffsets(int d) {
    if (d == 0) return {-1, 1};
    if (d > 0) return {0, 1};
    return {-1, 0};
}

}  // namespace

// A crate's placement is cell * 4 + quarter, so >> 2 gives the cell and & 3 the quarter. A crate
// on a cell without its crateZone mark would not be found.
int CrawlRules::crateAt(const CrawlWorld::Valuation& v, int cell) const {
    if (!_world.crateZone[cell]) return -1;
    for (std::size_t k = 0; k < v.crates.size(); ++k)
        if (v.crates[k] >> 2 == cell) return static_cast<int>(k);
    return -1;
}

bool CrawlRules::isWall(const CrawlWorld::Valuation& v, int x, int y) const {
    if (!_world.inside(x, y)) return false;
    const int c = _world.cell(x, y);
    if (_world.wall[c]) return true;
    if (_world.chainOf[c] >= 0 && !v.isSmashed(_world.chainOf[c])) return true;
    return crateAt(v, c) >= 0;
}

int CrawlRules::moves(const CrawlWorld::Valuation& v, int s, Moves& out, bool probeMode) const {
    Probe probe;
    probe.active = probeMode;
    out[0] = Move();
    step(v, s, out[0], probe);
    out[0].dependent = probe.dependent;
    Probe jumpProbe;
    jumpProbe.active = probeMode;
    out[1] = Move();
    int count = 2;
    if (!jump(v, s, out[1], jumpProbe)) {
        // Whether there is a jump at all may hang on a changing cell.
        out[0].dependent |= jumpProbe.dependent;
        // Slot 1 is then free and the first crossing takes it, so readers must go by a move's
        // kind, not by its index.
        count = 1;
    } else {
        out[1].dependent = jumpProbe.dependent;
    }
    bool enters = false;
    for (int i = 0; i < count; ++i) {
        Move& m = out[static_cast<std::size_t>(i)];
        m.death = m.staticDeath || m.exposed;
        // Crossings are looked up only for a move that the timed reach alone makes deadly, in a
        // single region: -2 fails the >= 0 test.
        enters |= m.exposed && !m.staticDeath && !m.dependent && m.timedRegion >= 0;
    }
    if (!_crossings || !enters) return count;
    for (int index : _crossings->from(v.boots, !v.shieldDown, s)) {
        // MAX_MOVES leaves room for 8 crossings after a step and a jump, or 9 after a step alone;
        // further ones are dropped.
        if (count >= MAX_MOVES) break;
        const auto& c = _crossings->at(index);
        Move& m = out[static_cast<std::size_t>(count++)];
        m = Move();
        m.kind = Kind::CROSSING;
        m.target = c.to;
        m.crossing = index;
        m.seconds = c.seconds;
        m.breaksShield = c.shield;
        // Handled one by one: a crossing may go one way only, so the state
        // it starts from is no part of a closure of moves that pair up.
        m.dependent = probeMode;
    }
    return count;
}

void CrawlRules::step(const CrawlWorld::Valuation& v, int s, Move& m, Probe& probe) const {
    const int w = _world.width;
    const int x = CrawlWorld::stateX(s, w), y = CrawlWorld::stateY(s, w);
    const int q = CrawlWorld::stateQuarter(s), t = CrawlWorld::stateSense(s);
    const double interval = stepInterval(v.boots);

    // The player's wall test: pushes a resting crate, explores a wall.
    auto test = [&](int cx, int cy) -> bool {
        if (!_world.inside(cx, cy)) return false;
        const int c = _world.cell(cx, cy);
        if (probe.active && (_world.chainOf[c] >= 0 || _world.crateZone[c])) probe.dependent = true;
        int k = crateAt(v, c);
        if (k == probe.movingCrate) k = -1;
        if (k >= 0) {
            if (!(v.boots & CrawlWorld::PUSHY)) return true;
            const int cq = v.crates[k] & 3;
            // What stops the crate itself: walls, unsmashed chains and other crates. A pushed
            // crate does not push the next one, and its own cell does not block it.
            auto crateWall = [&](int ax, int ay) {
                if (!_world.inside(ax, ay)) return false;
                const int ac = _world.cell(ax, ay);
                if (_world.wall[ac] || (_world.chainOf[ac] >= 0 && !v.isSmashed(_world.chainOf[ac]))) return true;
                const int other = crateAt(v, ac);
                return other >= 0 && other != k;
            };
            const auto r = CrawlStep::step(cx, cy, cq, t, crateWall);
            const auto& crate = _world.crates[k];
            // The refusal comes before the push is noted, so the crate is a plain wall to the
            // player and the move changes nothing.
            if (crate.noCorner && r.kind != CrawlStep::Kind::FLAT) return true;
            const int next = _world.cell(r.x, r.y) * 4 + r.quarter;
            // A probe skips this check: finding a crate means its cell is in a crate zone, so the
            // move is already marked dependent.
            if (!probe.active && !crate.footprint[_world.cell(r.x, r.y)])
                throw std::runtime_error("crate " + std::to_string(crate.objectId) + " pushed to (" +
                                         std::to_string(r.x) + ", " + std::to_string(r.y) +
                                         "), outside the cells worked out for it");
            m.pushes[m.pushCount++] = {k, next};
            probe.movingCrate = k;
            return false;
        }
        const bool wall = _world.wall[c] || (_world.chainOf[c] >= 0 && !v.isSmashed(_world.chainOf[c]));
        if (wall && m.exploredCount < static_cast<int>(m.explored.size())) m.explored[m.exploredCount++] = c;
        return wall;
    };

    const auto n = CrawlStep::normal(q);
    const auto d = CrawlStep::direction(q, t);
    // The starting tile counts too, so live spikes there kill even an inner turn that stays on the
    // tile.
    sweep(v, m, x, y, probe);
    if (test(x + d[0], y + d[1])) {
        m.kind = Kind::INNER;
        // Inner corners turn against the sense, outer ones with it: from quarter 0 with sense 1,
        // an inner corner gives 3 and an outer one 1.
        m.target = _world.state(x, y, CrawlStep::turned(q, -t), t);
        m.seconds = 0.75 * interval;
    } else if (test(x + d[0] + n[0], y + d[1] + n[1])) {
        m.kind = Kind::FLAT;
        sweep(v, m, x + d[0], y + d[1], probe);
        m.target = _world.state(x + d[0], y + d[1], q, t);
        m.seconds = interval;
    } else {
        m.kind = Kind::OUTER;
        sweep(v, m, x + d[0], y + d[1], probe);
        sweep(v, m, x + d[0] + n[0], y + d[1] + n[1], probe);
        m.target = _world.state(x + d[0] + n[0], y + d[1] + n[1], CrawlStep::turned(q, t), t);
        m.seconds = 1.5 * interval;
    }
}

bool CrawlRules::jump(const CrawlWorld::Valuation& v, int s, Move& m, Probe& probe) const {
    if (!(v.boots & CrawlWorld::JUMPY)) return false;
    const int w = _world.width;
    const int x = CrawlWorld::stateX(s, w), y = CrawlWorld::stateY(s, w);
    const int q = CrawlWorld::stateQuarter(s), t = CrawlWorld::stateSense(s);
    const auto n = CrawlStep::normal(q);
    const int range = (v.boots & CrawlWorld::SUPER_JUMPY) ? 4 : 3;
    int found = 0;
    for (int i = 1; i <= range; ++i) {
        const int cx = x - n[0] * i, cy = y - n[1] * i;
        if (!_world.inside(cx, cy)) continue;
        const int c = _world.cell(cx, cy);
        if (probe.active && (_world.chainOf[c] >= 0 || _world.crateZone[c])) probe.dependent = true;
        if (isWall(v, cx, cy)) {
            // The aim explores the wall it finds (a crate's cell never counts).
            if (crateAt(v, c) < 0) m.explored[m.exploredCount++] = c;
            // Distance to the wall; the player lands one tile short of it. With 1 the landing tile
            // is the starting tile and the player just turns over.
            found = i;
            break;
        }
    }
    if (found) {
        m.kind = Kind::JUMP;
        // Take-off: the chain under the feet breaks.
        if ((v.boots & CrawlWorld::SMASHY) && _world.inside(x + n[0], y + n[1])) {
            const int under = _world.cell(x + n[0], y + n[1]);
            if (probe.active && _world.chainOf[under] >= 0) probe.dependent = true;
            const int chain = _world.chainOf[under];
            if (chain >= 0 && !v.isSmashed(chain)) {
                m.smashed = chain;
                m.floorSmash = q == 0;
            }
        }
        for (int k = 0; k < found; ++k) sweep(v, m, x - n[0] * k, y - n[1] * k, probe);
        const int lx = x - n[0] * (found - 1), ly = y - n[1] * (found - 1);
        const int lq = CrawlStep::turned(q, 2);
        landing(v, m, lx, ly, lq, probe);
        m.target = _world.state(lx, ly, lq, -t);
        m.seconds = stepInterval(v.boots);
        return true;
    }
    if (!(v.boots & CrawlWorld::GRAVITY)) return false;
    m.kind = Kind::HOP;
    // The way back passes the same four tiles, so one sweep covers both directions. The 0.75 s
    // below does not depend on SPEEDY.
    for (int k = 0; k <= 3; ++k) sweep(v, m, x - n[0] * k, y - n[1] * k, probe);
    landing(v, m, x, y, q, probe);
    m.target = s;
    m.seconds = 0.75;
    return true;
}

void CrawlRules::sweep(const CrawlWorld::Valuation& v, Move& m, int x, int y, Probe& probe) const {
    if (!_world.inside(x, y)) return;
    const int c = _world.cell(x, y);
    // A tile counts once per move, which keeps spikes and checkpoints from being listed twice.
    for (int i = 0; i < m.sweptCount; ++i)
        if (m.swept[i] == c) return;
    if (m.sweptCount < static_cast<int>(m.swept.size())) m.swept[m.sweptCount++] = c;
    const int item = _world.itemOf[c];
    if (probe.active && (_world.spikeOf[c] >= 0 || (item >= 0 && _world.items[item].boots))) probe.dependent = true;
    if (_world.hazard[c]) m.staticDeath = true;
    if (_world.spikeOf[c] >= 0) {
        if (m.sweptSpikeCount < static_cast<int>(m.sweptSpikes.size())) m.sweptSpikes[m.sweptSpikeCount++] = _world.spikeOf[c];
        if (!v.isStomped(_world.spikeOf[c])) m.staticDeath = true;
    }
    // A gate only adds death: it never waives an enemy.
    const int gate = _world.gateOf[c];
    // Tested against the boots worn before the move: boots picked up on the way do not open a gate
    // in the same move.
    if (gate >= 0 && (_world.gates[gate].needs & ~v.boots) != 0) m.staticDeath = true;
    if (_world.enemy[c]) m.staticDeath = true;
    if (const int timed = _world.timedOf[c]; timed != -1) {
        // The first exposed tile sets the region and a different one turns it into -2, which then
        // stays: regions 0, 0, 1 end as -2. `exposed` must be set after this line, as it tells the
        // first tile.
        m.timedRegion = !m.exposed || m.timedRegion == timed ? timed : -2;
        m.exposed = true;
    }
    if (item >= 0) {
        m.goals |= std::uint64_t(1) << item;
        // Boots already worn are masked out, so touching them again still sets the goal bit but is
        // no change of the world.
        m.boots |= static_cast<std::uint8_t>(_world.items[item].boots & ~v.boots);
    }
    if (_world.exit[c]) m.goals |= std::uint64_t(1) << _world.exitGoal();
    if (_world.checkpointOf[c] >= 0 && m.checkpointCount < static_cast<int>(m.checkpoints.size()))
        m.checkpoints[m.checkpointCount++] = _world.checkpointOf[c];
    // A save puts a broken shield up again.
    if (v.shieldDown && (item >= 0 || _world.checkpointOf[c] >= 0)) {
        m.rearms = true;
        if (probe.active) probe.dependent = true;
    }
}

void CrawlRules::landing(const CrawlWorld::Valuation& v, Move& m, int x, int y, int quarter, Probe& probe) const {
    if (!(v.boots & CrawlWorld::STOMPY)) return;
    const auto n = CrawlStep::normal(quarter);
    // Four tiles at most, which fits the arrays of 4. On a floor, n = (0, 1) gives columns x - 1
    // and x + 1 on rows y and y + 1.
    for (int ox : stompOffsets(n[0]))
        for (int oy : stompOffsets(n[1])) {
            if (!_world.inside(x + ox, y + oy)) continue;
            const int spike = _world.spikeOf[_world.cell(x + ox, y + oy)];
            if (spike < 0) continue;
            if (probe.active) probe.dependent = true;
            if (m.touchedCount < static_cast<int>(m.touchedSpikes.size())) m.touchedSpikes[m.touchedCount++] = spike;
            if (!v.isStomped(spike) && m.stompCount < static_cast<int>(m.stomped.size())) m.stomped[m.stompCount++] = spike;
        }
}

// Does not look at `death` or `dependent`; the caller must pass a usable move. Target, goals,
// checkpoints and explored cells are not stored here either, so the caller has to take them from
// the move.
void CrawlRules::apply(const Move& m, CrawlWorld::Valuation& v) const {
    v.boots |= m.boots;
    if (m.breaksShield) v.shieldDown = true;
    if (m.rearms) v.shieldDown = false;
    if (m.smashed >= 0) v.smashed |= std::uint64_t(1) << m.smashed;
    for (int i = 0; i < m.stompCount; ++i) v.stomp(m.stomped[i]);
    for (int i = 0; i < m.pushCount; ++i) v.crates[m.pushes[i][0]] = m.pushes[i][1];
}
