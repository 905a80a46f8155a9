/*
 * Checks the stage as the root of the display tree: its size and frame rate, the enter-frame
 * broadcast, the handling of uncaught errors, the render hook and the search for the object under
 * the pointer. The broadcast and the search both walk the children added to the stage, so what a
 * test attaches, and in which order, decides the outcome. Hooks and listeners are lambdas that
 * write to local variables, which the test reads after the call. The pointer test builds one scene
 * and then runs a table of points against it.
 */
#include "lang/Exception.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/events/UncaughtErrorEvent.h"
#include "platform/text/TextField.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using platform::Event;
using platform::EventListener;
using platform::Sprite;
using platform::Stage;

TEST(Stage, SizeFrameRateAndHooks) {
    auto stage = lang::make<Stage>(960, 540);
    EXPECT_EQ(stage->stageWidth(), 960);
    EXPECT_EQ(stage->stageHeight(), 540);
    // The stage counts as being on a stage, namely itself.
    EXPECT_EQ(stage->stage(), stage);
    int rateChanges = 0;
    stage->onFrameRateChange = lang::Func<void(Stage&)>([&](Stage&) { ++rateChanges; });
    stage->setFrameRate(10);
    // Setting the rate it already has does not call the hook, so the count stays at 1.
    stage->setFrameRate(10);
    EXPECT_EQ(stage->frameRate(), 10);
    EXPECT_EQ(rateChanges, 1);
    stage->setSize(1280, 720);
    EXPECT_EQ(stage->stageWidth(), 1280);
    EXPECT_EQ(stage->stageHeight(), 720);
}

TEST(Stage, EnterFrameReachesListenersOnTheStageOnly) {
    auto stage = lang::make<Stage>(100, 100);
    auto onStage = lang::make<Sprite>();
    auto nested = lang::make<Sprite>();
    // Never added to the stage, so its listener must stay silent even though it is registered like
    // the others.
    auto offStage = lang::make<Sprite>();
    stage->addChild(onStage);
    onStage->addChild(nested);
    std::vector<std::string> log;
    stage->addEventListener(Event::ENTER_FRAME, EventListener([&](Event&) { log.push_back("stage"); }));
    onStage->addEventListener(Event::ENTER_FRAME, EventListener([&](Event&) { log.push_back("onStage"); }));
    nested->addEventListener(Event::ENTER_FRAME, EventListener([&](Event& e) {
        log.push_back("nested");
        EXPECT_EQ(e.target(), nested);
        // If the event bubbled, the one sent to the nested sprite would also reach its ancestors,
        // and their names would appear in the log more than once.
        EXPECT_FALSE(e.bubbles);
    }));
    offStage->addEventListener(Event::ENTER_FRAME, EventListener([&](Event&) { log.push_back("offStage"); }));
    stage->broadcastEnterFrame();
    // A parent hears the event before its children.
    EXPECT_EQ(log, (std::vector<std::string>{"stage", "onStage", "nested"}));
}

TEST(Stage, ObjectRemovedDuringBroadcastIsSkipped) {
    auto stage = lang::make<Stage>(100, 100);
    auto a = lang::make<Sprite>();
    auto b = lang::make<Sprite>();
    stage->addChild(a);
    stage->addChild(b);
    int bCalls = 0;
    // The first sprite is reached before the second and removes it in the middle of the broadcast.
    // The local pointer keeps the removed sprite alive, so it is skipped for being off the stage
    // and not for being destroyed.
    a->addEventListener(Event::ENTER_FRAME, EventListener([&](Event&) { stage->removeChild(b); }));
    b->addEventListener(Event::ENTER_FRAME, EventListener([&](Event&) { ++bCalls; }));
    stage->broadcastEnterFrame();
    EXPECT_EQ(bCalls, 0);
}

TEST(Stage, HandleErrorRethrowsUnlessPrevented) {
    auto stage = lang::make<Stage>(100, 100);
    auto error = std::make_exception_ptr(lang::DataError("map.tmx", "layer", "bad"));
    // With no listener to prevent it, the error comes out again with its original type.
    EXPECT_THROW(stage->__handleError(error), lang::DataError);

    std::string seen;
    stage->addEventListener(platform::UncaughtErrorEvent::UNCAUGHT_ERROR, EventListener([&](Event& e) {
        seen = static_cast<platform::UncaughtErrorEvent&>(e).error.toString();
        // This is what keeps the error from being thrown again; merely listening is not what the
        // test relies on.
        e.preventDefault();
    }));
    EXPECT_NO_THROW(stage->__handleError(std::make_exception_ptr(lang::Exception("first state failed"))));
    EXPECT_EQ(seen, "first state failed");
}

TEST(Stage, RenderCallsTheRenderer) {
    auto stage = lang::make<Stage>(100, 100);
    stage->render();  // none set: nothing happens
    int renders = 0;
    stage->renderer = lang::Func<void(Stage&)>([&](Stage& s) {
        EXPECT_EQ(s.stageWidth(), 100);
        ++renders;
    });
    stage->render();
    EXPECT_EQ(renders, 1);
}

namespace {

// The position is relative to the sprite it is added to. Every pixel is opaque, so the whole
// square is content the pointer can land on.
std::shared_ptr<platform::Bitmap> square(double x, double y, int size) {
    auto b = lang::make<platform::Bitmap>(lang::make<platform::BitmapData>(size, size, true, 0xFFFFFFFF));
    b->setX(x);
    b->setY(y);
    return b;
}

// The name is what the table of points compares, so each sprite that may be a target needs its
// own.
std::shared_ptr<Sprite> named(const std::string& name, double x, double y) {
    auto s = lang::make<Sprite>();
    s->setName(name);
    s->setX(x);
    s->setY(y);
    return s;
}

}  // namespace

// Which object a pointer at a stage point lands on: the topmost content,
// taken to the nearest mouse-enabled sprite, with the container and
// visibility rules.
TEST(Stage, MouseTargetIsTheEnabledSpriteOfTheTopmostContentUnderThePoint) {
    auto stage = lang::make<Stage>(400, 200);
    stage->setName("stage");
    // A panel (bitmap 0..50) with a button (bitmap 10x10) at (5, 5) in it,
    // and a text field at (20, 30).
    auto panel = named("panel", 10, 10);
    panel->addChild(square(0, 0, 50));
    auto button = named("button", 5, 5);
    // On the stage this covers 15 to 25 both ways. The right edge is exclusive: x = 16 hits the
    // button and x = 25 falls through to the panel.
    button->addChild(square(0, 0, 10));
    panel->addChild(button);
    auto label = lang::make<platform::TextField>();
    label->setX(20);
    label->setY(30);
    label->setWidth(20);
    label->setHeight(10);
    panel->addChild(label);
    stage->addChild(panel);
    // A drawn square at (100, 10)-(130, 40), half covered by a disabled
    // sprite's bitmap (115..135) that holds an enabled sprite (120..125).
    auto drawn = named("drawn", 100, 10);
    drawn->graphics()->beginFill(0xFF0000);
    drawn->graphics()->drawRect(0, 0, 30, 30);
    stage->addChild(drawn);
    // Added after the drawn square, so it lies on top of it; the order of the addChild calls is
    // the stacking order.
    auto ghost = named("ghost", 115, 10);
    ghost->mouseEnabled = false;
    ghost->addChild(square(0, 0, 20));
    // On the stage it covers 120 to 125 across and 15 to 20 down. The point (122, 17) is inside,
    // while (125, 20) is just past its corner, on the disabled sprite's own bitmap.
    auto inGhost = named("inGhost", 5, 5);
    inGhost->addChild(square(0, 0, 5));
    ghost->addChild(inGhost);
    stage->addChild(ghost);
    // A sprite that stands for its children, and one that lets everything
    // through.
    auto group = named("group", 200, 10);
    // The child is still enabled and still gives the hit its shape, but the container is reported
    // in its place.
    group->mouseChildren = false;
    auto inGroup = named("inGroup", 0, 0);
    inGroup->addChild(square(0, 0, 20));
    group->addChild(inGroup);
    stage->addChild(group);
    auto glass = named("glass", 240, 10);
    // With both flags off, neither the sprite nor its content can be a target, so a point on the
    // bitmap goes through to the stage.
    glass->mouseChildren = false;
    glass->mouseEnabled = false;
    glass->addChild(named("inGlass", 0, 0));
    glass->addChild(square(0, 0, 20));
    stage->addChild(glass);
    // A hidden sprite, a clipped one (shows 300..310 of its 300..340
    // bitmap) and a scaled one (0.5: a 40-pixel bitmap covers 20).
    auto hidden = named("hidden", 10, 100);
    hidden->addChild(square(0, 0, 20));
    hidden->setVisible(false);
    stage->addChild(hidden);
    auto clipped = named("clipped", 300, 10);
    clipped->addChild(square(0, 0, 40));
    clipped->setScrollRect(platform::Rectangle(0, 0, 10, 40));
    stage->addChild(clipped);
    auto scaled = named("scaled", 350, 10);
    scaled->addChild(square(0, 0, 40));
    // The right edge moves to 350 + 40 * 0.5 = 370, so x = 365 hits and x = 375, which the
    // unscaled bitmap would cover, does not.
    scaled->setScaleX(0.5);
    stage->addChild(scaled);
    auto rotated = named("rotated", 60, 150);
    rotated->addChild(square(0, 0, 20));
    // A local point lands at (60 + x - y, 150 + x + y), so the square becomes a diamond reaching
    // from 40 to 80 across and 150 to 190 down. The point (65, 165) goes back to (10, 5), inside;
    // (70, 152) goes back to (6, -4), outside although it lies within the diamond's bounding box.
    rotated->setTransformMatrix(platform::Matrix(1, 1, -1, 1, 60, 150));  // 45 degrees, larger by sqrt 2
    stage->addChild(rotated);
    auto flat = named("flat", 10, 150);
    flat->addChild(square(0, 0, 20));
    // All rows collapse onto y = 150 and the transform has no inverse. The table tries a point on
    // that very line, which must still give the stage.
    flat->setScaleY(0);
    stage->addChild(flat);

    struct Case {
        const char* label;
        double x, y;
        const char* expected;
    };
    const Case cases[] = {
        {"the panel's bitmap counts for the panel", 12, 12, "panel"},
        {"the button's bitmap for the button above it", 16, 16, "button"},
        {"the right edge of the button's bitmap is outside it", 25, 16, "panel"},
        {"a text field counts for its parent", 35, 45, "panel"},
        {"nothing there: the stage", 5, 5, "stage"},
        {"a sprite's own drawing", 105, 20, "drawn"},
        {"a disabled sprite's bitmap lets the pointer through", 125, 20, "drawn"},
        {"an enabled sprite inside a disabled one", 122, 17, "inGhost"},
        {"a disabled sprite's bitmap over nothing", 132, 25, "stage"},
        {"a container without mouse children takes its child's hit", 210, 20, "group"},
        {"disabled without mouse children: see-through", 245, 20, "stage"},
        {"a hidden sprite is not hit", 15, 105, "stage"},
        {"inside the scroll rectangle", 305, 20, "clipped"},
        {"outside the scroll rectangle", 315, 20, "stage"},
        {"scaled down: inside", 365, 20, "scaled"},
        {"scaled down: beyond the scaled width", 375, 20, "stage"},
        {"a flattened sprite covers nothing", 15, 150, "stage"},
        {"turned by 45 degrees: inside", 65, 165, "rotated"},
        {"turned by 45 degrees: outside its turned square", 70, 152, "stage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto target = stage->mouseTargetAt(c.x, c.y);
        // Stops the test before a null target is dereferenced; a point over nothing is expected to
        // give the stage itself, never null.
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->name(), c.expected);
    }
}
