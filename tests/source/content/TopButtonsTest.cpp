// What the player must see on the game's level never lies under the play
// state's buttons: the buttons as the play state's layout places them, the
// committed level clear of them at every game height, and each thing moved
// under them reported with its object and tile.

#include "lang/Exception.h"
#include "tests/source/content/LevelModel.h"
#include "tests/source/content/MapTestSupport.h"
#include "tests/source/content/MapValidator.h"
#include "tests/source/content/PlayButtons.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using maptest::MapText;
using Rect = MapValidator::ScreenRect;

class TopButtonsTest : public maptest::CommittedMapTest {};

}  // namespace

TEST_F(TopButtonsTest, ThePlayStatesButtonsStandInTheTopRightCorner) {
    const auto buttons = PlayButtons::read();
    ASSERT_FALSE(buttons.empty()) << "no button read from " << PlayButtons::LAYOUT;
    for (const auto& b : buttons) {
        SCOPED_TRACE(std::to_string(b.x) + ", " + std::to_string(b.y));
        EXPECT_GT(b.width, 0);
        EXPECT_GT(b.height, 0);
        // On the screen at its shortest (111 rows), in its top right part.
        EXPECT_GE(b.x, MapValidator::VIEW_WIDTH / 2);
        EXPECT_LE(b.x + b.width, MapValidator::VIEW_WIDTH);
        EXPECT_GE(b.y, 0);
        EXPECT_LE(b.y + b.height, MapValidator::MIN_VIEW_HEIGHT / 4);
    }
}

TEST_F(TopButtonsTest, TheCommittedMapKeepsWhatThePlayerMustSeeFromUnderThem) {
    const auto level = LevelModel::load(maptest::MAP_ID);
    const auto violations = MapValidator::checkTopButtons(level, PlayButtons::read());
    EXPECT_TRUE(violations.empty()) << maptest::listed(violations);
}

TEST_F(TopButtonsTest, WhatIsMovedUnderThemIsReportedWithItsObjectAndTile) {
    const auto buttons = PlayButtons::read();
    const auto level = maptest::read(*committed);
    // A wall of the Guardroom's boots shelf, to build a one-tile island.
    const std::uint32_t drawn = level.drawnGid(124, 153), wall = level.wallGid(124, 153);
    ASSERT_NE(wall, 0u);
    struct Case {
        const char* label;
        std::function<void(MapText&)> change;
        int objectId;  // -1: a ledge
        int x, y;
        const char* heights;
    };
    const std::vector<Case> cases = {
        // The Guardroom's boots high in its alcove, under "menu" while the
        // player walks the hall's lower left at 16:9.
        {"boots in the Guardroom's alcove",
         [](MapText& m) { m.setAttribute(24, "x", "992"), m.setAttribute(24, "y", "1176"); }, 24, 124, 147,
         "at game heights 133 to 142"},
        {"a checkpoint beside the Belfry's bell",
         [](MapText& m) { m.setAttribute(502, "x", "1280"), m.setAttribute(502, "y", "88"); }, 502, 160, 11,
         "at game heights 133 to 142"},
        // Hidden on the widest screens only.
        {"the Antechamber's compass on its old shelf",
         [](MapText& m) { m.setAttribute(531, "x", "1232"), m.setAttribute(531, "y", "784"); }, 531, 154, 98,
         "at game heights 111 to 118"},
        {"an island in the Guardroom's alcove",
         [&](MapText& m) { m.setCell("Breakable", 124, 148, drawn), m.setCell("WALLS", 124, 148, wall); }, -1, 124,
         148, "at game heights 125 to 134"},
        // Reported once, by its first hidden ledge tile, not once a tile.
        {"a wider island in the Guardroom's alcove",
         [&](MapText& m) {
             for (int x = 123; x <= 126; ++x) m.setCell("Breakable", x, 148, drawn), m.setCell("WALLS", x, 148, wall);
         },
         -1, 123, 148, "at game heights 125 to 134"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        MapText text(*committed);
        c.change(text);
        if (HasFatalFailure()) return;
        const auto violations = MapValidator::checkTopButtons(maptest::read(text.xml()), buttons);
        ASSERT_EQ(violations.size(), 1u) << maptest::listed(violations);
        const auto& v = violations.front();
        EXPECT_EQ(v.rule, MapValidator::TOP_BUTTONS);
        EXPECT_EQ(v.objectId, c.objectId);
        EXPECT_EQ(v.x, c.x);
        EXPECT_EQ(v.y, c.y);
        EXPECT_NE(v.message.find(c.heights), std::string::npos) << v.text();
    }
}

TEST_F(TopButtonsTest, OnlyWhatLiesUnderAButtonCounts) {
    // The same level with the boots in the alcove: clear of no buttons,
    // hidden by a one-pixel button over the boots' tile centre in a resting
    // view at one game height only, and clear of one a pixel beside it.
    MapText text(*committed);
    text.setAttribute(24, "x", "992");
    text.setAttribute(24, "y", "1176");
    const auto level = maptest::read(text.xml());
    EXPECT_TRUE(MapValidator::checkTopButtons(level, {}).empty());
    // At 16:9 the camera rests at the Guardroom's left and, 41 pixels down,
    // at its bottom: the boots' tile centre shows at (228, 3), a row higher
    // for each row the screen loses. A button holds the pixels from its
    // place up to, not including, its right and bottom edges.
    struct Case {
        const char* label;
        Rect button;
        const char* heights;  // null: clear
    };
    for (const auto& c : {Case{"a one-pixel button over it", Rect{228, 3, 1, 1}, "at game height 135 "},
                          Case{"a button a row higher", Rect{228, 2, 1, 1}, "at game height 134 "},
                          Case{"a button a row lower", Rect{228, 4, 1, 1}, "at game height 136 "},
                          Case{"a button ending at its left", Rect{227, 3, 1, 1}, nullptr},
                          Case{"a button starting at its right", Rect{229, 3, 1, 1}, nullptr}}) {
        SCOPED_TRACE(c.label);
        const auto found = MapValidator::checkTopButtons(level, {c.button});
        if (!c.heights) {
            EXPECT_TRUE(found.empty()) << maptest::listed(found);
            continue;
        }
        ASSERT_EQ(found.size(), 1u) << maptest::listed(found);
        EXPECT_NE(found.front().message.find(c.heights), std::string::npos) << found.front().text();
    }

    // A room shorter than the view shows at the screen's bottom: the Record
    // Vaults (20 rows) seen with their top at the screen's top only up to
    // 160 rows. Their compass then shows at (84, 44) at the right limit,
    // and 20 rows lower on the tallest screen (180 rows).
    const auto unchanged = maptest::read(*committed);
    for (const auto& [button, heights] : {std::pair{Rect{84, 44, 1, 1}, "at game heights 111 to 160 "},
                                          std::pair{Rect{84, 64, 1, 1}, "at game height 180 "}}) {
        SCOPED_TRACE(heights);
        bool named = false;
        for (const auto& v : MapValidator::checkTopButtons(unchanged, {button}))
            if (v.objectId == 203) {
                named = true;
                EXPECT_NE(v.message.find(heights), std::string::npos) << v.text();
            }
        EXPECT_TRUE(named);
    }
}

TEST(PlayButtons, ReadsPlacesAndSizesFromTheElementOrItsDefinition) {
    const auto buttons = PlayButtons::parse(R"(<data>
          <definition id="small" width="20" height="10"/>
          <button id="a" use_def="small" x="5" y="1"/>
          <button_toggle id="b" use_def="small" x="30" y="2" width="40"/>
          <text id="c" x="0" y="0" width="9" height="9"/>
          <button id="d" x="100" y="3" width="7" height="8"/>
        </data>)",
                                            "test.xml");
    ASSERT_EQ(buttons.size(), 3u);
    const Rect wanted[] = {{5, 1, 20, 10}, {30, 2, 40, 10}, {100, 3, 7, 8}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(buttons[i].x, wanted[i].x);
        EXPECT_EQ(buttons[i].y, wanted[i].y);
        EXPECT_EQ(buttons[i].width, wanted[i].width);
        EXPECT_EQ(buttons[i].height, wanted[i].height);
    }
}

TEST(PlayButtons, APlaceOrSizeItCannotReadIsADataErrorNamingTheButton) {
    const struct {
        const char* label;
        const char* layout;
        const char* named;
    } cases[] = {
        {"no width", R"(<data><button id="m" x="1" y="1" height="10"/></data>)", "\"width\""},
        {"a share of the screen", R"(<data><button id="m" x="50%" y="1" width="9" height="9"/></data>)", "50%"},
        {"an unknown definition", R"(<data><button id="m" use_def="gone" x="1" y="1"/></data>)", "\"gone\""},
        {"no XML", "<data><button", "test.xml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        try {
            (void)PlayButtons::parse(c.layout, "test.xml");
            ADD_FAILURE() << "read";
        } catch (const lang::DataError& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find("test.xml"), std::string::npos) << text;
            EXPECT_NE(text.find(c.named), std::string::npos) << text;
        }
    }
}
