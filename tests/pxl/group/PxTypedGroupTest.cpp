/*
 * Checks how a PxGroup stores, recycles, walks, signals and tears down its members, with small
 * PxBasic subclasses as probes. Thing counts its update and destroy calls and writes to the vector
 * behind gLog, so a test can compare the exact order of a walk with a list of strings; the fixture
 * points gLog at its own vector for the length of one test. SelfTaker serves the lifetime tests:
 * it reads its action and its group from globals that have to be set before the walk starts. Where
 * slots matter, tests compare the whole member array, since a removal may leave a null entry
 * instead of shortening it.
 */
#include "lang/ClassRegistry.h"
#include "pxl/PxCamera.h"
#include "pxl/group/PxGroup.h"
#include "pxl/group/PxTypedGroup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Null outside a running fixture, so Thing checks it before each push. The vector belongs to the
// fixture, and TearDown resets the pointer before that vector goes away.
std::vector<std::string>* gLog = nullptr;

class Thing : public PxBasic {
    LANG_CLASS(Thing, PxBasic)
public:
    std::string name;
    int updates = 0;
    // Tells a destroyed member from one merely taken out: plain removal and clear are expected to
    // leave this at 0, trimming by maxSize to raise it.
    int destroys = 0;
    // Runs after the log entry is written, so a callback that removes its own Thing still leaves
    // "update <name>" in the log. Tests capture locals by reference here, so it must not run after
    // they go out of scope.
    lang::Func<void()> onUpdate;
    void update(double) override {
        ++updates;
        if (gLog) gLog->push_back("update " + name);
        if (onUpdate) onUpdate();
    }
    // The global camera list as it stood during this draw. A group swaps it only while drawing, so
    // reading the global after the walk would show just the restored value.
    std::shared_ptr<PxCameraList> seenCameras;
    void draw() override {
        seenCameras = PxCamera::defaultCameras;
        if (gLog) gLog->push_back("draw " + name);
    }
    void destroy() override {
        ++destroys;
        Super::destroy();
    }

protected:
    void init(std::string n = "") {
        Super::init();
        name = std::move(n);
    }
};

// Gives the recycle test a member that is a Thing by inheritance but not by exact class.
class SubThing : public Thing {
    LANG_CLASS(SubThing, Thing)
protected:
    void init() { Super::init("sub"); }
};

using Member = std::shared_ptr<PxBasic>;

// What a SelfTaker does to its group from inside its update or draw, and
// whether it was still alive right after. Globals, not captures: if the
// group let the member go too early, nothing of it may be read afterwards.
std::function<void(PxGroup&, Member)> gTakeOut;
// Non-owning: the test's local shared_ptr keeps the group alive, and the pointer must be set
// before any SelfTaker is updated or drawn.
PxGroup* gTakerGroup = nullptr;
// Weak on purpose, since a strong reference here would itself keep the taker alive and make the
// lifetime checks pass for nothing.
std::weak_ptr<PxBasic> gTaker;
// Set back to false before each walk, so a taker that was never reached fails the check too.
bool gTakerAliveAfter = false;

// A member that takes itself (or the whole array) out of its group.
class SelfTaker : public PxBasic {
    LANG_CLASS(SelfTaker, PxBasic)
public:
    void update(double) override { takeOut(); }
    void draw() override { takeOut(); }

private:
    void takeOut() {
        // The shared pointer passed here is a temporary that ends with this statement. From then
        // on only what the group holds can keep this object alive, which is what the next line
        // measures.
        gTakeOut(*gTakerGroup, lang::self(this));
        // Touches globals only, so the line stays valid even if the object has already been
        // released.
        gTakerAliveAfter = !gTaker.expired();
    }
};

}  // namespace

LANG_DEFINE_CLASS(Thing, "test.group.Thing", nullptr)
LANG_DEFINE_CLASS(SubThing, "test.group.SubThing", nullptr)
LANG_DEFINE_CLASS(SelfTaker, "test.group.SelfTaker", nullptr)

class PxTypedGroupTest : public ::testing::Test {
protected:
    void SetUp() override { gLog = &log; }
    void TearDown() override { gLog = nullptr; }
    std::vector<std::string> log;
    std::shared_ptr<PxGroup> group = lang::make<PxGroup>();
    std::shared_ptr<Thing> thing(const std::string& name) { return lang::make<Thing>(name); }
    // Returns a copy, so later changes to the group do not alter it. It dereferences the array, so
    // it must not be called after destroy, which sets the array to null.
    std::vector<Member> members() const { return *group->members; }
};

TEST_F(PxTypedGroupTest, ConstructionSetsKindAndAbsoluteMaxSize) {
    EXPECT_EQ(group->pxlType, PxType::GROUP);
    EXPECT_EQ(group->length, 0);
    EXPECT_EQ(lang::make<PxGroup>(-4)->maxSize, 4);
    // The untyped group's class is registered under the typed group's name, so a lookup by that
    // name gives PxGroup's class object.
    EXPECT_EQ(lang::ClassRegistry::findClass("pxl.group.PxTypedGroup"), &PxGroup::staticClass());
}

TEST_F(PxTypedGroupTest, AddingTwiceKeepsOneEntryAndDispatchesOnce) {
    // The signal must be in place before the adds. Of the three calls only the first add(a)
    // dispatches: the repeat returns a and the null returns null, so the count ends at 1.
    group->_memberAdded = lang::make<PxGroup::MemberSignal>();
    int added = 0;
    group->_memberAdded->add([&](Member) { ++added; });
    auto a = thing("a");
    EXPECT_EQ(group->add(a), a);
    EXPECT_EQ(group->add(a), a);
    EXPECT_EQ(group->add(nullptr), nullptr);
    EXPECT_EQ(group->length, 1);
    EXPECT_EQ(added, 1);
}

TEST_F(PxTypedGroupTest, RemoveWithoutSpliceLeavesSlotThatNextAddFills) {
    auto a = thing("a"), b = thing("b"), c = thing("c");
    group->add(a);
    group->add(b);
    // {a, b} becomes {null, b} with the length still 2, so b keeps index 1. The next add takes
    // index 0 instead of appending, which gives {c, b}.
    EXPECT_EQ(group->remove(a), a);
    EXPECT_EQ(group->length, 2);
    EXPECT_EQ(members(), (std::vector<Member>{nullptr, b}));
    EXPECT_EQ(group->getFirstNull(), 0);
    group->add(c);
    EXPECT_EQ(members(), (std::vector<Member>{c, b}));
    // Taking a member out neither destroys nor kills it; its owner may go on using it.
    EXPECT_EQ(a->destroys, 0);
    EXPECT_TRUE(a->exists);
}

TEST_F(PxTypedGroupTest, SpliceShortensAndShiftsDown) {
    auto a = thing("a"), b = thing("b"), c = thing("c");
    group->add(a);
    group->add(b);
    group->add(c);
    EXPECT_EQ(group->remove(a, true), a);
    EXPECT_EQ(group->length, 2);
    EXPECT_EQ(members(), (std::vector<Member>{b, c}));
    EXPECT_EQ(group->remove(thing("x")), nullptr) << "not a member";
}

TEST_F(PxTypedGroupTest, SplicingNullTakesOutFirstFreeSlot) {
    auto a = thing("a"), b = thing("b");
    group->add(a);
    group->add(b);
    group->remove(a);
    // After the plain remove the array is {null, b}. Searching for null finds index 0 and splicing
    // cuts it, leaving {b}. The result is null either way, so the length and array are the real
    // checks.
    EXPECT_EQ(group->remove(nullptr, true), nullptr);
    EXPECT_EQ(group->length, 1);
    EXPECT_EQ(members(), (std::vector<Member>{b}));
}

TEST_F(PxTypedGroupTest, FullBoundedGroupRefusesSilently) {
    auto bounded = lang::make<PxGroup>(3);
    for (auto n : {"a", "b", "c"}) bounded->add(thing(n));
    auto d = thing("d");
    // A refused add still returns its argument, so a caller cannot tell refusal from success by
    // the return value.
    EXPECT_EQ(bounded->add(d), d);
    EXPECT_EQ(bounded->length, 3);
    EXPECT_EQ(std::count(bounded->members->begin(), bounded->members->end(), d), 0);
}

TEST_F(PxTypedGroupTest, LoweringMaxSizeDestroysMembersPastBound) {
    auto a = thing("a"), b = thing("b"), c = thing("c"), d = thing("d");
    for (auto& t : {a, b, c, d}) group->add(t);
    // The bound is taken as an absolute value, so -2 keeps indices 0 and 1. The members at 2 and 3
    // are destroyed, not just dropped.
    EXPECT_EQ(group->set_maxSize(-2), 2);
    EXPECT_EQ(group->length, 2);
    EXPECT_EQ(members(), (std::vector<Member>{a, b}));
    EXPECT_EQ(c->destroys, 1);
    EXPECT_EQ(d->destroys, 1);
    EXPECT_EQ(a->destroys, 0);
    // Raising the bound again does not bring trimmed members back or pad the array.
    EXPECT_EQ(group->set_maxSize(10), 10);
    EXPECT_EQ(group->length, 2);
}

TEST_F(PxTypedGroupTest, RecycleRevivesDeadMemberOfRequestedClass) {
    auto a = thing("a");
    group->add(a);
    a->kill();
    // The dead member is handed out again in its old slot, so the length stays at 1 and no Thing
    // is created.
    auto got = group->recycle(&Thing::staticClass());
    EXPECT_EQ(got, a);
    EXPECT_TRUE(a->alive);
    EXPECT_TRUE(a->exists);
    EXPECT_EQ(group->length, 1);
}

TEST_F(PxTypedGroupTest, RecycleWithForceSkipsSubclassAndCreatesNew) {
    auto sub = lang::make<SubThing>();
    group->add(sub);
    sub->kill();
    // The last argument, force, demands the exact class. The dead SubThing does not match, so a
    // new Thing is appended and the length becomes 2.
    auto got = group->recycle(&Thing::staticClass(), nullptr, true);
    ASSERT_NE(got, nullptr);
    EXPECT_NE(got, sub);
    EXPECT_EQ(&got->classInfo(), &Thing::staticClass());
    EXPECT_EQ(group->length, 2);
    EXPECT_FALSE(sub->exists) << "not revived";
    // Without force the subclass member qualifies.
    EXPECT_EQ(group->recycle(&Thing::staticClass()), sub);
}

TEST_F(PxTypedGroupTest, RecycleFromFactoryAndWithNothingToMake) {
    int made = 0;
    auto got = group->recycle(nullptr, [&]() -> Member {
        ++made;
        return lang::make<Thing>("made");
    });
    EXPECT_EQ(made, 1);
    EXPECT_EQ(group->length, 1);
    EXPECT_EQ(members()[0], got);
    // The one member still exists, and without a class or factory there is nothing to build from,
    // hence null.
    EXPECT_EQ(group->recycle(), nullptr);
}

TEST_F(PxTypedGroupTest, BoundedFullGroupRecyclesInRounds) {
    auto bounded = lang::make<PxGroup>(3);
    std::vector<Member> made;
    // While the group is below its bound of 3, each call creates and adds a member; reuse starts
    // only once it is full.
    for (int i = 0; i < 3; ++i) made.push_back(bounded->recycle(&Thing::staticClass()));
    EXPECT_EQ(bounded->length, 3);
    made[1]->kill();
    std::vector<Member> round;
    // A full bounded group hands out members in turn, living or not: indices 0, 1, 2 and then 0
    // again. The killed member gets no priority and simply comes up second.
    for (int i = 0; i < 4; ++i) round.push_back(bounded->recycle(&Thing::staticClass()));
    EXPECT_EQ(round, (std::vector<Member>{made[0], made[1], made[2], made[0]}));
    EXPECT_TRUE(made[1]->exists) << "revived on hand-out";
    // The four calls above ended on index 0, so index 1 is next. The last argument turns reviving
    // off, and no class is needed because nothing is created.
    auto noRevive = bounded->recycle(nullptr, nullptr, false, false);
    EXPECT_EQ(noRevive, made[1]);
}

TEST_F(PxTypedGroupTest, BoundedNotFullCreatesWithoutLookingForDead) {
    auto bounded = lang::make<PxGroup>(3);
    auto a = thing("a");
    bounded->add(a);
    a->kill();
    // One of three slots is used, so a new member is made although a is dead and of the right
    // class.
    auto got = bounded->recycle(&Thing::staticClass());
    EXPECT_NE(got, a);
    EXPECT_EQ(bounded->length, 2);
}

TEST_F(PxTypedGroupTest, UpdateSeesAppendedMembersAndSkipsAfterSplice) {
    auto a = thing("a"), b = thing("b"), c = thing("c");
    auto late = thing("late");
    a->onUpdate = [&] { group->add(late); };
    group->add(a);
    group->add(b);
    group->add(c);
    // When b runs, the array is {a, b, c, late}. Splicing index 1 leaves {a, c, late}, and the
    // walk goes on at index 2, which is late.
    b->onUpdate = [&] { group->remove(b, true); };
    group->update(0.1);
    // b splices itself out: c moves into b's index and is skipped this pass.
    EXPECT_EQ(log, (std::vector<std::string>{"update a", "update b", "update late"}));
}

// Update and draw walk the members through plain pointers: a member the
// group alone holds, taken out by its own update or draw, must stay alive
// until the walk is over, and then be released.
TEST_F(PxTypedGroupTest, MemberTakenOutByItsOwnUpdateOrDrawLivesUntilTheWalkEnds) {
    struct Case {
        const char* name;
        std::function<void(PxGroup&, Member)> takeOut;
    };
    // Each action makes the group drop the taker at index 1. Lowering maxSize to 1 keeps only
    // index 0, while clear and destroy affect the other members as well.
    const std::vector<Case> cases = {
        {"remove", [](PxGroup& g, Member m) { g.remove(m); }},
        {"splice", [](PxGroup& g, Member m) { g.remove(m, true); }},
        {"clear", [](PxGroup& g, Member) { g.clear(); }},
        {"lower maxSize", [](PxGroup& g, Member) { g.set_maxSize(1); }},
        {"destroy the group", [](PxGroup& g, Member) { g.destroy(); }},
    };
    for (const auto& c : cases) {
        for (bool drawing : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (drawing ? " in draw" : " in update"));
            // A new group for each case, because destroy and the lowered bound would carry over
            // into the next one.
            auto g = lang::make<PxGroup>();
            auto first = thing("first");
            g->add(first);
            {
                // The inner block ends the local reference, leaving the group as the taker's only
                // owner. Without it the taker would survive whatever the group did.
                auto taker = lang::make<SelfTaker>();
                g->add(taker);
                gTaker = taker;
            }
            // Stands behind the taker, so the walk has to step on from a slot that was just
            // emptied, cut or dropped.
            auto after = thing("after");
            g->add(after);
            gTakeOut = c.takeOut;
            gTakerGroup = g.get();
            gTakerAliveAfter = false;
            if (drawing)
                g->draw();
            else
                g->update(0.1);
            EXPECT_TRUE(gTakerAliveAfter);
            EXPECT_TRUE(gTaker.expired()) << "released once the walk is over";
            if (!drawing) {
                EXPECT_EQ(first->updates, 1);
            }
        }
    }
    gTakeOut = nullptr;
    gTakerGroup = nullptr;
}

// A nested walk (a member updating its own group again) must not release
// what the outer walk still stands on.
TEST_F(PxTypedGroupTest, NestedWalkKeepsTakenMemberUntilOutermostEnds) {
    auto g = lang::make<PxGroup>();
    auto nester = thing("nester");
    bool nested = false;
    nester->onUpdate = [&] {
        // The inner walk reaches the nester again; without this flag it would start walks without
        // end.
        if (nested) return;
        nested = true;
        g->update(0.1);  // the taker, after the nester, removes itself in here
        EXPECT_TRUE(gTakerAliveAfter);
        EXPECT_FALSE(gTaker.expired()) << "the outer walk is still on";
    };
    g->add(nester);
    {
        // Scoped so that the group is the only owner left when the walk starts.
        auto taker = lang::make<SelfTaker>();
        g->add(taker);
        gTaker = taker;
    }
    gTakeOut = [](PxGroup& grp, Member m) { grp.remove(m); };
    gTakerGroup = g.get();
    gTakerAliveAfter = false;
    g->update(0.1);
    EXPECT_TRUE(nested);
    EXPECT_TRUE(gTaker.expired());
    nester->onUpdate = nullptr;
    gTakeOut = nullptr;
    gTakerGroup = nullptr;
}

TEST_F(PxTypedGroupTest, UpdateAndDrawFollowFlags) {
    auto a = thing("a"), b = thing("b"), c = thing("c");
    group->add(a);
    group->add(b);
    group->add(c);
    // The flags act separately: b misses the update but is drawn, and c is updated but not drawn.
    b->active = false;
    c->visible = false;
    group->update(0.1);
    group->draw();
    EXPECT_EQ(log, (std::vector<std::string>{"update a", "update c", "draw a", "draw b"}));
}

TEST_F(PxTypedGroupTest, DrawRestoresDefaultCamerasForNestedGroups) {
    // The default camera list is global, so it is put back at the end for later tests.
    auto saved = PxCamera::defaultCameras;
    auto defaults = std::make_shared<PxCameraList>();
    auto own = std::make_shared<PxCameraList>();
    PxCamera::defaultCameras = defaults;
    auto inner = lang::make<PxGroup>();
    inner->set_cameras(own);
    auto nested = thing("nested"), outer = thing("outer");
    inner->add(nested);
    // The inner group comes first, so outer would see its cameras if they were not restored.
    group->add(inner);
    group->add(outer);
    group->draw();
    EXPECT_EQ(nested->seenCameras, own) << "members draw to the nearest group's cameras";
    EXPECT_EQ(outer->seenCameras, defaults) << "restored after the nested group";
    EXPECT_EQ(PxCamera::defaultCameras, defaults);
    PxCamera::defaultCameras = saved;
}

TEST_F(PxTypedGroupTest, KillAndReviveReachMembersByExistence) {
    auto a = thing("a"), b = thing("b");
    group->add(a);
    group->add(b);
    b->kill();
    b->alive = true;  // marks that kill is not called again on a non-existing member
    group->kill();
    EXPECT_FALSE(a->alive);
    EXPECT_TRUE(b->alive);
    EXPECT_FALSE(group->exists);
    // Now a exists without being alive, while b is alive without existing. Since revive goes by
    // existence, it skips a and reaches b.
    a->set_exists(true);
    a->alive = false;
    group->revive();
    EXPECT_FALSE(a->alive) << "existing member not revived";
    EXPECT_TRUE(b->exists);
    EXPECT_TRUE(group->alive);
}

TEST_F(PxTypedGroupTest, DestroyDestroysMembersAndDropsArray) {
    auto a = thing("a"), b = thing("b");
    group->add(a);
    group->add(b);
    group->_memberRemoved = lang::make<PxGroup::MemberSignal>();
    group->destroy();
    EXPECT_EQ(a->destroys, 1);
    EXPECT_EQ(b->destroys, 1);
    EXPECT_EQ(group->members, nullptr);
    EXPECT_EQ(group->_memberRemoved, nullptr);
    // The length keeps its last value after destroy although the array is gone, so it must not be
    // used alone to guard access to members.
    EXPECT_EQ(group->length, 2);
    EXPECT_EQ(group->remove(a), nullptr);
    EXPECT_FALSE(group->exists);
}

TEST_F(PxTypedGroupTest, ClearKeepsArrayAndMembers) {
    auto a = thing("a");
    group->add(a);
    // A second handle to the same array object: clear has to empty it in place, not swap in a new
    // one.
    auto array = group->members;
    group->clear();
    EXPECT_EQ(group->members, array);
    EXPECT_TRUE(array->empty());
    EXPECT_EQ(group->length, 0);
    EXPECT_TRUE(a->exists);
}

TEST_F(PxTypedGroupTest, ForEachRecursesNestedMembersFirst) {
    auto inner = lang::make<PxGroup>();
    auto a = thing("a"), b = thing("b"), c = thing("c");
    inner->add(b);
    group->add(a);
    group->add(inner);
    group->add(c);
    // forEach visits c regardless, while forEachExists leaves it out.
    c->set_exists(false);
    std::vector<Member> visited;
    group->forEach([&](Member m) { visited.push_back(m); }, true);
    // Recursion enters the nested group before the callback gets the group itself, so b comes
    // ahead of inner.
    EXPECT_EQ(visited, (std::vector<Member>{a, b, inner, c}));
    visited.clear();
    group->forEachExists([&](Member m) { visited.push_back(m); }, false);
    EXPECT_EQ(visited, (std::vector<Member>{a, inner}));
}

TEST_F(PxTypedGroupTest, OverlapsStopsAtFirstHit) {
    auto a = thing("a"), b = thing("b"), c = thing("c");
    group->add(a);
    group->add(b);
    group->add(c);
    std::vector<Member> asked;
    bool hit = PxGroup::overlaps(
        [&](Member m, double, double, bool, std::shared_ptr<PxCamera>) {
            asked.push_back(m);
            return m == b;
        },
        group, 0, 0, false, nullptr);
    EXPECT_TRUE(hit);
    EXPECT_EQ(asked, (std::vector<Member>{a, b}));
    // A null group gives false even with a callback that always says true. The unary plus turns
    // the captureless lambda into a plain function pointer.
    EXPECT_FALSE(PxGroup::overlaps(+[](Member, double, double, bool, std::shared_ptr<PxCamera>) { return true; },
                                   nullptr, 0, 0, false, nullptr));
}

TEST_F(PxTypedGroupTest, ResolveGroupByKind) {
    EXPECT_EQ(PxGroup::resolveGroup(group), group);
    EXPECT_EQ(PxGroup::resolveGroup(thing("a")), nullptr);
    EXPECT_EQ(PxGroup::resolveGroup(nullptr), nullptr);
}

TEST_F(PxTypedGroupTest, TypedGroupSharesBehaviourAndClass) {
    auto typed = lang::make<PxTypedGroup<Thing>>();
    auto a = lang::make<Thing>("a");
    std::shared_ptr<Thing> got = typed->add(a);
    EXPECT_EQ(got, a);
    EXPECT_EQ(typed->memberAt(0), a);
    EXPECT_EQ(typed->memberAt(5), nullptr);
    // The typed group shares PxGroup's class object, so class info cannot tell the element type.
    EXPECT_EQ(&typed->classInfo(), &PxGroup::staticClass());
    EXPECT_EQ(PxGroup::resolveGroup(typed), typed);
    a->kill();
    std::shared_ptr<Thing> again = typed->recycle(&Thing::staticClass());
    EXPECT_EQ(again, a);
}

TEST_F(PxTypedGroupTest, IteratorSkipsNullsAndIgnoresAppended) {
    auto a = thing("a"), b = thing("b"), c = thing("c");
    group->add(a);
    group->add(b);
    group->add(c);
    // The end is fixed at 3 here, which hides the later append at index 3. The array itself is
    // shared, so the null left by removing b is seen and skipped.
    PxTypedGroupIterator<PxBasic> it(group->members);
    group->add(thing("late"));
    group->remove(b);
    std::vector<Member> got;
    while (it.hasNext()) got.push_back(it.next());
    EXPECT_EQ(got, (std::vector<Member>{a, c}));
    EXPECT_EQ(it.next(), nullptr);

    // Starts with four entries, {a, null, c, late}. The two splices leave {c, late}, so indices 2
    // and 3 now lie past the end.
    PxTypedGroupIterator<PxBasic> shrinking(group->members);
    group->remove(a, true);
    group->remove(nullptr, true);
    got.clear();
    while (shrinking.hasNext()) got.push_back(shrinking.next());
    EXPECT_EQ(got.size(), 2u) << "entries past the current end read as empty";
}

TEST_F(PxTypedGroupTest, RemovalSignalsReportClearedAndTrimmedMembers) {
    auto a = thing("a"), b = thing("b"), c = thing("c");
    group->add(a);
    group->add(b);
    group->add(c);
    // Done before the signal exists, so b is never reported. It leaves {a, null, c}, which puts a
    // free slot among the entries that are trimmed below.
    group->remove(b);
    group->_memberRemoved = lang::make<PxGroup::MemberSignal>();
    std::vector<Member> removed;
    group->_memberRemoved->add([&](Member m) { removed.push_back(m); });
    group->set_maxSize(1);
    EXPECT_EQ(removed, (std::vector<Member>{c})) << "free slots are skipped";
    group->clear();
    EXPECT_EQ(removed, (std::vector<Member>{c, a}));
    EXPECT_EQ(a->destroys, 0);
}
