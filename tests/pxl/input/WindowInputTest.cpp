// The engine's input from a real window: the game's window on the X server
// that the test command starts (Xvfb), driven with real X key and pointer
// events through the X test extension (xdotool).

#include "InputTestEnv.h"
#include "XWindowTest.h"

#include "pxl/input/keyboard/PxKey.h"
#include "pxl/input/keyboard/PxKeyList.h"
#include "pxl/input/mouse/PxMouseButton.h"

#include <functional>
#include <string>
#include <vector>

namespace {

struct KeySeen {
    std::string type;
    int keyCode, charCode;
};

}  // namespace

class WindowInputTest : public xwindowtest::XWindowTest {
protected:
    void SetUp() override {
        openWindow("quillbramble input");
        if (!ready()) return;
        game = inputtest::startGame(*stage);
        for (const char* type : {platform::KeyboardEvent::KEY_DOWN, platform::KeyboardEvent::KEY_UP})
            stage->addEventListener(type, _recordKey);
        focusWindow();
        pumpFrames(5);
    }

    void TearDown() override {
        if (!stage) return;
        for (const char* type : {platform::KeyboardEvent::KEY_DOWN, platform::KeyboardEvent::KEY_UP})
            stage->removeEventListener(type, _recordKey);
        inputtest::endGame(*stage, game);
    }

    // Waits for a key event of `type`, then lets a few game steps pass.
    bool waitForKey(const std::string& type, std::size_t count) {
        bool seen = pump([&] {
            std::size_t n = 0;
            for (const auto& k : keys) n += k.type == type;
            return n >= count;
        });
        return seen && pumpFrames(3);
    }

    std::shared_ptr<PxGame> game;
    std::vector<KeySeen> keys;

private:
    platform::EventListener _recordKey = [this](platform::Event& e) {
        auto& k = static_cast<platform::KeyboardEvent&>(e);
        keys.push_back({e.type, k.keyCode, k.charCode});
    };
};

TEST_F(WindowInputTest, RealKeysGiveKeyAndCharacterCodes) {
    xdo("keydown a");
    ASSERT_TRUE(waitForKey("keyDown", 1));
    EXPECT_EQ(keys[0].keyCode, 65);
    EXPECT_EQ(keys[0].charCode, 'a');
    EXPECT_TRUE(PxG::keys->pressed->get_A());
    EXPECT_FALSE(PxG::keys->pressed->get_END()) << "the letter keeps its character, so it is not corrected";
    xdo("keyup a");
    ASSERT_TRUE(waitForKey("keyUp", 1));
    EXPECT_EQ(keys.back().keyCode, 65);
    EXPECT_EQ(keys.back().charCode, 'a');
    EXPECT_TRUE(PxG::keys->released->get_A());
    EXPECT_TRUE(PxG::keys->pressed->get_NONE());

    // Shift and 2 type '@'; the key is still TWO.
    keys.clear();
    xdo("keydown shift keydown 2");
    ASSERT_TRUE(waitForKey("keyDown", 2));
    EXPECT_EQ(keys[0].keyCode, 16);
    EXPECT_EQ(keys[1].keyCode, 50);
    EXPECT_EQ(keys[1].charCode, '@');
    EXPECT_TRUE(PxG::keys->pressed->get_TWO());
    EXPECT_TRUE(PxG::keys->pressed->get_SHIFT());
    xdo("keyup 2 keyup shift");
    ASSERT_TRUE(waitForKey("keyUp", 2));
    EXPECT_TRUE(PxG::keys->pressed->get_NONE());

    // A key that types nothing: character code 0.
    keys.clear();
    xdo("keydown F1");
    ASSERT_TRUE(waitForKey("keyDown", 1));
    EXPECT_EQ(keys[0].keyCode, 112);
    EXPECT_EQ(keys[0].charCode, 0);
    EXPECT_TRUE(PxG::keys->pressed->get_F1());
    xdo("keyup F1");
    ASSERT_TRUE(waitForKey("keyUp", 1));
    EXPECT_TRUE(PxG::keys->released->get_F1());
}

TEST_F(WindowInputTest, RealPointerGivesPositionsButtonsAndWheel) {
    // Window pixel (401, 203) is game pixel (100, 50) at window scale 4.
    xdo("mousemove --sync 401 203");
    ASSERT_TRUE(pump([&] { return PxG::mouse->_globalScreenX == 100 && PxG::mouse->_globalScreenY == 50; }))
        << "the engine reports (" << PxG::mouse->_globalScreenX << ", " << PxG::mouse->_globalScreenY << ")";
    EXPECT_EQ(PxG::mouse->screenX, 100);
    EXPECT_EQ(PxG::mouse->x, 100);
    EXPECT_DOUBLE_EQ(PxG::mouse->cursorContainer->x(), 401) << "the cursor image follows the pointer";

    xdo("mousedown 1");
    ASSERT_TRUE(pump([] { return PxG::mouse->get_pressed(); }));
    // Released outside the window: the release still arrives.
    xdo("mousemove --sync 1200 700 mouseup 1");
    ASSERT_TRUE(pump([] { return !PxG::mouse->get_pressed(); }));

    xdo("mousemove --sync 480 270");
    ASSERT_TRUE(pump([] { return PxG::mouse->_globalScreenX == 120; }));
    xdo("mousedown 3");
    ASSERT_TRUE(pump([] { return PxG::mouse->get_pressedRight(); }));
    xdo("mouseup 3");
    ASSERT_TRUE(pump([] { return !PxG::mouse->get_pressedRight(); }));

    // One wheel step away from the user.
    std::vector<int> wheels;
    xdo("click 4");
    pump([&] {
        if (PxG::mouse->wheel != 0) wheels.push_back(PxG::mouse->wheel);
        return !wheels.empty();
    });
    ASSERT_FALSE(wheels.empty());
    EXPECT_EQ(wheels[0], 1);
}
