// Every control driven through its states by injected mouse input, each
// state drawn headless in blit mode and gathered into one picture that is
// compared pixel for pixel with tests/data/ui/widgets/controls.png
// (QB_UPDATE_GOLDEN=1 rewrites it; look at it before committing it).
// Columns: normal, highlight (pointer over), pressed, toggled (toggled
// button, checked box, chosen radio, stepped value, open list, other tab).

#include "platform/display/BitmapData.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/addons/ui/controls/PxUIButton.h"
#include "pxl/addons/ui/controls/PxUICheckBox.h"
#include "pxl/addons/ui/controls/PxUIDropDownHeader.h"
#include "pxl/addons/ui/controls/PxUIDropDownMenu.h"
#include "pxl/addons/ui/controls/PxUIList.h"
#include "pxl/addons/ui/controls/PxUINumericStepper.h"
#include "pxl/addons/ui/controls/PxUIRadioGroup.h"
#include "pxl/addons/ui/controls/PxUISpriteButton.h"
#include "pxl/addons/ui/controls/PxUITabMenu.h"
#include "pxl/addons/ui/text/PxUIText.h"
#include "pxl/addons/ui/controls/PxUI9SliceSprite.h"
#include "pxl/system/frontEnds/CameraFrontEnd.h"
#include "tests/pxl/BlitGolden.h"
#include "tests/pxl/addons/ui/ControlTestEnv.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int CELL_WIDTH = 130;
constexpr int GAP = 2;
constexpr int COLUMNS = 4;
constexpr std::uint32_t SCENE = 0xFF3A6EA5u;
constexpr std::uint32_t FRAME = 0xFF14283Cu;

class PxUIControlsGoldenTest : public controltest::ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        PxG::camera->bgColor = SCENE;
    }

    // One row of the picture: the scene's top-left `height` rows drawn once
    // per state, after `toState(column)` has driven the control there.
    void row(const std::shared_ptr<PxSprite>& control, int height, const std::function<void(int)>& toState) {
        const std::vector<std::shared_ptr<PxBasic>> updated{control};
        for (int column = 0; column < COLUMNS; ++column) {
            advance(updated);
            toState(column);
            PxG::cameras->lock();
            control->draw();
            PxG::cameras->unlock();
            _cells.push_back({PxG::camera->buffer->clone(), column, _nextRow, height});
            moveTo(230, 130, updated);
            releaseAt(230, 130, updated);
            advance(updated);
        }
        _nextRow += height + GAP;
    }

    // Columns 1 and 2: the pointer over (x, y), then pressed there.
    void overOrPressed(int column, double x, double y, const std::shared_ptr<PxBasic>& control) {
        if (column == 1 || column == 2) moveTo(x, y, {control});
        if (column == 2) pressAt(x, y, {control});
    }
    // A click at (x, y), then the pointer away.
    void clickAndLeave(double x, double y, const std::shared_ptr<PxBasic>& control) {
        clickAt(x, y, {control});
        moveTo(230, 130, {control});
    }
    // The state the pointer left a button in for `column`.
    static void expectStatus(const PxTypedButton& button, int column) {
        const std::int32_t expected[] = {PxTypedButton::NORMAL, PxTypedButton::HIGHLIGHT, PxTypedButton::PRESSED,
                                         PxTypedButton::NORMAL};
        EXPECT_EQ(button.status, expected[column]) << "column " << column;
    }

    std::shared_ptr<platform::BitmapData> picture() const {
        auto out = lang::make<platform::BitmapData>(COLUMNS * (CELL_WIDTH + GAP) + GAP, _nextRow + GAP, true, FRAME);
        for (const auto& cell : _cells)
            out->copyPixels(*cell.scene, platform::Rectangle(0, 0, CELL_WIDTH, cell.height),
                            platform::Point(GAP + cell.column * (CELL_WIDTH + GAP), GAP + cell.top));
        return out;
    }

    // A pixel of one cell: row `row` (in the order drawn), state `column`,
    // at (x, y) of the scene.
    std::uint32_t at(int row, int column, int x, int y) const {
        return _cells.at(static_cast<std::size_t>(row * COLUMNS + column)).scene->getPixel32(x, y);
    }
    // The pixels of a box of one cell that are mostly `channel` (0 red,
    // 1 green, 2 blue): a tick, a highlight.
    int countDominant(int row, int column, int left, int top, int width, int height, int channel) const {
        int count = 0;
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x) {
                const std::uint32_t c = at(row, column, x, y);
                const int rgb[] = {int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF)};
                const bool dominant = rgb[channel] > 150 && rgb[(channel + 1) % 3] < rgb[channel] - 30 &&
                                      rgb[(channel + 2) % 3] < rgb[channel] - 30;
                count += dominant ? 1 : 0;
            }
        return count;
    }
    static int luma(std::uint32_t c) { return int(c >> 16 & 0xFF) + int(c >> 8 & 0xFF) + int(c & 0xFF); }
    bool sameCells(int row, int a, int b) const {
        const auto& first = _cells.at(static_cast<std::size_t>(row * COLUMNS + a));
        const auto& second = _cells.at(static_cast<std::size_t>(row * COLUMNS + b));
        for (int y = 0; y < first.height; ++y)
            for (int x = 0; x < CELL_WIDTH; ++x)
                if (first.scene->getPixel32(x, y) != second.scene->getPixel32(x, y)) return false;
        return true;
    }

private:
    struct Cell {
        std::shared_ptr<platform::BitmapData> scene;
        int column, top, height;
    };
    std::vector<Cell> _cells;
    int _nextRow = 0;
};

TEST_F(PxUIControlsGoldenTest, EveryStateOfEveryControl) {
    ASSERT_TRUE(PxG::renderBlit) << "the test command's dummy video draws in blit mode";

    // A text button (a click leaves it as it was) and a toggle button.
    auto play = keep(lang::make<PxUIButton>(4.0, 4.0, std::string("Play")));
    row(play, 28, [&](int column) {
        overOrPressed(column, 40, 12, play);
        if (column == 3) clickAndLeave(40, 12, play);
        expectStatus(*play, column);
    });

    auto music = keep(lang::make<PxUIButton>(4.0, 4.0, std::string("Music")));
    music->loadGraphicSlice9(nullptr, 80, 20, nullptr, 0, -1, true);
    row(music, 28, [&](int column) {
        overOrPressed(column, 40, 12, music);
        if (column == 3) clickAndLeave(40, 12, music);
        expectStatus(*music, column);
        EXPECT_EQ(music->toggled, column == 3);
    });

    // An icon button (no toggle: `toggled` changes nothing).
    auto icon = keep(lang::make<PxUISpriteButton>(
        4.0, 4.0, lang::make<PxSprite>(0.0, 0.0, lang::Dynamic("pxl/pxl-ui/img/dropdown_mark.png"))));
    icon->loadGraphicSlice9(nullptr, 24, 20);
    icon->resize(24, 20);
    row(icon, 28, [&](int column) {
        overOrPressed(column, 14, 12, icon);
        icon->set_toggled(column == 3);
        expectStatus(*icon, column);
    });

    auto check = keep(lang::make<PxUICheckBox>(4.0, 4.0, lang::Dynamic(), lang::Dynamic(),
                                               std::optional<std::string>("Sound"), 60));
    row(check, 24, [&](int column) {
        overOrPressed(column, 10, 10, check);
        if (column == 3) clickAndLeave(10, 10, check);
        expectStatus(*check->button, column);
        EXPECT_EQ(check->checked, column == 3);
    });

    // A radio group of three in room for two: the list pages.
    auto radios = keep(lang::make<PxUIRadioGroup>(4.0, 4.0, std::vector<std::string>{"a", "b", "c"},
                                                  std::vector<std::string>{"Easy", "Hard", "Harder"}));
    radios->fixedSize = true;
    radios->set_height(40);
    row(radios, 66, [&](int column) {
        auto second = radios->getRadios()[1];
        overOrPressed(column, second->x + 4, second->y + 4, radios);
        if (column == 3) clickAndLeave(second->x + 4, second->y + 4, radios);
        expectStatus(*second->button, column);
        EXPECT_EQ(second->checked, column == 3);
    });

    // A numeric stepper: its plus button, then the stepped value.
    auto stepper = keep(lang::make<PxUINumericStepper>(4.0, 4.0, 1.0, 7.0, 0.0, 99.0));
    row(stepper, 24, [&](int column) {
        auto plus = stepper->button_plus;
        overOrPressed(column, plus->x + 3, plus->y + 3, stepper);
        if (column == 3) clickAndLeave(plus->x + 3, plus->y + 3, stepper);
        expectStatus(*plus, column);
        EXPECT_EQ(stepper->value, column == 3 ? 8 : 7);
    });

    // A drop-down menu: its header, then the open list with a row under the
    // pointer.
    auto menu = keep(lang::make<PxUIDropDownMenu>(
        4.0, 4.0, std::optional(std::vector<StrNameLabel>{{"s", "Small"}, {"m", "Medium"}, {"l", "Large"}})));
    row(menu, 88, [&](int column) {
        overOrPressed(column, 60, 12, menu);
        if (column != 3) return expectStatus(*menu->header->button, column);
        clickAt(60, 12, {menu});
        moveTo(30, 46, {menu});
        EXPECT_TRUE(menu->dropPanel->visible);
        EXPECT_EQ(menu->list[1]->status, PxTypedButton::HIGHLIGHT);
    });
    menu->showList(false);

    // A tab menu: the first tab (by name) selected, then another.
    std::vector<lang::Dynamic> definitions;
    for (const char* name : {"video", "audio", "keys"})
        definitions.push_back(lang::Dynamic::object({{"name", lang::Dynamic(name)}, {"label", lang::Dynamic(name)}}));
    auto back = lang::make<PxUI9SliceSprite>(0.0, 0.0, lang::Dynamic("pxl/pxl-ui/img/chrome_flat.png"),
                                             platform::Rectangle(0, 0, 120, 40));
    auto tabs = keep(lang::make<PxUITabMenu>(back, std::nullopt, std::optional(definitions), nullptr, true));
    tabs->set_x(4);
    tabs->set_y(4);
    tabs->distributeTabs();
    tabs->showTabInt(0);
    row(tabs, 64, [&](int column) {
        auto keys = tabs->getTab(std::string("keys"));
        overOrPressed(column, keys->x + 10, keys->y + 8, tabs);
        if (column == 3) clickAndLeave(keys->x + 10, keys->y + 8, tabs);
        expectStatus(*keys, column);
        EXPECT_EQ(keys->toggled, column == 3);
        EXPECT_EQ(tabs->get_selected_tab_id(), column == 3 ? "keys" : "audio");
    });

    blitgolden::expectMatchesGolden(*picture(), "ui/widgets/controls.png");

    // Checks of the picture that do not rest on the golden file: each state
    // has its own look where a user would see it.
    enum { PLAY, MUSIC, ICON, CHECK, RADIOS, STEPPER, MENU, TABS };
    for (int button : {PLAY, MUSIC, ICON}) {
        const int normal = luma(at(button, 0, 6, 6));
        EXPECT_GT(luma(at(button, 1, 6, 6)), normal) << "row " << button << ": the pointer over lightens the face";
        EXPECT_LT(luma(at(button, 2, 6, 6)), normal) << "row " << button << ": pressed darkens the face";
    }
    EXPECT_TRUE(sameCells(PLAY, 0, 3)) << "a click leaves a plain button as it was";
    EXPECT_TRUE(sameCells(ICON, 0, 3)) << "a click leaves an icon button as it was";
    EXPECT_GT(countDominant(MUSIC, 3, 6, 6, 76, 16, 2), 100) << "a toggled button is drawn in its toggled skin";
    EXPECT_EQ(countDominant(MUSIC, 0, 6, 6, 76, 16, 2), 0);
    for (int column = 0; column < COLUMNS; ++column)
        EXPECT_EQ(countDominant(CHECK, column, 4, 4, 16, 16, 1) > 0, column == 3)
            << "the tick shows only on the checked box, column " << column;
    // The inside of the second radio's ring (11 by 11 from its place).
    const auto second = radios->getRadios()[1];
    for (int column = 0; column < COLUMNS; ++column)
        EXPECT_EQ(countDominant(RADIOS, column, int(second->x) + 3, int(second->y) + 3, 5, 5, 2) > 0, column == 3)
            << "the dot shows only in the chosen radio, column " << column;
    EXPECT_GT(countDominant(MENU, 3, 4, 40, 120, 16, 2), 200) << "the row under the pointer is highlighted";
    EXPECT_EQ(at(MENU, 3, 8, 30), 0xFFFFFFFFu) << "the other rows are plain";
    EXPECT_EQ(at(MENU, 0, 8, 46), SCENE) << "a closed menu shows no list";
    const auto audio = tabs->getTab(std::string("audio"));
    const auto keys = tabs->getTab(std::string("keys"));
    const std::uint32_t selected = at(TABS, 0, int(audio->x) + 6, int(audio->y) + 8);
    const std::uint32_t plain = at(TABS, 0, int(keys->x) + 6, int(keys->y) + 8);
    EXPECT_NE(selected, plain) << "the selected tab looks unlike the others";
    EXPECT_EQ(at(TABS, 3, int(keys->x) + 6, int(keys->y) + 8), selected) << "the clicked tab looks selected";
    EXPECT_EQ(at(TABS, 3, int(audio->x) + 6, int(audio->y) + 8), plain) << "the tab left looks plain";
}

}  // namespace
