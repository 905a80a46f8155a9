/*
 * Steps a tween manager by hand with chosen elapsed times and watches its list, the tweens' values
 * and their callbacks. An update has two phases: a pass that advances the listed tweens in order,
 * then the finishing of those that reached their end, which runs onComplete and takes one-shot
 * tweens off the list. What a callback adds or clears therefore takes effect differently in each
 * phase, and several tests pin this down. The rest cover adding, removing and the clearing on a
 * state switch.
 */
#include "tests/pxl/tweens/TweenTestEnv.h"

#include "pxl/PxG.h"
#include "pxl/PxObject.h"
#include "pxl/system/frontEnds/SignalFrontEnd.h"
#include "pxl/tweens/PxTween.h"
#include "pxl/tweens/PxTweenManager.h"
#include "pxl/tweens/misc/NumTween.h"
#include "pxl/tweens/motion/LinearMotion.h"
#include "pxl/util/PxSignal0.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tweentest::logTo;
using tweentest::options;

namespace {

class PxTweenManagerTest : public ::testing::Test {
protected:
    // A running one-shot number tween of one second, not yet listed.
    std::shared_ptr<NumTween> unlisted(double duration = 1, const lang::Dynamic& opts = nullptr) {
        // The tween knows its manager but is not in its list, so the tests decide when and how
        // often to add it. Its value runs from 0 to 1 and equals the elapsed share of the
        // duration.
        auto t = lang::make<NumTween>(opts, manager);
        t->tween(0, 1, duration);
        return t;
    }
    // Returns a copy, so a result stays as it was when the manager's list changes later.
    std::vector<std::shared_ptr<PxTween>> list() const { return *manager->_tweens; }

    std::shared_ptr<PxTweenManager> manager = lang::make<PxTweenManager>();
    std::vector<std::string> log;
};

}  // namespace

TEST_F(PxTweenManagerTest, IsAnInvisibleBasic) {
    EXPECT_FALSE(manager->visible);
    EXPECT_TRUE(manager->active);
    EXPECT_TRUE(manager->exists);
}

TEST_F(PxTweenManagerTest, AddRefusesNullAndStartsOnlyWhenAsked) {
    EXPECT_EQ(manager->add(std::shared_ptr<PxTween>()), nullptr);
    EXPECT_TRUE(list().empty());

    auto t = unlisted();
    t->update(0.5);
    manager->add(t);
    EXPECT_DOUBLE_EQ(t->_secondsSinceStart, 0.5) << "added without start: unchanged";
    manager->add(unlisted(), true);
    auto restarted = unlisted();
    restarted->update(0.5);
    manager->add(restarted, true);
    EXPECT_EQ(restarted->_secondsSinceStart, 0) << "added with start: the clock restarts";
    EXPECT_EQ(list().size(), 3u);
}

TEST_F(PxTweenManagerTest, RemoveMovesTheLastEntryIntoTheGap) {
    // With the list a, b, c, d, removing b puts d in slot 1 and shortens the list, giving a, d, c.
    // Nothing is shifted, but list order, and with it update order, is not kept.
    auto a = manager->add(unlisted()), b = manager->add(unlisted()), c = manager->add(unlisted()),
         d = manager->add(unlisted());
    EXPECT_EQ(manager->remove(b), b);
    EXPECT_EQ(list(), (std::vector<std::shared_ptr<PxTween>>{a, d, c}));
    EXPECT_FALSE(b->active);
    EXPECT_TRUE(b->_destroyed);
    EXPECT_EQ(manager->remove(nullptr), nullptr);
}

TEST_F(PxTweenManagerTest, RemoveOfAnUnlistedTweenStillDeactivatesIt) {
    auto listed = manager->add(unlisted());
    auto stranger = unlisted();
    // Deactivating and destroying do not depend on finding the tween, and the entries of others
    // stay untouched.
    manager->remove(stranger);
    EXPECT_FALSE(stranger->active);
    EXPECT_TRUE(stranger->_destroyed);
    EXPECT_EQ(list().size(), 1u);

    manager->remove(listed, false);
    EXPECT_FALSE(listed->active);
    EXPECT_FALSE(listed->_destroyed) << "remove without destroying only takes it out";
    EXPECT_TRUE(list().empty());
}

TEST_F(PxTweenManagerTest, TweenListedTwiceRunsAtDoubleSpeedAndLeavesOnceAtATime) {
    auto t = manager->add(unlisted(1, options({{"type", PxTween::PERSIST}})));
    manager->add(t);
    // One step updates the tween once per entry: 2 * 0.25 = 0.5 of its one second.
    manager->update(0.25);
    EXPECT_DOUBLE_EQ(t->value, 0.5);
    // Takes out one entry only. Passing false keeps the tween undestroyed while its other entry is
    // still listed.
    manager->remove(t, false);
    EXPECT_EQ(list().size(), 1u);
}

TEST_F(PxTweenManagerTest, TweensEndingInOneStepAreFinishedInListOrderAfterThePass) {
    std::vector<std::string> seen;
    // Declared ahead of the first tween because that one's callback captures it by reference; it
    // is assigned before the update that runs the callback.
    std::shared_ptr<NumTween> second;
    auto first = manager->num(0, 1, 0.5, options({{"onComplete", PxTween::callback([&](std::shared_ptr<PxTween>) {
                                                       seen.push_back("first done; second at " +
                                                                      std::to_string(second->value) + ", listed " +
                                                                      std::to_string(manager->_tweens->size()));
                                                   })}}));
    second = manager->num(0, 1, 0.5, options({{"onComplete", logTo(seen, "second done")}}));
    manager->update(0.5);
    // When the first completes, the second has already seen the whole step,
    // and neither has left the list yet.
    EXPECT_EQ(seen, (std::vector<std::string>{"first done; second at 1.000000, listed 2", "second done"}));
    EXPECT_TRUE(list().empty());
    EXPECT_EQ(first->value, 1);
}

TEST_F(PxTweenManagerTest, TweensMadeInCallbacksJoinThePassOrTheNextStep) {
    std::shared_ptr<NumTween> fromUpdate, fromComplete;
    manager->num(0, 1, 1, options({{"onUpdate", PxTween::callback([&](std::shared_ptr<PxTween>) {
                                        // onUpdate runs on every step, so the check keeps it from
                                        // making a new tween each time.
                                        if (!fromUpdate) fromUpdate = manager->num(0, 1, 1);
                                    })}}));
    manager->num(0, 1, 0.25, options({{"onComplete", PxTween::callback([&](std::shared_ptr<PxTween>) {
                                           fromComplete = manager->num(0, 1, 1);
                                       })}}));
    // The tween made in onUpdate goes to the end of the list while the pass is still running and
    // is reached by it. The one made in onComplete comes after the pass is over, so its value
    // stays 0.
    manager->update(0.25);
    ASSERT_TRUE(fromUpdate && fromComplete);
    EXPECT_DOUBLE_EQ(fromUpdate->value, 0.25) << "made during the pass: updated in it";
    EXPECT_EQ(fromComplete->value, 0) << "made while finishing: first updated in the next step";
}

TEST_F(PxTweenManagerTest, StateSwitchClearsEveryManagerWithoutCallbacks) {
    double last = -1;
    auto t = manager->num(0, 10, 1, options({{"onComplete", logTo(log, "complete")}}),
                          [&last](double v) { last = v; });
    // Half of the one-second run from 0 to 10 sets the target to 5, the value checked after the
    // clearing.
    manager->update(0.5);
    PxG::signals->preStateSwitch->dispatch();
    EXPECT_TRUE(list().empty());
    EXPECT_FALSE(t->active);
    EXPECT_TRUE(t->_destroyed);
    // A further full second would finish the tween if it were still listed; neither callback may
    // run.
    manager->update(1);
    EXPECT_TRUE(log.empty());
    EXPECT_DOUBLE_EQ(last, 5) << "the target keeps the value of the last update";

    // A destroyed manager no longer listens.
    auto kept = manager->num(0, 1, 1);
    manager->destroy();
    PxG::signals->preStateSwitch->dispatch();
    // Destroying the manager ends its listening but leaves the list alone, so the tween stays
    // listed and active.
    EXPECT_EQ(list().size(), 1u);
    EXPECT_TRUE(kept->active);
}

TEST_F(PxTweenManagerTest, ClearFromACallbackStopsThePass) {
    std::shared_ptr<NumTween> later;
    // The list is emptied while the pass is going through it, so the pass must not count on the
    // length it began with.
    manager->num(0, 1, 1, options({{"onUpdate", PxTween::callback([&](std::shared_ptr<PxTween>) { manager->clear(); })}}));
    later = manager->num(0, 1, 1);
    manager->update(0.5);
    EXPECT_EQ(later->value, 0) << "never reached";
    EXPECT_TRUE(later->_destroyed);
}

// A tween that ends its own run from onUpdate is collected by the pass; a
// tween cleared by another's callback after the pass met it is too. Neither
// is finished again: they have released their manager and targets.
TEST_F(PxTweenManagerTest, DestroyedTweensAreNotFinishedAfterThePass) {
    auto selfCancelling = manager->num(0, 1, 1, options({{"onUpdate", PxTween::callback(+[](std::shared_ptr<PxTween> t) {
                                                              t->cancel();
                                                          })},
                                                         {"onComplete", logTo(log, "complete")}}));
    manager->update(0.25);
    EXPECT_TRUE(selfCancelling->_destroyed);
    // executions counts finished runs, so 0 shows that the finishing phase passed the tween by.
    EXPECT_EQ(selfCancelling->executions, 0);
    EXPECT_TRUE(log.empty());

    auto object = lang::make<PxObject>();
    // The motion must be listed before the tween that clears: it then reaches its end at 0.25 and
    // is marked finished before the clear destroys it in the same pass.
    auto motion = manager->linearMotion(object, 0, 0, 10, 0, 0.25);
    manager->num(0, 1, 1, options({{"onUpdate", PxTween::callback([&](std::shared_ptr<PxTween>) { manager->clear(); })}}));
    EXPECT_TRUE(object->immovable);
    manager->update(0.25);
    EXPECT_TRUE(motion->finished);
    // Finished but never executed: the end was reached in the pass, and the destroyed motion was
    // then left out of the finishing phase.
    EXPECT_EQ(motion->executions, 0);
    EXPECT_TRUE(object->immovable) << "a cleared motion leaves its object as it was";
    object->destroy();
}
