/*
 * Builds the random level for the actor benchmarks, then reads standing places from it. Both steps
 * draw from the caller's generator, so a seed repeats a level only when the calls keep their
 * order.
 */
#include "bench/BenchSupport.h"

#include "source/actors/Crawler.h"
#include "source/actors/WallGrid.h"

#include <algorithm>

namespace bench {

std::shared_ptr<WallGrid> scatteredWallGrid(std::mt19937& random) {
    auto grid = std::make_shared<WallGrid>(GRID_COLUMNS, GRID_ROWS, 0);
    for (int x = 0; x < GRID_COLUMNS; ++x)
        for (int y = 0; y < GRID_ROWS; ++y)
            if (x == 0 || y == 0 || x == GRID_COLUMNS - 1 || y == GRID_ROWS - 1) grid->set(x, y, WallGrid::WALL);
    // Rectangles leave the tiles next to the border open: the last start column is 184, and 9 wide
    // it ends at 192, short of the border at 195.
    std::uniform_int_distribution<int> column(2, GRID_COLUMNS - 12), row(2, GRID_ROWS - 12), size(1, 9);
    for (int i = 0; i < 700; ++i) {
        const int x0 = column(random), y0 = row(random), w = size(random), h = size(random);
        for (int x = x0; x < x0 + w; ++x)
            for (int y = y0; y < y0 + h; ++y) grid->set(x, y, WallGrid::WALL);
    }
    return grid;
}

std::vector<TilePoint> shuffledFloorTiles(const WallGrid& grid, std::mt19937& random) {
    std::vector<TilePoint> floors;
    for (int x = 1; x < GRID_COLUMNS - 1; ++x)
        for (int y = 1; y < GRID_ROWS - 1; ++y)
            if (!grid.isWall(x, y) && grid.isWall(x, y + 1)) floors.push_back({x, y});
    std::shuffle(floors.begin(), floors.end(), random);
    return floors;
}

}  // namespace bench
