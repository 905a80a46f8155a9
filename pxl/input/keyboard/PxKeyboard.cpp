#include "pxl/input/keyboard/PxKeyboard.h"

#include "lang/ClassInfo.h"
#include "platform/events/KeyboardEvent.h"
#include "pxl/input/keyboard/PxKey.h"
#include "pxl/input/keyboard/PxKeyList.h"

#include <utility>

LANG_DEFINE_CLASS(PxKeyboard, "pxl.input.keyboard.PxKeyboard", nullptr)

namespace {

// Native key events that carry the wrong key code, by character and key
// code: keys of the navigation block, F1 to F11, the digit row and the
// number pad on some keyboards. There is no entry for a letter with its own
// character, for F12 or for HOME.
const std::pair<const char*, std::int32_t> NATIVE_CORRECTION[] = {
    {"0_64", PxKey::INSERT},        {"0_65", PxKey::END},           {"0_67", PxKey::PAGEDOWN},
    {"0_69", PxKey::NONE},          {"0_73", PxKey::PAGEUP},        {"0_266", PxKey::DELETE},
    {"123_222", PxKey::LBRACKET},   {"125_187", PxKey::RBRACKET},   {"126_233", PxKey::GRAVEACCENT},
    {"0_80", PxKey::F1},            {"0_81", PxKey::F2},            {"0_82", PxKey::F3},
    {"0_83", PxKey::F4},            {"0_84", PxKey::F5},            {"0_85", PxKey::F6},
    {"0_86", PxKey::F7},            {"0_87", PxKey::F8},            {"0_88", PxKey::F9},
    {"0_89", PxKey::F10},           {"0_90", PxKey::F11},           {"48_224", PxKey::ZERO},
    {"49_38", PxKey::ONE},          {"50_233", PxKey::TWO},         {"51_34", PxKey::THREE},
    {"52_222", PxKey::FOUR},        {"53_40", PxKey::FIVE},         {"54_189", PxKey::SIX},
    {"55_232", PxKey::SEVEN},       {"56_95", PxKey::EIGHT},        {"57_231", PxKey::NINE},
    {"48_64", PxKey::NUMPADZERO},   {"49_65", PxKey::NUMPADONE},    {"50_66", PxKey::NUMPADTWO},
    {"51_67", PxKey::NUMPADTHREE},  {"52_68", PxKey::NUMPADFOUR},   {"53_69", PxKey::NUMPADFIVE},
    {"54_70", PxKey::NUMPADSIX},    {"55_71", PxKey::NUMPADSEVEN},  {"56_72", PxKey::NUMPADEIGHT},
    {"57_73", PxKey::NUMPADNINE},   {"43_75", PxKey::NUMPADPLUS},   {"45_77", PxKey::NUMPADMINUS},
    {"47_79", PxKey::SLASH},        {"46_78", PxKey::NUMPADPERIOD}, {"42_74", PxKey::NUMPADMULTIPLY},
};

}  // namespace

void PxKeyboard::init() {
    Super::init(+[](std::int32_t status, std::shared_ptr<PxKeyManager> manager) {
        return lang::make<PxKeyList>(status, manager);
    });
    for (const auto& [name, code] : PxKey::fromStringMap)
        if (code != PxKey::ANY && code != PxKey::NONE) addKey(code);
    _nativeCorrection.clear();
    for (const auto& [key, code] : NATIVE_CORRECTION) _nativeCorrection.emplace(key, code);
}

std::int32_t PxKeyboard::resolveKeyCode(const platform::KeyboardEvent& event) {
    auto it = _nativeCorrection.find(std::to_string(event.charCode) + "_" + std::to_string(event.keyCode));
    return it != _nativeCorrection.end() ? it->second : event.keyCode;
}
