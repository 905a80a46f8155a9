// Regions: the rectangle of a level's "Boundaries" object shrunk by half a
// tile on every side, named after the object and its place.

#include "source/actors/Boundary.h"

#include "pxl/tile/PxTilemap.h"

#include <gtest/gtest.h>

#include <memory>

TEST(Boundary, AnObjectGivesItsRegionShrunkByHalfATileAndNamedByItsPlace) {
    struct Case {
        const char* label;
        const char* name;
        std::int32_t x, y, width, height;
        // Each corner coordinate moves in by 4 and each size loses 8, 4 for either side: x -16
        // becomes -12 and width 240 becomes 232.
        double rx, ry, rw, rh;
        // The name carries the object's own corner, not the shrunk one: -16,-8 rather than -12,-4.
        const char* regionName;
    } cases[] = {
        {"caves", "caves", 0, 0, 512, 256, 4, 4, 504, 248, "caves_0,0"},
        {"dungeon", "dungeon", 1024, 2048, 256, 128, 1028, 2052, 248, 120, "dungeon_1024,2048"},
        {"negative place", "attic", -16, -8, 240, 136, -12, -4, 232, 128, "attic_-16,-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto region = Boundary::fromObject(c.name, c.x, c.y, c.width, c.height);
        EXPECT_EQ(region->x, c.rx);
        EXPECT_EQ(region->y, c.ry);
        EXPECT_EQ(region->width, c.rw);
        EXPECT_EQ(region->height, c.rh);
        EXPECT_EQ(region->name, c.regionName);
        // A new region has an empty list rather than a null one.
        ASSERT_NE(region->tilemaps, nullptr);
        EXPECT_TRUE(region->tilemaps->empty());
    }
}

TEST(Boundary, KeepsItsTilemapListByReference) {
    auto list = std::make_shared<Boundary::TilemapList>();
    auto region = lang::make<Boundary>(4, 4, 504, 248, "caves_0,0", list);
    // Added after the region is built, so a copy taken at construction would still be empty.
    list->push_back(lang::make<PxTilemap>());
    EXPECT_EQ(region->tilemaps->size(), 1u);
    EXPECT_EQ(region->tilemaps, list);
    EXPECT_TRUE(region->overlaps(lang::make<PxObject>(500, 200, 16, 16)));
    // The region spans x 4 to 508, so an object starting at 508 only touches its right edge, which
    // is no overlap; from 500 it reaches 8 px inside.
    EXPECT_FALSE(region->overlaps(lang::make<PxObject>(508, 200, 16, 16)));
}
