/*
 * Checks how digital actions turn their bindings into one yes or no per tick. Counting bindings
 * show how often an action asks them, while key bindings are fed through the platform's key
 * events, which the game sees in its next step. Since an action evaluates once per tick and then
 * answers from its cache, the tests step the game wherever they need a fresh answer. The last test
 * covers the text forms of the input enums and needs no game.
 */
#include "../InputTestEnv.h"

#include "pxl/input/actions/PxActionDigital.h"
#include "pxl/input/actions/PxActionInputDigital.h"
#include "pxl/input/actions/PxActionInputDigitalKeyboard.h"
#include "pxl/input/keyboard/PxKey.h"

#include <memory>
#include <string>
#include <vector>

using inputtest::InputTest;

namespace {

// A binding that answers a fixed value and counts how often it is asked.
class CountingBinding : public PxActionInputDigital {
    LANG_CLASS(CountingBinding, PxActionInputDigital)
public:
    // May be changed between checks; the action notices only when it evaluates again.
    bool answer = false;
    // Updates and checks are counted apart, because an evaluation calls both on a binding.
    int updates = 0;
    int checks = 0;
    void update() override { ++updates; }
    bool check(PxAction&) override {
        ++checks;
        return answer;
    }

protected:
    void init(bool a = false) {
        // The trigger given here has no effect on the result, since the overridden check returns
        // the fixed answer.
        Super::init(PxInputDevice::OTHER, 0, 1);
        answer = a;
    }
};

}  // namespace

LANG_DEFINE_CLASS(CountingBinding, "test.input.CountingBinding", nullptr)

class PxActionDigitalTest : public InputTest {
protected:
    // An action does not evaluate while the tick count is 0, so without this step the first check
    // of a test would be false whatever its bindings answer.
    void SetUp() override {
        InputTest::SetUp();
        step();  // the tick count is no longer 0
    }
};

TEST_F(PxActionDigitalTest, KeyBindingsFireByTrigger) {
    // Steps: key up, key down (seen in the next step), held, released, up.
    struct Case {
        std::int32_t trigger;
        std::vector<bool> fires;
    };
    // Each row has one answer per step. Trigger 5 is no known status and so fires in no step.
    const Case cases[] = {
        {0, {true, false, false, true, true}},   // released includes just released
        {1, {false, true, true, false, false}},  // pressed includes just pressed
        {2, {false, true, false, false, false}},
        {-1, {false, false, false, true, false}},
        {5, {false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("trigger " + std::to_string(c.trigger));
        auto action = lang::make<PxActionDigital>("jump");
        action->addKey(PxKey::X, c.trigger);
        std::vector<bool> fires;
        for (int s = 0; s < 5; ++s) {
            // Down before the second step and up before the fourth. The fifth step leaves the key
            // fully released, so each case starts from the same state.
            if (s == 1) keyDown(PxKey::X, 'x');
            if (s == 3) keyUp(PxKey::X, 'x');
            step();
            fires.push_back(action->check());
            // The field has to hold the same answer that the check returned.
            EXPECT_EQ(action->triggered, fires.back());
        }
        EXPECT_EQ(fires, c.fires);
    }
}

// Both bindings are updated and asked once for two checks, and the changed answer shows only after
// a step, when the first binding is asked for the second time.
TEST_F(PxActionDigitalTest, EvaluatesOncePerTickAndAnswersFromItsCache) {
    auto first = lang::make<CountingBinding>(true);
    auto second = lang::make<CountingBinding>(false);
    auto action = lang::make<PxActionDigital>("confirm");
    action->add(first)->add(second);
    EXPECT_TRUE(action->check());
    EXPECT_TRUE(action->check());
    EXPECT_TRUE(action->triggered);
    EXPECT_EQ(first->updates, 1);
    EXPECT_EQ(second->updates, 1);
    EXPECT_EQ(second->checks, 1) << "the other binding is asked too, although one fired";
    first->answer = false;
    EXPECT_TRUE(action->check()) << "still the cached answer in the same tick";
    step();
    EXPECT_FALSE(action->check());
    EXPECT_EQ(first->checks, 2);
}

// The binding would answer true, so the false result comes from not asking it at all.
TEST_F(PxActionDigitalTest, NoEvaluationWhileTheTickCountIsZero) {
    auto binding = lang::make<CountingBinding>(true);
    auto action = lang::make<PxActionDigital>();
    action->add(binding);
    game->ticks = 0;
    EXPECT_FALSE(action->check());
    EXPECT_EQ(binding->checks, 0);
}

// Enter stays down throughout. The second check is true through Escape alone, as Enter is by then
// merely held, and the third is false because both are held.
TEST_F(PxActionDigitalTest, EitherOfTwoKeysFires) {
    auto action = lang::make<PxActionDigital>("menu");
    action->addKey(PxKey::ESCAPE, 2)->addKey(PxKey::ENTER, 2);
    keyDown(PxKey::ENTER, 13);
    step();
    EXPECT_TRUE(action->check());
    keyDown(PxKey::ESCAPE, 27);
    step();
    EXPECT_TRUE(action->check());
    step();
    EXPECT_FALSE(action->check());
}

// With no key down, NONE counts as pressed and ANY does not; one key going down swaps them.
TEST_F(PxActionDigitalTest, SelectorKeysFollowAnyAndNone) {
    auto any = lang::make<PxActionDigital>()->addKey(PxKey::ANY, 2);
    auto none = lang::make<PxActionDigital>()->addKey(PxKey::NONE, 1);
    step();
    EXPECT_FALSE(any->check());
    EXPECT_TRUE(none->check());
    keyDown(PxKey::Q, 'q');
    step();
    EXPECT_TRUE(any->check());
    EXPECT_FALSE(none->check());
}

// The destroyed binding would answer true, so a false result shows that it was dropped before
// being asked. Until that evaluation the list still holds it, and code that walks the list can
// meet it.
TEST_F(PxActionDigitalTest, DestroyedBindingLeavesAtTheNextEvaluation) {
    auto gone = lang::make<CountingBinding>(true);
    auto kept = lang::make<CountingBinding>(false);
    auto action = lang::make<PxActionDigital>();
    action->add(kept)->add(gone);
    gone->destroy();
    EXPECT_EQ(action->inputs->size(), 2u) << "only marked";
    EXPECT_FALSE(action->check());
    EXPECT_EQ(gone->checks, 0);
    EXPECT_EQ(kept->checks, 1);
    EXPECT_EQ(*action->inputs, std::vector<PxAction::Binding>{kept});
}

// Duplicates are told by identity, not by content: adding one object twice keeps one entry, while
// each addKey call makes a new object, which gives 1 + 2 = 3.
TEST_F(PxActionDigitalTest, SameBindingIsAddedOnce) {
    auto binding = lang::make<CountingBinding>(true);
    auto action = lang::make<PxActionDigital>();
    action->add(binding)->add(binding);
    EXPECT_EQ(action->inputs->size(), 1u);
    action->addKey(PxKey::A, 1)->addKey(PxKey::A, 1);
    EXPECT_EQ(action->inputs->size(), 3u) << "equal arguments make distinct bindings";
}

TEST_F(PxActionDigitalTest, EmptyAndDestroyedActionsNeverTrigger) {
    auto empty = lang::make<PxActionDigital>();
    EXPECT_FALSE(empty->check());
    auto binding = lang::make<CountingBinding>(true);
    auto action = lang::make<PxActionDigital>("x", +[](std::shared_ptr<PxActionDigital>) {});
    action->add(binding);
    EXPECT_TRUE(action->check());
    // Destroying the action destroys its bindings too and leaves the list null, not empty.
    action->destroy();
    EXPECT_EQ(action->inputs, nullptr);
    EXPECT_FALSE(action->callback);
    EXPECT_TRUE(binding->destroyed);
    // The earlier check cached true for this tick; a new tick rules that answer out.
    step();
    EXPECT_FALSE(action->check());
    EXPECT_FALSE(action->triggered);
    // Adding after destroy starts a new list.
    action->add(lang::make<CountingBinding>(true));
    // Needed again, because the check after destroy has already used up the tick.
    step();
    EXPECT_TRUE(action->check());
}

// The callback gets the action itself, and a check that answers false does not call it: the count
// stays at 2.
TEST_F(PxActionDigitalTest, CallbackRunsForEveryTrueCheck) {
    int calls = 0;
    std::shared_ptr<PxActionDigital> seen;
    auto action = lang::make<PxActionDigital>("c", [&](std::shared_ptr<PxActionDigital> a) {
        ++calls;
        seen = a;
    });
    auto binding = lang::make<CountingBinding>(true);
    action->add(binding);
    action->check();
    action->check();
    EXPECT_EQ(calls, 2) << "cached answers call it too";
    EXPECT_EQ(seen, action);
    binding->answer = false;
    step();
    action->check();
    EXPECT_EQ(calls, 2);
    // A digital action leaves both analog values unset, which is not the same as 0.
    EXPECT_FALSE(action->_x.has_value());
    EXPECT_FALSE(action->_y.has_value());
}

TEST(PxInputEnums, TextForms) {
    EXPECT_EQ(toString(PxInputType::DIGITAL), "PxInputType.DIGITAL");
    EXPECT_EQ(toString(PxInputType::ANALOG), "PxInputType.ANALOG");
    EXPECT_EQ(toString(PxInputDevice::KEYBOARD), "PxInputDevice.KEYBOARD");
    EXPECT_EQ(toString(PxInputDevice::IPXINPUT_OBJECT), "PxInputDevice.IPXINPUT_OBJECT");
    // Pins the number itself, so renumbering the enum's values shows up here.
    EXPECT_EQ(static_cast<int>(PxInputDevice::NONE), 9);
}
