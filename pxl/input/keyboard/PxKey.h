#pragma once

#include <cstdint>
#include <map>
#include <string>

// Every real key the keyboard tracks, as ENTRY(name, code). The codes are those
// of the platform's keyboard events after the keyboard's own correction of
// a few native codes; they are not limited to one byte (PRINTSCREEN is 301).
// Codes 108 and 111 have no name.
#define PXL_KEY_CODES(ENTRY) \
    ENTRY(A, 65) \
    ENTRY(B, 66) \
    ENTRY(C, 67) \
    ENTRY(D, 68) \
    ENTRY(E, 69) \
    ENTRY(F, 70) \
    ENTRY(G, 71) \
    ENTRY(H, 72) \
    ENTRY(I, 73) \
    ENTRY(J, 74) \
    ENTRY(K, 75) \
    ENTRY(L, 76) \
    ENTRY(M, 77) \
    ENTRY(N, 78) \
    ENTRY(O, 79) \
    ENTRY(P, 80) \
    ENTRY(Q, 81) \
    ENTRY(R, 82) \
    ENTRY(S, 83) \
    ENTRY(T, 84) \
    ENTRY(U, 85) \
    ENTRY(V, 86) \
    ENTRY(W, 87) \
    ENTRY(X, 88) \
    ENTRY(Y, 89) \
    ENTRY(Z, 90) \
    ENTRY(ZERO, 48) \
    ENTRY(ONE, 49) \
    ENTRY(TWO, 50) \
    ENTRY(THREE, 51) \
    ENTRY(FOUR, 52) \
    ENTRY(FIVE, 53) \
    ENTRY(SIX, 54) \
    ENTRY(SEVEN, 55) \
    ENTRY(EIGHT, 56) \
    ENTRY(NINE, 57) \
    ENTRY(PAGEUP, 33) \
    ENTRY(PAGEDOWN, 34) \
    ENTRY(END, 35) \
    ENTRY(HOME, 36) \
    ENTRY(LEFT, 37) \
    ENTRY(UP, 38) \
    ENTRY(RIGHT, 39) \
    ENTRY(DOWN, 40) \
    ENTRY(INSERT, 45) \
    ENTRY(DELETE, 46) \
    ENTRY(ESCAPE, 27) \
    ENTRY(BACKSPACE, 8) \
    ENTRY(TAB, 9) \
    ENTRY(ENTER, 13) \
    ENTRY(SPACE, 32) \
    ENTRY(SHIFT, 16) \
    ENTRY(CONTROL, 17) \
    ENTRY(ALT, 18) \
    ENTRY(CAPSLOCK, 20) \
    ENTRY(PRINTSCREEN, 301) \
    ENTRY(SEMICOLON, 186) \
    ENTRY(PLUS, 187) \
    ENTRY(COMMA, 188) \
    ENTRY(MINUS, 189) \
    ENTRY(PERIOD, 190) \
    ENTRY(SLASH, 191) \
    ENTRY(GRAVEACCENT, 192) \
    ENTRY(LBRACKET, 219) \
    ENTRY(BACKSLASH, 220) \
    ENTRY(RBRACKET, 221) \
    ENTRY(QUOTE, 222) \
    ENTRY(F1, 112) \
    ENTRY(F2, 113) \
    ENTRY(F3, 114) \
    ENTRY(F4, 115) \
    ENTRY(F5, 116) \
    ENTRY(F6, 117) \
    ENTRY(F7, 118) \
    ENTRY(F8, 119) \
    ENTRY(F9, 120) \
    ENTRY(F10, 121) \
    ENTRY(F11, 122) \
    ENTRY(F12, 123) \
    ENTRY(NUMPADZERO, 96) \
    ENTRY(NUMPADONE, 97) \
    ENTRY(NUMPADTWO, 98) \
    ENTRY(NUMPADTHREE, 99) \
    ENTRY(NUMPADFOUR, 100) \
    ENTRY(NUMPADFIVE, 101) \
    ENTRY(NUMPADSIX, 102) \
    ENTRY(NUMPADSEVEN, 103) \
    ENTRY(NUMPADEIGHT, 104) \
    ENTRY(NUMPADNINE, 105) \
    ENTRY(NUMPADMULTIPLY, 106) \
    ENTRY(NUMPADPLUS, 107) \
    ENTRY(NUMPADMINUS, 109) \
    ENTRY(NUMPADPERIOD, 110)

// Key codes: plain integers with names. -2 (ANY) and -1 (NONE) are not keys
// but selectors, understood only by the key manager's status test and the
// status lists.
class PxKey {
public:
    PxKey() = delete;

    static constexpr std::int32_t ANY = -2;
    static constexpr std::int32_t NONE = -1;
#define PXL_KEY_CONSTANT(name, code) static constexpr std::int32_t name = code;
    PXL_KEY_CODES(PXL_KEY_CONSTANT)
#undef PXL_KEY_CONSTANT

    // Upper-case name to code: "ANY" and the 93 real keys, no "NONE". Filled
    // once at static start-up and never written afterwards; the keyboard
    // creates one tracked key for every value other than -2 and -1.
    static std::map<std::string, std::int32_t> fromStringMap;

    static void initStatics();
};
