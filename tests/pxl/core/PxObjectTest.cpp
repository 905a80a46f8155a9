/*
 * Checks PxObject by itself, without a running game: its defaults, motion, overlap tests, screen
 * positions, access by name and destruction. Small subclasses record which virtual calls reach
 * them, or answer in place of a tilemap. Points and rectangles come from pools, so several tests
 * compare the pool's count before and after a call to see who gives a point back. Tests that
 * change a static default save it first and restore it, and points taken by hand are put back.
 */
#include "pxl/PxObject.h"

#include "lang/Reflect.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/group/PxGroup.h"
#include "pxl/math/PxCallbackPoint.h"
#include "pxl/math/PxPoint.h"
#include "pxl/math/PxRect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Motion over 60 steps adds up small rounding errors, so results are compared within this distance
// and not exactly.
constexpr double kTol = 1e-9;

// Records the virtual calls that construction and motion make.
class LoggingObject : public PxObject {
    LANG_CLASS(LoggingObject, PxObject)
public:
    std::vector<std::string> log;
    // A negative value means "not set", and get_width then gives the real width.
    double reportedWidth = -1;

    void initVars() override {
        // The overrides log before they call the base version, so an outer call is listed ahead of
        // the calls it makes.
        log.push_back("initVars");
        Super::initVars();
    }
    double set_x(double v) override {
        log.push_back("set_x");
        return Super::set_x(v);
    }
    double set_y(double v) override {
        log.push_back("set_y");
        return Super::set_y(v);
    }
    double set_width(double v) override {
        log.push_back("set_width");
        return Super::set_width(v);
    }
    double set_height(double v) override {
        log.push_back("set_height");
        return Super::set_height(v);
    }
    double set_angle(double v) override {
        log.push_back("set_angle");
        return Super::set_angle(v);
    }
    // Changes only what the getter reports. The stored `width` stays as it was, which lets a test
    // tell code that uses the getter from code that reads the field.
    double get_width() const override { return reportedWidth >= 0 ? reportedWidth : Super::get_width(); }

protected:
    LoggingObject() = default;
    // The setters are called from init and not from a constructor. By then the object is complete,
    // so the virtual calls reach the overrides above.
    void init(double x = 0, double y = 0, double w = 0, double h = 0) { Super::init(x, y, w, h); }
};

// A subclass whose initVars does not run the base version.
class BareObject : public PxObject {
    LANG_CLASS(BareObject, PxObject)
public:
    void initVars() override {}

protected:
    BareObject() = default;
    void init() { Super::init(); }
};

// Stands in for a tilemap: records the test handed over to it.
class FakeTilemap : public PxObject {
    LANG_CLASS(FakeTilemap, PxObject)
public:
    std::shared_ptr<PxBasic> askedWith;
    bool askedScreen = false;
    bool answer = true;

    bool overlaps(const std::shared_ptr<PxBasic>& objectOrGroup, bool inScreenSpace,
                  const std::shared_ptr<PxCamera>&) override {
        askedWith = objectOrGroup;
        askedScreen = inScreenSpace;
        return answer;
    }

protected:
    FakeTilemap() = default;
    void init() {
        // The box lies far from the other objects in the test, so comparing boxes would give
        // false. An answer of true can only come from the override.
        Super::init(1000, 1000, 1, 1);
        pxlType = PxType::TILEMAP;
    }
};

LANG_DEFINE_CLASS(LoggingObject, "test.LoggingObject", nullptr)
LANG_DEFINE_CLASS(BareObject, "test.BareObject", nullptr)
LANG_DEFINE_CLASS(FakeTilemap, "test.FakeTilemap", nullptr)

std::shared_ptr<PxObject> box(double x, double y, double w, double h) { return lang::make<PxObject>(x, y, w, h); }

// A camera scrolled to (sx, sy) that sees a 240 by 135 area.
std::shared_ptr<PxCamera> scrolledCamera(double sx, double sy) {
    auto cam = lang::make<PxCamera>(0, 0, 240, 135);
    // The scroll and the visible area are written by hand, so the screen tests depend on these
    // numbers and not on how a camera works out its view.
    cam->scroll->set(sx, sy);
    cam->viewOffsetX = 0;
    cam->viewOffsetY = 0;
    cam->viewOffsetWidth = 240;
    cam->viewOffsetHeight = 135;
    return cam;
}

}  // namespace

// Objects are held by shared pointers and own pooled points, so a copy would share or duplicate
// that ownership. The build fails if copying becomes possible.
static_assert(!std::is_copy_constructible_v<PxObject>);
static_assert(!std::is_copy_assignable_v<PxObject>);

TEST(PxObject, NewObjectHasDefaults) {
    auto o = box(10, 20, 8, 8);
    EXPECT_EQ(o->x, 10);
    EXPECT_EQ(o->y, 20);
    EXPECT_EQ(o->get_width(), 8);
    EXPECT_EQ(o->get_height(), 8);
    // The points are kept in the object: none is taken from the pool until
    // something asks for one (as `->` below does).
    const std::vector<PxPointField*> fields{&o->velocity, &o->acceleration, &o->drag, &o->maxVelocity,
                                            &o->scrollFactor, &o->last, &o->_point};
    // This loop must come before any use of `->`, which attaches a point and would make the check
    // fail.
    for (auto* field : fields) EXPECT_FALSE(field->isAttached());
    EXPECT_EQ(o->last->x, 10);
    EXPECT_EQ(o->last->y, 20);
    EXPECT_EQ(o->scrollFactor->x, 1);
    EXPECT_EQ(o->scrollFactor->y, 1);
    EXPECT_EQ(o->maxVelocity->x, 10000);
    EXPECT_EQ(o->maxVelocity->y, 10000);
    EXPECT_EQ(o->maxAngular, 10000);
    EXPECT_EQ(o->allowCollisions, 0x1111);
    EXPECT_EQ(o->touching, PxObject::NONE);
    EXPECT_TRUE(o->moves);
    EXPECT_FALSE(o->immovable);
    EXPECT_FALSE(o->pixelPerfectPosition);
    EXPECT_FALSE(o->pixelPerfectRender.has_value());
    EXPECT_EQ(o->pxlType, PxType::OBJECT);
    // Asked for, each is a distinct pooled point in use.
    std::vector<PxPoint*> points;
    for (auto* field : fields) points.push_back(field->get());
    // Every pair is compared, since two fields sharing one pooled point would change each other's
    // values.
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_FALSE(points[i]->_inPool);
        for (std::size_t j = i + 1; j < points.size(); ++j) EXPECT_NE(points[i], points[j]);
    }
    EXPECT_FALSE(o->_rect) << "the scratch rectangle is taken by whoever needs one";
}

TEST(PxObject, ConstructionRunsTheMostDerivedSetters) {
    auto o = lang::make<LoggingObject>(1, 2, 3, 4);
    // The position and size go through the overridden setters, and initVars comes last, when they
    // are already in place. That is how `last` can start at the position (1, 2).
    EXPECT_EQ(o->log, (std::vector<std::string>{"set_x", "set_y", "set_width", "set_height", "initVars"}));
    EXPECT_EQ(o->last->x, 1);
    EXPECT_EQ(o->last->y, 2);
}

TEST(PxObject, InitVarsDecidesPixelPerfectPosition) {
    // The default is static, so it is saved here and restored at the end for the tests that
    // follow.
    const bool saved = PxObject::defaultPixelPerfectPosition;
    PxObject::defaultPixelPerfectPosition = true;
    EXPECT_TRUE(box(0, 0, 1, 1)->pixelPerfectPosition);
    PxObject::defaultPixelPerfectPosition = false;
    EXPECT_FALSE(box(0, 0, 1, 1)->pixelPerfectPosition);
    // Without the base initVars the field keeps its construction value.
    EXPECT_TRUE(lang::make<BareObject>()->pixelPerfectPosition);
    PxObject::defaultPixelPerfectPosition = saved;
}

TEST(PxObject, MotionIntegratesWithTheAverageVelocity) {
    struct Case {
        const char* label;
        double vx, ax, dragX, maxX;
        double dt;
        int steps;
        double x, velocityX;
    };
    // The object moves by the mean of the old and new velocity. With acceleration 60 for one
    // second the speed goes from 0 to 60 and the move is 30, however many steps are used. Drag
    // from 30 does depend on the steps: one long step averages 30 and 0 and moves 15, while short
    // ones stop halfway and move 7.5. Drag stops at 0 and does not turn the object around. Where
    // both are set, acceleration is used and drag is ignored: 100 - 10 = 90, a mean of 95.
    const Case cases[] = {
        {"constant velocity, one 1/60 step", 100, 0, 0, 10000, 1.0 / 60, 1, 100.0 / 60, 100},
        {"acceleration 60 for one 1 s step", 0, 60, 0, 10000, 1, 1, 30, 60},
        {"acceleration 60 over 60 steps", 0, 60, 0, 10000, 1.0 / 60, 60, 30, 60},
        {"drag 60 from 100, one 1 s step", 100, 0, 60, 10000, 1, 1, 70, 40},
        {"drag 60 from 100 over 60 steps", 100, 0, 60, 10000, 1.0 / 60, 60, 70, 40},
        {"drag 60 from 30, one 1 s step", 30, 0, 60, 10000, 1, 1, 15, 0},
        // Drag stops the object after half a second, having moved 7.5 px.
        {"drag 60 from 30 over 60 steps", 30, 0, 60, 10000, 1.0 / 60, 60, 7.5, 0},
        {"drag moving left", -100, 0, 60, 10000, 1, 1, -70, -40},
        {"speed limit", 0, 1000, 0, 100, 1, 1, 50, 100},
        {"no limit when max is 0", 0, 1000, 0, 0, 1, 1, 500, 1000},
        {"acceleration wins over drag", 100, -10, 50, 10000, 1, 1, 95, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto o = box(0, 0, 8, 8);
        o->velocity->set(c.vx, 0);
        o->acceleration->set(c.ax, 0);
        o->drag->set(c.dragX, 0);
        // Only x is under test. The y limit keeps its usual value, and y must stay at 0 in every
        // case.
        o->maxVelocity->set(c.maxX, 10000);
        for (int i = 0; i < c.steps; ++i) o->update(c.dt);
        EXPECT_NEAR(o->x, c.x, kTol);
        EXPECT_NEAR(o->velocity->x, c.velocityX, kTol);
        EXPECT_EQ(o->y, 0);
    }
}

TEST(PxObject, VerticalAndAngularMotionFollowTheSameRule) {
    auto o = box(0, 0, 8, 8);
    o->acceleration->set(0, 60);
    o->angularAcceleration = 60;
    for (int i = 0; i < 60; ++i) o->update(1.0 / 60);
    EXPECT_NEAR(o->y, 30, kTol);
    EXPECT_NEAR(o->velocity->y, 60, kTol);
    EXPECT_NEAR(o->angle, 30, kTol);
    EXPECT_NEAR(o->angularVelocity, 60, kTol);
    EXPECT_EQ(o->x, 0);

    // Angular drag works like drag on x: the speed falls from 100 to 40 in one second, and the
    // angle moves by the mean, 70.
    auto spin = box(0, 0, 8, 8);
    spin->angularVelocity = 100;
    spin->angularDrag = 60;
    spin->update(1);
    EXPECT_NEAR(spin->angle, 70, kTol);
    EXPECT_NEAR(spin->angularVelocity, 40, kTol);

    // The limit applies before the mean is taken: the speed is held at 100, so the angle moves by
    // (0 + 100) / 2 = 50.
    auto capped = box(0, 0, 8, 8);
    capped->angularAcceleration = 1000;
    capped->maxAngular = 100;
    capped->update(1);
    EXPECT_NEAR(capped->angle, 50, kTol);
    EXPECT_NEAR(capped->angularVelocity, 100, kTol);
}

TEST(PxObject, MotionWritesAngleThenXThenYThroughSetters) {
    auto o = lang::make<LoggingObject>(0, 0, 8, 8);
    std::vector<std::string> velocityWrites;
    // This point reports each write, with one callback for x, one for y and one for both at once.
    // The expected list has no "xy", so motion has to write the axes separately.
    auto v = lang::make<PxCallbackPoint>(
        PxCallbackPoint::Callback([&](std::shared_ptr<PxPoint>) { velocityWrites.push_back("x"); }),
        PxCallbackPoint::Callback([&](std::shared_ptr<PxPoint>) { velocityWrites.push_back("y"); }),
        PxCallbackPoint::Callback([&](std::shared_ptr<PxPoint>) { velocityWrites.push_back("xy"); }));
    // The object's own point goes back to its pool before the field is given another one;
    // otherwise it would be lost to the pool.
    o->velocity->put();
    o->velocity = v;
    o->log.clear();
    o->update(1.0 / 60);
    EXPECT_EQ(o->log, (std::vector<std::string>{"set_angle", "set_x", "set_y"}));
    // Each axis writes its velocity twice, and x is finished before y begins. This fits the
    // averaging: half of the change is added before the move and half after it.
    EXPECT_EQ(velocityWrites, (std::vector<std::string>{"x", "x", "y", "y"}));
    // The field is emptied before the point is destroyed, so the object does not keep a destroyed
    // point.
    o->velocity = nullptr;
    v->destroy();
}

TEST(PxObject, UpdateWithoutMovesOnlyRecordsAndRolls) {
    auto o = box(5, 6, 8, 8);
    // With `moves` off neither speed nor acceleration has an effect, but update still does its
    // bookkeeping: it stores the position in `last` and hands `touching` over to `wasTouching`.
    o->moves = false;
    o->velocity->set(100, 100);
    o->acceleration->set(10, 10);
    o->angularVelocity = 50;
    o->x = 7;  // moved by hand since construction
    o->touching = PxObject::ANY;
    o->update(1);
    EXPECT_EQ(o->x, 7);
    EXPECT_EQ(o->y, 6);
    EXPECT_EQ(o->angle, 0);
    EXPECT_EQ(o->velocity->x, 100);
    EXPECT_EQ(o->angularVelocity, 50);
    EXPECT_EQ(o->last->x, 7);
    EXPECT_EQ(o->last->y, 6);
    EXPECT_EQ(o->wasTouching, PxObject::ANY);
    EXPECT_EQ(o->touching, PxObject::NONE);
    // Nothing touched the object since the last update, so the second one rolls NONE into
    // `wasTouching`. Contacts are remembered for one update only.
    o->update(1);
    EXPECT_EQ(o->wasTouching, PxObject::NONE);
}

TEST(PxObject, LastHoldsThePositionBeforeTheStep) {
    auto o = box(0, 0, 8, 8);
    o->velocity->set(60, -60);
    // Half a second at 60 moves the object by 30, while `last` keeps the starting point, so the
    // two together give the distance moved in this step.
    o->update(0.5);
    EXPECT_EQ(o->last->x, 0);
    EXPECT_EQ(o->last->y, 0);
    EXPECT_NEAR(o->x, 30, kTol);
    EXPECT_NEAR(o->y, -30, kTol);
}

TEST(PxObject, WorldOverlapUsesStrictEdges) {
    struct Case {
        const char* label;
        double x, y, w, h;
        bool overlaps;
    };
    // Boxes overlap only if each one begins before the other ends, so a shared edge does not
    // count. For a box of zero size at x = 5, 5 > 0 and 5 < 10 both hold. At x = 0 its right edge
    // is also 0, which is not greater than 0, so it misses.
    const Case cases[] = {
        {"shares the right edge", 10, 0, 10, 10, false},
        {"just inside the right edge", 9.999, 0, 10, 10, true},
        {"shares the left edge", -10, 0, 10, 10, false},
        {"shares the bottom edge", 0, 10, 10, 10, false},
        {"just inside the bottom edge", 0, 9.999, 10, 10, true},
        {"shares the top edge", 0, -10, 10, 10, false},
        {"contained", 2, 2, 1, 1, true},
        {"contains", -5, -5, 30, 30, true},
        {"same box", 0, 0, 10, 10, true},
        {"far away", 100, 100, 10, 10, false},
        {"zero size strictly inside", 5, 5, 0, 0, true},
        {"zero size on the left edge", 0, 5, 0, 0, false},
    };
    auto a = box(0, 0, 10, 10);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto b = box(c.x, c.y, c.w, c.h);
        EXPECT_EQ(a->overlaps(b), c.overlaps);
        // Asked the other way round, the answer has to be the same.
        EXPECT_EQ(b->overlaps(a), c.overlaps);
    }
}

TEST(PxObject, OverlapReadsTheSizeThroughTheGetters) {
    auto a = box(0, 0, 10, 10);
    auto b = lang::make<LoggingObject>(15, 0, 1, 1);
    EXPECT_FALSE(a->overlaps(b));
    // With its stored width of 1 the box would end at -9 and miss. The reported 11 takes its right
    // edge to 1, which is past 0.
    b->x = -10;
    b->reportedWidth = 11;  // the stored width stays 1
    EXPECT_TRUE(a->overlaps(b));
    EXPECT_TRUE(b->overlaps(a));
}

TEST(PxObject, OverlapWithGroupWalksMembers) {
    auto a = box(0, 0, 10, 10);
    auto group = lang::make<PxGroup>();
    auto far = box(50, 50, 5, 5);
    auto killed = box(5, 5, 5, 5);
    killed->kill();
    group->add(far);
    group->add(box(60, 60, 5, 5));
    group->remove(group->members->at(1));  // leaves a null slot
    ASSERT_EQ(group->members->at(1), nullptr);
    // The walk has to step over the null slot that remove left behind, and the other member is too
    // far away.
    EXPECT_FALSE(a->overlaps(group));
    // A killed member is still tested.
    group->add(killed);
    EXPECT_TRUE(a->overlaps(group));

    auto outer = lang::make<PxGroup>();
    auto inner = lang::make<PxGroup>();
    outer->add(box(40, 40, 1, 1));
    // The inner group is still empty here, so it adds nothing. Once it holds a box at (9, 9),
    // which reaches inside the 10 by 10 area, the search has to go down through both levels to
    // find it.
    outer->add(inner);
    EXPECT_FALSE(a->overlaps(outer));
    inner->add(box(9, 9, 5, 5));
    EXPECT_TRUE(a->overlaps(outer));
    group->destroy();
    outer->destroy();
}

TEST(PxObject, OverlapWithTilemapAsksTheTilemap) {
    auto a = box(0, 0, 10, 10);
    auto map = lang::make<FakeTilemap>();
    // The tilemap does the test itself, and both the asking object and the screen-space flag have
    // to reach it unchanged.
    EXPECT_TRUE(a->overlaps(map, true));
    EXPECT_EQ(map->askedWith, a);
    EXPECT_TRUE(map->askedScreen);
    map->answer = false;
    EXPECT_FALSE(a->overlaps(map));
    map->askedWith = nullptr;
}

TEST(PxObject, OverlapWithNullOrNonObjectIsFalse) {
    auto a = box(0, 0, 10, 10);
    EXPECT_FALSE(a->overlaps(nullptr));
    // A camera is a PxBasic but has no box to compare, so the answer is false even though its view
    // covers the object.
    auto cam = lang::make<PxCamera>(0, 0, 240, 135);
    EXPECT_FALSE(a->overlaps(cam));
}

TEST(PxObject, OverlapsPointIsClosedLeftTopAndOpenRightBottom) {
    struct Case {
        const char* label;
        double px, py;
        bool inside;
    };
    // The box runs from 4 to 14 and from 6 to 16. Its left and top edges belong to it and the
    // other two do not, so of two boxes side by side only one contains a point on their common
    // edge.
    const Case cases[] = {
        {"top-left corner", 4, 6, true},
        {"right edge", 14, 6, false},
        {"bottom edge", 4, 16, false},
        {"just inside bottom-right", 13.999, 15.999, true},
        {"left of the box", 3.999, 10, false},
    };
    auto o = box(4, 6, 10, 10);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto p = PxPoint::get(c.px, c.py);
        EXPECT_EQ(o->overlapsPoint(p), c.inside);
        // An ordinary point still belongs to the caller after the call, so the test has to put it
        // back itself.
        EXPECT_FALSE(p->_inPool);
        p->put();
    }
}

TEST(PxObject, OverlapsPointReturnsWeakPointsToThePool) {
    auto o = box(0, 0, 10, 10);
    auto cam = scrolledCamera(0, 0);
    for (bool screen : {false, true}) {
        SCOPED_TRACE(screen ? "screen space" : "world space");
        auto weak = PxPoint::getWeak(5, 5);
        // Counted after the weak point was taken, so the one extra afterwards is that point coming
        // back. Both the world and the screen path must return it.
        const auto count = PxPoint::_pool._count;
        EXPECT_TRUE(o->overlapsPoint(weak, screen, cam));
        EXPECT_TRUE(weak->_inPool);
        EXPECT_EQ(PxPoint::_pool._count, count + 1);
    }
    cam->destroy();
}

TEST(PxObject, ScreenPositionFloorsBeforeSubtractingScroll) {
    auto cam = scrolledCamera(0.25, 0);
    auto o = box(10.7, -0.5, 4, 4);
    o->pixelPerfectPosition = true;
    auto p = o->getScreenPosition(nullptr, cam);
    // 10.7 is floored to 10, and then 0.25 is taken off, which gives 9.75. Flooring last would
    // give 10. The y value shows that flooring goes down and not towards zero: -0.5 becomes -1.
    EXPECT_DOUBLE_EQ(p->x, 9.75);
    EXPECT_DOUBLE_EQ(p->y, -1);
    // No target was passed, so the call supplied a point and the caller has to return it.
    p->put();

    o->pixelPerfectPosition = false;
    o->scrollFactor->set(0.5, 0);
    cam->scroll->set(10, 20);
    auto q = PxPoint::get();
    EXPECT_EQ(o->getScreenPosition(q, cam), q);
    // Scroll is multiplied by the scroll factor first: 10.7 - 10 * 0.5 = 5.7. On y the factor is
    // 0, so a scroll of 20 changes nothing.
    EXPECT_DOUBLE_EQ(q->x, 5.7);
    EXPECT_DOUBLE_EQ(q->y, -0.5);
    q->put();
    cam->destroy();
}

TEST(PxObject, ScreenOverlapUsesScreenPositions) {
    auto cam = scrolledCamera(100, 0);
    auto world = box(100, 0, 10, 10);  // on screen at (0, 0)
    auto hud = box(5, 5, 10, 10);      // fixed to the screen
    hud->scrollFactor->set(0, 0);
    // In world space the boxes are far apart, at 100 and at 5; only their screen positions meet.
    EXPECT_FALSE(world->overlaps(hud));
    PxPoint::get()->put();  // the pool has a free point to lend
    const auto count = PxPoint::_pool._count;
    EXPECT_TRUE(world->overlaps(hud, true, cam));
    EXPECT_TRUE(hud->overlaps(world, true, cam));
    // The temporary screen position went back to the pool.
    EXPECT_EQ(PxPoint::_pool._count, count);
    cam->scroll->set(90, 0);  // world box now at (10, 0) on screen
    // The world box begins at 10 and the fixed one ends at 15, so they still share 5 pixels.
    EXPECT_TRUE(world->overlaps(hud, true, cam));
    cam->scroll->set(85, 0);  // (15, 0): shares hud's right edge
    EXPECT_FALSE(world->overlaps(hud, true, cam));
    cam->destroy();
}

TEST(PxObject, IsOnScreenUsesTheVisibleArea) {
    auto cam = scrolledCamera(50, 0);
    struct Case {
        const char* label;
        double x, y;
        bool on;
    };
    // A scroll of 50 makes x from 50 to 290 and y from 0 to 135 visible. A box 10 wide at x = 40
    // ends exactly at 50 and does not count; at 41 it does. The right and bottom limits are just
    // as strict.
    const Case cases[] = {
        {"inside", 100, 50, true},
        {"touching the left edge from outside", 40, 50, false},
        {"one pixel in from the left", 41, 50, true},
        {"at the right edge", 290, 50, false},
        {"just inside the right edge", 289.5, 50, true},
        {"above", 100, -10, false},
        {"below", 100, 135, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(box(c.x, c.y, 10, 10)->isOnScreen(cam), c.on);
    }
    cam->destroy();
}

TEST(PxObject, PixelPerfectRenderDefersToTheCamera) {
    auto cam = scrolledCamera(0, 0);
    auto o = box(0, 0, 1, 1);
    cam->pixelPerfectRender = true;
    EXPECT_TRUE(o->isPixelPerfectRender(cam));
    // A value set on the object, even false, wins over the camera. The camera is asked only while
    // the object has none.
    o->pixelPerfectRender = false;
    EXPECT_FALSE(o->isPixelPerfectRender(cam));
    cam->destroy();
}

TEST(PxObject, MidpointAndPosition) {
    auto o = box(10, 20, 8, 6);
    auto m = o->getMidpoint();
    EXPECT_EQ(m->x, 14);
    EXPECT_EQ(m->y, 23);
    // The point passed in is filled and returned, so `m` and `p` are the same point and one put is
    // enough.
    auto p = o->getPosition(m);
    EXPECT_EQ(p, m);
    EXPECT_EQ(p->x, 10);
    EXPECT_EQ(p->y, 20);
    m->put();
}

TEST(PxObject, ResetPutsTheObjectBackAtRest) {
    auto o = box(0, 0, 8, 8);
    o->velocity->set(10, 20);
    o->acceleration->set(1, 2);
    o->angularVelocity = 5;
    o->touching = o->wasTouching = PxObject::ANY;
    o->kill();
    o->reset(5, 6);
    EXPECT_EQ(o->x, 5);
    EXPECT_EQ(o->y, 6);
    // `last` moves along with the object, so the jump to (5, 6) does not look like movement made
    // during a step.
    EXPECT_EQ(o->last->x, 5);
    EXPECT_EQ(o->last->y, 6);
    EXPECT_EQ(o->velocity->x, 0);
    EXPECT_EQ(o->velocity->y, 0);
    EXPECT_EQ(o->touching, PxObject::NONE);
    EXPECT_EQ(o->wasTouching, PxObject::NONE);
    EXPECT_TRUE(o->alive);
    EXPECT_TRUE(o->exists);
    // Only the linear velocity is cleared. Acceleration and angular velocity survive, so an object
    // that had them starts moving again at its next update.
    EXPECT_EQ(o->acceleration->x, 1);
    EXPECT_EQ(o->angularVelocity, 5);
}

TEST(PxObject, SolidSetsAllOrNoSides) {
    auto o = box(0, 0, 1, 1);
    // Starting from a single side shows that set_solid replaces the whole set: true gives all four
    // sides and false gives none, whatever was there before.
    o->set_allowCollisions(0x0100);
    o->set_solid(true);
    EXPECT_EQ(o->allowCollisions, 0x1111);
    o->set_solid(false);
    EXPECT_EQ(o->allowCollisions, 0);
    o->set_allowCollisions(0x0010);
    ASSERT_TRUE(lang::Reflect::setProperty(*o, "solid", true));
    EXPECT_EQ(o->allowCollisions, 0x1111);
    // `solid` has no getter.
    EXPECT_TRUE(lang::Reflect::getProperty(*o, "solid").isNull());
}

TEST(PxObject, ByNameAccessUsesSettersAndGetters) {
    auto o = lang::make<LoggingObject>(0, 0, 4, 4);
    o->log.clear();
    ASSERT_TRUE(lang::Reflect::setProperty(*o, "x", 3.5));
    ASSERT_TRUE(lang::Reflect::setField(*o, "y", 2.0));
    ASSERT_TRUE(lang::Reflect::setProperty(*o, "width", 9.0));
    ASSERT_TRUE(lang::Reflect::setField(*o, "height", 7.0));
    // setProperty goes through the setters and setField writes straight into the field, so only x
    // and width appear in the log although all four values change.
    EXPECT_EQ(o->log, (std::vector<std::string>{"set_x", "set_width"}));
    EXPECT_EQ(o->x, 3.5);
    EXPECT_EQ(o->y, 2);
    EXPECT_EQ(o->width, 9);
    EXPECT_EQ(o->height, 7);
    o->reportedWidth = 42;
    EXPECT_EQ(lang::Reflect::getProperty(*o, "width").asFloat(), 42);
    // The optional has not been set, and access by name shows that as null and not as false.
    EXPECT_TRUE(lang::Reflect::getProperty(*o, "pixelPerfectRender").isNull());
}

TEST(PxObject, DestroyReturnsEveryPooledMember) {
    auto o = box(0, 0, 8, 8);
    auto cam = scrolledCamera(0, 0);
    // Both counts are taken after the camera was made, so what the camera itself takes from the
    // pools does not affect them.
    const auto points = PxPoint::_pool._count;
    const auto rects = PxRect::_pool._count;
    std::shared_ptr<PxPoint> velocity = o->velocity;  // made now, on request
    // The scratch rectangle is normally empty, so one is put in by hand to show that destroy
    // returns it too.
    o->_rect = PxRect::get();
    o->destroy();
    EXPECT_EQ(PxPoint::_pool._count, points + 1) << "only the point that was made goes back";
    EXPECT_EQ(PxRect::_pool._count, rects + 1);
    EXPECT_TRUE(velocity->_inPool);
    EXPECT_EQ(o->velocity, nullptr);
    EXPECT_EQ(o->last, nullptr);
    EXPECT_EQ(o->_point, nullptr);
    EXPECT_EQ(o->_rect, nullptr);
    EXPECT_FALSE(o->exists);
    // A destroyed object is inert: calls do nothing harmful.
    o->update(1);
    o->reset(1, 1);
    EXPECT_FALSE(o->isOnScreen(cam));
    EXPECT_FALSE(o->overlapsPoint(PxPoint::get(0, 0), true, cam));
    EXPECT_FALSE(o->overlaps(box(0, 0, 8, 8), true, cam));
    cam->destroy();
}

TEST(PxObject, TextFormListsBoxVisibilityAndVelocity) {
    auto o = box(1.23456, 2, 3, 4);
    const std::string text = o->toString();
    // Only the beginning is compared, since the text of the velocity follows it. Numbers are
    // rounded to three decimals, so 1.23456 appears as 1.235 and whole numbers have no decimals.
    EXPECT_EQ(text.rfind("(x: 1.235 | y: 2 | w: 3 | h: 4 | visible: true | velocity: ", 0), 0u) << text;
    EXPECT_EQ(text.back(), ')');
}
