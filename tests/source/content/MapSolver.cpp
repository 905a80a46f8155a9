#include "tests/source/content/MapSolver.h"

#include "tests/source/content/CrawlStep.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <queue>
#include <set>
#include <sstream>
#include <stdexcept>

namespace {

// More world states than this means the level's changing parts are too
// many or too free for the proof to finish in time.
constexpr std::size_t MAX_WORLD_STATES = 250000;
constexpr int MAX_REPORTS = 12;
constexpr double PICKUP_SECONDS = 1.45;

std::string clock(double seconds) {
    const long total = std::lround(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
    return text;
}

// Tarjan's strongly connected components over nodes 0..count-1 of a graph
// given as successor lists stored flat (`start[v]` to `start[v + 1]` in
// `list`), without recursion. Components come out numbered in reverse
// topological order: every successor of a component has a smaller number
// unless it is in the same one.
std::vector<int> components(const std::vector<int>& start, const std::vector<int>& list, int& componentCount) {
    const int count = static_cast<int>(start.size()) - 1;
    std::vector<int> index(count, -1), low(count, 0), comp(count, -1);
    std::vector<int> stack;
    std::vector<char> onStack(count, 0);
    std::vector<std::pair<int, int>> frames;  // node, next successor
    int counter = 0;
    componentCount = 0;
    for (int root = 0; root < count; ++root) {
        if (index[root] >= 0) continue;
        frames.push_back({root, start[root]});
        index[root] = low[root] = counter++;
        stack.push_back(root);
        onStack[root] = 1;
        while (!frames.empty()) {
            auto& [v, next] = frames.back();
            if (next < start[v + 1]) {
                const int w = list[next++];
                if (index[w] < 0) {
                    index[w] = low[w] = counter++;
                    stack.push_back(w);
                    onStack[w] = 1;
                    frames.push_back({w, start[w]});
                } else if (onStack[w]) {
                    low[v] = std::min(low[v], index[w]);
                }
                continue;
            }
            const int done = v;
            if (low[done] == index[done]) {
                while (true) {
                    const int w = stack.back();
                    stack.pop_back();
                    onStack[w] = 0;
                    comp[w] = componentCount;
                    if (w == done) break;
                }
                ++componentCount;
            }
            frames.pop_back();
            if (!frames.empty()) low[frames.back().first] = std::min(low[frames.back().first], low[done]);
        }
    }
    return comp;
}

}  // namespace

namespace {

// Sets of spikes, one bit each.
using Bits = std::array<std::uint64_t, 4>;

Bits allBits() {
    Bits b;
    b.fill(~std::uint64_t(0));
    return b;
}

Bits orBits(const Bits& a, const Bits& b) { return {a[0] | b[0], a[1] | b[1], a[2] | b[2], a[3] | b[3]}; }
Bits andBits(const Bits& a, const Bits& b) { return {a[0] & b[0], a[1] & b[1], a[2] & b[2], a[3] & b[3]}; }

Bits touchedBits(const CrawlRules::Move& m) {
    Bits b{};
    for (int i = 0; i < m.touchedCount; ++i) b[m.touchedSpikes[i] >> 6] |= std::uint64_t(1) << (m.touchedSpikes[i] & 63);
    return b;
}

// The spikes surely gone once a move is made: those it stomps and those it
// walks over (it could not be made with them standing).
Bits goneAfter(const CrawlRules::Move& m) {
    Bits b = touchedBits(m);
    for (int i = 0; i < m.sweptSpikeCount; ++i) b[m.sweptSpikes[i] >> 6] |= std::uint64_t(1) << (m.sweptSpikes[i] & 63);
    return b;
}

// A bit set of a fixed size.
struct BitSet {
    std::vector<std::uint64_t> words;

    explicit BitSet(std::size_t size = 0) : words((size + 63) / 64, 0) {}
    void set(int i) { words[i >> 6] |= std::uint64_t(1) << (i & 63); }
    bool test(int i) const { return (words[i >> 6] >> (i & 63)) & 1; }
    void orWith(const BitSet& other) {
        for (std::size_t i = 0; i < words.size(); ++i) words[i] |= other.words[i];
    }
    template <class F>
    void forEach(F&& f) const {
        for (std::size_t i = 0; i < words.size(); ++i)
            for (std::uint64_t w = words[i]; w; w &= w - 1) f(static_cast<int>(i * 64 + __builtin_ctzll(w)));
    }
};

}  // namespace

struct MapSolver::Config {
    // The places of crates and chains and the boots; `v.stomped` holds every
    // spike some play into this world state stomped.
    CrawlWorld::Valuation v;
    int rank = 0;
    std::vector<int> seeds;
    std::unordered_set<int> seedSet;
    // Seeds where a save puts the player back after a death.
    std::unordered_set<int> saves;
    // Per seed: the spikes every play reaching it has stomped.
    std::unordered_map<int, Bits> seedMust;
    // Per seed: the goals reachable from it.
    std::unordered_map<int, std::uint64_t> seedGoals;
    bool queued = false;
};

struct MapSolver::NeutralGraph {
    // Per player state: its component, or -1 for a state handled one by
    // one (its moves look at a changing part of the world).
    std::vector<std::int32_t> nodeOf;
    struct Node {
        std::uint64_t goals = 0;
        std::vector<int> nodes;
        std::vector<int> zones;
        std::vector<int> checkpoints;
        std::vector<int> members;
        int example = 0;
        // Some member can walk into its death (and so back to the last save).
        bool canDie = false;
    };
    std::vector<Node> nodes;
    // The states handled one by one that components' moves lead to,
    // numbered, and per component what it reaches through components
    // alone: components, such states, checkpoints, goals, a death.
    std::vector<int> exits;
    std::unordered_map<int, int> exitIndex;
    std::vector<BitSet> reachNodes;
    std::vector<BitSet> reachExits;
    std::vector<BitSet> reachCheckpoints;
    std::vector<std::uint64_t> reachGoals;
    std::vector<char> reachDies;
};

// One world state's graph: components of the neutral graph and player
// states taken one by one, each "starred" with the spikes the move into it
// surely stomped (so that a hop, which lands where it started, still tells
// its landing from the walk that came before it). Stomp sets are numbers in
// the solver's table of them (0: none); the lists are stored flat.
struct MapSolver::View {
    struct Node {
        int base = 0;  // >= 0 a component, < 0 ~state
        int star = 0;
    };
    struct Edge {
        int to = 0;
        int stomps = 0;
    };
    // A move into another world state, or a save it makes.
    struct Jump {
        int config = 0;
        int state = 0;
        int stomps = 0;
    };
    std::vector<Node> nodes;
    std::vector<int> edgeStart, eventStart, saveStart;
    std::vector<Edge> edgeList;
    std::vector<Jump> eventList, saveList;
    // Sorted (base, star) keys and their nodes.
    std::vector<std::pair<std::uint64_t, int>> keys;

    static std::uint64_t key(int base, int star) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(base)) << 32) | static_cast<std::uint32_t>(star);
    }
    int find(int base, int star) const {
        const auto k = key(base, star);
        auto it = std::lower_bound(keys.begin(), keys.end(), std::make_pair(k, 0));
        return it != keys.end() && it->first == k ? it->second : -1;
    }
    struct Range {
        const Edge* b;
        const Edge* e;
        const Edge* begin() const { return b; }
        const Edge* end() const { return e; }
    };
    struct JumpRange {
        const Jump* b;
        const Jump* e;
        const Jump* begin() const { return b; }
        const Jump* end() const { return e; }
    };
    Range edges(int n) const { return {edgeList.data() + edgeStart[n], edgeList.data() + edgeStart[n + 1]}; }
    JumpRange events(int n) const { return {eventList.data() + eventStart[n], eventList.data() + eventStart[n + 1]}; }
    JumpRange saves(int n) const { return {saveList.data() + saveStart[n], saveList.data() + saveStart[n + 1]}; }
};

MapSolver::MapSolver(const LevelModel& level)
    : _world(level),
      _timeline(level),
      _crossings(std::make_unique<EnemyCrossings>(_world, _timeline)),
      _rules(_world, _crossings.get()) {}

MapSolver::~MapSolver() = default;

const MapSolver::NeutralGraph& MapSolver::graph(std::uint16_t key) {
    auto it = _graphs.find(key);
    if (it != _graphs.end()) return *it->second;
    auto g = std::make_unique<NeutralGraph>();
    const int stateCount = _world.stateCount();
    g->nodeOf.assign(stateCount, -1);
    CrawlWorld::Valuation probe = _world.initial();
    probe.boots = static_cast<std::uint8_t>(key & 0xFF);
    probe.shieldDown = (key & 0x100) != 0;

    // Condensable states and their moves (CSR).
    std::vector<int> states;
    std::vector<int> localOf(stateCount, -1);
    std::vector<int> edgeStart{0};
    std::vector<int> edges;
    std::vector<std::uint64_t> goals;
    std::vector<std::vector<int>> checkpoints;
    std::vector<char> canDie;
    CrawlRules::Moves out;
    for (int y = 0; y < _world.height; ++y)
        for (int x = 0; x < _world.width; ++x) {
            const int c = _world.cell(x, y);
            if (_world.wall[c]) continue;
            for (int q = 0; q < 4; ++q) {
                const auto n = CrawlStep::normal(q);
                if (!_world.inside(x + n[0], y + n[1])) continue;
                const int under = _world.cell(x + n[0], y + n[1]);
                if (!_world.wall[under] && _world.chainOf[under] < 0 && !_world.crateZone[under]) continue;
                for (int t : {-1, 1}) {
                    const int s = _world.state(x, y, q, t);
                    const int count = _rules.moves(probe, s, out, true);
                    bool dependent = false;
                    for (int i = 0; i < count; ++i) dependent |= out[i].dependent;
                    if (dependent) continue;
                    localOf[s] = static_cast<int>(states.size());
                    states.push_back(s);
                    std::uint64_t touched = 0;
                    std::vector<int> cps;
                    char dies = 0;
                    for (int i = 0; i < count; ++i) {
                        if (out[i].death) {
                            dies = 1;
                            continue;
                        }
                        edges.push_back(out[i].target);
                        touched |= out[i].goals;
                        for (int k = 0; k < out[i].checkpointCount; ++k) cps.push_back(out[i].checkpoints[k]);
                    }
                    edgeStart.push_back(static_cast<int>(edges.size()));
                    goals.push_back(touched);
                    checkpoints.push_back(std::move(cps));
                    canDie.push_back(dies);
                }
            }
        }
    std::vector<int> localStart{0}, localEdges;
    for (std::size_t v = 0; v < states.size(); ++v) {
        for (int e = edgeStart[v]; e < edgeStart[v + 1]; ++e)
            if (localOf[edges[e]] >= 0) localEdges.push_back(localOf[edges[e]]);
        localStart.push_back(static_cast<int>(localEdges.size()));
    }
    int componentCount = 0;
    const auto comp = components(localStart, localEdges, componentCount);
    g->nodes.resize(componentCount);
    for (std::size_t i = 0; i < states.size(); ++i) {
        g->nodeOf[states[i]] = comp[i];
        g->nodes[comp[i]].example = states[i];
        g->nodes[comp[i]].members.push_back(states[i]);
    }
    for (std::size_t i = 0; i < states.size(); ++i) {
        auto& node = g->nodes[comp[i]];
        node.goals |= goals[i];
        node.canDie |= canDie[i] != 0;
        for (int cp : checkpoints[i]) node.checkpoints.push_back(cp);
        for (int e = edgeStart[i]; e < edgeStart[i + 1]; ++e) {
            const int target = edges[e];
            if (localOf[target] >= 0) {
                if (comp[localOf[target]] != comp[i]) node.nodes.push_back(comp[localOf[target]]);
            } else {
                node.zones.push_back(target);
            }
        }
    }
    for (auto& node : g->nodes)
        for (auto* list : {&node.nodes, &node.zones, &node.checkpoints}) {
            std::sort(list->begin(), list->end());
            list->erase(std::unique(list->begin(), list->end()), list->end());
        }
    // Closures, in the components' reverse topological order (successors
    // come first).
    for (const auto& node : g->nodes)
        for (int z : node.zones)
            if (g->exitIndex.emplace(z, static_cast<int>(g->exits.size())).second) g->exits.push_back(z);
    const int n = componentCount;
    g->reachNodes.assign(n, BitSet(n));
    g->reachExits.assign(n, BitSet(g->exits.size()));
    g->reachCheckpoints.assign(n, BitSet(_world.checkpoints.size()));
    g->reachGoals.assign(n, 0);
    g->reachDies.assign(n, 0);
    for (int c = 0; c < n; ++c) {
        const auto& node = g->nodes[c];
        g->reachNodes[c].set(c);
        for (int z : node.zones) g->reachExits[c].set(g->exitIndex.at(z));
        for (int cp : node.checkpoints) g->reachCheckpoints[c].set(cp);
        g->reachGoals[c] = node.goals;
        g->reachDies[c] = node.canDie;
        for (int next : node.nodes) {
            g->reachNodes[c].orWith(g->reachNodes[next]);
            g->reachExits[c].orWith(g->reachExits[next]);
            g->reachCheckpoints[c].orWith(g->reachCheckpoints[next]);
            g->reachGoals[c] |= g->reachGoals[next];
            g->reachDies[c] |= g->reachDies[next];
        }
    }
    auto& result = *g;
    _graphs.emplace(key, std::move(g));
    return result;
}

std::string MapSolver::placesKey(const CrawlWorld::Valuation& v) {
    CrawlWorld::Valuation places = v;
    places.stomped = {};
    return places.key();
}

int MapSolver::configOf(const CrawlWorld::Valuation& v) {
    const std::string key = placesKey(v);
    auto it = _configIndex.find(key);
    if (it != _configIndex.end()) return it->second;
    if (_configs.size() >= MAX_WORLD_STATES)
        throw std::runtime_error("more than " + std::to_string(MAX_WORLD_STATES) +
                                 " world states: too many crates, chains or boots can change independently");
    Config config;
    config.v = v;
    config.rank = v.rank();
    _configs.push_back(std::move(config));
    const int index = static_cast<int>(_configs.size()) - 1;
    _configIndex.emplace(key, index);
    return index;
}

bool MapSolver::addSeed(int config, int state) {
    Config& c = _configs[config];
    if (!c.seedSet.insert(state).second) return false;
    c.seeds.push_back(state);
    return true;
}

bool MapSolver::resumeSeeds(int config, int x, int y, int quarter) {
    bool fresh = false;
    for (int t : {1, -1}) {
        const int s = _world.state(x, y, quarter, t);
        fresh |= addSeed(config, s);
        _configs[config].saves.insert(s);
    }
    return fresh;
}

// Adds the stomps of `v` to a world state's spikes; true when it grew.
bool MapSolver::mergeStomps(int config, const CrawlWorld::Valuation& v) {
    auto& mine = _configs[config].v.stomped;
    bool grew = false;
    for (int i = 0; i < 4; ++i) {
        const auto merged = mine[i] | v.stomped[i];
        grew |= merged != mine[i];
        mine[i] = merged;
    }
    // The rank orders the proof's passes: it counts the spikes too.
    if (grew) _configs[config].rank = _configs[config].v.rank();
    return grew;
}

void MapSolver::expand(int ci, std::vector<int>& requeue) {
    const CrawlWorld::Valuation v = _configs[ci].v;
    const NeutralGraph& g = graph(graphKey(v));
    BitSet seen(g.nodes.size());
    std::unordered_set<int> zoneSeen;
    std::vector<int> stack;
    auto visit = [&](int s) {
        const int node = g.nodeOf[s];
        if (node >= 0) {
            if (!seen.test(node)) stack.push_back(node);
        } else if (zoneSeen.insert(s).second) {
            stack.push_back(~s);
        }
    };
    // Saves where play resumes: checkpoints touched, and items taken.
    auto saves = [&](int config, std::uint64_t goals, const int* cps, int cpCount) {
        _reachedGoals |= goals;
        bool fresh = false;
        for (int i = 0; i < cpCount; ++i) {
            const auto& cp = _world.checkpoints[cps[i]];
            fresh |= resumeSeeds(config, cp.x, cp.y, cp.quarter);
        }
        for (std::size_t i = 0; i < _world.items.size(); ++i)
            if ((goals >> i) & 1) fresh |= resumeSeeds(config, _world.items[i].x, _world.items[i].y, _world.items[i].quarter);
        if (fresh && config != ci) requeue.push_back(config);
    };
    std::size_t seedsDone = 0;
    bool stompsGrew = false;
    CrawlRules::Moves out;
    while (true) {
        while (seedsDone < _configs[ci].seeds.size()) visit(_configs[ci].seeds[seedsDone++]);
        if (stack.empty()) break;
        const int x = stack.back();
        stack.pop_back();
        if (x >= 0) {
            // A component and everything it leads to through components.
            if (seen.test(x)) continue;
            seen.orWith(g.reachNodes[x]);
            std::vector<int> cps;
            g.reachCheckpoints[x].forEach([&](int cp) { cps.push_back(cp); });
            saves(ci, g.reachGoals[x], cps.data(), static_cast<int>(cps.size()));
            g.reachExits[x].forEach([&](int e) { visit(g.exits[e]); });
            continue;
        }
        const int s = ~x;
        const int count = _rules.moves(v, s, out, false);
        for (int i = 0; i < count; ++i) {
            const auto& m = out[i];
            if (m.death) continue;
            CrawlWorld::Valuation next = v;
            _rules.apply(m, next);
            if (m.changesPlaces()) {
                const int cj = configOf(next);
                const bool grew = mergeStomps(cj, next);
                if ((addSeed(cj, m.target) || grew) && cj != ci) requeue.push_back(cj);
                saves(cj, m.goals, m.checkpoints.data(), m.checkpointCount);
            } else {
                if (m.stompCount) stompsGrew |= mergeStomps(ci, next);
                visit(m.target);
                saves(ci, m.goals, m.checkpoints.data(), m.checkpointCount);
            }
        }
    }
    // More spikes stomped: moves past them open; walk again.
    if (stompsGrew) requeue.push_back(ci);
}

void MapSolver::explore() {
    if (_explored) return;
    _explored = true;
    const int start = configOf(_world.initial());
    const int startState = _world.state(_world.startX, _world.startY, _world.startQuarter, _world.startSense);
    addSeed(start, startState);
    // A new game saves at its start.
    _configs[start].saves.insert(startState);
    using Entry = std::pair<int, int>;  // rank, config
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
    queue.push({_configs[start].rank, start});
    _configs[start].queued = true;
    std::vector<int> requeue;
    while (!queue.empty()) {
        const int ci = queue.top().second;
        queue.pop();
        _configs[ci].queued = false;
        requeue.clear();
        expand(ci, requeue);
        for (int cj : requeue)
            if (!_configs[cj].queued) {
                _configs[cj].queued = true;
                queue.push({_configs[cj].rank, cj});
            }
    }
}

int MapSolver::starOf(const std::array<std::uint64_t, 4>& stomps) {
    const std::string k(reinterpret_cast<const char*>(stomps.data()), sizeof stomps);
    auto [it, fresh] = _starIndex.emplace(k, static_cast<int>(_stars.size()));
    if (fresh) _stars.push_back(stomps);
    return it->second;
}

const MapSolver::View& MapSolver::view(int ci) {
    if (_views.size() < _configs.size()) _views.resize(_configs.size());
    if (_views[ci]) return *_views[ci];
    auto built = std::make_unique<View>();
    View& w = *built;
    const CrawlWorld::Valuation v = _configs[ci].v;
    const NeutralGraph& g = graph(graphKey(v));
    std::unordered_map<std::uint64_t, int> index;
    // Nodes are numbered as they are met and walked in that order, so each
    // node's lists are appended to the flat ones in turn.
    auto node = [&](int base, int star) {
        auto [it, fresh] = index.emplace(View::key(base, star), static_cast<int>(w.nodes.size()));
        if (fresh) w.nodes.push_back({base, star});
        return it->second;
    };
    auto baseOf = [&](int s) { return g.nodeOf[s] >= 0 ? g.nodeOf[s] : ~s; };
    auto saves = [&](int config, std::uint64_t goals, const int* cps, int cpCount, int stomps) {
        auto add = [&](int x, int y, int quarter) {
            for (int t : {1, -1}) w.saveList.push_back({config, _world.state(x, y, quarter, t), stomps});
        };
        for (int i = 0; i < cpCount; ++i) {
            const auto& cp = _world.checkpoints[cps[i]];
            add(cp.x, cp.y, cp.quarter);
        }
        for (std::size_t i = 0; i < _world.items.size(); ++i)
            if ((goals >> i) & 1) add(_world.items[i].x, _world.items[i].y, _world.items[i].quarter);
    };
    for (int s : _configs[ci].seeds) node(baseOf(s), 0);
    w.edgeStart.assign(1, 0);
    w.eventStart.assign(1, 0);
    w.saveStart.assign(1, 0);
    CrawlRules::Moves out;
    for (std::size_t n = 0; n < w.nodes.size(); ++n) {
        const int base = w.nodes[n].base;
        if (base >= 0) {
            // A component stands for everything it leads to through
            // components: its edges go to the states handled one by one.
            // Its saves are those of the neutral graph's closures (kept
            // there, not here: they are many).
            g.reachExits[base].forEach([&](int e) { w.edgeList.push_back({node(~g.exits[e], 0), 0}); });
        } else {
            const int count = _rules.moves(v, ~base, out, false);
            for (int k = 0; k < count; ++k) {
                const auto& m = out[k];
                if (m.death) continue;
                const int touched = starOf(touchedBits(m));
                const int gone = starOf(goneAfter(m));
                if (m.changesPlaces()) {
                    CrawlWorld::Valuation next = v;
                    _rules.apply(m, next);
                    const int cj = configOf(next);
                    w.eventList.push_back({cj, m.target, gone});
                    saves(cj, m.goals, m.checkpoints.data(), m.checkpointCount, gone);
                } else {
                    w.edgeList.push_back({node(baseOf(m.target), touched), gone});
                    saves(ci, m.goals, m.checkpoints.data(), m.checkpointCount, gone);
                }
            }
        }
        w.edgeStart.push_back(static_cast<int>(w.edgeList.size()));
        w.eventStart.push_back(static_cast<int>(w.eventList.size()));
        w.saveStart.push_back(static_cast<int>(w.saveList.size()));
    }
    w.keys.reserve(index.size());
    for (const auto& [k, n] : index) w.keys.push_back({k, n});
    std::sort(w.keys.begin(), w.keys.end());
    _views[ci] = std::move(built);
    return *_views[ci];
}

std::vector<Bits> MapSolver::mustSets(int ci, const View& w) {
    // What every play into each node has surely stomped: the seeds' sets,
    // carried along the edges, met by intersection.
    std::vector<Bits> must(w.nodes.size(), allBits());
    std::vector<int> work;
    const NeutralGraph& g = graph(graphKey(_configs[ci].v));
    for (int s : _configs[ci].seeds) {
        const int base = g.nodeOf[s] >= 0 ? g.nodeOf[s] : ~s;
        const int n = w.find(base, 0);
        auto it = _configs[ci].seedMust.find(s);
        const Bits given = it == _configs[ci].seedMust.end() ? allBits() : it->second;
        const Bits met = andBits(must[n], given);
        if (met != must[n]) {
            must[n] = met;
            work.push_back(n);
        }
    }
    while (!work.empty()) {
        const int n = work.back();
        work.pop_back();
        for (const auto& e : w.edges(n)) {
            const Bits met = andBits(must[e.to], orBits(must[n], _stars[e.stomps]));
            if (met != must[e.to]) {
                must[e.to] = met;
                work.push_back(e.to);
            }
        }
    }
    return must;
}

void MapSolver::mustPass() {
    explore();
    for (auto& config : _configs)
        for (int s : config.seeds) config.seedMust.emplace(s, allBits());
    const int start = _configIndex.at(placesKey(_world.initial()));
    _configs[start].seedMust[_world.state(_world.startX, _world.startY, _world.startQuarter, _world.startSense)] = Bits{};
    // A work list in rank order: a world state is walked again only when
    // what a seed of it surely stomped shrank.
    using Entry = std::pair<int, int>;  // rank, config
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
    std::vector<char> queued(_configs.size(), 1);
    for (std::size_t ci = 0; ci < _configs.size(); ++ci) queue.push({_configs[ci].rank, static_cast<int>(ci)});
    _must.assign(_configs.size(), {});
    while (!queue.empty()) {
        const int ci = queue.top().second;
        queue.pop();
        queued[ci] = 0;
        const View& w = view(ci);
        _must[ci] = mustSets(ci, w);
        const auto& must = _must[ci];
        auto send = [&](const View::Jump& j, const Bits& from) {
            auto& target = _configs[j.config].seedMust;
            auto it = target.find(j.state);
            if (it == target.end()) return;
            const Bits met = andBits(it->second, orBits(from, _stars[j.stomps]));
            if (met == it->second) return;
            it->second = met;
            if (!queued[j.config]) {
                queued[j.config] = 1;
                queue.push({_configs[j.config].rank, j.config});
            }
        };
        const NeutralGraph& g = graph(graphKey(_configs[ci].v));
        for (std::size_t n = 0; n < w.nodes.size(); ++n) {
            for (const auto& j : w.events(static_cast<int>(n))) send(j, must[n]);
            for (const auto& j : w.saves(static_cast<int>(n))) send(j, must[n]);
            // A component saves at the checkpoints and items it reaches.
            const int base = w.nodes[n].base;
            if (base < 0) continue;
            auto saveAt = [&](int x, int y, int quarter) {
                for (int t : {1, -1}) send({ci, _world.state(x, y, quarter, t), 0}, must[n]);
            };
            g.reachCheckpoints[base].forEach([&](int cp) {
                const auto& c = _world.checkpoints[cp];
                saveAt(c.x, c.y, c.quarter);
            });
            for (std::uint64_t goals = g.reachGoals[base] & ((std::uint64_t(1) << _world.items.size()) - 1); goals;
                 goals &= goals - 1) {
                const auto& item = _world.items[__builtin_ctzll(goals)];
                saveAt(item.x, item.y, item.quarter);
            }
        }
    }
}

std::vector<std::string> MapSolver::reachableItems() {
    explore();
    std::vector<std::string> names;
    for (std::size_t i = 0; i < _world.items.size(); ++i)
        if ((_reachedGoals >> i) & 1) names.push_back(_world.items[i].name);
    std::sort(names.begin(), names.end());
    return names;
}

// One world state's graph with only the spikes each node surely stomped:
// the part of the goal count that stays the same from pass to pass.
struct MapSolver::Proof {
    // Per node: goals its own moves touch, whether one of them dies, its
    // successors in this world state (flat), and its moves into others.
    std::vector<std::uint64_t> own;
    std::vector<char> dies;
    std::vector<int> succStart{0}, succList;
    struct Leave {
        int node = 0;
        int config = 0;
        int state = 0;
    };
    std::vector<Leave> leaves;
    // Strongly connected components of the nodes, successors first.
    std::vector<int> comp;
    int componentCount = 0;
    std::vector<int> memberStart, memberList;
    // Per seed (in the order of the world state's seeds): its node.
    std::vector<int> seedNode;
};

const MapSolver::Proof& MapSolver::proof(int ci) {
    if (_proofs.size() < _configs.size()) _proofs.resize(_configs.size());
    if (_proofs[ci]) return *_proofs[ci];
    auto built = std::make_unique<Proof>();
    Proof& p = *built;
    CrawlRules::Moves out;
    const auto v = _configs[ci].v;
    const NeutralGraph& g = graph(graphKey(v));
    const View& w = view(ci);
    const auto& must = _must[ci];
    const int count = static_cast<int>(w.nodes.size());
    p.own.assign(count, 0);
    p.dies.assign(count, 0);
    for (int n = 0; n < count; ++n) {
        const int base = w.nodes[n].base;
        if (base >= 0) {
            p.own[n] = g.reachGoals[base];
            p.dies[n] = g.reachDies[base];
            for (const auto& e : w.edges(n)) p.succList.push_back(e.to);
            p.succStart.push_back(static_cast<int>(p.succList.size()));
            continue;
        }
        CrawlWorld::Valuation sure = v;
        sure.stomped = must[n];
        const int moves = _rules.moves(sure, ~base, out, false);
        for (int k = 0; k < moves; ++k) {
            const auto& m = out[k];
            if (m.death) {
                p.dies[n] = 1;
                continue;
            }
            p.own[n] |= m.goals;
            if (m.changesPlaces()) {
                CrawlWorld::Valuation next = sure;
                _rules.apply(m, next);
                p.leaves.push_back({n, configOf(next), m.target});
            } else {
                const int to = w.find(g.nodeOf[m.target] >= 0 ? g.nodeOf[m.target] : ~m.target, starOf(touchedBits(m)));
                if (to >= 0) p.succList.push_back(to);
            }
        }
        p.succStart.push_back(static_cast<int>(p.succList.size()));
    }
    p.comp = components(p.succStart, p.succList, p.componentCount);
    p.memberStart.assign(p.componentCount + 1, 0);
    for (int n = 0; n < count; ++n) ++p.memberStart[p.comp[n] + 1];
    for (int c = 0; c < p.componentCount; ++c) p.memberStart[c + 1] += p.memberStart[c];
    p.memberList.assign(count, 0);
    std::vector<int> fill(p.memberStart.begin(), p.memberStart.end() - 1);
    for (int n = 0; n < count; ++n) p.memberList[fill[p.comp[n]]++] = n;
    for (int s : _configs[ci].seeds) p.seedNode.push_back(w.find(g.nodeOf[s] >= 0 ? g.nodeOf[s] : ~s, 0));
    _proofs[ci] = std::move(built);
    return *_proofs[ci];
}

// The goals each seed of a world state reaches, with only the spikes it
// surely stomped gone and deaths going back to a save that reaches
// `deathGoals`. A component stands for the goals of everything it leads to
// through components. That is no more than a state inside reaches: the
// neutral moves pair up (a step with the reversed sense's step back, a
// jump with the jump back from where it lands), so a play can leave such a
// closure only through a death, which goes back to a save (checked), or a
// state handled one by one, which is a node here (checked). Returns whether a seed's goals grew; `found` gets the first
// node that misses a goal.
bool MapSolver::goalsOf(int ci, std::uint64_t deathGoals, std::string& found) {
    const std::uint64_t all = _world.allGoals();
    const Proof& p = proof(ci);
    const auto v = _configs[ci].v;
    const NeutralGraph& g = graph(graphKey(v));
    const View& w = view(ci);
    const auto& must = _must[ci];
    std::vector<std::uint64_t> own(p.own);
    for (std::size_t n = 0; n < own.size(); ++n)
        if (p.dies[n]) own[n] |= deathGoals;
    for (const auto& leave : p.leaves) {
        const auto& target = _configs[leave.config];
        auto it = target.seedGoals.find(leave.state);
        if (it != target.seedGoals.end()) own[leave.node] |= it->second;
    }
    std::vector<std::uint64_t> goals(p.componentCount, 0);
    for (int c = 0; c < p.componentCount; ++c) {
        std::uint64_t reached = 0;
        for (int i = p.memberStart[c]; i < p.memberStart[c + 1]; ++i) {
            const int n = p.memberList[i];
            reached |= own[n];
            for (int e = p.succStart[n]; e < p.succStart[n + 1]; ++e)
                if (p.comp[p.succList[e]] != c) reached |= goals[p.comp[p.succList[e]]];
        }
        goals[c] = reached;
    }
    bool changed = false;
    auto& config = _configs[ci];
    for (std::size_t i = 0; i < config.seeds.size(); ++i) {
        const std::uint64_t value = goals[p.comp[p.seedNode[i]]];
        auto [it, fresh] = config.seedGoals.emplace(config.seeds[i], value);
        if (fresh || it->second != value) {
            it->second = value;
            changed = true;
        }
    }
    found.clear();
    auto report = [&](int state, const Bits& stomped, std::uint64_t reached) {
        if (!found.empty()) return;
        CrawlWorld::Valuation shown = v;
        shown.stomped = stomped;
        found = "softlock: with " + _world.describe(shown) + ", from " + _world.describe(state) +
                " the player can no longer reach " + goalNames(all & ~reached);
    };
    for (int c = 0; c < p.componentCount && found.empty(); ++c) {
        if ((goals[c] & all) == all) continue;
        const int first = p.memberList[p.memberStart[c]];
        const auto& node = w.nodes[first];
        report(node.base >= 0 ? g.nodes[node.base].example : ~node.base, must[first], goals[c]);
    }
    return changed;
}

std::vector<std::string> MapSolver::softlocks() {
    mustPass();
    std::map<int, std::vector<int>, std::greater<int>> byRank;
    for (std::size_t ci = 0; ci < _configs.size(); ++ci) byRank[_configs[ci].rank].push_back(static_cast<int>(ci));
    // Who moves into whom, for the work lists.
    std::vector<std::vector<int>> movesInto(_configs.size());
    for (std::size_t ci = 0; ci < _configs.size(); ++ci) {
        const View& w = view(static_cast<int>(ci));
        for (const auto& j : w.eventList) movesInto[j.config].push_back(static_cast<int>(ci));
    }
    for (auto& list : movesInto) {
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }
    const std::uint64_t all = _world.allGoals();
    std::vector<std::string> found(_configs.size());
    // A player who walks into its death is put back at its last save: what
    // every save still reaches is reached through any death. That set is
    // found as a least fixpoint, starting from nothing.
    std::uint64_t deathGoals = 0;
    while (true) {
        // Higher ranks first: their seeds' goals are final when a lower rank
        // moves into them; within a rank (pushes) a work list settles them.
        for (auto& [rank, group] : byRank) {
            (void)rank;
            std::vector<int> work(group.rbegin(), group.rend());
            std::vector<char> queued(_configs.size(), 0);
            for (int ci : group) queued[ci] = 1;
            while (!work.empty()) {
                const int ci = work.back();
                work.pop_back();
                queued[ci] = 0;
                if (!goalsOf(ci, deathGoals, found[ci])) continue;
                for (int from : movesInto[ci])
                    if (_configs[from].rank == _configs[ci].rank && !queued[from]) {
                        queued[from] = 1;
                        work.push_back(from);
                    }
            }
        }
        std::uint64_t saved = all;
        for (const auto& config : _configs)
            for (int s : config.saves) saved &= config.seedGoals.at(s);
        if (saved == deathGoals) break;
        deathGoals = saved;
    }
    std::vector<std::string> problems;
    // A world state that loses a goal, then the saves that cannot go on
    // (a death brings the player back to one of them).
    for (const auto& text : found)
        if (!text.empty() && problems.size() < MAX_REPORTS) problems.push_back(text);
    for (std::size_t ci = 0; ci < _configs.size() && problems.size() < MAX_REPORTS; ++ci)
        for (int s : _configs[ci].saves) {
            const std::uint64_t reached = _configs[ci].seedGoals.at(s);
            if ((reached & all) == all || problems.size() >= MAX_REPORTS) continue;
            problems.push_back("softlock: saving at " + _world.describe(s) + " with " + _world.describe(_configs[ci].v) +
                               " leaves the player unable to reach " + goalNames(all & ~reached));
        }
    return problems;
}

std::vector<std::string> MapSolver::resumeProblems() {
    // Every checkpoint, item and the start stand on their wall.
    std::vector<std::string> problems;
    const CrawlWorld::Valuation standing = _world.initial();
    auto check = [&](const std::string& what, int x, int y, int quarter) {
        const auto n = CrawlStep::normal(quarter);
        if (!_rules.isWall(standing, x + n[0], y + n[1]))
            problems.push_back(what + " at (" + std::to_string(x) + ", " + std::to_string(y) + ") in " +
                               _world.roomAt(x, y) + " stands on no wall at " + std::to_string(quarter * 90) +
                               " degrees: play cannot resume there");
    };
    for (const auto& cp : _world.checkpoints) check("checkpoint " + std::to_string(cp.objectId), cp.x, cp.y, cp.quarter);
    for (const auto& item : _world.items) check("item \"" + item.name + "\"", item.x, item.y, item.quarter);
    check("the start", _world.startX, _world.startY, _world.startQuarter);
    return problems;
}

std::vector<std::string> MapSolver::firstSteps() {
    // Resumed at a save, the player steps at once: that step, with either
    // sense and the spikes every play into the save stomped, must be safe,
    // or start a timed crossing.
    std::vector<std::string> problems;
    std::set<int> reported;
    CrawlRules::Moves out;
    for (std::size_t ci = 0; ci < _configs.size(); ++ci) {
        const auto& config = _configs[ci];
        const View& w = view(static_cast<int>(ci));
        const NeutralGraph& g = graph(graphKey(config.v));
        for (int s : config.saves) {
            if (reported.count(s)) continue;
            const int n = w.find(g.nodeOf[s] >= 0 ? g.nodeOf[s] : ~s, 0);
            CrawlWorld::Valuation sure = config.v;
            sure.stomped = _must[ci][n];
            const int count = _rules.moves(sure, s, out, false);
            if (!out[0].death) continue;
            // Into a moving enemy's reach: safe when timed, as the player
            // waits for the continue input as long as it likes.
            bool timed = false;
            for (int i = 1; i < count && !out[0].staticDeath; ++i) {
                if (out[i].kind != CrawlRules::Kind::CROSSING) continue;
                const auto& first = _crossings->at(out[i].crossing).steps.front();
                timed |= first.to == out[0].target && first.kind == out[0].kind;
            }
            if (timed) continue;
            reported.insert(s);
            if (problems.size() < MAX_REPORTS)
                problems.push_back("the first step from the save at " + _world.describe(s) + " with " +
                                   _world.describe(sure) + " is deadly");
        }
    }
    return problems;
}

std::string MapSolver::goalNames(std::uint64_t goals) const {
    std::string text;
    for (int i = 0; i < _world.goalCount(); ++i)
        if ((goals >> i) & 1) {
            if (!text.empty()) text += ", ";
            text += i == _world.exitGoal() ? "the exit" : "\"" + _world.items[i].name + "\"";
        }
    return text;
}

void MapSolver::route(Report& report) {
    const int cellCount = _world.width * _world.height;
    CrawlWorld::Valuation v = _world.initial();
    int s = _world.state(_world.startX, _world.startY, _world.startQuarter, _world.startSense);
    std::uint64_t collected = 0;
    const std::uint64_t itemsMask = _world.allGoals() & ~(std::uint64_t(1) << _world.exitGoal());
    // The wall grid as the end screen reads it: 1 wall, 3 explored, 4 mapped.
    std::vector<std::uint8_t> grid(cellCount, 0);
    for (int c = 0; c < cellCount; ++c)
        if (_world.wall[c] || _world.chainOf[c] >= 0) grid[c] = 1;
    for (const auto& crate : _world.crates) grid[crate.cell] = 1;
    std::vector<std::uint8_t> crateCell(cellCount, 0);
    for (const auto& crate : _world.crates) crateCell[crate.cell] = 1;
    double seconds = 0;
    int steps = 0;
    int explored = 0;
    // Exact books of the shield: up after a save with SturdyBoots, broken by
    // a crossing that needs it. A pickup always saves; a checkpoint saves
    // once 3 s have passed since the last save (counted in moves only, which
    // the game's clock never undercounts).
    bool shieldUp = false;
    double movingSince = 0;
    double lastSave = 0;
    // The player stops after a pickup and walks on with a step.
    bool stopped = false;
    const std::uint64_t exitBit = std::uint64_t(1) << _world.exitGoal();
    std::uint64_t keyBit = 0;
    for (std::size_t i = 0; i < _world.items.size(); ++i)
        if (_world.items[i].name == "Front Door Key") keyBit = std::uint64_t(1) << i;
    CrawlRules::Moves out;

    auto event = [&](int x, int y, const std::string& text) {
        report.route.push_back({seconds, _world.roomAt(x, y), text});
        for (auto it = report.moves.rbegin(); it != report.moves.rend() && it->event < 0; ++it)
            it->event = static_cast<int>(report.route.size()) - 1;
    };
    auto exploreCell = [&](int c) {
        if (crateCell[c] || grid[c] == 3 || grid[c] == 0) return;
        grid[c] = 3;
        ++explored;
    };
    int smashedBlocks = 0, stompedSpikes = 0;
    auto figures = [&]() {
        Figures f;
        f.songs = 2;
        for (std::size_t i = 0; i < _world.items.size(); ++i) {
            if (!((collected >> i) & 1)) continue;
            const auto& name = _world.items[i].name;
            if (_world.items[i].song) ++f.songs;
            f.maps += name.find("Map") != std::string::npos;
            f.compasses += name.find("Compass") != std::string::npos;
            f.boots += name.find("Boots") != std::string::npos;
        }
        f.explored = explored;
        for (int c = 0; c < cellCount; ++c) {
            f.total += grid[c] > 0;
            f.mapped += grid[c] > 1;
            f.crates += crateCell[c];
        }
        f.smashed = smashedBlocks;
        f.stomped = stompedSpikes;
        return f;
    };
    // A save writes the figures the end screen will read, if it is the last.
    bool savePending = false;
    auto save = [&]() {
        lastSave = movingSince;
        if (v.boots & CrawlWorld::STURDY) shieldUp = true;
        savePending = true;
    };
    auto addMove = [&](CrawlRules::Kind kind, int from, int to) -> RouteMove& {
        RouteMove m;
        m.kind = kind;
        m.from = from;
        m.to = to;
        m.event = -1;
        report.moves.push_back(m);
        return report.moves.back();
    };
    // Takes one move, keeping the books.
    auto take = [&](const CrawlRules::Move& m) {
        const int x = CrawlWorld::stateX(s, _world.width), y = CrawlWorld::stateY(s, _world.width);
        for (int i = 0; i < m.exploredCount; ++i) exploreCell(m.explored[i]);
        if (m.kind == CrawlRules::Kind::CROSSING) {
            const auto& c = _crossings->at(m.crossing);
            for (int cell : c.explored) exploreCell(cell);
            if (c.shield && !shieldUp)
                report.problems.push_back("the route crosses from " + _world.describe(s) + " to " + _world.describe(c.to) +
                                          " on the shield, which no save has put up since it broke");
            if (c.shield) shieldUp = false;
            std::string ids;
            for (std::size_t e : _crossings->enemiesOf(c.region))
                ids += (ids.empty() ? "" : ", ") + std::to_string(_timeline.enemies()[e].id);
            const int period = _crossings->period(c.region);
            char window[48];
            if (period <= 1) std::snprintf(window, sizeof window, "at any time");
            else std::snprintf(window, sizeof window, "start within %.2f s", c.slack * EnemyCrossings::QUANTUM);
            char text[200];
            std::snprintf(text, sizeof text, "timed past enemies %s%s (%s)", ids.c_str(), c.shield ? " on the shield" : "",
                          window);
            // The wait for the moment to start: half a cycle, on average.
            seconds += period * EnemyCrossings::QUANTUM / 2;
            for (std::size_t i = 0; i < c.steps.size(); ++i) {
                const auto& step = c.steps[i];
                auto& move = addMove(step.kind, step.from, step.to);
                if (i == 0 || step.wait > 0) {
                    move.region = c.region;
                    move.phase = step.phase;
                    move.wait = i == 0 ? 0 : step.wait;
                    move.slack = i == 0 ? c.slack : 0;
                }
                if (i == 0) move.crossing = m.crossing;
            }
            movingSince += c.seconds;
            seconds += c.seconds;
            event(x, y, text);
        } else {
            addMove(m.kind, s, m.target);
            movingSince += m.seconds;
            seconds += m.seconds;
        }
        for (int i = 0; i < m.pushCount; ++i) {
            const int k = m.pushes[i][0];
            const int from = v.crates[k] >> 2, to = m.pushes[i][1] >> 2;
            grid[from] = 0;
            crateCell[from] = 0;
            grid[to] = 1;
            crateCell[to] = 1;
            if (report.route.empty() || report.route.back().text.rfind("pushed crate " + std::to_string(_world.crates[k].objectId), 0) != 0)
                event(x, y, "pushed crate " + std::to_string(_world.crates[k].objectId));
        }
        if (m.smashed >= 0) {
            smashedBlocks += static_cast<int>(_world.chains[m.smashed].cells.size());
            for (int c : _world.chains[m.smashed].cells) grid[c] = 0;
            event(x, y, "smashed the floor (" + std::to_string(_world.chains[m.smashed].cells.size()) + " blocks)");
        }
        stompedSpikes += m.stompCount;
        for (int i = 0; i < m.stompCount; ++i) {
            const int c = _world.spikes[m.stomped[i]].cell;
            event(c % _world.width, c / _world.width, "stomped the spikes at (" + std::to_string(c % _world.width) +
                                                          ", " + std::to_string(c / _world.width) + ")");
        }
        ++steps;
        // A checkpoint (also one where an item was taken) saves once the
        // cooldown of the last save has run out.
        if ((m.checkpointCount > 0 || (m.goals & collected)) && movingSince - lastSave >= 3) save();
        const std::uint64_t fresh = m.goals & itemsMask & ~collected;
        const std::uint8_t bootsBefore = v.boots;
        _rules.apply(m, v);
        stopped = false;
        for (std::size_t i = 0; i < _world.items.size(); ++i) {
            if (!((fresh >> i) & 1)) continue;
            const auto& item = _world.items[i];
            collected |= std::uint64_t(1) << i;
            seconds += PICKUP_SECONDS;
            save();
            stopped = true;
            report.moves.back().pickup = true;
            event(item.x, item.y, item.song ? "song \"" + item.name.substr(5) + "\"" : item.name);
            const std::size_t at = item.name.find("Map");
            if (!item.song && at != std::string::npos) {
                const std::string area = item.name.substr(0, at);
                for (const auto& r : _world.regions) {
                    std::string lower = r.area;
                    if (!lower.empty()) lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
                    if (lower.find(area) == std::string::npos) continue;
                    for (int ty = r.y; ty < r.y + r.height; ++ty)
                        for (int tx = r.x; tx < r.x + r.width; ++tx)
                            if (grid[_world.cell(tx, ty)] == 1 && !crateCell[_world.cell(tx, ty)]) grid[_world.cell(tx, ty)] = 4;
                }
            }
        }
        s = m.target;
        // The pickup stops the player, which aims a jump with the jumping
        // boots it wore at the touch; the aim explores what it finds.
        if (stopped && (bootsBefore & CrawlWorld::JUMPY)) {
            CrawlWorld::Valuation before = v;
            before.boots = bootsBefore;
            const int count = _rules.moves(before, s, out, false);
            for (int i = 1; i < count; ++i)
                if (out[i].kind == CrawlRules::Kind::JUMP)
                    for (int k = 0; k < out[i].exploredCount; ++k) exploreCell(out[i].explored[k]);
        }
        if (savePending && !(m.goals & exitBit)) {
            report.saved = figures();
            report.savedSeconds = seconds;
        }
        savePending = false;
    };
    // Breadth-first search from the current state to the nearest move that
    // `goal` accepts, changing the world on the way. Smashes
    // are taken from floors only. After a pickup the first move is a step,
    // or a crossing that starts with one. Once the key is taken only the
    // last leg touches the exit; `avoided` items are not touched on the way.
    // Follows the path found.
    auto stepFirst = [&](const CrawlRules::Move& m) {
        if (m.kind == CrawlRules::Kind::CROSSING) {
            const auto kind = _crossings->at(m.crossing).steps.front().kind;
            return kind != CrawlRules::Kind::JUMP && kind != CrawlRules::Kind::HOP;
        }
        return m.kind != CrawlRules::Kind::JUMP && m.kind != CrawlRules::Kind::HOP;
    };
    auto leg = [&](const std::function<bool(const CrawlRules::Move&)>& goal, bool toExit, std::uint64_t avoided) -> bool {
        std::unordered_map<std::uint64_t, std::pair<std::uint64_t, int>> parent;
        // World states by their full key, stomps included (the route keeps
        // exact books).
        std::unordered_map<std::string, int> localIndex;
        std::vector<CrawlWorld::Valuation> valuations;
        auto localOf = [&](const CrawlWorld::Valuation& value) {
            auto [it, fresh] = localIndex.emplace(value.key(), static_cast<int>(valuations.size()));
            if (fresh) valuations.push_back(value);
            return it->second;
        };
        const int startConfig = localOf(v);
        auto key = [](int config, int state) { return (static_cast<std::uint64_t>(config) << 32) | static_cast<std::uint32_t>(state); };
        std::deque<std::uint64_t> queue;
        const std::uint64_t root = key(startConfig, s);
        parent.emplace(root, std::make_pair(root, -1));
        queue.push_back(root);
        std::uint64_t found = 0;
        int foundMove = -1;
        while (!queue.empty() && foundMove < 0) {
            const std::uint64_t k = queue.front();
            queue.pop_front();
            const int config = static_cast<int>(k >> 32), state = static_cast<int>(k & 0xFFFFFFFFu);
            const CrawlWorld::Valuation here = valuations[config];
            const int count = _rules.moves(here, state, out, false);
            for (int i = 0; i < count; ++i) {
                const auto& m = out[i];
                if (m.death || (m.smashed >= 0 && !m.floorSmash)) continue;
                if (k == root && stopped && !stepFirst(m)) continue;
                // With the key, touching the exit ends the game.
                if ((m.goals & exitBit) && (collected & keyBit) && !toExit) continue;
                if (m.goals & avoided & ~collected) continue;
                if (goal(m)) {
                    found = k;
                    foundMove = i;
                    break;
                }
                int nextConfig = config;
                if (m.changesWorld()) {
                    CrawlWorld::Valuation next = here;
                    _rules.apply(m, next);
                    nextConfig = localOf(next);
                }
                const std::uint64_t nk = key(nextConfig, m.target);
                if (parent.emplace(nk, std::make_pair(k, i)).second) queue.push_back(nk);
            }
        }
        if (foundMove < 0) return false;
        std::vector<std::pair<std::uint64_t, int>> path{{found, foundMove}};
        for (std::uint64_t k = found; k != root;) {
            const auto& p = parent.at(k);
            path.push_back({p.first, p.second});
            k = p.first;
        }
        std::reverse(path.begin(), path.end());
        for (const auto& [k, move] : path) {
            if (move < 0) continue;
            _rules.moves(v, s, out, false);
            take(out[move]);
        }
        return true;
    };

    // Every item but the key, then the walls left unexplored while the exit
    // is still locked, then the key and the way out.
    auto takeItems = [&](std::uint64_t wanted, std::uint64_t avoided) {
        while ((collected & wanted) != wanted) {
            if (!leg([&](const CrawlRules::Move& m) { return (m.goals & wanted & ~collected) != 0; }, false, avoided)) {
                report.problems.push_back("the route stops at " + _world.describe(s) + " with " + _world.describe(v) +
                                          ": it reaches none of " + goalNames(wanted & ~collected) +
                                          " without dying or smashing from a wall or ceiling");
                return false;
            }
        }
        return true;
    };
    auto unexplored = [&](int c) { return !crateCell[c] && (grid[c] == 1 || grid[c] == 4); };
    if (takeItems(itemsMask & ~keyBit, keyBit)) {
        while (leg(
            [&](const CrawlRules::Move& m) {
                for (int i = 0; i < m.exploredCount; ++i)
                    if (unexplored(m.explored[i])) return true;
                if (m.kind == CrawlRules::Kind::CROSSING)
                    for (int c : _crossings->at(m.crossing).explored)
                        if (unexplored(c)) return true;
                return false;
            },
            false, keyBit)) {
        }
        if (takeItems(itemsMask, 0)) {
            if (leg([&](const CrawlRules::Move& m) { return (m.goals & exitBit) != 0; }, true, 0)) {
                event(CrawlWorld::stateX(s, _world.width), CrawlWorld::stateY(s, _world.width), "the exit");
                report.routeComplete = true;
            } else {
                report.problems.push_back("the route cannot reach the exit from " + _world.describe(s));
            }
        }
    }
    report.routeSeconds = seconds;
    report.routeSteps = steps;
    report.figures = figures();
}

MapSolver::Report MapSolver::solve() { return run(true); }

MapSolver::Report MapSolver::planRoute() { return run(false); }

MapSolver::Report MapSolver::run(bool prove) {
    Report report;
    report.problems = _world.problems;
    for (const auto& p : _crossings->problems()) report.problems.push_back(p);
    for (auto& p : resumeProblems()) report.problems.push_back(std::move(p));
    // A level the rules cannot model (too many chains, spikes or crates), or
    // a save or start standing on no wall (no defined play to resume
    // there), leaves the rest of the proof nothing sound to rest on.
    if (!report.problems.empty()) return report;
    try {
        if (prove) {
            for (auto& p : softlocks()) report.problems.push_back(std::move(p));
            for (auto& p : firstSteps()) report.problems.push_back(std::move(p));
        }
        route(report);
    } catch (const std::runtime_error& e) {
        report.problems.push_back(e.what());
    }
    report.worldStates = _configs.size();
    return report;
}

std::string MapSolver::Report::routeText() const {
    std::ostringstream out;
    out << "Route: " << route.size() << " events, " << routeSteps << " moves, " << clock(routeSeconds)
        << (routeComplete ? "" : " (incomplete)") << "\n";
    for (const auto& e : route) {
        char line[256];
        std::snprintf(line, sizeof line, "  %8s  %-22s %s\n", clock(e.seconds).c_str(), e.room.c_str(), e.text.c_str());
        out << line;
    }
    out << "Figures: " << figures.maps << "/6 maps, " << figures.compasses << "/6 compasses, " << figures.songs
        << "/10 music tracks, " << figures.boots << "/8 boots, " << figures.mappedPercent() << "% mapped ("
        << figures.crates << " crates never marked), " << figures.exploredPercent()
        << "% explored (" << figures.explored << " of " << figures.total << " wall cells); " << worldStates
        << " world states\n";
    return out.str();
}
