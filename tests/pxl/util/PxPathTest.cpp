/*
 * Drives a path follower by hand, placing the object and calling update with the elapsed seconds.
 * An update that finds the object close enough to its node calls on to advancePath, which snaps
 * the object to that node and picks the next one; the velocity is then steered towards it. Past
 * either end of the list, the mode decides whether to wrap, bounce or finish. While the path runs,
 * the object is immovable, and onEnd gives it back its own flag.
 */
#include "pxl/util/PxPath.h"

#include "pxl/PxObject.h"
#include "pxl/math/PxPoint.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A 10 × 10 object following a path over `nodes`, path started.
struct Rig {
    // The path refers to its object weakly, so this pointer keeps the object alive. The object in
    // turn holds the path.
    std::shared_ptr<PxObject> obj;
    std::shared_ptr<PxPath> path;
    int completions = 0;

    explicit Rig(std::vector<std::pair<double, double>> nodes, double speed = 100) {
        obj = lang::make<PxObject>(0, 0, 10, 10);
        std::vector<std::shared_ptr<PxPoint>> points;
        for (auto [x, y] : nodes) points.push_back(PxPoint::get(x, y));
        path = lang::make<PxPath>(points);
        path->object = obj;
        path->speed = speed;
        path->active = true;
        // Makes the next update save the object's immovable flag and set it to true.
        path->_firstUpdate = true;
        // The callback keeps the address of this Rig, so a Rig must not be copied or moved once
        // built.
        path->onComplete = [this](std::shared_ptr<PxPath>) { ++completions; };
        obj->path = path;
    }
    // Places the object's centre at (x, y).
    void centreAt(double x, double y) { obj->setPosition(x - 5, y - 5); }
};

}  // namespace

TEST(PxPath, SpeedZeroOnlyTakesOverImmovable) {
    Rig rig({{10, 0}, {20, 0}}, 0);
    rig.centreAt(10, 0);
    rig.obj->velocity->set(3, 4);
    rig.path->_autoRotate = true;
    // An angle the object doesn't have: had update gone on to rotate it, the object's angle would
    // no longer be 0.
    rig.path->angle = 45;
    // Repeated because a second save of the flag would read the true set by the first update and
    // lose the original false.
    for (int i = 0; i < 3; ++i) rig.path->update(0.1);
    EXPECT_TRUE(rig.obj->immovable);
    EXPECT_EQ(rig.path->_wasObjectImmovable, std::optional<bool>(false));
    EXPECT_EQ(rig.path->nodeIndex, 0);
    EXPECT_EQ(rig.obj->velocity->x, 3);
    EXPECT_EQ(rig.obj->velocity->y, 4);
    EXPECT_EQ(rig.obj->angle, 0);
    EXPECT_TRUE(rig.path->active);
    EXPECT_FALSE(rig.path->finished);
    EXPECT_EQ(rig.completions, 0);
}

// A node is reached when the distance is less than speed × elapsed, here 100 × 0.1 = 10. From x =
// 0 the node is exactly 10 away and not reached; from 0.001 it is 9.999 away and is.
TEST(PxPath, ArrivalIsStrict) {
    Rig rig({{10, 0}, {20, 0}});
    rig.centreAt(0, 0);
    rig.path->update(0.1);  // exactly speed × elapsed away
    EXPECT_EQ(rig.path->nodeIndex, 0);
    EXPECT_EQ(rig.obj->velocity->x, 100);
    EXPECT_EQ(rig.obj->velocity->y, 0);
    EXPECT_EQ(rig.path->angle, 90);

    rig.centreAt(0.001, 0);
    rig.path->update(0.1);
    EXPECT_EQ(rig.path->nodeIndex, 1);
    // Snapped onto node 0, then steered towards node 1.
    EXPECT_EQ(rig.obj->x, 5);
    EXPECT_EQ(rig.obj->y, -5);
    EXPECT_EQ(rig.obj->velocity->x, 100);
}

// Angles start at 0 for up and grow clockwise: right is 90, down 180, left -90.
TEST(PxPath, VelocityTowardsNodes) {
    struct Case {
        const char* label;
        double nx, ny;
        // The diagonal expects 70.78 where exact trigonometry gives 70.71, and the tolerance of
        // 0.01 tells the two apart.
        double vx, vy, angle;
    } cases[] = {
        {"left", -50, 0, -100, 0, -90},
        {"up", 0, -50, 0, -100, 0},
        {"down", 0, 50, 0, 100, 180},
        {"down right", 50, 50, 70.78, 70.78, 135},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Rig rig({{c.nx, c.ny}});
        rig.centreAt(0, 0);
        rig.path->update(0.1);
        EXPECT_NEAR(rig.obj->velocity->x, c.vx, 0.01);
        EXPECT_NEAR(rig.obj->velocity->y, c.vy, 0.01);
        EXPECT_NEAR(rig.path->angle, c.angle, 1e-9);
    }
}

TEST(PxPath, StopAtLastEndsAndStopsTheObject) {
    Rig rig({{0, 0}, {10, 0}, {20, 0}});
    // Starts on the last node with the object already there, so the first update ends the path.
    rig.path->nodeIndex = 2;
    rig.centreAt(20, 0);
    rig.obj->velocity->set(5, 5);
    rig.path->update(0.1);
    EXPECT_EQ(rig.path->nodeIndex, 2);
    EXPECT_TRUE(rig.path->finished);
    EXPECT_FALSE(rig.path->active);
    EXPECT_EQ(rig.completions, 1);
    EXPECT_EQ(rig.obj->velocity->x, 0);
    EXPECT_EQ(rig.obj->velocity->y, 0);
    // The object got its own immovable flag back.
    EXPECT_FALSE(rig.obj->immovable);
}

// _inc is the step direction, 1 or -1. With two nodes, index 1 steps to 2, past the end, so
// bouncing flips _inc and goes to 0. With a single node there is nowhere to bounce to, and the
// index is held at 0 although _inc still flips.
TEST(PxPath, EndModes) {
    struct Case {
        const char* label;
        int mode;
        int nodes;
        int startIndex;
        int inc;
        int expectedIndex;
        int expectedInc;
        bool finished;
    } cases[] = {
        {"wrap to first", PxPath::WRAP_TO_FIRST, 3, 2, 1, 0, 1, false},
        {"bounce at the far end", PxPath::BOUNCE, 2, 1, 1, 0, -1, false},
        {"bounce at the near end", PxPath::BOUNCE, 3, 0, -1, 1, 1, false},
        {"bounce with one node", PxPath::BOUNCE, 1, 0, 1, 0, -1, false},
        {"wrap to last", PxPath::WRAP_TO_LAST, 3, 0, -1, 2, -1, false},
        {"stop at first", PxPath::STOP_AT_FIRST, 3, 0, -1, 0, -1, true},
        {"stop at last", PxPath::STOP_AT_LAST, 3, 2, 1, 2, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::pair<double, double>> nodes;
        for (int i = 0; i < c.nodes; ++i) nodes.push_back({i * 10.0, 0});
        Rig rig(nodes);
        rig.path->_mode = c.mode;
        rig.path->nodeIndex = c.startIndex;
        rig.path->_inc = c.inc;
        // Passing false leaves out the snap, so only the choice of the next node is tested.
        auto node = rig.path->advancePath(false);
        EXPECT_EQ(rig.path->nodeIndex, c.expectedIndex);
        EXPECT_EQ(rig.path->_inc, c.expectedInc);
        EXPECT_EQ(node, rig.path->_nodes[static_cast<std::size_t>(c.expectedIndex)]);
        // Wrapping and bouncing also call onComplete, so one call does not mean that the path has
        // finished.
        EXPECT_EQ(rig.completions, 1);
        EXPECT_EQ(rig.path->finished, c.finished);
        EXPECT_EQ(rig.path->active, !c.finished);
    }
}

TEST(PxPath, StepInsideTheListDoesNotComplete) {
    Rig rig({{0, 0}, {10, 0}, {20, 0}});
    EXPECT_EQ(rig.path->advancePath(false), rig.path->_nodes[1]);
    EXPECT_EQ(rig.completions, 0);
    // Stepping past the end with a mode that only guards the other end
    // gives no node.
    rig.path->_mode = PxPath::STOP_AT_FIRST;
    rig.path->nodeIndex = 2;
    EXPECT_EQ(rig.path->advancePath(false), nullptr);
    // The index is left outside the list, which is the state the next update has to cope with.
    EXPECT_EQ(rig.path->nodeIndex, 3);
    // An update with no node at the index leaves everything alone.
    rig.obj->velocity->set(1, 2);
    rig.path->update(0.1);
    EXPECT_EQ(rig.obj->velocity->x, 1);
}

TEST(PxPath, SnapPlacesTheCentreWithAutoCenter) {
    Rig rig({{50, 60}, {0, 0}});
    // Snapping is the default and uses the node being left, (50, 60), not the one returned.
    // Centred on it, the 10 by 10 object has its corner at (45, 55).
    rig.path->advancePath();
    EXPECT_EQ(rig.obj->x, 45);
    EXPECT_EQ(rig.obj->y, 55);

    Rig corner({{50, 60}, {0, 0}});
    corner.path->autoCenter = false;
    corner.path->advancePath();
    EXPECT_EQ(corner.obj->x, 50);
    EXPECT_EQ(corner.obj->y, 60);

    Rig xOnly({{50, 60}, {0, 0}});
    // The axis restriction goes into the same _mode field as the end behaviour. The object keeps
    // its starting y of 0.
    xOnly.path->_mode = PxPath::X_ONLY;
    xOnly.path->advancePath();
    EXPECT_EQ(xOnly.obj->x, 45);
    EXPECT_EQ(xOnly.obj->y, 0);
}

TEST(PxPath, ImmovableIsRestoredOnlyOnce) {
    Rig rig({{0, 0}});
    rig.path->_wasObjectImmovable = false;
    rig.obj->set_immovable(true);
    rig.path->onEnd();
    EXPECT_FALSE(rig.obj->immovable);
    // Set again after the first onEnd, as a later owner of the object might. The saved flag is
    // used up by then, so the second onEnd must leave this value alone.
    rig.obj->set_immovable(true);
    rig.path->onEnd();
    EXPECT_TRUE(rig.obj->immovable);
    EXPECT_EQ(rig.path->cancel(), rig.path);
}

TEST(PxPath, AutoRotateTurnsTheObject) {
    Rig rig({{0, 50}});
    rig.path->_autoRotate = true;
    // A spin left running would turn the object away from the path's angle, so it has to be
    // cleared.
    rig.obj->angularVelocity = 30;
    rig.centreAt(0, 0);
    rig.path->update(0.1);
    EXPECT_EQ(rig.obj->angle, 180);
    EXPECT_EQ(rig.obj->angularVelocity, 0);
}

TEST(PxPath, DestroyReturnsNodesAndDropsReferences) {
    Rig rig({{0, 0}, {1, 1}, {2, 2}});
    // Zeroed after the Rig has taken its points, so the count after destroy is exactly the three
    // given back.
    PxPoint::_pool._count = 0;
    // A copy, because destroy empties the path's own list.
    auto nodes = rig.path->_nodes;
    rig.path->destroy();
    EXPECT_EQ(PxPoint::_pool._count, 3);
    for (const auto& n : nodes) EXPECT_TRUE(n->_inPool);
    EXPECT_TRUE(rig.path->_nodes.empty());
    EXPECT_TRUE(rig.path->object.expired());
    EXPECT_FALSE(static_cast<bool>(rig.path->onComplete));
    // A late update on a destroyed path, with no object and no nodes, must do nothing.
    rig.path->update(0.1);
}
