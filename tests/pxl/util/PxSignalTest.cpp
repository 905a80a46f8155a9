/*
 * Exercises signals that carry no value, one value and two values: which listeners are called, in
 * what order, and what happens when a listener edits the list, throws, dispatches again or
 * destroys the signal in the middle of a walk. The cases without values use the fixture's signal
 * and log. Plain functions reach that log through a global pointer and lambdas through the
 * fixture, so the order of the log's entries is the order of the calls.
 */
#include "lang/Exception.h"
#include "pxl/util/PxSignal0.h"
#include "pxl/util/PxSignal1.h"
#include "pxl/util/PxSignal2.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Fn0 = lang::Func<void()>;
using Fn1 = lang::Func<void(int)>;

// Plain functions cannot capture anything, so they find the running test's log through this
// pointer. It is set only between SetUp and TearDown; a call outside that span would go through
// null.
std::vector<std::string>* gLog = nullptr;
void logA() { gLog->push_back("a"); }
void logB() { gLog->push_back("b"); }
void logC() { gLog->push_back("c"); }

class Listener : public lang::Object {
    LANG_CLASS(Listener, lang::Object)
public:
    std::vector<int> got;
    void take(int v) { got.push_back(v); }
};

}  // namespace

LANG_DEFINE_CLASS(Listener, "test.Listener", nullptr)

class PxSignalTest : public ::testing::Test {
protected:
    void SetUp() override { gLog = &log; }
    void TearDown() override { gLog = nullptr; }
    std::vector<std::string> log;
    std::shared_ptr<PxSignal0> signal = lang::make<PxSignal0>();
};

TEST_F(PxSignalTest, CallsListenersInFirstAddedOrderOnce) {
    signal->add(&logA);
    signal->add(&logB);
    // The same function pointer counts as the same listener, so this add makes no new entry and
    // logA keeps its first place: the log is a, b and not b, a.
    signal->add(&logA);
    signal->dispatch();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(signal->handlers->size(), 2u);
}

TEST_F(PxSignalTest, SameMethodOfSameObjectIsOneListener) {
    auto sig = lang::make<PxSignal1<int>>();
    auto obj = lang::make<Listener>();
    // Each call builds a separate Func, but equal object and method make them equal. The second
    // add is therefore a repeat, and the remove below finds the entry with yet another Func.
    sig->add(Fn1::method(obj, &Listener::take));
    sig->add(Fn1::method(obj, &Listener::take));
    sig->dispatch(7);
    EXPECT_EQ(obj->got, (std::vector<int>{7}));
    sig->remove(Fn1::method(obj, &Listener::take));
    sig->dispatch(8);
    EXPECT_EQ(obj->got, (std::vector<int>{7}));
    EXPECT_TRUE(sig->handlers->empty());
}

TEST_F(PxSignalTest, TwoValuesArePassedInOrder) {
    auto sig = lang::make<PxSignal2<int, std::string>>();
    std::vector<std::string> got;
    sig->add([&](int a, std::string b) { got.push_back(std::to_string(a) + b); });
    sig->dispatch(3, "x");
    EXPECT_EQ(got, (std::vector<std::string>{"3x"}));
}

TEST_F(PxSignalTest, ListenerAddedDuringDispatchIsCalledInIt) {
    signal->add(&logA);
    signal->add(Fn0([this] {
        log.push_back("adder");
        // The walk also reaches entries appended while it runs, so logC is called third in the
        // same dispatch.
        signal->add(&logC);
    }));
    signal->dispatch();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "adder", "c"}));
}

TEST_F(PxSignalTest, ListenerRemovedLaterInDispatchStillRunsThenIsGone) {
    signal->add(Fn0([this] {
        log.push_back("remover");
        // During a dispatch the removal is only queued in pendingRemove. The walk still calls
        // logB, and the queue is carried out and emptied when the walk ends.
        signal->remove(&logB);
    }));
    signal->add(&logB);
    signal->dispatch();
    EXPECT_EQ(log, (std::vector<std::string>{"remover", "b"}));
    EXPECT_TRUE(signal->pendingRemove->empty());
    log.clear();
    signal->dispatch();
    EXPECT_EQ(log, (std::vector<std::string>{"remover"}));
}

TEST_F(PxSignalTest, RemovedAndAddedAgainDuringDispatchEndsUnregistered) {
    signal->add(Fn0([this] {
        signal->remove(&logB);
        // logB is still registered here because its removal is only queued, so the add does not
        // cancel that removal. At the end the lambda is the one handler left.
        signal->add(&logB);
    }));
    signal->add(&logB);
    signal->dispatch();
    EXPECT_EQ(signal->getHandler(&logB), nullptr);
    EXPECT_EQ(signal->handlers->size(), 1u);
}

TEST_F(PxSignalTest, SelfRemovingListenerRunsOnce) {
    Fn0 self;
    // The lambda holds self by reference, so when it runs it passes remove the finished Func, the
    // one that was added.
    self = Fn0([this, &self] {
        log.push_back("self");
        signal->remove(self);
    });
    signal->add(self);
    signal->add(&logA);
    signal->dispatch();
    signal->dispatch();
    EXPECT_EQ(log, (std::vector<std::string>{"self", "a", "a"}));
}

TEST_F(PxSignalTest, NullAndUnknownListenersChangeNothing) {
    signal->add(&logA);
    signal->add(nullptr);
    signal->remove(nullptr);
    signal->remove(&logB);
    EXPECT_EQ(signal->handlers->size(), 1u);
    auto empty = lang::make<PxSignal0>();
    empty->dispatch();
    EXPECT_TRUE(empty->handlers->empty());
}

TEST_F(PxSignalTest, RegisteringWithOtherOnceFlagThrowsAndKeepsRegistration) {
    signal->registerListener(&logA, true);
    // add asks for a lasting registration, which conflicts with the once flag already stored. The
    // call throws instead of changing the flag, and the first registration stays.
    EXPECT_THROW(signal->add(&logA), lang::Exception);
    ASSERT_EQ(signal->handlers->size(), 1u);
    EXPECT_TRUE(signal->getHandler(&logA)->dispatchOnce);
    // A once-listener is removed after its first call.
    signal->dispatch();
    signal->dispatch();
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    EXPECT_TRUE(signal->handlers->empty());
}

TEST_F(PxSignalTest, NestedDispatchCompletesAndOuterContinues) {
    int depth = 0;
    signal->add(Fn0([&] {
        log.push_back("outer" + std::to_string(depth));
        // Only the first call nests. The inner dispatch calls this listener again with depth 1,
        // which ends the recursion.
        if (depth++ == 0) {
            signal->remove(&logB);
            signal->dispatch();
            // The inner dispatch resets the flag and carries out the queued removal even though
            // the outer walk is still going on.
            EXPECT_FALSE(signal->processingListeners);
        }
    }));
    signal->add(&logA);
    signal->add(&logB);
    signal->add(&logC);
    signal->dispatch();
    // Inner: every listener (b still registered until the inner dispatch
    // ends); outer then goes on over the same array, b being gone.
    EXPECT_EQ(log, (std::vector<std::string>{"outer0", "outer1", "a", "b", "c", "a", "c"}));
    EXPECT_EQ(signal->handlers->size(), 3u);
    EXPECT_TRUE(signal->pendingRemove->empty());
}

TEST_F(PxSignalTest, ThrowingListenerStillCarriesOutQueuedRemovals) {
    signal->add(Fn0([this] { signal->remove(&logA); }));
    signal->add(Fn0([] { throw lang::Exception("boom"); }));
    signal->add(&logA);
    // The exception leaves the walk before logA is reached, yet the removal queued by the first
    // listener is done and the flag is reset by the time the caller sees it.
    EXPECT_THROW(signal->dispatch(), lang::Exception);
    EXPECT_FALSE(signal->processingListeners);
    EXPECT_EQ(signal->getHandler(&logA), nullptr);
    EXPECT_TRUE(log.empty());
}

TEST_F(PxSignalTest, DestroyDuringDispatchStopsTheWalk) {
    signal->add(Fn0([this] { signal->destroy(); }));
    signal->add(&logA);
    signal->dispatch();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(signal->handlers, nullptr);
    // A destroyed signal has no handler array, so add and dispatch must cope with null and call
    // nobody.
    signal->add(&logA);
    signal->dispatch();
    EXPECT_TRUE(log.empty());
}

TEST_F(PxSignalTest, BoundListenerDoesNotKeepItsObjectAlive) {
    auto sig = lang::make<PxSignal1<int>>();
    std::weak_ptr<Listener> watch;
    {
        auto obj = lang::make<Listener>();
        watch = obj;
        sig->add(Fn1::method(obj, &Listener::take));
    }
    // The test's only owning pointer went with the block, so an expired watch proves that the
    // signal holds no owning reference. The dispatch that follows must get past the dead listener.
    EXPECT_TRUE(watch.expired());
    sig->dispatch(1);
}
