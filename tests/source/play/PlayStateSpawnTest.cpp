// The creatures and scenery a region builds: orbiters, birds and hidden
// bombs with their properties and defaults, the smoke trails of the enemies
// that leave one, plants, beams, decor pictures and lights; and every kind
// built from bad numbers ("nan", "inf", "1e999", ...) running clean.

#include "tests/source/play/PlayHarness.h"

#include "lang/Std.h"
#include "platform/app/Log.h"
#include "pxl/PxSprite.h"
#include "pxl/addons/editors/tiled/TiledObject.h"
#include "pxl/animation/PxAnimation.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/effects/particles/PxParticle.h"
#include "pxl/effects/particles/PxTypedEmitter.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/graphics/frames/PxFrame.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/math/PxPoint.h"
#include "pxl/tweens/PxTween.h"
#include "pxl/tweens/PxTweenManager.h"
#include "pxl/tweens/misc/VarTween.h"
#include "pxl/tweens/motion/LinearMotion.h"
#include "pxl/util/helpers/PxPointRangeBounds.h"
#include "source/actors/Bird.h"
#include "source/actors/Crawler.h"
#include "source/actors/Mobile.h"
#include "source/actors/Orbiter.h"
#include "source/actors/Player.h"
#include "source/actors/Projectile.h"
#include "source/actors/Spawner.h"
#include "source/actors/Surprise.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

using lang::Dynamic;
using playtest::PlayTest;
using EnemyObject = PlayState::EnemyObject;

// Continues a game from a saved record on a test level and checks what the play state builds
// there, reading the results back out of its groups. Objects arrive by three routes: the region
// entry during start-up, a hand-made EnemyObject passed to spawnEnemy, or a level object passed
// again to buildObject. The tests then find the new object by type, by exact position or as the
// last member of its group, and compare its numbers, pictures, animations, tweens and place in the
// group. A test runs its cases in one play state, so earlier spawns stay in the groups while later
// ones are checked.
class PlayStateSpawn : public PlayTest {
protected:
    // A continued game on `level`, its opening over.
    std::shared_ptr<playtest::TestPlayState> playing(const std::string& level = "spawns.tmx") {
        // The level and the record must be in place before start(true): continuing with an empty
        // slot falls back to a new game, which starts under other conditions than these tests
        // expect.
        useLevel(level);
        writeSlot("player_data_1", record());
        auto play = start(true);
        play->endIntro();
        return play;
    }
    // Collects by dynamic cast, so derived classes count too: of<Mobile> also returns orbiters and
    // birds. Empty slots fail the cast and are skipped. The group's order is kept, which is why
    // the tests can take back() as the object spawned last.
    template <class T>
    static std::vector<std::shared_ptr<T>> of(const PlayState::Group& g) {
        std::vector<std::shared_ptr<T>> out;
        for (const auto& m : *g.members)
            if (auto t = std::dynamic_pointer_cast<T>(m)) out.push_back(t);
        return out;
    }
    // The plain sprites (no actors, emitters or texts) of a group at (x, y).
    static std::vector<std::shared_ptr<PxSprite>> spritesAt(const PlayState::Group& g, double x, double y) {
        std::vector<std::shared_ptr<PxSprite>> out;
        // The class is compared by identity, not by cast, so anything derived from PxSprite is
        // left out. The position must match exactly: a sprite that has moved by a fraction of a
        // pixel is no longer found.
        for (const auto& m : *g.members)
            if (m && &m->classInfo() == &PxSprite::staticClass()) {
                auto s = std::static_pointer_cast<PxSprite>(m);
                if (s->x == x && s->y == y) out.push_back(s);
            }
        return out;
    }
    // Gives "(none)" both for a sprite without a graphic and for a graphic that has no asset key,
    // so a failed comparison prints a readable value instead of reading through null.
    static std::string asset(const PxSprite& s) {
        return s.graphic && s.graphic->assetsKey ? *s.graphic->assetsKey : std::string("(none)");
    }
    // A missing animation gives {-99}, which no real frame list here equals. A test can therefore
    // expect the absence of an animation with the same comparison it uses for its frames.
    static std::vector<std::int32_t> framesOf(PxSprite& s, const std::string& name) {
        auto a = s.get_animation()->getByName(name);
        return a ? *a->frames : std::vector<std::int32_t>{-99};
    }
    // The slot of a member, or -1 if the group does not hold it. Tests use the slot to check that
    // two objects are neighbours, and the sign to check membership alone.
    static std::ptrdiff_t indexIn(const PlayState::Group& g, const std::shared_ptr<PxBasic>& m) {
        auto it = std::find(g.members->begin(), g.members->end(), m);
        return it == g.members->end() ? -1 : it - g.members->begin();
    }
    // The level object of that id.
    std::shared_ptr<TiledObject> object(std::int32_t id) {
        // Searches the objects of the fixture's current state, so a state must have been started
        // first. A miss is reported with ADD_FAILURE because the ASSERT macros cannot be used in a
        // function that returns a value; the caller has to check for null before using the result.
        for (const auto& o : state->objects)
            if (o->gid == id) return o;
        ADD_FAILURE() << "no object " << id;
        return nullptr;
    }
};

TEST_F(PlayStateSpawn, AnOrbiterTakesItsCircleFromItsPropertiesAndLeavesSmoke) {
    struct Case {
        const char* label;
        EnemyObject::Properties properties;
        double turnrate;
        std::int32_t speed;
        double theta;
    };
    // A missing property and an unreadable one differ: no speed gives 32, but "fast" gives 0.
    // Speed is a whole number, so "7.9" becomes 7, while turnrate and theta keep their fractions.
    const std::vector<Case> cases{
        {"defaults", {}, 90, 32, 0},
        {"tuned", {{"turnrate", "45"}, {"speed", "16"}, {"theta", "90"}}, 45, 16, 90},
        {"fractions", {{"turnrate", "-12.5"}, {"speed", "7.9"}, {"theta", "0.25"}}, -12.5, 7, 0.25},
        {"unparsable speed", {{"speed", "fast"}}, 90, 0, 0},
    };
    auto play = playing();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        play->spawnEnemy(EnemyObject{"Orbiter", 40, 24, c.properties}, nullptr);
        // The level has put orbiters of its own in this group and earlier cases have added more,
        // so the one under test is the last.
        auto orbiter = of<Orbiter>(*play->enemies).back();
        EXPECT_EQ(orbiter->turnrate, c.turnrate);
        EXPECT_EQ(orbiter->speed, c.speed);
        EXPECT_EQ(orbiter->theta, c.theta);
        EXPECT_EQ(asset(*orbiter), "assets/images/smoke.png");
        EXPECT_EQ(orbiter->width, 6);
        // It keeps its own clock: no tween manager.
        EXPECT_FALSE(orbiter->TWEENS.lock());
        // Its smoke is in front just before it.
        ASSERT_TRUE(orbiter->emitter);
        // Checks for adjacent slots, not just for the order: with the smoke in slot n the orbiter
        // must be in n + 1, so nothing can come between an enemy and its trail.
        EXPECT_EQ(indexIn(*play->front, orbiter->emitter) + 1, indexIn(*play->front, orbiter));
    }
}

TEST_F(PlayStateSpawn, ABirdPerchesWatchingThePlayer) {
    struct Case {
        const char* label;
        EnemyObject::Properties properties;
        std::int32_t range;
        std::int32_t speed;
    };
    // As with the orbiter, an unreadable speed gives 0 and not the default of 8. For the range
    // both ways end at 0.
    const std::vector<Case> cases{
        {"defaults", {}, 0, 8},
        {"tuned", {{"range", "40"}, {"speed", "12"}}, 40, 12},
        {"unparsable", {{"range", "far"}, {"speed", "quick"}}, 0, 0},
    };
    auto play = playing();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        play->spawnEnemy(EnemyObject{"Bird", 40, 24, c.properties}, nullptr);
        auto bird = of<Bird>(*play->enemies).back();
        EXPECT_EQ(bird->range, c.range);
        EXPECT_EQ(bird->speed, c.speed);
        EXPECT_EQ(bird->target, play->player);
        EXPECT_EQ(asset(*bird), "assets/images/bird.png");
        EXPECT_EQ(framesOf(*bird, Bird::MAIN), (std::vector<std::int32_t>{0, 1, 2, 3}));
        EXPECT_EQ(bird->get_animation()->getByName(Bird::MAIN)->frameRate, 10);
        EXPECT_EQ(framesOf(*bird, Bird::REST), (std::vector<std::int32_t>{3}));
        EXPECT_EQ(bird->get_animation()->getByName(Bird::REST)->frameRate, 2);
        EXPECT_TRUE(bird->get_animation()->getByName(Bird::REST)->looped);
        // The bird is already resting when it is built; the test runs no frame between the spawn
        // and this check.
        EXPECT_EQ(bird->get_animation()->get_name(), std::optional<std::string>(Bird::REST));
        // Unlike the orbiter and the bomb, which have no tween manager, the bird shares the
        // enemies' one, so its tweens advance whenever that manager is updated.
        EXPECT_EQ(bird->TWEENS.lock(), play->ENEMY_TWEENS);
        EXPECT_EQ(bird->width, 6);
        EXPECT_FALSE(bird->emitter);
        EXPECT_GE(indexIn(*play->front, bird), 0);
    }
}

TEST_F(PlayStateSpawn, AHiddenBombGetsItsCycleAndAHiddenWarningInFrontOfIt) {
    auto play = playing();
    // The three numbers are read in two ways: interval and delay keep fractions (0.5 stays 0.5),
    // while the angle is cut to a whole number (90.7 becomes 90).
    play->spawnEnemy(EnemyObject{"Surprise", 40, 24, {{"interval", "3"}, {"delay", "0.5"}, {"angle", "90.7"}}},
                     nullptr);
    auto bomb = of<Surprise>(*play->enemies).back();
    EXPECT_EQ(bomb->interval, 3);
    EXPECT_EQ(bomb->delay, 0.5);
    EXPECT_EQ(bomb->angle, 90);  // an integer property
    EXPECT_EQ(bomb->sound, play->explosion_sound);
    EXPECT_EQ(bomb->player, play->player);
    EXPECT_EQ(bomb->allowCollisions, PxObject::NONE);
    EXPECT_EQ(bomb->width, 6);
    EXPECT_FALSE(bomb->TWEENS.lock());
    EXPECT_FALSE(bomb->emitter);
    EXPECT_EQ(asset(*bomb), "assets/images/surprise.png");
    EXPECT_EQ(framesOf(*bomb, Surprise::IDLE), (std::vector<std::int32_t>{0}));
    EXPECT_EQ(framesOf(*bomb, Surprise::EXPLODE), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(bomb->get_animation()->getByName(Surprise::EXPLODE)->frameRate, 10);
    EXPECT_FALSE(bomb->get_animation()->getByName(Surprise::EXPLODE)->looped);
    // Both animations are defined but neither has been started, so there is no current name. A
    // bird, by contrast, is built with its rest animation playing.
    EXPECT_FALSE(bomb->get_animation()->get_name());
    ASSERT_TRUE(bomb->warning);
    EXPECT_EQ(asset(*bomb->warning), "assets/images/warning.png");
    // The warning exists from the start, at the bomb's own position, but is fully transparent.
    EXPECT_EQ(bomb->warning->alpha, 0);
    EXPECT_EQ(bomb->warning->x, 40);
    EXPECT_EQ(bomb->warning->y, 24);
    EXPECT_EQ(indexIn(*play->front, bomb->warning) + 1, indexIn(*play->front, bomb));

    // Missing numbers are passed on as not-a-number.
    play->spawnEnemy(EnemyObject{"Surprise", 48, 24, {}}, nullptr);
    auto bare = of<Surprise>(*play->enemies).back();
    // Not-a-number is unequal even to itself, so an EXPECT_EQ could never pass here. Interval and
    // delay have no default to fall back on, whereas a missing angle becomes 0.
    EXPECT_TRUE(std::isnan(bare->interval));
    EXPECT_TRUE(std::isnan(bare->delay));
    EXPECT_EQ(bare->angle, 0);
}

TEST_F(PlayStateSpawn, SmokeTrailsFollowTheEnemiesThatLeaveThem) {
    struct Case {
        const char* name;
        bool trail;
    };
    const std::vector<Case> cases{
        {"Face", true},     {"Ghost", true},  {"Orbiter", true},  {"Fish", true},
        {"Spikes", false},  {"Bird", false},  {"Surprise", false}, {"Projectile", false},
    };
    auto play = playing();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All kinds get the same two properties. Without them the Surprise case would carry
        // not-a-number for its interval and delay, as the hidden bomb test shows.
        play->spawnEnemy(EnemyObject{c.name, 40, 24, {{"interval", "1"}, {"delay", "0"}}}, nullptr);
        auto enemy = of<Mobile>(*play->enemies).back();
        ASSERT_EQ(static_cast<bool>(enemy->emitter), c.trail);
        if (!c.trail) continue;
        const auto& trail = *enemy->emitter;
        // The smoke comes from the middle of the enemy, not its corner: for an orbiter, 6 pixels
        // wide, that is x + 3.
        EXPECT_EQ(trail.x, enemy->x + enemy->width / 2);
        EXPECT_EQ(trail.y, enemy->y + enemy->height / 2);
        EXPECT_EQ(trail.members->size(), 50u);
        EXPECT_EQ(trail.launchMode, PxEmitterMode::SQUARE);
        // All four corners of the velocity range are zero, at the start and at the end of a puff's
        // life, so no random draw between them can make a puff drift.
        for (const auto& p : {trail.velocity->start.min, trail.velocity->start.max, trail.velocity->end.min,
                              trail.velocity->end.max}) {
            EXPECT_EQ(p->x, 0);
            EXPECT_EQ(p->y, 0);
        }
        EXPECT_EQ(trail.lifespan.min, 0.1);
        EXPECT_EQ(trail.lifespan.max, 0.5);
        EXPECT_TRUE(trail.keepScaleRatio);
        // The larger number is stored as the minimum: a puff begins at a scale between 1.25 and 1
        // and shrinks to one between 0.5 and 0.
        EXPECT_EQ(trail.scale->start.min->x, 1.25);
        EXPECT_EQ(trail.scale->start.max->x, 1);
        EXPECT_EQ(trail.scale->end.min->x, 0.5);
        EXPECT_EQ(trail.scale->end.max->x, 0);
        EXPECT_TRUE(trail.emitting);
        EXPECT_FALSE(trail._explode);
        // With a puff each 0.2 s and a life of at most 0.5 s, about three are alive at once, far
        // fewer than the 50 particles held.
        EXPECT_EQ(trail.frequency, 0.2);
        EXPECT_EQ(trail._quantity, 0);
        EXPECT_EQ(indexIn(*play->front, enemy->emitter) + 1, indexIn(*play->front, enemy));
    }
    // No smoke: nothing is made.
    for (double smoke : {0.0, -1.0, std::nan("")}) {
        auto mobile = of<Mobile>(*play->enemies).back();
        mobile->emitter = nullptr;
        // The size of the front group is compared as well as the pointer, so an emitter that was
        // added to the group but not given to the enemy would still be noticed.
        const auto before = play->front->members->size();
        play->enemyEffects(mobile, smoke);
        EXPECT_FALSE(mobile->emitter) << smoke;
        EXPECT_EQ(play->front->members->size(), before);
    }
}

TEST_F(PlayStateSpawn, AnOrbitersPuffsStayWhereTheyAppearedAlongItsPath) {
    auto play = playing();
    // With a turnrate of 0 and the default theta of 0 the circle becomes a straight line to the
    // right. At 60 pixels a second that is one pixel a frame, so distances along the path can be
    // reckoned from time.
    play->spawnEnemy(EnemyObject{"Orbiter", 120, 40, {{"turnrate", "0"}, {"speed", "60"}}}, nullptr);
    auto orbiter = of<Orbiter>(*play->enemies).back();
    // A second of flight to the right: a puff every 0.2 s, each where the
    // orbiter's centre was, none moving while it lives.
    struct Life {
        double x, y, age;
    };
    // The position and age of each living puff in the frame before, keyed by the particle's
    // address. The address alone does not identify a puff, since the emitter can use a particle
    // again for a new one.
    std::map<const PxBasic*, Life> seen;
    std::vector<double> births;
    for (int f = 0; f < 60; ++f) {
        frames(1);
        EXPECT_NEAR(orbiter->emitter->x, orbiter->x + orbiter->width / 2, 1e-9);
        std::map<const PxBasic*, Life> now;
        for (const auto& m : *orbiter->emitter->members) {
            auto puff = std::static_pointer_cast<PxParticle>(m);
            if (!puff || !puff->alive || !puff->exists) continue;
            now[puff.get()] = {puff->x, puff->y, puff->age};
            auto before = seen.find(puff.get());
            // A rising age means the same puff, which must not have moved. If the age went from
            // 0.4 back to near 0, the particle was reused: that is a birth at a new place, and
            // comparing it with the old position would fail wrongly.
            if (before != seen.end() && before->second.age < puff->age) {
                EXPECT_EQ(puff->x, before->second.x) << "frame " << f;
                EXPECT_EQ(puff->y, before->second.y) << "frame " << f;
            } else {
                births.push_back(puff->x);
            }
        }
        // Replaced, not merged: a particle that was dead for a frame is forgotten, so its next
        // appearance counts as a birth.
        seen = now;
    }
    // One second at a puff each 0.2 s makes five, with one either way for where the frames fall.
    EXPECT_GE(births.size(), 4u);
    EXPECT_LE(births.size(), 6u);
    // The EXPECT checks above let the test run on after a failure, and back() and front() on an
    // empty vector are undefined.
    ASSERT_FALSE(births.empty());
    // Born along the path: the last well to the right of the first.
    EXPECT_GT(births.back() - births.front(), 40);
}

TEST_F(PlayStateSpawn, PlantsAreTwoHalvesOfOneFrameBehindAndInFront) {
    struct Case {
        const char* label;
        double x, y;
        const char* back;
        const char* front;
        double width, height;
        std::int32_t frame;
    };
    // The positions are those of the plants in the level, and they are the key by which the halves
    // are found. The size is matched by its exact letters, so "LARGE" gets the small picture of 32
    // by 40.
    const std::vector<Case> cases{
        {"small, frame 2", 112, 72, "assets/images/plant_bg.png", "assets/images/plant_fg.png", 32, 40, 2},
        {"large, frame 1", 132, 72, "assets/images/plant_large_bg.png", "assets/images/plant_large_fg.png", 40, 48, 1},
        {"\"LARGE\" is small", 152, 72, "assets/images/plant_bg.png", "assets/images/plant_fg.png", 32, 40, 0},
    };
    auto play = playing();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // One level object yields two sprites at the same position, one in the back group and one
        // in the environment group, both held on the same single frame so that the halves fit
        // together.
        auto behind = spritesAt(*play->back, c.x, c.y);
        auto over = spritesAt(*play->environment, c.x, c.y);
        ASSERT_EQ(behind.size(), 1u);
        ASSERT_EQ(over.size(), 1u);
        for (const auto& [half, picture] : {std::pair{behind[0], c.back}, std::pair{over[0], c.front}}) {
            EXPECT_EQ(asset(*half), picture);
            EXPECT_EQ(half->frameWidth, c.width);
            EXPECT_EQ(half->frameHeight, c.height);
            EXPECT_EQ(framesOf(*half, "default"), std::vector<std::int32_t>{c.frame});
            EXPECT_EQ(half->get_animation()->get_name(), std::optional<std::string>("default"));
            EXPECT_FALSE(half->get_animation()->getByName("default")->looped);
        }
        EXPECT_TRUE(spritesAt(*play->front, c.x, c.y).empty());
    }
}

TEST_F(PlayStateSpawn, BeamsPulseForEverEachOutOfStepWithTheOthers) {
    auto play = playing();
    struct Case {
        const char* label;
        double x;
        std::int32_t frame;
    };
    std::vector<std::shared_ptr<PxTween>> pulses;
    std::vector<std::shared_ptr<PxSprite>> beams;
    for (const auto& c : std::vector<Case>{{"frame 1", 176, 1}, {"no frame", 184, 0}}) {
        SCOPED_TRACE(c.label);
        auto found = spritesAt(*play->front, c.x, 8);
        ASSERT_EQ(found.size(), 1u);
        auto beam = found[0];
        EXPECT_EQ(asset(*beam), "assets/images/beam.png");
        EXPECT_EQ(beam->frameWidth, 8);
        EXPECT_EQ(beam->frameHeight, 40);
        EXPECT_EQ(framesOf(*beam, "default"), std::vector<std::int32_t>{c.frame});
        std::shared_ptr<PxTween> pulse;
        // The tween list holds tweens of other enemies too, so the pulse is found through the
        // object it drives. That object is a dynamic value and has to be tested as an instance
        // before it is taken as one.
        for (const auto& t : *play->ENEMY_TWEENS->_tweens)
            if (auto v = std::dynamic_pointer_cast<VarTween>(t);
                v && v->_object.isInstance() && v->_object.asInstance() == beam)
                pulse = t;
        ASSERT_TRUE(pulse) << "no pulse on the enemies' tweens";
        EXPECT_EQ(pulse->type, PxTween::PINGPONG);
        // Duration (3 to 4 s) and delay (0 to 2 s) are drawn at random, so the checks below work
        // from the values read off the tween and not from fixed times.
        EXPECT_GE(pulse->duration, 3);
        EXPECT_LE(pulse->duration, 4);
        EXPECT_GE(pulse->startDelay, 0);
        EXPECT_LE(pulse->startDelay, 2);
        pulses.push_back(pulse);
        beams.push_back(beam);
    }
    // The first beam over time.
    const auto& pulse = pulses[0];
    const auto& beam = beams[0];
    // Full until its delay is over, faint at the end of the first pulse,
    // full again at the end of the second.
    double faintest = 1;
    // Drives the tween manager directly in steps of 0.01 s, so nothing else in the play state
    // moves. With a delay of 1 s and a duration of 3 s it runs to 4.05 s, just past the faintest
    // point, which is why the minimum is kept and not the last alpha. The 0.02 s margin stops the
    // fullness check shortly before the fade may begin.
    for (double t = 0; t < pulse->startDelay + pulse->duration + 0.05; t += 0.01) {
        if (t < pulse->startDelay - 0.02) EXPECT_EQ(beam->alpha, 1) << t;
        play->ENEMY_TWEENS->update(0.01);
        faintest = std::min(faintest, beam->alpha);
    }
    EXPECT_NEAR(faintest, 0.1, 0.01);
    // The loop above already went 0.05 s into the way back, so that much less is needed to reach
    // its end.
    for (double t = 0; t < pulse->duration - 0.05; t += 0.01) play->ENEMY_TWEENS->update(0.01);
    EXPECT_GT(beam->alpha, 0.95);

    // Each beam makes its own draws; values shared between the two would have them pulse together.
    EXPECT_NE(pulses[0]->duration, pulses[1]->duration);
    EXPECT_NE(pulses[0]->startDelay, pulses[1]->startDelay);
}

TEST_F(PlayStateSpawn, RandomDrawsOfBeamsAndLightsCoverTheirRanges) {
    auto play = playing();
    auto beamObject = object(27);
    auto lightObject = object(31);
    ASSERT_TRUE(beamObject && lightObject);
    // The starting values lie outside the ranges on the side that the first draw must replace: 10
    // is above any duration or delay, 0 below any duration.
    double shortest = 10, longest = 0, earliest = 10, latest = 0;
    std::set<double> rates;
    // The limits below ask for a draw in the outer tenth at each end, such as 3 to 3.1 out of 3 to
    // 4. With even draws the chance of 200 misses in a row is 0.9 to the power 200, below one in a
    // billion, so a chance failure is not a practical concern.
    for (int i = 0; i < 200; ++i) {
        play->buildObject(*beamObject, nullptr);
        // The tween just made is the last in the list, so it has to be read before anything else
        // adds another.
        auto pulse = play->ENEMY_TWEENS->_tweens->back();
        shortest = std::min(shortest, pulse->duration), longest = std::max(longest, pulse->duration);
        earliest = std::min(earliest, pulse->startDelay), latest = std::max(latest, pulse->startDelay);
        play->buildObject(*lightObject, nullptr);
        auto light = std::static_pointer_cast<PxSprite>(play->back->members->back());
        rates.insert(light->get_animation()->getByName("play")->frameRate);
    }
    EXPECT_GE(shortest, 3);
    EXPECT_LT(shortest, 3.1);
    EXPECT_LE(longest, 4);
    EXPECT_GT(longest, 3.9);
    EXPECT_GE(earliest, 0);
    EXPECT_LT(earliest, 0.2);
    EXPECT_LE(latest, 2);
    EXPECT_GT(latest, 1.8);
    // Equality of the sets checks two things: no rate outside 6 to 9 was drawn, and each of the
    // four came up.
    EXPECT_EQ(rates, (std::set<double>{6, 7, 8, 9}));
}

TEST_F(PlayStateSpawn, DecorPicturesAndLightsShowTheirPictures) {
    std::vector<std::string> log;
    // The sink goes in before the level starts, because the missing picture is reported while the
    // region is built. It is taken out again straight afterwards, since it writes into a local
    // vector by reference and must not outlive it.
    platform::Log::setSink([&log](const std::string& line) { log.push_back(line); });
    auto play = playing();
    platform::Log::setSink({});
    // The decor without a picture is named in one line; the others are not.
    std::vector<std::string> pictures;
    // Cuts off the log's own prefix, up to the first ": ". The message has a later ": " of its
    // own, after the object's number, which stays.
    for (const auto& line : log)
        if (line.find("no picture") != std::string::npos) pictures.push_back(line.substr(line.find(": ") + 2));
    EXPECT_EQ(pictures, std::vector<std::string>{"level object 30: no picture assets/images/null.png"});
    struct Case {
        const char* label;
        const PlayState::Group* group;
        double x, y;
        const char* picture;
    };
    const std::vector<Case> cases{
        {"decor", play->front.get(), 192, 96, "assets/images/decor_bones.png"},
        // No "asset": a picture named "null" that the assets do not hold; the
        // sprite shows the engine's default picture.
        {"decor without asset", play->front.get(), 200, 96, PxSprite::DEFAULT_GRAPHIC},
        {"lamp", play->back.get(), 208, 16, "assets/images/light.png"},
        {"lamp without flame", play->back.get(), 216, 16, "assets/images/light_white.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto found = spritesAt(*c.group, c.x, c.y);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(asset(*found[0]), c.picture);
    }
    for (double x : {208.0, 216.0}) {
        auto light = spritesAt(*play->back, x, 16)[0];
        EXPECT_EQ(light->frameWidth, 8);
        EXPECT_EQ(framesOf(*light, "play"), (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
        EXPECT_TRUE(light->get_animation()->getByName("play")->looped);
        EXPECT_EQ(light->get_animation()->get_name(), std::optional<std::string>("play"));
        EXPECT_TRUE(spritesAt(*play->front, x, 16).empty());
    }
    // The decor without a picture is still drawn (the engine's default) and
    // the frame goes on.
    frames(2);
    // The search is by exact position, so this also shows that two frames have not moved the
    // sprite.
    EXPECT_EQ(spritesAt(*play->front, 200, 96).size(), 1u);
}

TEST_F(PlayStateSpawn, TheLevelsCreaturesAreBuiltOnRegionEntry) {
    auto play = playing();
    auto orbiters = of<Orbiter>(*play->enemies);
    ASSERT_EQ(orbiters.size(), 2u);
    EXPECT_EQ(of<Bird>(*play->enemies).size(), 1u);
    EXPECT_EQ(of<Surprise>(*play->enemies).size(), 1u);
    for (const auto& kind : {of<Orbiter>(*play->enemies).front(), of<Orbiter>(*play->enemies).back()})
        EXPECT_GE(indexIn(*play->front, kind), 0);
    // The tuned orbiter is picked out by its speed of 16, not by its place, so the order of
    // objects in the level may change. The result is checked against end() before it is used.
    const auto tuned = std::find_if(orbiters.begin(), orbiters.end(), [](auto& o) { return o->speed == 16; });
    ASSERT_NE(tuned, orbiters.end());
    EXPECT_EQ((*tuned)->turnrate, 45);
    std::int32_t trails = 0;
    // Counts over all mobiles, so a trail given by mistake to the bird or the bomb would raise the
    // total above 4.
    for (const auto& enemy : of<Mobile>(*play->enemies)) trails += enemy->emitter ? 1 : 0;
    EXPECT_EQ(trails, 4);  // two orbiters, a face and a ghost
}

TEST_F(PlayStateSpawn, ReEnteringTheRegionRebuildsItsCreaturesAndSceneryOnce) {
    auto play = playing();
    frames(30);
    // These copies share ownership, so the old actors and the trail taken from them can still be
    // looked at after the groups have let go of them.
    const auto oldOrbiters = of<Orbiter>(*play->enemies);
    ASSERT_EQ(oldOrbiters.size(), 2u);
    const auto oldTrail = oldOrbiters[0]->emitter;
    const auto oldWarning = of<Surprise>(*play->enemies)[0]->warning;
    // The sizes of the three scenery groups are taken before the entry and must be the same after
    // it. A group that was not emptied first would hold its old members beside the new ones.
    const auto backs = play->back->members->size();
    const auto overs = play->environment->members->size();
    const auto fronts = play->front->members->size();
    play->loadBoundaryRegion(play->current_boundary);
    // The old ones are destroyed (their trail with them), new ones built.
    EXPECT_EQ(of<Orbiter>(*play->enemies).size(), 2u);
    // A destroyed emitter has given up its velocity range, so null here shows that the trail was
    // destroyed and not merely removed from the group.
    EXPECT_FALSE(oldTrail->velocity);
    EXPECT_EQ(play->back->members->size(), backs);
    EXPECT_EQ(play->environment->members->size(), overs);
    EXPECT_EQ(play->front->members->size(), fronts);
    std::int32_t pulses = 0;
    // Counts the pulses that drive a beam picture: the level has two beams, with one pulse each.
    // Tweens of other objects share this list and are passed over.
    for (const auto& t : *play->ENEMY_TWEENS->_tweens)
        if (auto v = std::dynamic_pointer_cast<VarTween>(t); v && v->_object.isInstance()) {
            auto beam = std::dynamic_pointer_cast<PxSprite>(v->_object.asInstance());
            pulses += beam && asset(*beam) == "assets/images/beam.png" ? 1 : 0;
        }
    EXPECT_EQ(pulses, 2);
    // The dropped warning outlives its bomb harmlessly; the new region plays.
    EXPECT_TRUE(oldWarning);
    frames(120);
    EXPECT_EQ(of<Orbiter>(*play->enemies).size(), 2u);
}

TEST_F(PlayStateSpawn, ShootersShowTheirReadyAnimationByInterval) {
    struct Case {
        const char* label;
        EnemyObject::Properties properties;
        std::vector<std::int32_t> ready;  // {-99}: none
        const char* picture;
    };
    // The interval decides how much of the warm-up fits: from 2 s up all five frames, from 1 s up
    // to below 2 s the last three, below 1 s none. The cases at exactly 2 and 1 fix both limits as
    // inclusive.
    const std::vector<Case> cases{
        {"interval 2.5", {{"interval", "2.5"}}, {0, 1, 2, 3, 4}, "assets/images/spawner.png"},
        {"interval 2", {{"interval", "2"}}, {0, 1, 2, 3, 4}, "assets/images/spawner.png"},
        {"interval 1.5", {{"interval", "1.5"}}, {2, 3, 4}, "assets/images/spawner.png"},
        {"interval 1", {{"interval", "1"}}, {2, 3, 4}, "assets/images/spawner.png"},
        {"interval 0.5", {{"interval", "0.5"}}, {-99}, "assets/images/spawner.png"},
        {"aimer", {{"interval", "3"}, {"variant", "aimer"}, {"wait", "1.25"}}, {0, 1, 2, 3, 4},
         "assets/images/aimer.png"},
    };
    auto play = playing();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        play->spawnEnemy(EnemyObject{"Spawner", 40, 40, c.properties}, nullptr);
        auto spawner = of<Spawner>(*play->spawners).back();
        EXPECT_EQ(asset(*spawner), c.picture);
        EXPECT_EQ(framesOf(*spawner, "ready"), c.ready);
        EXPECT_EQ(framesOf(*spawner, "idle"), std::vector<std::int32_t>{4});
        EXPECT_EQ(spawner->get_animation()->get_name(), std::optional<std::string>("idle"));
        // "wait" gives the shooter's clock a head start, here 1.25 s; without it the clock begins
        // at 0.
        EXPECT_EQ(spawner->time, c.properties.count("wait") ? 1.25 : 0);
        EXPECT_GE(indexIn(*play->front, spawner), 0);
        // A negative slot means absent: shooters are kept in the spawners group and are not
        // counted among the enemies.
        EXPECT_LT(indexIn(*play->enemies, spawner), 0);
    }
}

TEST_F(PlayStateSpawn, ABomberFliesToAndFroAndFiresFromWhereItIs) {
    struct Case {
        const char* label;
        EnemyObject::Properties properties;
        double toX, toY, duration;
    };
    // The far end is the start plus the distance along theta: 16 at 90 degrees goes from (40, 40)
    // to (40, 56), since y grows downwards. A missing distance is 64, but an unreadable one is 0,
    // which leaves the bomber flying on the spot.
    const std::vector<Case> cases{
        {"defaults", {}, 40 + 64, 40, 2},
        {"down 16 over 3 s", {{"distance", "16"}, {"theta", "90"}, {"duration", "3"}}, 40, 56, 3},
        {"unparsable distance", {{"distance", "far"}}, 40, 40, 2},
    };
    auto play = playing();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto properties = c.properties;
        properties["variant"] = "bomber";
        properties["interval"] = "1";
        properties["angle"] = "90";
        play->spawnEnemy(EnemyObject{"Spawner", 40, 40, properties}, nullptr);
        auto spawner = of<Spawner>(*play->spawners).back();
        auto flight = std::dynamic_pointer_cast<LinearMotion>(play->ENEMY_TWEENS->_tweens->back());
        ASSERT_TRUE(flight);
        EXPECT_EQ(flight->_object, spawner);
        EXPECT_EQ(flight->type, PxTween::PINGPONG);
        EXPECT_NEAR(flight->duration, c.duration, 1e-9);
        // The motion stores its start and its displacement, so their sum is the far end. The
        // comparison allows a tiny error because the cosine of 90 degrees does not come out as
        // exactly 0.
        EXPECT_NEAR(flight->_fromX + flight->_moveX, c.toX, 1e-9);
        EXPECT_NEAR(flight->_fromY + flight->_moveY, c.toY, 1e-9);
        // A shot starts where the bomber is, to the whole pixel.
        spawner->x = 47.6;
        spawner->y = 40.4;
        // Emptied so that the shot fired next is the one projectile found, whatever the level or
        // an earlier case has fired.
        play->projectiles->clear();
        spawner->spawn(0);
        auto shots = of<Projectile>(*play->projectiles);
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_EQ(shots[0]->x, 48);
        EXPECT_EQ(shots[0]->y, 40);
    }
}

TEST_F(PlayStateSpawn, StompedSpikesAreNotBuiltAgain) {
    auto play = playing();
    play->player->stomped.push_back(Dynamic::object({{"x", 40}, {"y", 24}}));
    const auto before = of<Mobile>(*play->spikes).size();
    // The last two positions each share one coordinate with the stomped spikes, so they show that
    // x and y must both match before spikes are left out.
    for (const auto& [x, y] : {std::pair{40.0, 24.0}, std::pair{48.0, 24.0}, std::pair{40.0, 32.0}})
        play->spawnEnemy(EnemyObject{"Spikes", x, y, {}}, nullptr);
    auto built = of<Mobile>(*play->spikes);
    ASSERT_EQ(built.size(), before + 2);
    // Starts at the old count, so just the spikes added by this test are looked at, not those the
    // level may hold.
    for (std::size_t i = before; i < built.size(); ++i) EXPECT_FALSE(built[i]->x == 40 && built[i]->y == 24);
}

TEST_F(PlayStateSpawn, BadNumbersBuildEveryKindAndRunClean) {
    auto play = playing("badspawns.tmx");
    // Two seconds of play with every kind built from every bad value (the
    // sanitizer build stops on any undefined conversion).
    frames(120);
    struct Case {
        const char* value;
        std::int32_t speed;  // an orbiter's and a bird's
    };
    // Speeds are read as whole numbers from the leading digits. "1e999" therefore stops at the "e"
    // and gives 1, although as a fraction it would be infinite; "nan" and "inf" have no digits and
    // give 0.
    const std::vector<Case> cases{{"nan", 0},  {"inf", 0}, {"-inf", 0}, {"1e999", 1},
                                  {"-1", -1},  {"0", 0},   {"x", 0}};
    auto orbiters = of<Orbiter>(*play->enemies);
    auto birds = of<Bird>(*play->enemies);
    ASSERT_EQ(orbiters.size(), cases.size());
    ASSERT_EQ(birds.size(), cases.size());
    // Multisets ignore the order in which the level lists its objects but still count repeats:
    // five speeds of 0, one of 1 and one of -1. A plain set would not notice a wrong number of
    // zeros.
    std::multiset<std::int32_t> want, gotOrbiters, gotBirds;
    for (const auto& c : cases) want.insert(c.speed);
    for (const auto& o : orbiters) gotOrbiters.insert(o->speed);
    for (const auto& b : birds) gotBirds.insert(b->speed);
    EXPECT_EQ(gotOrbiters, want);
    EXPECT_EQ(gotBirds, want);
    // Walk rates from bad intervals: none but "1e999" (a huge interval,
    // round(2 / 1e999) = 0) animate; all are 0.
    for (const auto& crawler : of<Crawler>(*play->enemies)) {
        // The player is passed over if it turns up here, since the zero walk rate is expected of
        // creatures built from the level's bad intervals.
        if (crawler == play->player) continue;
        EXPECT_EQ(crawler->get_animation()->getByName("walk")->frameRate, 0);
    }
}

}  // namespace
