// A loaded layout at run time: showing and hiding, events and requests, the
// static event route to the current screen, focus, the input delay, the
// clean-up of cached bitmaps and destruction.

#include "pxl/addons/ui/layout/PxUI.h"

#include "pxl/PxG.h"
#include "pxl/PxGame.h"
#include "pxl/PxState.h"
#include "pxl/PxSubState.h"
#include "pxl/addons/ui/layout/PxUIGroup.h"
#include "pxl/addons/ui/interfaces/IPxUIClickable.h"
#include "pxl/addons/ui/interfaces/IPxUIDropDown.h"
#include "pxl/addons/ui/interfaces/IPxUIState.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"
#include "tests/pxl/addons/ui/UITestSupport.h"

#include <gtest/gtest.h>

using uitest::Owner;
using uitest::StandIn;
using uitest::xml;

namespace {

// A control that counts its updates and records its suppression.
class Clickable : public StandIn, public IPxUIClickable {
    LANG_CLASS(Clickable, StandIn)
public:
    bool skip = false;
    // Counts the updates that reach the control, which is how the input delay test sees whether
    // the layout passed them on.
    std::int32_t updates = 0;
    bool get_skipButtonUpdate() const override { return skip; }
    bool set_skipButtonUpdate(bool value) override { return skip = value; }
    void update(double elapsed) override {
        ++updates;
        Super::update(elapsed);
    }
};

// Offers the same skip switch as Clickable but through the drop-down interface, so focusing it can
// be told from focusing a plain control.
class DropDown : public StandIn, public IPxUIDropDown {
    LANG_CLASS(DropDown, StandIn)
public:
    bool skip = false;
    bool get_skipButtonUpdate() const override { return skip; }
    bool set_skipButtonUpdate(bool value) override { return skip = value; }
};

// A screen that hosts a layout: it records what reaches it.
template <class Base>
class Screen : public Base, public IPxUIState {
public:
    std::vector<std::string> events;
    // Keeps the flag with the widget, in order of arrival, so a test can check who asked for the
    // focus.
    std::vector<std::pair<bool, std::shared_ptr<IPxUIWidget>>> focusRequests;
    void getEvent(const std::string& name, const std::shared_ptr<lang::Object>&, const lang::Dynamic&,
                  const std::shared_ptr<lang::Array>&) override {
        events.push_back(name);
    }
    // Answers null to any request, because these tests look at events and focus alone.
    lang::Dynamic getRequest(const std::string&, const std::shared_ptr<lang::Object>&, const lang::Dynamic&,
                             const std::shared_ptr<lang::Array>&) override {
        return lang::Dynamic();
    }
    void forceFocus(bool flag, const std::shared_ptr<IPxUIWidget>& widget) override {
        focusRequests.emplace_back(flag, widget);
    }
};

// Both screens share the recording code in Screen, which has no class entry of its own. The
// declared parent is therefore the engine class beneath it.
class UIState : public Screen<PxState> {
    LANG_CLASS(UIState, PxState)
};
class UISubState : public Screen<PxSubState> {
    LANG_CLASS(UISubState, PxSubState)
};

}  // namespace

LANG_DEFINE_CLASS(Clickable, "test.ui.Clickable", nullptr)
LANG_DEFINE_CLASS(DropDown, "test.ui.DropDown", nullptr)
LANG_DEFINE_CLASS(UIState, "test.ui.UIState", nullptr)
LANG_DEFINE_CLASS(UISubState, "test.ui.UISubState", nullptr)

namespace {

class PxUIRuntimeTest : public uitest::LayoutTest {};

TEST_F(PxUIRuntimeTest, ShowThingTakesNamesListsAndGroups) {
    auto ui = load(R"(<data><group id="g"/><text id="a"/><text id="b" group="g"/><text id="c"/></data>)");
    // The names are split at the commas, and b, which is not listed, stays visible.
    ui->showThing("a,c", false);
    EXPECT_FALSE(ui->getAsset("a")->get_visible());
    EXPECT_FALSE(ui->getAsset("c")->get_visible());
    EXPECT_TRUE(ui->getAsset("b")->get_visible());
    // The second part is " c" with its space, which matches no widget, so c stays hidden from the
    // call before.
    ui->showThing("a, c", true);
    EXPECT_TRUE(ui->getAsset("a")->get_visible());
    EXPECT_FALSE(ui->getAsset("c")->get_visible()) << "parts are not trimmed";
    // The name of a group works like that of a widget, and the third argument sets active along
    // with visible.
    ui->showThing("g", false, false);
    EXPECT_FALSE(ui->getGroup("g")->visible);
    EXPECT_FALSE(ui->getGroup("g")->active);
    // The star reaches the indexed widgets, among them "screen", which the XML above does not
    // declare.
    ui->showThing("*", false, false);
    for (const char* name : {"screen", "a", "b", "c"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ui->getAsset(name)->get_visible());
        EXPECT_FALSE(ui->getAsset(name)->get_active());
    }
    // Unknown names are passed over, and the test passes if this simply returns.
    ui->showThing("nothing,at,all");
}

TEST_F(PxUIRuntimeTest, EventsGoToTheInnermostOpenLayoutScreen) {
    pxltest::EngineGlobals globals;
    // The static calls find the current screen through the game, so the earlier one is kept here
    // and put back at the end for the tests that follow.
    auto savedGame = PxG::game;
    auto game = lang::make<PxGame>(240, 135, nullptr, 1.0, 60, 60, true);
    auto state = lang::make<UIState>();
    // The state is set directly, without running the game loop. The static route just reads the
    // chain from the game to its state and on through the sub-states.
    game->_state = state;
    auto button = lang::make<StandIn>("button");

    PxUI::event("click_button", button, lang::Dynamic(), nullptr);
    EXPECT_EQ(state->events, (std::vector<std::string>{"click_button"}));

    auto popup = lang::make<UISubState>();
    // Linking a sub-state makes it the innermost screen, and from now on it takes the events in
    // place of the state.
    state->subState = popup;
    PxUI::event("click_button", button, lang::Dynamic(), nullptr);
    PxUI::forceFocus(true, button);
    EXPECT_EQ(popup->events, (std::vector<std::string>{"click_button"})) << "the popup, not the state";
    EXPECT_EQ(state->events.size(), 1u);
    ASSERT_EQ(popup->focusRequests.size(), 1u);
    EXPECT_EQ(popup->focusRequests[0].second, button);

    // The innermost screen is now one without the layout interface. The search does not climb back
    // to the popup, so there is no target and the event is lost.
    auto plain = lang::make<PxSubState>();
    popup->subState = plain;
    EXPECT_EQ(PxUI::getLeafUIState(), nullptr);
    PxUI::event("click_button", button, lang::Dynamic(), nullptr);
    EXPECT_EQ(popup->events.size(), 1u) << "a screen without a layout drops it";

    // With no state at all the lookup gives null, and sending an event must still return normally.
    game->_state = nullptr;
    EXPECT_EQ(PxUI::getLeafUIState(), nullptr);
    PxUI::event("click_button", button, lang::Dynamic(), nullptr);
    PxG::game = savedGame;
}

TEST_F(PxUIRuntimeTest, PostLoadGoesDownToNestedLayoutsOnce) {
    // Two levels of nesting and a sibling: if the nested layouts echoed the event to the owner, it
    // would be recorded more than once.
    auto ui = load(R"(<data><layout name="a"><layout name="b"/></layout><layout name="c"/></data>)");
    // Loading may already have sent events to the owner, so the list is emptied to count what the
    // next call causes.
    owner->events.clear();
    ui->getEvent("post_load", ui, lang::Dynamic(), nullptr);
    EXPECT_EQ(owner->eventNames(), (std::vector<std::string>{"post_load"}))
        << "nested layouts pass it back up to their owner, which has it already";
    // Other events go up to the owner together with their data, here the 7.
    ui->getEvent("other", ui, lang::Dynamic(7), nullptr);
    EXPECT_EQ(owner->events.back().data, lang::Dynamic(7));

    // A layout without an owner has nobody to pass things to. The event must return quietly and
    // the request must give null.
    auto alone = lang::make<PxUI>();
    alone->getEvent("post_load", alone, lang::Dynamic(), nullptr);
    EXPECT_TRUE(alone->getRequest("ui_get:x", alone, lang::Dynamic(), nullptr).isNull());
}

TEST_F(PxUIRuntimeTest, ADropDownMenuWithTheFocusSuppressesTheOtherControls) {
    // The controls are placed at three depths, directly in the layout, inside a group and inside a
    // nested layout, to show that suppression reaches all of them.
    auto ui = lang::make<PxUI>(nullptr, owner);
    auto loose = lang::make<Clickable>();
    auto inGroup = lang::make<Clickable>();
    auto inNested = lang::make<Clickable>();
    auto menu = lang::make<DropDown>();
    auto otherMenu = lang::make<DropDown>();
    auto group = lang::make<PxUIGroup>();
    auto nested = lang::make<PxUI>(nullptr, ui, ui);
    group->add(inGroup);
    nested->add(inNested);
    for (const std::shared_ptr<PxSprite>& m : std::vector<std::shared_ptr<PxSprite>>{loose, group, nested, menu, otherMenu})
        ui->add(m);

    ui->set_focus(loose);
    EXPECT_FALSE(loose->skip) << "a plain control takes the focus without effect";
    // Focusing the menu sets the skip flag on the other controls, including a second menu, so that
    // they don't react while it has the focus.
    ui->set_focus(menu);
    EXPECT_EQ(ui->get_focus(), menu);
    EXPECT_TRUE(loose->skip);
    EXPECT_TRUE(inGroup->skip);
    EXPECT_TRUE(inNested->skip);
    EXPECT_TRUE(otherMenu->skip);
    EXPECT_FALSE(menu->skip) << "the menu itself goes on";
    // Clearing the focus must undo all of this, or the controls would stay dead after the menu
    // closes.
    ui->set_focus(nullptr);
    for (auto c : {loose, inGroup, inNested}) EXPECT_FALSE(c->skip);
    EXPECT_FALSE(otherMenu->skip);
    // The focus now goes straight from the menu to a plain control, without passing through null.
    ui->set_focus(menu);
    ui->set_focus(loose);
    EXPECT_FALSE(inGroup->skip) << "moving the focus away lifts the suppression";
}

TEST_F(PxUIRuntimeTest, UpdatesWaitForTheInputDelay) {
    double savedElapsed = PxG::elapsed;
    // Steps of 0.005 s add up to 0.01 after two updates, which does not exceed the delay. The
    // third makes 0.015, and in that same call the member gets its first update.
    PxG::elapsed = 0.005;
    auto ui = lang::make<PxUI>();
    auto member = lang::make<Clickable>();
    ui->add(member);
    ui->update(0.005);
    ui->update(0.005);
    EXPECT_EQ(member->updates, 0) << "0.01 s is not yet more than the delay";
    EXPECT_TRUE(ui->do_safe_input_delay);
    ui->update(0.005);
    EXPECT_EQ(member->updates, 1);
    EXPECT_FALSE(ui->do_safe_input_delay);
    // Even a step of zero now reaches the member, since a finished delay does not start again.
    PxG::elapsed = 0;
    ui->update(0.005);
    EXPECT_EQ(member->updates, 2) << "the delay ends for good";

    // One step of a sixtieth of a second is about 0.0167 s, more than the delay, so the first
    // update goes through.
    PxG::elapsed = 1.0 / 60;
    auto quick = lang::make<PxUI>();
    auto first = lang::make<Clickable>();
    quick->add(first);
    quick->update(1.0 / 60);
    EXPECT_EQ(first->updates, 1) << "a full step ends the delay at once";
    // The elapsed time is global, so it is restored for later tests.
    PxG::elapsed = savedElapsed;
}

TEST_F(PxUIRuntimeTest, CleanupRemovesTheListedBitmapsOnce) {
    auto ui = lang::make<PxUI>();
    PxG::bitmap->create(2, 2, PxColor(0xFFFFFFFFu), false, std::string("made"));
    PxG::bitmap->create(2, 2, PxColor(0xFFFFFFFFu), false, std::string("scaled"));
    ui->addToCleanup("made");
    // Listing a key twice keeps one entry, so the bitmap is not removed twice.
    ui->addToCleanup("made");
    ui->addToScaledAssets("scaled");
    EXPECT_EQ(ui->_assetsToCleanUp->size(), 1u);
    ui->cleanup();
    EXPECT_FALSE(PxG::bitmap->hasKey("made"));
    EXPECT_TRUE(PxG::bitmap->hasKey("scaled")) << "scaled bitmaps are only forgotten";
    // The bitmap is made again under the same key to show that the second cleanup leaves it alone.
    // A layout's cleanup works once, and keys added afterwards are ignored.
    PxG::bitmap->create(2, 2, PxColor(0xFFFFFFFFu), false, std::string("made"));
    ui->addToCleanup("made");
    ui->cleanup();
    EXPECT_TRUE(PxG::bitmap->hasKey("made")) << "after clean-up nothing is collected or removed";
}

TEST_F(PxUIRuntimeTest, DestroyDropsTheIndicesAndDestroysTheMembers) {
    // The variable, the mode and the tagged text put something in each index that is checked
    // below, so the empty checks mean something.
    auto ui = load(R"(<data><variable id="v" value="1"/><mode id="m"/><text id="t" tags="x"/></data>)");
    // Holding the widget here keeps it alive after the layout lets go, so its exists flag can
    // still be read.
    auto t = standIn(*ui, "t");
    ui->destroy();
    EXPECT_TRUE(ui->_asset_index.empty());
    EXPECT_TRUE(ui->_tag_index.empty());
    EXPECT_TRUE(ui->_variable_index.empty());
    EXPECT_TRUE(ui->_mode_index.empty());
    EXPECT_EQ(ui->_ptr.lock(), nullptr);
    // The list itself is gone, not merely emptied, so code that runs after destroy must test for
    // it before use.
    EXPECT_FALSE(ui->_assetsToCleanUp.has_value());
    EXPECT_FALSE(t->exists);
    EXPECT_EQ(ui->getAsset("t"), nullptr);
    // These calls on a destroyed layout, a second destroy included, have nothing to check but that
    // they return without failing.
    ui->showThing("*", false);
    ui->cleanup();
    ui->destroy();
}

}  // namespace
