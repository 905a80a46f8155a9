#pragma once

namespace platform {

// Key codes of keyboard events: letters 65..90, digits 48..57, F1.. 112..,
// numpad digits 96..105, arrows 37..40 (left, up, right, down), space 32,
// enter 13, escape 27, shift 16, control 17, alt 18, and the punctuation
// codes 186..192 and 219..222, print screen 301.
class KeyCodes {
public:
    // Key location of keyboard events.
    static constexpr int STANDARD = 0;
    static constexpr int LEFT = 1;
    static constexpr int RIGHT = 2;
    static constexpr int NUM_PAD = 3;

    // The key code of a native (SDL) key code; 0 for keys without one.
    static int fromNative(int nativeKey);
    // Where the key sits: LEFT/RIGHT for modifiers, NUM_PAD for keypad keys.
    static int locationOf(int nativeKey);
    // The character a key types (shifted when `shift`); 0 for none.
    static int charCodeOf(int nativeKey, bool shift);
};

}  // namespace platform
