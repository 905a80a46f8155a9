#pragma once

#include "lang/Dynamic.h"
#include "source/actors/Bird.h"
#include "source/actors/Crawler.h"
#include "source/actors/Facer.h"
#include "source/actors/Orbiter.h"
#include "source/actors/Player.h"
#include "source/actors/Projectile.h"
#include "source/actors/Pushme.h"
#include "source/actors/Smoke.h"
#include "source/actors/Spawner.h"
#include "source/actors/Surprise.h"
#include "source/actors/WallGrid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Stage;
}
class PxGame;
class PxSound;
class PxTweenManager;
template <class T>
class PxTypedGroup;

// A headless world for the game's actors, stepped by hand on a fake clock:
// a 240 x 135 game on a bare stage, its state holding, in update order, a
// tween manager (the play state's TWEENS), the actors, then the scene (the
// player's sprite, indicator and dust). Assets are placeholders listed under
// the game's ids in tests/data/actors/manifest.json ("assets/images/small.png",
// the indicator, the dust, the sounds, two songs, and for the enemies one
// 12-frame 8 x 8 sheet, "frames.png", under each of their animated ids and
// one 8 x 8 tile under the one-frame ids); sounds play on the emulated
// output, so they end on the fake clock. The main camera shows (0, 0) to
// (240, 135). Everything is put back when the harness goes.
namespace actortest {

// A wall grid drawn as text, one string per row (all of one length): '#'
// is 1, '.' is 0, a digit is that value, ' ' an unset cell.
std::shared_ptr<WallGrid> gridFromText(const std::vector<std::string>& rows);
// The grid as gridFromText reads it, `columns` x `rows` cells.
std::vector<std::string> gridToText(const WallGrid& grid, std::int32_t columns, std::int32_t rows);

class ActorHarness {
public:
    static constexpr double STEP = 1.0 / 60;

    ActorHarness();
    ~ActorHarness();
    ActorHarness(const ActorHarness&) = delete;
    ActorHarness& operator=(const ActorHarness&) = delete;

    // One displayed frame that runs exactly one fixed game step of 1/60 s.
    void step();
    void steps(int count);
    // Fixed steps until at least `seconds` of game time have passed since
    // the harness began.
    void runUntil(double seconds);
    // One displayed frame `ms` after the previous one: with a fixed
    // timestep any number of steps, else one step of that length (capped
    // by PxG.maxElapsed).
    void frame(std::int32_t ms);
    // Updates the state's members once with `elapsed` seconds, in their
    // order (tweens, actors, scene), outside the game loop: for steps of a
    // chosen length.
    void advance(double elapsed);
    // Game time of the fixed steps taken.
    double seconds() const { return _steps * STEP; }
    std::int32_t stepCount() const { return _steps; }

    // Actors at tile (tx, ty), standing at `angle` with sense `turn`, their
    // TWEENS set and added to the actors group.
    std::shared_ptr<Crawler> crawler(std::int32_t tx, std::int32_t ty, const std::shared_ptr<WallGrid>& grid,
                                     double angle = 0, std::int32_t turn = 1);
    // The player (sprite "small.png"), its sprite, indicator and dust added
    // to the scene; `pushable` is `blocks`.
    std::shared_ptr<Player> player(std::int32_t tx, std::int32_t ty, const std::shared_ptr<WallGrid>& grid,
                                   double angle = 0, std::int32_t turn = 1);
    // A resting block of `type` as the level loader leaves it: written into
    // the grid, `pausing` set, its location entry under `id`, in `blocks`.
    std::shared_ptr<Pushme> block(std::int32_t tx, std::int32_t ty, const std::shared_ptr<WallGrid>& grid,
                                  const std::string& type = "Normal", std::int32_t id = 1, double angle = 0,
                                  std::int32_t turn = 1);
    // Adds a built actor to the actors group with its TWEENS set.
    void adopt(const std::shared_ptr<Mobile>& actor);

    // Enemies built as the play state builds them from the level (their
    // pictures, animations, hit boxes and tween manager), in the actors
    // group. Positions are pixels, angles degrees.
    // "walk" = 0, 1 at round(2 / interval) frames a second, playing.
    std::shared_ptr<Facer> facer(std::int32_t tx, std::int32_t ty, const std::shared_ptr<WallGrid>& grid,
                                 double interval = 0.25, std::int32_t turn = 1, double angle = 0);
    // "main" = 0-3 at 10, looping; "rest" = 3 at 2, looping; resting.
    std::shared_ptr<Bird> bird(double x, double y, const std::shared_ptr<PxSprite>& target, std::int32_t range);
    // "idle" = 0 at 1 and "explode" = 1-6 at 10, neither looping, nothing
    // played, not solid; its warning sprite (alpha 0) in the scene. The
    // sound is the one every bomb shares (explosionSound()).
    std::shared_ptr<Surprise> surprise(double x, double y, double interval, double delay = 0);
    // "ready" = 0-4 at 2 from an interval of 2 up, 2-4 at 2 from 1 up, none
    // below; "idle" = 4 at 1; neither looping; playing "idle".
    std::shared_ptr<Spawner> spawner(double x, double y, double interval, Spawner::Spawn spawn);
    // "main" = 0-3 at 6, looping, a 6 x 6 hit box, flying at 32 pixels a
    // second along `angle`.
    std::shared_ptr<Projectile> projectile(double x, double y, const std::shared_ptr<PxSprite>& target,
                                           double angle);
    // The one-frame wisp picture, turned to `angle`.
    std::shared_ptr<Smoke> smoke(double x, double y, const lang::Dynamic& distance, const lang::Dynamic& duration,
                                 const lang::Dynamic& delay, double angle);
    std::shared_ptr<Orbiter> orbiter(double x, double y, double turnrate, std::int32_t speed, double theta);
    // A plain 8 x 8 sprite with a 6 x 6 hit box for enemies to watch and
    // hit, in the scene.
    std::shared_ptr<Mobile> dummy(double x, double y);
    // The explosion sound every bomb of the harness shares.
    std::shared_ptr<PxSound> explosionSound();

    // Sounds of the front end now playing the asset `id`.
    int playing(const std::string& id) const;

    std::shared_ptr<platform::Stage> stage;
    std::shared_ptr<PxGame> game;
    std::shared_ptr<PxTweenManager> tweens;
    std::shared_ptr<PxTypedGroup<PxBasic>> actors;
    std::shared_ptr<PxTypedGroup<PxBasic>> scene;
    std::shared_ptr<PxTypedGroup<Pushme>> blocks;
    // Location table of the blocks (object id -> {x, y}).
    std::shared_ptr<lang::IntMap> locations;
    std::int32_t now = 1000;

private:
    std::shared_ptr<PxSound> _explosion;
    std::int32_t _start = 0;
    std::int32_t _steps = 0;
    bool _fixedTimestep = true;
    double _maxElapsed = 0.1;
};

// A test with a fresh harness.
class ActorTest : public ::testing::Test {
protected:
    void SetUp() override { h = std::make_unique<ActorHarness>(); }
    void TearDown() override { h.reset(); }

    std::unique_ptr<ActorHarness> h;
};

}  // namespace actortest
