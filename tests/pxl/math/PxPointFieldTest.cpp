/*
 * Checks that a PxPointField works as plain coordinates until something needs a real PxPoint, and
 * that from then on field and point are one. Asking for the point, or copying the field, attaches
 * a point from the shared pool; plain reads, writes and comparisons do not. To prove this,
 * stockPool marks the free points with odd coordinates, and poolUntouched later looks for a
 * changed count or a lost mark. Stocking therefore has to come after any setup that takes points
 * and before the code under test. The last tests reach fields by name, through tweens, and through
 * a sprite's update and draw.
 */
#include "pxl/math/PxPointField.h"

#include "lang/ClassInfo.h"
#include "pxl/PxSprite.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/math/PxCallbackPoint.h"
#include "pxl/math/PxPoint.h"
#include "pxl/tweens/PxTweenManager.h"
#include "tests/pxl/SpriteDrawTestEnv.h"
#include "tests/pxl/math/CallbackLog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

// A field can be assigned but not copy-constructed, so code that wants a local name for a sprite's
// field has to bind a reference.
static_assert(!std::is_copy_constructible_v<PxPointField>);
static_assert(std::is_copy_assignable_v<PxPointField>);

namespace {

// Coordinates no engine code writes: a free point still holding them has not
// been handed out since the pool was stocked.
constexpr double kMark = -7777.5;

// Makes at least `count` points free and marks every free point.
void stockPool(std::int32_t count) {
    // Points are held until there are enough: put back at once, the same one would be handed out
    // again. With 1 free and 4 wanted, the loop takes the free one and three new ones, then
    // returns all four.
    std::vector<std::shared_ptr<PxPoint>> taken;
    while (PxPoint::_pool._count + static_cast<std::int32_t>(taken.size()) < count) taken.push_back(PxPoint::get());
    for (const auto& p : taken) p->put();
    // Entries below _count are the free ones; whatever the storage holds above that is left alone.
    for (std::int32_t i = 0; i < PxPoint::_pool._count; ++i)
        PxPoint::_pool._pool[static_cast<std::size_t>(i)]->set(kMark, kMark);
}

// Whether the `count` bottom free points were not handed out since they
// were marked, not even to be given back.
::testing::AssertionResult bottomFreeMarked(std::int32_t count) {
    // The free list grows at its end, so index 0 is the bottom and is handed out last. The count
    // must not exceed the stored entries.
    for (std::int32_t i = 0; i < count; ++i) {
        const auto& p = PxPoint::_pool._pool[static_cast<std::size_t>(i)];
        // Exact comparison works because kMark has an exact binary value and set() stores it
        // unchanged.
        if (p->x != kMark || p->y != kMark)
            return ::testing::AssertionFailure() << "free point " << i << " was handed out (" << p->x << ", " << p->y
                                                 << ")";
    }
    return ::testing::AssertionSuccess();
}

// Whether exactly the `count` marked points are free: none was handed out.
::testing::AssertionResult poolUntouched(std::int32_t count) {
    // The count alone would miss a point taken and given back; the marks catch that, provided the
    // borrower wrote other coordinates.
    if (PxPoint::_pool._count != count)
        return ::testing::AssertionFailure() << "free points " << PxPoint::_pool._count << ", expected " << count;
    return bottomFreeMarked(count);
}

// The point on top of the free list: the one the pool hands out next.
std::shared_ptr<PxPoint> nextFree() {
    // Looks without taking, so the count stays as it is. At least one point must be free, or the
    // index would wrap around.
    return PxPoint::_pool._pool[static_cast<std::size_t>(PxPoint::_pool._count - 1)];
}

class PxPointFieldTest : public ::testing::Test {
protected:
    // Four free points before each test, so that a field taking one shows as a drop in the count.
    void SetUp() override { stockPool(4); }
};

}  // namespace

TEST_F(PxPointFieldTest, InPlaceFieldReadsAndWritesWithoutAPoint) {
    // Read before any field exists; the final check compares the pool with this count.
    const auto free = PxPoint::_pool._count;
    PxPointField field;
    EXPECT_TRUE(field.isNull());
    EXPECT_FALSE(field);
    EXPECT_FALSE(field.isAttached());
    // Null is not the same as (0, 0): asking a null field for its point neither creates one nor
    // makes the field non-null.
    EXPECT_EQ(field.shared(), nullptr) << "a null field has no point to make";
    EXPECT_EQ(field.get(), nullptr);

    // Giving coordinates is enough to make the field non-null; it is still not attached.
    field.setInPlace(3, -4);
    EXPECT_FALSE(field.isNull());
    EXPECT_TRUE(field);
    EXPECT_EQ(field.x(), 3);
    EXPECT_EQ(field.y(), -4);
    field.set(5, 6);
    EXPECT_EQ(field.x(), 5);
    EXPECT_EQ(field.y(), 6);
    field.set_x(7.25);
    field.set_y(-0.5);
    EXPECT_EQ(field.x(), 7.25);
    EXPECT_EQ(field.y(), -0.5);

    PxPointField built(1.5, 2.5);
    EXPECT_FALSE(built.isNull());
    EXPECT_EQ(built.x(), 1.5);
    EXPECT_EQ(built.y(), 2.5);
    built.set(8, 9);

    EXPECT_FALSE(field.isAttached());
    EXPECT_FALSE(built.isAttached());
    // Covers both fields: construction, whole writes and single-coordinate writes all stayed
    // within the field itself.
    EXPECT_TRUE(poolUntouched(free));
}

// Goes through five ways to ask for the point. Each takes a const field, so attaching happens even
// through read-only access.
TEST_F(PxPointFieldTest, AskingForThePointMakesOnePooledPointThatIsTheField) {
    struct Case {
        const char* label;
        std::function<PxPoint*(const PxPointField&)> ask;
    } cases[] = {
        {"arrow", [](const PxPointField& f) { return f.operator->(); }},
        {"dereference", [](const PxPointField& f) { return &*f; }},
        {"get", [](const PxPointField& f) { return f.get(); }},
        {"shared", [](const PxPointField& f) { return f.shared().get(); }},
        {"conversion",
         [](const PxPointField& f) {
             // This pointer ends with the call, yet the raw pointer returned stays valid because
             // the field holds the point as well.
             std::shared_ptr<PxPoint> p = f;
             return p.get();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Stocked again for each case, since the previous case used and wrote to the top point.
        stockPool(2);
        const auto free = PxPoint::_pool._count;
        // Noted before the field asks, because this is the point it should receive.
        const auto expected = nextFree();
        PxPointField field(3, -4);
        PxPoint* point = c.ask(field);
        ASSERT_EQ(point, expected.get()) << "taken from the pool";
        EXPECT_EQ(PxPoint::_pool._count, free - 1);
        EXPECT_FALSE(point->_inPool);
        EXPECT_TRUE(field.isAttached());
        EXPECT_EQ(point->x, 3);
        EXPECT_EQ(point->y, -4);

        // Once attached, any of the ways returns the same point and takes nothing more from the
        // pool.
        for (const auto& again : cases) EXPECT_EQ(again.ask(field), point) << "asked again by " << again.label;
        EXPECT_EQ(PxPoint::_pool._count, free - 1);

        field.set(5, 6);
        EXPECT_EQ(point->x, 5);
        EXPECT_EQ(point->y, 6);
        field.set_x(7);
        field.set_y(8);
        EXPECT_EQ(point->x, 7);
        EXPECT_EQ(point->y, 8);
        point->set(-1, -2);
        EXPECT_EQ(field.x(), -1);
        EXPECT_EQ(field.y(), -2);
        // Plain member writes show up too: an attached field reads the point itself and keeps no
        // copy to refresh.
        point->x = 10;
        point->y = 11;
        EXPECT_EQ(field.x(), 10);
        EXPECT_EQ(field.y(), 11);
        // Returns the point, so the next case does not start with one fewer.
        field.putAndClear();
    }
}

TEST_F(PxPointFieldTest, AttachedCallbackPointSeesEveryWriteUntilSetInPlace) {
    const auto free = PxPoint::_pool._count;
    CallbackLog log;
    auto callbackPoint = lang::make<PxCallbackPoint>(log.make("fx"), log.make("fy"), log.make("fxy"));
    PxPointField field(9, 9);
    // Assigning a pointer attaches that very object and leaves the pool alone. The earlier 9, 9 no
    // longer counts.
    field = callbackPoint;
    EXPECT_TRUE(field.isAttached());
    EXPECT_TRUE(field == std::shared_ptr<PxPoint>(callbackPoint));
    EXPECT_EQ(field.get(), callbackPoint.get());
    EXPECT_EQ(field.x(), 0) << "reads the attached point, not the left-over coordinates";

    field.set(1, 2);
    // Same order as calling set() on the point directly, so going through the field hides no
    // callback.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"fx(1,0)", "fy(1,2)", "fxy(1,2)"}));
    log.calls.clear();
    field.set_x(3);
    field.set_y(4);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"fx(3,2)", "fy(3,4)"}));
    EXPECT_EQ(field.x(), 3);
    EXPECT_EQ(field.y(), 4);

    log.calls.clear();
    // Detaches the field instead of writing through: the callback point stays at (3, 4) and hears
    // nothing of later writes.
    field.setInPlace(5, 6);
    EXPECT_FALSE(field.isAttached());
    field.set(7, 8);
    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(callbackPoint->x, 3);
    EXPECT_EQ(field.x(), 7);
    EXPECT_TRUE(poolUntouched(free));

    // Braces are needed here, as with parentheses the line would declare a function.
    PxPointField given{std::shared_ptr<PxPoint>(callbackPoint)};
    EXPECT_EQ(given.get(), callbackPoint.get());
    // An empty pointer gives a null field, not one at (0, 0).
    PxPointField none(std::shared_ptr<PxPoint>{});
    EXPECT_TRUE(none.isNull());
}

TEST_F(PxPointFieldTest, CopyAssignmentSharesOnePoint) {
    struct Case {
        const char* label;
        bool callbackSource;
    } cases[] = {{"in-place source", false}, {"callback source", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        stockPool(2);
        const auto free = PxPoint::_pool._count;
        CallbackLog log;
        PxPointField button(0.5, 0.25);
        if (c.callbackSource) {
            button = lang::make<PxCallbackPoint>(log.make("f"));
            // Three calls come from this setup and are cleared, so the log below holds just the
            // writes made after sharing.
            button.set(0.5, 0.25);
            log.calls.clear();
        }
        PxPointField label(1, 1);
        // Sharing needs an object. An in-place source therefore first gets a pool point of its
        // own, and then both fields hold it; a source already attached costs nothing.
        label = button;
        EXPECT_TRUE(label.isAttached());
        EXPECT_EQ(label.get(), button.get());
        // Assigning the in-place source took one point for the two fields together, not one for
        // each.
        EXPECT_EQ(PxPoint::_pool._count, c.callbackSource ? free : free - 1);
        EXPECT_EQ(label.x(), 0.5);
        EXPECT_EQ(label.y(), 0.25);

        button.set(2, 3);
        EXPECT_EQ(label.x(), 2);
        EXPECT_EQ(label.y(), 3);
        label.set_x(7);
        EXPECT_EQ(button.x(), 7);
        if (c.callbackSource) {
            // The log cuts to whole numbers, so y = 0.25 shows as 0 in f(2,0). The last entry
            // comes from label.set_x(7), which proves that writes from the other field reach the
            // callback too.
            EXPECT_EQ(log.calls, (std::vector<std::string>{"f(2,0)", "f(2,3)", "f(2,3)", "f(7,3)"}));
        }
        // Done through one field, as both hold the same point.
        button.putAndClear();
    }

    PxPointField null;
    PxPointField target(1, 1);
    // Nothing is shared here; the target's old coordinates are dropped and it becomes null.
    target = null;
    EXPECT_TRUE(target.isNull()) << "copying a null field gives a null field";
}

TEST_F(PxPointFieldTest, ClearingHandsBackOnlyAPoolPointAndLeavesTheFieldNull) {
    CallbackLog log;
    struct Case {
        const char* label;
        std::function<void(PxPointField&)> prepare;
        bool givenBack;  // whether putAndClear hands the point to the pool
    } cases[] = {
        {"null", [](PxPointField&) {}, false},
        {"in place", [](PxPointField& f) { f.setInPlace(1, 2); }, false},
        {"made on request",
         [](PxPointField& f) {
             f.setInPlace(1, 2);
             // Called for its side effect: the in-place field now holds a pool point.
             f.get();
         },
         true},
        {"pooled point given", [](PxPointField& f) { f = PxPoint::get(1, 2); }, true},
        {"callback point given", [&](PxPointField& f) { f = lang::make<PxCallbackPoint>(log.make("f")); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PxPointField field;
        c.prepare(field);
        // Stocked after prepare, which may itself take a point from the pool and so spoil the
        // marks.
        stockPool(2);
        const auto free = PxPoint::_pool._count;
        // shared() is called just for attached fields; on an in-place one it would create a point
        // and turn the case into another one.
        std::shared_ptr<PxPoint> held = field.isAttached() ? field.shared() : nullptr;
        field.putAndClear();
        EXPECT_TRUE(field.isNull());
        EXPECT_FALSE(field.isAttached());
        EXPECT_EQ(field.shared(), nullptr) << "a cleared field makes no point";
        if (c.givenBack) {
            EXPECT_EQ(PxPoint::_pool._count, free + 1);
            // The returned point lies on top of the free list, with the marked points below it
            // unmoved.
            EXPECT_EQ(nextFree(), held);
            EXPECT_TRUE(bottomFreeMarked(free));
        } else {
            EXPECT_TRUE(poolUntouched(free));
        }
    }

    auto callbackPoint = lang::make<PxCallbackPoint>(log.make("f"));
    PxPointField field;
    field = callbackPoint;
    const auto free = PxPoint::_pool._count;
    // Unlike putAndClear, this destroys the point, which for a callback point also drops its
    // callbacks.
    field.destroyAndClear();
    EXPECT_TRUE(field.isNull());
    EXPECT_EQ(PxPoint::_pool._count, free);
    log.calls.clear();
    callbackPoint->set(1, 1);
    EXPECT_TRUE(log.calls.empty()) << "the callbacks were cleared";

    PxPointField inPlace(1, 2);
    // With no point attached there is nothing to destroy, and none is made for the purpose.
    inPlace.destroyAndClear();
    EXPECT_TRUE(inPlace.isNull());
    EXPECT_EQ(PxPoint::_pool._count, free);
}

TEST_F(PxPointFieldTest, EqualityIsIdentityNotValue) {
    PxPointField a(1, 2), b(1, 2);
    PxPointField shared(1, 2), sharer;
    // The assignment attaches both fields to one pool point, which the sharing cases below
    // compare.
    sharer = shared;
    PxPointField null, otherNull;
    auto elsewhere = PxPoint::get(1, 2);
    // The comparisons run while this table is built. The checks after the loop can therefore tell
    // whether any of them attached a or b.
    struct Case {
        const char* label;
        bool actual;
        bool expected;
    } cases[] = {
        {"same field", a == a, true},
        {"two fields sharing one point", shared == sharer, true},
        {"two fields sharing one point, reversed", sharer == shared, true},
        {"in place, equal values", a == b, false},
        {"in place against null", a == null, false},
        {"null against in place", null == a, false},
        {"two null fields", null == otherNull, true},
        {"null field against nullptr", null == nullptr, true},
        {"in-place field against nullptr", a == nullptr, false},
        {"in-place field against nullptr, !=", a != nullptr, true},
        {"field against its point", shared == shared.shared(), true},
        {"point against its field", shared.shared() == shared, true},
        {"field against another point with its values", shared == elsewhere, false},
        {"in-place field against a point with its values", a == elsewhere, false},
        {"null field against an empty pointer", null == std::shared_ptr<PxPoint>(), true},
        {"in-place field against an empty pointer", a == std::shared_ptr<PxPoint>(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.actual, c.expected);
    }
    EXPECT_FALSE(a.isAttached()) << "comparing makes no point";
    EXPECT_FALSE(b.isAttached());
    EXPECT_TRUE(null.isNull());
    shared.putAndClear();
    elsewhere->put();
}

TEST_F(PxPointFieldTest, ByNameAccessReadsAndWritesTheFieldsPoint) {
    // Member pointers pair each property name with its field, so the same steps run on the named
    // property and on the field itself.
    struct Case {
        const char* name;
        PxPointField PxSprite::*member;
    } cases[] = {{"scale", &PxSprite::scale},
                 {"origin", &PxSprite::origin},
                 {"offset", &PxSprite::offset},
                 {"scrollFactor", &PxSprite::scrollFactor},
                 {"velocity", &PxSprite::velocity}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sprite = lang::make<PxSprite>();
        PxPointField& field = (*sprite).*c.member;
        // Looked up on the class, then applied to this sprite by get, store and set.
        const auto* property = PxSprite::staticClass().findProperty(c.name);
        ASSERT_NE(property, nullptr);
        field.set(0.5, 2);
        // Confirms the starting point: the read below is what attaches the field.
        ASSERT_FALSE(field.isAttached());

        auto read = lang::fromDynamic<std::shared_ptr<PxPoint>>(property->get(*sprite));
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(field == read) << "the read instance is the field's point from now on";
        EXPECT_EQ(read->x, 0.5);
        EXPECT_EQ(read->y, 2);
        read->set(3, 4);
        EXPECT_EQ(field.x(), 3);
        EXPECT_EQ(field.y(), 4);
        // A second read returns the same instance, so references obtained by name stay tied to the
        // field.
        EXPECT_EQ(lang::fromDynamic<std::shared_ptr<PxPoint>>(property->get(*sprite)), read);

        auto stored = PxPoint::get(5, 6);
        // Storing replaces the attached point by the given one and does not copy its coordinates,
        // as the write through the field shows.
        property->store(*sprite, lang::Dynamic(stored));
        EXPECT_TRUE(field == stored);
        EXPECT_EQ(field.x(), 5);
        field.set_y(7);
        EXPECT_EQ(stored->y, 7);

        auto set = PxPoint::get(8, 9);
        // set attaches the given object just as store did.
        property->set(*sprite, lang::Dynamic(set));
        EXPECT_TRUE(field == set);
        EXPECT_EQ(field.x(), 8);
        EXPECT_EQ(stored->x, 5) << "the point let go is left as it was";

        sprite->destroy();
        // The field let go of these two when others were assigned, so the test gives them back
        // itself.
        read->put();
        stored->put();
    }
}

// The start column has to match a new sprite's values: scale and scrollFactor 1, offset 0. The
// tween is given the end alone and reads the start from the sprite.
TEST_F(PxPointFieldTest, TweenMovesAFieldCoordinateByName) {
    struct Case {
        const char* name;
        PxPointField PxSprite::*member;
        bool alongX;
        double start, end;
    } cases[] = {{"scale.x", &PxSprite::scale, true, 1, 3},
                 {"offset.y", &PxSprite::offset, false, 0, -4},
                 {"scrollFactor.x", &PxSprite::scrollFactor, true, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto manager = lang::make<PxTweenManager>();
        auto sprite = lang::make<PxSprite>();
        const PxPointField& field = (*sprite).*c.member;
        // Remembered to show that a tween of one coordinate leaves its neighbour alone.
        const double otherStart = c.alongX ? field.y() : field.x();
        manager->tween(lang::Dynamic(sprite), lang::Dynamic::object({{c.name, c.end}}), 1);
        manager->update(0.5);
        const double moved = c.alongX ? field.x() : field.y();
        const double other = c.alongX ? field.y() : field.x();
        // Half of the one-second tween has passed, so scale.x going from 1 to 3 stands at 2.
        EXPECT_DOUBLE_EQ(moved, (c.start + c.end) / 2);
        EXPECT_EQ(other, otherStart);
        manager->update(0.5);
        // Exact comparison: at the end the value must be the target itself, with no rounding left
        // over.
        EXPECT_EQ(c.alongX ? field.x() : field.y(), c.end);
        manager->destroy();
        sprite->destroy();
    }
}

namespace {

// Without the stocking SetUp of PxPointFieldTest; the test below stocks the pool itself once the
// sprite is ready.
class PxPointFieldDrawTest : public SpriteDrawTest {};

}  // namespace

TEST_F(PxPointFieldDrawTest, UpdatingAndDrawingASpriteTakesNoPoint) {
    struct Case {
        const char* label;
        bool tile;
        double scale, angle;
        bool animated;  // plays a four-frame animation
    } cases[] = {{"tile, plain", true, 1, 0, false},
                 {"tile, scaled and turned", true, 2, 30, false},
                 {"tile, animated", true, 1, 0, true},
                 {"blit, plain", false, 1, 0, false},
                 {"blit, scaled and turned", false, 2, 30, false},
                 {"blit, animated", false, 2, 0, true}};
    constexpr int kFrames = 4;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        useTileMode(c.tile);
        auto camera = makeCamera();
        camera->pixelPerfectRender = true;
        camera->scroll->set(3, 2);
        // Cleared to transparent, so that a red pixel found later was drawn by this case.
        if (camera->buffer) camera->buffer->fillRect(camera->buffer->rect(), 0);
        auto sprite = squareSprite(camera, 8, 0xFFFF0000u, 20, 10);
        if (c.animated) {
            // Four red 8 by 8 cells.
            sprite->loadGraphic(lang::Dynamic(PxG::bitmap->create(32, 8, PxColor(0xFFFF0000u), true)), true, 8, 8);
            // At 60 frames a second and updates of 1/60 s, the animation can move on within the
            // four updates.
            sprite->get_animation()->add("run", {0, 1, 2, 3}, 60);
            sprite->get_animation()->play("run");
        }
        // Written with a dot on purpose: the arrow would attach a point, and the check before the
        // loop would fail.
        sprite->scale.set(c.scale, c.scale);
        sprite->set_angle(c.angle);
        sprite->scrollFactor.set(0.5, 0.5);
        sprite->velocity.set(30, -6);
        sprite->acceleration.set(0, 12);
        sprite->drag.set(5, 5);
        sprite->maxVelocity.set(100, 100);
        const std::vector<PxPointField*> fields{
            &sprite->scale,        &sprite->origin,   &sprite->offset,       &sprite->_halfSize,
            &sprite->scrollFactor, &sprite->velocity, &sprite->acceleration, &sprite->drag,
            &sprite->maxVelocity,  &sprite->last,     &sprite->_point};
        // A field attached during setup would need no new point later, and the pool check would
        // pass without proving anything.
        for (auto* field : fields) ASSERT_FALSE(field->isAttached());

        // Building the camera, sprite and animation may take points, so the marks are set after
        // all of that.
        stockPool(8);
        const auto free = PxPoint::_pool._count;
        int frameChanges = 0;
        for (int frame = 0; frame < kFrames; ++frame) {
            const auto shown = sprite->frame;
            sprite->update(1.0 / 60);
            // Guards against an empty proof: the animated cases must really switch frames while
            // the pool is watched.
            if (sprite->frame != shown) ++frameChanges;
            sprite->draw();
        }
        EXPECT_TRUE(poolUntouched(free));
        for (std::size_t i = 0; i < fields.size(); ++i) EXPECT_FALSE(fields[i]->isAttached()) << "field " << i;

        // Roughly 30 * 4 / 60, about 2 pixels less a little drag.
        EXPECT_GT(sprite->x, 20) << "the sprite moved";
        if (c.animated) {
            EXPECT_GT(frameChanges, 0) << "the animation showed other frames";
        }
        if (c.tile) {
            // The quads of the four draws add up on the camera, one for each draw.
            EXPECT_EQ(quadsOf(*camera).size(), static_cast<std::size_t>(kFrames)) << "every frame was drawn";
        } else {
            bool shown = false;
            const auto& buffer = *camera->buffer;
            // Stops at the first red pixel; one is enough to show that the blit path ran.
            for (int y = 0; y < buffer.height() && !shown; ++y)
                for (int x = 0; x < buffer.width() && !shown; ++x) shown = buffer.getPixel32(x, y) == 0xFFFF0000u;
            EXPECT_TRUE(shown) << "the sprite was drawn";
        }
        sprite->destroy();
    }
}
