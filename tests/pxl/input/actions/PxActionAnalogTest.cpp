/*
 * Drives analog actions with bindings that replay fixed samples, and checks when the action fires
 * and which x and y it then hands over. A check in a new tick makes the binding take its next
 * sample, which moves the binding's moved statuses on; the trigger and the axis choice decide from
 * these whether the action fires. The tests advance the tick count by hand instead of stepping the
 * game, so they choose when an evaluation may happen.
 */
#include "../InputTestEnv.h"

#include "pxl/input/PxInput.h"
#include "pxl/input/actions/PxActionAnalog.h"
#include "pxl/input/actions/PxActionInputAnalog.h"

#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

using inputtest::InputTest;

namespace {

// An analog binding fed from a list of samples, one per evaluation, as a
// gamepad binding samples its stick.
class SampledBinding : public PxActionInputAnalog {
    LANG_CLASS(SampledBinding, PxActionInputAnalog)
public:
    // Consumed from the front, one pair per update, so what is left shows which evaluations have
    // not happened yet.
    std::deque<std::pair<double, double>> samples;
    void update() override {
        // With no samples left the binding keeps its last values and moved statuses; not even a
        // sample of zeros is fed in.
        if (samples.empty()) return;
        auto [sx, sy] = samples.front();
        samples.pop_front();
        updateValues(sx, sy);
    }

protected:
    // lang::make passes its arguments here: trigger first, then axis.
    void init(std::int32_t trigger, std::int32_t axis) { Super::init(PxInputDevice::OTHER, 0, trigger, axis); }
};

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

LANG_DEFINE_CLASS(SampledBinding, "test.input.SampledBinding", nullptr)

class PxActionAnalogTest : public InputTest {
protected:
    // A new game tick, as each step has.
    void nextTick() { game->ticks += 17; }
};

TEST_F(PxActionAnalogTest, SampleSequences) {
    struct Case {
        const char* label;
        // Axis 0 is x, 1 is y, 2 both and 3 either; trigger -1 is just released, 0 released, 1
        // pressed and 2 just pressed. The order here is the reverse of the binding's arguments.
        std::int32_t axis, trigger;
        std::vector<std::pair<double, double>> samples;
        std::vector<bool> fires;
        double lastX, lastY;  // the action's values after the last sample
    };
    // The last values are those of the action, not of the binding, and they are zero when the last
    // check did not fire. In "either, just pressed" the second sample fires because x leaves 0; in
    // the third y moves too, but x was already out, so the check is false and x reads 0 although
    // the sample was 0.5.
    const Case cases[] = {
        {"either, pressed", 3, 1, {{0.5, 0}}, {true}, 0.5, 0},
        {"both, pressed: y at rest", 2, 1, {{0.5, 0}}, {false}, 0, 0},
        {"both, pressed: both moved", 2, 1, {{0.5, -0.25}}, {true}, 0.5, -0.25},
        {"either, released: y at rest", 3, 0, {{0.5, 0}}, {true}, 0.5, 0},
        {"either, just pressed", 3, 2, {{0, 0}, {0.5, 0}, {0.5, 0.5}}, {false, true, false}, 0, 0},
        {"either, just pressed together", 3, 2, {{0.2, 0.3}}, {true}, 0.2, 0.3},
        {"either, just released", 3, -1, {{0.5, 0.5}, {0, 0.5}, {0, 0}}, {false, false, true}, 0, 0},
        {"either, just released at once", 3, -1, {{0.5, 0.5}, {0, 0}}, {false, true}, 0, 0},
        {"x, just pressed reads y too", 0, 2, {{0, 0.7}, {0.3, 0.7}, {0.4, 0.7}}, {false, true, false}, 0, 0},
        {"y, released", 1, 0, {{0.9, 0}, {0.9, 0.1}}, {true, false}, 0, 0},
        {"NaN counts as moved", 3, 1, {{NaN, 0}}, {true}, NaN, 0},
        {"axis outside 0..3", 4, 1, {{1, 1}}, {false}, 0, 0},
        {"trigger outside -1..2", 3, 7, {{1, 1}}, {false}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto binding = lang::make<SampledBinding>(c.trigger, c.axis);
        binding->samples.assign(c.samples.begin(), c.samples.end());
        auto action = lang::make<PxActionAnalog>("move");
        action->add(binding);
        std::vector<bool> fires;
        for (std::size_t i = 0; i < c.samples.size(); ++i) {
            // Without a new tick the check would answer from its cache and leave the next sample
            // unread.
            nextTick();
            fires.push_back(action->check());
        }
        EXPECT_EQ(fires, c.fires);
        // NaN is unequal to itself, so an equality check could not pass for it.
        if (std::isnan(c.lastX))
            EXPECT_TRUE(std::isnan(action->get_x()));
        else
            EXPECT_DOUBLE_EQ(action->get_x(), c.lastX);
        EXPECT_DOUBLE_EQ(action->get_y(), c.lastY);
    }
}

TEST_F(PxActionAnalogTest, XSelectionHandsOverBothValues) {
    auto binding = lang::make<SampledBinding>(2, 0);
    binding->samples = {{0.3, 0.7}};
    auto action = lang::make<PxActionAnalog>()->add(binding);
    nextTick();
    EXPECT_TRUE(action->check());
    EXPECT_DOUBLE_EQ(action->get_x(), 0.3);
    EXPECT_DOUBLE_EQ(action->get_y(), 0.7);
}

TEST_F(PxActionAnalogTest, TheBindingAddedLastSuppliesTheValues) {
    auto older = lang::make<SampledBinding>(1, 3);
    auto newer = lang::make<SampledBinding>(1, 3);
    older->samples = {{1, 1}};
    newer->samples = {{-0.5, 0.25}};
    auto action = lang::make<PxActionAnalog>()->add(older)->add(newer);
    nextTick();
    EXPECT_TRUE(action->check());
    EXPECT_DOUBLE_EQ(action->get_x(), -0.5);
    EXPECT_DOUBLE_EQ(action->get_y(), 0.25);
}

// The second check answers from the cache and runs the callback again, but x and y are back at 0.
// A caller has to read them after the first check of a tick.
TEST_F(PxActionAnalogTest, SecondCheckInATickKeepsTheAnswerButNotTheValues) {
    int calls = 0;
    auto action = lang::make<PxActionAnalog>("pan", [&](std::shared_ptr<PxActionAnalog>) { ++calls; });
    auto binding = lang::make<SampledBinding>(1, 3);
    binding->samples = {{0.5, 0.5}};
    action->add(binding);
    nextTick();
    EXPECT_TRUE(action->check());
    EXPECT_DOUBLE_EQ(action->get_x(), 0.5);
    EXPECT_TRUE(action->check());
    EXPECT_EQ(calls, 2);
    EXPECT_DOUBLE_EQ(action->get_x(), 0);
    EXPECT_DOUBLE_EQ(action->get_y(), 0);
}

// The trigger is just pressed, and both samples are the same, so the second one turns x from just
// pressed into pressed and the check fails.
TEST_F(PxActionAnalogTest, MovedStatusesAdvanceOnlyWhenChecked) {
    auto binding = lang::make<SampledBinding>(2, 3);
    binding->samples = {{0.5, 0}, {0.5, 0}};
    auto action = lang::make<PxActionAnalog>()->add(binding);
    nextTick();
    EXPECT_TRUE(action->check());
    // Ticks without a check sample nothing: the axis stays just pressed
    // until the next evaluation, which sees the second sample.
    nextTick();
    nextTick();
    EXPECT_TRUE(binding->xMoved->get_justPressed());
    EXPECT_FALSE(action->check());
}

// The binding's trigger is pressed and a moved sample is waiting, so it would fire if the
// destroyed action still evaluated it.
TEST_F(PxActionAnalogTest, DestroyedActionReadsZero) {
    auto binding = lang::make<SampledBinding>(1, 3);
    binding->samples = {{0.5, 0.5}, {0.5, 0.5}};
    auto action = lang::make<PxActionAnalog>("pan", +[](std::shared_ptr<PxActionAnalog>) {});
    action->add(binding);
    action->destroy();
    EXPECT_FALSE(action->callback);
    nextTick();
    EXPECT_FALSE(action->check());
    EXPECT_DOUBLE_EQ(action->get_x(), 0);
    EXPECT_DOUBLE_EQ(action->get_y(), 0);
}
