/*
 * Drives a LogState through sub-state requests and compares the shared journal with the exact
 * order of calls. openSubState and closeSubState leave the switch to a later tryUpdate, so most
 * tests spend one tryUpdate on opening, clear the journal and then measure the step they care
 * about. Within a tryUpdate the parent is updated first if it may run, then a pending switch is
 * applied, then the current sub-state is updated. The journal and the input list are global, so
 * the fixture clears both after each test.
 */
#include "CoreTestSupport.h"

#include <gtest/gtest.h>

using coretest::journal;
using coretest::LogState;
using coretest::LogSubState;
using Log = std::vector<std::string>;

class PxStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        input = coretest::installLogInput();
        // The member initialiser has already built the state by now, so clearing here drops
        // whatever that and the input setup logged.
        journal().clear();
    }
    void TearDown() override {
        PxG::inputs->list.clear();
        journal().clear();
    }
    std::shared_ptr<coretest::LogInput> input;
    std::shared_ptr<LogState> state = lang::make<LogState>();
    std::shared_ptr<LogSubState> sub(const std::string& name) { return lang::make<LogSubState>(name); }
};

TEST_F(PxStateTest, DefaultsAndSubStateColour) {
    EXPECT_FALSE(state->persistentUpdate);
    EXPECT_TRUE(state->persistentDraw);
    EXPECT_TRUE(state->destroySubStates);
    EXPECT_EQ(state->pxlType, PxType::GROUP);
    EXPECT_TRUE(state->switchTo(nullptr));
    EXPECT_EQ(sub("a")->get_bgColor(), 0u);
    EXPECT_EQ(lang::make<PxSubState>(0x80FF0000u)->get_bgColor(), 0x80FF0000u);
}

TEST_F(PxStateTest, OpeningTakesEffectAtNextUpdateAndCreatesThenUpdates) {
    auto a = sub("a");
    int opened = 0;
    a->openCallback = [&] { ++opened; };
    state->openSubState(a);
    EXPECT_EQ(state->subState, nullptr);
    state->tryUpdate(0.1);
    // With nothing open the parent takes its turn before the switch, and the new sub-state is
    // created and updated within the same step.
    EXPECT_EQ(journal(), (Log{"state update", "input reset", "a create", "a update"}));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(a->_parentState.lock(), state);
}

TEST_F(PxStateTest, CloseRightAfterOpenStillOpens) {
    auto a = sub("a");
    state->openSubState(a);
    // Closing does not cancel the request made just before it; the pending sub-state is still
    // opened by the next tryUpdate.
    state->closeSubState();
    state->tryUpdate(0.1);
    EXPECT_EQ(state->subState, a);
}

TEST_F(PxStateTest, CloseWithNothingOpenOnlyClearsFlag) {
    state->closeSubState();
    state->tryUpdate(0.1);
    EXPECT_FALSE(state->_requestSubStateReset);
    EXPECT_EQ(state->subState, nullptr);
    EXPECT_EQ(journal(), (Log{"state update"})) << "opening nothing tells the inputs nothing";
}

TEST_F(PxStateTest, ReplacingClosesDestroysAndOpensInOneStep) {
    auto a = sub("a"), b = sub("b");
    a->closeCallback = +[] { journal().push_back("a closed"); };
    b->openCallback = +[] { journal().push_back("b opened"); };
    state->openSubState(a);
    state->tryUpdate(0.1);
    journal().clear();
    state->openSubState(b);
    state->tryUpdate(0.1);
    // No "state update" appears because a was still open when the parent's turn came, and b gets
    // its first update in this same step.
    EXPECT_EQ(journal(), (Log{"a closed", "a destroy", "input reset", "b create", "b opened", "b update"}));
    EXPECT_EQ(state->subState, b);
}

TEST_F(PxStateTest, SubStateClosingItselfDuringUpdate) {
    auto a = sub("a");
    state->openSubState(a);
    state->tryUpdate(0.1);
    a->onUpdate = [&] { a->close(); };
    state->tryUpdate(0.1);
    journal().clear();
    // The close asked for in the previous step is applied here, which leaves no sub-state to
    // update; the parent resumes one step later.
    state->tryUpdate(0.1);
    EXPECT_EQ(journal(), (Log{"a destroy"})) << "parent not updated in the step that closes";
    EXPECT_EQ(state->subState, nullptr);
    journal().clear();
    state->tryUpdate(0.1);
    EXPECT_EQ(journal(), (Log{"state update"}));
}

TEST_F(PxStateTest, CloseOfSubStateNoLongerCurrentDoesNothing) {
    auto a = sub("a"), b = sub("b");
    state->destroySubStates = false;
    state->openSubState(a);
    state->tryUpdate(0.1);
    state->openSubState(b);
    state->tryUpdate(0.1);
    a->close();
    EXPECT_FALSE(state->_requestSubStateReset);
}

TEST_F(PxStateTest, KeptSubStateReopensWithoutSecondCreate) {
    auto a = sub("a");
    int opened = 0;
    a->openCallback = [&] { ++opened; };
    // Closing then only detaches a, so a second parent can open it: the open callback runs again
    // but create does not.
    state->destroySubStates = false;
    state->openSubState(a);
    state->tryUpdate(0.1);
    state->closeSubState();
    state->tryUpdate(0.1);
    auto other = lang::make<LogState>();
    other->name = "other";
    journal().clear();
    other->openSubState(a);
    other->tryUpdate(0.1);
    EXPECT_EQ(journal(), (Log{"other update", "input reset", "a update"}));
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(a->_parentState.lock(), other);
    EXPECT_TRUE(a->exists);
}

TEST_F(PxStateTest, PersistentUpdateKeepsParentUpdatingAndInputsUntouched) {
    state->persistentUpdate = true;
    state->openSubState(sub("a"));
    state->tryUpdate(0.1);
    EXPECT_EQ(journal(), (Log{"state update", "a create", "a update"}));
    journal().clear();
    state->tryUpdate(0.1);
    EXPECT_EQ(journal(), (Log{"state update", "a update"}));
}

TEST_F(PxStateTest, ChainDrawsAllAndUpdatesDeepest) {
    auto a = sub("a"), b = sub("b");
    state->openSubState(a);
    state->tryUpdate(0.1);
    a->openSubState(b);
    state->tryUpdate(0.1);
    journal().clear();
    state->tryUpdate(0.1);
    state->draw();
    // state and a each pass the update down to what they have open, while drawing runs from the
    // outermost state inwards.
    EXPECT_EQ(journal(), (Log{"b update", "state draw", "a draw", "b draw"}));
}

TEST_F(PxStateTest, PersistentDrawFalseHidesParentMembers) {
    auto member = lang::make<LogState>();
    member->name = "member";
    state->add(member);
    state->persistentDraw = false;
    state->openSubState(sub("a"));
    state->tryUpdate(0.1);
    journal().clear();
    state->draw();
    EXPECT_EQ(journal(), (Log{"state draw", "a draw"}));
}

TEST_F(PxStateTest, DestroyDestroysOpenSubStateWithoutCloseCallback) {
    auto a = sub("a");
    bool closed = false;
    a->closeCallback = [&] { closed = true; };
    // The flag governs closing and replacing only; destroy still takes the open sub-state with it.
    state->destroySubStates = false;
    state->openSubState(a);
    state->tryUpdate(0.1);
    auto pending = sub("pending");
    state->openSubState(pending);
    journal().clear();
    state->destroy();
    EXPECT_EQ(journal(), (Log{"state destroy", "a destroy"}));
    EXPECT_FALSE(closed);
    EXPECT_EQ(state->subState, nullptr);
    EXPECT_TRUE(pending->exists) << "a pending sub-state is not destroyed";
    // The fixture still owns the state, so null here means the link was cleared, not that the
    // parent expired.
    EXPECT_EQ(a->_parentState.lock(), nullptr);
}
