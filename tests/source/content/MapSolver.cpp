#include "tests/source/content/MapSolver.h"

#include "tests/source/content/CrawlStep.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <queue>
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

// Tarjan's strongly connected components over nodes 0..count-1, without
// recursion. `successors(v, out)` fills the node's successors. Components
// come out numbered in reverse topological order: every successor of a
// component has a smaller number unless it is in the same one.
template <class Successors>
std::vector<int> components(int count, Successors&& successors, int& componentCount) {
    std::vector<int> index(count, -1), low(count, 0), comp(count, -1);
    std::vector<int> stack;
    std::vector<char> onStack(count, 0);
    struct Frame {
        int v;
        std::size_t next;
        std::vector<int> succ;
    };
    std::vector<Frame> frames;
    int counter = 0;
    componentCount = 0;
    for (int root = 0; root < count; ++root) {
        if (index[root] >= 0) continue;
        frames.push_back({root, 0, {}});
        successors(root, frames.back().succ);
        index[root] = low[root] = counter++;
        stack.push_back(root);
        onStack[root] = 1;
        while (!frames.empty()) {
            Frame& f = frames.back();
            if (f.next < f.succ.size()) {
                const int w = f.succ[f.next++];
                if (index[w] < 0) {
                    index[w] = low[w] = counter++;
                    stack.push_back(w);
                    onStack[w] = 1;
                    frames.push_back({w, 0, {}});
                    successors(w, frames.back().succ);
                } else if (onStack[w]) {
                    low[f.v] = std::min(low[f.v], index[w]);
                }
                continue;
            }
            const int v = f.v;
            if (low[v] == index[v]) {
                while (true) {
                    const int w = stack.back();
                    stack.pop_back();
                    onStack[w] = 0;
                    comp[w] = componentCount;
                    if (w == v) break;
                }
                ++componentCount;
            }
            frames.pop_back();
            if (!frames.empty()) low[frames.back().v] = std::min(low[frames.back().v], low[v]);
        }
    }
    return comp;
}

}  // namespace

struct MapSolver::Config {
    CrawlWorld::Valuation v;
    int rank = 0;
    std::vector<int> seeds;
    std::unordered_set<int> seedSet;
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
        int example = 0;
    };
    std::vector<Node> nodes;
};

MapSolver::MapSolver(const LevelModel& level) : _world(level), _rules(_world) {}

MapSolver::~MapSolver() = default;

const MapSolver::NeutralGraph& MapSolver::graph(std::uint8_t boots) {
    auto it = _graphs.find(boots);
    if (it != _graphs.end()) return *it->second;
    auto g = std::make_unique<NeutralGraph>();
    const int stateCount = _world.stateCount();
    g->nodeOf.assign(stateCount, -1);
    CrawlWorld::Valuation probe = _world.initial();
    probe.boots = boots;

    // Condensable states and their moves (CSR).
    std::vector<int> states;
    std::vector<int> localOf(stateCount, -1);
    std::vector<int> edgeStart{0};
    std::vector<int> edges;
    std::vector<std::uint64_t> goals;
    std::vector<std::vector<int>> checkpoints;
    std::array<CrawlRules::Move, 2> out;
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
                    for (int i = 0; i < count; ++i) {
                        if (out[i].death) continue;
                        edges.push_back(out[i].target);
                        touched |= out[i].goals;
                        for (int k = 0; k < out[i].checkpointCount; ++k) cps.push_back(out[i].checkpoints[k]);
                    }
                    edgeStart.push_back(static_cast<int>(edges.size()));
                    goals.push_back(touched);
                    checkpoints.push_back(std::move(cps));
                }
            }
        }
    int componentCount = 0;
    const auto comp = components(
        static_cast<int>(states.size()),
        [&](int v, std::vector<int>& succ) {
            for (int e = edgeStart[v]; e < edgeStart[v + 1]; ++e)
                if (localOf[edges[e]] >= 0) succ.push_back(localOf[edges[e]]);
        },
        componentCount);
    g->nodes.resize(componentCount);
    for (std::size_t i = 0; i < states.size(); ++i) {
        g->nodeOf[states[i]] = comp[i];
        g->nodes[comp[i]].example = states[i];
    }
    for (std::size_t i = 0; i < states.size(); ++i) {
        auto& node = g->nodes[comp[i]];
        node.goals |= goals[i];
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
    auto& result = *g;
    _graphs.emplace(boots, std::move(g));
    return result;
}

int MapSolver::configOf(const CrawlWorld::Valuation& v) {
    const std::string key = v.key();
    auto it = _configIndex.find(key);
    if (it != _configIndex.end()) return it->second;
    if (_configs.size() >= MAX_WORLD_STATES)
        throw std::runtime_error("more than " + std::to_string(MAX_WORLD_STATES) +
                                 " world states: too many crates, chains or spikes can change independently");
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

void MapSolver::resumeSeeds(int config, int x, int y, int quarter) {
    addSeed(config, _world.state(x, y, quarter, 1));
    addSeed(config, _world.state(x, y, quarter, -1));
}

void MapSolver::expand(int ci, std::vector<int>& requeue) {
    const CrawlWorld::Valuation v = _configs[ci].v;
    const NeutralGraph& g = graph(v.boots);
    std::vector<char> seen(g.nodes.size(), 0);
    std::unordered_set<int> zoneSeen;
    std::vector<int> stack;
    auto visit = [&](int s) {
        const int node = g.nodeOf[s];
        if (node >= 0) {
            if (!seen[node]) {
                seen[node] = 1;
                stack.push_back(node);
            }
        } else if (zoneSeen.insert(s).second) {
            stack.push_back(~s);
        }
    };
    // Saves where play resumes: checkpoints touched, and items taken.
    auto saves = [&](int config, std::uint64_t goals, const int* cps, int cpCount) {
        for (int i = 0; i < cpCount; ++i) {
            const auto& cp = _world.checkpoints[cps[i]];
            resumeSeeds(config, cp.x, cp.y, cp.quarter);
        }
        for (std::size_t i = 0; i < _world.items.size(); ++i)
            if ((goals >> i) & 1) resumeSeeds(config, _world.items[i].x, _world.items[i].y, _world.items[i].quarter);
    };
    std::size_t seedsDone = 0;
    std::array<CrawlRules::Move, 2> out;
    while (true) {
        while (seedsDone < _configs[ci].seeds.size()) visit(_configs[ci].seeds[seedsDone++]);
        if (stack.empty()) break;
        const int x = stack.back();
        stack.pop_back();
        if (x >= 0) {
            const auto& node = g.nodes[x];
            saves(ci, node.goals, node.checkpoints.data(), static_cast<int>(node.checkpoints.size()));
            for (int next : node.nodes)
                if (!seen[next]) {
                    seen[next] = 1;
                    stack.push_back(next);
                }
            for (int z : node.zones) visit(z);
            continue;
        }
        const int s = ~x;
        const int count = _rules.moves(v, s, out, false);
        for (int i = 0; i < count; ++i) {
            const auto& m = out[i];
            if (m.death) continue;
            if (m.changesWorld()) {
                CrawlWorld::Valuation next = v;
                _rules.apply(m, next);
                const int cj = configOf(next);
                if (addSeed(cj, m.target) && cj != ci) requeue.push_back(cj);
                const std::size_t before = _configs[cj].seeds.size();
                saves(cj, m.goals, m.checkpoints.data(), m.checkpointCount);
                if (cj != ci && _configs[cj].seeds.size() != before) requeue.push_back(cj);
            } else {
                visit(m.target);
                saves(ci, m.goals, m.checkpoints.data(), m.checkpointCount);
            }
        }
    }
}

void MapSolver::explore() {
    if (_explored) return;
    _explored = true;
    const int start = configOf(_world.initial());
    addSeed(start, _world.state(_world.startX, _world.startY, _world.startQuarter, _world.startSense));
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

std::vector<std::string> MapSolver::reachableItems() {
    explore();
    std::uint64_t goals = 0;
    // Every item some world state's player states touch.
    std::array<CrawlRules::Move, 2> out;
    for (std::size_t ci = 0; ci < _configs.size(); ++ci) {
        const auto v = _configs[ci].v;
        const NeutralGraph& g = graph(v.boots);
        std::vector<char> seen(g.nodes.size(), 0);
        std::unordered_set<int> zoneSeen;
        std::vector<int> stack;
        auto visit = [&](int s) {
            const int node = g.nodeOf[s];
            if (node >= 0) {
                if (!seen[node]) {
                    seen[node] = 1;
                    stack.push_back(node);
                }
            } else if (zoneSeen.insert(s).second) {
                stack.push_back(~s);
            }
        };
        for (int s : _configs[ci].seeds) visit(s);
        while (!stack.empty()) {
            const int x = stack.back();
            stack.pop_back();
            if (x >= 0) {
                goals |= g.nodes[x].goals;
                for (int next : g.nodes[x].nodes)
                    if (!seen[next]) {
                        seen[next] = 1;
                        stack.push_back(next);
                    }
                for (int z : g.nodes[x].zones) visit(z);
                continue;
            }
            const int count = _rules.moves(v, ~x, out, false);
            for (int i = 0; i < count; ++i) {
                if (out[i].death) continue;
                goals |= out[i].goals;
                if (!out[i].changesWorld()) visit(out[i].target);
            }
        }
    }
    std::vector<std::string> names;
    for (std::size_t i = 0; i < _world.items.size(); ++i)
        if ((goals >> i) & 1) names.push_back(_world.items[i].name);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> MapSolver::softlocks() {
    explore();
    std::vector<std::string> problems;
    std::map<int, std::vector<int>, std::greater<int>> byRank;
    for (std::size_t ci = 0; ci < _configs.size(); ++ci) byRank[_configs[ci].rank].push_back(static_cast<int>(ci));
    const std::uint64_t all = _world.allGoals();
    std::array<CrawlRules::Move, 2> out;
    for (auto& [rank, group] : byRank) {
        (void)rank;
        while (true) {
            bool changed = false;
            std::vector<std::string> found;
            for (int ci : group) {
                const auto v = _configs[ci].v;
                const NeutralGraph& g = graph(v.boots);
                // The world state's graph: reachable components and the
                // player states handled one by one.
                std::vector<int> localOfNode(g.nodes.size(), -1);
                std::unordered_map<int, int> localOfZone;
                std::vector<int> items;  // >= 0 component, < 0 ~state
                std::vector<std::uint64_t> own;
                std::vector<std::vector<int>> succ;
                auto local = [&](int s) {
                    const int node = g.nodeOf[s];
                    if (node >= 0) {
                        if (localOfNode[node] < 0) {
                            localOfNode[node] = static_cast<int>(items.size());
                            items.push_back(node);
                        }
                        return localOfNode[node];
                    }
                    auto [it, fresh] = localOfZone.emplace(s, static_cast<int>(items.size()));
                    if (fresh) items.push_back(~s);
                    return it->second;
                };
                for (int s : _configs[ci].seeds) local(s);
                for (std::size_t i = 0; i < items.size(); ++i) {
                    own.emplace_back(0);
                    succ.emplace_back();
                    const int x = items[i];
                    if (x >= 0) {
                        own[i] = g.nodes[x].goals;
                        for (int next : g.nodes[x].nodes) {
                            if (localOfNode[next] < 0) {
                                localOfNode[next] = static_cast<int>(items.size());
                                items.push_back(next);
                            }
                            succ[i].push_back(localOfNode[next]);
                        }
                        for (int z : g.nodes[x].zones) succ[i].push_back(local(z));
                        continue;
                    }
                    const int count = _rules.moves(v, ~x, out, false);
                    for (int k = 0; k < count; ++k) {
                        const auto& m = out[k];
                        if (m.death) continue;
                        own[i] |= m.goals;
                        if (m.changesWorld()) {
                            CrawlWorld::Valuation next = v;
                            _rules.apply(m, next);
                            const auto& target = _configs[configOf(next)];
                            auto it = target.seedGoals.find(m.target);
                            if (it != target.seedGoals.end()) own[i] |= it->second;
                        } else {
                            succ[i].push_back(local(m.target));
                        }
                    }
                }
                int componentCount = 0;
                const auto comp = components(
                    static_cast<int>(items.size()), [&](int v2, std::vector<int>& list) { list = succ[v2]; },
                    componentCount);
                std::vector<std::uint64_t> goals(componentCount, 0);
                std::vector<std::vector<int>> members(componentCount);
                for (std::size_t i = 0; i < items.size(); ++i) members[comp[i]].push_back(static_cast<int>(i));
                for (int c = 0; c < componentCount; ++c) {
                    std::uint64_t g2 = 0;
                    for (int i : members[c]) {
                        g2 |= own[i];
                        for (int j : succ[i])
                            if (comp[j] != c) g2 |= goals[comp[j]];
                    }
                    goals[c] = g2;
                }
                auto& config = _configs[ci];
                for (int s : config.seeds) {
                    const std::uint64_t value = goals[comp[local(s)]];
                    auto [it, fresh] = config.seedGoals.emplace(s, value);
                    if (!fresh && it->second != value) {
                        it->second = value;
                        changed = true;
                    } else if (fresh) {
                        changed = true;
                    }
                }
                for (int c = 0; c < componentCount && found.size() < MAX_REPORTS; ++c) {
                    if ((goals[c] & all) == all) continue;
                    const int x = items[members[c].front()];
                    const int s = x >= 0 ? g.nodes[x].example : ~x;
                    found.push_back("softlock: with " + _world.describe(v) + ", from " + _world.describe(s) +
                                    " the player can no longer reach " + goalNames(all & ~goals[c]));
                    break;
                }
            }
            if (!changed) {
                for (auto& text : found)
                    if (problems.size() < MAX_REPORTS) problems.push_back(std::move(text));
                break;
            }
        }
    }
    return problems;
}

std::vector<std::string> MapSolver::resumeProblems() {
    std::vector<std::string> problems;
    const CrawlWorld::Valuation standing = _world.initial();
    CrawlWorld::Valuation allBoots = standing;
    allBoots.boots = 0xFF;
    std::array<CrawlRules::Move, 2> out;
    auto check = [&](const std::string& what, int x, int y, int quarter) {
        const auto n = CrawlStep::normal(quarter);
        if (!_rules.isWall(standing, x + n[0], y + n[1])) {
            problems.push_back(what + " at (" + std::to_string(x) + ", " + std::to_string(y) + ") in " +
                               _world.roomAt(x, y) + " stands on no wall at " + std::to_string(quarter * 90) +
                               " degrees: play cannot resume there");
            return;
        }
        for (int t : {1, -1}) {
            _rules.moves(allBoots, _world.state(x, y, quarter, t), out, false);
            if (out[0].death)
                problems.push_back("the first step from " + what + " at (" + std::to_string(x) + ", " +
                                   std::to_string(y) + ") in " + _world.roomAt(x, y) + ", " +
                                   (t > 0 ? "clockwise" : "anticlockwise") + ", is deadly");
        }
    };
    for (const auto& cp : _world.checkpoints) check("checkpoint " + std::to_string(cp.objectId), cp.x, cp.y, cp.quarter);
    for (const auto& item : _world.items) check("item \"" + item.name + "\"", item.x, item.y, item.quarter);
    check("the start", _world.startX, _world.startY, _world.startQuarter);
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
    std::array<CrawlRules::Move, 2> out;

    auto event = [&](int x, int y, const std::string& text) {
        report.route.push_back({seconds, _world.roomAt(x, y), text});
    };
    // Takes one move, keeping the books.
    auto take = [&](const CrawlRules::Move& m) {
        const int x = CrawlWorld::stateX(s, _world.width), y = CrawlWorld::stateY(s, _world.width);
        for (int i = 0; i < m.exploredCount; ++i) {
            const int c = m.explored[i];
            if (crateCell[c] || grid[c] == 3 || grid[c] == 0) continue;
            grid[c] = 3;
            ++explored;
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
            for (int c : _world.chains[m.smashed].cells) grid[c] = 0;
            event(x, y, "smashed the floor (" + std::to_string(_world.chains[m.smashed].cells.size()) + " blocks)");
        }
        for (int i = 0; i < m.stompCount; ++i) {
            const int c = _world.spikes[m.stomped[i]].cell;
            event(c % _world.width, c / _world.width, "stomped the spikes at (" + std::to_string(c % _world.width) +
                                                          ", " + std::to_string(c / _world.width) + ")");
        }
        seconds += m.seconds;
        ++steps;
        const std::uint64_t fresh = m.goals & itemsMask & ~collected;
        for (std::size_t i = 0; i < _world.items.size(); ++i) {
            if (!((fresh >> i) & 1)) continue;
            const auto& item = _world.items[i];
            collected |= std::uint64_t(1) << i;
            seconds += PICKUP_SECONDS;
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
                            if (grid[_world.cell(tx, ty)] == 1) grid[_world.cell(tx, ty)] = 4;
                }
            }
        }
        _rules.apply(m, v);
        s = m.target;
    };
    // Breadth-first search from the current state to the nearest move that
    // `goal` accepts; world changes allowed when `changes` is set. Smashes
    // are taken from floors only. Follows the path found.
    auto leg = [&](const std::function<bool(const CrawlRules::Move&)>& goal, bool changes) -> bool {
        std::unordered_map<std::uint64_t, std::pair<std::uint64_t, int>> parent;
        std::unordered_map<int, CrawlWorld::Valuation> valuations;
        const int startConfig = configOf(v);
        valuations.emplace(startConfig, v);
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
            const CrawlWorld::Valuation here = valuations.at(config);
            const int count = _rules.moves(here, state, out, false);
            for (int i = 0; i < count; ++i) {
                const auto& m = out[i];
                if (m.death || (m.smashed >= 0 && !m.floorSmash)) continue;
                if (!changes && m.changesWorld()) continue;
                if (goal(m)) {
                    found = k;
                    foundMove = i;
                    break;
                }
                int nextConfig = config;
                if (m.changesWorld()) {
                    CrawlWorld::Valuation next = here;
                    _rules.apply(m, next);
                    nextConfig = configOf(next);
                    valuations.emplace(nextConfig, next);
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

    while ((collected & itemsMask) != itemsMask) {
        if (!leg([&](const CrawlRules::Move& m) { return (m.goals & itemsMask & ~collected) != 0; }, true)) {
            report.problems.push_back("the route stops at " + _world.describe(s) + " with " + _world.describe(v) +
                                      ": it reaches none of " + goalNames(itemsMask & ~collected) +
                                      " without dying or smashing from a wall or ceiling");
            break;
        }
    }
    // Sweep the walls left unexplored, then leave.
    if ((collected & itemsMask) == itemsMask) {
        while (leg(
            [&](const CrawlRules::Move& m) {
                for (int i = 0; i < m.exploredCount; ++i)
                    if (!crateCell[m.explored[i]] && (grid[m.explored[i]] == 1 || grid[m.explored[i]] == 4)) return true;
                return false;
            },
            false)) {
        }
        const std::uint64_t exitBit = std::uint64_t(1) << _world.exitGoal();
        if (leg([&](const CrawlRules::Move& m) { return (m.goals & exitBit) != 0; }, true)) {
            event(CrawlWorld::stateX(s, _world.width), CrawlWorld::stateY(s, _world.width), "the exit");
            report.routeComplete = true;
        } else {
            report.problems.push_back("the route cannot reach the exit from " + _world.describe(s));
        }
    }
    report.routeSeconds = seconds;
    report.routeSteps = steps;
    auto& f = report.figures;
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
        f.cratesPushedAfterMap += crateCell[c] && grid[c] == 1;
    }
}

MapSolver::Report MapSolver::solve() {
    Report report;
    report.problems = _world.problems;
    for (auto& p : resumeProblems()) report.problems.push_back(std::move(p));
    try {
        for (auto& p : softlocks()) report.problems.push_back(std::move(p));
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
        << figures.cratesPushedAfterMap << " crates pushed after their area's map), " << figures.exploredPercent()
        << "% explored (" << figures.explored << " of " << figures.total << " wall cells); " << worldStates
        << " world states\n";
    return out.str();
}
