#pragma once

#include "source/actors/Crawler.h"
#include "source/actors/Player.h"
#include "source/actors/Pushme.h"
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
class PxTweenManager;
template <class T>
class PxTypedGroup;

// A headless world for the game's actors, stepped by hand on a fake clock:
// a 240 x 135 game on a bare stage, its state holding, in update order, a
// tween manager (the play state's TWEENS), the actors, then the scene (the
// player's sprite, indicator and dust). Assets are placeholders listed under
// the game's ids in tests/data/actors/manifest.json ("assets/images/small.png",
// the indicator, the dust, the sounds, two songs); sounds play on the
// emulated output, so they end on the fake clock. Everything is put back
// when the harness goes.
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
