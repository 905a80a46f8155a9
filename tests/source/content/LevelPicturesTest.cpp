// The map screen's silhouette is drawn from the level: at one pixel per
// tile, with tile (0, 0) at (4, 8), every room's open cell (empty in both
// the walls and the rock layer) takes its area's room colour and every
// other cell its area's rock colour, so the player's map shows the rooms
// as they are.
#include "platform/display/BitmapData.h"
#include "tests/TestSupport.h"
#include "tests/source/content/MapTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace {

// The level's six areas in tiles, as the world's plan lays them out.
std::string areaOf(int tx, int ty) {
    if (ty <= 79) return tx <= 131 ? "Gallery" : "Tribunal";
    if (ty <= 111 && tx >= 132) return "Tribunal";
    if (ty <= 141) return tx <= 51 ? "Archive" : tx <= 131 ? "Courtyard" : "Entryway";
    return tx <= 131 ? "Dungeon" : "Entryway";
}

TEST(LevelPicturesTest, TheSilhouetteShowsEveryRoomOfTheLevel) {
    maptest::loadLibrary();
    const auto level = LevelModel::load(maptest::MAP_ID);
    auto silhouette = platform::BitmapData::loadPNG(testsupport::sourceDir() + "/assets/images/silhouette.png");
    ASSERT_NE(silhouette, nullptr);
    ASSERT_EQ(silhouette->width(), 200);
    ASSERT_EQ(silhouette->height(), 216);
    ASSERT_EQ(level.width, 196);
    ASSERT_EQ(level.height, 208);

    // Per area, the colours of its open cells and of its other cells.
    std::map<std::string, std::set<std::uint32_t>> open, rock;
    int openCells = 0;
    for (int ty = 0; ty < level.height; ++ty)
        for (int tx = 0; tx < level.width; ++tx) {
            const bool isOpen = level.wallGid(tx, ty) == 0 && level.drawnGid(tx, ty) == 0;
            openCells += isOpen;
            (isOpen ? open : rock)[areaOf(tx, ty)].insert(silhouette->getPixel32(tx + 4, ty + 8));
        }
    ASSERT_GT(openCells, level.width * level.height / 2) << "the rooms fill most of the level";
    ASSERT_EQ(open.size(), 6u);
    for (const auto& [area, colours] : open) {
        SCOPED_TRACE(area);
        ASSERT_EQ(colours.size(), 1u) << "every open cell of an area in its room colour";
        ASSERT_EQ(rock[area].size(), 1u) << "every other cell in its rock colour";
        EXPECT_NE(*colours.begin(), *rock[area].begin());
    }
}

}  // namespace
