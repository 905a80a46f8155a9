/*
 * Translates one SDL key code in three independent ways: to a key code, to a location and to a
 * character. No state is kept, so the functions may be called in any order. Keys that share a key
 * code, such as the two shifts, are told apart only by locationOf.
 */
#include "platform/input/KeyCodes.h"

#include <SDL.h>

namespace platform {

int KeyCodes::fromNative(int key) {
    // SDL names letter keys by their lowercase characters, so the C key is 99 - 97 + 65 = 67.
    if (key >= SDLK_a && key <= SDLK_z) return key - SDLK_a + 65;
    if (key >= SDLK_0 && key <= SDLK_9) return key - SDLK_0 + 48;
    if (key >= SDLK_F1 && key <= SDLK_F12) return key - SDLK_F1 + 112;
    // SDL's codes jump between F12 and F13, hence two ranges, while the results run on from 123 to
    // 124.
    if (key >= SDLK_F13 && key <= SDLK_F15) return key - SDLK_F13 + 124;
    // SDL places keypad 0 after keypad 9, so it falls outside this range and has its own case
    // below.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return key - SDLK_KP_1 + 97;
    switch (key) {
        case SDLK_KP_0: return 96;
        case SDLK_KP_MULTIPLY: return 106;
        case SDLK_KP_PLUS: return 107;
        case SDLK_KP_ENTER: return 13;
        case SDLK_KP_MINUS: return 109;
        case SDLK_KP_PERIOD: return 110;
        case SDLK_KP_DIVIDE: return 111;
        case SDLK_BACKSPACE: return 8;
        case SDLK_TAB: return 9;
        case SDLK_RETURN: return 13;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return 16;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return 17;
        case SDLK_LALT:
        case SDLK_RALT: return 18;
        case SDLK_LGUI:
        case SDLK_RGUI: return 15;
        case SDLK_PAUSE: return 19;
        case SDLK_CAPSLOCK: return 20;
        case SDLK_ESCAPE: return 27;
        case SDLK_SPACE: return 32;
        case SDLK_PAGEUP: return 33;
        case SDLK_PAGEDOWN: return 34;
        case SDLK_END: return 35;
        case SDLK_HOME: return 36;
        case SDLK_LEFT: return 37;
        case SDLK_UP: return 38;
        case SDLK_RIGHT: return 39;
        case SDLK_DOWN: return 40;
        case SDLK_INSERT: return 45;
        case SDLK_DELETE: return 46;
        case SDLK_PRINTSCREEN: return 301;
        case SDLK_NUMLOCKCLEAR: return 144;
        case SDLK_SCROLLLOCK: return 145;
        case SDLK_SEMICOLON: return 186;
        case SDLK_EQUALS: return 187;
        case SDLK_COMMA: return 188;
        case SDLK_MINUS: return 189;
        case SDLK_PERIOD: return 190;
        case SDLK_SLASH: return 191;
        case SDLK_BACKQUOTE: return 192;
        case SDLK_LEFTBRACKET: return 219;
        case SDLK_BACKSLASH: return 220;
        case SDLK_RIGHTBRACKET: return 221;
        case SDLK_QUOTE: return 222;
        default: return 0;
    }
}

int KeyCodes::locationOf(int key) {
    switch (key) {
        case SDLK_LSHIFT:
        case SDLK_LCTRL:
        case SDLK_LALT:
        case SDLK_LGUI: return LEFT;
        case SDLK_RSHIFT:
        case SDLK_RCTRL:
        case SDLK_RALT:
        case SDLK_RGUI: return RIGHT;
        default: break;
    }
    // Because keypad 0 follows keypad 9 in SDL's order, the range from 1 to 0 covers all ten
    // digits.
    if ((key >= SDLK_KP_1 && key <= SDLK_KP_0) || key == SDLK_KP_MULTIPLY || key == SDLK_KP_PLUS ||
        key == SDLK_KP_ENTER || key == SDLK_KP_MINUS || key == SDLK_KP_PERIOD || key == SDLK_KP_DIVIDE)
        return NUM_PAD;
    return STANDARD;
}

int KeyCodes::charCodeOf(int key, bool shift) {
    // Keypad codes lie far above the character range, so they must be handled before the range
    // test below, which would turn them into 0.
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) return 13;
    if (key == SDLK_KP_0) return '0';
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return '1' + (key - SDLK_KP_1);
    // Backspace, tab and escape are their own control characters (8, 9 and 27). Other codes
    // outside 32..126 give 0, among them the arrows and delete, which is 127.
    if (key < 32 || key > 126) return key == SDLK_BACKSPACE || key == SDLK_TAB || key == SDLK_ESCAPE ? key : 0;
    if (shift && key >= 'a' && key <= 'z') return key - 'a' + 'A';
    return key;
}

}  // namespace platform
