/*
 * Drives the application loop, its event delivery and the Listeners type without waiting on real
 * time. The fixture puts a fake clock under the loop, so a test can list the exact millisecond of
 * each frame. Input comes in at two levels: some tests call dispatchMouse, dispatchKey or
 * onWindowEvent directly, others queue native events for the next step() to read. Listeners on the
 * stage or a child turn what arrives into strings, which are compared in order.
 */
#include "platform/app/Application.h"

#include "lang/Exception.h"

#include "platform/app/Clock.h"
#include "platform/events/Event.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/events/MouseEvent.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/events/TouchEvent.h"
#include "platform/app/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::Application;
using platform::Clock;
using platform::Event;
using platform::EventListener;

namespace {

// Runs the loop on a fake clock: sleeping advances the clock, nothing waits.
class ApplicationTest : public ::testing::Test {
protected:
    // The clock hooks are set before the application is made, so it cannot read the real time
    // first. The window keeps its default size, which the resize test takes to be 960 x 540.
    void SetUp() override {
        Clock::setSource([this] { return now; });
        Clock::setSleeper([this](std::int32_t ms) {
            // Time moves on by exactly what the loop asked to sleep, so a wrong wait shows as a
            // wrong frame time.
            now += ms;
            sleeps.push_back(ms);
        });
        app = lang::make<Application>();
        platform::WindowAttributes a;
        a.title = "quillbramble";
        app->createWindow(a);
        stage = app->window->stage();
    }
    void TearDown() override {
        // The hooks are static and capture this, so without the reset they would point at a
        // destroyed fixture after the test.
        Clock::setSource(nullptr);
        Clock::setSleeper(nullptr);
    }
    // Ends the loop after `n` frames and records each frame's time.
    void quitAfter(int n) {
        // The listener runs inside the frame, so the frame that calls quit is itself counted and
        // recorded. The code 3 differs from the 0 of a close request, which shows that exec()
        // returns the code given to quit.
        stage->addEventListener(Event::ENTER_FRAME, EventListener([this, n](Event&) {
                                    frameTimes.push_back(now);
                                    if (static_cast<int>(frameTimes.size()) == n) app->quit(3);
                                }));
    }

    std::int32_t now = 1000;
    std::vector<std::int32_t> sleeps;
    std::vector<std::int32_t> frameTimes;
    std::shared_ptr<Application> app;
    std::shared_ptr<platform::Stage> stage;
};

}  // namespace

TEST_F(ApplicationTest, CurrentIsTheLatestApplication) {
    EXPECT_EQ(Application::current(), app);
    EXPECT_EQ(Application::renderContextType(), "software");
    ASSERT_NE(app->preloader, nullptr);
}

TEST_F(ApplicationTest, DeliversFramesAtTheStageFrameRate) {
    quitAfter(7);
    int code = app->exec();
    EXPECT_EQ(code, 3);
    // At 60 frames a second the due times are 16.67 ms apart: 1016.67, 1033.33, 1050. The wait is
    // rounded up to a whole millisecond, giving 1017 and 1034, but the next due time is counted
    // from the unrounded one. Counting from the rounded time would drift to 1051 at the fourth
    // frame.
    const std::vector<std::int32_t> expected = {1000, 1017, 1034, 1050, 1067, 1084, 1100};
    EXPECT_EQ(frameTimes, expected);
    EXPECT_EQ(app->frameCount(), 7);
}

TEST_F(ApplicationTest, FrameRateChangesTakeEffectAtTheNextFrame) {
    stage->addEventListener(Event::ENTER_FRAME, EventListener([this](Event&) {
                                frameTimes.push_back(now);
                                // Set inside the frame at 1017, the new rate already governs the
                                // wait that follows: 100 ms, to 1117. The fraction is kept across
                                // both changes, since 1016.67 + 200 + 33.33 is 1250, the last time
                                // expected.
                                if (frameTimes.size() == 2) stage->setFrameRate(10);
                                if (frameTimes.size() == 4) stage->setFrameRate(60);
                                if (frameTimes.size() == 6) app->quit(0);
                            }));
    app->exec();
    const std::vector<std::int32_t> expected = {1000, 1017, 1117, 1217, 1234, 1250};
    EXPECT_EQ(frameTimes, expected);
}

TEST_F(ApplicationTest, SlowFramesRestartTheCadenceWithoutABurst) {
    stage->addEventListener(Event::ENTER_FRAME, EventListener([this](Event&) {
                                frameTimes.push_back(now);
                                // The clock now stands at 1117 and the due times from 1033.33 on
                                // have passed. One frame follows at once and the count starts anew
                                // from 1117: 1133.67 gives 1134 and 1150.33 gives 1151. Keeping
                                // the old grid would give 1150 for the last.
                                if (frameTimes.size() == 2) now += 100;  // a slow frame
                                if (frameTimes.size() == 5) app->quit(0);
                            }));
    app->exec();
    const std::vector<std::int32_t> expected = {1000, 1017, 1117, 1134, 1151};
    EXPECT_EQ(frameTimes, expected);
}

TEST_F(ApplicationTest, StepDeliversAFrameOnlyWhenDue) {
    int frames = 0;
    stage->addEventListener(Event::ENTER_FRAME, EventListener([&](Event&) { ++frames; }));
    EXPECT_TRUE(app->step());
    EXPECT_EQ(frames, 1);
    now += 10;
    app->step();
    EXPECT_EQ(frames, 1);
    // At 10 ms after the first frame it was too early; at 17 ms the 16.67 of one frame have
    // passed.
    now += 7;
    app->step();
    EXPECT_EQ(frames, 2);
}

TEST_F(ApplicationTest, FramesAreDrawnAfterTheFrameEvent) {
    std::vector<std::string> order;
    stage->addEventListener(Event::ENTER_FRAME, EventListener([&](Event&) { order.push_back("frame"); }));
    // The renderer is called once the frame's listeners have run, so what they change is in the
    // picture of the same frame.
    stage->renderer = [&](platform::Stage&) { order.push_back("draw"); };
    app->step();
    // frame() runs a frame directly, although the test has not moved the clock since step().
    app->frame();
    const std::vector<std::string> expected = {"frame", "draw", "frame", "draw"};
    EXPECT_EQ(order, expected);
}

TEST_F(ApplicationTest, CloseRequestEndsTheLoopAndRunsExitListeners) {
    std::vector<int> exits;
    app->onExit.add([&](int code) { exits.push_back(code); });
    stage->addEventListener(Event::ENTER_FRAME, EventListener([this](Event&) {
                                frameTimes.push_back(now);
                                // The request goes through the event queue, so the current frame
                                // finishes and the loop ends when the event is read, with code 0.
                                if (frameTimes.size() == 3) app->requestClose();
                            }));
    int code = app->exec();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(frameTimes.size(), 3u) << "no frame after the close request is read";
    EXPECT_EQ(exits, std::vector<int>{0});
    EXPECT_TRUE(app->window->closed());
}

TEST_F(ApplicationTest, WindowEventsReachTheStage) {
    std::vector<std::string> seen;
    auto child = lang::make<platform::Sprite>();
    stage->addChild(child);
    for (const char* type : {Event::ACTIVATE, Event::DEACTIVATE, Event::RESIZE}) {
        std::string name = type;
        stage->addEventListener(type, EventListener([&seen, name](Event&) { seen.push_back("stage " + name); }));
    }
    // The child hears deactivate too, after the stage, so the event is passed down to objects on
    // the stage and not sent to the stage alone.
    child->addEventListener(Event::DEACTIVATE, EventListener([&](Event&) { seen.push_back("child deactivate"); }));
    app->onWindowEvent(platform::WindowEvent::FOCUS_OUT);
    app->onWindowEvent(platform::WindowEvent::FOCUS_IN);
    app->onWindowEvent(platform::WindowEvent::RESIZE, 960, 540);  // same size: nothing
    app->onWindowEvent(platform::WindowEvent::RESIZE, 1280, 720);
    const std::vector<std::string> expected = {"stage deactivate", "child deactivate", "stage activate",
                                               "stage resize"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(stage->stageWidth(), 1280);
    EXPECT_EQ(stage->stageHeight(), 720);
    EXPECT_TRUE(app->running());
    // A close event passed in directly acts at once, whereas requestClose() takes effect when the
    // queue is read.
    app->onWindowEvent(platform::WindowEvent::CLOSE);
    EXPECT_FALSE(app->running());
}

TEST_F(ApplicationTest, AnExceptionFromAFrameLeavesExecWithoutExitListeners) {
    int exits = 0;
    app->onExit.add([&](int) { ++exits; });
    stage->addEventListener(Event::ENTER_FRAME, EventListener([](Event&) { throw lang::Exception("boom"); }));
    // The exception passes through the loop to the caller, and no exit listener runs on that way
    // out.
    EXPECT_THROW(app->exec(), lang::Exception);
    EXPECT_EQ(exits, 0);
}

TEST_F(ApplicationTest, KeysGoToTheFocusedObjectAndBubbleToTheStage) {
    auto child = lang::make<platform::Sprite>();
    stage->addChild(child);
    std::vector<std::string> seen;
    stage->addEventListener(platform::KeyboardEvent::KEY_DOWN, EventListener([&](Event& e) {
                                auto& k = static_cast<platform::KeyboardEvent&>(e);
                                seen.push_back("stage " + std::to_string(k.keyCode) + (k.shiftKey ? " shift" : ""));
                            }));
    child->addEventListener(platform::KeyboardEvent::KEY_DOWN,
                            EventListener([&](Event&) { seen.push_back("child"); }));
    // Nothing has the focus yet, so the stage itself is the target and the child hears nothing.
    // The last argument is the shift state.
    app->dispatchKey(true, 65, 'A', 0, false, false, true);
    stage->setFocus(child);
    app->dispatchKey(true, 37, 0, 0, false, false, false);
    const std::vector<std::string> expected = {"stage 65 shift", "child", "stage 37"};
    EXPECT_EQ(seen, expected);
}

TEST_F(ApplicationTest, PointerEventsMoveTheStagePointer) {
    std::vector<std::string> seen;
    for (const char* type : {platform::MouseEvent::MOUSE_MOVE, platform::MouseEvent::MOUSE_DOWN})
        stage->addEventListener(type, EventListener([&](Event& e) {
                                    auto& m = static_cast<platform::MouseEvent&>(e);
                                    seen.push_back(e.type + " " + std::to_string(static_cast<int>(m.stageX)) + "," +
                                                   std::to_string(static_cast<int>(m.stageY)));
                                }));
    app->dispatchMouse(platform::MouseEvent::MOUSE_MOVE, 10, 20);
    app->dispatchMouse(platform::MouseEvent::MOUSE_DOWN, 30, 40, 0, true);
    const std::vector<std::string> expected = {"mouseMove 10,20", "mouseDown 30,40"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(stage->mouseX(), 30);
    EXPECT_EQ(stage->mouseY(), 40);
}

namespace {

// A sprite named `name` at (x, y) showing a size x size bitmap.
std::shared_ptr<platform::Sprite> box(const std::string& name, double x, double y, int size) {
    auto s = lang::make<platform::Sprite>();
    s->setName(name);
    s->setX(x);
    s->setY(y);
    // The bitmap gives the sprite an area to be hit, size pixels each way from (x, y). The events
    // then name the sprite as their target, not the bitmap.
    s->addChild(lang::make<platform::Bitmap>(lang::make<platform::BitmapData>(size, size, true, 0xFF00FF00)));
    return s;
}

std::string nameOf(const std::shared_ptr<platform::EventDispatcher>& d) {
    // The cast gives null for a null pointer and for a dispatcher that is not a display object;
    // both come out as "?".
    auto obj = std::dynamic_pointer_cast<platform::DisplayObject>(d);
    return obj ? obj->name() : "?";
}

}  // namespace

// Pointer events go to the sprite under the pointer and bubble to the
// stage; crossing from one object to another sends "mouseOut" then
// "mouseOver"; a click needs its press on the same object.
TEST_F(ApplicationTest, PointerEventsGoToTheObjectUnderThePointerAndBubble) {
    stage->setName("stage");
    auto outer = box("outer", 100, 100, 100);
    // The inner box sits at (110, 120) on the stage and covers 30 pixels each way, so (112, 125)
    // is (2, 5) inside it and (12, 25) inside the outer one. The point (105, 106) misses it and
    // hits the outer box at (5, 6).
    auto inner = box("inner", 10, 20, 30);
    outer->addChild(inner);
    stage->addChild(outer);
    std::vector<std::string> seen;
    auto record = [&](const std::shared_ptr<platform::DisplayObject>& where) {
        for (const char* type : {platform::MouseEvent::MOUSE_MOVE, platform::MouseEvent::MOUSE_DOWN,
                                 platform::MouseEvent::MOUSE_UP, platform::MouseEvent::CLICK,
                                 platform::MouseEvent::MOUSE_OVER, platform::MouseEvent::MOUSE_OUT,
                                 platform::MouseEvent::MOUSE_WHEEL})
            // The name only: a listener holding its own object would keep it alive.
            where->addEventListener(type, EventListener([&seen, name = where->name()](Event& e) {
                                        auto& m = static_cast<platform::MouseEvent&>(e);
                                        // relatedObject is a weak pointer; lock gives null when
                                        // there is no other object, and the line then has no name
                                        // in brackets.
                                        auto related = std::dynamic_pointer_cast<platform::DisplayObject>(
                                            m.relatedObject.lock());
                                        std::string line = name + " " + e.type + " " +
                                                           nameOf(e.target()) + " " +
                                                           std::to_string(static_cast<int>(m.localX)) + "," +
                                                           std::to_string(static_cast<int>(m.localY));
                                        if (related) line += " (" + related->name() + ")";
                                        seen.push_back(line);
                                    }));
    };
    // The outer box has no listener, so its events show up when they bubble to the stage. An event
    // on the inner box is written twice, first there and then on the stage.
    record(stage);
    record(inner);
    struct Case {
        const char* label;
        const char* type;
        double x, y;
        std::vector<std::string> expected;
    };
    // The cases form one sequence: each starts with the pointer and the press left by the one
    // before, so they cannot be reordered. When the object under the pointer changes, both hover
    // events come before the event itself and each names the other object. mouseOut already uses
    // the new position: at (105, 106) the inner box is left at (-5, -14). A click uses up its
    // press and release, so a second one is dropped.
    const Case cases[] = {
        {"onto the outer sprite", platform::MouseEvent::MOUSE_MOVE, 105, 106,
         {"stage mouseOver outer 5,6", "stage mouseMove outer 5,6"}},
        {"within it: no hover events", platform::MouseEvent::MOUSE_MOVE, 106, 106, {"stage mouseMove outer 6,6"}},
        {"onto the inner one, which bubbles", platform::MouseEvent::MOUSE_MOVE, 112, 125,
         {"stage mouseOut outer 12,25 (inner)", "inner mouseOver inner 2,5 (outer)",
          "stage mouseOver inner 2,5 (outer)", "inner mouseMove inner 2,5", "stage mouseMove inner 2,5"}},
        {"a press on it", platform::MouseEvent::MOUSE_DOWN, 113, 125,
         {"inner mouseDown inner 3,5", "stage mouseDown inner 3,5"}},
        {"released on the outer sprite", platform::MouseEvent::MOUSE_UP, 105, 106,
         {"inner mouseOut inner -5,-14 (outer)", "stage mouseOut inner -5,-14 (outer)",
          "stage mouseOver outer 5,6 (inner)", "stage mouseUp outer 5,6"}},
        {"so no click", platform::MouseEvent::CLICK, 105, 106, {}},
        {"a press and release on the outer sprite", platform::MouseEvent::MOUSE_DOWN, 105, 106,
         {"stage mouseDown outer 5,6"}},
        {"", platform::MouseEvent::MOUSE_UP, 105, 106, {"stage mouseUp outer 5,6"}},
        {"clicks it", platform::MouseEvent::CLICK, 105, 106, {"stage click outer 5,6"}},
        {"once only", platform::MouseEvent::CLICK, 105, 106, {}},
        {"the wheel goes where the pointer is", platform::MouseEvent::MOUSE_WHEEL, 105, 106,
         {"stage mouseWheel outer 5,6"}},
        {"off every sprite", platform::MouseEvent::MOUSE_MOVE, 10, 10,
         {"stage mouseOut outer -90,-90 (stage)", "stage mouseOver stage 10,10 (outer)",
          "stage mouseMove stage 10,10"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        seen.clear();
        app->dispatchMouse(c.type, c.x, c.y);
        EXPECT_EQ(seen, c.expected);
    }
    // Leaving the window takes the pointer off what it was over.
    app->dispatchMouse(platform::MouseEvent::MOUSE_MOVE, 112, 125);
    seen.clear();
    // No object takes over from the inner box, so mouseOut has no related object and keeps the
    // last known position. Coming back counts as a fresh mouseOver, though the pointer is at the
    // same spot.
    app->onWindowEvent(platform::WindowEvent::MOUSE_LEAVE);
    EXPECT_EQ(seen, (std::vector<std::string>{"inner mouseOut inner 2,5", "stage mouseOut inner 2,5"}));
    seen.clear();
    app->dispatchMouse(platform::MouseEvent::MOUSE_MOVE, 112, 125);
    EXPECT_EQ(seen, (std::vector<std::string>{"inner mouseOver inner 2,5", "stage mouseOver inner 2,5",
                                              "inner mouseMove inner 2,5", "stage mouseMove inner 2,5"}));
}

// Every pointer event bubbles, cannot be cancelled and carries the button
// state it was sent with; leaving the window is no press.
TEST_F(ApplicationTest, PointerEventsCarryTheirButtonStateAndCannotBeCancelled) {
    stage->addChild(box("button", 100, 100, 20));
    std::vector<std::string> seen;
    for (const char* type : {platform::MouseEvent::MOUSE_OVER, platform::MouseEvent::MOUSE_OUT,
                             platform::MouseEvent::MOUSE_DOWN, platform::MouseEvent::MOUSE_MOVE})
        stage->addEventListener(type, EventListener([&](Event& e) {
                                    auto& m = static_cast<platform::MouseEvent&>(e);
                                    seen.push_back(e.type + " " + nameOf(e.target()) +
                                                   (e.bubbles ? " bubbles" : "") +
                                                   (e.cancelable ? " cancelable" : "") +
                                                   (m.buttonDown ? " down" : ""));
                                }));
    // The last argument is the button state. This first event also brings the pointer onto the
    // button, and the mouseOver sent ahead of the press carries the same state.
    app->dispatchMouse(platform::MouseEvent::MOUSE_DOWN, 105, 105, 0, true);
    app->dispatchMouse(platform::MouseEvent::MOUSE_MOVE, 106, 105, 0, false);
    app->onWindowEvent(platform::WindowEvent::MOUSE_LEAVE);
    const std::vector<std::string> expected = {
        "mouseOver button bubbles down", "mouseDown button bubbles down", "mouseMove button bubbles",
        "mouseOut button bubbles"};
    EXPECT_EQ(seen, expected);
}

TEST_F(ApplicationTest, NativeEventHandlersSeeEventsBeforeTheLoop) {
    int seen = 0;
    bool runningWhenSeen = false;
    app->addNativeEventHandler([&](const void* event) {
        ASSERT_NE(event, nullptr);
        ++seen;
        runningWhenSeen = app->running();
    });
    // Puts a native event in the queue for step() to read. Other events may be queued as well,
    // hence at least one call is expected, and the flag keeps the state seen by the last call.
    app->requestClose();
    EXPECT_FALSE(app->step());
    EXPECT_GE(seen, 1);
    EXPECT_TRUE(runningWhenSeen) << "handlers run before the application acts on the event";
}

namespace {

SDL_Event keyEvent(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event textEvent(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // Copies no more than the event's own text array can hold, terminator included; longer text is
    // cut.
    SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
    return e;
}

// Native events as the window system queues them.
void push(std::initializer_list<SDL_Event> events) {
    // SDL_PushEvent takes a pointer to a non-const event, so each one is copied out of the list.
    // It returns 1 when the event was queued and 0 when a filter dropped it. The assertion ends
    // push() alone; the calling test goes on.
    for (SDL_Event e : events) ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

}  // namespace

TEST_F(ApplicationTest, KeyEventsCarryTheCharacterOfTheirKeyDown) {
    std::vector<std::string> seen;
    for (const char* type : {platform::KeyboardEvent::KEY_DOWN, platform::KeyboardEvent::KEY_UP})
        stage->addEventListener(type, EventListener([&](Event& e) {
                                    auto& k = static_cast<platform::KeyboardEvent&>(e);
                                    seen.push_back(e.type + " " + std::to_string(k.keyCode) + " " +
                                                   std::to_string(k.charCode));
                                }));
    struct Case {
        const char* label;
        std::vector<SDL_Event> events;
        std::vector<std::string> expected;
    };
    // SDL reports a key and the text it makes as two events, so a key down takes its character
    // from the text after it: 2 with shift has keyCode 50 and, from "@", charCode 64. The key up
    // repeats that remembered character. With no text the character comes from the key itself, 112
    // for ctrl+P, or is 0 for arrows and function keys. The bytes C3 A9 are the UTF-8 form of
    // U+00E9, which is 233.
    const Case cases[] = {
        {"a letter and its text",
         {keyEvent(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A), textEvent("a"), keyEvent(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A)},
         {"keyDown 65 97", "keyUp 65 97"}},
        {"shifted digit: the text's character, also after shift is up",
         {keyEvent(SDL_KEYDOWN, SDLK_2, SDL_SCANCODE_2, KMOD_LSHIFT), textEvent("@"),
          keyEvent(SDL_KEYUP, SDLK_2, SDL_SCANCODE_2)},
         {"keyDown 50 64", "keyUp 50 64"}},
        {"ctrl+letter sends no text: the letter's own character",
         {keyEvent(SDL_KEYDOWN, SDLK_p, SDL_SCANCODE_P, KMOD_LCTRL), keyEvent(SDL_KEYUP, SDLK_p, SDL_SCANCODE_P)},
         {"keyDown 80 112", "keyUp 80 112"}},
        {"a character beyond ASCII",
         {keyEvent(SDL_KEYDOWN, SDLK_e, SDL_SCANCODE_E), textEvent("\xC3\xA9"),
          keyEvent(SDL_KEYUP, SDLK_e, SDL_SCANCODE_E)},
         {"keyDown 69 233", "keyUp 69 233"}},
        {"auto-repeated key downs are kept",
         {keyEvent(SDL_KEYDOWN, SDLK_z, SDL_SCANCODE_Z), textEvent("z"),
          keyEvent(SDL_KEYDOWN, SDLK_z, SDL_SCANCODE_Z, KMOD_NONE, 1), textEvent("z"),
          keyEvent(SDL_KEYUP, SDLK_z, SDL_SCANCODE_Z)},
         {"keyDown 90 122", "keyDown 90 122", "keyUp 90 122"}},
        {"keys without text",
         {keyEvent(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT), keyEvent(SDL_KEYDOWN, SDLK_F1, SDL_SCANCODE_F1),
          keyEvent(SDL_KEYUP, SDLK_LEFT, SDL_SCANCODE_LEFT), keyEvent(SDL_KEYUP, SDLK_F1, SDL_SCANCODE_F1)},
         {"keyDown 37 0", "keyDown 112 0", "keyUp 37 0", "keyUp 112 0"}},
        {"text without a key down is no key event", {textEvent("q")}, {}},
        {"a key down last in the queue goes out without text",
         {keyEvent(SDL_KEYDOWN, SDLK_q, SDL_SCANCODE_Q)},
         {"keyDown 81 113"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        seen.clear();
        for (const auto& e : c.events) push({e});
        // One step reads the whole queue. It must also send a key down still waiting for text when
        // the queue runs dry, or the last case would see nothing.
        app->step();
        EXPECT_EQ(seen, c.expected);
    }
}

TEST_F(ApplicationTest, FingersBecomeTouchEventsOnTheStage) {
    std::vector<std::string> seen;
    for (const char* type :
         {platform::TouchEvent::TOUCH_BEGIN, platform::TouchEvent::TOUCH_MOVE, platform::TouchEvent::TOUCH_END})
        stage->addEventListener(type, EventListener([&](Event& e) {
                                    auto& t = static_cast<platform::TouchEvent&>(e);
                                    seen.push_back(e.type + " " + std::to_string(t.touchPointID) + " " +
                                                   std::to_string(static_cast<int>(t.stageX)) + "," +
                                                   std::to_string(static_cast<int>(t.stageY)) +
                                                   (t.isPrimaryTouchPoint ? " primary" : ""));
                                }));
    // SDL gives finger positions as fractions of the window from 0 to 1, so they are scaled by the
    // stage size: 0.5 and 0.25 of 960 x 540 give (480, 135).
    auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    };
    int w = stage->stageWidth(), h = stage->stageHeight();
    // The first finger down is the primary one and stays so through its move and its end; finger
    // 5, put down while it is held, is not.
    push({finger(SDL_FINGERDOWN, 4, 0.5f, 0.25f), finger(SDL_FINGERDOWN, 5, 0, 0),
          finger(SDL_FINGERMOTION, 4, 0.25f, 0.5f), finger(SDL_FINGERUP, 4, 0.25f, 0.5f)});
    app->step();
    const std::vector<std::string> expected = {
        "touchBegin 4 " + std::to_string(w / 2) + "," + std::to_string(h / 4) + " primary",
        "touchBegin 5 0,0",
        "touchMove 4 " + std::to_string(w / 4) + "," + std::to_string(h / 2) + " primary",
        "touchEnd 4 " + std::to_string(w / 4) + "," + std::to_string(h / 2) + " primary",
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(ApplicationTest, PointerLeavingAndReleasesOutsideReachTheStage) {
    std::vector<std::string> seen;
    stage->addEventListener(Event::MOUSE_LEAVE, EventListener([&](Event& e) { seen.push_back(e.type); }));
    stage->addEventListener(platform::MouseEvent::MOUSE_UP, EventListener([&](Event& e) {
                                auto& m = static_cast<platform::MouseEvent&>(e);
                                seen.push_back(e.type + " " + std::to_string(static_cast<int>(m.stageX)));
                            }));
    SDL_Event leave{};
    leave.type = SDL_WINDOWEVENT;
    leave.window.event = SDL_WINDOWEVENT_LEAVE;
    leave.window.windowID = app->window->id();
    SDL_Event up{};
    up.type = SDL_MOUSEBUTTONUP;
    up.button.button = SDL_BUTTON_LEFT;
    // A point left of the window's edge, as when a drag ends outside. The coordinate is passed on
    // unclamped, and the stage still learns of the release.
    up.button.x = -25;
    up.button.y = 10;
    push({leave, up});
    app->step();
    const std::vector<std::string> expected = {"mouseLeave", "mouseUp -25"};
    EXPECT_EQ(seen, expected);
}

TEST(Listeners, AddOnceRemoveAndDispatchInOrder) {
    platform::Listeners<int> listeners;
    std::vector<std::string> calls;
    lang::Func<void(int)> a = [&](int v) { calls.push_back("a" + std::to_string(v)); };
    lang::Func<void(int)> b = [&](int v) { calls.push_back("b" + std::to_string(v)); };
    listeners.add(a);
    listeners.add(b);
    // A second add of the same callable is ignored, so dispatch(1) calls it once and in its first
    // place, before b. One remove is then enough to silence it.
    listeners.add(a);
    listeners.dispatch(1);
    listeners.remove(a);
    listeners.dispatch(2);
    const std::vector<std::string> expected = {"a1", "b1", "b2"};
    EXPECT_EQ(calls, expected);
}
