// The layout state: where it finds its layout, its cursor over the layout's
// buttons driven by keys and a gamepad, the events that reach it, the
// rebuild after a resize, variables set before the layout exists, and the
// cursor hidden under a sub-state.

#include "pxl/addons/ui/screens/PxUIState.h"

#include "lang/Exception.h"
#include "pxl/PxG.h"
#include "pxl/addons/ui/screens/PxUICursor.h"
#include "pxl/addons/ui/text/PxUITooltipManager.h"
#include "pxl/input/gamepad/PxGamepadInputCode.h"
#include "pxl/input/gamepad/mappings/PxGamepadMapping.h"
#include "tests/pxl/addons/ui/screens/ScreenTestEnv.h"
#include "tests/pxl/input/gamepad/GamepadTestEnv.h"
#include "pxl/input/keyboard/PxKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using screentest::TestState;
using screentest::TestSubState;
using Names = std::vector<std::string>;

class PxUIStateTest : public screentest::ScreenTest {
protected:
    // The id and the cursor flag are set before the state is started, since creating it is what
    // reads them. The state comes back unstarted so a test can set more fields first.
    std::shared_ptr<TestState> make(const std::string& id, bool cursor = false) {
        auto state = lang::make<TestState>();
        state->_xml_id = id;
        state->_makeCursor = cursor;
        return state;
    }
    // Gives the name of the widget at the cursor's location, or "-" when the location is negative,
    // past the end, or holds a null widget. The size is cast to int so that a negative location is
    // not compared as a huge unsigned number.
    static std::string selected(const PxUICursor& cursor) {
        auto w = cursor.location >= 0 && cursor.location < static_cast<int>(cursor._widgets->size())
                     ? (*cursor._widgets)[static_cast<std::size_t>(cursor.location)]
                     : nullptr;
        return w ? w->name : "-";
    }
};

// Each case starts a new state. The layout object exists even when nothing was found, so success
// is told by the first event being "finish_load", not by _ui being set.
TEST_F(PxUIStateTest, TheLayoutIsReadFromTheXmlFolderThenFromTheAssetRoot) {
    struct Case {
        const char* label;
        std::string id;
        std::string widget;  // empty: none
        bool loaded;
    };
    const Case cases[] = {
        {"under assets/xml", "menu", "play", true},
        {"only at the root", "rootonly", "root_button", true},
        {"both: assets/xml wins", "both", "from_assets", true},
        {"a built-in layout by its whole id", "pxl/pxl-ui/xml/default_popup", "btn0", true},
        {"neither: not loaded", "missing", "", false},
        {"no id: loaded without data", "", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto state = make(c.id);
        start(state);
        ASSERT_TRUE(state->_ui);
        if (!c.widget.empty()) {
            EXPECT_TRUE(state->_ui->hasAsset(c.widget));
        }
        // The comparison works both ways: the "missing" case passes only if no load event comes
        // first, and the case with no id must report a load although it has no widget to look for.
        EXPECT_EQ(!state->events.empty() && state->events[0].name == "finish_load", c.loaded);
        if (c.loaded) {
            EXPECT_EQ(state->events[0].sender, state->_ui) << "the layout reports its load";
        }
    }
}

// create() is called directly so that the exception reaches this test. The message must name the
// file, and the state must still accept destroy() after a create that stopped halfway.
TEST_F(PxUIStateTest, AMalformedLayoutFailsCreateWithADataError) {
    auto state = make("malformed");
    try {
        state->create();
        FAIL() << "no error";
    } catch (const lang::DataError& e) {
        EXPECT_NE(std::string(e.what()).find("malformed.xml"), std::string::npos) << e.what();
    }
    state->destroy();
}

TEST_F(PxUIStateTest, ArrowKeysAndAGamepadDriveTheCursorAndEnterClicks) {
    auto state = make("menu", true);
    start(state);
    ASSERT_TRUE(state->cursor);
    // Members are drawn in order, so being last puts the cursor on top.
    EXPECT_EQ(state->members->back(), state->cursor) << "drawn over the layout";
    EXPECT_EQ(selected(*state->cursor), "play");
    tap(PxKey::DOWN);
    EXPECT_EQ(selected(*state->cursor), "play") << "a state's cursor starts with Tab navigation";
    // As every menu screen of the game does.
    state->cursor->setDefaultKeys(0x10010100);
    // Events from starting up and from the earlier key would otherwise be counted with those of
    // the next tap.
    state->events.clear();

    tap(PxKey::DOWN);
    EXPECT_EQ(selected(*state->cursor), "options");
    ASSERT_EQ(state->names(), Names({"cursor_jump"}));
    EXPECT_EQ(state->events[0].sender, std::dynamic_pointer_cast<lang::Object>(state->_ui->getAsset("options")));
    state->events.clear();

    // Enter produces events from both the cursor and the button. over_button is left out of the
    // comparison; the other four must arrive in exactly this order, with the button's click before
    // the cursor's.
    tap(PxKey::ENTER);
    Names names;
    for (const auto& e : state->events)
        if (e.name != "over_button") names.push_back(e.name);
    EXPECT_EQ(names, Names({"cursor_down", "down_button", "click_button", "cursor_click"}));
    auto click = std::find_if(state->events.begin(), state->events.end(),
                              [](const auto& e) { return e.name == "click_button"; });
    ASSERT_NE(click, state->events.end());
    ASSERT_TRUE(click->params);
    // The first parameter of a button event is expected to be the button's name, which shows which
    // button was clicked.
    EXPECT_EQ((*click->params)[0].asString(), "options");

    // A pad injected as the cursor's gamepad.
    auto t = gamepadtest::makePad(PxGamepadModel::XINPUT);
    state->cursor->set_gamepad(t.pad);
    // The mapping turns the button code into the control number that the pad model uses. The press
    // and the release each get their own step, so that two presses of the same button in a row
    // count as two.
    auto press = [&](std::int32_t code) {
        const int control = t.pad->mapping->getRawID(code);
        t.set(control, 1);
        step();
        t.set(control, 0);
        step();
    };
    // The cursor is on "options", the second of three buttons. Down goes to "quit", down again
    // wraps to "play", and up wraps back to "quit", which the A button then clicks.
    press(PxGamepadInputCode::DPAD_DOWN);
    EXPECT_EQ(selected(*state->cursor), "quit");
    press(PxGamepadInputCode::DPAD_DOWN);
    EXPECT_EQ(selected(*state->cursor), "play") << "wraps";
    press(PxGamepadInputCode::DPAD_UP);
    state->events.clear();
    press(PxGamepadInputCode::A);
    click = std::find_if(state->events.begin(), state->events.end(),
                         [](const auto& e) { return e.name == "click_button"; });
    ASSERT_NE(click, state->events.end());
    EXPECT_EQ((*click->params)[0].asString(), "quit");
}

// onResize() is called by hand with the option off, then on. Only the second call may lead to a
// new layout object.
TEST_F(PxUIStateTest, AResizeRebuildsTheLayoutOneUpdateLaterOnlyWhenAsked) {
    auto state = make("menu");
    start(state);
    auto first = state->_ui;
    state->onResize(960, 540);
    step();
    EXPECT_EQ(state->_ui, first) << "reload_ui_on_resize is off";

    state->reload_ui_on_resize = true;
    state->onResize(960, 540);
    // The resize itself only marks the rebuild and sets the countdown to 1; the single step below
    // uses it up and swaps the layout.
    EXPECT_TRUE(state->_reload);
    EXPECT_EQ(state->_reload_countdown, 1);
    step();
    EXPECT_NE(state->_ui, first);
    EXPECT_TRUE(state->_ui->hasAsset("play"));
    EXPECT_FALSE(state->_reload);
    EXPECT_EQ(state->members->size(), 1u) << "the old layout is gone from the state";
    // The local pointer keeps the old layout object alive, so it can still be asked for a widget
    // after the state has dropped it.
    EXPECT_FALSE(first->hasAsset("play")) << "the old layout is destroyed";

    // A rebuild reads only under assets/xml.
    auto rooted = make("rootonly");
    start(rooted);
    rooted->reload_ui_on_resize = true;
    rooted->onResize(960, 540);
    step();
    EXPECT_FALSE(rooted->_ui->hasAsset("root_button"));
}

// After a rebuild the cursor points at the new layout's widgets, from the
// place it had, and is drawn over the new layout.
TEST_F(PxUIStateTest, AfterARebuildTheCursorPointsAtTheNewWidgets) {
    auto state = make("menu", true);
    start(state);
    state->cursor->setDefaultKeys(0x10010100);
    // Moving off the first button matters: a cursor that was merely reset would also stand on
    // "play", and keeping the place could not be told from losing it.
    tap(PxKey::DOWN);
    ASSERT_EQ(selected(*state->cursor), "options");
    auto first = state->_ui;
    state->reload_ui_on_resize = true;
    state->onResize(960, 540);
    step();
    ASSERT_NE(state->_ui, first);
    EXPECT_EQ(state->members->back(), state->cursor) << "drawn over the new layout";
    // Three is the button count of one layout. Six would mean that the old widgets were kept
    // beside the new ones.
    ASSERT_EQ(state->cursor->_widgets->size(), 3u) << "the new widgets only";
    // The names are the same in both layouts, so each widget is compared by identity with the one
    // the new layout returns for its name.
    for (const auto& widget : *state->cursor->_widgets)
        EXPECT_EQ(state->_ui->getAsset(widget->name), widget) << widget->name;
    EXPECT_EQ(selected(*state->cursor), "options") << "the place it had";

    // One tap must give exactly one jump, sent by the new layout's "quit". This proves that the
    // keys still work after the rebuild and are not handled twice.
    state->events.clear();
    tap(PxKey::DOWN);
    ASSERT_EQ(state->names(), Names({"cursor_jump"}));
    EXPECT_EQ(state->events[0].sender, std::dynamic_pointer_cast<lang::Object>(state->_ui->getAsset("quit")));
    state->events.clear();
    tap(PxKey::ENTER);
    auto click = std::find_if(state->events.begin(), state->events.end(),
                              [](const auto& e) { return e.name == "cursor_click"; });
    ASSERT_NE(click, state->events.end());
    // The cursor's click names the new widget as its sender, and the button's own click is looked
    // for separately, because the cursor could report a click that the button never received.
    EXPECT_EQ(click->sender, std::dynamic_pointer_cast<lang::Object>(state->_ui->getAsset("quit")));
    EXPECT_NE(std::find_if(state->events.begin(), state->events.end(),
                           [](const auto& e) { return e.name == "click_button"; }),
              state->events.end())
        << "the new button took the click";
}

// Before the layout exists the values wait in _ui_vars, where a later value replaces an earlier
// one: "2" then "3" arrives as "3". Starting hands them over and clears the store, and after that
// a value goes straight to the layout without filling it again.
TEST_F(PxUIStateTest, VariablesSetBeforeTheLayoutReachItOnce) {
    auto state = make("menu");
    state->setUIVariable("lives", "2");
    state->setUIVariable("lives", "3");
    start(state);
    EXPECT_EQ(state->_ui->getVariable("lives"), std::optional<std::string>("3"));
    EXPECT_FALSE(state->_ui_vars);
    state->setUIVariable("lives", "4");
    EXPECT_EQ(state->_ui->getVariable("lives"), std::optional<std::string>("4"));
    EXPECT_FALSE(state->_ui_vars);
}

// The second case is the reason for remembering the earlier visibility: closing the sub-state must
// restore what was there, not simply show the cursor.
TEST_F(PxUIStateTest, TheCursorHidesUnderASubStateWhenAsked) {
    struct Case {
        const char* label;
        bool hide;
        bool visibleBefore;
        bool visibleWhileOpen;
        bool visibleAfter;
    };
    const Case cases[] = {
        {"hidden while open", true, true, false, true},
        {"already hidden stays hidden", true, false, false, false},
        {"not asked", false, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto state = make("menu", true);
        state->hideCursorOnSubstate = c.hide;
        start(state);
        state->cursor->set_visible(c.visibleBefore);
        state->openSubState(lang::make<TestSubState>());
        // Checked before the step, so the cursor has to be hidden by openSubState() itself. In the
        // same way it has to be back as soon as closeSubState() returns.
        EXPECT_EQ(state->cursor->visible, c.visibleWhileOpen);
        step();
        state->closeSubState();
        EXPECT_EQ(state->cursor->visible, c.visibleAfter);
        step();
    }
}

// The state is asked for text before it is started, so the lookup must work without a layout. With
// no context given, the fallback receives "ui".
TEST_F(PxUIStateTest, TextsComeFromTheFallbackElseStayTheFlag) {
    auto state = make("");
    EXPECT_EQ(state->getText("$TITLE"), "$TITLE");
    // The unary plus turns the lambda, which captures nothing, into a plain function pointer for
    // TextFallback to take.
    state->getTextFallback = PxUI::TextFallback(
        +[](const std::string& flag, const std::string& context, bool) { return flag + "@" + context; });
    EXPECT_EQ(state->getText("$TITLE"), "$TITLE@ui");
    start(state);
    EXPECT_EQ(state->_ui->getTextFallback("x", "data", true), "x@data") << "handed to the layout";
}

TEST_F(PxUIStateTest, TheLayoutsTooltipsRegisterWithTheStatesManager) {
    auto state = make("menu");
    start(state);
    ASSERT_TRUE(state->tooltips);
    // The manager refers to its screen through weak pointers, so they are locked for the
    // comparison. The sub-state one must stay empty for a plain state.
    EXPECT_EQ(state->tooltips->state.lock(), state) << "the manager knows its screen as a state";
    EXPECT_FALSE(state->tooltips->subState.lock());
    auto quit = std::dynamic_pointer_cast<PxSprite>(state->_ui->getAsset("quit"));
    auto play = std::dynamic_pointer_cast<PxSprite>(state->_ui->getAsset("play"));
    ASSERT_TRUE(quit && play);
    // findBtn() gives an index, so 0 is already a hit and only -1 means not registered.
    EXPECT_GE(state->tooltips->findBtn(quit), 0) << "the button with a tooltip element";
    EXPECT_EQ(state->tooltips->findBtn(play), -1) << "a button without one";
}

TEST_F(PxUIStateTest, DestroyDropsTheLayoutAndTheTooltips) {
    auto state = make("menu");
    start(state);
    // These copies keep both objects alive past the state's destroy(), so their contents can be
    // checked after the state has let go of them.
    auto ui = state->_ui;
    auto tooltips = state->tooltips;
    state->destroy();
    EXPECT_TRUE(state->destroyed);
    EXPECT_FALSE(state->_ui);
    EXPECT_FALSE(state->tooltips);
    EXPECT_FALSE(ui->hasAsset("play")) << "the layout is destroyed";
    EXPECT_FALSE(tooltips->tooltip) << "the tooltip manager is destroyed";
    // The state was destroyed by hand, so both of the game's references to it are cleared to keep
    // it from being used again after the test.
    game->_state = nullptr;
    game->_requestedState = nullptr;
}

}  // namespace
