/*
 * Checks when a PxCallbackPoint calls back and with which coordinates, using CallbackLog to record
 * the order. Setting both coordinates writes x, calls, writes y, calls, and then makes the
 * combined call.
 */
#include "pxl/math/PxCallbackPoint.h"
#include "tests/pxl/math/CallbackLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(PxCallbackPoint, OneCallbackServesAllThree) {
    CallbackLog log;
    auto p = lang::make<PxCallbackPoint>(log.make("f"));
    p->set(1, 2);
    // The first call comes before y is written, hence f(1,0); the last two are the y call and the
    // combined one.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"f(1,0)", "f(1,2)", "f(1,2)"}));
    log.calls.clear();
    p->set_y(5);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"f(1,5)"}));
}

TEST(PxCallbackPoint, ThreeCallbacksInOrder) {
    CallbackLog log;
    auto p = lang::make<PxCallbackPoint>(log.make("fx"), log.make("fy"), log.make("fxy"));
    p->set(1, 2);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"fx(1,0)", "fy(1,2)", "fxy(1,2)"}));
    log.calls.clear();
    p->set_y(3);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"fy(1,3)"}));
}

TEST(PxCallbackPoint, PointOperationsReachTheCallbacks) {
    CallbackLog log;
    auto p = lang::make<PxCallbackPoint>(log.make("fx"), log.make("fy"), log.make("fxy"));
    p->addPoint(PxPoint::getWeak(2, 3));
    // addPoint writes the coordinates one by one, so the combined callback stays silent; copyTo
    // below does the same.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"fx(2,0)", "fy(2,3)"}));
    log.calls.clear();
    PxPoint::get(4, 5)->copyTo(p);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"fx(4,3)", "fy(4,5)"}));
}

TEST(PxCallbackPoint, NeverEntersPoolAndDestroyStopsCallbacks) {
    // Empties the free count, so that any entry made by put() would show as 1.
    PxPoint::_pool._count = 0;
    CallbackLog log;
    auto p = lang::make<PxCallbackPoint>(log.make("f"));
    p->put();
    EXPECT_EQ(PxPoint::_pool._count, 0);
    EXPECT_FALSE(p->_inPool);
    p->destroy();
    p->set(7, 8);
    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(p->x, 7);
    EXPECT_EQ(p->y, 8);
}

TEST(PxCallbackPoint, CallbackMayClearItself) {
    std::shared_ptr<PxCallbackPoint> p;
    int calls = 0;
    p = lang::make<PxCallbackPoint>([&](std::shared_ptr<PxPoint>) {
        ++calls;
        // Clears the callbacks while one of them is running. One function fills all three places,
        // so set() would otherwise call it three times; after the x call none is left.
        p->destroy();
    });
    p->set(1, 1);
    EXPECT_EQ(calls, 1);
    p.reset();
}
