#include "tests/source/content/EnemyCrossings.h"

#include "tests/source/content/CrawlStep.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <queue>
#include <unordered_map>

namespace {

constexpr int CROSSING_TILE = LevelModel::TILE;
// Shield states of a search node: the shield up and not used; broken with
// no safety left; broken with 1 + r quanta of safety left.
constexpr int SHIELD_UP = 0;
constexpr int SHIELD_BROKEN = 1;
constexpr int SHIELD_STATES = 2 + static_cast<int>(EnemyCrossings::SHIELD_SECONDS / EnemyCrossings::QUANTUM);
// Start phases tried per source at most (more for short cycles would only
// repeat the same moments).
constexpr int START_SAMPLES = 32;

int quantaOf(double seconds) { return static_cast<int>(std::lround(seconds / EnemyCrossings::QUANTUM)); }

// The widest run of set flags round a cycle: its first index and length
// (0 and the cycle's length when all are set; -1 and 0 when none is).
std::pair<int, int> widestRun(const std::vector<char>& flags) {
    const int n = static_cast<int>(flags.size());
    if (std::all_of(flags.begin(), flags.end(), [](char f) { return f != 0; })) return {0, n};
    int bestStart = -1, bestLength = 0;
    for (int s = 0; s < n; ++s) {
        if (!flags[static_cast<std::size_t>(s)] || flags[static_cast<std::size_t>((s + n - 1) % n)]) continue;
        int length = 0;
        while (length < n && flags[static_cast<std::size_t>((s + length) % n)]) ++length;
        if (length > bestLength) {
            bestLength = length;
            bestStart = s;
        }
    }
    return {bestStart, bestLength};
}

struct PhaseBits {
    std::vector<std::uint64_t> words;
    void resize(int n) { words.assign(static_cast<std::size_t>((n + 63) / 64), 0); }
    bool test(int i) const { return (words[static_cast<std::size_t>(i >> 6)] >> (i & 63)) & 1u; }
    void set(int i) { words[static_cast<std::size_t>(i >> 6)] |= std::uint64_t(1) << (i & 63); }
};

}  // namespace

struct EnemyCrossings::Arena {
    int region = -1;
    bool shield = false;
    int period = 1;
    double origin = 0;
    double stepInterval = 0.25;
    CrawlWorld::Valuation v;
    std::vector<std::size_t> enemies;
    // Per phase of the cycle: every box that hurts within SLACK of it (each
    // grown by what its enemy travels between the moments looked at, and a
    // pixel for the sampling), and the box around them all.
    std::vector<std::vector<EnemyTimeline::Box>> harm;
    std::vector<EnemyTimeline::Box> around;

    struct Move {
        CrawlRules::Kind kind = CrawlRules::Kind::FLAT;
        int target = 0;
        int duration = 0;
        bool exposed = false;
        std::vector<int> explored;
        // Per start phase: worked out, and safe (no shield).
        PhaseBits known, safe;
    };
    struct Node {
        int state = 0;
        bool exposed = false;
        std::vector<Move> moves;
        // Cells the aim of a stop explores here.
        std::vector<int> aim;
        PhaseBits waitKnown, waitSafe;
    };
    std::unordered_map<int, int> localOf;
    std::vector<Node> nodes;

    // A search's nodes, by key: reached when stamped with the search's
    // number (the table is not cleared between searches).
    struct Entry {
        int elapsed = 0;
        std::uint64_t parent = ~std::uint64_t(0);
        int move = -2;  // -1 a wait, -2 the start
        int node = 0, phase = 0, shield = 0;
    };
    std::vector<Entry> entries;
    std::vector<std::uint32_t> stamps;
    std::uint32_t search = 0;
    Entry* find(std::uint64_t key) {
        return key < stamps.size() && stamps[key] == search ? &entries[key] : nullptr;
    }
    void put(std::uint64_t key, const Entry& e) {
        if (key >= stamps.size()) {
            const std::size_t size = std::max<std::size_t>(key + 1, stamps.size() * 2);
            stamps.resize(size, 0);
            entries.resize(size);
        }
        stamps[key] = search;
        entries[key] = e;
    }
};

EnemyCrossings::EnemyCrossings(const CrawlWorld& world, const EnemyTimeline& timeline)
    : _world(world), _timeline(timeline), _rules(world) {
    _regionEnemies.resize(world.regions.size());
    _periods.assign(world.regions.size(), 0);
    _origins.assign(world.regions.size(), 0);
    std::vector<double> startUp(world.regions.size(), 0);
    for (std::size_t e = 0; e < timeline.enemies().size(); ++e) {
        const auto& enemy = timeline.enemies()[e];
        if (enemy.region < 0 || enemy.region >= static_cast<int>(world.regions.size())) continue;
        const auto r = static_cast<std::size_t>(enemy.region);
        _regionEnemies[r].push_back(e);
        startUp[r] = std::max(startUp[r], std::max(enemy.delay, 0.0));
    }
    for (std::size_t r = 0; r < world.regions.size(); ++r) {
        if (_regionEnemies[r].empty()) continue;
        long period = 1;
        for (std::size_t e : _regionEnemies[r]) {
            const double seconds = timeline.enemies()[e].period;
            if (seconds <= 0) continue;
            const long quanta = std::max(1L, std::lround(seconds / QUANTUM));
            period = std::lcm(period, quanta);
            if (period > MAX_PERIOD) break;
        }
        if (period > MAX_PERIOD) {
            _problems.push_back("the enemies of " + world.regions[r].room + " repeat only after more than " +
                                std::to_string(MAX_PERIOD / 240) + " s: their timing is not followed");
            continue;
        }
        _periods[r] = static_cast<int>(period);
        const double cycle = period * QUANTUM;
        _origins[r] = cycle * std::ceil((startUp[r] + 1) / cycle);
    }
}

EnemyCrossings::~EnemyCrossings() = default;

int EnemyCrossings::period(int region) const {
    return region >= 0 && region < static_cast<int>(_periods.size()) ? _periods[static_cast<std::size_t>(region)] : 0;
}

double EnemyCrossings::origin(int region) const {
    return region >= 0 && region < static_cast<int>(_origins.size()) ? _origins[static_cast<std::size_t>(region)] : 0;
}

const std::vector<std::size_t>& EnemyCrossings::enemiesOf(int region) const {
    static const std::vector<std::size_t> none;
    return region >= 0 && region < static_cast<int>(_regionEnemies.size()) ? _regionEnemies[static_cast<std::size_t>(region)]
                                                                           : none;
}

EnemyTimeline::Box EnemyCrossings::playerBox(const CrawlWorld& world, CrawlRules::Kind kind, int from, int to,
                                             double duration, double stepInterval, double seconds) {
    const int w = world.width;
    const double fx = CrawlWorld::stateX(from, w) * CROSSING_TILE, fy = CrawlWorld::stateY(from, w) * CROSSING_TILE;
    const double tx = CrawlWorld::stateX(to, w) * CROSSING_TILE, ty = CrawlWorld::stateY(to, w) * CROSSING_TILE;
    const double s = duration > 0 ? std::clamp(seconds / duration, 0.0, 1.0) : 1.0;
    double x = fx, y = fy;
    switch (kind) {
    case CrawlRules::Kind::FLAT:
    case CrawlRules::Kind::JUMP:
        x = fx + (tx - fx) * s;
        y = fy + (ty - fy) * s;
        break;
    case CrawlRules::Kind::OUTER: {
        // The quadratic curve through the open tile straight ahead.
        const auto d = CrawlStep::direction(CrawlWorld::stateQuarter(from), CrawlWorld::stateSense(from));
        const double cx = fx + d[0] * CROSSING_TILE, cy = fy + d[1] * CROSSING_TILE;
        const double u = 1 - s;
        x = fx * u * u + 2 * cx * u * s + tx * s * s;
        y = fy * u * u + 2 * cy * u * s + ty * s * s;
        break;
    }
    case CrawlRules::Kind::HOP: {
        // Out three tiles in one step interval, a pause, back in another.
        const auto n = CrawlStep::normal(CrawlWorld::stateQuarter(from));
        const double ox = fx - 3 * n[0] * CROSSING_TILE, oy = fy - 3 * n[1] * CROSSING_TILE;
        double f = 1;
        if (seconds < stepInterval) f = seconds / stepInterval;
        else if (seconds > duration - stepInterval) f = std::max(0.0, (duration - seconds) / stepInterval);
        x = fx + (ox - fx) * f;
        y = fy + (oy - fy) * f;
        break;
    }
    default: break;
    }
    return {x + 1, y + 1, 6, 6};
}

EnemyCrossings::Arena& EnemyCrossings::arena(int region, std::uint8_t boots, bool shield) {
    auto& slot = _arenas[{region, boots, shield}];
    if (slot) return *slot;
    slot = std::make_unique<Arena>();
    Arena& a = *slot;
    a.region = region;
    a.shield = shield;
    a.period = std::max(1, period(region));
    a.origin = origin(region);
    a.stepInterval = (boots & CrawlWorld::SPEEDY) ? 0.2 : 0.25;
    a.v = _world.initial();
    a.v.boots = boots;
    a.enemies = enemiesOf(region);
    // Boxes are taken at five moments SLACK / 2 apart; each grows by what
    // its enemy travels between two of them, and half a pixel for the
    // player's own travel between the quanta looked at.
    a.harm.resize(static_cast<std::size_t>(a.period));
    a.around.resize(static_cast<std::size_t>(a.period));
    std::vector<EnemyTimeline::Box> boxes;
    for (int phase = 0; phase < a.period; ++phase) {
        auto& list = a.harm[static_cast<std::size_t>(phase)];
        for (std::size_t e : a.enemies) {
            const double grow = 0.5 + _timeline.topSpeed(e) * SLACK / 4;
            for (int j = -2; j <= 2; ++j) {
                boxes.clear();
                _timeline.harm(e, a.origin + phase * QUANTUM + j * SLACK / 2, boxes);
                for (const auto& b : boxes) list.push_back(b.grown(grow));
            }
        }
        double left = 1e18, top = 1e18, right = -1e18, bottom = -1e18;
        for (const auto& b : list) {
            left = std::min(left, b.left);
            top = std::min(top, b.top);
            right = std::max(right, b.left + b.width);
            bottom = std::max(bottom, b.top + b.height);
        }
        a.around[static_cast<std::size_t>(phase)] = EnemyTimeline::Box{left, top, right - left, bottom - top};
    }
    return a;
}

void EnemyCrossings::search(Arena& a, int start, std::vector<int>& found) {
    const int N = a.period;
    // Whether the player's box meets an enemy at a phase of the cycle, with
    // the slack on both sides.
    auto hits = [&](const EnemyTimeline::Box& player, int phase) {
        if (!a.around[static_cast<std::size_t>(phase)].overlaps(player)) return false;
        for (const auto& b : a.harm[static_cast<std::size_t>(phase)])
            if (b.overlaps(player)) return true;
        return false;
    };
    // The node of a state, made with its moves on first use.
    auto nodeOf = [&](int state) -> int {
        auto it = a.localOf.find(state);
        if (it != a.localOf.end()) return it->second;
        Arena::Node node;
        node.state = state;
        const int cell = state >> 3;
        node.exposed = _world.timedOf[static_cast<std::size_t>(cell)] != -1;
        CrawlRules::Moves raw;
        const int count = _rules.moves(a.v, state, raw, true);
        for (int i = 0; i < count; ++i) {
            const auto& m = raw[static_cast<std::size_t>(i)];
            if (m.kind == CrawlRules::Kind::JUMP && !m.dependent)
                node.aim.assign(m.explored.begin(), m.explored.begin() + m.exploredCount);
            // Only moves that change nothing and look at nothing that
            // changes, through no reach but this region's. A start is a
            // save the player stands on: what its own tile holds (an item
            // taken on arriving there, a checkpoint) is touched again.
            if (m.dependent || m.staticDeath) continue;
            const int item = _world.itemOf[static_cast<std::size_t>(cell)];
            const std::uint64_t own = !node.exposed && item >= 0 ? std::uint64_t(1) << item : 0;
            bool otherCheckpoint = false;
            for (int k = 0; k < m.checkpointCount; ++k)
                otherCheckpoint |= node.exposed || m.checkpoints[static_cast<std::size_t>(k)] != _world.checkpointOf[static_cast<std::size_t>(cell)];
            if ((m.goals & ~own) || otherCheckpoint || m.smashed >= 0 || m.stompCount || m.pushCount) continue;
            if (m.boots && !own) continue;
            if (m.timedRegion != -1 && m.timedRegion != a.region) continue;
            Arena::Move move;
            move.kind = m.kind;
            move.target = m.target;
            move.duration = quantaOf(m.seconds);
            move.exposed = m.timedRegion == a.region;
            move.explored.assign(m.explored.begin(), m.explored.begin() + m.exploredCount);
            move.known.resize(N);
            move.safe.resize(N);
            node.moves.push_back(std::move(move));
        }
        node.waitKnown.resize(N);
        node.waitSafe.resize(N);
        a.nodes.push_back(std::move(node));
        const int index = static_cast<int>(a.nodes.size()) - 1;
        a.localOf.emplace(state, index);
        return index;
    };
    // A move (or, with `move` -1, one quantum of waiting) from the node at
    // `phase` with the shield in `shield`: the shield state after, or -1
    // when the player is touched.
    auto simulate = [&](int node, int move, int phase, int shield) -> int {
        Arena::Node& n = a.nodes[static_cast<std::size_t>(node)];
        PhaseBits* known = move < 0 ? &n.waitKnown : &n.moves[static_cast<std::size_t>(move)].known;
        PhaseBits* safe = move < 0 ? &n.waitSafe : &n.moves[static_cast<std::size_t>(move)].safe;
        if (shield == SHIELD_BROKEN && known->test(phase)) return safe->test(phase) ? SHIELD_BROKEN : -1;
        const CrawlRules::Kind kind = move < 0 ? CrawlRules::Kind::INNER : n.moves[static_cast<std::size_t>(move)].kind;
        const int target = move < 0 ? n.state : n.moves[static_cast<std::size_t>(move)].target;
        const int duration = move < 0 ? 1 : n.moves[static_cast<std::size_t>(move)].duration;
        int state = shield;
        double safeUntil = shield >= 2 ? (shield - 1) * QUANTUM : -1;
        bool touched = false;
        for (int k = 0; k <= duration; ++k) {
            const double s = k * QUANTUM;
            if (s < safeUntil) continue;
            const auto box = playerBox(_world, kind, n.state, target, duration * QUANTUM, a.stepInterval, s);
            if (!hits(box.grown(0.5), (phase + k) % N)) continue;
            touched = true;
            if (state != SHIELD_UP) {
                state = -1;
                break;
            }
            state = SHIELD_BROKEN;
            safeUntil = s + SHIELD_SECONDS;
        }
        // The safety left after the move.
        if (state >= SHIELD_BROKEN) {
            const double left = safeUntil - duration * QUANTUM;
            state = left > 0 ? std::min(SHIELD_STATES - 1, 1 + static_cast<int>(left / QUANTUM)) : SHIELD_BROKEN;
        }
        if (shield == SHIELD_BROKEN) {
            known->set(phase);
            if (!touched) safe->set(phase);
        }
        return state;
    };

    const int startNode = nodeOf(start);
    if (a.nodes[static_cast<std::size_t>(startNode)].exposed) return;
    const int U = a.shield ? SHIELD_STATES : 1;
    const int firstShield = a.shield ? SHIELD_UP : SHIELD_BROKEN;
    auto keyOf = [&](int node, int phase, int shield) {
        const int u = a.shield ? shield : 0;
        return (static_cast<std::uint64_t>(node) * static_cast<std::uint64_t>(N) + static_cast<std::uint64_t>(phase)) *
                   static_cast<std::uint64_t>(U) +
               static_cast<std::uint64_t>(u);
    };
    struct Path {
        std::vector<Step> steps;
        int elapsed = 0;
        bool usedShield = false;
    };
    // Per end state, per start sample: the way found.
    std::map<int, std::map<int, Path>> ways;
    const int sampleStep = std::max(1, N / START_SAMPLES);
    const int samples = (N + sampleStep - 1) / sampleStep;
    for (int sample = 0; sample < samples; ++sample) {
        const int phase0 = sample * sampleStep;
        ++a.search;
        using Entry = Arena::Entry;
        using QueueItem = std::pair<int, std::uint64_t>;
        std::priority_queue<QueueItem, std::vector<QueueItem>, std::greater<QueueItem>> queue;
        const std::uint64_t root = keyOf(startNode, phase0, firstShield);
        a.put(root, {0, ~std::uint64_t(0), -2, startNode, phase0, firstShield});
        queue.push({0, root});
        std::map<int, Path> ends;
        auto finish = [&](std::uint64_t key, const Entry& last, int move, int endState, int elapsed, int shieldAfter) {
            if (ends.count(endState) && ends[endState].elapsed <= elapsed) return;
            Path path;
            path.elapsed = elapsed;
            path.usedShield = a.shield && shieldAfter != SHIELD_UP;
            // The actions back to the start (a move index, or -1 for a
            // quantum of waiting), each with its node and phase.
            struct Action {
                int node, phase, move;
            };
            std::vector<Action> actions{{last.node, last.phase, move}};
            for (std::uint64_t k = key;;) {
                const Entry& e = *a.find(k);
                if (e.move == -2) break;
                const Entry& p = *a.find(e.parent);
                actions.push_back({p.node, p.phase, e.move});
                k = e.parent;
            }
            std::reverse(actions.begin(), actions.end());
            int waited = 0;
            for (const auto& act : actions) {
                if (act.move < 0) {
                    ++waited;
                    continue;
                }
                const auto& n = a.nodes[static_cast<std::size_t>(act.node)];
                const auto& m = n.moves[static_cast<std::size_t>(act.move)];
                path.steps.push_back({n.state, m.target, m.kind, waited, act.phase, m.duration});
                waited = 0;
            }
            ends[endState] = std::move(path);
        };
        while (!queue.empty()) {
            const auto [elapsed, key] = queue.top();
            queue.pop();
            const Entry here = *a.find(key);
            if (here.elapsed != elapsed) continue;
            const int moveCount = static_cast<int>(a.nodes[static_cast<std::size_t>(here.node)].moves.size());
            for (int mi = -1; mi < moveCount; ++mi) {
                // No waiting at the start: the player waits there before the
                // crossing, at the phase this search starts from.
                if (mi < 0 && here.move == -2) continue;
                const Arena::Move* m = mi < 0 ? nullptr : &a.nodes[static_cast<std::size_t>(here.node)].moves[static_cast<std::size_t>(mi)];
                if (here.move == -2 && m && !m->exposed) continue;
                const int after = simulate(here.node, mi, here.phase, here.shield);
                if (after < 0) continue;
                const int duration = m ? m->duration : 1;
                const int target = m ? m->target : a.nodes[static_cast<std::size_t>(here.node)].state;
                const int phase = (here.phase + duration) % N;
                const int nextElapsed = elapsed + duration;
                if (m && _world.timedOf[static_cast<std::size_t>(target >> 3)] == -1) {
                    finish(key, here, mi, target, nextElapsed, after);
                    continue;
                }
                const int next = m ? nodeOf(target) : here.node;
                const std::uint64_t nk = keyOf(next, phase, after);
                if (const Entry* known = a.find(nk); known && known->elapsed <= nextElapsed) continue;
                a.put(nk, {nextElapsed, key, mi, next, phase, after});
                queue.push({nextElapsed, nk});
            }
        }
        for (auto& [end, path] : ends) ways[end][sample] = std::move(path);
    }
    // Per end: the widest run of start samples that work, and the way from
    // its middle.
    for (auto& [end, bySample] : ways) {
        std::vector<char> works(static_cast<std::size_t>(samples), 0);
        for (const auto& [sample, path] : bySample) works[static_cast<std::size_t>(sample)] = 1;
        const auto [bestStart, bestLength] = widestRun(works);
        const int middle = (bestStart + bestLength / 2) % samples;
        const Path& path = bySample.at(middle);
        Crossing c;
        c.region = a.region;
        c.from = start;
        c.to = end;
        c.shield = path.usedShield;
        c.steps = path.steps;
        c.seconds = path.elapsed * QUANTUM;
        c.stepInterval = a.stepInterval;
        c.slack = bestLength >= samples ? N : (bestLength - 1) * sampleStep / 2;
        const bool jumpy = (a.v.boots & CrawlWorld::JUMPY) != 0;
        for (const auto& step : c.steps) {
            const int node = a.localOf.at(step.from);
            const auto& n = a.nodes[static_cast<std::size_t>(node)];
            // Every crossing starts from a stop; so does every move after a wait.
            if (jumpy && (step.wait > 0 || &step == &c.steps.front())) c.explored.insert(c.explored.end(), n.aim.begin(), n.aim.end());
            for (const auto& m : n.moves)
                if (m.target == step.to && m.kind == step.kind) {
                    c.explored.insert(c.explored.end(), m.explored.begin(), m.explored.end());
                    break;
                }
        }
        _crossings.push_back(std::move(c));
        found.push_back(static_cast<int>(_crossings.size()) - 1);
    }
}

std::optional<int> EnemyCrossings::deadlyPhase(const Crossing& c, int margin) const {
    const int N = period(c.region);
    if (N <= 1 || c.steps.empty()) return std::nullopt;
    // The moves played on end from the start: up to the first stop.
    std::size_t count = 1;
    while (count < c.steps.size() && c.steps[count].wait == 0) ++count;
    // The player's box at each quantum of those moves, shrunk by a pixel
    // so that a touch is a true overlap.
    std::vector<EnemyTimeline::Box> player;
    for (std::size_t i = 0; i < count; ++i) {
        const Step& step = c.steps[i];
        for (int q = 0; q < step.duration || (i + 1 == count && q == step.duration); ++q) {
            const auto box = playerBox(_world, step.kind, step.from, step.to, step.duration * QUANTUM, c.stepInterval,
                                       q * QUANTUM);
            player.push_back(box.grown(-1));
        }
    }
    // Per phase of the cycle: whether the player's box at each quantum of
    // the moves would meet an enemy, looked up as the moves go.
    const double origin = this->origin(c.region);
    std::vector<EnemyTimeline::Box> boxes;
    auto hit = [&](int phase, const EnemyTimeline::Box& box) {
        for (std::size_t e : enemiesOf(c.region)) {
            boxes.clear();
            _timeline.harm(e, origin + phase * QUANTUM, boxes);
            for (const auto& b : boxes)
                if (b.overlaps(box)) return true;
        }
        return false;
    };
    std::vector<char> sure(static_cast<std::size_t>(N), 0);
    for (int start = 0; start < N; ++start) {
        int run = 0;
        for (std::size_t q = 0; q < player.size() && run < margin; ++q)
            run = hit((start + static_cast<int>(q)) % N, player[q]) ? run + 1 : 0;
        sure[static_cast<std::size_t>(start)] = run >= margin;
    }
    // The widest run of sure starts (round the cycle), if wide enough.
    const auto [bestStart, bestLength] = widestRun(sure);
    if (bestStart < 0 || bestLength < 2 * margin + 1) return std::nullopt;
    return (bestStart + bestLength / 2) % N;
}

const std::vector<int>& EnemyCrossings::from(std::uint8_t boots, bool shieldUp, int s) {
    // The boots that matter: those of the timing, and those a design gate
    // asks for (a gate kills a player without them).
    std::uint8_t gated = 0;
    for (const auto& g : _world.gates) gated |= g.needs;
    const bool shield = shieldUp && (boots & CrawlWorld::STURDY);
    const std::uint8_t timing = boots & static_cast<std::uint8_t>(TIMING_BOOTS | gated);
    auto [it, fresh] = _from.try_emplace({timing, shield, s});
    if (!fresh) return it->second;
    std::vector<int>& found = it->second;
    if (_world.timedOf[static_cast<std::size_t>(s >> 3)] != -1) return found;
    CrawlWorld::Valuation v = _world.initial();
    v.boots = timing;
    CrawlRules::Moves raw;
    const int count = _rules.moves(v, s, raw, true);
    std::vector<int> regions;
    for (int i = 0; i < count; ++i) {
        const auto& m = raw[static_cast<std::size_t>(i)];
        if (m.dependent || m.staticDeath || m.timedRegion < 0) continue;
        if (period(m.timedRegion) <= 0) continue;
        if (std::find(regions.begin(), regions.end(), m.timedRegion) == regions.end()) regions.push_back(m.timedRegion);
    }
    for (int region : regions) {
        std::vector<int> plain;
        search(arena(region, timing, false), s, plain);
        found.insert(found.end(), plain.begin(), plain.end());
        // The shield is counted on against enemies that stand still only: a
        // search with it over a moving cycle costs a hundred times more.
        if (!shield || period(region) != 1) continue;
        std::vector<int> shielded;
        search(arena(region, timing, true), s, shielded);
        for (int index : shielded) {
            const auto& c = _crossings[static_cast<std::size_t>(index)];
            const bool known = std::any_of(plain.begin(), plain.end(),
                                           [&](int p) { return _crossings[static_cast<std::size_t>(p)].to == c.to; });
            if (!known && c.shield) found.push_back(index);
        }
    }
    return found;
}
