// Enemy spawning: walk rates from step intervals (bad ones give no
// animation), the cloud's range marks, the spread, alternate and aimed shots
// of shooters (also from a base angle at the integer limits), a count of 0
// that fires nothing but puffs dust, and a shooter without an interval, or
// with one under a frame, that never fires.

#include "tests/source/play/PlayHarness.h"

#include "pxl/PxSprite.h"
#include "pxl/animation/PxAnimation.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/effects/particles/PxTypedEmitter.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/math/PxPoint.h"
#include "source/actors/Crawler.h"
#include "source/actors/Player.h"
#include "source/actors/Projectile.h"
#include "source/actors/Smoke.h"
#include "source/actors/Spawner.h"

#include <cmath>
#include <limits>

namespace {

using lang::Dynamic;
using playtest::PlayTest;
using EnemyObject = PlayState::EnemyObject;

class PlayStateEnemies : public PlayTest {
protected:
    std::shared_ptr<playtest::TestPlayState> playing() {
        writeSlot("player_data_1", record());
        auto play = start(true);
        play->endIntro();
        frames(1);
        return play;
    }
    template <class T>
    std::vector<std::shared_ptr<T>> of(const PlayState::Group& g) {
        std::vector<std::shared_ptr<T>> out;
        for (const auto& m : *g.members)
            if (auto t = std::dynamic_pointer_cast<T>(m)) out.push_back(t);
        return out;
    }
    // The headings of the shots in `projectiles`, in degrees, rounded.
    std::vector<int> headings() {
        std::vector<int> out;
        for (const auto& shot : of<Projectile>(*state->projectiles))
            out.push_back(static_cast<int>(std::lround(std::atan2(shot->velocity->y, shot->velocity->x) * 180 / M_PI + 360)) % 360);
        return out;
    }
};

TEST_F(PlayStateEnemies, AWalkRateComesFromTheStepIntervalAndBadIntervalsGiveNone) {
    struct Case {
        const char* label;
        const char* interval;  // null: absent
        double rate;
    };
    const std::vector<Case> cases{
        {"absent", nullptr, 8}, {"0.5", "0.5", 4}, {"0.3", "0.3", 7},   {"zero", "0", 0},
        {"negative", "-1", 0},  {"unparsable", "fast", 0},
    };
    auto play = playing();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EnemyObject face{"Face", 40, 40, {}};
        if (c.interval) face.properties["interval"] = c.interval;
        play->spawnEnemy(face, nullptr);
        auto crawler = of<Crawler>(*play->enemies).back();
        auto walk = crawler->get_animation()->getByName("walk");
        ASSERT_TRUE(walk);
        EXPECT_EQ(walk->frameRate, c.rate);
    }
}

TEST_F(PlayStateEnemies, AFishWithoutDistanceHasBothMarksOnItsStart) {
    auto play = playing();
    play->front->clear();
    play->spawnEnemy(EnemyObject{"Fish", 40, 24, {{"angle", "90"}}}, nullptr);
    std::vector<std::shared_ptr<PxSprite>> marks;
    for (const auto& m : *play->front->members)
        if (auto s = std::dynamic_pointer_cast<PxSprite>(m); s && !std::dynamic_pointer_cast<Smoke>(m)) marks.push_back(s);
    ASSERT_EQ(marks.size(), 2u);
    for (const auto& mark : marks) {
        EXPECT_NEAR(mark->x, 40, 1e-9);
        EXPECT_NEAR(mark->y, 24, 1e-9);
    }
    EXPECT_EQ(marks[1]->angle, 270);
    play->spawnEnemy(EnemyObject{"Fish", 40, 24, {{"angle", "90"}, {"distance", "16"}}}, nullptr);
    // The far mark is the last plain sprite (the cloud and its smoke follow).
    std::shared_ptr<PxSprite> far;
    for (const auto& m : *play->front->members)
        if (m && &m->classInfo() == &PxSprite::staticClass()) far = std::static_pointer_cast<PxSprite>(m);
    ASSERT_TRUE(far);
    EXPECT_NEAR(far->y, 40, 1e-9);
}

TEST_F(PlayStateEnemies, ShootersFireTheirSpread) {
    struct Case {
        const char* label;
        EnemyObject::Properties properties;
        std::vector<std::vector<int>> shots;  // headings per shot
    };
    std::vector<int> everyDegree(PlayState::MAX_VOLLEY);
    for (int d = 0; d < PlayState::MAX_VOLLEY; ++d) everyDegree[d] = d;
    const std::vector<Case> cases{
        {"count 4 alternate", {{"count", "4"}, {"variant", "Alternate"}, {"angle", "0"}, {"interval", "1"}},
         {{0, 90, 180, 270}, {45, 135, 225, 315}, {0, 90, 180, 270}}},
        {"count 7", {{"count", "7"}, {"angle", "10"}, {"interval", "1"}}, {{10, 61, 112, 163, 214, 265, 316}}},
        {"count 0", {{"count", "0"}, {"angle", "0"}, {"interval", "1"}}, {{}}},
        {"count unparsable", {{"count", "many"}, {"angle", "0"}, {"interval", "1"}}, {{}}},
        {"count absent", {{"angle", "30"}, {"interval", "1"}}, {{30}}},
        {"count past the largest volley", {{"count", "2147483647"}, {"angle", "0"}, {"interval", "1"}}, {everyDegree}},
        // The base angle is a whole turn's angle: 2147483647 is 127 degrees
        // and -2147483648 is 232; the spread adds to it without overflow.
        {"angle at the top of the integers", {{"count", "4"}, {"angle", "2147483647"}, {"interval", "1"}},
         {{37, 127, 217, 307}}},
        {"angle at the bottom of the integers, alternate",
         {{"count", "4"}, {"variant", "Alternate"}, {"angle", "-2147483648"}, {"interval", "1"}},
         {{52, 142, 232, 322}, {7, 97, 187, 277}}},
    };
    auto play = playing();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        play->spawners->clear();
        play->spawnEnemy(EnemyObject{"Spawner", 40, 40, c.properties}, nullptr);
        auto spawner = of<Spawner>(*play->spawners).back();
        for (std::size_t i = 0; i < c.shots.size(); ++i) {
            play->projectiles->clear();
            const auto dust = play->emitter_index;
            spawner->spawn(static_cast<std::int32_t>(i));
            // Every volley puffs dust on the shooter's centre, an empty one
            // too.
            EXPECT_NE(play->emitter_index, dust);
            const auto puff = std::dynamic_pointer_cast<PxTypedEmitter>(play->emitters->members->at(dust));
            ASSERT_TRUE(puff);
            EXPECT_EQ(puff->x, 44);
            EXPECT_EQ(puff->y, 44);
            auto got = headings();
            std::sort(got.begin(), got.end());
            EXPECT_EQ(got, c.shots[i]) << "shot " << i;
        }
    }
}

// A level shooter without "interval" reads it as not-a-number, and one
// whose interval is under a frame would fire a volley every update: neither
// ever fires, nor shows a warning, however long the region is on show.
TEST_F(PlayStateEnemies, AShooterWithoutAnIntervalOrWithOneUnderAFrameNeverFires) {
    struct Case {
        const char* label;
        const char* interval;  // null: absent
    };
    const std::vector<Case> cases{{"absent", nullptr}, {"0", "0"}, {"-1", "-1"}, {"0.001", "0.001"}};
    auto play = playing();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        play->spawners->clear();
        play->projectiles->clear();
        EnemyObject shooter{"Spawner", 40, 40, {{"count", "360"}, {"angle", "0"}}};
        if (c.interval) shooter.properties["interval"] = c.interval;
        play->spawnEnemy(shooter, nullptr);
        auto spawner = of<Spawner>(*play->spawners).back();
        EXPECT_FALSE(spawner->get_animation()->getByName("ready"));
        frames(60);
        EXPECT_EQ(spawner->iterations, 0);
        EXPECT_TRUE(headings().empty());
        EXPECT_EQ(*spawner->get_animation()->get_name(), "idle");
    }
}

TEST_F(PlayStateEnemies, AnAimerFiresAtThePlayerOnlyInRange) {
    auto play = playing();
    const double px = play->player->x, py = play->player->y;
    play->spawnEnemy(EnemyObject{"Spawner", px + 40, py, {{"variant", "aimer"}, {"range", "30"}, {"interval", "1"}}},
                     nullptr);
    auto spawner = of<Spawner>(*play->spawners).back();
    const auto dust = play->emitter_index;
    spawner->spawn(0);
    EXPECT_TRUE(headings().empty());
    EXPECT_EQ(play->emitter_index, dust);
    play->spawnEnemy(EnemyObject{"Spawner", px + 20, py, {{"variant", "aimer"}, {"range", "30"}, {"interval", "1"}}},
                     nullptr);
    of<Spawner>(*play->spawners).back()->spawn(0);
    EXPECT_EQ(headings(), std::vector<int>{180});
}

}  // namespace
