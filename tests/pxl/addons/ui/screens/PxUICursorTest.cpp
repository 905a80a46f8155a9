// The keyboard and gamepad cursor: the order of its widgets and lists,
// direction steps with and without wrapping, placement against the
// selected widget, following the mouse, its default bindings, and the click
// that presses a real button through faked stage mouse events.

#include "pxl/addons/ui/screens/PxUICursor.h"

#include "platform/input/GameInputDevice.h"
#include "pxl/PxG.h"
#include "pxl/addons/ui/layout/Anchor.h"
#include "pxl/addons/ui/input/PxMultiGamepad.h"
#include "pxl/addons/ui/input/PxMultiGamepadAnalogStick.h"
#include "pxl/addons/ui/input/PxMultiKey.h"
#include "pxl/addons/ui/layout/PxUIGroup.h"
#include "pxl/addons/ui/screens/PxUIMouse.h"
#include "pxl/addons/ui/controls/PxUISprite.h"
#include "pxl/addons/ui/interfaces/ICursorPointable.h"
#include "pxl/input/gamepad/PxGamepadInputCode.h"
#include "pxl/input/gamepad/mappings/PxGamepadMapping.h"
#include "tests/pxl/addons/ui/screens/ScreenTestEnv.h"
#include "tests/pxl/input/gamepad/GamepadTestEnv.h"
#include "pxl/input/keyboard/PxKey.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace cursortest {

// A pointable box of 20 x 10 pixels with a name.
class Spot : public PxUISprite, public ICursorPointable {
    LANG_CLASS(Spot, PxUISprite)
protected:
    // The graphic fixes the size at 20 by 10, and the centres, edges and distances expected in the
    // tests below are worked out from it. Visibility is set before the spot reaches a cursor,
    // which matters because hidden widgets are sorted last when they are added.
    void init(std::string spotName, double x, double y, bool visible = true) {
        Super::init(x, y);
        makeGraphic(20, 10);
        name = std::move(spotName);
        set_visible(visible);
    }
};

}  // namespace cursortest

LANG_DEFINE_CLASS(cursortest::Spot, "test.ui.Spot", nullptr)

namespace {

using cursortest::Spot;
using Widget = PxUICursor::Widget;
using Code = PxGamepadInputCode;

// A null widget reads as "-", so an event without a target still leaves a comparable entry in the
// log.
std::string nameOf(const Widget& w) { return w ? w->name : "-"; }

// Puts one cursor on the test screen and logs its callbacks as "event:widget". Tests press keys
// through the base fixture, then compare selected() with the expected name and take() with the
// expected events.
class PxUICursorTest : public screentest::ScreenTest {
protected:
    void SetUp() override {
        // Has to run first, because the screen that the cursor is added to belongs to the base
        // fixture.
        ScreenTest::SetUp();
        cursor = keep(lang::make<PxUICursor>(
            [this](const std::string& event, const Widget& widget) { log.push_back(event + ":" + nameOf(widget)); },
            1, 0x10010100));
        screen->add(cursor);
    }

    // Adds the spots to the current list.
    void addAll(const std::vector<std::shared_ptr<Spot>>& spots) {
        // The cursor sorts as it adds, so the index of a spot follows from its position on the
        // screen and not from its place in this vector.
        for (const auto& s : spots) cursor->addWidget(s);
    }
    // A row-major grid: rows at y = 20, 50, 80; columns at the given xs.
    void grid(const std::vector<std::vector<double>>& rows) {
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (double x : rows[r]) {
                // The name holds the row and the column's x: the spot of row 2 at x = 120 is
                // "r2x120" and lies at y = 20 + 30 * 2 = 80.
                cursor->addWidget(spot("r" + std::to_string(r) + "x" + std::to_string(static_cast<int>(x)), x, 20 + 30.0 * r));
            }
        }
    }

    std::shared_ptr<Spot> spot(const std::string& name, double x, double y, bool visible = true) {
        return keep(lang::make<Spot>(name, x, y, visible));
    }

    // The names of the current list in cursor order.
    std::vector<std::string> order() const {
        std::vector<std::string> out;
        // _widgets is the list the cursor is in at the moment. With several lists, this shows only
        // that one.
        for (const auto& w : *cursor->_widgets) out.push_back(nameOf(w));
        return out;
    }
    std::string selected() const {
        // The location is -1 when nothing is selected. Such an index must not reach the vector, so
        // it reads as "-" instead.
        if (cursor->location < 0 || cursor->location >= static_cast<int>(cursor->_widgets->size())) return "-";
        return nameOf((*cursor->_widgets)[static_cast<std::size_t>(cursor->location)]);
    }
    // Empties the log as it returns it, so each check sees the events since the previous take()
    // and nothing older.
    std::vector<std::string> take() {
        auto out = log;
        log.clear();
        return out;
    }

    std::shared_ptr<PxUICursor> cursor;
    std::vector<std::string> log;
};

using Names = std::vector<std::string>;


TEST_F(PxUICursorTest, ANewCursorSelectsNothingAndStaysHidden) {
    EXPECT_EQ(cursor->location, -1);
    EXPECT_FALSE(cursor->visible);
    ASSERT_EQ(cursor->_lists.size(), 1u);
    // A step with nothing to select still calls back, with a null widget. The cursor stays hidden
    // and its location stays at -1.
    tap(PxKey::RIGHT);
    EXPECT_EQ(take(), Names({"cursor_jump:-"}));
    EXPECT_FALSE(cursor->visible);
    tap(PxKey::DOWN);
    EXPECT_EQ(take(), Names({"cursor_jump:-"}));
    EXPECT_EQ(cursor->location, -1);
}

TEST_F(PxUICursorTest, WidgetsAreInReadingOrderWithHiddenOnesLast) {
    struct Case {
        const char* label;
        std::vector<std::tuple<std::string, double, double, bool>> spots;
        Names order;
    };
    // Rows come before columns: "b" at y = 10 precedes "c" at y = 40 although it lies further
    // right. The hidden "h" is at the top left, yet it comes last.
    const Case cases[] = {
        {"rows then columns", {{"c", 50, 40, true}, {"b", 90, 10, true}, {"a", 10, 10, true}}, {"a", "b", "c"}},
        {"same place keeps the order of adding", {{"p", 10, 10, true}, {"q", 10, 10, true}}, {"p", "q"}},
        {"hidden after every visible one",
         {{"h", 0, 0, false}, {"v2", 50, 90, true}, {"v1", 50, 5, true}},
         {"v1", "v2", "h"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A new cursor for each case, so spots of an earlier case cannot mix into the order. It
        // has no callback, as the order alone is checked.
        auto fresh = keep(lang::make<PxUICursor>(nullptr));
        for (const auto& [name, x, y, visible] : c.spots) fresh->addWidget(spot(name, x, y, visible));
        Names got;
        for (const auto& w : *fresh->_lists[0]->widgets) got.push_back(nameOf(w));
        EXPECT_EQ(got, c.order);
    }
}

TEST_F(PxUICursorTest, GroupsGiveTheirPointableMembersAtAnyDepth) {
    auto outer = keep(lang::make<PxUIGroup>());
    auto inner = keep(lang::make<PxUIGroup>());
    inner->add(spot("deep", 10, 40));
    outer->add(spot("top", 10, 10));
    // A plain sprite is no ICursorPointable, so it is passed over inside a group. Added directly,
    // as happens below, it is passed over as well.
    outer->add(keep(lang::make<PxUISprite>(0, 0)));
    outer->add(inner);
    cursor->addWidget(outer);
    cursor->addWidget(keep(lang::make<PxUISprite>(0, 0)));
    EXPECT_EQ(order(), Names({"top", "deep"}));
}

TEST_F(PxUICursorTest, HorizontalStepsWrapInOneList) {
    addAll({spot("a", 10, 10), spot("b", 40, 10), spot("c", 70, 10)});
    struct Case {
        const char* label;
        bool wrap;
        int from;
        int key;
        std::string to;
    };
    // Without wrapping, a step past either end keeps the selection. It is not silent, though: the
    // callback still hears a jump to the widget that was selected before.
    const Case cases[] = {
        {"right", true, 0, PxKey::RIGHT, "b"},
        {"right from the last wraps", true, 2, PxKey::RIGHT, "a"},
        {"left from the first wraps", true, 0, PxKey::LEFT, "c"},
        {"right from the last without wrap", false, 2, PxKey::RIGHT, "c"},
        {"left from the first without wrap", false, 0, PxKey::LEFT, "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        cursor->wrap = c.wrap;
        cursor->set_location(c.from);
        // Throws away whatever the positioning has logged, so that the check below sees the tap's
        // event alone.
        take();
        tap(c.key);
        EXPECT_EQ(selected(), c.to);
        EXPECT_EQ(take(), Names({"cursor_jump:" + c.to}));
    }
}

TEST_F(PxUICursorTest, VerticalStepsTakeTheNearestRowThenTheNearestColumn) {
    // Row 0: x 10, 100; row 1: x 60, 160; row 2: x 20, 120.
    grid({{10, 100}, {60, 160}, {20, 120}});
    // Fixes the order first, since the loop below turns names into locations in this list.
    ASSERT_EQ(order(), Names({"r0x10", "r0x100", "r1x60", "r1x160", "r2x20", "r2x120"}));
    struct Case {
        const char* label;
        bool wrap;
        std::string from;
        int key;
        std::string to;
        std::string reported;
    };
    // The nearest row is chosen first, then the smallest distance in x. From r0x100 down, x = 60
    // is 40 away and x = 160 is 60 away, so r1x60 wins. Wrapping up from there, x = 20 is 80 away
    // and x = 120 only 20, so r2x120 wins. Without wrapping there is no target: the selection
    // stays, but the event reports no widget.
    const Case cases[] = {
        {"down to the nearest column", true, "r0x100", PxKey::DOWN, "r1x60", "r1x60"},
        {"down again", true, "r1x160", PxKey::DOWN, "r2x120", "r2x120"},
        {"up", true, "r2x20", PxKey::UP, "r1x60", "r1x60"},
        {"up from the top row wraps to the bottom row", true, "r0x100", PxKey::UP, "r2x120", "r2x120"},
        {"down from the bottom row wraps to the top row", true, "r2x20", PxKey::DOWN, "r0x10", "r0x10"},
        {"up from the top row without wrap", false, "r0x100", PxKey::UP, "r0x100", "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        cursor->wrap = c.wrap;
        // set_location takes an index, so the starting widget is looked up by its name.
        for (std::size_t i = 0; i < cursor->_widgets->size(); ++i)
            if (nameOf((*cursor->_widgets)[i]) == c.from) cursor->set_location(static_cast<int>(i));
        take();
        tap(c.key);
        EXPECT_EQ(selected(), c.to);
        EXPECT_EQ(take(), Names({"cursor_jump:" + c.reported}));
    }
}

// Among widgets equally near in the next row, up and down take the first
// in cursor order; so does a move that wraps around.
TEST_F(PxUICursorTest, TiesBetweenRowsGoToTheFirstWidget) {
    // Each case starts at x = 60 with candidates at 30 and 90, both 30 away. The left one comes
    // first in cursor order and wins in both directions, with or without a wrap.
    struct Case {
        const char* label;
        std::vector<std::vector<double>> rows;
        std::string from;
        int key;
        std::string to;
    } cases[] = {
        {"down to two equally near", {{60}, {30, 90}}, "r0x60", PxKey::DOWN, "r1x30"},
        {"up to two equally near", {{30, 90}, {60}}, "r1x60", PxKey::UP, "r0x30"},
        {"wrapping down to the top row", {{30, 90}, {60}}, "r1x60", PxKey::DOWN, "r0x30"},
        {"wrapping up to the bottom row", {{60}, {30, 90}}, "r0x60", PxKey::UP, "r1x30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Drops the grid of the previous case. Its names would otherwise be found again by the
        // search below.
        cursor->clearWidgets();
        grid(c.rows);
        for (std::size_t i = 0; i < cursor->_widgets->size(); ++i)
            if (nameOf((*cursor->_widgets)[i]) == c.from) cursor->set_location(static_cast<int>(i));
        // Stops here if the name was not found, since the step would then start from some other
        // widget and say nothing about ties.
        ASSERT_EQ(selected(), c.from);
        tap(c.key);
        EXPECT_EQ(selected(), c.to);
    }
}

TEST_F(PxUICursorTest, WidgetsOfOneRowAreNeverReachedByUpOrDown) {
    addAll({spot("a", 10, 10), spot("b", 40, 10)});
    cursor->set_location(0);
    tap(PxKey::DOWN);
    EXPECT_EQ(selected(), "a");
    tap(PxKey::UP);
    EXPECT_EQ(selected(), "a");
    // The horizontal step still moves, so the keys do reach the cursor. The vertical ones stayed
    // put because no other row exists.
    tap(PxKey::RIGHT);
    EXPECT_EQ(selected(), "b");
}

TEST_F(PxUICursorTest, StepsCrossBetweenSeveralLists) {
    // Two lists side by side at the top, one below.
    auto l1 = std::vector<Widget>{spot("a1", 10, 10), spot("a2", 10, 30)};
    auto l2 = std::vector<Widget>{spot("b1", 100, 10), spot("b2", 100, 30)};
    auto l3 = std::vector<Widget>{spot("c1", 10, 90), spot("c2", 60, 90), spot("c3", 110, 90)};
    // Added in the reverse of their reading order, so the positions checked below can only come
    // from sorting. The lists starting at (10, 10) and (100, 10) share a row and precede the one
    // at y = 90.
    cursor->addWidgetList(l3);
    cursor->addWidgetList(l2);
    cursor->addWidgetList(l1);
    cursor->addWidgetList(l1);
    ASSERT_EQ(cursor->_lists.size(), 3u) << "an equal list is not added again";
    EXPECT_EQ(cursor->_lists[0]->x, 10);
    EXPECT_EQ(cursor->_lists[1]->x, 100);
    EXPECT_EQ(cursor->_lists[2]->y, 90);

    // The list has to be chosen before the location, because a location is an index into the
    // current list. Together they start the walk at "a2".
    cursor->set_listIndex(0);
    cursor->set_location(1);
    struct Step {
        int key;
        std::string to;
    };
    // One continuous walk: each step starts where the one before it ended, so a changed row shifts
    // the meaning of those after it. Down from "a2" skips the list of "b1", which lies beside it,
    // and enters the one at y = 90.
    const Step steps[] = {
        {PxKey::RIGHT, "b1"},  // past a list's last widget: the next list's first
        {PxKey::LEFT, "a2"},   // before a list's first: the previous list's last
        {PxKey::DOWN, "c1"},   // nothing below in the list: down into the next list, its first widget
        {PxKey::RIGHT, "c2"},
        {PxKey::UP, "a2"},     // up into a list: its last widget
        {PxKey::LEFT, "a1"},
        {PxKey::LEFT, "c3"},   // before the first list: the last list's last widget
        {PxKey::RIGHT, "a1"},  // after the last list: the first list
    };
    for (const auto& s : steps) {
        tap(s.key);
        EXPECT_EQ(selected(), s.to);
    }
}

TEST_F(PxUICursorTest, HiddenWidgetsAreSkipped) {
    auto a = spot("a", 10, 10), b = spot("b", 40, 10), c = spot("c", 70, 10);
    addAll({a, b, c});
    b->set_visible(false);  // after sorting: the order stays a, b, c
    cursor->set_location(0);
    take();
    tap(PxKey::RIGHT);
    EXPECT_EQ(selected(), "c");
    // The step to the hidden "b" goes on to "c" by a further step. The callback must hear of the
    // final widget alone, not of the one passed over.
    EXPECT_EQ(take(), Names({"cursor_jump:c"})) << "only the deepest step reports";

    // Index 1 is the hidden "b". Searching forward from it finds "c", and searching backward, with
    // false as the second argument, finds "a".
    cursor->findVisibleLocation(1);
    EXPECT_EQ(selected(), "c");
    cursor->findVisibleLocation(1, false);
    EXPECT_EQ(selected(), "a");
    // Backward from a hidden first widget: round to the last visible one,
    // or none without wrapping.
    a->set_visible(false);
    // Both "a" and "b" are hidden now. Going backward from index 0 has to wrap to reach "c", so
    // forbidding the wrap in the next call leaves -1.
    cursor->findVisibleLocation(0, false);
    EXPECT_EQ(selected(), "c");
    cursor->findVisibleLocation(0, false, false);
    EXPECT_EQ(cursor->location, -1);
    a->set_visible(true);

    for (const auto& s : {a, c}) s->set_visible(false);
    // With no visible widget left, the search clears the location and hides the cursor instead of
    // leaving it beside a widget that cannot be seen.
    cursor->findVisibleLocation(0);
    EXPECT_EQ(cursor->location, -1);
    EXPECT_FALSE(cursor->visible);

    // Puts the location on a hidden widget directly, without a search. The step that follows finds
    // no visible target anywhere, and it must still end and report once.
    cursor->set_location(0);
    take();
    tap(PxKey::RIGHT);
    EXPECT_EQ(take().size(), 1u) << "a step over hidden widgets gives up after one round";
}

TEST_F(PxUICursorTest, RemovingTheSelectedWidgetLeavesTheIndex) {
    auto a = spot("a", 10, 10), b = spot("b", 40, 10);
    addAll({a, b});
    cursor->set_location(0);
    EXPECT_TRUE(cursor->removeWidget(a));
    EXPECT_FALSE(cursor->removeWidget(a));
    // The index stays at 0 and "b" moves up into that place, so the selection changes without a
    // call to set_location. A second removal of the same widget returns false.
    EXPECT_EQ(cursor->location, 0);
    EXPECT_EQ(selected(), "b");
}

TEST_F(PxUICursorTest, ThePointerSelectsTheWidgetWhoseCentreIsNearest) {
    // Spots are 20 x 10.
    addAll({spot("left", 10, 10), spot("right", 20, 10), spot("far", 100, 100), spot("twin", 100, 100)});
    cursor->set_location(2);
    struct Case {
        const char* label;
        double x, y;
        bool found;
        std::string selected;
    };
    // The centres of "left" and "right" are at x = 20 and x = 30. The point 26 is 6 from one and 4
    // from the other, so "right" wins, while 22 is 2 and 8 away, so "left" wins. The point (110,
    // 105) is the exact centre of "far" and of "twin", and the earlier one is taken.
    const Case cases[] = {
        {"over both, nearer the right one's centre", 26, 15, true, "right"},
        {"over both, nearer the left one's centre", 22, 15, true, "left"},
        {"edges included", 10, 10, true, "left"},
        {"equal distance: the first found", 110, 105, true, "far"},
        {"outside every widget", 200, 5, false, "far"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Gives the miss at (200, 5) a known selection to leave alone: jumpToXY returns false
        // there and must not move the cursor.
        if (c.selected == "far") cursor->set_location(2);
        EXPECT_EQ(cursor->jumpToXY(c.x, c.y), c.found);
        EXPECT_EQ(selected(), c.selected);
    }

    // Moving the real pointer selects what it moves onto; the sprite's
    // visibility is left alone.
    cursor->set_visible(false);
    // The factor 4 turns game pixels into stage pixels. The added 1 puts the pointer inside the
    // pixel instead of on its border, still nearer to the centre of "right".
    mouse(platform::MouseEvent::MOUSE_MOVE, 26 * 4 + 1, 15 * 4 + 1);
    // The mouse event only moves the pointer. The cursor follows it in the update that this step
    // runs.
    step();
    EXPECT_EQ(selected(), "right");
    EXPECT_FALSE(cursor->visible);
    EXPECT_TRUE(take().empty()) << "following the mouse sends no event";
}

TEST_F(PxUICursorTest, TheCursorSitsLeftOfItsWidgetAndMirrorsAtTheLeftEdge) {
    // The size is read from the cursor, so the checks below hold for whatever image it shows.
    const double w = cursor->get_width(), h = cursor->get_height();
    addAll({spot("inside", 100, 50), spot("edge", 1, 80)});
    cursor->set_location(0);
    EXPECT_TRUE(cursor->visible);
    // The spot "inside" starts at x = 100, so the cursor has to end at 98. Its middle lies at 50 +
    // 10 / 2 = 55, the middle of the spot.
    EXPECT_DOUBLE_EQ(cursor->x + w, 100 - 2) << "right edge 2 pixels left of the widget";
    EXPECT_DOUBLE_EQ(cursor->y + h / 2, 55) << "vertically centred";
    EXPECT_FALSE(cursor->flipX);

    cursor->set_location(1);
    // Left of a spot at x = 1 the cursor would lie outside the screen. It goes to the right side
    // instead, at 1 + 20 + 2 = 23, and is flipped to point back at the widget.
    EXPECT_DOUBLE_EQ(cursor->x, 1 + 20 + 2) << "left edge 2 pixels right of the widget";
    EXPECT_TRUE(cursor->flipX);
    // Mirroring works without changing the anchor. If it changed it, the next widget would be
    // approached from the wrong side too, which the return to "inside" below rules out.
    EXPECT_EQ(cursor->anchor->x->side, Anchor::LEFT) << "the cursor's own anchor is unchanged";

    cursor->set_location(0);
    EXPECT_FALSE(cursor->flipX);
}

TEST_F(PxUICursorTest, TheGamesKeySetHasEachInputOnce) {
    auto kinds = [](const PxUICursor::Inputs& inputs) {
        Names out;
        for (const auto& i : inputs) {
            // Tells keys from pad inputs by their class, because the same number can mean either.
            // The lists keep the key before the pad inputs.
            std::string kind = std::dynamic_pointer_cast<PxMultiKey>(i) ? "key" : "pad";
            out.push_back(kind + std::to_string(i->input));
        }
        return out;
    };
    EXPECT_EQ(kinds(cursor->keysLeft), Names({"key37", "pad13", "pad4"}));
    EXPECT_EQ(kinds(cursor->keysRight), Names({"key39", "pad14", "pad5"}));
    EXPECT_EQ(kinds(cursor->keysUp), Names({"key38", "pad11"}));
    EXPECT_EQ(kinds(cursor->keysDown), Names({"key40", "pad12"}));
    EXPECT_EQ(kinds(cursor->keysClick), Names({"key13", "pad0"}));

    cursor->setDefaultKeys(PxUICursor::NAV_PAD_LEFT_STICK | PxUICursor::NAV_WASD);
    // The new set replaces the old one: the arrow key 37 and the pad inputs 13 and 4 are gone. Key
    // 65 is the letter A.
    EXPECT_EQ(kinds(cursor->keysLeft), Names({"key65", "pad19"}));
    // Index 1 is the stick, as the W key comes before it. Moving up is the negative direction of
    // the Y axis, so the input must not be a positive one.
    auto stick = std::dynamic_pointer_cast<PxMultiGamepadAnalogStick>(cursor->keysUp[1]);
    ASSERT_TRUE(stick);
    EXPECT_EQ(stick->sInput->axis, XY::Y);
    EXPECT_FALSE(stick->sInput->positive);

    cursor->setDefaultKeys(0x20000000);
    EXPECT_TRUE(cursor->keysLeft.empty() && cursor->keysClick.empty()) << "unknown bits add nothing";
}

TEST_F(PxUICursorTest, TabMovesRightAndShiftTabLeft) {
    cursor->setDefaultKeys(PxUICursor::NAV_TAB);
    EXPECT_TRUE(cursor->keysUp.empty());
    EXPECT_TRUE(cursor->keysDown.empty());
    addAll({spot("a", 10, 10), spot("b", 40, 10), spot("c", 10, 40)});
    cursor->set_location(0);
    tap(PxKey::TAB);
    EXPECT_EQ(selected(), "b");
    tap(PxKey::TAB);
    // "c" lies in the row below. Tab still reaches it, because it steps through the cursor order
    // rather than along one row.
    EXPECT_EQ(selected(), "c");
    // Shift is held across the tap, as the backward step depends on the combination. It is
    // released before the last key, so it cannot affect that check.
    keyDown(PxKey::SHIFT, 0);
    tap(PxKey::TAB);
    EXPECT_EQ(selected(), "b");
    keyUp(PxKey::SHIFT, 0);
    tap(PxKey::DOWN);
    EXPECT_EQ(selected(), "b") << "no key moves down";
}

TEST_F(PxUICursorTest, AHeldDirectionMovesOnceAndAHiddenCursorReappearsInPlace) {
    addAll({spot("a", 10, 10), spot("b", 40, 10), spot("c", 70, 10)});
    cursor->set_location(0);
    keyDown(PxKey::RIGHT, 0);
    // The key stays down for five updates, yet only one move results: a step needs a new press.
    for (int i = 0; i < 5; ++i) step();
    keyUp(PxKey::RIGHT, 0);
    step();
    EXPECT_EQ(selected(), "b");

    cursor->set_visible(false);
    take();
    tap(PxKey::RIGHT);
    EXPECT_TRUE(cursor->visible);
    EXPECT_EQ(selected(), "b") << "the first press shows the cursor where it was";
    // The event already names "c", the next widget, although the selection stays at "b". A
    // listener must not take the widget of this event for the selected one.
    EXPECT_EQ(take(), Names({"cursor_jump:c"}));

    // Swallows exactly one press: no move, no event, and the flag clears itself so that the
    // following input counts again.
    cursor->ignoreNextInput = true;
    tap(PxKey::RIGHT);
    EXPECT_EQ(selected(), "b");
    EXPECT_FALSE(cursor->ignoreNextInput);
    EXPECT_TRUE(take().empty());
}

// Adds two real buttons and records the stage's mouse events in the same log as the cursor's
// callbacks. One comparison therefore checks both what was sent and in which order.
class CursorClickTest : public PxUICursorTest {
protected:
    void SetUp() override {
        PxUICursorTest::SetUp();
        for (const char* type : {platform::MouseEvent::MOUSE_DOWN, platform::MouseEvent::MOUSE_MOVE,
                                 platform::MouseEvent::MOUSE_UP, platform::MouseEvent::CLICK})
            stage->addEventListener(type, _record);
        first = keep(lang::make<PxUIButton>(40.0, 20.0, std::string("First")));
        second = keep(lang::make<PxUIButton>(40.0, 60.0, std::string("Second")));
        first->name = "first";
        second->name = "second";
        // These params have to come back with the button's click event, which shows that the
        // button itself handled the click.
        second->set_params(std::make_shared<lang::Array>(lang::Array{lang::Dynamic(std::string("go"))}));
        screen->add(first);
        screen->add(second);
        // Drawn over the widgets, as a layout screen adds it.
        screen->remove(cursor, true);
        screen->add(cursor);
        cursor->addWidget(first);
        cursor->addWidget(second);
        // Selects "first" as the common start of the tests below. The update and take() that
        // follow clear the events of the set-up, so each test begins with an empty log.
        cursor->findVisibleLocation(0);
        step();
        take();
    }
    void TearDown() override {
        // The listener captures this fixture, so it is taken off the stage while both still exist,
        // before the base fixture tears down.
        for (const char* type : {platform::MouseEvent::MOUSE_DOWN, platform::MouseEvent::MOUSE_MOVE,
                                 platform::MouseEvent::MOUSE_UP, platform::MouseEvent::CLICK})
            stage->removeEventListener(type, _record);
        PxUICursorTest::TearDown();
    }
    std::shared_ptr<PxUIButton> first, second;

private:
    // Logs the bare type, such as "mouseDown". The cursor's own entries have a colon and a name,
    // so the two sources stay distinguishable.
    platform::EventListener _record = [this](platform::Event& e) { log.push_back(e.type); };
};

TEST_F(CursorClickTest, EnterPressesAndReleasesTheSelectedButtonThroughTheStage) {
    tap(PxKey::DOWN);
    EXPECT_EQ(take(), Names({"cursor_jump:second"}));

    keyDown(PxKey::ENTER, 0);
    step();
    // The stage hears the press before the callback does, and then the mouse is moved. A handler
    // of cursor_down can rely on mouseDown having been sent.
    EXPECT_EQ(take(), Names({"mouseDown", "cursor_down:second", "mouseMove"}));
    auto uiMouse = std::dynamic_pointer_cast<PxUIMouse>(PxG::mouse);
    ASSERT_TRUE(uiMouse);
    // While the key is held, the mouse must not follow the real pointer. Otherwise it would leave
    // the button before the release, and no click would come of it.
    EXPECT_FALSE(uiMouse->updateGlobalScreenPosition) << "parked on the button";
    auto point = uiMouse->getWorldPosition();
    EXPECT_TRUE(second->overlapsPoint(point, true));
    // Hands the point back to its pool once it has been used.
    point->put();
    step();
    // Holding the key sends another mouseMove in this update, but no second mouseDown or
    // cursor_down.
    EXPECT_EQ(take(), Names({"mouseMove"}));
    keyUp(PxKey::ENTER, 0);
    step();
    // The release sends mouseUp, then click, and tells the callback last, so cursor_click comes
    // after the button has had its events.
    EXPECT_EQ(take(), Names({"mouseUp", "click", "cursor_click:second"}));
    EXPECT_TRUE(uiMouse->updateGlobalScreenPosition) << "back on the real pointer";
    EXPECT_EQ(uiMouse->_globalScreenX, 0);

    ASSERT_EQ(screen->names(), Names({"down_button:null", "click_button:null"}))
        << "the button reacts as to the left mouse button";
    const auto& click = screen->events.back();
    EXPECT_EQ(click.sender, second);
    ASSERT_TRUE(click.params);
    EXPECT_EQ((*click.params)[0].asString(), "go");
}

TEST_F(CursorClickTest, WithoutStageEventsOnlyTheCallbackHearsTheClick) {
    // Turns off the faked stage events. The callback still gets cursor_down and cursor_click, so a
    // game can react to the cursor without any widget being pressed.
    cursor->dispatchEvents = false;
    keyDown(PxKey::ENTER, 0);
    step();
    keyUp(PxKey::ENTER, 0);
    step();
    EXPECT_EQ(take(), Names({"cursor_down:first", "cursor_click:first"}));
    EXPECT_EQ(screen->names(), Names{}) << "the button heard nothing: no press, no click, no pointer over it";
    EXPECT_EQ(PxG::mouse->_globalScreenX, 0) << "the mouse was not moved";
}

TEST_F(CursorClickTest, ASwallowedPressStillReleases) {
    cursor->ignoreNextInput = true;
    keyDown(PxKey::ENTER, 0);
    step();
    // The flag suppresses mouseDown and cursor_down, but not the move onto the button. The release
    // below runs in full, so a cursor_click may arrive without a cursor_down before it.
    EXPECT_EQ(take(), Names({"mouseMove"}));
    keyUp(PxKey::ENTER, 0);
    step();
    EXPECT_EQ(take(), Names({"mouseUp", "click", "cursor_click:first"}));
}

TEST_F(CursorClickTest, AGamepadMovesAndClicksTheCursor) {
    auto t = gamepadtest::makePad(PxGamepadModel::XINPUT);
    cursor->set_gamepad(t.pad);
    auto press = [&](std::int32_t code) {
        // The cursor's bindings use abstract codes, whereas the pad stores raw controls. The
        // mapping translates between them, so the helper does not depend on one layout.
        const int control = t.pad->mapping->getRawID(code);
        // Down and up each get an update of their own. Without the first the press would go
        // unseen, and without the second the next press would not count as new.
        t.set(control, 1);
        step();
        t.set(control, 0);
        step();
    };
    take();
    press(Code::DPAD_DOWN);
    EXPECT_EQ(selected(), "second");
    press(Code::DPAD_UP);
    EXPECT_EQ(selected(), "first");
    // The shoulder button steps right in cursor order. The next widget is "second", although it
    // lies below and not beside "first".
    press(Code::RIGHT_SHOULDER);
    EXPECT_EQ(selected(), "second");
    take();
    press(Code::A);
    EXPECT_EQ(take(), Names({"mouseDown", "cursor_down:second", "mouseMove", "mouseUp", "click", "cursor_click:second"}));
    EXPECT_EQ(screen->events.back().name, "click_button");
    EXPECT_EQ(screen->events.back().sender, second);
}

// A cursor made before any pad was in use takes the first pad that becomes
// active in its update, and that pad moves it at once.
TEST_F(CursorClickTest, APadThatBecomesActiveLaterIsAttachedByTheUpdate) {
    auto manager = PxG::gamepads;
    ASSERT_TRUE(manager);
    auto t = gamepadtest::makePad(PxGamepadModel::XINPUT);
    // A copy to restore at the end, since the manager is shared through PxG and the next tests
    // would otherwise find this pad still connected.
    const auto slots = *manager->_gamepads;
    *manager->_gamepads = {t.pad};
    manager->_activeGamepads = {t.pad};
    step();
    EXPECT_EQ(cursor->_gamepad, nullptr) << "a pad without input is not active";

    const int down = t.pad->mapping->getRawID(Code::DPAD_DOWN);
    // A single update has to do both: attach the pad because it now has input, and act on that
    // same input. If it only attached the pad, the first press would be lost.
    t.device->setControlValue(down, 1);
    step();
    EXPECT_EQ(cursor->_gamepad, t.pad);
    EXPECT_EQ(selected(), "second");
    t.device->setControlValue(down, 0);
    step();
    *manager->_gamepads = slots;
    manager->_activeGamepads.clear();
}

TEST_F(PxUICursorTest, GamepadChoiceFollowsThePreference) {
    auto manager = PxG::gamepads;
    ASSERT_TRUE(manager);
    auto pad0 = gamepadtest::makePad(PxGamepadModel::XINPUT).pad;
    auto pad1 = gamepadtest::makePad(PxGamepadModel::XINPUT).pad;
    auto slots = *manager->_gamepads;
    *manager->_gamepads = {pad0, pad1};
    manager->_activeGamepads = {pad0, pad1};
    // The last active pad differs from the first one, so the table can tell "last active" from a
    // fallback to the front of the list.
    manager->lastActive = pad1;
    struct Case {
        const char* label;
        GamepadAutoConnectPreference preference;
        bool exhaustive;
        std::shared_ptr<PxGamepad> expected;
    };
    // The preference alone decides in the plain cases, and it may find nothing. An exhaustive
    // search then falls back to the first pad, even under "never". Id 1 is the second pad, and id
    // 3 lies past the end of a list of two, which gives null rather than an invalid access.
    const Case cases[] = {
        {"never", GamepadAutoConnectPreference::Never(), false, nullptr},
        {"never, exhaustive", GamepadAutoConnectPreference::Never(), true, pad0},
        {"last active", GamepadAutoConnectPreference::LastActive(), false, pad1},
        {"by id", GamepadAutoConnectPreference::GamepadID(1), false, pad1},
        {"id beyond the list", GamepadAutoConnectPreference::GamepadID(3), false, nullptr},
        {"id beyond the list, exhaustive", GamepadAutoConnectPreference::GamepadID(3), true, pad0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        cursor->gamepadAutoConnect = c.preference;
        EXPECT_EQ(cursor->getGamepad(c.exhaustive), c.expected);
    }
    *manager->_gamepads = slots;
    // Undoes the changes to the shared manager, including its last active pad, so that later tests
    // start without pads.
    manager->_activeGamepads.clear();
    manager->lastActive = nullptr;
}

}  // namespace

namespace {

TEST_F(PxUICursorTest, ALayoutsCursorListsBecomeTheCursorsLists) {
    auto ui = keep(lang::make<PxUI>());
    // Has no callback, and the layout has no lists yet when it is filled. It shows the case in
    // which the members are collected instead.
    auto withoutLists = keep(lang::make<PxUICursor>(nullptr));
    auto a = spot("a", 10, 10), b = spot("b", 40, 10), c = spot("c", 10, 60), d = spot("d", 40, 60);
    for (const auto& s : {a, b, c, d}) ui->add(s);
    ui->add(keep(lang::make<PxUISprite>(0, 0)));

    withoutLists->addWidgetsFromUI(ui);
    ASSERT_EQ(withoutLists->_lists.size(), 1u);
    // Five members were added, but the plain sprite is not pointable, so four remain.
    EXPECT_EQ(withoutLists->_lists[0]->widgets->size(), 4u) << "every pointable member, in one list";
    EXPECT_EQ(withoutLists->location, -1) << "nothing selected yet";

    // Given in the wrong order twice over: the lower list first, and "b" before "a". The cursor
    // has to sort the lists and the widgets within each of them.
    ui->cursorLists = std::vector<std::vector<Widget>>{{c, d}, {b, a}};
    cursor->addWidgetsFromUI(ui);
    ASSERT_EQ(cursor->_lists.size(), 2u);
    EXPECT_EQ(cursor->_lists[0]->y, 10) << "lists in reading order";
    EXPECT_EQ(order(), Names({"a", "b"}));
    EXPECT_EQ(cursor->listIndex, 0);
    // Taking over a layout's lists selects the first widget and shows the cursor at once, whereas
    // the collected list above leaves the location at -1.
    EXPECT_EQ(selected(), "a");
    EXPECT_TRUE(cursor->visible);
    tap(PxKey::DOWN);
    // "a" and "b" share a row, so the step down leaves their list and enters the second one at its
    // first widget.
    EXPECT_EQ(selected(), "c");
}

}  // namespace
