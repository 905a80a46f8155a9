/*
 * Tweens named fields of script-style records and class instances, and checks how names are
 * resolved, when start values are read and which errors come up. Making a tween only stores the
 * object and the wanted properties. The first update past the delay looks up each field and
 * records its owner, name, start value and range; every later update writes start plus range times
 * scale. The errors therefore come out of the manager's update, not out of the call that makes the
 * tween.
 */
#include "tests/pxl/tweens/TweenTestEnv.h"

#include "lang/ClassInfo.h"
#include "lang/Exception.h"
#include "pxl/PxSprite.h"
#include "pxl/math/PxPoint.h"
#include "pxl/tweens/PxTweenManager.h"
#include "pxl/tweens/misc/VarTween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using tweentest::options;

namespace {

// An object whose `level` can only be written through a setter that
// records every value it is given.
class Gauge : public lang::Object {
    LANG_CLASS(Gauge, lang::Object)
public:
    double level = 10;
    std::vector<double> written;
    // Records before storing, so repeated or unchanged values show up too.
    double set_level(double v) {
        written.push_back(v);
        return level = v;
    }
};

}  // namespace

// Ties the name "level" to the setter, so a write by name goes through set_level and is recorded.
LANG_DEFINE_CLASS(Gauge, "test.tweens.Gauge", [](lang::ClassInfo& c) { c.property("level", &Gauge::level, &Gauge::set_level); })

namespace {

class VarTweenTest : public ::testing::Test {
protected:
    std::shared_ptr<PxTweenManager> manager = lang::make<PxTweenManager>();
};

}  // namespace

// The start value 10 is read from the field and the range is 20 - 10, so each quarter adds 2.5.
// Four updates make exactly four writes; the start value itself is not written.
TEST_F(VarTweenTest, WritesThroughTheSetterFromWhereTheFieldStands) {
    auto gauge = lang::make<Gauge>();
    manager->tween(lang::Dynamic(gauge), lang::Dynamic::object({{"level", 20}}), 1);
    for (int i = 0; i < 4; ++i) manager->update(0.25);
    EXPECT_EQ(gauge->written, (std::vector<double>{12.5, 15, 17.5, 20}));
}

TEST_F(VarTweenTest, FadesASpriteThroughItsAlphaSetter) {
    auto sprite = lang::make<PxSprite>();
    manager->tween(lang::Dynamic(sprite), lang::Dynamic::object({{"alpha", 0}}), 1);
    manager->update(0.5);
    EXPECT_DOUBLE_EQ(sprite->alpha, 0.5);
    EXPECT_TRUE(sprite->useColorTransform) << "the setter ran, not a plain store";
    manager->update(0.5);
    EXPECT_EQ(sprite->alpha, 0);
    // This fixture has no sprite and no teardown, so the test destroys its own.
    sprite->destroy();
}

// The path is walked once and the record then points at the held scale object itself, with "x" as
// the field. The range is 3 - 1 = 2, so half time gives 1 + 2 x 0.5 = 2, and y is left alone.
TEST_F(VarTweenTest, DottedNameReachesAFieldOfAHeldObject) {
    auto sprite = lang::make<PxSprite>();
    auto tween = manager->tween(lang::Dynamic(sprite), lang::Dynamic::object({{"scale.x", 3}}), 1,
                                options({{"type", PxTween::PERSIST}}));
    manager->update(0.5);
    // Stops the test if nothing was recorded, since the next line indexes the first entry.
    ASSERT_EQ(tween->_propertyInfos->size(), 1u);
    const auto& info = (*tween->_propertyInfos)[0];
    EXPECT_EQ(info.object.asInstance(), sprite->scale.shared());
    EXPECT_EQ(info.field, "x");
    EXPECT_EQ(info.startValue, 1);
    EXPECT_EQ(info.range, 2);
    EXPECT_DOUBLE_EQ(sprite->scale->x, 2);
    EXPECT_EQ(sprite->scale->y, 1);
    sprite->destroy();
}

TEST_F(VarTweenTest, BadPropertiesThrowTheirMessagesOnTheFirstUpdate) {
    // A failing path names both the part that could not be followed and the whole path, while a
    // plain name appears alone. A field that holds null is reported like a missing one, and NaN
    // counts as not numeric although it is a floating-point value.
    struct Case {
        const char* label;
        lang::Dynamic object, properties;
        std::string message;
    } cases[] = {
        {"path through a null field", lang::Dynamic::object({{"scale", nullptr}}), lang::Dynamic::object({{"scale.x", 1}}),
         "The object does not have the property \"scale\" in \"scale.x\""},
        {"path through a number", lang::Dynamic::object({{"scale", 4}}), lang::Dynamic::object({{"scale.x", 1}}),
         "The object does not have the property \"scale\" in \"scale.x\""},
        {"missing field", lang::Dynamic::object({{"beta", 1}}), lang::Dynamic::object({{"alpha", 0}}),
         "The object does not have the property \"alpha\""},
        {"field holding null", lang::Dynamic::object({{"alpha", nullptr}}), lang::Dynamic::object({{"alpha", 0}}),
         "The object does not have the property \"alpha\""},
        {"null object, plain name", nullptr, lang::Dynamic::object({{"alpha", 0}}),
         "The object does not have the property \"alpha\""},
        {"null object, dotted name", nullptr, lang::Dynamic::object({{"a.b", 0}}),
         "The object does not have the property \"a\" in \"a.b\""},
        {"not a number", lang::Dynamic::object({{"x", std::nan("")}}), lang::Dynamic::object({{"x", 0}}),
         "The property \"x\" is not numeric."},
        {"a text that is no number", lang::Dynamic::object({{"x", "left"}}), lang::Dynamic::object({{"x", 0}}),
         "The property \"x\" is not numeric."},
        {"null properties", lang::Dynamic::object(), nullptr,
         "Unsupported properties container - use an object containing key/value pairs."},
        {"number as properties", lang::Dynamic::object(), lang::Dynamic(3),
         "Unsupported properties container - use an object containing key/value pairs."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each row has its own manager; on a shared one, the tween that failed in an earlier row
        // would be updated again and could throw in place of this row's.
        auto m = lang::make<PxTweenManager>();
        auto tween = m->tween(c.object, c.properties, 1);
        ASSERT_TRUE(tween->active) << "nothing is checked when the tween is made";
        try {
            m->update(0.1);
            // Reached only when update returns normally, so a row that throws nothing fails too.
            ADD_FAILURE() << "no error";
        } catch (const lang::Exception& e) {
            // The exception carries its message as a dynamic value, so the expected text is
            // wrapped before comparing.
            EXPECT_EQ(e.value(), lang::Dynamic(c.message));
        }
    }
}

// Fields are resolved and recorded one at a time: "a" is already in the list when "b" turns out to
// hold text, and the exception does not undo it.
TEST_F(VarTweenTest, FieldsBeforeAFailingOneStayRecorded) {
    auto object = lang::Dynamic::object({{"a", 1}, {"b", "text"}});
    auto tween = manager->tween(object, lang::Dynamic::object({{"a", 2}, {"b", 3}}), 1);
    EXPECT_THROW(manager->update(0.1), lang::Exception);
    ASSERT_EQ(tween->_propertyInfos->size(), 1u);
    EXPECT_EQ((*tween->_propertyInfos)[0].field, "a");
}

TEST_F(VarTweenTest, StartValuesAreReadAfterTheDelayAsTheUpdateFindsThem) {
    auto object = lang::Dynamic::object({{"x", 0}});
    auto tween = manager->tween(object, lang::Dynamic::object({{"x", 100}}), 0.5, options({{"startDelay", 0.5}}));
    manager->update(0.25);
    manager->update(0.25);  // crosses the delay: only the clock moves
    EXPECT_EQ(object.field("x"), lang::Dynamic(0));
    EXPECT_TRUE(tween->_propertyInfos->empty());
    object.setField("x", 20);  // changed during the delay: the start value
    // The clock is now 0.75, which is 0.25 into a run of 0.5. This one update reads 20 as the
    // start value and writes 20 + 80 x 0.5 = 60.
    manager->update(0.25);
    EXPECT_EQ(object.field("x"), lang::Dynamic(60.0)) << "scale 0.5 from 20 to 100";
}

TEST_F(VarTweenTest, OtherWritesAreOverwrittenAndLoopsReuseTheStartValues) {
    auto object = lang::Dynamic::object({{"x", 0}});
    manager->tween(object, lang::Dynamic::object({{"x", 8}}), 1, options({{"type", PxTween::LOOPING}}));
    manager->update(0.5);
    // Has no lasting effect: the next value comes from the recorded start and range, 0 + 8 x 0.75
    // = 6, and not from what the field holds.
    object.setField("x", -50);
    manager->update(0.25);
    EXPECT_EQ(object.field("x"), lang::Dynamic(6.0));
    manager->update(0.25);  // end of the first run
    // A quarter into the second run: 0 + 8 x 0.25 = 2, from the start value recorded in the first
    // run.
    manager->update(0.25);
    EXPECT_EQ(object.field("x"), lang::Dynamic(2.0)) << "the second run starts from 0 again";
}

// A null goal counts as 0, so the range is 0 - 4 = -4 and half time gives 4 - 4 x 0.5 = 2.
TEST_F(VarTweenTest, NullGoalReadsZeroAndNoFieldsWriteNothing) {
    auto object = lang::Dynamic::object({{"x", 4}});
    manager->tween(object, lang::Dynamic::object({{"x", nullptr}}), 1);
    manager->update(0.5);
    EXPECT_EQ(object.field("x"), lang::Dynamic(2.0));

    std::vector<std::string> log;
    // The earlier tween is still running on this manager, but only the new one has the logging
    // callback, so the single entry comes from the tween without fields.
    auto empty = manager->tween(object, lang::Dynamic::object(), 1, options({{"onUpdate", tweentest::logTo(log, "u")}}));
    manager->update(0.25);
    EXPECT_EQ(log.size(), 1u) << "the clock and callbacks still run";
    EXPECT_TRUE(empty->_propertyInfos->empty());
}
