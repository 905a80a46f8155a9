#pragma once

// Whether a stick also acts as four direction buttons. ONLY_DIGITAL behaves
// as BOTH: the analog values stay readable either way.
enum class PxAnalogToDigitalMode {
    BOTH = 0,
    ONLY_DIGITAL = 1,
    // No direction is ever pressed.
    ONLY_ANALOG = 2,
};
