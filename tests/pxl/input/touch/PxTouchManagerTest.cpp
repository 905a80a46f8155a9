/*
 * Drives the touch manager with synthetic touch events and frame steps, then checks its list,
 * pool, cache and swipes. touch() takes effect at once, so position and list membership can be
 * read before the next step(), while the passage from pressed to released, the swipes and the
 * recycling happen in step(). Once a press has been stepped, a lifted touch needs three more
 * steps: just released, released, then back to the pool. reset() and a loss of focus skip that
 * path and pool the touches at once.
 */
#include "../InputTestEnv.h"

#include "pxl/input/PxInput.h"
#include "pxl/input/touch/PxTouch.h"
#include "pxl/math/PxPoint.h"

#include <memory>
#include <vector>

using inputtest::InputTest;
using platform::TouchEvent;

class PxTouchManagerTest : public InputTest {
protected:
    // Returns a reference to the global pointer itself, so a test that needs its own hold on the
    // manager copies it, as DestroyReleasesEverything does.
    const std::shared_ptr<PxTouchManager>& t() const { return PxG::touches; }
    std::size_t active() const { return t()->list->size(); }
    std::size_t pooled() const { return t()->_inactiveTouches->size(); }
};

TEST_F(PxTouchManagerTest, LifeOfOneFinger) {
    touch(TouchEvent::TOUCH_BEGIN, 7, 401, 203);
    ASSERT_EQ(active(), 1u);
    auto finger = t()->getFirst();
    EXPECT_EQ(finger->get_touchPointID(), 7);
    // The fraction is dropped: 401 / 4 is 100.25 and gives 100, 203 / 4 is 50.75 and gives 50.
    EXPECT_EQ(finger->_globalScreenX, 100) << "stage pixels to game pixels at scale 4";
    EXPECT_EQ(finger->_globalScreenY, 50);
    EXPECT_EQ(finger->screenX, 100);
    step();  // ticks 17
    EXPECT_TRUE(finger->get_justPressed());
    EXPECT_DOUBLE_EQ(finger->justPressedPosition->x, 100);
    EXPECT_EQ(finger->justPressedTimeInTicks, 17);
    touch(TouchEvent::TOUCH_MOVE, 7, 481, 243);
    // A move shows without a step: 481 / 4 is 120.25, so x is 120.
    EXPECT_EQ(finger->x, 120);
    step();
    EXPECT_TRUE(finger->get_pressed());
    touch(TouchEvent::TOUCH_END, 7, 481, 243);
    step();  // ticks 51: just released, the swipe is recorded
    EXPECT_TRUE(finger->get_justReleased());
    ASSERT_EQ(swipes.size(), 1u);
    EXPECT_EQ(swipes[0]->ID, 7);
    // Compares identity, not coordinates: the swipe starts at the very point object the touch
    // recorded on its press.
    EXPECT_EQ(swipes[0]->startPosition, finger->justPressedPosition);
    EXPECT_DOUBLE_EQ(swipes[0]->endPosition->x, 120);
    EXPECT_DOUBLE_EQ(swipes[0]->endPosition->y, 60);
    // From the press at tick 17 to the release at tick 51 is 34 ms.
    EXPECT_DOUBLE_EQ(swipes[0]->get_duration(), 0.034);
    step();  // released, still listed
    EXPECT_EQ(t()->getFirst(), finger);
    // A swipe is listed for the step that recorded it and is gone after the next.
    EXPECT_TRUE(swipes.empty());
    step();  // recycled
    EXPECT_EQ(active(), 0u);
    EXPECT_EQ(pooled(), 1u);
    EXPECT_EQ(t()->_touchesCache->count(7), 0u);
    EXPECT_EQ(t()->getFirst(), nullptr);
}

// A tap whose begin and end come in one frame: the step after it sees the
// touch just pressed (recording where and when), the next one just released
// with its swipe from that press, and the touch goes back to the pool after.
TEST_F(PxTouchManagerTest, ATapWithinOneStepIsSeenPressedThenReleased) {
    touch(TouchEvent::TOUCH_BEGIN, 1, 101, 203);
    touch(TouchEvent::TOUCH_END, 1, 101, 203);
    // The end event has not removed the touch: its release waits until one step has shown the
    // press.
    auto finger = t()->getFirst();
    ASSERT_TRUE(finger);
    step();  // ticks 17
    EXPECT_TRUE(finger->get_justPressed());
    EXPECT_TRUE(swipes.empty());
    EXPECT_DOUBLE_EQ(finger->justPressedPosition->x, 25);
    EXPECT_DOUBLE_EQ(finger->justPressedPosition->y, 50);
    EXPECT_EQ(finger->justPressedTimeInTicks, 17);
    step();
    EXPECT_TRUE(finger->get_justReleased());
    ASSERT_EQ(swipes.size(), 1u);
    EXPECT_EQ(swipes[0]->ID, 1);
    EXPECT_DOUBLE_EQ(swipes[0]->startPosition->x, 25);
    EXPECT_EQ(swipes[0]->_startTimeInTicks, 17);
    step();
    EXPECT_TRUE(finger->get_released());
    EXPECT_TRUE(swipes.empty());
    step();
    EXPECT_EQ(active(), 0u);
    EXPECT_EQ(pooled(), 1u);
}

// Two steps take the touch past just pressed. The second begin for id 3 then acts like a move (80
// / 4 is 20): no second touch is listed and the press does not start over.
TEST_F(PxTouchManagerTest, BeginForAnActiveIdMovesAndKeepsItPressed) {
    touch(TouchEvent::TOUCH_BEGIN, 3, 40, 40);
    step();
    step();
    touch(TouchEvent::TOUCH_BEGIN, 3, 80, 40);
    step();
    EXPECT_EQ(active(), 1u);
    EXPECT_EQ(t()->getFirst()->x, 20);
    EXPECT_TRUE(t()->getFirst()->get_pressed());
    EXPECT_FALSE(t()->getFirst()->get_justPressed());
}

TEST_F(PxTouchManagerTest, EndAndMoveForUnknownIdsChangeNothing) {
    touch(TouchEvent::TOUCH_BEGIN, 3, 40, 40);
    step();
    touch(TouchEvent::TOUCH_END, 4, 40, 40);
    // Had this move reached touch 3, its x would be 100 instead of 10.
    touch(TouchEvent::TOUCH_MOVE, 4, 400, 400);
    step();
    EXPECT_EQ(active(), 1u);
    EXPECT_TRUE(t()->getFirst()->get_pressed());
    EXPECT_EQ(t()->getFirst()->x, 10);
}

TEST_F(PxTouchManagerTest, FirstTouchAndThePool) {
    touch(TouchEvent::TOUCH_BEGIN, 1, 0, 0);
    touch(TouchEvent::TOUCH_BEGIN, 2, 0, 0);
    auto first = t()->getFirst();
    // New touches are appended, so the second finger is at index 1.
    auto second = (*t()->list)[1];
    EXPECT_EQ(first->get_touchPointID(), 1);
    step();
    touch(TouchEvent::TOUCH_END, 1, 0, 0);
    step();
    step();
    EXPECT_EQ(t()->getFirst(), first) << "a lifted touch stays first until recycled";
    step();
    EXPECT_EQ(t()->getFirst(), second);
    touch(TouchEvent::TOUCH_END, 2, 0, 0);
    // Just released, released, recycled. Touch 1 was pooled earlier, so touch 2 now lies on top of
    // the pool.
    for (int i = 0; i < 3; ++i) step();
    ASSERT_EQ(pooled(), 2u);
    // Last in, first out; the reused object takes the new id.
    touch(TouchEvent::TOUCH_BEGIN, 9, 0, 0);
    EXPECT_EQ(t()->getFirst(), second);
    EXPECT_EQ(second->get_touchPointID(), 9);
    // A begin marks the touch as just pressed by itself; no step has run since.
    EXPECT_TRUE(second->get_justPressed());
}

TEST_F(PxTouchManagerTest, ResetPoolsEveryTouchWithoutSwipes) {
    for (int id : {5, 6, 7}) touch(TouchEvent::TOUCH_BEGIN, id, 0, 0);
    step();
    // A copy of the list, because reset() empties the original; it also keeps the touches at hand
    // for the checks below.
    std::vector<std::shared_ptr<PxTouch>> before = *t()->list;
    t()->reset();
    EXPECT_EQ(active(), 0u);
    EXPECT_TRUE(t()->_touchesCache->empty());
    EXPECT_EQ(*t()->_inactiveTouches, before) << "moved to the pool in list order";
    for (const auto& touch : before) EXPECT_TRUE(touch->get_released());
    // The forced release must not turn into a swipe one step later either.
    step();
    EXPECT_TRUE(swipes.empty());
}

TEST_F(PxTouchManagerTest, FocusLossPoolsTheTouches) {
    touch(TouchEvent::TOUCH_BEGIN, 5, 0, 0);
    // Pooling happens inside the event dispatch, so the counts are checked without a step.
    stage->dispatchEvent(lang::make<platform::Event>(platform::Event::DEACTIVATE));
    EXPECT_EQ(active(), 0u);
    EXPECT_EQ(pooled(), 1u);
    stage->dispatchEvent(lang::make<platform::Event>(platform::Event::ACTIVATE));
}

TEST_F(PxTouchManagerTest, DestroyReleasesEverything) {
    touch(TouchEvent::TOUCH_BEGIN, 5, 0, 0);
    auto finger = t()->getFirst();
    // Copies the shared pointer so that the manager can still be called after destroy().
    auto manager = t();
    manager->destroy();
    EXPECT_EQ(manager->list, nullptr);
    EXPECT_EQ(finger->input, nullptr);
    EXPECT_EQ(finger->justPressedPosition, nullptr);
    touch(TouchEvent::TOUCH_BEGIN, 6, 0, 0);  // no longer listened to
    // With the list gone, update(), reset() and getFirst() must still be callable; getFirst() then
    // answers null.
    manager->update();
    manager->reset();
    EXPECT_EQ(manager->getFirst(), nullptr);
}
