#pragma once

#include "pxl/input/PxKeyManager.h"

#include <cstdint>
#include <string>
#include <unordered_map>

// The game's keyboard (PxG.keys): a key manager that tracks every named key
// of PxKey and corrects the key codes the platform delivers for some keys
// through a fixed table keyed by "<charCode>_<keyCode>".
class PxKeyboard : public PxKeyManager {
    LANG_CLASS(PxKeyboard, PxKeyManager)

public:
    // "<charCode>_<keyCode>" (decimal) to the code to use instead; a result of
    // -1 names no key, so such events change nothing.
    std::unordered_map<std::string, std::int32_t> _nativeCorrection;

    // The table's code for the event's character and key code, else keyCode.
    std::int32_t resolveKeyCode(const platform::KeyboardEvent& event) override;

protected:
    PxKeyboard() = default;
    void init();
};
