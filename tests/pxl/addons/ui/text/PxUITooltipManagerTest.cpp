/*
 * Checks when a tooltip manager shows, moves, hands over and hides its one tooltip. Tests register
 * buttons or plain sprites with a data record, move the pointer, and then advance time in small
 * steps; the manager adds up the resting time per registration and shows the tooltip once the
 * delay is passed. A host screen records what was shown, and its member list tells whether the
 * tooltip is on the screen. The manager's current index is -1 while nothing is shown. Later tests
 * cover flipping at the screen edges, default styles and clean-up.
 */
#include "pxl/addons/ui/text/PxUITooltipManager.h"

#include "platform/events/MouseEvent.h"
#include "pxl/PxSprite.h"
#include "pxl/addons/ui/layout/Anchor.h"
#include "pxl/addons/ui/layout/PxUI.h"
#include "pxl/addons/ui/controls/PxUIButton.h"
#include "pxl/addons/ui/text/PxUIText.h"
#include "pxl/addons/ui/text/PxUITooltip.h"
#include "pxl/addons/ui/layout/PxUIXml.h"
#include "pxl/addons/ui/interfaces/IPxUITooltipHost.h"
#include "pxl/math/PxPoint.h"
#include "tests/pxl/addons/ui/GameWidgetTestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// A layout screen with a tooltip manager: it hands out its layout and
// writes down the tooltips the manager shows.
class HostState : public widgettest::RecordingState, public IPxUITooltipHost {
    LANG_CLASS(HostState, widgettest::RecordingState)
public:
    std::shared_ptr<PxUI> ui;
    std::vector<std::shared_ptr<PxUITooltip>> shown;
    // The manager asks for the layout through this, so a test can put a layout in place after the
    // manager was made and call init again. A null layout is the starting state.
    std::shared_ptr<PxUI> get_ui() const override { return ui; }
    void onShowTooltip(const std::shared_ptr<PxUITooltip>& tooltip) override { shown.push_back(tooltip); }
};

// A layout whose tooltip reader answers `data`.
class TooltipLayout : public PxUI {
    LANG_CLASS(TooltipLayout, PxUI)
public:
    lang::Dynamic data;
    lang::Dynamic _loadTooltipData(const Xml&) override { return data; }
};

}  // namespace

LANG_DEFINE_CLASS(HostState, "test.ui.HostState", nullptr)
LANG_DEFINE_CLASS(TooltipLayout, "test.ui.TooltipLayout", nullptr)

namespace {

// The pointer is moved with `hover`; `wait` runs one game step (which
// updates the screen and its buttons) and then the manager's update with
// the elapsed time given, as the screen's own update would.
class PxUITooltipManagerTest : public widgettest::GameWidgetTest {
protected:
    void SetUp() override {
        GameWidgetTest::SetUp();
        host = lang::make<HostState>();
        // The host has to be the running state before buttons are added, since a game step updates
        // the current state and through it the buttons that follow the pointer.
        game->_state = host;
        game->_requestedState = host;
        manager = lang::make<PxUITooltipManager>(host, nullptr);
    }
    void TearDown() override {
        // The manager goes first, because its tooltip and blank buttons may still be members of
        // the host. One test has already destroyed the manager by then, so destroy must bear being
        // repeated.
        manager->destroy();
        host->destroy();
        host = nullptr;
        GameWidgetTest::TearDown();
    }

    // A text button of 80 x 20 on the screen.
    std::shared_ptr<PxUIButton> button(double x, double y) {
        auto b = lang::make<PxUIButton>(x, y, std::optional<std::string>("B"));
        host->add(b);
        return b;
    }
    static lang::Dynamic data(const std::string& title, lang::Dynamic delay = lang::Dynamic()) {
        auto d = lang::Dynamic::object({{"title", title}, {"body", "body"}});
        // The key is left out altogether when no delay is given, so that a test can see what
        // registration fills in.
        if (!delay.isNull()) d.setField("delay", delay);
        return d;
    }
    void hover(double gameX, double gameY) {
        // Turns game pixels into window pixels at four to one. The added 1 lands inside the game
        // pixel and not on its edge: 30 becomes 121.
        mouse(platform::MouseEvent::MOUSE_MOVE, gameX * 4 + 1, gameY * 4 + 1);
    }
    void wait(double elapsed) {
        // The step comes first, so that the button has taken in the pointer's new position before
        // the manager looks at it.
        step();
        manager->update(elapsed);
    }
    bool tooltipOnScreen() const {
        return host->members &&
               std::find(host->members->begin(), host->members->end(), manager->tooltip) != host->members->end();
    }

    std::shared_ptr<HostState> host;
    std::shared_ptr<PxUITooltipManager> manager;
};

}  // namespace

TEST_F(PxUITooltipManagerTest, ATooltipShowsOnceThePointerRestedStrictlyLongerThanTheDelay) {
    auto b = button(20, 20);
    manager->add(b, data("A"));
    hover(30, 25);
    // The count goes 0.05, 0.1, 0.15 over three waits. The tooltip appears at the third, the first
    // value above the delay of 0.1.
    wait(0.05);
    wait(0.05);
    EXPECT_EQ(manager->current, -1) << "0.1 s is not more than 0.1 s";
    wait(0.05);
    EXPECT_EQ(manager->current, 0);
    EXPECT_TRUE(tooltipOnScreen());
    EXPECT_TRUE(manager->tooltip->visible);
    ASSERT_EQ(host->shown.size(), 1u);
    EXPECT_EQ(host->shown[0], manager->tooltip);
    EXPECT_EQ(manager->tooltip->_titleText->text, "A");

    // Resting on adds nothing more.
    wait(0.05);
    EXPECT_EQ(host->shown.size(), 1u);

    // Leaving hides it and starts the count again.
    hover(200, 120);
    wait(0.05);
    EXPECT_EQ(manager->current, -1);
    EXPECT_FALSE(tooltipOnScreen());
    EXPECT_EQ(manager->list[0]->count, 0);
    hover(30, 25);
    // Two waits reach 0.1 again and show nothing. Had the earlier count been kept, the first of
    // them would already have shown the tooltip.
    wait(0.05);
    wait(0.05);
    EXPECT_EQ(manager->current, -1);
}

TEST_F(PxUITooltipManagerTest, ARegistrationsOwnDelayCanOnlyShortenTheWait) {
    struct Case {
        const char* label;
        double own;
        double step;
        int updatesBeforeShowing;
    } cases[] = {
        {"own delay 0.05", 0.05, 0.03, 2},
        {"own delay 0.5: the manager's 0.1 still counts", 0.5, 0.05, 3},
        {"no own delay", -1, 0.05, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto b = button(20, 20);
        manager->add(b, data("A", c.own));
        hover(30, 25);
        for (int i = 1; i < c.updatesBeforeShowing; ++i) wait(c.step);
        EXPECT_EQ(manager->current, -1);
        wait(c.step);
        // The expected index is taken from the present length of the list, as the newest
        // registration is the last one whatever earlier cases left behind.
        EXPECT_EQ(manager->current, static_cast<std::int32_t>(manager->list.size()) - 1);
        // The pointer leaves and one update runs before the button is destroyed, so the next case
        // starts with no tooltip shown.
        hover(200, 120);
        wait(c.step);
        host->remove(b, true);
        b->destroy();
    }
}

TEST_F(PxUITooltipManagerTest, RegisteringAgainReplacesTheData) {
    auto b = button(20, 20);
    manager->add(b, data("first"));
    EXPECT_EQ(manager->list[0]->data.field("delay").asInt(), -1) << "filled in at registration";
    EXPECT_FALSE(manager->list[0]->data.field("moving").truthy());
    manager->add(b, data("second"));
    ASSERT_EQ(manager->list.size(), 1u);
    EXPECT_EQ(manager->list[0]->data.field("title").toString(), "second");

    // A sprite gets no pointer events of its own here, so the manager lays a blank button over it.
    // The button takes the sprite's place and width, and registering the sprite again must reuse
    // it and not stack a second one.
    auto thing = lang::make<PxSprite>(120, 40);
    thing->makeGraphic(30, 12);
    const auto membersBefore = host->members->size();
    manager->add(thing, data("object"));
    manager->add(thing, data("object again"));
    ASSERT_EQ(manager->list.size(), 2u);
    EXPECT_EQ(host->members->size(), membersBefore + 1) << "one blank button";
    auto cover = manager->list[1]->btn;
    EXPECT_EQ(cover->x, 120);
    EXPECT_EQ(cover->y, 40);
    EXPECT_EQ(cover->get_width(), 30);
    EXPECT_EQ(manager->list[1]->obj, thing);
    thing->destroy();
}

TEST_F(PxUITooltipManagerTest, AnInvisibleObjectHidesItsTooltipAndShowsNone) {
    auto thing = lang::make<PxSprite>(120, 40);
    thing->makeGraphic(30, 12);
    manager->add(thing, data("object"));
    // The point lies inside the sprite, which spans 120 to 150 across and 40 to 52 down.
    hover(125, 45);
    for (int i = 0; i < 3; ++i) wait(0.05);
    EXPECT_EQ(manager->current, 0);
    EXPECT_EQ(manager->tooltip->_titleText->text, "object");

    thing->set_visible(false);
    wait(0.05);
    EXPECT_EQ(manager->current, -1);
    EXPECT_FALSE(tooltipOnScreen());
    // Five waits are 0.25 seconds, well past the delay, with the pointer still over the hidden
    // sprite.
    for (int i = 0; i < 5; ++i) wait(0.05);
    EXPECT_EQ(manager->current, -1);
    // A direct call skips the delay but must still respect the object's visibility.
    manager->show(0);
    EXPECT_EQ(manager->current, -1);
    thing->destroy();
}

TEST_F(PxUITooltipManagerTest, AnotherRegistrationTakesTheTooltipOver) {
    auto a = button(20, 20);
    auto b = button(20, 50);
    manager->add(a, data("A"));
    manager->add(b, data("B"));
    // A sticky registration must give way as well when another one is shown directly.
    manager->list[1]->sticky = true;
    hover(30, 55);
    for (int i = 0; i < 3; ++i) wait(0.05);
    EXPECT_EQ(manager->current, 1);
    manager->show(0);
    EXPECT_EQ(manager->current, 0);
    EXPECT_TRUE(manager->tooltip->visible) << "taken over without a hide";
    EXPECT_EQ(manager->tooltip->_titleText->text, "A");
    EXPECT_EQ(host->shown.size(), 2u);

    // Hiding another registration, or showing one that does not exist,
    // changes nothing.
    manager->hide(1);
    manager->show(7);
    manager->show(-1);
    EXPECT_EQ(manager->current, 0);
    EXPECT_TRUE(tooltipOnScreen());
}

TEST_F(PxUITooltipManagerTest, StickyAndDisabledRegistrations) {
    auto b = button(20, 20);
    manager->add(b, data("A"));
    auto& entry = *manager->list[0];
    entry.sticky = true;
    hover(30, 25);
    wait(0.05);
    hover(200, 120);
    wait(0.05);
    // One wait was counted before the pointer left. Without sticky the count would be back at 0,
    // as the first test shows.
    EXPECT_EQ(entry.count, 0.05) << "a sticky count survives the pointer leaving";

    entry.enabled = false;
    hover(30, 25);
    // Disabling drops the count already gathered, and four more waits over the button add nothing
    // to it.
    for (int i = 0; i < 4; ++i) wait(0.05);
    EXPECT_EQ(entry.count, 0);
    EXPECT_EQ(manager->current, -1);
}

TEST_F(PxUITooltipManagerTest, ATooltipPastTheScreenEdgeIsFlippedAndStaysFlipped) {
    // The button is 80 wide and so ends at 230, which leaves 10 of the screen's 240 pixels for a
    // tooltip on its right.
    auto b = button(150, 20);
    // After the two offsets come the sides of the object, across and down, and then the tooltip's
    // own edges that meet them. Here the tooltip's left edge meets the object's right edge.
    auto rightOf = lang::make<Anchor>(0.0, 0.0, "right", "top", "left", "top");
    auto d = data("A wide tooltip");
    d.setField("anchor", lang::Dynamic(rightOf));
    manager->add(b, d);
    hover(160, 25);
    for (int i = 0; i < 3; ++i) wait(0.05);
    ASSERT_EQ(manager->current, 0);
    auto& t = *manager->tooltip;
    EXPECT_LE(t.x + t.get_width(), 240);
    EXPECT_EQ(t._arrow->x + t._arrow->get_width(), 150) << "now left of the button, the arrow's tip on it";
    EXPECT_EQ(t._arrow->x, t._bkg->x + t._bkg->get_width() - 1) << "the arrow follows the flip";
    // The flip writes into the caller's anchor: side goes from right to left and flush from left
    // to right. An anchor shared between registrations would therefore be flipped for all of them.
    EXPECT_EQ(rightOf->x->side, "left") << "the registration's own anchor is flipped";
    EXPECT_EQ(rightOf->x->flush, "right");
    EXPECT_FALSE(t._arrow->visible) << "shown again without its arrow";

    hover(200, 120);
    wait(0.05);
    // The second showing starts from the anchor that is already flipped, so it fits at once. No
    // repeated show is needed, and the arrow stays visible.
    hover(160, 25);
    for (int i = 0; i < 3; ++i) wait(0.05);
    EXPECT_EQ(t._arrow->x + t._arrow->get_width(), 150);
    EXPECT_EQ(rightOf->x->side, "left");
    EXPECT_TRUE(t._arrow->visible);
}

// A tooltip below its button that would leave the bottom of the screen
// stands above it instead.
TEST_F(PxUITooltipManagerTest, ATooltipPastTheBottomFlipsAboveItsButton) {
    // The button reaches from 100 to 120, so only 15 pixels remain above the bottom of the screen
    // at 135.
    auto b = button(80, 100);
    auto below = lang::make<Anchor>(0.0, 0.0, "left", "bottom", "left", "top");
    auto d = data("Below");
    d.setField("anchor", lang::Dynamic(below));
    manager->add(b, d);
    hover(90, 105);
    for (int i = 0; i < 3; ++i) wait(0.05);
    ASSERT_EQ(manager->current, 0);
    auto& t = *manager->tooltip;
    EXPECT_GE(t.y, 0);
    EXPECT_LE(t.y + t.get_height(), 135) << "on the screen";
    EXPECT_EQ(t._arrow->y + t._arrow->get_height(), 100) << "above the button, the arrow's tip on its top";
    EXPECT_EQ(t._bkg->y + t._bkg->get_height(), t._arrow->y + 1) << "the arrow below the box";
    EXPECT_EQ(below->y->side, "top") << "the registration's own anchor is flipped";
    EXPECT_EQ(below->y->flush, "bottom");
    EXPECT_EQ(below->x->side, "left") << "across it is kept";
}

TEST_F(PxUITooltipManagerTest, AMovingTooltipFollowsItsButton) {
    auto b = button(20, 20);
    auto d = data("A");
    d.setField("moving", true);
    manager->add(b, d);
    hover(30, 25);
    for (int i = 0; i < 3; ++i) wait(0.05);
    const double x = manager->tooltip->x, y = manager->tooltip->y;
    // The button moves by 5 and 3 while the pointer at 30, 25 stays over it. The tooltip must move
    // by the same amounts without being hidden in between.
    b->set_x(25);
    b->set_y(23);
    wait(0.05);
    EXPECT_EQ(manager->tooltip->x, x + 5);
    EXPECT_EQ(manager->tooltip->y, y + 3);
}

TEST_F(PxUITooltipManagerTest, AFixedPositionPlacesEveryTooltip) {
    auto b = button(20, 20);
    manager->add(b, data("A"));
    // A ten-pixel object at 0, 100 stands in for the button. The anchor puts the tooltip's bottom
    // left corner on that object's top left corner, hence x 0 and a bottom edge at 100.
    auto corner = lang::make<PxObject>(0, 100, 10, 10);
    manager->fixedPosition = lang::Dynamic::object(
        {{"anchor", lang::Dynamic(lang::make<Anchor>(0.0, 0.0, "left", "top", "left", "bottom"))},
         {"object", lang::Dynamic(corner)}});
    hover(30, 25);
    for (int i = 0; i < 3; ++i) wait(0.05);
    EXPECT_EQ(manager->tooltip->x, 0);
    EXPECT_EQ(manager->tooltip->y + manager->tooltip->get_height(), 100);
}

TEST_F(PxUITooltipManagerTest, TheLayoutsTooltipDefaultsBecomeTheDefaultStyle) {
    manager->init();
    const auto builtIn = manager->defaultStyle;

    auto layout = lang::make<TooltipLayout>();
    host->ui = layout;
    manager->init();
    EXPECT_EQ(manager->defaultStyle.identity(), builtIn.identity()) << "no definition: the built-in style";

    // The reader is asked just when the layout has this definition. TooltipLayout then ignores the
    // parsed element and answers with the data set below.
    layout->_definition_index["default:tooltip"] = PxUIXml::parse("<tooltip/>", "test.xml");
    auto style = lang::Dynamic::object({{"background", 0x00FF00}, {"leftPadding", 4}});
    layout->data = lang::Dynamic::object({{"style", style}});
    manager->init();
    // The manager completes the style in place, so it works on a copy and the layout's record
    // keeps what was written in it.
    EXPECT_NE(manager->defaultStyle.identity(), style.identity()) << "a copy";
    EXPECT_EQ(manager->defaultStyle.field("background").asInt(), 0x00FF00);
    EXPECT_EQ(manager->tooltip->style.identity(), manager->defaultStyle.identity());

    // Registrations take what they lack from it.
    auto b = button(20, 20);
    manager->add(b, data("A"));
    hover(30, 25);
    for (int i = 0; i < 3; ++i) wait(0.05);
    // The data named no style, so the padding of 4 can have come from nowhere but the layout's
    // defaults.
    EXPECT_EQ(manager->list[0]->data.field("style").field("leftPadding").asInt(), 4);
    EXPECT_TRUE(manager->list[0]->data.field("init").truthy());
    layout->destroy();
}

TEST_F(PxUITooltipManagerTest, DestroyFreesTheTooltipAndTheEntries) {
    auto b = button(20, 20);
    auto d = data("A");
    d.setField("anchor", lang::Dynamic(lang::make<Anchor>()));
    manager->add(b, d);
    auto thing = lang::make<PxSprite>(120, 40);
    thing->makeGraphic(30, 12);
    manager->add(thing, data("object"));
    auto cover = manager->list[1]->btn;
    hover(30, 25);
    for (int i = 0; i < 3; ++i) wait(0.05);
    ASSERT_TRUE(tooltipOnScreen());
    // This extra reference keeps the tooltip alive past destroy, so that its state can still be
    // looked at.
    auto tooltip = manager->tooltip;

    manager->destroy();
    EXPECT_TRUE(manager->list.empty());
    EXPECT_EQ(manager->tooltip, nullptr);
    EXPECT_EQ(tooltip->group, nullptr) << "destroyed";
    EXPECT_EQ(std::find(host->members->begin(), host->members->end(), tooltip), host->members->end())
        << "taken off the screen";
    EXPECT_TRUE(d.field("anchor").isNull()) << "the entry let go of the data's anchor";
    // Besides the manager, this test and the host's record hold the tooltip. Both let go before
    // the check, so a pointer that is still alive would mean a forgotten owner.
    const std::weak_ptr<PxUITooltip> freed = tooltip;
    tooltip.reset();
    host->shown.clear();
    EXPECT_TRUE(freed.expired()) << "nothing else holds the tooltip";
    EXPECT_NE(std::find(host->members->begin(), host->members->end(), cover), host->members->end())
        << "the blank button stays with the screen";
    // A second destroy, and an update with an empty list and no tooltip, must both do nothing.
    // TearDown then calls destroy once more.
    manager->destroy();
    manager->update(0.05);
    thing->destroy();
}
