// The layout sub-state and the popup over a layout state: who receives the
// events while they are open, what they take from the state that opened
// them, their rebuild after a resize, and the popup's built-in layout, its
// texts, its quick set-up and the "click_popup" it sends before closing.

#include "pxl/addons/ui/screens/PxUISubState.h"

#include "pxl/PxG.h"
#include "pxl/PxSprite.h"
#include "pxl/addons/ui/screens/PxUICursor.h"
#include "pxl/addons/ui/screens/PxUIPopup.h"
#include "pxl/addons/ui/text/PxUITooltipManager.h"
#include "pxl/addons/ui/interfaces/ILabeled.h"
#include "pxl/text/PxText.h"
#include "tests/pxl/addons/ui/screens/ScreenTestEnv.h"
#include "pxl/input/keyboard/PxKey.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using screentest::TestPopup;
using screentest::TestState;
using screentest::TestSubState;
using Names = std::vector<std::string>;

// Drives sub-states and popups from the outside: a menu state is started, a screen is opened over
// it, and the recorded events show who was told what. Both helpers step the game, so the screens
// they return are already created; anything create reads must be set before calling them.
class PxUISubStateTest : public screentest::ScreenTest {
protected:
    // A state showing the menu layout, current in the game.
    std::shared_ptr<TestState> startMenu(bool reloadOnResize = false) {
        // The layout name and the resize flag go in before start(), whose step runs create. The
        // events are cleared afterwards, so a test sees only what happens once the menu is up.
        auto state = lang::make<TestState>();
        state->_xml_id = "menu";
        state->reload_ui_on_resize = reloadOnResize;
        start(state);
        state->events.clear();
        return state;
    }
    // Opens the sub-state over `parent` (in the next step).
    template <class T>
    void open(const std::shared_ptr<PxState>& parent, const std::shared_ptr<T>& sub) {
        // The request takes effect in the following step. A failing ASSERT leaves only this
        // helper, not the test that called it.
        parent->openSubState(sub);
        step();
        ASSERT_EQ(parent->subState, sub);
    }
    // Gives "?" alike for a missing asset, one that carries no label and a label that is null, so
    // a comparison fails instead of crashing.
    static std::string labelOf(const PxUI& ui, const std::string& name) {
        auto labeled = std::dynamic_pointer_cast<ILabeled>(ui.getAsset(name));
        auto text = labeled ? labeled->getLabel() : nullptr;
        return text ? text->text : "?";
    }
};

TEST_F(PxUISubStateTest, WhileOpenItReceivesTheEventsOfEveryLayoutOnScreen) {
    auto state = startMenu();
    // Keeps the state updating beneath the sub-state; otherwise its button would not notice the
    // click at all.
    state->persistentUpdate = true;
    auto sub = lang::make<TestSubState>();
    sub->_xml_id = "both";
    open(state, sub);
    EXPECT_EQ(sub->names(), Names({"finish_load"}));
    sub->events.clear();

    auto play = std::dynamic_pointer_cast<PxObject>(state->_ui->getAsset("play"));
    ASSERT_TRUE(play);
    clickAt(play->x + 70, play->y + 4, {});  // clear of the sub-state's button
    // Only click_button is collected, so other events the mouse sets off cannot disturb the
    // comparison. The first parameter tells which button it was.
    Names clicks;
    for (const auto& e : sub->events)
        if (e.name == "click_button") clicks.push_back(e.params ? (*e.params)[0].asString() : "no params");
    EXPECT_EQ(clicks, Names({"play"})) << "the state's button reports to the sub-state";
    // The event goes to the sub-state instead of the state, not to both.
    for (const auto& e : state->events) EXPECT_NE(e.name, "click_button");
}

TEST_F(PxUISubStateTest, CreateShowsThePointerAndTakesTheStatesResizeFlag) {
    struct Case {
        const char* label;
        bool parentFlag;
        bool ownFlag;
        bool overSubState;
        bool expected;
    };
    // The two flags differ in every row, so the result shows which one won. In the last row the
    // middle sub-state takes true from the state, yet the one opened over it keeps its own false.
    const Case cases[] = {
        {"over a state that rebuilds", true, false, false, true},
        {"over a state that does not", false, true, false, false},
        {"over another sub-state: its own", true, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto state = startMenu(c.parentFlag);
        std::shared_ptr<PxState> parent = state;
        if (c.overSubState) {
            auto middle = lang::make<TestSubState>();
            open(state, middle);
            parent = middle;
        }
        // Hidden only now, because opening the middle sub-state shows the pointer too. What is
        // visible at the end was therefore shown by the sub-state under test.
        PxG::mouse->set_visible(false);
        auto sub = lang::make<TestSubState>();
        // Must be set before opening: create is where the state's flag replaces it.
        sub->reload_ui_on_resize = c.ownFlag;
        open(parent, sub);
        EXPECT_EQ(sub->reload_ui_on_resize, c.expected);
        EXPECT_TRUE(PxG::mouse->visible);
    }
}

TEST_F(PxUISubStateTest, AResizeRebuildsTheLayoutFiveUpdatesLater) {
    // The sub-state takes this true when it opens; its own flag is not set here.
    auto state = startMenu(true);
    auto sub = lang::make<TestSubState>();
    sub->_xml_id = "menu";
    open(state, sub);
    // Holding the old layout keeps its address from being reused, so the pointer comparisons below
    // are reliable, and lets the test look into it after the rebuild.
    auto first = sub->_ui;
    sub->onResize(960, 540);
    // Three updates bring the countdown from 5 to 2. Without the restart the layout would be
    // rebuilt two steps later, in the middle of the next loop.
    for (int i = 0; i < 3; ++i) step();
    sub->onResize(960, 540);
    EXPECT_EQ(sub->_reload_countdown, 5) << "a second resize restarts the countdown";
    // Four of the five updates: the old layout must still be in place, and the single step after
    // it rebuilds.
    for (int i = 0; i < 4; ++i) step();
    EXPECT_EQ(sub->_ui, first);
    step();
    EXPECT_NE(sub->_ui, first);
    EXPECT_TRUE(sub->_ui->hasAsset("play"));
    EXPECT_FALSE(sub->_reload);
    EXPECT_FALSE(first->hasAsset("play")) << "the old layout is destroyed";

    // A rebuild without a file still loads: a fresh, empty layout.
    sub->_xml_id = "missing";
    sub->events.clear();
    // Called directly, so this rebuild happens at once and without a countdown.
    sub->reloadUI();
    EXPECT_FALSE(sub->_ui->hasAsset("play"));
    EXPECT_EQ(sub->names(), Names({"finish_load"}));
}

TEST_F(PxUISubStateTest, ItsTooltipsRegisterWithItsOwnManagerAndCloseWithIt) {
    auto state = startMenu();
    auto sub = lang::make<TestSubState>();
    sub->_xml_id = "menu";
    open(state, sub);
    ASSERT_TRUE(sub->tooltips);
    EXPECT_NE(sub->tooltips, state->tooltips);
    // The manager's links to its screen are weak and are locked to be compared. Exactly one of the
    // two is set, here the one for sub-states.
    EXPECT_EQ(sub->tooltips->subState.lock(), sub) << "the manager knows its screen as a sub-state";
    EXPECT_FALSE(sub->tooltips->state.lock());
    auto quit = std::dynamic_pointer_cast<PxSprite>(sub->_ui->getAsset("quit"));
    ASSERT_TRUE(quit);
    // An index of 0 or more means the button was found in this manager's list.
    EXPECT_GE(sub->tooltips->findBtn(quit), 0);

    // Closing empties the sub-state's own pointers. These copies keep both objects alive so that
    // their destroyed condition can be checked.
    auto ui = sub->_ui;
    auto tooltips = sub->tooltips;
    state->closeSubState();
    step();
    EXPECT_TRUE(sub->destroyed);
    EXPECT_FALSE(sub->_ui);
    EXPECT_FALSE(sub->tooltips);
    EXPECT_FALSE(ui->hasAsset("quit")) << "the layout is destroyed";
    EXPECT_FALSE(tooltips->tooltip) << "the tooltip manager is destroyed";
}

TEST_F(PxUISubStateTest, APopupWithoutALayoutShowsTheBuiltInOneFixedOnScreen) {
    auto state = startMenu();
    auto popup = lang::make<TestPopup>();
    open(state, popup);
    // No layout name was given, so the popup fills in its default one.
    EXPECT_EQ(popup->_xml_id, PxUIPopup::DEFAULT_LAYOUT);
    for (const char* name : {"title", "body", "btn0", "btn1", "btn2"}) EXPECT_TRUE(popup->_ui->hasAsset(name)) << name;
    auto button = std::dynamic_pointer_cast<PxObject>(popup->_ui->getAsset("btn0"));
    // A scroll factor of 0 keeps an object in place when the camera scrolls. The popup and the
    // parts of its layout each have their own.
    EXPECT_EQ(button->scrollFactor->x, 0);
    EXPECT_EQ(button->scrollFactor->y, 0);
    EXPECT_EQ(popup->scrollFactor->x, 0);
    EXPECT_EQ(popup->_ui->getTextFallback("$POPUP_TITLE_DEFAULT", "ui", true), "Alert!");
}

TEST_F(PxUISubStateTest, ThePopupsTextsResolveThePlaceholders) {
    // The popup is never opened: the placeholders resolve without a layout or a running screen.
    auto popup = lang::make<TestPopup>();
    struct Case {
        std::string flag, text;
    };
    // A flag the popup does not know comes back unchanged, as "$OTHER" does.
    const Case cases[] = {
        {"$POPUP_TITLE_DEFAULT", "Alert!"}, {"$POPUP_YES", "Yes"}, {"$POPUP_NO", "No"},
        {"$POPUP_OK", "Ok"},                {"$POPUP_CANCEL", "Cancel"}, {"$OTHER", "$OTHER"},
    };
    for (const auto& c : cases) EXPECT_EQ(popup->myGetTextFallback(c.flag, "ui", true), c.text) << c.flag;
    const std::string body = popup->myGetTextFallback("$POPUP_BODY_DEFAULT", "ui", true);
    EXPECT_EQ(body.size(), 288u);
    EXPECT_EQ(body.substr(0, 11), "Lorem ipsum");
}

TEST_F(PxUISubStateTest, ClickingANumberedButtonSendsClickPopupToTheOpenerAndCloses) {
    auto state = startMenu();
    auto popup = lang::make<TestPopup>();
    // Needed before opening, since the cursor used below has to exist once the popup is created.
    popup->_makeCursor = true;
    open(state, popup);
    popup->_ui->setMode("3btn");
    // Locations count from 0, so 1 is the second visible one, btn1, and Enter clicks it. The mode
    // is set first because it decides which buttons are visible.
    popup->cursor->findVisibleLocation(1);
    state->events.clear();

    tap(PxKey::ENTER);
    ASSERT_EQ(state->names(), Names({"click_popup:1"}));
    EXPECT_EQ(state->events[0].sender, popup);
    ASSERT_TRUE(state->events[0].params);
    EXPECT_EQ((*state->events[0].params)[0].asInt(), 1);
    // The event was sent during the tap; one more step makes sure the requested close has been
    // carried out.
    step();
    EXPECT_EQ(state->subState, nullptr) << "closed";
}

TEST_F(PxUISubStateTest, ThePopupAppendsItsOwnParamsAndIgnoresOtherEvents) {
    auto state = startMenu();
    auto params = [](std::vector<lang::Dynamic> values) {
        return std::make_shared<lang::Array>(lang::Array(values.begin(), values.end()));
    };
    // Keeps a null list ("null") apart from an empty one (""), and ends each value with a comma.
    auto text = [](const std::shared_ptr<lang::Array>& a) {
        if (!a) return std::string("null");
        std::string out;
        for (const auto& v : *a) out += v.toString() + ",";
        return out;
    };
    struct Case {
        const char* label;
        std::shared_ptr<lang::Array> own;
        std::shared_ptr<lang::Array> received;
        std::string sent;  // empty: no click_popup, the popup stays open
    };
    // The button number is the first value of the joined list, received values first: {2} and the
    // popup's {"P"} send 2 with "2,P,". With nothing received, the popup's own {1} supplies the
    // number. A first value that is no number, or no list at all, sends nothing.
    const Case cases[] = {
        {"both", params({std::string("P")}), params({2}), "click_popup:2 2,P,"},
        {"only its own", params({1}), nullptr, "click_popup:1 1,"},
        {"none of its own", nullptr, params({0}), "click_popup:0 0,"},
        {"no button number", nullptr, params({std::string("cancel")}), ""},
        {"no params at all", nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto popup = lang::make<TestPopup>();
        open(state, popup);
        popup->params = c.own;
        state->events.clear();
        // Hands the event straight to the popup, so the parameters are exactly those of the row
        // and no real button is involved.
        popup->getEvent("click_button", nullptr, lang::Dynamic(), c.received);
        step();
        if (c.sent.empty()) {
            EXPECT_TRUE(state->events.empty());
            EXPECT_EQ(state->subState, popup) << "still open";
            // The popup stayed open, so it is closed by hand to leave the state free for the next
            // row.
            state->closeSubState();
            step();
        } else {
            ASSERT_EQ(state->events.size(), 1u);
            EXPECT_EQ(state->names()[0] + " " + text(state->events[0].params), c.sent);
            EXPECT_EQ(state->subState, nullptr);
        }
    }

    auto popup = lang::make<TestPopup>();
    open(state, popup);
    // Carries a valid button number, so only the event's name can be the reason it is ignored.
    popup->getEvent("over_button", nullptr, lang::Dynamic(), params({0}));
    step();
    EXPECT_EQ(state->subState, popup) << "only a button click closes it";
}

TEST_F(PxUISubStateTest, QuickSetupChoosesTheModeAndLabelsTheButtons) {
    struct Case {
        const char* label;
        std::vector<std::string> labels;
        std::string mode;
        Names shown;
    };
    // Known placeholders turn into words ("<yes>" into "Yes"), while others such as "<maybe>" are
    // shown as written. An empty mode means the row does not check it.
    const Case cases[] = {
        {"one label", {"Fine"}, "1btn", {"Fine"}},
        {"yes and no", {"<yes>", "<no>"}, "2btn", {"Yes", "No"}},
        {"cancel and an unknown placeholder", {"<cancel>", "<maybe>", "Go"}, "3btn", {"Cancel", "<maybe>", "Go"}},
        {"four labels: no mode, three used", {"a", "b", "c", "d"}, "", {"a", "b", "c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto state = startMenu();
        auto popup = lang::make<TestPopup>();
        // Called before the layout exists: the values wait in _quickSetupParams, are applied while
        // the popup opens and are then dropped.
        popup->quickSetup("Title", "Body", c.labels);
        open(state, popup);
        EXPECT_FALSE(popup->_quickSetupParams);
        if (!c.mode.empty()) {
            EXPECT_EQ(popup->_ui->_curr_mode, c.mode);
        }
        for (std::size_t i = 0; i < c.shown.size(); ++i)
            EXPECT_EQ(labelOf(*popup->_ui, "btn" + std::to_string(i)), c.shown[i]);
    }
}

}  // namespace

namespace {

TEST_F(PxUISubStateTest, TheBuiltInPopupShowsItsTextsAndAMouseClickAnswersTheOpener) {
    auto state = startMenu();
    // The toolkit's own class this time, not the recording one; the answer is read from the
    // state's events.
    auto plain = lang::make<PxUIPopup>();
    open(state, plain);
    auto title = std::dynamic_pointer_cast<PxText>(plain->_ui->getAsset("title"));
    auto body = std::dynamic_pointer_cast<PxText>(plain->_ui->getAsset("body"));
    ASSERT_TRUE(title && body);
    EXPECT_EQ(title->text, "Alert!");
    EXPECT_EQ(body->text.size(), 288u);
    EXPECT_EQ(plain->_ui->_curr_mode, "1btn");
    EXPECT_EQ(labelOf(*plain->_ui, "btn0"), "Ok");
    // The first popup has to be gone before the second one can open over the same state.
    state->closeSubState();
    step();

    auto popup = lang::make<PxUIPopup>();
    popup->quickSetup("Quit?", "Your progress is saved.", {"<yes>", "<no>"});
    open(state, popup);
    EXPECT_EQ(std::dynamic_pointer_cast<PxText>(popup->_ui->getAsset("title"))->text, "Quit?");
    EXPECT_EQ(popup->_ui->_curr_mode, "2btn");
    EXPECT_EQ(labelOf(*popup->_ui, "btn0"), "Yes");
    EXPECT_EQ(labelOf(*popup->_ui, "btn1"), "No");

    auto no = std::dynamic_pointer_cast<PxObject>(popup->_ui->getAsset("btn1"));
    ASSERT_TRUE(no && no->visible);
    for (int i = 0; i < 3; ++i) step();  // past the layout's input delay
    state->events.clear();
    clickAt(no->x + no->get_width() / 2, no->y + no->get_height() / 2, {});
    // The data of click_popup is the button's number, so btn1 must give exactly one "1".
    Names popupEvents;
    for (const auto& e : state->events)
        if (e.name == "click_popup") popupEvents.push_back(e.data.toString());
    EXPECT_EQ(popupEvents, Names({"1"}));
    step();
    EXPECT_EQ(state->subState, nullptr);
}

}  // namespace
