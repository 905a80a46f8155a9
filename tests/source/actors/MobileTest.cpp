// The actor base: the inset hit box and its overlap test, the attached
// emitter and halo, and the kill.

#include "tests/source/actors/ActorHarness.h"

#include "platform/display/BitmapData.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/PxSprite.h"
#include "pxl/effects/particles/PxTypedEmitter.h"
#include "pxl/group/PxGroup.h"
#include "pxl/group/PxSpriteGroup.h"
#include "pxl/math/PxPoint.h"
#include "pxl/tile/PxTilemap.h"
#include "source/actors/Mobile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using actortest::ActorTest;

namespace {

// An actor with an 8 x 8 frame and the default 6 x 6 hit box at (x, y).
std::shared_ptr<Mobile> boxed(double x, double y) {
    // The order of the two calls matters. setHitBox works from the size that makeGraphic leaves,
    // so the 8 x 8 frame has to exist before the 6 x 6 box can be centred in it. An actor at 40
    // then has its box at 41..47 on that axis.
    auto actor = lang::make<Mobile>(x, y);
    actor->makeGraphic(8, 8);
    actor->setHitBox();
    return actor;
}

}  // namespace

// The offset is half the difference between the current size and the wanted one. The first call
// gives (8 - 6) / 2 = 1 on each axis and leaves the size at 6 x 6, which is what the next call
// measures from.
TEST_F(ActorTest, SetHitBoxCentresTheBoxInTheFrameAsItIsNow) {
    auto actor = lang::make<Mobile>(10, 20);
    actor->makeGraphic(8, 8);
    actor->setHitBox();
    EXPECT_EQ(actor->get_width(), 6);
    EXPECT_EQ(actor->get_height(), 6);
    EXPECT_EQ(actor->offset.x(), 1);
    EXPECT_EQ(actor->offset.y(), 1);
    // A second call starts from the 6 x 6 size: the box moves to the
    // frame's corner.
    actor->setHitBox();
    EXPECT_EQ(actor->offset.x(), 0);
    EXPECT_EQ(actor->offset.y(), 0);
    EXPECT_EQ(actor->get_width(), 6);
    // A new graphic resets the size to its own frame, so the offsets are again measured from the
    // frame: (16 - 4) / 2 = 6 and (8 - 2) / 2 = 3. Measured from the old 6 x 6 box they would be 1
    // and 2.
    actor->makeGraphic(16, 8);
    actor->setHitBox(4, 2);
    EXPECT_EQ(actor->offset.x(), 6);
    EXPECT_EQ(actor->offset.y(), 3);
    EXPECT_EQ(actor->x, 10) << "the position is the frame's corner and stays";
}

// Two 6 x 6 hit boxes inset by 1 in 8 x 8 frames: edges that touch do not
// overlap; any move towards each other does.
TEST_F(ActorTest, HitBoxesOverlapOnlyWhenTheyShareAnInterior) {
    struct Case {
        const char* label;
        double dx, dy;
        bool overlaps;
    } cases[] = {
        {"edges touch on the right", 6, 0, false},
        {"a hair closer on the right", 5.999, 0, true},
        {"edges touch on the left", -6, 0, false},
        {"a hair closer on the left", -5.999, 0, true},
        {"edges touch below", 0, 6, false},
        {"a hair closer below", 0, 5.999, true},
        {"edges touch above", 0, -6, false},
        {"corners touch", 6, 6, false},
        {"frames overlap, boxes only touch", 6, 3, false},
        {"same place", 0, 0, true},
    };
    // This box spans 41..47 on both axes. With dx = 6 the other spans 47..53 and shares just the
    // edge at 47; with 5.999 it starts at 46.999 and the interiors meet.
    auto actor = boxed(40, 40);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto other = boxed(40 + c.dx, 40 + c.dy);
        EXPECT_EQ(actor->overlaps(other), c.overlaps);
        EXPECT_EQ(other->overlaps(actor), c.overlaps);
    }
}

// The test is not symmetric: it reads the mask of its argument and ignores the mask of the actor
// it is called on, so swapping caller and argument can change the answer.
TEST_F(ActorTest, OnlyTheOtherSpritesCollisionMaskCounts) {
    struct Case {
        const char* label;
        std::int32_t mine, others;
        bool overlaps;
    } cases[] = {
        {"both any", PxObject::ANY, PxObject::ANY, true},
        {"the other none", PxObject::ANY, PxObject::NONE, false},
        {"mine none", PxObject::NONE, PxObject::ANY, true},
        {"the other one side", PxObject::ANY, 0x0100, true},
        {"the other only bits outside the sides", PxObject::ANY, 0x2222, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto actor = boxed(0, 0);
        auto other = boxed(2, 2);
        actor->set_allowCollisions(c.mine);
        other->set_allowCollisions(c.others);
        EXPECT_EQ(actor->overlaps(other), c.overlaps);
    }
    // Nor do the life flags.
    auto actor = boxed(0, 0);
    auto other = boxed(2, 2);
    // Killed actors keep their boxes in the overlap test, so a caller that cares about life has to
    // look at alive or exists itself.
    other->kill();
    actor->kill();
    EXPECT_TRUE(actor->overlaps(other));
}

// The other sprite's offset is added to its position: 30 + 8 = 38, so its 4 px box ends at 42 and
// shares 41..42 with the actor's. The bare object would cover the hit box by its position and
// size, yet is refused.
TEST_F(ActorTest, AgainstAPlainSpriteTheOthersOffsetPlacesItsBox) {
    auto actor = boxed(40, 40);
    auto plain = lang::make<PxSprite>(30, 40);
    plain->makeGraphic(4, 4);
    EXPECT_FALSE(actor->overlaps(plain)) << "plain box (30..34) ends before the hit box (41..47)";
    plain->offset.set(8, 0);
    EXPECT_TRUE(actor->overlaps(plain)) << "the offset moves the other box to 38..42";
    auto object = lang::make<PxObject>(40, 40, 8, 8);
    EXPECT_FALSE(actor->overlaps(object)) << "an object with no offset never overlaps";
    EXPECT_FALSE(actor->overlaps(nullptr));
}

TEST_F(ActorTest, AgainstAGroupAnyNonNullMemberCounts) {
    auto actor = boxed(40, 40);
    auto group = lang::make<PxGroup>();
    EXPECT_FALSE(actor->overlaps(group)) << "empty";
    group->add(boxed(100, 100));
    group->add(boxed(200, 200));
    // Removing a member leaves a null in its slot instead of closing the gap, so the walk over the
    // members has to skip nulls.
    group->remove(group->members->at(1));
    EXPECT_FALSE(actor->overlaps(group));
    auto near = boxed(43, 43);
    near->kill();
    group->add(near);
    EXPECT_TRUE(actor->overlaps(group)) << "a dead member counts";
    auto nested = lang::make<PxGroup>();
    nested->add(group);
    EXPECT_TRUE(actor->overlaps(nested));
    // A sprite group has to be searched through its members too: the member's box at 45..51 meets
    // the actor's at 41..47.
    auto sprites = lang::make<PxSpriteGroup>();
    sprites->add(boxed(44, 44));
    EXPECT_TRUE(actor->overlaps(sprites));
    auto nulls = lang::make<PxGroup>();
    nulls->add(boxed(0, 0));
    nulls->remove(nulls->members->at(0));
    EXPECT_EQ(nulls->length, 1);
    EXPECT_FALSE(actor->overlaps(nulls)) << "only null members";
}

// The actor's offset is left out here. At x = 6 the box handed to the map is 6..12, which reaches
// into the solid tile from 8 on.
TEST_F(ActorTest, AgainstATilemapTheTilemapsTestUsesThePlainBox) {
    auto tiles = lang::make<platform::BitmapData>(16, 8, true, 0xFFFFFFFFu);
    auto map = lang::make<PxTilemap>();
    // Column 1 of row 0 solid: pixels 8..16 across.
    map->loadMapFromArray({0, 1, 0, 0}, 4, 1, lang::Dynamic(tiles), 8, 8);
    struct Case {
        const char* label;
        double x;
        bool overlaps;
    } cases[] = {
        {"plain box over the solid tile", 6, true},
        {"hit box over the tile, plain box not", 16.5, false},
        {"clear of it", 24, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto actor = boxed(c.x, 0);
        EXPECT_EQ(actor->overlaps(map), c.overlaps);
    }
}

// Screen position is world position less scroll times the scroll factor. The actor lands at 100 -
// 60 = 40, while a factor of 0 leaves the other at 40. In world space their boxes, 101..107 and
// 41..47, are far apart.
TEST_F(ActorTest, InScreenSpaceBothBoxesSitOnTheCamerasView) {
    auto actor = boxed(100, 100);
    auto fixed = boxed(40, 40);
    fixed->scrollFactor.set(0, 0);
    auto camera = PxG::camera;
    ASSERT_NE(camera, nullptr);
    camera->scroll->set(60, 60);
    EXPECT_FALSE(actor->overlaps(fixed));
    EXPECT_TRUE(actor->overlaps(fixed, true)) << "on screen both are at (40, 40)";
    EXPECT_TRUE(actor->overlaps(fixed, true, camera));
    // The camera is reached through a global, so its scroll is put back before the test ends.
    camera->scroll->set(0, 0);
}

// Both followers are placed from the moved position: x = 40 + 60 * 0.5 = 70, so the emitter goes
// to 70 + 3 and the halo to 70 - 8. Placed before the motion, they would trail by one update.
TEST_F(ActorTest, TheEmitterAndTheHaloFollowTheActor) {
    auto actor = boxed(40, 48);
    actor->emitter = lang::make<PxTypedEmitter>(0, 0);
    actor->halo = lang::make<PxSprite>(0, 0);
    actor->velocity.set(60, 0);
    actor->update(0.5);
    EXPECT_EQ(actor->x, 70) << "the sprite's motion runs first";
    EXPECT_EQ(actor->emitter->x, 73) << "the hit box's width (6) halved, not the frame's";
    EXPECT_EQ(actor->emitter->y, 51);
    EXPECT_EQ(actor->halo->x, 62);
    EXPECT_EQ(actor->halo->y, 40);
}

// The emitter outlives the kill, so whoever disposes of a dead actor has to deal with the emitter
// separately.
TEST_F(ActorTest, KillTakesTheHaloButNotTheEmitter) {
    auto actor = boxed(0, 0);
    actor->emitter = lang::make<PxTypedEmitter>(0, 0);
    actor->emitter->start();
    actor->halo = lang::make<PxSprite>(0, 0);
    actor->kill();
    EXPECT_FALSE(actor->alive);
    EXPECT_FALSE(actor->exists);
    EXPECT_FALSE(actor->halo->alive);
    EXPECT_FALSE(actor->halo->exists);
    EXPECT_TRUE(actor->emitter->exists);
}

// Each partner stands at 42, where its live box (43..49) would meet the actor's (41..47), so every
// false here comes from the destruction and not from distance.
TEST_F(ActorTest, DestroyedPartsNeverOverlap) {
    auto actor = boxed(40, 40);
    auto group = lang::make<PxGroup>();
    group->add(boxed(42, 42));
    group->destroy();
    EXPECT_FALSE(actor->overlaps(group)) << "a destroyed group";
    auto other = boxed(42, 42);
    other->destroy();
    EXPECT_FALSE(actor->overlaps(other)) << "a destroyed sprite";
    auto live = boxed(42, 42);
    actor->destroy();
    EXPECT_FALSE(actor->overlaps(live)) << "a destroyed actor";
}

TEST_F(ActorTest, InScreenSpaceWithoutACameraNothingOverlaps) {
    auto actor = boxed(40, 40);
    auto other = boxed(42, 42);
    auto saved = PxG::camera;
    PxG::camera = nullptr;
    EXPECT_FALSE(actor->overlaps(other, true));
    // A failed EXPECT does not leave the test, so the global camera is restored either way. The
    // last check then shows that the boxes do overlap once a camera is there.
    PxG::camera = saved;
    EXPECT_TRUE(actor->overlaps(other, true));
}

TEST_F(ActorTest, AScreenSpaceTestGivesItsPointsBackToThePool) {
    auto actor = boxed(40, 40);
    auto other = boxed(42, 42);
    // This first call lets the pool take in whatever points the test needs. From then on each call
    // must return as many as it takes; a point not put back would make the pool shorter over the
    // five calls.
    ASSERT_TRUE(actor->overlaps(other, true));
    const auto pooled = PxPoint::_pool.get_length();
    for (int i = 0; i < 5; ++i) (void)actor->overlaps(other, true);
    EXPECT_EQ(PxPoint::_pool.get_length(), pooled);
}
