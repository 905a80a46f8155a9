/*
 * Exercises a sprite that stands for a whole group: it owns an inner group of members and carries
 * changes to itself on to them. Members hold absolute positions, so adding one shifts it by the
 * group's position, and moving the group moves members by the difference. Other properties are
 * copied, scaled or shifted depending on the setter, and the tests fix which rule applies to each.
 * Further tests cover construction order, nesting, measuring, the life cycle and destruction,
 * including destruction from inside a member's update. Most tests build plain sprites, while small
 * subclasses observe construction, supply a distinct member type or trigger the destruction.
 */
#include "pxl/group/PxSpriteGroup.h"

#include "lang/ClassRegistry.h"
#include "pxl/PxCamera.h"
#include "pxl/group/PxGroup.h"
#include "pxl/math/PxCallbackPoint.h"
#include "pxl/math/PxPoint.h"
#include "pxl/math/PxRect.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// The inner group is held through a shared pointer, so a memberwise copy would leave two sprite
// groups moving the same members.
static_assert(!std::is_copy_constructible_v<PxSpriteGroup>);
static_assert(!std::is_copy_assignable_v<PxSpriteGroup>);

namespace {

// Tolerance for values that come out of multiplication or division, such as 0.8 * 0.5; plain sums
// of small whole numbers are compared more tightly.
constexpr double EPS = 1e-9;

// Records what initVars found, to show the construction order.
class ProbeGroup : public PxSpriteGroup {
    LANG_CLASS(ProbeGroup, PxSpriteGroup)
public:
    // Starts as true, so finding false afterwards proves that initVars ran and saw no group.
    bool groupExistedInInitVars = true;
    int initVarsCalls = 0;
    void initVars() override {
        ++initVarsCalls;
        // Read before the base version runs, so the answer describes the state on entry.
        groupExistedInInitVars = group != nullptr;
        Super::initVars();
    }

protected:
    void init(double x = 0, double y = 0) { Super::init(x, y); }
};

// A typed member so the typed sprite group can be exercised.
class Leaf : public PxSprite {
    LANG_CLASS(Leaf, PxSprite)
protected:
    void init(double x = 0, double y = 0) { Super::init(x, y); }
};

std::shared_ptr<PxSprite> spriteAt(double x, double y) { return lang::make<PxSprite>(x, y); }

// A member that destroys the sprite group it is in from its own update.
class GroupEnder : public PxSprite {
    LANG_CLASS(GroupEnder, PxSprite)
public:
    // Not owning: the group already holds this member, and a shared pointer back would keep both
    // alive in a cycle. The test must keep the group alive while this is set.
    PxSpriteGroup* owner = nullptr;
    bool ended = false;
    void update(double elapsed) override {
        Super::update(elapsed);
        if (owner && !ended) {
            // Set before the call, because destroying the group also destroys this member while
            // its update is still on the stack. Nothing after the call touches the object's state.
            ended = true;
            owner->destroy();
        }
    }

protected:
    void init() { Super::init(); }
};

}  // namespace

LANG_DEFINE_CLASS(ProbeGroup, "test.group.ProbeGroup", nullptr)
LANG_DEFINE_CLASS(Leaf, "test.group.Leaf", nullptr)
LANG_DEFINE_CLASS(GroupEnder, "test.group.GroupEnder", nullptr)

TEST(PxSpriteGroup, ConstructionRunsItsOwnInitVarsBeforeTheInnerGroupExists) {
    auto g = lang::make<ProbeGroup>(10.0, 20.0);
    EXPECT_EQ(g->initVarsCalls, 1);
    EXPECT_FALSE(g->groupExistedInInitVars);
    EXPECT_EQ(g->pxlType, PxType::SPRITEGROUP);
    EXPECT_DOUBLE_EQ(g->x, 10);
    EXPECT_DOUBLE_EQ(g->y, 20);
    ASSERT_TRUE(g->group);
    EXPECT_EQ(g->_sprites, g->group->members) << "the member array itself, not a copy";
    // These four must be callback points, because writing to a coordinate is how a caller changes
    // them, and the group has to hear of it to pass the change on.
    for (auto* p : {&g->offset, &g->origin, &g->scale, &g->scrollFactor}) {
        ASSERT_TRUE(*p);
        EXPECT_TRUE(std::dynamic_pointer_cast<PxCallbackPoint>(p->shared()));
    }
    EXPECT_DOUBLE_EQ(g->scale->x, 1);
    EXPECT_DOUBLE_EQ(g->scale->y, 1);
    EXPECT_DOUBLE_EQ(g->scrollFactor->x, 1);
    EXPECT_DOUBLE_EQ(g->scrollFactor->y, 1);
    EXPECT_DOUBLE_EQ(g->maxVelocity->x, 10000);
    // Nothing of the sprite's own picture or animation is created.
    EXPECT_FALSE(g->get_animation());
    EXPECT_FALSE(g->last);
    EXPECT_FALSE(g->directAlpha);
}

TEST(PxSpriteGroup, MaxSizeReachesTheInnerGroupAndIsRegisteredByName) {
    auto g = lang::make<PxSpriteGroup>(0.0, 0.0, 3);
    EXPECT_EQ(g->group->maxSize, 3);
    EXPECT_EQ(g->get_maxSize(), 3);
    // The registry knows the class under its typed name, not the C++ name used here. Creating it
    // without arguments must still give a usable inner group.
    const auto* info = lang::ClassRegistry::findClass("pxl.group.PxTypedSpriteGroup");
    ASSERT_NE(info, nullptr);
    auto made = std::dynamic_pointer_cast<PxSpriteGroup>(info->create());
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->group);
}

TEST(PxSpriteGroup, AddShiftsByThePositionAndRemoveShiftsBack) {
    auto g = lang::make<PxSpriteGroup>(10.0, 20.0);
    auto s = spriteAt(5, 5);
    // A list is set before both add and remove, so finding null afterwards can only be the work of
    // that call.
    s->set_cameras(std::make_shared<PxCameraList>());
    EXPECT_EQ(g->add(s), s);
    EXPECT_DOUBLE_EQ(s->x, 15);
    EXPECT_DOUBLE_EQ(s->y, 25);
    EXPECT_EQ(s->_cameras, nullptr) << "takes the group's own (absent) list";
    EXPECT_EQ(g->get_length(), 1);

    s->set_cameras(std::make_shared<PxCameraList>());
    EXPECT_EQ(g->remove(s), s);
    EXPECT_DOUBLE_EQ(s->x, 5);
    EXPECT_DOUBLE_EQ(s->y, 5);
    EXPECT_EQ(s->_cameras, nullptr);
    // The slot no longer yields the sprite after removal.
    EXPECT_EQ(g->memberAt(0), nullptr);
}

// The shift happens whether or not the inner group accepts the sprite. Adding the same one twice
// moves it 0 to 10 to 20 while the length stays 1, so callers must not add a member again to
// refresh it.
TEST(PxSpriteGroup, AddTwiceShiftsTwiceAndAFullGroupStillShifts) {
    auto g = lang::make<PxSpriteGroup>(10.0, 0.0, 1);
    auto s = spriteAt(0, 0);
    g->add(s);
    g->add(s);
    EXPECT_DOUBLE_EQ(s->x, 20);
    EXPECT_EQ(g->get_length(), 1);

    auto extra = spriteAt(1, 0);
    // The return value does not tell whether the sprite was taken: a refused one comes back too,
    // already moved from 1 to 11.
    EXPECT_EQ(g->add(extra), extra);
    EXPECT_DOUBLE_EQ(extra->x, 11);
    EXPECT_EQ(g->get_length(), 1) << "the full group does not take it";

    EXPECT_EQ(g->add(nullptr), nullptr);
    EXPECT_EQ(g->remove(nullptr), nullptr);
}

// Position is undone on removal but alpha is not. The member goes from 0.8 to 0.8 * 0.5 = 0.4 and
// stays there, so adding it again would fade it further, to 0.2.
TEST(PxSpriteGroup, AddScalesAlphaAndRemoveKeepsIt) {
    auto g = lang::make<PxSpriteGroup>();
    g->set_alpha(0.5);
    auto s = spriteAt(0, 0);
    s->set_alpha(0.8);
    g->add(s);
    EXPECT_NEAR(s->alpha, 0.4, EPS);
    g->remove(s);
    EXPECT_NEAR(s->alpha, 0.4, EPS);
}

TEST(PxSpriteGroup, AMemberAddedLaterTakesTheGroupsPlacement) {
    auto g = lang::make<PxSpriteGroup>();
    g->setPosition(30, 40);
    g->scrollFactor->set(0.25, 0.5);
    auto cams = std::make_shared<PxCameraList>();
    g->set_cameras(cams);
    g->set_clipRect(PxRect::get(2, 3, 10, 20));

    auto s = spriteAt(4, 6);
    g->add(s);
    EXPECT_DOUBLE_EQ(s->x, 34);
    EXPECT_DOUBLE_EQ(s->y, 46);
    EXPECT_DOUBLE_EQ(s->scrollFactor->x, 0.25);
    EXPECT_DOUBLE_EQ(s->scrollFactor->y, 0.5);
    EXPECT_EQ(s->_cameras, cams);
    // In x, the clip edge stands at 30 + 2 = 32 in the world and the member at 34, so the member
    // sees it at -2; in y, 43 against 46 gives -3. The size is unchanged, and the same part of the
    // world stays visible.
    ASSERT_TRUE(s->clipRect);
    // The group's rectangle (relative to the group) re-expressed relative to the member.
    EXPECT_DOUBLE_EQ(s->clipRect->x, 2 - 34 + 30);
    EXPECT_DOUBLE_EQ(s->clipRect->y, 3 - 46 + 40);
    EXPECT_DOUBLE_EQ(s->clipRect->width, 10);
    EXPECT_DOUBLE_EQ(s->clipRect->height, 20);
}

// After the adds, `a` stands at (10, 20) and `b` at (15, 27). The group then moves by 20 and by 5,
// so each member keeps its distance to the group.
TEST(PxSpriteGroup, SettingXMovesEveryMemberByTheChange) {
    auto g = lang::make<PxSpriteGroup>(10.0, 20.0);
    auto a = spriteAt(0, 0);
    auto b = spriteAt(5, 7);
    g->add(a);
    g->add(b);
    b->exists = false;
    g->set_x(30);
    g->set_y(25);
    EXPECT_DOUBLE_EQ(a->x, 30);
    EXPECT_DOUBLE_EQ(b->x, 35) << "members that do not exist move too";
    EXPECT_DOUBLE_EQ(a->y, 25);
    EXPECT_DOUBLE_EQ(b->y, 32);
    EXPECT_DOUBLE_EQ(g->x, 30);
}

// Unlike the single-coordinate setters, setPosition passes over members whose `exists` is false.
// Here `b` stays at x 10 while the group goes to 30, so its place relative to the group changes
// from 0 to -20.
TEST(PxSpriteGroup, SetPositionMovesOnlyExistingMembers) {
    auto g = lang::make<PxSpriteGroup>(10.0, 20.0);
    auto a = spriteAt(0, 0);
    auto b = spriteAt(0, 0);
    g->add(a);
    g->add(b);
    b->exists = false;
    g->setPosition(30, 20);
    EXPECT_DOUBLE_EQ(a->x, 30);
    EXPECT_DOUBLE_EQ(a->y, 20);
    EXPECT_DOUBLE_EQ(b->x, 10);
    EXPECT_DOUBLE_EQ(g->x, 30);
    EXPECT_DOUBLE_EQ(g->y, 20);
    // The flag must be down again once the call has returned.
    EXPECT_FALSE(g->_skipTransformChildren);
}

// The group's own values still change. `a` sits 0 from the group before and -40 after (10 - 50),
// and that distance is not made up when the group exists again.
TEST(PxSpriteGroup, AGroupThatDoesNotExistMovesNoMember) {
    auto g = lang::make<PxSpriteGroup>(10.0, 0.0);
    auto a = spriteAt(0, 0);
    g->add(a);
    g->exists = false;
    g->set_x(50);
    g->set_angle(90);
    EXPECT_DOUBLE_EQ(a->x, 10);
    EXPECT_DOUBLE_EQ(a->angle, 0);
    EXPECT_DOUBLE_EQ(g->x, 50);
}

TEST(PxSpriteGroup, AlphaChangesScaleOrSetTheMembers) {
    struct Case {
        const char* label;
        double groupAlpha;
        double memberAlpha;
        bool direct;
        double newAlpha;
        double expectedMember;
        double expectedGroup;
    };
    // Normally a member is multiplied by new / old: from 0.5 to 1.0 the factor is 2, and 0.8 * 2 =
    // 1.6 is clamped to 1. From 0 there is no such factor, so the members are set outright, as
    // they are with `directAlpha`. The new value is clamped before the factor is taken: asking for
    // 1.5 gives 1 / 0.5 = 2 and 0.2 becomes 0.4, not 0.6.
    const Case cases[] = {
        {"scaled up, clamped by the member", 0.5, 0.8, false, 1.0, 1.0, 1.0},
        {"scaled down", 1.0, 0.6, false, 0.5, 0.3, 0.5},
        {"a transparent member stays transparent", 0.5, 0.0, false, 1.0, 0.0, 1.0},
        {"to zero", 0.5, 0.4, false, 0.0, 0.0, 0.0},
        {"from zero sets every member", 0.0, 0.3, false, 0.5, 0.5, 0.5},
        {"direct alpha sets every member", 0.5, 0.8, true, 0.25, 0.25, 0.25},
        {"above 1 stores 1", 0.5, 0.2, false, 1.5, 0.4, 1.0},
        {"below 0 stores 0", 0.5, 0.2, false, -1.0, 0.0, 0.0},
        {"the same value carries nothing", 0.5, 0.3, false, 0.5, 0.3, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto g = lang::make<PxSpriteGroup>();
        g->set_alpha(c.groupAlpha);
        auto s = spriteAt(0, 0);
        g->add(s);
        // Set after the add, which would otherwise have scaled it by the group's alpha.
        s->set_alpha(c.memberAlpha);
        g->directAlpha = c.direct;
        EXPECT_NEAR(g->set_alpha(c.newAlpha), c.expectedGroup, EPS);
        EXPECT_NEAR(g->alpha, c.expectedGroup, EPS);
        EXPECT_NEAR(s->alpha, c.expectedMember, EPS);
    }
}

TEST(PxSpriteGroup, AHiddenMemberStaysHiddenThroughFades) {
    auto g = lang::make<PxSpriteGroup>();
    auto shown = spriteAt(0, 0);
    auto hidden = spriteAt(0, 0);
    g->add(shown);
    g->add(hidden);
    hidden->set_alpha(0);
    // Scaling keeps 0 at 0, and the visible member follows as 0.5, 0.25, 1, 0.75. The sequence
    // avoids 0 on purpose: the step up from a group alpha of 0 sets every member and would reveal
    // the hidden one.
    for (double a : {0.5, 0.25, 1.0, 0.75}) g->set_alpha(a);
    EXPECT_DOUBLE_EQ(hidden->alpha, 0);
    EXPECT_NEAR(shown->alpha, 0.75, EPS);
}

TEST(PxSpriteGroup, SettersCarryChangesToMembers) {
    // `change` acts on the group alone, and `memberFollowed` then looks at the member alone, so a
    // row passes only if the setter carried the value across.
    struct Case {
        const char* label;
        std::function<void(PxSpriteGroup&)> change;
        std::function<bool(const PxSprite&)> memberFollowed;
    };
    // Angle is the one row that adds: the member starts at 10, the group turns by 30, and 40 is
    // expected. The other rows give the member the group's value, with `solid` showing up as
    // collisions switched off.
    const Case cases[] = {
        {"angle by the change", [](PxSpriteGroup& g) { g.set_angle(30); },
         [](const PxSprite& s) { return s.angle == 40; }},
        {"color", [](PxSpriteGroup& g) { g.set_color(PxColor(0x00FF0000)); },
         [](const PxSprite& s) { return static_cast<std::int32_t>(s.color) == 0x00FF0000; }},
        {"flipX", [](PxSpriteGroup& g) { g.set_flipX(true); }, [](const PxSprite& s) { return s.flipX; }},
        {"flipY", [](PxSpriteGroup& g) { g.set_flipY(true); }, [](const PxSprite& s) { return s.flipY; }},
        {"visible", [](PxSpriteGroup& g) { g.set_visible(false); }, [](const PxSprite& s) { return !s.visible; }},
        {"active", [](PxSpriteGroup& g) { g.set_active(false); }, [](const PxSprite& s) { return !s.active; }},
        {"moves", [](PxSpriteGroup& g) { g.set_moves(false); }, [](const PxSprite& s) { return !s.moves; }},
        {"immovable", [](PxSpriteGroup& g) { g.set_immovable(true); },
         [](const PxSprite& s) { return s.immovable; }},
        {"solid", [](PxSpriteGroup& g) { g.set_solid(false); },
         [](const PxSprite& s) { return s.allowCollisions == PxObject::NONE; }},
        {"scale.x copies the whole scale", [](PxSpriteGroup& g) {
             g.scale->y = 3;  // stored without a callback
             // Only this call notifies the group. The member still receives y = 3, because the
             // callback copies both coordinates and not just the one that changed.
             g.scale->set_x(2);
         },
         [](const PxSprite& s) { return s.scale->x == 2 && s.scale->y == 3; }},
        {"offset", [](PxSpriteGroup& g) { g.offset->set(4, 5); },
         [](const PxSprite& s) { return s.offset->x == 4 && s.offset->y == 5; }},
        {"origin", [](PxSpriteGroup& g) { g.origin->set(6, 7); },
         [](const PxSprite& s) { return s.origin->x == 6 && s.origin->y == 7; }},
        {"scrollFactor", [](PxSpriteGroup& g) { g.scrollFactor->set(0, 0.5); },
         [](const PxSprite& s) { return s.scrollFactor->x == 0 && s.scrollFactor->y == 0.5; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each row gets a new group and member, so no change leaks into the next.
        auto g = lang::make<PxSpriteGroup>();
        auto s = spriteAt(0, 0);
        s->set_angle(10);
        g->add(s);
        c.change(*g);
        EXPECT_TRUE(c.memberFollowed(*s));
    }
}

// The inner group is itself a member, so it receives the change through its own setters and hands
// it on: moving the outer group by 10 takes the leaf from 1 to 11.
TEST(PxSpriteGroup, NestedGroupsPassChangesDown) {
    auto outer = lang::make<PxSpriteGroup>();
    auto inner = lang::make<PxSpriteGroup>();
    auto leaf = spriteAt(1, 2);
    inner->add(leaf);
    outer->add(inner);
    outer->set_x(10);
    outer->set_alpha(0.5);
    EXPECT_DOUBLE_EQ(inner->x, 10);
    EXPECT_DOUBLE_EQ(leaf->x, 11);
    EXPECT_NEAR(leaf->alpha, 0.5, EPS);
}

// Size is measured from the lowest to the highest member edge: x runs from 0 to 20 + 5 = 25 and y
// from 0 to 10 + 6 = 16. Gaps between members count, and an empty group measures 0.
TEST(PxSpriteGroup, WidthAndHeightAreTheMembersExtent) {
    auto g = lang::make<PxSpriteGroup>();
    EXPECT_DOUBLE_EQ(g->get_width(), 0);
    auto a = spriteAt(0, 0);
    a->set_width(10);
    a->set_height(4);
    auto b = spriteAt(20, 10);
    b->set_width(5);
    b->set_height(6);
    g->add(a);
    g->add(b);
    EXPECT_DOUBLE_EQ(g->get_width(), 25);
    EXPECT_DOUBLE_EQ(g->get_height(), 16);
    g->set_width(100);
    EXPECT_DOUBLE_EQ(g->get_width(), 25) << "the size is never stored";

    auto outer = lang::make<PxSpriteGroup>();
    outer->add(g);
    // The nested group spans 0 to 25 and this sprite starts at -5, so the outer extent is 25 + 5 =
    // 30.
    auto c = spriteAt(-5, 0);
    c->set_width(1);
    outer->add(c);
    EXPECT_DOUBLE_EQ(outer->get_width(), 30) << "a nested group reports its own extent";
}

TEST(PxSpriteGroup, KillAndRevivePassThrough) {
    auto g = lang::make<PxSpriteGroup>();
    auto a = spriteAt(0, 0);
    auto b = spriteAt(0, 0);
    g->add(a);
    g->add(b);
    // Killing the group clears both flags on the members, not just on the group, and reviving sets
    // them again.
    g->kill();
    for (const auto& s : {a, b}) {
        EXPECT_FALSE(s->alive);
        EXPECT_FALSE(s->exists);
    }
    EXPECT_FALSE(g->exists);
    g->revive();
    for (const auto& s : {a, b}) {
        EXPECT_TRUE(s->alive);
        EXPECT_TRUE(s->exists);
    }
    EXPECT_TRUE(g->alive);
}

// The members' arrangement is lost: after the adds they stand at (4, 6) and (-6, 11), and reset
// puts both on (50, 60) instead of shifting them. It also brings back what kill had ended.
TEST(PxSpriteGroup, ResetPutsEveryMemberAtThePoint) {
    auto g = lang::make<PxSpriteGroup>(1.0, 2.0);
    auto a = spriteAt(3, 4);
    auto b = spriteAt(-7, 9);
    g->add(a);
    g->add(b);
    g->kill();
    g->reset(50, 60);
    EXPECT_TRUE(g->exists);
    EXPECT_DOUBLE_EQ(g->x, 50);
    EXPECT_DOUBLE_EQ(g->y, 60);
    for (const auto& s : {a, b}) {
        EXPECT_DOUBLE_EQ(s->x, 50);
        EXPECT_DOUBLE_EQ(s->y, 60);
        EXPECT_TRUE(s->exists);
    }
}

// The group takes its members with it, so a sprite that should outlive the group has to be removed
// first. The object itself stays valid here because the test holds a reference to it.
TEST(PxSpriteGroup, DestroyEndsTheGroupAndItsMembers) {
    auto g = lang::make<PxSpriteGroup>();
    auto a = spriteAt(0, 0);
    g->add(a);
    g->destroy();
    EXPECT_FALSE(g->group);
    EXPECT_FALSE(g->_sprites);
    EXPECT_FALSE(g->offset);
    EXPECT_FALSE(g->scale);
    EXPECT_FALSE(g->scrollFactor);
    EXPECT_FALSE(a->exists);
    EXPECT_FALSE(a->scale) << "the member was destroyed";
    // Later calls are harmless and reach nothing.
    g->set_x(5);
    g->set_alpha(0.5);
    g->update(0.1);
    g->draw();
    // Null here means there is no group left to add to, unlike a full group, which returns the
    // sprite it refused.
    EXPECT_EQ(g->add(spriteAt(0, 0)), nullptr);
    EXPECT_DOUBLE_EQ(g->get_width(), 0);
}

TEST(PxSpriteGroup, SetCamerasNullClearsEveryMembersList) {
    // The default list is shared by the whole program, so it is replaced for this test and put
    // back at the end. The checks in between are of the kind that carries on after a failure, so
    // the restoring line is still reached.
    auto saved = PxCamera::defaultCameras;
    PxCamera::defaultCameras = std::make_shared<PxCameraList>();
    auto g = lang::make<PxSpriteGroup>();
    auto a = spriteAt(0, 0);
    g->add(a);
    // The member gets a list of its own first, so the null found later shows that the group's null
    // was passed on as a value.
    a->set_cameras(std::make_shared<PxCameraList>());
    g->set_cameras(nullptr);
    EXPECT_EQ(a->_cameras, nullptr);
    auto own = std::make_shared<PxCameraList>();
    g->set_cameras(own);
    EXPECT_EQ(a->_cameras, own);
    PxCamera::defaultCameras = saved;
}

// The sprite group lets go of its inner group when destroyed; the inner
// group's walk, still running, must not be left on freed memory (the
// sanitizer build reports it if it is).
TEST(PxSpriteGroup, AMemberMayDestroyItsSpriteGroupFromItsOwnUpdate) {
    auto g = lang::make<PxSpriteGroup>();
    // Watches the inner group without keeping it alive, so the test can tell when the last owner
    // has let go.
    std::weak_ptr<PxTypedGroup<PxBasic>> inner = g->group;
    auto ender = lang::make<GroupEnder>();
    ender->owner = g.get();
    g->add(ender);
    // Comes after the member that ends the group, so the walk still had a place to go when the
    // group was destroyed.
    g->add(spriteAt(0, 0));
    g->update(0.1);
    EXPECT_TRUE(ender->ended);
    EXPECT_FALSE(g->group);
    // Something has to hold the inner group while its walk runs, but that hold must end with the
    // walk, or the group would leak.
    EXPECT_TRUE(inner.expired()) << "released once its walk is over";
}

TEST(PxSpriteGroup, UpdateMovesTheGroupAndCarriesMembersAlong) {
    auto g = lang::make<PxSpriteGroup>();
    auto a = spriteAt(5, 0);
    g->add(a);
    // Switches off the member's own motion. It still travels from 5 to 15, because being carried
    // by the group (velocity 10 for 1 second) does not depend on this flag.
    a->set_moves(false);
    g->velocity->set(10, 0);
    g->update(1.0);
    EXPECT_NEAR(g->x, 10, EPS);
    EXPECT_NEAR(a->x, 15, EPS);
}

TEST(PxSpriteGroup, LoadGraphicChangesNothing) {
    auto g = lang::make<PxSpriteGroup>();
    // The file need not exist, since no picture is loaded for a group. The call still returns the
    // group itself, so chained calls keep working.
    EXPECT_EQ(&g->loadGraphic(lang::Dynamic("missing.png")), g.get());
    EXPECT_EQ(&g->makeGraphic(4, 4), g.get());
    EXPECT_FALSE(g->graphic);
    EXPECT_FALSE(g->frames);
    EXPECT_FALSE(g->get_pixels());
}

TEST(PxSpriteGroup, GroupResolutionFindsTheInnerGroup) {
    auto g = lang::make<PxSpriteGroup>();
    auto a = spriteAt(0, 0);
    g->add(a);
    // Code that accepts any group can be given a sprite group, and gets the inner group object
    // itself, so changes made through it affect the sprite group.
    auto resolved = PxGroup::resolveGroup(g);
    EXPECT_EQ(resolved, g->group);

    auto plain = lang::make<PxGroup>();
    plain->add(g);
    std::vector<std::shared_ptr<PxBasic>> seen;
    // The final argument asks for a walk into nested groups. The sprite group is still visited as
    // a member in its own right, after its contents.
    plain->forEach([&seen](std::shared_ptr<PxBasic> m) { seen.push_back(m); }, true);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], a) << "a nested sprite group's members come first";
    EXPECT_EQ(seen[1], g);
}

// The group has no area of its own to test: a point hits when it lies in a member that is visible
// and exists. Hiding the only member makes the same point (5, 5) miss, and a group without members
// is never on screen.
TEST(PxSpriteGroup, OnScreenAndPointTestsAskVisibleExistingMembers) {
    auto g = lang::make<PxSpriteGroup>();
    auto a = spriteAt(0, 0);
    a->set_width(10);
    a->set_height(10);
    g->add(a);
    EXPECT_TRUE(g->overlapsPoint(PxPoint::getWeak(5, 5)));
    EXPECT_FALSE(g->overlapsPoint(PxPoint::getWeak(50, 5)));
    a->set_visible(false);
    EXPECT_FALSE(g->overlapsPoint(PxPoint::getWeak(5, 5)));
    EXPECT_FALSE(lang::make<PxSpriteGroup>()->isOnScreen());
}

TEST(PxSpriteGroup, TypedGroupAddsAndRecyclesItsMemberType) {
    auto g = lang::make<PxTypedSpriteGroup<Leaf>>(100.0, 0.0);
    auto leaf = lang::make<Leaf>(1.0, 0.0);
    std::shared_ptr<Leaf> added = g->add(leaf);
    EXPECT_EQ(added, leaf);
    EXPECT_DOUBLE_EQ(leaf->x, 101);
    // The first leaf still exists and so is not free for reuse, which makes recycle build a second
    // one. It starts at 0 and is shifted by the group's 100. The result is held as a plain sprite,
    // hence the cast to check its real type.
    std::shared_ptr<PxSprite> made = g->recycle(&Leaf::staticClass());
    ASSERT_TRUE(std::dynamic_pointer_cast<Leaf>(made));
    EXPECT_DOUBLE_EQ(made->x, 100) << "a newly made member is placed as by add";
    EXPECT_EQ(g->get_length(), 2);
    EXPECT_EQ(g->memberAtTyped(0), leaf);
}
