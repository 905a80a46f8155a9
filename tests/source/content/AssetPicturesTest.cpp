// The game's pictures against the table of asset files: sizes, frame
// layouts, the frames the game shows, and hard-edged pixels.
#include "platform/display/BitmapData.h"
#include "tests/source/content/GameAssets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using gameassets::root;

namespace {

std::shared_ptr<platform::BitmapData> picture(const std::string& relative) {
    return platform::BitmapData::loadPNG(root() + relative);
}

bool opaqueIn(const platform::BitmapData& b, int x0, int y0, int w, int h) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if ((b.getPixel32(x, y) >> 24) != 0) return true;
    return false;
}

int alphaAt(const platform::BitmapData& b, int x, int y) { return static_cast<int>(b.getPixel32(x, y) >> 24); }

// A picture of the table. frame 0 x 0: drawn whole. exact 0: any size.
struct PictureCase {
    std::string file;
    int frameW = 0, frameH = 0;
    int frames = 1;        // at least this many frames, each with something drawn
    int exactW = 0, exactH = 0;
    int maxW = 0, maxH = 0;
};

std::vector<PictureCase> pictureTable() {
    std::vector<PictureCase> t;
    const std::string img = "assets/images/";
    for (const auto& sheet : gameassets::playerSheets()) t.push_back({img + sheet + ".png", 16, 16, 32, 128, 64});
    t.push_back({img + "indicator.png", 40, 8, 14});
    t.push_back({img + "present.png", 8, 8, 12});
    t.push_back({img + "checkpoint.png", 0, 0, 1, 8, 8});
    t.push_back({img + "pushme.png", 8, 8, 2});
    t.push_back({img + "spikes.png", 0, 0, 1, 8, 8});
    t.push_back({img + "spikes_small.png", 8, 8, 1});
    t.push_back({img + "facer.png", 8, 8, 2});
    t.push_back({img + "slime.png", 8, 8, 5});
    t.push_back({img + "bird.png", 8, 8, 4});
    t.push_back({img + "projectile.png", 8, 8, 4});
    t.push_back({img + "surprise.png", 8, 8, 7});
    t.push_back({img + "spawner.png", 8, 8, 5});
    t.push_back({img + "aimer.png", 8, 8, 5});
    t.push_back({img + "light.png", 8, 8, 5});
    t.push_back({img + "light_white.png", 8, 8, 5});
    for (const char* one : {"warning", "smoke", "fish_range"}) t.push_back({img + one + ".png", 0, 0, 1, 8, 8});
    t.push_back({img + "smoke_grey.png", 0, 0, 1, 0, 0, 4, 4});
    t.push_back({img + "leaf.png", 0, 0, 1, 0, 0, 4, 4});
    t.push_back({img + "caret.png", 0, 0, 1, 0, 0, 6, 5});
    t.push_back({img + "beam.png", 8, 40, 3});
    t.push_back({img + "plant_bg.png", 32, 40, 4});
    t.push_back({img + "plant_fg.png", 32, 40, 4});
    t.push_back({img + "plant_large_bg.png", 40, 48, 2});
    t.push_back({img + "plant_large_fg.png", 40, 48, 2});
    t.push_back({img + "tutorial_overlay.png", 56, 56, 8});
    t.push_back({img + "tutorials.png", 64, 48, 32});
    t.push_back({img + "cancel.png", 24, 32, 4});
    t.push_back({img + "notes.png", 8, 8, 4});
    t.push_back({img + "level.png", 12, 12, 8});
    t.push_back({img + "cursor_simple.png", 7, 14, 1});
    t.push_back({img + "frame_new.png", 0, 0, 1, 720, 360});
    t.push_back({img + "goal_frame.png", 0, 0, 1, 720, 360});
    t.push_back({img + "silhouette.png", 0, 0, 1, 200, 216});
    t.push_back({img + "present_icon.png", 0, 0, 1, 5, 5});
    t.push_back({img + "key_icon.png", 0, 0, 1, 5, 7});
    t.push_back({img + "checkpoint_icon.png", 0, 0, 1, 3, 5});
    t.push_back({img + "pushme_icon.png", 0, 0, 1, 3, 3});
    t.push_back({img + "breakable_icon.png", 0, 0, 1, 1, 1});
    t.push_back({img + "exit_icon.png", 0, 0, 1, 21, 9});
    t.push_back({img + "drag.png", 0, 0, 1, 0, 0, 16, 16});
    t.push_back({img + "tileset3.png", 8, 8, 480, 128, 240});
    for (const auto& zone : gameassets::zones()) t.push_back({img + "bg_" + zone + ".png"});
    for (const auto& name : gameassets::decorNames()) t.push_back({img + "decor_" + name + ".png"});
    t.push_back({"assets/data/map.png", 64, 64, 1, 1600, 1728});
    t.push_back({"assets/data/goal_bg.png", 0, 0, 1, 240, 400});
    t.push_back({"assets/data/goal_fg.png", 0, 0, 1, 240, 400});
    t.push_back({"assets/data/end.png", 0, 0, 1, 64, 16});
    const std::string ui = "assets/gfx/ui/";
    t.push_back({ui + "splash.png", 0, 0, 1, 240, 180});
    t.push_back({ui + "mirror.png", 0, 0, 1, 32, 24});
    for (const char* tone : {"muted", "bright", "dark"}) t.push_back({ui + "cursor_" + tone + ".png", 4, 11, 1});
    for (const char* device : {"gamepad", "keyboard"})
        for (const char* action : {"jump", "cancel"})
            t.push_back({ui + device + "_" + action + ".png", 0, 0, 1, 0, 0, 9, 9});
    t.push_back({ui + "buttons/button_secondary.png", 0, 0, 1, 24, 24});
    // The switches' skins (off, and on: the toggled one), drawn for a
    // button 10 high.
    for (const char* skin : {"button_off", "button_on"})
        t.push_back({ui + "buttons/" + skin + ".png", 0, 0, 1, 24, 10});
    // The pause screen's item buttons' pictures.
    for (const char* icon : {"jumpy_boots", "smashy_boots", "pushy_boots", "stompy_boots", "gravity_boots",
                             "speedy_boots", "super_jumpy_boots", "sturdy_boots", "note_stop", "note_direction_1",
                             "note_cancel", "note_direction_2", "note_helpful_info", "note_direction_3",
                             "note_pushable_types"})
        t.push_back({ui + "items/" + icon + ".png", 0, 0, 1, 12, 12});
    return t;
}

// Pictures that may hold partly transparent pixels; every other one holds
// only opaque or fully clear pixels.
bool soft(const std::string& file) {
    for (const char* s : {"assets/images/frame_new.png", "assets/images/goal_frame.png", "assets/gfx/ui/mirror.png",
                          "assets/data/map.png"})
        if (file == s) return true;
    return file.starts_with("assets/images/bg_");
}

}  // namespace

TEST(AssetPicturesTest, EachPictureHasItsSizeAndEveryFrameTheGameShowsHoldsADrawing) {
    for (const auto& c : pictureTable()) {
        SCOPED_TRACE(c.file);
        auto b = picture(c.file);
        ASSERT_NE(b, nullptr);
        if (c.exactW) {
            EXPECT_EQ(b->width(), c.exactW);
            EXPECT_EQ(b->height(), c.exactH);
        }
        if (c.maxW) {
            EXPECT_LE(b->width(), c.maxW);
            EXPECT_LE(b->height(), c.maxH);
        }
        if (c.frameW == 0) {
            EXPECT_TRUE(opaqueIn(*b, 0, 0, b->width(), b->height())) << "an empty picture";
            continue;
        }
        EXPECT_EQ(b->width() % c.frameW, 0) << "width does not divide into frames of " << c.frameW;
        EXPECT_EQ(b->height() % c.frameH, 0) << "height does not divide into frames of " << c.frameH;
        const int columns = b->width() / c.frameW;
        ASSERT_GE(columns * (b->height() / c.frameH), c.frames);
        if (c.file.ends_with("map.png") || c.file.ends_with("tileset3.png")) continue;  // checked below
        for (int f = 0; f < c.frames; ++f)
            EXPECT_TRUE(opaqueIn(*b, (f % columns) * c.frameW, (f / columns) * c.frameH, c.frameW, c.frameH))
                << "frame " << f << " is empty";
    }
}

TEST(AssetPicturesTest, SpritesHoldOnlyOpaqueOrClearPixels) {
    for (const auto& file : gameassets::filesUnder("assets")) {
        if (!file.ends_with(".png") || soft(file)) continue;
        SCOPED_TRACE(file);
        auto b = picture(file);
        ASSERT_NE(b, nullptr);
        int bad = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < b->height(); ++y)
            for (int x = 0; x < b->width(); ++x) {
                const int a = alphaAt(*b, x, y);
                if (a != 0 && a != 255 && bad++ == 0) firstX = x, firstY = y;
            }
        EXPECT_EQ(bad, 0) << "partly transparent pixels, the first at (" << firstX << ", " << firstY << ")";
    }
}

// The creature stands on the frame's middle tile with its feet on pixel row
// 11: in every pose but the tumble and spin, something is drawn on row 11 of
// the tile and nothing below it (rows 12-15 belong to the surface), and
// nothing of the body lies left or right of the tile's columns 4-11.
TEST(AssetPicturesTest, TheCreatureStandsOnItsTileInEverySheet) {
    for (const auto& sheet : gameassets::playerSheets()) {
        auto b = picture("assets/images/" + sheet + ".png");
        ASSERT_NE(b, nullptr);
        for (int row = 0; row < 2; ++row)
            for (int pose = 0; pose < 6; ++pose) {
                SCOPED_TRACE(sheet + " frame " + std::to_string(row * 8 + pose));
                const int fx = pose * 16, fy = row * 16;
                EXPECT_TRUE(opaqueIn(*b, fx + 4, fy + 11, 8, 1)) << "no feet on row 11";
                EXPECT_FALSE(opaqueIn(*b, fx, fy + 12, 16, 4)) << "drawn below the surface";
                EXPECT_FALSE(opaqueIn(*b, fx, fy + 5, 4, 7)) << "the body leaves the tile on the left";
                EXPECT_FALSE(opaqueIn(*b, fx + 12, fy + 5, 4, 7)) << "the body leaves the tile on the right";
            }
    }
}

// The opening fall shows the plain sheet's frame 6 whatever the chosen
// sheet: every sheet's frame 6 is that same hatless tumble.
TEST(AssetPicturesTest, EverySheetFallsAsThePlainSheetDoes) {
    auto plain = picture("assets/images/small.png");
    ASSERT_NE(plain, nullptr);
    for (const auto& sheet : gameassets::playerSheets()) {
        SCOPED_TRACE(sheet);
        auto b = picture("assets/images/" + sheet + ".png");
        ASSERT_NE(b, nullptr);
        int differing = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 96; x < 112; ++x) differing += b->getPixel32(x, y) != plain->getPixel32(x, y);
        EXPECT_EQ(differing, 0);
    }
}

TEST(AssetPicturesTest, PlacesTheGameDependsOn) {
    auto splash = picture("assets/gfx/ui/splash.png");
    ASSERT_NE(splash, nullptr);
    for (int y = 84; y <= 103; ++y)
        for (int x = 13; x <= 33; ++x) ASSERT_EQ(alphaAt(*splash, x, y), 0) << "splash not clear at " << x << "," << y;
    for (int y = 100; y < 180; ++y) EXPECT_EQ(alphaAt(*splash, 120, y), 255) << "no ground on row " << y;

    auto exitIcon = picture("assets/images/exit_icon.png");
    ASSERT_NE(exitIcon, nullptr);
    EXPECT_EQ(alphaAt(*exitIcon, 10, 4), 255) << "the door is at (10, 4)";

    auto goal = picture("assets/data/goal_bg.png");
    ASSERT_NE(goal, nullptr);
    const std::uint32_t drain = goal->getPixel(194, 120), ground = goal->getPixel(150, 120);
    EXPECT_NE(drain, ground) << "the broken drain shows below the ground at x 186-202";
    EXPECT_NE(goal->getPixel(150, 60), goal->getPixel(150, 90)) << "the ground starts at y 80";

    // Every frame of the indicator starts on the player's own tile.
    auto indicator = picture("assets/images/indicator.png");
    ASSERT_NE(indicator, nullptr);
    for (int f : {0, 1, 2, 3, 5, 7, 8, 9, 10, 12})
        EXPECT_TRUE(opaqueIn(*indicator, f * 40, 0, 16, 8)) << "indicator frame " << f;
}

// The cancel key's picture (the Down key, shown by the tutorial "How To
// Cancel") marks its key with an arrow pointing down: the mark (the key's
// darkest colour) ends in one pixel in the middle column, and no row of it
// is a bar of more than three pixels across the shaft (a head drawn as a
// full bar reads as the plus sign of the volume keys).
TEST(AssetPicturesTest, TheCancelKeyShowsADownArrow) {
    auto key = picture("assets/gfx/ui/keyboard_cancel.png");
    ASSERT_NE(key, nullptr);
    constexpr std::uint32_t MARK = 0xFF1A1A24u;
    int lowest = -1;
    for (int y = 0; y < key->height(); ++y) {
        int run = 0, longest = 0;
        for (int x = 0; x < key->width(); ++x) {
            run = key->getPixel32(x, y) == MARK ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        if (longest > 0) lowest = y;
        EXPECT_LE(longest, 3) << "a bar across the shaft in row " << y;
    }
    ASSERT_GE(lowest, 0) << "no mark";
    for (int x = 0; x < key->width(); ++x)
        EXPECT_EQ(key->getPixel32(x, lowest) == MARK, x == key->width() / 2) << "the tip's row, column " << x;
}

// The level pictures follow the level: map.png covers, in 64-pixel blocks,
// every block a region's backdrop asks for (one more than its size on each
// axis); the tileset is the size the level states.
TEST(AssetPicturesTest, LevelPicturesFitTheLevel) {
    auto map = picture("assets/data/map.png");
    auto tileset = picture("assets/images/tileset3.png");
    ASSERT_NE(map, nullptr);
    ASSERT_NE(tileset, nullptr);
    EXPECT_EQ(map->width(), 25 * 64);
    auto level = gameassets::level();
    if (!level) {
        EXPECT_EQ(map->height(), 27 * 64);
        return;
    }
    int columns = 0, rows = 0;
    for (const auto& r : level->regions) {
        columns = std::max(columns, r.x / 64 + (r.width + 63) / 64 + 1);
        rows = std::max(rows, r.y / 64 + (r.height + 63) / 64 + 1);
    }
    EXPECT_LE(columns, 25);
    EXPECT_EQ(map->height(), rows * 64);
    EXPECT_EQ(tileset->width(), level->tilesetWidth);
    EXPECT_EQ(tileset->height(), level->tilesetHeight);
}
