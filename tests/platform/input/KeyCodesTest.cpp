/*
 * Checks how SDL key codes are turned into key codes, key locations and character codes. A table
 * passes each native code to fromNative and locationOf, and a second test calls charCodeOf with
 * shift up or down. A native code is either a character, such as 'a', or a scan code marked by the
 * helper.
 */
#include "platform/input/KeyCodes.h"

#include <gtest/gtest.h>

using platform::KeyCodes;

namespace {
// Native codes of keys that are not characters: the key's scan code with
// bit 30 set (SDL's convention).
constexpr int nativeOfScancode(int scancode) { return scancode | (1 << 30); }
// Scan code 80 is 0x50, so the native code is 0x40000050.
constexpr int NATIVE_LEFT = nativeOfScancode(80);
constexpr int NATIVE_UP = nativeOfScancode(82);
constexpr int NATIVE_F1 = nativeOfScancode(58);
constexpr int NATIVE_KP_1 = nativeOfScancode(89);
constexpr int NATIVE_KP_0 = nativeOfScancode(98);
constexpr int NATIVE_LSHIFT = nativeOfScancode(225);
constexpr int NATIVE_RCTRL = nativeOfScancode(228);
constexpr int NATIVE_PRINTSCREEN = nativeOfScancode(70);
}  // namespace

TEST(KeyCodes, NativeKeysMapToKeyCodes) {
    struct Case {
        const char* label;
        int native;
        int keyCode, location;
    };
    // Letters arrive in lower case: 'a' is 97 and must give 65, while 97 as a result means numpad
    // 1. For modifier keys the location tells the side.
    const Case cases[] = {
        {"a", 'a', 65, KeyCodes::STANDARD},
        {"z", 'z', 90, KeyCodes::STANDARD},
        {"0", '0', 48, KeyCodes::STANDARD},
        {"9", '9', 57, KeyCodes::STANDARD},
        {"space", ' ', 32, KeyCodes::STANDARD},
        {"enter", '\r', 13, KeyCodes::STANDARD},
        {"escape", 27, 27, KeyCodes::STANDARD},
        {"backspace", 8, 8, KeyCodes::STANDARD},
        {"comma", ',', 188, KeyCodes::STANDARD},
        {"minus", '-', 189, KeyCodes::STANDARD},
        {"left", NATIVE_LEFT, 37, KeyCodes::STANDARD},
        {"up", NATIVE_UP, 38, KeyCodes::STANDARD},
        {"F1", NATIVE_F1, 112, KeyCodes::STANDARD},
        {"numpad 1", NATIVE_KP_1, 97, KeyCodes::NUM_PAD},
        {"numpad 0", NATIVE_KP_0, 96, KeyCodes::NUM_PAD},
        {"left shift", NATIVE_LSHIFT, 16, KeyCodes::LEFT},
        {"right control", NATIVE_RCTRL, 17, KeyCodes::RIGHT},
        {"print screen", NATIVE_PRINTSCREEN, 301, KeyCodes::STANDARD},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(KeyCodes::fromNative(c.native), c.keyCode);
        EXPECT_EQ(KeyCodes::locationOf(c.native), c.location);
    }
}

TEST(KeyCodes, CharactersFollowShift) {
    EXPECT_EQ(KeyCodes::charCodeOf('a', false), 'a');
    EXPECT_EQ(KeyCodes::charCodeOf('a', true), 'A');
    EXPECT_EQ(KeyCodes::charCodeOf('1', false), '1');
    // A numpad digit has a character although its native code is a marked scan code; the arrow and
    // shift keys give 0.
    EXPECT_EQ(KeyCodes::charCodeOf(NATIVE_KP_1, false), '1');
    EXPECT_EQ(KeyCodes::charCodeOf(NATIVE_LEFT, false), 0);
    EXPECT_EQ(KeyCodes::charCodeOf(NATIVE_LSHIFT, true), 0);
}
