// The grid itself: loading with its clean-up, remap and random steps, cell
// reads and writes, re-tiling around a changed cell, and the auto-tiling
// rules with their tables. The graphics operations are recorded by a
// subclass instead of drawing anything.

#include "lang/Exception.h"
#include "pxl/tile/PxBaseTilemap.h"
#include "pxl/tile/PxTilemapAutoTiling.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Records the calls of the operations a concrete tilemap provides.
class RecordingTilemap : public PxBaseTilemap {
    LANG_CLASS(RecordingTilemap, PxBaseTilemap)

public:
    // One entry per call in call order, so a test can compare a whole sequence and notice extra
    // calls as well as missing ones.
    std::vector<std::string> calls;
    // Values updateTile was called with, in order.
    std::vector<std::int32_t> updated;

    void updateTile(std::int32_t index) override {
        calls.push_back("updateTile " + std::to_string(index));
        updated.push_back(index);
    }
    // The arguments are dropped because the tests look only at the order of calls.
    // getTileIndexByCoords and overlapsWithCallback are not replaced here and still raise the base
    // class's error.
    void cacheGraphics(std::int32_t, std::int32_t, const lang::Dynamic&) override { calls.push_back("cacheGraphics"); }
    void initTileObjects() override { calls.push_back("initTileObjects"); }
    void updateMap() override { calls.push_back("updateMap"); }
    void computeDimensions() override { calls.push_back("computeDimensions"); }
    void setDirty(bool dirty) override { calls.push_back(std::string("setDirty ") + (dirty ? "true" : "false")); }

    // Loading calls several of these operations itself. Clearing both lists afterwards leaves only
    // what the test triggers.
    void forget() {
        calls.clear();
        updated.clear();
    }

protected:
    RecordingTilemap() = default;
    void init() { Super::init(); }
};

LANG_DEFINE_CLASS(RecordingTilemap, "tests.RecordingTilemap", nullptr)

std::shared_ptr<RecordingTilemap> loaded(const std::vector<std::int32_t>& cells, std::int32_t width,
                                         std::int32_t height,
                                         std::optional<PxTilemapAutoTiling> mode = std::nullopt) {
    // Loads with an empty graphic, since the recorder draws nothing, and leaves the starting, draw
    // and collide indices at their defaults. The log is emptied before the map is returned.
    auto map = lang::make<RecordingTilemap>();
    map->loadMapFromArray(cells, width, height, lang::Dynamic(), 0, 0, mode);
    map->forget();
    return map;
}

using Cells = std::vector<std::int32_t>;

}  // namespace

TEST(PxBaseTilemap, StartsEmptyAsAnImmovableTilemapObject) {
    auto map = lang::make<RecordingTilemap>();
    EXPECT_EQ(map->pxlType, 3);
    EXPECT_TRUE(map->immovable);
    EXPECT_FALSE(map->moves);
    EXPECT_EQ(map->autoTiling, PxTilemapAutoTiling::OFF);
    EXPECT_EQ(map->totalTiles, 0);
    EXPECT_TRUE(map->_data.empty());
    // Cell 0 is already past the end of an empty array, and such a read answers 0 instead of
    // failing.
    EXPECT_EQ(map->getTile(0, 0), 0);
}

TEST(PxBaseTilemap, LoadCopiesTheArrayAndClearsNegativeCells) {
    // Kept in a variable so that the last comparison can show the clean-up worked on a copy: -3
    // becomes 0 in the map but stays -3 here.
    Cells callers{-3, 0, 5};
    auto map = loaded(callers, 3, 1);
    EXPECT_EQ(map->_data, (Cells{0, 0, 5}));
    EXPECT_EQ(map->totalTiles, 3);
    EXPECT_EQ(callers, (Cells{-3, 0, 5}));

    // The length is taken as it is, whatever the width and height say.
    auto six = loaded({1, 2, 3, 4, 5, 6}, 2, 2);
    // The total follows the array, 6, and not 2 x 2 = 4.
    EXPECT_EQ(six->totalTiles, 6);
}

TEST(PxBaseTilemap, LoadBuildsGraphicsLastInTheirOrder) {
    auto map = lang::make<RecordingTilemap>();
    map->loadMapFromArray({1, 2}, 2, 1, lang::Dynamic("sheet"));
    // The whole log is compared, so an updateTile or setDirty during loading would fail the test
    // as well as a changed order.
    EXPECT_EQ(map->calls, (std::vector<std::string>{"cacheGraphics", "initTileObjects", "computeDimensions", "updateMap"}));
}

TEST(PxBaseTilemap, AutoTilingForcesTheThreeIndicesToOne) {
    struct Case {
        const char* label;
        std::optional<PxTilemapAutoTiling> mode;
        std::int32_t starting, draw, collide;
        std::int32_t wantStarting, wantDraw, wantCollide;
    } cases[] = {
        {"AUTO ignores the caller's indices", PxTilemapAutoTiling::AUTO, 3, 4, 7, 1, 1, 1},
        {"FULL too", PxTilemapAutoTiling::FULL, 0, 0, 0, 1, 1, 1},
        {"OFF keeps them", PxTilemapAutoTiling::OFF, 2, 4, 7, 2, 4, 7},
        {"a negative starting index counts as 0", std::nullopt, -2, 1, 1, 0, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto map = lang::make<RecordingTilemap>();
        // Auto-tiling writes tile numbers from 1 upwards and leaves 0 for empty cells, so drawing
        // and colliding must both begin at 1. Without a mode, the draw and collide indices pass
        // through and only a negative starting index is raised to 0.
        map->loadMapFromArray({1}, 1, 1, lang::Dynamic(), 0, 0, c.mode, c.starting, c.draw, c.collide);
        EXPECT_EQ(map->_startingIndex, c.wantStarting);
        EXPECT_EQ(map->_drawIndex, c.wantDraw);
        EXPECT_EQ(map->_collideIndex, c.wantCollide);
    }
}

TEST(PxBaseTilemap, RemapAndRandomStepsSeeTheValuesBeforeThem) {
    auto map = lang::make<RecordingTilemap>();
    // The cell's value is the position in this table: 1 becomes 7, 0 stays 0, and 2 lies past the
    // two entries and is left alone.
    map->customTileRemap = Cells{0, 7};
    map->loadMapFromArray({1, 2, 0}, 3, 1, lang::Dynamic());
    EXPECT_EQ(map->_data, (Cells{7, 2, 0}));

    // 3 listed twice: both entries draw a number, the second one decides.
    auto random = lang::make<RecordingTilemap>();
    random->_randomIndices = Cells{3, 3};
    // Choices pair with the indices by position. With the fixed 0.6 and two choices, 0.6 x 2 = 1.2
    // selects entry 1, so the cell would get 11 and then 21. The second step must still see the
    // original 3; if it saw 11 it would not match and 11 would remain.
    random->_randomChoices = std::vector<Cells>{{10, 11}, {20, 21}};
    int draws = 0;
    random->_randomLambda = lang::Func<double()>([&draws] {
        ++draws;
        return 0.6;
    });
    random->loadMapFromArray({3, 1}, 2, 1, lang::Dynamic());
    EXPECT_EQ(random->_data, (Cells{21, 1}));
    EXPECT_EQ(draws, 2);
}

TEST(PxBaseTilemap, GetTileReadsByCellIndexWithoutCheckingTheColumn) {
    // Each cell holds its own index, so the value read shows which index was computed.
    auto map = loaded({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 4, 3);
    struct Case {
        const char* label;
        std::int32_t x, y, expected;
    } cases[] = {
        {"inside", 2, 1, 6},
        {"column past the width reads the next row", 4, 0, 4},
        {"row past the end", 0, 3, 0},
        {"before the first cell", -1, 0, 0},
        {"a huge row does not overflow", 0, 2147483647, 0},
    };
    // The index is y x 4 + x: (2, 1) gives 6, (4, 0) gives 4 and (0, 3) gives 12, one past the
    // end, which reads as 0. For the huge row the product does not fit in 32 bits, and signed
    // overflow is undefined in C++.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(map->getTile(c.x, c.y), c.expected);
    }
}

TEST(PxBaseTilemap, SetTileAcceptsOrRefusesCells) {
    struct Case {
        const char* label;
        std::int32_t x, y;
        bool accepted;
        std::int32_t changedCell;  // -1: nothing changes
    } cases[] = {
        {"inside", 1, 2, true, 9},
        {"column at the width", 4, 0, false, -1},
        {"row at the height", 0, 3, false, -1},
        {"negative column writes the cell the formula gives", -1, 1, true, 3},
        {"far negative stores nothing but is accepted", 0, -1000, true, -1},
    };
    // Columns and rows are checked against the upper bounds only. (-1, 1) gives 1 x 4 - 1 = 3 and
    // writes that cell; (0, -1000) gives -4000, writes nothing and still returns true. A true
    // result therefore does not prove that a cell changed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Cells before(12, 1);
        auto map = loaded(before, 4, 3);
        EXPECT_EQ(map->setTile(c.x, c.y, 9, false), c.accepted);
        // Comparing the whole array also catches a write that lands in some other cell.
        Cells expected = before;
        if (c.changedCell >= 0) expected[static_cast<std::size_t>(c.changedCell)] = 9;
        EXPECT_EQ(map->_data, expected);
        EXPECT_TRUE(map->calls.empty());
    }
}

TEST(PxBaseTilemap, SetTileByIndexRefreshesOnlyWhenAsked) {
    auto map = loaded(Cells(12, 0), 4, 3);
    // A 4x3 map has cells 0 to 11, so 12 is the first index refused, and nothing is refreshed for
    // it.
    EXPECT_FALSE(map->setTileByIndex(12, 5));
    EXPECT_TRUE(map->calls.empty());

    EXPECT_TRUE(map->setTileByIndex(5, 5, false));
    EXPECT_TRUE(map->calls.empty());

    // Written directly so that resetting the cell leaves no entry in the log.
    map->_data[5] = 0;
    EXPECT_TRUE(map->setTile(1, 1, 5));
    // (1, 1) is cell 1 x 4 + 1 = 5, and the tile stored is also 5. The number passed to updateTile
    // is the tile value, not the position.
    EXPECT_EQ(map->calls, (std::vector<std::string>{"setDirty true", "updateTile 5"}));

    // A negative index stores nothing and refreshes tile index 0.
    map->forget();
    EXPECT_TRUE(map->setTileByIndex(-4, 3));
    // The refresh names 0 and not the 3 passed in, because no cell holds that 3.
    EXPECT_EQ(map->calls, (std::vector<std::string>{"setDirty true", "updateTile 0"}));
}

TEST(PxBaseTilemap, SetTileWithAutoTilingReTilesTheBlockAroundTheCell) {
    // 4x3, AUTO: filling (0, 0) re-tiles (0,0), (1,0), (0,1), (1,1) in that
    // order, each followed by updateTile with its new value.
    auto map = loaded({0, 1, 0, 0,   //
                       1, 1, 0, 0,   //
                       0, 0, 0, 0},  //
                      4, 3, PxTilemapAutoTiling::AUTO);
    EXPECT_TRUE(map->setTile(0, 0, 1));
    const Cells& d = map->_data;
    EXPECT_EQ(map->calls.front(), "setDirty true");
    // Of the 3x3 block around (0, 0) only four cells lie inside the map. The other two work out as
    // d[1] = 1+1+4+8 = 14 and d[4] = 1+1+2+8 = 12.
    EXPECT_EQ(map->updated, (Cells{d[0], d[1], d[4], d[5]}));
    // (0,0): up and left outside, right and down filled: 1+1+2+4+8 = 16.
    EXPECT_EQ(d[0], 16);
    // (1,1): up filled, right empty, down empty, left filled: 1+1+8 = 10.
    EXPECT_EQ(d[5], 10);
    // Cells further away keep their values.
    EXPECT_EQ(d[2], 0);
}

TEST(PxBaseTilemap, AutoTilingTables) {
    using M = PxTilemapAutoTiling;
    // ALT numbers like AUTO, but a cell that reaches 16 is changed by an empty diagonal: up-left
    // gives 3, up-right gives 5. FULL builds a mask clockwise from up = 1, up-right = 2, right = 4
    // to up-left = 128. A diagonal counts only when both sides next to it are filled. In the
    // up-left case the centre has 255 - 128 = 127, which is tile 34. Neighbours outside the map
    // count as filled in these modes.
    struct Case {
        const char* label;
        M mode;
        std::int32_t width, height;
        Cells cells, expected;
    } cases[] = {
        {"AUTO: a lone centre cell", M::AUTO, 3, 3, {0, 0, 0, 0, 1, 0, 0, 0, 0}, {0, 0, 0, 0, 1, 0, 0, 0, 0}},
        {"AUTO: a 1x1 map is closed on every side", M::AUTO, 1, 1, {1}, {16}},
        {"AUTO: a full 3x3 map", M::AUTO, 3, 3, Cells(9, 5), Cells(9, 16)},
        {"ALT: empty up-left diagonal", M::ALT, 3, 3, {0, 1, 1, 1, 1, 1, 1, 1, 1}, {0, 8, 16, 15, 3, 16, 16, 16, 16}},
        {"ALT: empty down-left and up-right, the later wins",
         M::ALT,
         3,
         3,
         {1, 1, 0, 1, 1, 1, 0, 1, 1},
         {16, 14, 0, 12, 5, 15, 0, 8, 16}},
        {"FULL: empty up-left corner gives tile 34", M::FULL, 3, 3, {0, 1, 1, 1, 1, 1, 1, 1, 1},
         {0, 13, 47, 32, 34, 47, 47, 47, 47}},
        {"FULL: a 1x1 map is mask 255", M::FULL, 1, 1, {1}, {47}},
        {"FULL: a lone centre cell is mask 0", M::FULL, 3, 3, {0, 0, 0, 0, 1, 0, 0, 0, 0}, {0, 0, 0, 0, 1, 0, 0, 0, 0}},
        {"FULL: up and right without up-right is mask 5", M::FULL, 3, 3, {0, 1, 0, 0, 1, 1, 0, 0, 0},
         {0, 7, 0, 0, 4, 16, 0, 0, 0}},
        {"FULL: with up-right too it is mask 7", M::FULL, 3, 3, {0, 1, 1, 0, 1, 1, 0, 0, 0},
         {0, 13, 47, 0, 5, 37, 0, 0, 0}},
        {"OFF changes nothing", M::OFF, 3, 1, {4, 0, 9}, {4, 0, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Loading already applies the mode, so the result can be read without calling autoTile.
        auto map = loaded(c.cells, c.width, c.height, c.mode);
        EXPECT_EQ(map->_data, c.expected);
    }
}

TEST(PxBaseTilemap, AutoTileTreatsANegativeCellAsFilledButAsAnEmptyNeighbour) {
    auto map = loaded(Cells(3, 0), 3, 1, PxTilemapAutoTiling::AUTO);
    // Set directly because loading would turn the -1 into 0.
    map->_data = {-1, 1, 0};
    map->autoTile(0);
    // Itself: replaced (up, down and left outside; right filled).
    EXPECT_EQ(map->_data[0], 16);
    // The call before replaced the -1 with 16, so it has to be put back for the neighbour's check.
    map->_data[0] = -1;
    map->autoTile(1);
    // Its right neighbour: left counts as empty.
    EXPECT_EQ(map->_data[1], 1 + 1 + 4);
}

TEST(PxBaseTilemap, AutoTilingWithoutColumnsChangesNothing) {
    // With a width of 0, finding a cell's column from its index would mean dividing by zero, so
    // the cells must pass through untouched.
    auto map = loaded({1, 1}, 0, 2, PxTilemapAutoTiling::AUTO);
    EXPECT_EQ(map->_data, (Cells{1, 1}));
    // The index is below the two cells held, so the write is accepted, and the 3 stays as stored
    // although the mode is AUTO.
    EXPECT_TRUE(map->setTileByIndex(0, 3));
    EXPECT_EQ(map->_data, (Cells{3, 1}));
}

TEST(PxBaseTilemap, OffsetTableGivesTilesOneToFortySevenInMaskOrder) {
    // These are the masks in which a diagonal bit appears only together with both neighbouring
    // side bits. 7 = 1 + 2 + 4 is listed, while 2 or 3 cannot occur.
    const Cells masks{0,   1,   4,   5,   7,   16,  17,  20,  21,  23,  28,  29,  31,  64,  65,  68,
                      69,  71,  80,  81,  84,  85,  87,  92,  93,  95,  112, 113, 116, 117, 119, 124,
                      125, 127, 193, 197, 199, 209, 213, 215, 221, 223, 241, 245, 247, 253, 255};
    ASSERT_EQ(masks.size(), 47u);
    std::vector<bool> listed(256, false);
    for (std::size_t i = 0; i < masks.size(); ++i) {
        const std::int32_t mask = masks[i];
        listed[static_cast<std::size_t>(mask)] = true;
        SCOPED_TRACE(mask);
        // The tile is the mask minus its offset plus 1. Mask 7 sits at position 4, so its offset
        // must be 3, and 7 - 3 + 1 gives tile 5.
        EXPECT_EQ(mask - PxBaseTilemap::offsetAutoTile[static_cast<std::size_t>(mask)] + 1,
                  static_cast<std::int32_t>(i) + 1);
    }
    // The remaining 209 entries belong to masks the tiling does not produce and must stay 0.
    for (std::size_t mask = 0; mask < 256; ++mask)
        if (!listed[mask]) EXPECT_EQ(PxBaseTilemap::offsetAutoTile[mask], 0) << mask;
}

TEST(PxBaseTilemap, OperationsWithoutAConcreteTilemapRaiseTheirName) {
    // A bare base: every concrete operation is missing.
    auto map = lang::make<PxBaseTilemap>();
    struct Case {
        const char* expected;
        std::function<void()> call;
    } cases[] = {
        {"updateTile must be implemented", [&] { map->updateTile(0); }},
        {"cacheGraphics must be implemented", [&] { map->cacheGraphics(0, 0, lang::Dynamic()); }},
        {"initTileObjects must be implemented", [&] { map->initTileObjects(); }},
        {"updateMap must be implemented", [&] { map->updateMap(); }},
        {"computeDimensions must be implemented", [&] { map->computeDimensions(); }},
        {"getTileIndexByCoords must be implemented", [&] { map->getTileIndexByCoords(nullptr); }},
        {"overlapsWithCallback must be implemented", [&] { map->overlapsWithCallback(nullptr); }},
        {"setDirty must be implemented", [&] { map->setDirty(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        try {
            c.call();
            // Reached only when nothing was raised. It records the failure without leaving the
            // loop, so the remaining operations are still tried.
            ADD_FAILURE() << "no error";
        } catch (const lang::Exception& e) {
            EXPECT_STREQ(e.what(), c.expected);
        }
    }
}

TEST(PxBaseTilemap, AutoTilingModeNames) {
    EXPECT_EQ(toString(PxTilemapAutoTiling::OFF), "PxTilemapAutoTiling.OFF");
    EXPECT_EQ(toString(PxTilemapAutoTiling::FULL), "PxTilemapAutoTiling.FULL");
}
