// One table for every kind of digital input the game reads: a key, the
// three mouse buttons, a touch point and a pad button, each pressed and let
// go through its platform path (the application's dispatch functions, the
// controller hub), with steps in between or none.
#include "InputTestEnv.h"

#include "platform/input/GameInput.h"
#include "platform/input/GameInputDevice.h"
#include "pxl/input/PxInput.h"
#include "pxl/input/gamepad/PxGamepad.h"
#include "pxl/input/gamepad/PxGamepadInputCode.h"
#include "pxl/input/keyboard/PxKey.h"
#include "pxl/input/mouse/PxMouseButton.h"
#include "pxl/input/touch/PxTouch.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

using inputtest::InputTest;
using platform::MouseEvent;
using platform::TouchEvent;

namespace {

// 'J' just pressed, 'P' pressed, 'j' just released, '-' released.
char letterOf(std::int32_t status) {
    switch (status) {
        case PxInputStatus::JUST_PRESSED: return 'J';
        case PxInputStatus::PRESSED: return 'P';
        case PxInputStatus::JUST_RELEASED: return 'j';
        default: return '-';
    }
}

char statusLetter(const std::function<bool(std::int32_t)>& has) {
    for (std::int32_t status : {PxInputStatus::JUST_PRESSED, PxInputStatus::PRESSED, PxInputStatus::JUST_RELEASED})
        if (has(status)) return letterOf(status);
    return '-';
}

class TapWithinOneStepTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        pad = lang::make<platform::GameInputDevice>("Xbox 360 Controller", false);
        platform::GameInput::addDevice(pad);
    }
    void TearDown() override {
        platform::GameInput::removeDevice(pad);
        InputTest::TearDown();
    }

    // One input: how the platform presses and lets it go, and what the
    // game reads of it in a step.
    struct Kind {
        const char* name;
        std::function<void()> down, up;
        std::function<char()> read;
    };

    std::vector<Kind> kinds() {
        const auto mouseButton = [this](const char* name, const char* down, const char* up, std::int32_t id) {
            return Kind{name, [=, this] { mouse(down, 401, 203); }, [=, this] { mouse(up, 401, 203); },
                        [id] { return letterOf(PxMouseButton::getByID(id)->current); }};
        };
        return {
            {"key", [this] { keyDown(PxKey::SPACE, ' '); }, [this] { keyUp(PxKey::SPACE, ' '); },
             [] { return statusLetter([](std::int32_t s) { return PxG::keys->checkStatus(PxKey::SPACE, s); }); }},
            mouseButton("left mouse button", MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, PxMouseButton::LEFT),
            mouseButton("right mouse button", MouseEvent::RIGHT_MOUSE_DOWN, MouseEvent::RIGHT_MOUSE_UP,
                        PxMouseButton::RIGHT),
            mouseButton("middle mouse button", MouseEvent::MIDDLE_MOUSE_DOWN, MouseEvent::MIDDLE_MOUSE_UP,
                        PxMouseButton::MIDDLE),
            {"touch point", [this] { touch(TouchEvent::TOUCH_BEGIN, 5, 401, 203); },
             [this] { touch(TouchEvent::TOUCH_END, 5, 401, 203); },
             [] {
                 const auto finger = PxG::touches->getFirst();
                 return finger ? letterOf(finger->input->current) : '-';
             }},
            {"pad button", [this] { pad->setControlValue(platform::GameInputDevice::BUTTON_A, 1); },
             [this] { pad->setControlValue(platform::GameInputDevice::BUTTON_A, 0); },
             [] {
                 const auto first = PxG::gamepads->getByID(0);
                 return first ? statusLetter([&](std::int32_t s) {
                     return first->checkStatus(PxGamepadInputCode::A, s);
                 })
                              : '?';
             }},
        };
    }

    std::shared_ptr<platform::GameInputDevice> pad;
};

}  // namespace

// Script: 'd' the platform presses, 'u' it lets go, 's' one step, after
// which the game's reading is noted.
TEST_F(TapWithinOneStepTest, EveryInputKindKeepsAPressReleasedBeforeTheStepThatWouldSeeIt) {
    struct Case {
        const char* script;
        const char* seen;
    };
    const Case cases[] = {
        {"dusss", "Jj-"},     // a tap within one step: seen down, then up
        {"dssusss", "JPj--"},  // held over steps, then let go
        {"dudsss", "JPP"},    // down again before the step: held
        {"dusssdusss", "Jj-Jj-"},  // two taps, each within a step
    };
    for (const auto& kind : kinds()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ", " + c.script);
            std::string seen;
            for (char op : std::string(c.script)) {
                if (op == 'd') kind.down();
                if (op == 'u') kind.up();
                if (op == 's') {
                    step();
                    seen += kind.read();
                }
            }
            EXPECT_EQ(seen, c.seen);
            // Let go and settle before the next script.
            kind.up();
            step();
            step();
            step();
            step();
        }
    }
}
