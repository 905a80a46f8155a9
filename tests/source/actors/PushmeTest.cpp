// The pushable block: one crawler step per push, its cell in the wall grid
// and its entry in the location table, corners refused by "NoCorner", the
// spikes it carries; and the player pushing it, or climbing it without the
// boots, without counting its cell as explored.

#include "tests/source/actors/ActorHarness.h"

#include "pxl/PxSprite.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/effects/particles/PxTypedEmitter.h"
#include "pxl/tweens/PxTween.h"
#include "source/actors/Player.h"
#include "source/actors/Pushme.h"
#include "source/actors/WallGrid.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using actortest::ActorHarness;
using actortest::ActorTest;
using actortest::gridFromText;
using actortest::gridToText;

namespace {

// The location entry of the block with object id `id`.
PixelPoint located(const lang::IntMap& locations, std::int32_t id) {
    // Nothing here guards against a missing entry, so callers pass the id the block was built
    // with; the test of an unknown id asks has() instead.
    auto entry = locations.get(id);
    return {entry.field("x").asFloat(), entry.field("y").asFloat()};
}

}  // namespace

// A push as the player gives it: the player's sense, 0.66 of the player's
// interval, then unpause; the block rests again when its step ends.
TEST(Pushme, OnePushIsOneCrawlerStep) {
    struct Case {
        const char* label;
        std::vector<std::string> grid;
        const char* type;
        // The resting block is itself a '#', so in the ledge case the mark moves from column 1 of
        // the top row to column 2 of the row below.
        std::vector<std::string> after;
        // Pixels, with tiles of 8: {16, 8} is column 2, row 1. A climb turns the block on the
        // spot, so its position stays {8, 0} and the angle alone changes.
        PixelPoint at;
        double angle;
        // The expected _currentInterval, with 0 standing for a refused push. The block's interval
        // is 0.66 * 0.25 = 0.165 s, scaled by the kind of step: 0.132 s flat, 0.099 s for the
        // climb, 0.198 s round the edge.
        double duration;
    } cases[] = {
        {"flat: one tile right", {".#...", "#####"}, "Normal", {"..#..", "#####"}, {16, 0}, 0, 0.8 * 0.165},
        {"wall ahead: climbs it", {".##..", "#####"}, "Normal", {".##..", "#####"}, {8, 0}, -90, 0.6 * 0.165},
        {"wall ahead, NoCorner: stays", {".##..", "#####"}, "NoCorner", {".##..", "#####"}, {8, 0}, 0, 0},
        {"ledge: round its edge", {".#...", "##..."}, "Normal", {".....", "###.."}, {16, 8}, 90, 1.2 * 0.165},
        {"ledge, NoCorner: stays", {".#...", "##..."}, "NoCorner", {".#...", "##..."}, {8, 0}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ActorHarness world;
        auto grid = gridFromText(c.grid);
        auto block = world.block(1, 0, grid, c.type, 7);
        ASSERT_TRUE(block->ispaused());
        // Sense and interval have to be set before unpause, which starts the step at once: by the
        // time it returns the cell is free and _currentInterval is fixed.
        block->setTurn(1, block->angle);
        block->interval = 0.66 * 0.25;
        block->unpause();
        if (c.duration == 0) {
            EXPECT_TRUE(block->paused) << "refused at once";
            EXPECT_EQ(grid->cell(1, 0), WallGrid::WALL) << "its cell is wall again before unpause returns";
        } else {
            EXPECT_FALSE(block->paused);
            EXPECT_FALSE(block->ispaused());
            EXPECT_EQ(grid->cell(1, 0), WallGrid::EMPTY) << "its cell is free while it moves";
            EXPECT_NEAR(block->_currentInterval, c.duration, 1e-12);
        }
        // Half a second outlasts the longest step (0.198 s), so a block that went on to a second
        // step would show up in the checks below.
        world.runUntil(0.5);
        EXPECT_TRUE(block->paused);
        EXPECT_TRUE(block->ispaused());
        EXPECT_EQ(gridToText(*grid, 5, 2), c.after);
        EXPECT_EQ((PixelPoint{block->x, block->y}), c.at);
        EXPECT_EQ(block->angle, c.angle);
        EXPECT_EQ(located(*world.locations, 7), c.at);
    }
}

TEST_F(ActorTest, ABlockNeverStepsOrAnimatesByItself) {
    auto grid = gridFromText({".#...", "#####"});
    auto block = h->block(1, 0, grid);
    block->get_animation()->add("walk", {0}, 10);
    block->emitter = lang::make<PxTypedEmitter>(0, 0);
    block->halo = lang::make<PxSprite>(0, 0);
    int steps = 0;
    block->onstep = [&] { ++steps; };
    block->pausing = false;
    h->runUntil(1);
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(block->x, 8);
    EXPECT_EQ(block->time, 0);
    EXPECT_EQ(block->emitter->x, 0) << "the emitter is not carried";
    EXPECT_EQ(block->halo->x, 0) << "nor the halo";
    // A countdown at 0 stayed at 0 above. Set by hand to 0.2, it loses one frame of 1/60 s and
    // reads about 0.1833.
    block->time = 0.2;
    h->step();
    EXPECT_NEAR(block->time, 0.2 - 1.0 / 60, 1e-12) << "only the countdown runs";
}

TEST_F(ActorTest, ASecondRestWritesTheCellAndTheLocationOnlyOnce) {
    auto grid = gridFromText({".....", "#####"});
    auto block = h->block(1, 0, grid, "Normal", 3);
    // Clearing paused lets the first onpaused take its full path; the second call then finds the
    // block already at rest.
    block->paused = false;
    block->onpaused();
    EXPECT_TRUE(block->paused);
    EXPECT_TRUE(block->pausing);
    EXPECT_FALSE(block->unpausing);
    // The cell and the recorded x are spoiled on purpose, with values a block resting at (8, 0)
    // would not write. If the second onpaused wrote again, they would turn back into WALL and 8.
    grid->set(1, 0, WallGrid::EMPTY);
    h->locations->get(3).setField("x", -1);
    block->onpaused();
    EXPECT_EQ(grid->cell(1, 0), WallGrid::EMPTY);
    EXPECT_EQ(h->locations->get(3).field("x").asInt(), -1);
}

// Tiles outside the grid's columns or above its first row write no cell;
// a row past a column's end lengthens the column. The location is still
// recorded; an id without an entry records nothing.
TEST_F(ActorTest, DoSolidWritesOnlyCellsOfTheGrid) {
    struct Case {
        const char* label;
        double x, y;
        // The tile the pixel position falls in, 8 pixels to a tile: x = -8 gives column -1, and x
        // = 24 gives column 3, one past the last column of this grid.
        std::int32_t column, row;
        bool written;
    } cases[] = {
        {"left of the grid", -8, 0, -1, 0, false},
        {"right of the grid", 24, 0, 3, 0, false},
        {"far right of the grid", 8000, 0, 1000, 0, false},
        {"above the grid", 8, -8, 1, -1, false},
        {"below a column's end", 8, 40, 1, 5, true},
        {"inside", 16, 8, 2, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto grid = gridFromText({"...", "..."});
        // Copied before the block is built, because building it marks its own cell (0, 0) as wall.
        // That cell is emptied again below, so any difference from this copy comes from doSolid.
        const WallGrid before = *grid;
        auto block = h->block(0, 0, grid, "Normal", 11);
        grid->set(0, 0, WallGrid::EMPTY);
        block->setPosition(c.x, c.y);
        block->doSolid(1);
        if (c.written) {
            EXPECT_EQ(grid->cell(c.column, c.row), WallGrid::WALL);
            // Row 5 lengthens a column of two rows to 6, while row 1 leaves it at 2.
            EXPECT_EQ(grid->rows(c.column), std::max(2, c.row + 1));
        } else {
            EXPECT_EQ(*grid, before);
        }
        EXPECT_EQ(located(*h->locations, 11), (PixelPoint{c.x, c.y}));
    }
    auto grid = gridFromText({"..."});
    auto block = h->block(0, 0, grid, "Normal", 12);
    // The harness made the entry under 12, so the changed ID matches none. doSolid must not create
    // an entry for 99, yet must still write the cell.
    block->ID = 99;
    block->setPosition(8, 0);
    block->doSolid(1);
    EXPECT_FALSE(h->locations->has(99));
    EXPECT_EQ(grid->cell(1, 0), WallGrid::WALL);
}

TEST_F(ActorTest, SpikesRideThreeQuartersOfATileAheadTurnedToTheTravel) {
    struct Case {
        const char* label;
        std::int32_t turn;
        double angle;
        PixelPoint at;
        // The block's angle plus 90 times its turn: 0 - 90 = -90, 0 + 90 = 90, 90 + 90 = 180.
        double spikeAngle;
    } cases[] = {
        {"floor, anticlockwise: left, at -90", -1, 0, {10, 16}, -90},
        {"floor, clockwise: right, at 90", 1, 0, {22, 16}, 90},
        {"left wall, clockwise: below, at 180", 1, 90, {16, 22}, 180},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Tile (2, 2) is pixel (16, 16), and three quarters of a tile is 6 pixels. Going left puts
        // the spikes at x = 10, going right at x = 22, and going down the left wall at y = 22.
        auto block = h->block(2, 2, gridFromText({"....", "....", "....", "...."}), "Spikes", 5, c.angle, c.turn);
        // The spikes start at (0, 0) and are attached after the block is built, so it is the
        // single update below that has to place and turn them.
        block->spikes = lang::make<Mobile>(0, 0);
        h->step();
        EXPECT_NEAR(block->spikes->x, c.at.x, 1e-9);
        EXPECT_NEAR(block->spikes->y, c.at.y, 1e-9);
        EXPECT_EQ(block->spikes->angle, c.spikeAngle);
    }
}

// The player walks into a resting block on the tile ahead.
TEST_F(ActorTest, WithPushyBootsThePlayerPushesTheBlockAndStepsIntoItsTile) {
    auto grid = gridFromText({"............", "############"});
    auto block = h->block(3, 0, grid, "Normal", 2);
    auto player = h->player(1, 0, grid);
    player->items = {"PushyBoots"};
    int cantPush = 0;
    player->cantpush = [&] { ++cantPush; };
    int steps = 0;
    player->onstep = [&] { ++steps; };
    // The player's second step tests (3, 0): the block rests there.
    while (steps < 2 && h->seconds() < 10) h->step();
    ASSERT_FALSE(block->ispaused());
    EXPECT_EQ(block->turn, 1);
    // The shorter interval lets the block finish its step before the player starts the next one;
    // the checks at each later step start depend on this.
    EXPECT_NEAR(block->interval, 0.66 * 0.25, 1e-12);
    EXPECT_EQ(h->playing(Player::PUSH_SOUND), 1);
    EXPECT_EQ(player->goal, (PixelPoint{24, 0})) << "into the freed tile";
    // Pushed on at every step: at each step start the block rests on the
    // tile ahead of the player's.
    int checked = 0;
    // The new handler must keep counting steps, since the loop below waits on that count.
    player->onstep = [&] {
        ++steps;
        EXPECT_TRUE(block->ispaused());
        // When onstep runs, goal still holds the tile the last step reached. After the first push
        // it is (24, 0), column 3, and the block rests in column 4.
        EXPECT_EQ(Crawler::toGrid(block->x, block->y).x, Crawler::toGrid(player->goal->x, player->goal->y).x + 1);
        EXPECT_EQ(located(*h->locations, 2), (PixelPoint{block->x, block->y}));
        const std::string top = gridToText(*grid, 12, 2)[0];
        // A second '#' would mean that the block left its old cell solid behind it; none would
        // mean that it did not mark its new one.
        EXPECT_EQ(std::count(top.begin(), top.end(), '#'), 1) << "one block cell: " << top;
        ++checked;
    };
    while (steps < 5 && h->seconds() < 10) h->step();
    // Steps 3, 4 and 5 each ran the checks; without this count the test would also pass if the
    // handler had not run.
    EXPECT_EQ(checked, 3);
    EXPECT_EQ(cantPush, 0);
}

TEST_F(ActorTest, WithoutTheBootsTheBlockIsAWallThePlayerClimbs) {
    auto grid = gridFromText({"........", "........", "########"});
    auto block = h->block(3, 1, grid, "Normal", 2);
    auto player = h->player(1, 1, grid);
    int cantPush = 0, steps = 0;
    std::vector<std::optional<PixelPoint>> from;
    std::vector<double> angles;
    player->cantpush = [&] { ++cantPush; };
    player->onstep = [&] {
        ++steps;
        // Recorded before the new step picks its target, so from[n] and angles[n] describe where
        // step n + 1 starts.
        from.push_back(player->goal);
        angles.push_back(player->angle);
    };
    while (steps < 2 && h->seconds() < 10) h->step();
    EXPECT_EQ(cantPush, 1) << "once per grid test of the block's tile";
    EXPECT_EQ(player->_toAngle, -90) << "an inner corner: up the block";
    EXPECT_TRUE(block->ispaused());
    // Up its near face and over its top.
    while (steps < 4 && h->seconds() < 10) h->step();
    // The second step met the block from tile (2, 1) and changed the angle but not the place, so
    // the third starts at the same pixel (16, 8).
    EXPECT_EQ(from[2], (PixelPoint{16, 8})) << "turned on the spot";
    EXPECT_EQ(angles[2], -90);
    EXPECT_EQ(from[3], (PixelPoint{24, 0})) << "on top of the block";
    EXPECT_EQ(angles[3], 0);
    // Going up the face and over the top adds no further refused push.
    EXPECT_EQ(cantPush, 1);
    EXPECT_EQ(grid->cell(3, 1), WallGrid::WALL);
    EXPECT_EQ((PixelPoint{block->x, block->y}), (PixelPoint{24, 8}));
}

// A block's cell is wall while the block rests, but it is neither marked
// explored nor counted: the block moves on and its cells would be counted
// again at every resting place.
TEST_F(ActorTest, ABlocksCellIsNeverCountedAsExplored) {
    struct Case {
        const char* label;
        std::vector<std::string> items;
        // "NoCorner" makes the pushed block stop at the wall in column 8 instead of climbing it,
        // which forces the player to climb the block where it rests, in column 7.
        const char* type;
    } cases[] = {
        {"climbed without the boots", {}, "Normal"},
        {"pushed along, then climbed at a wall", {"PushyBoots"}, "NoCorner"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ActorHarness world;
        auto grid = gridFromText({"..........", "........#.", "##########"});
        auto block = world.block(3, 1, grid, c.type, 2);
        auto player = world.player(1, 1, grid);
        player->items = c.items;
        // The unary plus turns the lambda, which captures nothing, into a plain function pointer:
        // a callback that does nothing when a push is refused.
        player->cantpush = +[] {};
        int steps = 0, threes = 0;
        player->onstep = [&] {
            ++steps;
            const TilePoint tile = Crawler::toGrid(block->x, block->y);
            // Checked only at rest, as a moving block's cell is empty. A cell marked explored
            // would no longer read WALL and would fail here.
            if (block->ispaused()) EXPECT_EQ(grid->cell(tile.x, tile.y), WallGrid::WALL) << "step " << steps;
        };
        while (steps < 16 && world.seconds() < 10) world.step();
        // Counted from the final grid. Had the player counted a block cell that the block later
        // freed or wrote over, explored would exceed the number of 3s.
        for (const auto& row : gridToText(*grid, 10, 3)) threes += std::count(row.begin(), row.end(), '3');
        EXPECT_EQ(player->explored, threes) << "every count is a cell marked 3";
        // Rules out a pass by 0 == 0 if the player had explored nothing.
        EXPECT_GT(player->explored, 0);
    }
}

TEST_F(ActorTest, ANoCornerBlockRefusingAPushIsClimbedInstead) {
    auto grid = gridFromText({".......", ".......", ".....#.", "#######"});
    auto block = h->block(4, 2, grid, "NoCorner", 2);
    auto player = h->player(2, 2, grid);
    player->items = {"PushyBoots"};
    int steps = 0;
    player->onstep = [&] { ++steps; };
    while (steps < 2 && h->seconds() < 10) h->step();
    EXPECT_TRUE(block->paused);
    // The block has the wall of column 5 ahead and refuses at once. Its cell has to be wall again
    // before unpause returns, because the player settles on the climb within the same step.
    EXPECT_EQ(grid->cell(4, 2), WallGrid::WALL);
    EXPECT_EQ(player->_toAngle, -90) << "the player climbs onto the block";
    // The push sound plays even though the block did not move.
    EXPECT_EQ(h->playing(Player::PUSH_SOUND), 1);
    EXPECT_EQ(player->explored, 1) << "the floor, not the block";
}

TEST_F(ActorTest, ABlockWithoutALocationTableStillWritesItsCell) {
    auto grid = gridFromText({"....", "####"});
    // Built directly rather than through the harness, so that the table can be null. The position
    // is in pixels: (8, 0) is tile (1, 0).
    auto block = lang::make<Pushme>(8.0, 0.0, grid, "Normal", nullptr);
    block->doSolid(1);
    EXPECT_EQ(grid->cell(1, 0), WallGrid::WALL);
    block->destroy();
}

TEST_F(ActorTest, DestroyingAMovingBlockStopsItsStep) {
    auto grid = gridFromText({".#...", "#####"});
    auto block = h->block(1, 0, grid);
    block->interval = 0.165;
    block->unpause();
    // A copy of the pointer keeps the tween reachable after destroy, so its active flag can still
    // be read.
    auto step = block->tween;
    ASSERT_TRUE(step && step->active);
    block->destroy();
    EXPECT_FALSE(step->active);
    EXPECT_FALSE(block->exists);
    EXPECT_EQ(block->locations, nullptr);
    // Well past the 0.132 s a flat step takes at this interval. A tween still running would have
    // ended by now and put the block to rest, setting paused.
    h->runUntil(0.5);
    EXPECT_FALSE(block->paused) << "its step never ends in a rest";
}
