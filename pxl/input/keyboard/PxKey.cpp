/*
 * Fills the name-to-code map from the list that also defines the constants.
 */
#include "pxl/input/keyboard/PxKey.h"

std::map<std::string, std::int32_t> PxKey::fromStringMap;

void PxKey::initStatics() {
    fromStringMap.clear();
    fromStringMap.emplace("ANY", ANY);
#define PXL_KEY_ENTRY(name, code) fromStringMap.emplace(#name, code);
    PXL_KEY_CODES(PXL_KEY_ENTRY)
#undef PXL_KEY_ENTRY
}
