/*
 * Stands up a complete game world without a window and fills it with actors for tests. The
 * constructor redirects process-wide state (the clock, sound output, default asset library and
 * PxG) to the harness, and the destructor puts it back, so two harnesses must not overlap. Time
 * moves only through `now`: step(), steps() and runUntil() end in frame(), which advances the
 * clock and then lets the stage drive the game, while advance() updates the state directly and
 * leaves the clock alone. The factory methods build actors, finish their setup and put them in the
 * groups that the game state updates.
 */
#include "tests/source/actors/ActorHarness.h"

#include "lang/Dynamic.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/AssetManifest.h"
#include "platform/assets/Assets.h"
#include "platform/app/Clock.h"
#include "platform/display/Stage.h"
#include "platform/audio/SoundMixer.h"
#include "pxl/PxG.h"
#include "pxl/PxGame.h"
#include "pxl/PxState.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/effects/particles/PxTypedEmitter.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/input/gamepad/PxGamepadManager.h"
#include "pxl/input/keyboard/PxKeyboard.h"
#include "pxl/input/mouse/PxMouse.h"
#include "pxl/input/touch/PxTouchManager.h"
#include "pxl/system/frontEnds/InputFrontEnd.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/system/sound/PxSound.h"
#include "pxl/tweens/PxTween.h"
#include "pxl/tweens/PxTweenManager.h"
#include "tests/TestSupport.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace actortest {

// The first row sets the width, and each row's length is checked before its cells are read, so
// {"##", "#"} throws at row 1. A space writes nothing and leaves the cell as the new grid had it.
// An empty list gives a 0 x 0 grid.
std::shared_ptr<WallGrid> gridFromText(const std::vector<std::string>& rows) {
    const std::size_t width = rows.empty() ? 0 : rows.front().size();
    auto grid = std::make_shared<WallGrid>(static_cast<std::int32_t>(width), static_cast<std::int32_t>(rows.size()));
    for (std::size_t y = 0; y < rows.size(); ++y) {
        if (rows[y].size() != width) throw std::invalid_argument("grid rows differ in length at row " + std::to_string(y));
        for (std::size_t x = 0; x < width; ++x) {
            const char c = rows[y][x];
            const auto cx = static_cast<std::int32_t>(x), cy = static_cast<std::int32_t>(y);
            if (c == '#')
                grid->set(cx, cy, WallGrid::WALL);
            else if (c == '.')
                grid->set(cx, cy, WallGrid::EMPTY);
            else if (c >= '0' && c <= '9')
                grid->set(cx, cy, c - '0');
            else if (c != ' ')
                throw std::invalid_argument(std::string("unknown grid cell '") + c + "'");
        }
    }
    return grid;
}

// The caller chooses the size, so the text may cover less than the grid. Values 0 and 1 come back
// as '.' and '#', even if the map spelled them as digits. Only values up to 9 give a readable
// digit: 10 would come out as ':'.
std::vector<std::string> gridToText(const WallGrid& grid, std::int32_t columns, std::int32_t rows) {
    std::vector<std::string> text;
    for (std::int32_t y = 0; y < rows; ++y) {
        std::string row;
        for (std::int32_t x = 0; x < columns; ++x) {
            const auto value = grid.cell(x, y);
            if (!value)
                row += ' ';
            else if (*value == WallGrid::WALL)
                row += '#';
            else if (*value == WallGrid::EMPTY)
                row += '.';
            else
                row += static_cast<char>('0' + *value);
        }
        text.push_back(row);
    }
    return text;
}

// The PxG timings are saved before the game is built, so the destructor restores the values in
// force before this harness rather than any the game sets.
ActorHarness::ActorHarness() {
    _fixedTimestep = PxG::fixedTimestep;
    _maxElapsed = PxG::maxElapsed;
    // The lambda captures `this`, so the destructor has to clear the source, or the global clock
    // would read a dead harness.
    platform::Clock::setSource([this] { return now; });
    platform::SoundMixer::setOutput(platform::SoundMixer::Output::EMULATED);
    const std::string manifest = testsupport::dataPath("actors/manifest.json");
    auto library = platform::AssetLibrary::fromManifest(platform::AssetManifest::fromFile(manifest), manifest);
    platform::Assets::registerLibrary("default", library);

    // Inputs left by an earlier game are dropped before the new game is constructed.
    PxG::inputs->list.clear();
    PxG::mouse = nullptr;
    stage = lang::make<platform::Stage>(240, 135);
    game = lang::make<PxGame>(240, 135, nullptr, 1.0, 60, 60, true);
    // The game reads the same counter as the platform clock, so game steps and sound playback
    // cannot drift apart.
    game->getTimer = [this] { return now; };
    stage->addChild(game);
    _start = now;

    tweens = lang::make<PxTweenManager>();
    actors = lang::make<PxTypedGroup<PxBasic>>();
    scene = lang::make<PxTypedGroup<PxBasic>>();
    blocks = lang::make<PxTypedGroup<Pushme>>();
    locations = std::make_shared<lang::IntMap>();
    // The order of these calls is the update order. `blocks` is deliberately not added: its
    // members are also in `actors`, and a second route to them would update each block twice per
    // step.
    game->_state->add(tweens);
    game->_state->add(actors);
    game->_state->add(scene);
}

// Tweens go first, while their actors are still intact, then the actors, then the global front
// ends, and the game state last. `blocks` needs no pass of its own because block() also puts its
// members in `actors`.
ActorHarness::~ActorHarness() {
    // Running tweens hold their actors; the actors hold their tweens.
    tweens->clear();
    if (PxTween::globalManager) PxTween::globalManager->clear();
    for (const auto& group : {actors, scene}) {
        if (!group->members) continue;
        for (const auto& member : *group->members)
            if (member) member->destroy();
    }
    PxG::inputs->list.clear();
    if (PxG::mouse) PxG::mouse->destroy();
    if (PxG::keys) PxG::keys->destroy();
    if (PxG::touches) PxG::touches->destroy();
    if (PxG::gamepads) PxG::gamepads->destroy();
    PxG::mouse = nullptr;
    PxG::keys = nullptr;
    PxG::touches = nullptr;
    PxG::gamepads = nullptr;
    PxG::camera = nullptr;
    if (PxG::sound) PxG::sound->destroy(true);
    stage->removeChild(game);
    if (game->_state) game->_state->destroy();
    game->_state = nullptr;
    game->_requestedState = nullptr;
    PxG::game = nullptr;
    PxG::fixedTimestep = _fixedTimestep;
    PxG::maxElapsed = _maxElapsed;
    platform::Assets::registerLibrary("default", nullptr);
    platform::SoundMixer::setOutput(platform::SoundMixer::Output::AUTO);
    platform::Clock::setSource(nullptr);
}

// The clock moves first so that the mixer and then the game both see the new time; sounds are
// brought up to date before the game's own update runs.
void ActorHarness::frame(std::int32_t ms) {
    now += ms;
    platform::SoundMixer::update();
    stage->broadcastEnterFrame();
}

void ActorHarness::step() {
    // The clock runs one millisecond ahead of the ideal step times, so that
    // every frame finds exactly one step in the game's accumulator.
    ++_steps;
    // Targets are computed from the start, not from the last frame, so rounding never builds up.
    // From 1000 they are 1017, 1034, 1051 and 1067, giving frames of 17, 17, 17 and 16 ms. Time
    // already added by frame() is deducted from the next step.
    const auto target = _start + static_cast<std::int32_t>(std::floor(_steps * 1000.0 / 60)) + 1;
    frame(target - now);
}

// Neither `now` nor the step count changes, so seconds() stays put and sounds do not progress.
void ActorHarness::advance(double elapsed) { game->_state->update(elapsed); }

void ActorHarness::steps(int count) {
    for (int i = 0; i < count; ++i) step();
}

// `time` is absolute, so a second call with the same value takes no step. The small tolerance
// keeps floating-point error from adding an extra step when the count lands on the target.
void ActorHarness::runUntil(double time) {
    while (seconds() < time - 1e-9) step();
}

// TWEENS is set before the actor joins the group, so no update can reach it without a tween
// manager.
void ActorHarness::adopt(const std::shared_ptr<Mobile>& actor) {
    actor->TWEENS = tweens;
    actors->add(actor);
}

// Tiles are 8 pixels wide, so tile (3, 2) puts the actor at (24, 16). The grid is shared with the
// caller.
std::shared_ptr<Crawler> ActorHarness::crawler(std::int32_t tx, std::int32_t ty, const std::shared_ptr<WallGrid>& grid,
                                               double angle, std::int32_t turn) {
    auto c = lang::make<Crawler>(tx * 8.0, ty * 8.0, grid);
    c->setTurn(turn, angle);
    adopt(c);
    return c;
}

// `pushable` is the group itself, so blocks created after the player can be pushed too. The player
// updates with the actors, and its sprite, indicator and dust follow in the scene.
std::shared_ptr<Player> ActorHarness::player(std::int32_t tx, std::int32_t ty, const std::shared_ptr<WallGrid>& grid,
                                             double angle, std::int32_t turn) {
    auto p = lang::make<Player>(tx * 8.0, ty * 8.0, grid, "small.png");
    p->setTurn(turn, angle);
    p->pushable = blocks;
    adopt(p);
    scene->add(p->sprite);
    scene->add(p->indicator);
    scene->add(p->emitter);
    return p;
}

std::shared_ptr<Pushme> ActorHarness::block(std::int32_t tx, std::int32_t ty, const std::shared_ptr<WallGrid>& grid,
                                            const std::string& type, std::int32_t id, double angle,
                                            std::int32_t turn) {
    // The entry goes in before the block is built, since the constructor is handed the table.
    // Positions are in pixels: tile (2, 8) is stored as x 16, y 64. Reusing an `id` replaces the
    // earlier entry, so give each block its own.
    locations->set(id, lang::Dynamic::object({{"x", tx * 8.0}, {"y", ty * 8.0}}));
    auto b = lang::make<Pushme>(tx * 8.0, ty * 8.0, grid, type, locations);
    b->setTurn(turn, angle);
    b->ID = id;
    b->doSolid(1);
    b->pausing = true;
    adopt(b);
    // `actors` updates the block; `blocks` is where players look for something to push.
    blocks->add(b);
    return b;
}

std::shared_ptr<Facer> ActorHarness::facer(std::int32_t tx, std::int32_t ty, const std::shared_ptr<WallGrid>& grid,
                                           double interval, std::int32_t turn, double angle) {
    auto f = lang::make<Facer>(tx * 8.0, ty * 8.0, grid);
    f->loadGraphic(lang::Dynamic(std::string("assets/images/facer.png")), true, 8, 8);
    f->interval = interval;
    // Adding 0.5 before the floor rounds to the nearest whole rate: an interval of 0.25 gives 8
    // frames a second, and 4 gives 1. An interval above 4 gives a rate of 0.
    f->get_animation()->add("walk", {0, 1}, std::floor(2 / interval + 0.5), true);
    f->get_animation()->play(std::string("walk"));
    f->setTurn(turn, angle);
    f->setHitBox();
    adopt(f);
    return f;
}

// The target is only passed on, so the caller must add it to a group itself if it is to be
// updated; dummy() does so.
std::shared_ptr<Bird> ActorHarness::bird(double x, double y, const std::shared_ptr<PxSprite>& target,
                                         std::int32_t range) {
    auto b = lang::make<Bird>(x, y, target, range);
    b->loadGraphic(lang::Dynamic(std::string("assets/images/bird.png")), true, 8, 8);
    b->get_animation()->add(Bird::MAIN, {0, 1, 2, 3}, 10, true);
    b->get_animation()->add(Bird::REST, {3}, 2, true);
    b->get_animation()->play(std::string(Bird::REST));
    b->setHitBox();
    adopt(b);
    return b;
}

std::shared_ptr<PxSound> ActorHarness::explosionSound() {
    // Loaded on first use and then kept, so bombs going off together share one sound object and
    // add at most one to playing().
    if (!_explosion) _explosion = PxG::sound->load(lang::Dynamic(std::string("assets/sounds/surprise.wav")), 0.6);
    return _explosion;
}

std::shared_ptr<Surprise> ActorHarness::surprise(double x, double y, double interval, double delay) {
    auto warning = lang::make<PxSprite>(x, y, lang::Dynamic(std::string("assets/images/warning.png")));
    warning->set_alpha(0);
    scene->add(warning);
    auto s = lang::make<Surprise>(x, y, interval, delay, warning, explosionSound(), nullptr);
    s->loadGraphic(lang::Dynamic(std::string("assets/images/surprise.png")), true, 8, 8);
    s->get_animation()->add(Surprise::IDLE, {0}, 1, false);
    s->get_animation()->add(Surprise::EXPLODE, {1, 2, 3, 4, 5, 6}, 10, false);
    s->set_solid(false);
    s->setHitBox();
    // Added directly rather than through adopt(), so TWEENS is not set here; spawner() and
    // orbiter() do the same.
    actors->add(s);
    return s;
}

std::shared_ptr<Spawner> ActorHarness::spawner(double x, double y, double interval, Spawner::Spawn spawn) {
    auto s = lang::make<Spawner>(x, y, interval, std::move(spawn));
    s->loadGraphic(lang::Dynamic(std::string("assets/images/spawner.png")), true, 8, 8);
    // Both sequences end on frame 4, the one IDLE shows. At 2 frames a second the five frames last
    // 2.5 s and the three last 1.5 s. Below an interval of 1, READY does not exist.
    if (interval >= 2)
        s->get_animation()->add(Spawner::READY, {0, 1, 2, 3, 4}, 2, false);
    else if (interval >= 1)
        s->get_animation()->add(Spawner::READY, {2, 3, 4}, 2, false);
    s->get_animation()->add(Spawner::IDLE, {4}, 1, false);
    s->get_animation()->play(std::string(Spawner::IDLE));
    actors->add(s);
    return s;
}

std::shared_ptr<Projectile> ActorHarness::projectile(double x, double y, const std::shared_ptr<PxSprite>& target,
                                                     double angle) {
    auto p = lang::make<Projectile>(x, y, target, nullptr);
    p->loadGraphic(lang::Dynamic(std::string("assets/images/projectile.png")), true, 8, 8);
    p->get_animation()->add("main", {0, 1, 2, 3}, 6, true);
    p->get_animation()->play(std::string("main"));
    // An angle of 0 flies right at (32, 0), and 90 flies down at (0, 32). The angle sets only the
    // velocity here; the picture is not turned.
    p->velocity.set(Crawler::cosDegrees(angle) * 32, Crawler::sinDegrees(angle) * 32);
    p->setHitBox(6, 6);
    adopt(p);
    return p;
}

std::shared_ptr<Smoke> ActorHarness::smoke(double x, double y, const lang::Dynamic& distance,
                                           const lang::Dynamic& duration, const lang::Dynamic& delay, double angle) {
    auto s = lang::make<Smoke>(x, y, distance, duration, delay);
    s->loadGraphic(lang::Dynamic(std::string("assets/images/smoke.png")));
    s->set_angle(angle);
    adopt(s);
    return s;
}

std::shared_ptr<Orbiter> ActorHarness::orbiter(double x, double y, double turnrate, std::int32_t speed, double theta) {
    auto o = lang::make<Orbiter>(x, y, turnrate, speed, theta);
    o->loadGraphic(lang::Dynamic(std::string("assets/images/smoke.png")));
    o->setHitBox();
    actors->add(o);
    return o;
}

// It sits in the scene, which updates after the actors, so enemies see where it stood before its
// own move in that step.
std::shared_ptr<Mobile> ActorHarness::dummy(double x, double y) {
    auto d = lang::make<Mobile>(x, y);
    d->makeGraphic(8, 8);
    d->setHitBox();
    scene->add(d);
    return d;
}

// Sounds are matched by asset object, not by name, so this relies on getSound() returning the very
// object the sound was loaded with. With no sound front end or list the answer is 0, and empty
// slots or members of another type are skipped.
int ActorHarness::playing(const std::string& id) const {
    if (!PxG::sound || !PxG::sound->list || !PxG::sound->list->members) return 0;
    auto asset = platform::Assets::getSound(id);
    int count = 0;
    for (const auto& member : *PxG::sound->list->members) {
        auto sound = std::dynamic_pointer_cast<PxSound>(member);
        if (sound && sound->exists && sound->get_playing() && sound->_sound == asset) ++count;
    }
    return count;
}

}  // namespace actortest
