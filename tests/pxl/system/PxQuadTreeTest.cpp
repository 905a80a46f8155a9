/*
 * Checks the quad tree that finds overlapping objects, both from inside, by its nodes and lists,
 * and from outside, by the pairs it reports. A query makes a root with recycle, files the objects
 * with load, tests them with execute and gives the nodes back with destroy; query() runs these
 * steps in that order. Nodes, list entries and working state are static and reused, so several
 * tests check that they are free and cleared afterwards, even when a callback starts another
 * query. Random scenes are compared with a brute-force search and with PxG::overlap.
 */
#include "pxl/system/PxQuadTree.h"

#include "pxl/PxG.h"
#include "pxl/PxObject.h"
#include "pxl/group/PxGroup.h"
#include "pxl/math/PxPoint.h"
#include "pxl/math/PxRect.h"
#include "pxl/system/PxLinkedList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

using ObjectPtr = std::shared_ptr<PxObject>;
using Pair = std::pair<PxObject*, PxObject*>;

// Never moved, such an object has a swept box equal to its current one.
ObjectPtr box(double x, double y, double w, double h) { return lang::make<PxObject>(x, y, w, h); }

std::shared_ptr<PxGroup> groupOf(std::initializer_list<ObjectPtr> objects) {
    auto g = lang::make<PxGroup>();
    for (const auto& o : objects) g->add(o);
    return g;
}

// Every accepted pair, in call order, as (first, second).
struct Recorder {
    // The pointers serve only to tell objects apart; the recorder keeps nothing alive.
    std::vector<Pair> calls;
    // The callback captures this recorder by pointer, so the recorder has to outlive the query it
    // is handed to.
    PxOverlapNotify notify() {
        return PxOverlapNotify([this](const ObjectPtr& a, const ObjectPtr& b) { calls.emplace_back(a.get(), b.get()); });
    }
    // Pairs without order and without repeats.
    std::set<Pair> unordered() const {
        // Each pair is put in address order, so (a, b) and (b, a) become the same entry, as do
        // repeats from several nodes.
        std::set<Pair> s;
        for (auto [a, b] : calls) s.insert(a < b ? Pair{a, b} : Pair{b, a});
        return s;
    }
    // Counts the pair in either order and keeps repeats, which unordered() would hide.
    int count(const ObjectPtr& a, const ObjectPtr& b) const {
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const Pair& p) {
            return (p.first == a.get() && p.second == b.get()) || (p.first == b.get() && p.second == a.get());
        }));
    }
};

// One query over a world rectangle, as PxG.overlap runs it.
bool query(double x, double y, double w, double h, const std::shared_ptr<PxBasic>& side1,
           const std::shared_ptr<PxBasic>& side2, PxOverlapNotify notify = nullptr,
           PxOverlapProcess process = nullptr, int divisions = 6) {
    // Static, and used when the root is made, so it has to be set before recycle. It is not put
    // back afterwards; tests that build a tree by hand set it themselves.
    PxQuadTree::divisions = divisions;
    auto root = PxQuadTree::recycle(x, y, w, h);
    root->load(side1, side2, std::move(notify), std::move(process));
    const bool result = root->execute();
    // Gives the nodes and entries back for reuse; the tree must not be used after this, so the
    // result is taken first.
    root->destroy();
    return result;
}

// The comparisons are strict: boxes that only share an edge do not overlap. The current boxes are
// compared, which is enough for objects that have not moved.
bool strictOverlap(const PxObject& a, const PxObject& b) {
    return a.x + a.width > b.x && b.x + b.width > a.x && a.y + a.height > b.y && b.y + b.height > a.y;
}

// Sets PxG's world for one test and puts the previous one back.
class WorldBounds {
public:
    WorldBounds(double x, double y, double w, double h) {
        // The four numbers are saved, not the pointer, because the constructor changes the shared
        // rectangle in place.
        _saved = {PxG::worldBounds->x, PxG::worldBounds->y, PxG::worldBounds->width, PxG::worldBounds->height};
        PxG::worldBounds->x = x;
        PxG::worldBounds->y = y;
        PxG::worldBounds->width = w;
        PxG::worldBounds->height = h;
    }
    ~WorldBounds() {
        PxG::worldBounds->x = _saved[0];
        PxG::worldBounds->y = _saved[1];
        PxG::worldBounds->width = _saved[2];
        PxG::worldBounds->height = _saved[3];
    }

private:
    std::array<double, 4> _saved{};
};

}  // namespace

static_assert(!std::is_copy_constructible_v<PxQuadTree>);

TEST(PxQuadTree, RootSetsMinimumNodeSize) {
    PxQuadTree::divisions = 6;
    auto root = PxQuadTree::recycle(0, 0, 1000, 1000);
    // 1000 / 6 is 166.67, cut to the whole number 166.
    EXPECT_EQ(PxQuadTree::_min, 166);
    EXPECT_TRUE(root->_canSubdivide);
    // A small object in the north-west corner goes down to a 125 node,
    // which cannot subdivide and keeps it in its list.
    auto o = box(10, 10, 5, 5);
    root->load(o);
    auto n500 = root->_northWestTree;
    ASSERT_TRUE(n500);
    auto n250 = n500->_northWestTree;
    ASSERT_TRUE(n250);
    // 250 is above the minimum of 166, so this node still divides; its children of 125 are below
    // it and become leaves.
    EXPECT_TRUE(n250->_canSubdivide);
    auto n125 = n250->_northWestTree;
    ASSERT_TRUE(n125);
    EXPECT_EQ(n125->width, 125);
    EXPECT_FALSE(n125->_canSubdivide);
    EXPECT_EQ(n125->_headA->object, o);
    EXPECT_EQ(n125->_northWestTree, nullptr);
    // An object is listed only where its descent ends, so the nodes above the leaf stay empty, and
    // quadrants it does not touch are not created.
    EXPECT_EQ(root->_headA->object, nullptr);
    EXPECT_EQ(root->_northEastTree, nullptr);
    root->destroy();
}

TEST(PxQuadTree, ChildrenStartWithTheirParentsListsAndReceiveLaterAppends) {
    PxQuadTree::divisions = 6;
    auto root = PxQuadTree::recycle(0, 0, 1000, 1000);
    auto big = box(-10, -10, 2000, 2000);  // covers the root
    auto small = box(10, 10, 5, 5);
    // The order matters: the small object creates the north-west branch first, so that the
    // covering object finds descendants to be added to. The second argument 0 files into the list
    // that starts at _headA.
    root->add(small, 0);
    root->add(big, 0);
    auto nw = root->_northWestTree;
    ASSERT_TRUE(nw);
    // The covering object went into the root's list and down to every
    // existing descendant, after what was there.
    EXPECT_EQ(root->_headA->object, big);
    // This node only passed the small object down, so its own list was empty and the big object
    // comes first.
    EXPECT_EQ(nw->_headA->object, big);
    auto leaf = nw->_northWestTree->_northWestTree;
    ASSERT_TRUE(leaf);
    EXPECT_EQ(leaf->_headA->object, small);
    ASSERT_TRUE(leaf->_headA->next);
    EXPECT_EQ(leaf->_headA->next->object, big);
    // The tail has to move along with each append, or the next one would overwrite the link to
    // `big`.
    EXPECT_EQ(leaf->_tailA, leaf->_headA->next);
    // A child made later starts with a copy of the root's list.
    auto late = box(900, 900, 5, 5);
    root->add(late, 0);
    auto se = root->_southEastTree;
    ASSERT_TRUE(se);
    // `big` was filed before this quadrant existed. Without the copied list, objects in a new
    // quadrant would never be tested against it. `late` itself went further down.
    EXPECT_EQ(se->_headA->object, big);
    root->destroy();
}

TEST(PxQuadTree, SinglesideQueryMatchesBruteForce) {
    // The fixed seed repeats the same scene from run to run, so a failure can be reproduced.
    std::mt19937 rng(20261216);
    std::uniform_real_distribution<double> pos(0, 950), size(1, 50);
    auto group = lang::make<PxGroup>();
    std::vector<ObjectPtr> objects;
    for (int i = 0; i < 200; ++i) {
        auto o = box(pos(rng), pos(rng), size(rng), size(rng));
        objects.push_back(o);
        group->add(o);
    }
    // The reference result: each of the 200 * 199 / 2 = 19900 pairs is tested directly and stored
    // in address order, as Recorder::unordered() gives them.
    std::set<Pair> expected;
    for (std::size_t i = 0; i < objects.size(); ++i)
        for (std::size_t j = i + 1; j < objects.size(); ++j)
            if (strictOverlap(*objects[i], *objects[j])) {
                auto a = objects[i].get(), b = objects[j].get();
                expected.insert(a < b ? Pair{a, b} : Pair{b, a});
            }
    ASSERT_GT(expected.size(), 20u);  // the scene really has overlaps

    WorldBounds world(0, 0, 1000, 1000);
    Recorder rec;
    EXPECT_TRUE(PxG::overlap(group, nullptr, rec.notify()));
    // Compared without order and repeats, since two objects that share several nodes may be
    // reported more than once.
    EXPECT_EQ(rec.unordered(), expected);
    for (auto [a, b] : rec.calls) EXPECT_NE(a, b);

    // Two sides: only pairs across the sides, the side-1 object first.
    auto left = lang::make<PxGroup>();
    auto right = lang::make<PxGroup>();
    // Even indices go left and odd ones right. The objects stay members of `group` as well.
    for (std::size_t i = 0; i < objects.size(); ++i) (i % 2 ? right : left)->add(objects[i]);
    std::set<Pair> across;
    std::set<PxObject*> leftSet;
    for (std::size_t i = 0; i < objects.size(); i += 2) leftSet.insert(objects[i].get());
    // A pair lies across the sides when exactly one of its two objects is on the left.
    for (const auto& p : expected)
        if (leftSet.count(p.first) != leftSet.count(p.second)) across.insert(p);
    Recorder rec2;
    EXPECT_TRUE(PxG::overlap(left, right, rec2.notify()));
    EXPECT_EQ(rec2.unordered(), across);
    // The set comparison above drops the order of a pair, so the rule that the side-1 object comes
    // first needs this check of its own.
    for (auto [a, b] : rec2.calls) EXPECT_TRUE(leftSet.count(a) && !leftSet.count(b));

    group->destroy();
    // These groups share their objects with `group`, so they are only emptied.
    left->clear();
    right->clear();
}

// Taken as two sides, the pair would also come back as (b, a); a count of one shows that the
// second side is dropped when it is the first again.
TEST(PxQuadTree, OverlapOfASideWithItselfIsOneSide) {
    auto a = box(0, 0, 10, 10);
    auto b = box(5, 5, 10, 10);
    auto g = groupOf({a, b});
    WorldBounds world(-10, -10, 100, 100);
    Recorder rec;
    EXPECT_TRUE(PxG::overlap(g, g, rec.notify()));
    EXPECT_EQ(rec.count(a, b), 1);
}

TEST(PxQuadTree, TouchingEdgesDoNotOverlap) {
    auto a = box(100, 100, 10, 10);
    auto b = box(110, 100, 10, 10);
    Recorder rec;
    EXPECT_FALSE(query(0, 0, 1000, 1000, groupOf({a, b}), nullptr, rec.notify()));
    EXPECT_TRUE(rec.calls.empty());
    b->x = 109.999;
    EXPECT_TRUE(query(0, 0, 1000, 1000, groupOf({a, b}), nullptr, rec.notify()));
}

TEST(PxQuadTree, MovedObjectsAreTestedWithTheirSweptBoxes) {
    auto wall = box(100, 100, 4, 40);
    auto bullet = box(60, 110, 2, 2);
    // 3600 pixels a second over 1/60 of a second is a step of 60 pixels, far more than the wall's
    // width of 4.
    bullet->velocity->set(3600, 0);
    bullet->update(1.0 / 60);  // from x 60 to 120, through the wall
    ASSERT_NEAR(bullet->x, 120, 1e-9);
    // The bullet now starts at 120 and the wall ends at 104, so a test of the current boxes misses
    // the hit. The swept box runs from 60 to 122 and contains the wall's 100 to 104.
    ASSERT_FALSE(bullet->overlaps(wall));
    Recorder rec;
    // Filed by their current boxes, both land in the node (100, 100, 50, 50);
    // the bullet's swept box reaches the wall.
    EXPECT_TRUE(query(0, 0, 400, 400, groupOf({wall}), groupOf({bullet}), rec.notify()));
    EXPECT_EQ(rec.count(wall, bullet), 1);
}

// sidesApart may answer true only when the tree could not report a pair. False means that the tree
// has to decide, not that something overlaps.
TEST(PxQuadTree, SidesAreApartOnlyWhenNoCandidatesSweptBoxesMeet) {
    auto movedThrough = [] {
        auto bullet = box(60, 110, 2, 2);
        bullet->velocity->set(3600, 0);
        bullet->update(1.0 / 60);  // from x 60 to 120, through a wall at x 100
        return bullet;
    };
    // `ghost` and `dead` have the same box as the wall they are tested against, so only their
    // flags can make the sides count as apart.
    auto ghost = box(100, 100, 4, 40);
    ghost->set_allowCollisions(PxObject::NONE);
    auto dead = box(100, 100, 4, 40);
    dead->set_exists(false);
    auto manyApart = lang::make<PxGroup>();
    // The loop runs to SMALL_SIDE inclusive, which makes one member more than a small side may
    // have. The boxes are far from the other side, yet the answer is false, because a large side
    // is not examined.
    for (std::size_t i = 0; i <= PxQuadTree::SMALL_SIDE; ++i) manyApart->add(box(500 + 10.0 * i, 500, 4, 4));
    auto shared = groupOf({box(0, 0, 10, 10)});
    struct Case {
        const char* name;
        std::shared_ptr<PxBasic> side1, side2;
        bool apart;
    };
    const Case cases[] = {
        {"boxes apart", groupOf({box(0, 0, 10, 10)}), groupOf({box(20, 0, 10, 10)}), true},
        {"edges touching", groupOf({box(0, 0, 10, 10)}), groupOf({box(10, 0, 10, 10)}), true},
        {"boxes overlap", groupOf({box(0, 0, 10, 10)}), groupOf({box(20, 0, 10, 10), box(5, 5, 10, 10)}), false},
        {"a single object as a side", box(0, 0, 10, 10), box(5, 5, 10, 10), false},
        {"a shot swept through a wall", groupOf({box(100, 100, 4, 40)}), groupOf({movedThrough()}), false},
        {"the pair in a nested group", groupOf({box(0, 0, 10, 10)}),
         groupOf({box(50, 50, 1, 1)}), false},  // side 2 gets a nested group below
        {"the partner does not collide", groupOf({box(100, 100, 4, 40)}), groupOf({ghost}), true},
        {"the partner does not exist", groupOf({box(100, 100, 4, 40)}), groupOf({dead}), true},
        {"one side is larger than small", groupOf({box(0, 0, 10, 10)}), manyApart, false},
        {"one side twice", shared, shared, false},
        {"no second side", groupOf({box(0, 0, 10, 10)}), nullptr, false},
    };
    // Index 5 is the nested-group row and has to follow if rows are added before it. The box from
    // 8 to 12 overlaps side 1, which ends at 10; the direct member at 50 does not, so only a
    // search that enters nested groups finds the pair.
    std::static_pointer_cast<PxGroup>(cases[5].side2)->add(groupOf({box(8, 8, 4, 4)}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PxQuadTree::sidesApart(c.side1, c.side2), c.apart);
    }
}

// PxG.overlap decides small sides without a tree when they are apart; what
// it reports must stay what the tree reports, pair for pair and in order.
TEST(PxQuadTree, OverlapOfSmallSidesReportsWhatTheTreeReports) {
    std::mt19937 rng(20261218);
    std::uniform_real_distribution<double> pos(0, 380), size(1, 30), speed(-1800, 1800);
    // From 0 to two above the limit, so that empty sides and sides too large for the shortcut both
    // occur.
    std::uniform_int_distribution<int> count(0, static_cast<int>(PxQuadTree::SMALL_SIDE) + 2);
    WorldBounds world(0, 0, 400, 400);
    int apart = 0, meeting = 0;
    for (int scene = 0; scene < 300; ++scene) {
        SCOPED_TRACE(scene);
        std::array<std::shared_ptr<PxGroup>, 2> sides{lang::make<PxGroup>(), lang::make<PxGroup>()};
        for (auto& side : sides)
            for (int i = count(rng); i > 0; --i) {
                auto o = box(pos(rng), pos(rng), size(rng), size(rng));
                // The update also changes x and y, so a moved object may end outside the world;
                // both ways of deciding have to treat it alike.
                if (i % 3 == 0) {  // some move, so their swept boxes count
                    o->velocity->set(speed(rng), speed(rng));
                    o->update(1.0 / 60);
                }
                side->add(o);
            }
        (PxQuadTree::sidesApart(sides[0], sides[1]) ? apart : meeting)++;
        Recorder viaTree, viaOverlap;
        // Uses the same rectangle as the world bounds set above. With other bounds the nodes would
        // differ, and with them the order and the repeats of the reports.
        const bool treeResult = query(0, 0, 400, 400, sides[0], sides[1], viaTree.notify());
        EXPECT_EQ(PxG::overlap(sides[0], sides[1], viaOverlap.notify()), treeResult);
        // The raw call lists are compared, so order, repeats and the order within each pair have
        // to match, not just the set of pairs.
        EXPECT_EQ(viaOverlap.calls, viaTree.calls);
        for (auto& side : sides) side->destroy();
    }
    EXPECT_GT(apart, 30);  // both ways of deciding really ran
    EXPECT_GT(meeting, 30);
}

// A repeat is part of the behaviour: callers must expect to be notified more than once about the
// same pair.
TEST(PxQuadTree, PairIsReportedOncePerSharedNode) {
    // Both objects cover the whole world, so they are in the root's list and
    // in no child: one report. A third object makes a child exist first;
    // covering objects then reach the child too and meet there again.
    auto a = box(0, 0, 400, 400);
    auto b = box(0, 0, 400, 400);
    Recorder once;
    EXPECT_TRUE(query(0, 0, 400, 400, groupOf({a, b}), nullptr, once.notify()));
    EXPECT_EQ(once.count(a, b), 1);

    // Listed first in its group so that it is filed first. Placed after `a` and `b`, it would
    // create the child too late for them to be appended to it, though the child would still start
    // with a copy of the root's list.
    auto seed = box(10, 10, 5, 5);
    Recorder twice;
    EXPECT_TRUE(query(0, 0, 400, 400, groupOf({seed, a, b}), nullptr, twice.notify()));
    EXPECT_GT(twice.count(a, b), 1);
}

TEST(PxQuadTree, StraddlingObjectIsFiledIntoEveryQuadrantItTouches) {
    PxQuadTree::divisions = 6;
    auto root = PxQuadTree::recycle(0, 0, 1000, 1000);
    // It reaches from 490 to 510 on both axes, and the midlines are at 500, so a part of it lies
    // in each quadrant.
    auto cross = box(490, 490, 20, 20);  // on the centre of the root
    root->load(cross);
    for (auto child : {root->_northWestTree, root->_northEastTree, root->_southEastTree, root->_southWestTree}) {
        ASSERT_TRUE(child);
    }
    root->destroy();
}

TEST(PxQuadTree, ObjectsOutsideTheWorldOrOnAMidlineWithoutExtentAreNotFiled) {
    auto outside = box(2000, 2000, 10, 10);
    auto other = box(2000, 2000, 10, 10);
    // The two boxes coincide, yet no pair is found: they touch no quadrant and do not cover the
    // root, so they are filed nowhere.
    EXPECT_FALSE(query(0, 0, 1000, 1000, groupOf({outside, other}), nullptr));
    // Unless the root cannot subdivide: everything is in its list.
    EXPECT_TRUE(query(0, 0, 10, 10, groupOf({outside, other}), nullptr, nullptr, nullptr, 1));
    // No divisions at all: the root keeps everything.
    EXPECT_TRUE(query(0, 0, 1000, 1000, groupOf({outside, other}), nullptr, nullptr, nullptr, 0));

    PxQuadTree::divisions = 6;
    auto root = PxQuadTree::recycle(0, 0, 1000, 1000);
    // With x 500 and width 0 the box reaches neither left nor right of the midline at 500, so no
    // quadrant takes it. It does not cover the root either, and therefore is in no list at all.
    root->load(box(500, 100, 0, 10));
    EXPECT_EQ(root->_northWestTree, nullptr);
    EXPECT_EQ(root->_northEastTree, nullptr);
    EXPECT_EQ(root->_headA->object, nullptr);
    root->destroy();
}

TEST(PxQuadTree, ObjectIsNeverPairedWithItself) {
    auto a = box(0, 0, 10, 10);
    auto b = box(5, 0, 10, 10);
    // `a` is filed twice (through two groups): each entry pairs with `b`.
    // A world too small to divide keeps everything in the root's list.
    auto outer = groupOf({a, b});
    // The root's list becomes a, b, a. The first `a` meets `b`, then `b` meets the second `a`,
    // which makes two reports; the two entries of `a` also meet, but are the same object and are
    // skipped.
    outer->add(groupOf({a}));
    Recorder rec;
    EXPECT_TRUE(query(0, 0, 20, 20, outer, nullptr, rec.notify(), nullptr, 1));
    for (auto [x, y] : rec.calls) EXPECT_NE(x, y);
    EXPECT_EQ(rec.count(a, b), 2);
    EXPECT_EQ(rec.calls.size(), 2u);
}

// The process callback has the last word on a pair: when it returns false, notify is not called
// and the query does not count the pair in its result.
TEST(PxQuadTree, ProcessCallbackDecides) {
    auto a = box(0, 0, 10, 10);
    auto b = box(5, 0, 10, 10);
    Recorder rec;
    int asked = 0;
    EXPECT_FALSE(query(0, 0, 20, 20, groupOf({a, b}), nullptr, rec.notify(),
                       PxOverlapProcess([&](const ObjectPtr&, const ObjectPtr&) {
                           ++asked;
                           return false;
                       }),
                       1));
    // One division keeps the 20x20 world in a single node, so the pair meets once and the question
    // is asked once.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(rec.calls.empty());
    // Accepted without a notify callback: still true.
    EXPECT_TRUE(query(-10, -10, 100, 100, groupOf({a, b}), nullptr));
}

// A side that is given but has nothing to file is not the same as no side. Treated as a one-sided
// query, `a` and `b` would be reported, as they overlap each other.
TEST(PxQuadTree, EmptySecondSideTestsNothing) {
    auto a = box(0, 0, 10, 10);
    auto b = box(5, 0, 10, 10);
    auto gone = box(5, 0, 10, 10);
    gone->kill();
    Recorder rec;
    EXPECT_FALSE(query(-10, -10, 100, 100, groupOf({a, b}), groupOf({gone}), rec.notify()));
    EXPECT_TRUE(rec.calls.empty());
}

TEST(PxQuadTree, OnlyExistingCollidableMembersAreFiled) {
    auto a = box(0, 0, 10, 10);
    auto ghost = box(5, 0, 10, 10);
    ghost->set_allowCollisions(PxObject::NONE);
    auto dead = box(5, 0, 10, 10);
    dead->set_exists(false);
    auto group = groupOf({a, ghost, dead});
    group->set_exists(false);  // the side's own flag is not consulted
    auto nested = groupOf({box(2, 2, 2, 2)});
    nested->set_exists(false);  // a nested group that does not exist is skipped
    group->add(nested);
    // Four objects overlap `a` or lie in its box or are `a` itself, but only `a` can be filed, so
    // there is nothing to pair it with.
    EXPECT_FALSE(query(-10, -10, 100, 100, group, nullptr));
    auto live = box(5, 0, 10, 10);
    group->add(live);
    Recorder rec;
    EXPECT_TRUE(query(-10, -10, 100, 100, group, nullptr, rec.notify()));
    // The expected pair is put in address order by hand to match what unordered() returns.
    EXPECT_EQ(rec.unordered(), (std::set<Pair>{a.get() < live.get() ? Pair{a.get(), live.get()}
                                                                    : Pair{live.get(), a.get()}}));
}

// The callback changes the objects while the lists are being walked, so existence has to be
// checked at each pair and not only when objects are filed.
TEST(PxQuadTree, CallbackThatKillsThePartnerRemovesItFromLaterPairs) {
    auto hero = box(0, 0, 10, 10);
    auto coin1 = box(2, 2, 2, 2);
    auto coin2 = box(5, 5, 2, 2);
    Recorder rec;
    EXPECT_TRUE(query(-10, -10, 100, 100, groupOf({hero}), groupOf({coin1, coin2}),
                      PxOverlapNotify([&](const ObjectPtr& a, const ObjectPtr& b) {
                          rec.calls.emplace_back(a.get(), b.get());
                          b->kill();
                      })));
    // `coin1` crosses the node border at 2.5 and so shares several nodes with `hero`. One call for
    // each coin shows that a killed partner is skipped where they meet again, while `hero` goes on
    // to the next coin.
    EXPECT_EQ(rec.calls.size(), 2u);
    EXPECT_FALSE(coin1->exists);
    EXPECT_FALSE(coin2->exists);
    // Killed objects are not filed again.
    EXPECT_FALSE(query(-10, -10, 100, 100, groupOf({hero}), groupOf({coin1, coin2})));
}

// The inner query uses the same static working state as the outer one, so that state has to be
// saved and put back around it. If it were lost, the outer query would stop early, call the wrong
// callback or pair the wrong objects.
TEST(PxQuadTree, QueryStartedFromACallbackLeavesTheRunningQueryIntact) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> pos(0, 180), size(5, 30);
    auto group = lang::make<PxGroup>();
    for (int i = 0; i < 40; ++i) group->add(box(pos(rng), pos(rng), size(rng), size(rng)));

    WorldBounds world(0, 0, 200, 200);
    Recorder plain;
    // The same query without nesting gives the list that the nested run has to repeat, order
    // included.
    ASSERT_TRUE(PxG::overlap(group, nullptr, plain.notify()));

    // The probes coincide, so the sides are not apart and each inner overlap has to go through the
    // tree and return true.
    auto probe1 = box(0, 0, 200, 200);
    auto probe2 = box(0, 0, 200, 200);
    Recorder outer;
    int innerQueries = 0;
    bool innerResults = true;
    EXPECT_TRUE(PxG::overlap(group, nullptr, PxOverlapNotify([&](const ObjectPtr& a, const ObjectPtr& b) {
                                 outer.calls.emplace_back(a.get(), b.get());
                                 ++innerQueries;
                                 // Stays false after a first failure; the && then also skips the
                                 // inner queries that would follow.
                                 innerResults = innerResults && PxG::overlap(probe1, probe2);
                             })));
    EXPECT_EQ(outer.calls, plain.calls);
    EXPECT_EQ(innerQueries, static_cast<int>(plain.calls.size()));
    EXPECT_TRUE(innerResults);
    // The free lists are whole again: a further query still works.
    Recorder after;
    EXPECT_TRUE(PxG::overlap(group, nullptr, after.notify()));
    EXPECT_EQ(after.calls, plain.calls);
    group->destroy();
}

TEST(PxQuadTree, RepeatedQueryReusesNodesAndEntries) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> pos(0, 450), size(1, 40);
    auto group = lang::make<PxGroup>();
    for (int i = 0; i < 60; ++i) group->add(box(pos(rng), pos(rng), size(rng), size(rng)));
    // The first run fills the free lists with as many nodes and entries as this scene needs, plus
    // what earlier tests left there.
    query(0, 0, 500, 500, group, nullptr);
    const auto nodes = PxQuadTree::_NUM_CACHED_QUAD_TREES;
    const auto entries = PxLinkedList::_NUM_CACHED_PX_LIST;
    EXPECT_GT(nodes, 1);
    EXPECT_GT(entries, 60);
    query(0, 0, 500, 500, group, nullptr);
    // The counters give the number of free items. Equal numbers after the second run mean that
    // what was taken came back and nothing new was allocated: a new node would raise the count
    // when freed, a lost one would lower it.
    EXPECT_EQ(PxQuadTree::_NUM_CACHED_QUAD_TREES, nodes);
    EXPECT_EQ(PxLinkedList::_NUM_CACHED_PX_LIST, entries);
    // Every node is free again and the working state is cleared.
    for (auto n = PxQuadTree::_cachedTreesHead; n; n = n->next) EXPECT_FALSE(n->exists);
    // A static pointer left set would keep the last object or the caller's callback alive long
    // after the query.
    EXPECT_EQ(PxQuadTree::_object, nullptr);
    EXPECT_FALSE(static_cast<bool>(PxQuadTree::_notifyCallback));
    EXPECT_EQ(PxQuadTree::_iterator, nullptr);
    group->destroy();
}

TEST(PxLinkedList, DestroyingAChainTwiceIsHarmless) {
    auto head = PxLinkedList::recycle();
    auto second = PxLinkedList::recycle();
    // Read after both entries were taken, so that giving them back must raise it by exactly 2.
    const auto before = PxLinkedList::_NUM_CACHED_PX_LIST;
    head->next = second;
    head->object = box(0, 0, 1, 1);
    second->object = box(0, 0, 1, 1);
    // Only the head is destroyed here; it passes the call on along `next`, so `second` is freed as
    // well.
    head->destroy();
    EXPECT_EQ(PxLinkedList::_NUM_CACHED_PX_LIST, before + 2);
    EXPECT_FALSE(head->exists);
    EXPECT_FALSE(second->exists);
    EXPECT_EQ(head->object, nullptr);
    EXPECT_EQ(second->object, nullptr);
    // Both entries are already free and must not be counted or linked again. An entry that stood
    // in the free list twice could be handed out to two users at once.
    head->destroy();
    second->destroy();
    EXPECT_EQ(PxLinkedList::_NUM_CACHED_PX_LIST, before + 2);
    auto again = PxLinkedList::recycle();
    EXPECT_TRUE(again->exists);
    // A reused entry has to come without its link, because `next` also chains the free entries;
    // otherwise a new list would run on into the free list.
    EXPECT_EQ(again->next, nullptr);
    again->destroy();
}
