// The wall grid: cells addressed [column][row], set or unset, written only
// inside its columns, copied whole, and written out as the save record
// holds it.

#include "source/actors/WallGrid.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <type_traits>

static_assert(std::is_copy_constructible_v<WallGrid>, "continue and respawn copy the grid");

TEST(WallGrid, ReadsCellsAndTellsWalls) {
    // Filling with 0 makes the untouched cells set, so the "empty" case reads 0 while a cell
    // outside the grid reads nullopt.
    WallGrid grid(3, 2, 0);
    grid.set(1, 1, WallGrid::WALL);
    grid.set(2, 0, WallGrid::EXPLORED);
    struct Case {
        const char* label;
        std::int32_t column, row;
        // Explored cells hold 3 and still count as walls, so isWall cannot simply compare with
        // WALL, which is 1.
        std::optional<std::int32_t> value;
        bool wall;
    } cases[] = {
        {"empty", 0, 0, 0, false},
        {"wall", 1, 1, 1, true},
        {"explored", 2, 0, 3, true},
        {"negative column", -1, 0, std::nullopt, false},
        {"column past the end", 3, 0, std::nullopt, false},
        {"negative row", 0, -1, std::nullopt, false},
        {"row past the end", 0, 2, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(grid.cell(c.column, c.row), c.value);
        EXPECT_EQ(grid.isWall(c.column, c.row), c.wall);
    }
    EXPECT_EQ(grid.columns(), 3);
    // The argument is a column index, since columns can differ in length; an index outside the
    // grid gives 0 rows.
    EXPECT_EQ(grid.rows(2), 2);
    EXPECT_EQ(grid.rows(5), 0);
    EXPECT_EQ(grid.rows(-1), 0);
}

TEST(WallGrid, StartsUnsetUnlessFilledAndIgnoresNegativeSizes) {
    WallGrid unset(2, 2);
    EXPECT_EQ(unset.cell(1, 1), std::nullopt);
    EXPECT_FALSE(unset.isWall(1, 1));
    WallGrid negative(-3, -1);
    EXPECT_EQ(negative.columns(), 0);
    // The negative row count leaves column 0 with no cells, even though a fill value of 1 is
    // given.
    EXPECT_EQ(WallGrid(2, -1, 1).rows(0), 0);
}

TEST(WallGrid, SetWritesInsideItsColumnsAndLengthensAColumn) {
    WallGrid grid(2, 2, 0);
    EXPECT_TRUE(grid.set(0, 2, WallGrid::EXPLORED)) << "the row just past the end";
    EXPECT_EQ(grid.rows(0), 3);
    EXPECT_EQ(grid.cell(0, 2), WallGrid::EXPLORED);
    // Row 4 in a column of 2 rows makes its length 5: rows 2 and 3 are the gap, row 4 the wall.
    EXPECT_TRUE(grid.set(1, 4, WallGrid::WALL));
    EXPECT_EQ(grid.rows(1), 5);
    EXPECT_EQ(grid.rows(0), 3) << "only that column grows";
    EXPECT_EQ(grid.cell(1, 2), std::nullopt) << "the cells in between stay unset";
    EXPECT_EQ(grid.cell(1, 4), 1);
    // Comparing with this copy shows that a refused write changes no cell and no column length.
    const WallGrid before = grid;
    EXPECT_FALSE(grid.set(-1, 0, 1));
    EXPECT_FALSE(grid.set(2, 0, 1));
    EXPECT_FALSE(grid.set(0, -1, 1));
    EXPECT_EQ(grid, before);
}

TEST(WallGrid, ACopyIsIndependent) {
    auto grid = std::make_shared<WallGrid>(2, 1, 1);
    WallGrid copy = *grid;
    // The write comes after the copy, so a copy sharing its cells with the source would read 0
    // below.
    grid->set(0, 0, WallGrid::EMPTY);
    EXPECT_EQ(copy.cell(0, 0), 1);
    EXPECT_NE(copy, *grid);
}

TEST(WallGrid, WritesColumnsOfIntegersWithNullForUnsetCells) {
    WallGrid grid(2, 2, 0);
    grid.set(0, 1, WallGrid::MAPPED);
    grid.set(1, 3, WallGrid::WALL);
    // The outer array runs over columns: column 0 is 0 then MAPPED (4), column 1 has its unset row
    // 2 as null before the wall in row 3.
    EXPECT_EQ(grid.toDynamic().toString(), "[[0,4],[0,0,null,1]]");
    EXPECT_EQ(WallGrid().toDynamic().toString(), "[]");
}
