#include "tests/source/play/AutoPlayer.h"

#include "pxl/PxObject.h"
#include "pxl/animation/PxAnimation.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/input/keyboard/PxKey.h"
#include "source/actors/Crawler.h"
#include "source/actors/Orbiter.h"
#include "source/actors/Player.h"
#include "source/actors/Spawner.h"
#include "source/actors/Surprise.h"
#include "source/play/PlayState.h"
#include "tests/source/content/CrawlStep.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

namespace {

using Kind = CrawlRules::Kind;

constexpr double FRAME = 1.0 / 60;

bool isJump(Kind kind) { return kind == Kind::JUMP || kind == Kind::HOP; }

double cycleOf(double t, double period) {
    const double r = std::fmod(t, period);
    return r < 0 ? r + period : r;
}

// The player's state as the route counts it: the tile its step goes to,
// the quarter turn it ends at and its sense.
int stateOf(const CrawlWorld& world, const Crawler& c) {
    const TilePoint tile = c.goal ? Crawler::toGrid(c.goal->x, c.goal->y) : Crawler::toGrid(c.x, c.y);
    return world.state(tile.x, tile.y, CrawlStep::quarterOf(c._toAngle), c.turn);
}

}  // namespace

AutoPlayer::AutoPlayer(MapSolver& solver, const MapSolver::Report& report, Hooks hooks)
    : _solver(solver), _report(report), _hooks(std::move(hooks)) {}

void AutoPlayer::send(int atFrame, int keyCode, bool down) { _pending[atFrame].push_back({keyCode, down}); }

std::vector<std::size_t> AutoPlayer::firstCrossingsOf(MapSolver& solver, const MapSolver::Report& report,
                                                      const std::vector<EnemyTimeline::Kind>& kinds) {
    auto& crossings = solver.crossings();
    const auto& enemies = solver.timeline().enemies();
    std::vector<std::size_t> out;
    for (const auto kind : kinds) {
        for (std::size_t i = 0; i < report.moves.size(); ++i) {
            const auto& m = report.moves[i];
            // The shield would take the touch.
            if (m.pickup && m.event >= 0 && report.route[static_cast<std::size_t>(m.event)].text == "SturdyBoots") break;
            if (m.crossing < 0) continue;
            const auto& c = crossings.at(m.crossing);
            const auto& ids = crossings.enemiesOf(c.region);
            if (std::none_of(ids.begin(), ids.end(), [&](std::size_t e) { return enemies[e].kind == kind; })) continue;
            if (!crossings.deadlyPhase(c, SURE_QUANTA)) continue;
            out.push_back(i);
            break;
        }
    }
    return out;
}

void AutoPlayer::tryOutsideTheWindow(const std::vector<std::size_t>& firstMoves) {
    for (std::size_t i : firstMoves) {
        const auto& m = _report.moves.at(i);
        const auto phase = m.crossing >= 0 ? _solver.crossings().deadlyPhase(_solver.crossings().at(m.crossing), SURE_QUANTA)
                                           : std::nullopt;
        if (phase) _outside[i] = *phase;
    }
}

int AutoPlayer::startPhase(std::size_t n) const {
    const auto outside = _outside.find(n);
    return outside != _outside.end() ? outside->second : _report.moves[n].phase;
}

void AutoPlayer::noteSave() {
    const auto& world = _solver.world();
    const auto& moves = _report.moves;
    auto isSave = [&](int s) {
        const auto cell = static_cast<std::size_t>(s >> 3);
        return world.checkpointOf[cell] >= 0 || world.itemOf[cell] >= 0;
    };
    _savedState = -1;
    if (_next == 0 || _next > moves.size()) return;
    const auto& last = moves[_next - 1];
    if (isSave(last.to)) {
        _savedResume = _next;
        _savedState = last.to;
    } else if (isSave(last.from)) {
        _savedResume = _next - 1;
        _savedState = last.from;
    }
}

std::string AutoPlayer::fault(const PlayState& state, const std::string& what) const {
    const auto& world = _solver.world();
    std::ostringstream out;
    const std::size_t index = std::min(_next, _report.moves.size() - 1);
    const int event = _report.moves.empty() ? -1 : _report.moves[index].event;
    out << "route event " << event;
    if (event >= 0 && event < static_cast<int>(_report.route.size())) {
        const auto& e = _report.route[static_cast<std::size_t>(event)];
        out << " (" << e.room << ": " << e.text << ")";
    }
    out << ", move " << _next << " of " << _report.moves.size() << ", frame " << _frame;
    if (state.player) {
        const TilePoint tile = Crawler::toGrid(state.player->x, state.player->y);
        out << ", the player at tile (" << tile.x << ", " << tile.y << ")";
        const std::string room = world.roomAt(tile.x, tile.y);
        if (!room.empty()) out << " in " << room;
    }
    out << ": " << what;
    return out.str();
}

std::size_t AutoPlayer::referenceEnemy(int region) {
    auto it = _reference.find(region);
    if (it != _reference.end()) return it->second;
    auto& crossings = _solver.crossings();
    const int period = crossings.period(region);
    const auto& enemies = _solver.timeline().enemies();
    // An enemy whose own cycle is the region's, the exactest clock first.
    std::size_t best = enemies.size();
    int bestRank = 99;
    for (std::size_t e : crossings.enemiesOf(region)) {
        const auto& enemy = enemies[e];
        if (std::lround(enemy.period / EnemyCrossings::QUANTUM) != period) continue;
        int rank = 5;
        switch (enemy.kind) {
        case EnemyTimeline::Kind::SHOOTER: rank = 0; break;
        case EnemyTimeline::Kind::FACE:
        case EnemyTimeline::Kind::GHOST: rank = 1; break;
        case EnemyTimeline::Kind::BOMB: rank = 2; break;
        case EnemyTimeline::Kind::ORBITER: rank = 3; break;
        case EnemyTimeline::Kind::FISH: rank = 4; break;
        }
        if (rank < bestRank) {
            bestRank = rank;
            best = e;
        }
    }
    _reference[region] = best;
    return best;
}

std::optional<double> AutoPlayer::enemyMoment(const PlayState& state, int region) {
    const int period = _solver.crossings().period(region);
    if (period <= 1) return 0.0;
    const double cycle = period * EnemyCrossings::QUANTUM;
    const std::size_t index = referenceEnemy(region);
    const auto& enemies = _solver.timeline().enemies();
    if (index >= enemies.size()) return std::nullopt;
    const auto& e = enemies[index];
    auto members = [](const std::shared_ptr<PlayState::Group>& group) {
        std::vector<std::shared_ptr<PxBasic>> out;
        if (group && group->members)
            for (const auto& m : *group->members)
                if (m && m->exists) out.push_back(m);
        return out;
    };
    switch (e.kind) {
    case EnemyTimeline::Kind::SHOOTER:
        for (const auto& m : members(state.spawners))
            if (auto s = std::dynamic_pointer_cast<Spawner>(m); s && s->x == e.x && s->y == e.y)
                return cycleOf(s->time + s->iterations * e.interval - e.clock, cycle);
        return std::nullopt;
    case EnemyTimeline::Kind::BOMB:
        for (const auto& m : members(state.enemies)) {
            auto b = std::dynamic_pointer_cast<Surprise>(m);
            if (!b || b->x != e.x || b->y != e.y) continue;
            if (b->delay > 0) return cycleOf(e.delay - b->delay, cycle);
            const auto& animation = b->get_animation();
            const auto name = animation ? animation->get_name() : std::nullopt;
            double phase = e.interval;
            if (name && *name == Surprise::EXPLODE && animation->get_curAnim()) {
                const auto& current = animation->get_curAnim();
                phase = e.interval + (animation->get_finished() ? EnemyTimeline::EXPLOSION_SECONDS
                                                                : current->curFrame * 0.1 + current->_frameTimer);
            } else if (b->time > 0) {
                phase = e.interval - b->time;
            }
            return cycleOf(phase + std::max(e.delay, 0.0), cycle);
        }
        return std::nullopt;
    case EnemyTimeline::Kind::FACE:
    case EnemyTimeline::Kind::GHOST:
        for (const auto& m : members(state.enemies)) {
            auto c = std::dynamic_pointer_cast<Crawler>(m);
            if (!c || std::dynamic_pointer_cast<Player>(m)) continue;
            if (!c->goal) continue;
            const int quarter = CrawlStep::quarterOf(c->_toAngle);
            for (const auto& leg : e.legs)
                if (leg.toX == c->goal->x && leg.toY == c->goal->y && leg.endQuarter == quarter && leg.endSense == c->turn)
                    return cycleOf(leg.end - std::max(c->time, 0.0), cycle);
        }
        return std::nullopt;
    case EnemyTimeline::Kind::ORBITER:
        for (const auto& m : members(state.enemies))
            if (auto o = std::dynamic_pointer_cast<Orbiter>(m)) {
                const double t = (o->theta - e.theta) / e.turnrate;
                std::vector<EnemyTimeline::Box> boxes;
                _solver.timeline().harm(index, t, boxes);
                if (!boxes.empty() && std::abs(boxes[0].left - 1 - o->x) < 1 && std::abs(boxes[0].top - 1 - o->y) < 1)
                    return cycleOf(t, cycle);
            }
        return std::nullopt;
    case EnemyTimeline::Kind::FISH: return std::nullopt;
    }
    return std::nullopt;
}

std::string AutoPlayer::play(const std::function<std::shared_ptr<PlayState>()>& current,
                             const std::function<bool(const AutoPlayer&)>& enough) {
    const auto& world = _solver.world();
    const auto& moves = _report.moves;
    bool introDone = false;
    int lastTap = -100;
    double lastTime = 0;
    // A pickup's presentation, popup and wait; the popup's Escape sent.
    bool afterPickup = false;
    int escapeAt = -100;
    int popupFrames = 0;
    int closedAt = -100;
    // The move the held space stops before, and whether it is let go
    // already.
    std::size_t stopFor = moves.size();
    bool spaceHeld = false;
    int idle = 0;
    std::set<std::string> owned;
    constexpr int MOST_FRAMES_WITHOUT_A_STEP = 60 * 60;
    // A crossing started outside its window: its first move and the first
    // move past it. The player fell and is waiting for the restore; then,
    // put back, waits for its tap of space.
    std::optional<std::size_t> outsideFrom;
    std::size_t outsideEnd = 0;
    bool fallen = false;
    bool putBack = false;
    // The new game saved at its start, before the first frame.
    _savedResume = 0;
    _savedState = moves.empty() ? -1 : moves.front().from;
    std::optional<double> lastSaving;

    auto press = [&](int keyCode, bool down) { send(_frame + 1, keyCode, down); };
    // Seconds until the enemies of move `n`'s region are at its start
    // moment; none when the moment cannot be read.
    auto aheadOf = [&](const PlayState& state, std::size_t n) -> std::optional<double> {
        const auto moment = enemyMoment(state, moves[n].region);
        if (!moment) return std::nullopt;
        const double cycle = _solver.crossings().period(moves[n].region) * EnemyCrossings::QUANTUM;
        return cycleOf(startPhase(n) * EnemyCrossings::QUANTUM - *moment, cycle);
    };
    auto notYet = [&](std::size_t n, double ahead) {
        const double cycle = _solver.crossings().period(moves[n].region) * EnemyCrossings::QUANTUM;
        return ahead > FRAME * 1.01 && ahead < cycle - 2 * FRAME;
    };
    // The crossing starting with move `n` is under way: when it was to be
    // tried outside its window, the player must die before it ends.
    auto started = [&](std::size_t n) {
        if (!_outside.erase(n)) return;
        outsideFrom = n;
        outsideEnd = n + _solver.crossings().at(moves[n].crossing).steps.size();
    };

    while (true) {
        // The keys due before this frame, then the frame.
        if (auto due = _pending.find(_frame + 1); due != _pending.end()) {
            for (const auto& [keyCode, down] : due->second) {
                _hooks.key(keyCode, down);
                _keys.push_back({_frame + 1, _seconds, keyCode, down, static_cast<int>(_taken.size()), _seconds - _lastTaken});
            }
            _pending.erase(due);
        }
        _hooks.frame();
        ++_frame;
        _seconds += _hooks.elapsed();
        const auto state = current();
        if (!state) return "";
        auto& p = *state->player;
        if (enough && enough(*this)) return "";

        // A death: only where a crossing was started outside its window.
        if (!p.alive) {
            if (!fallen) {
                if (!outsideFrom) return fault(*state, "the player died");
                fallen = true;
                _deaths.push_back({*outsideFrom, _frame, _savedResume});
                outsideFrom.reset();
                if (spaceHeld) press(PxKey::SPACE, false);
                spaceHeld = false;
                stopFor = moves.size();
                afterPickup = false;
            }
            if (++idle > MOST_FRAMES_WITHOUT_A_STEP) return fault(*state, "the player is not put back after its death");
            continue;
        }
        if (fallen) {
            // Put back: where the game last saved, as the route passed it.
            fallen = false;
            const TilePoint tile = Crawler::toGrid(p.x, p.y);
            const int at = world.state(tile.x, tile.y, CrawlStep::quarterOf(p.angle), p.turn);
            if (_savedState < 0) return fault(*state, "put back after a save the route made at no checkpoint or item");
            if (at != _savedState)
                return fault(*state, "put back at " + world.describe(at) + ", where the game last saved is " +
                                         world.describe(_savedState));
            _next = _savedResume;
            if (_next < moves.size() && (isJump(moves[_next].kind) || moves[_next].phase >= 0))
                return fault(*state, "the route goes on from the save with a jump or a stop, which a restart cannot make");
            putBack = true;
            lastTap = _frame;
            lastTime = p.time;
            idle = 0;
        }
        // The game saves: where a death puts the player back from now on.
        if (lastSaving && state->saving > *lastSaving) noteSave();
        lastSaving = state->saving;
        // A pickup adds its name to the player's items or songs (the songs
        // owned from the start are there from the first frame).
        for (const auto* list : {&p.items, &p.songs})
            for (const auto& name : *list)
                if (owned.insert(name).second && _frame > 1) {
                    _taken.push_back(name);
                    _lastTaken = _seconds;
                }

        // The opening, and a restart after a death: a tap of space for each
        // line (and for the restart's "Ready."), until the player goes.
        if (!introDone || putBack) {
            if (p.allowCollisions == PxObject::ANY && !state->first && !state->cutscene) {
                // The last tap set it going: its first step may have begun.
                introDone = true;
                putBack = false;
            } else {
                // Half a second after the fall and after each line: a press
                // before the landing would be lost, and a player in a slow
                // window may be some frames behind the clock.
                if (state->cutscene) lastTap = _frame;
                if (!state->cutscene && _frame - lastTap >= 30) {
                    press(PxKey::SPACE, true);
                    send(_frame + 2, PxKey::SPACE, false);
                    lastTap = _frame;
                }
                continue;
            }
        }

        // A step began: it must be the route's next move.
        const bool began = p.time > lastTime;
        lastTime = p.time;
        if (began) {
            idle = 0;
            if (_next >= moves.size()) return fault(*state, "the player goes on past the route's end");
            if (outsideFrom && _next >= outsideEnd)
                return fault(*state, "the player crossed unharmed, started outside the crossing's window");
            const auto& m = moves[_next];
            const int target = stateOf(world, p);
            if (target != m.to)
                return fault(*state, "the player goes to " + world.describe(target) + ", the route to " + world.describe(m.to));
            ++_next;
            if (m.pickup) {
                afterPickup = true;
                popupFrames = 0;
            } else if (_next < moves.size()) {
                const auto& n = moves[_next];
                if (isJump(n.kind) || n.phase >= 0) {
                    press(PxKey::SPACE, true);
                    spaceHeld = true;
                    stopFor = _next;
                    if (n.phase < 0) {
                        send(_frame + 2, PxKey::SPACE, false);
                        spaceHeld = false;
                        stopFor = moves.size();
                    }
                }
            }
        } else if (++idle > MOST_FRAMES_WITHOUT_A_STEP) {
            return fault(*state, "the player takes no step for a minute");
        }
        if (_next >= moves.size()) continue;
        const auto& n = moves[_next];

        // A pickup: its presentation, the popup it opens, then the continue.
        if (afterPickup) {
            if (state->controls_locked || p.allowCollisions == PxObject::ANY) continue;
            if (state->subState) {
                // Escape most of a second after the popup opens (again now
                // and then while it stays): the game stands still meanwhile.
                if (popupFrames >= 45 && _frame - escapeAt >= 60) {
                    press(PxKey::ESCAPE, true);
                    send(_frame + 2, PxKey::ESCAPE, false);
                    escapeAt = _frame;
                }
                if (++popupFrames > MOST_FRAMES_WITHOUT_A_STEP) return fault(*state, "the popup does not close");
                idle = 0;
                closedAt = _frame;
                continue;
            }
            // A third of a second after a popup closed: the continue must
            // not reach a popup still on its way out.
            if (!_pending.empty() || _frame - closedAt < 20) continue;
            if (isJump(n.kind)) return fault(*state, "the route jumps right after a pickup, where the player walks on");
            if (n.phase >= 0) {
                if (!spaceHeld) {
                    press(PxKey::SPACE, true);
                    spaceHeld = true;
                    continue;
                }
                const auto ahead = aheadOf(*state, _next);
                if (!ahead) return fault(*state, "the enemies' moment cannot be read");
                if (notYet(_next, *ahead)) {
                    idle = 0;
                    continue;
                }
                started(_next);
            } else {
                press(PxKey::SPACE, true);
            }
            send(_frame + (n.phase >= 0 ? 1 : 2), PxKey::SPACE, false);
            spaceHeld = false;
            afterPickup = false;
            lastTime = p.time;
            continue;
        }

        // A stop: let go when the enemies are at the crossing's moment.
        if (stopFor == _next && spaceHeld && p.pausing && p.time <= 0 && !p.unpausing) {
            idle = 0;
            if (n.phase >= 0) {
                const auto ahead = aheadOf(*state, _next);
                if (!ahead) return fault(*state, "the enemies' moment cannot be read");
                if (notYet(_next, *ahead)) continue;
                started(_next);
            }
            if (!isJump(n.kind) && p.hasItem("JumpyBoots")) {
                press(PxKey::DOWN, true);
                send(_frame + 2, PxKey::DOWN, false);
                send(_frame + 2, PxKey::SPACE, false);
            } else {
                press(PxKey::SPACE, false);
            }
            spaceHeld = false;
            stopFor = moves.size();
        }
    }
}
