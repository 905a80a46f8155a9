/*
 * Turns collection kinds into values and text; `toString` indexes its table by `_index`, so the
 * names must keep the order of the header's numbers.
 */
#include "pxl/graphics/frames/PxFrameCollectionType.h"

PxFrameCollectionType PxFrameCollectionType::USER(std::string value) {
    return PxFrameCollectionType(4, std::move(value));
}

std::string PxFrameCollectionType::toString() const {
    static const char* const names[] = {"IMAGE", "TILES", "ATLAS", "FONT", "USER", "FILTER"};
    std::string text = std::string("PxFrameCollectionType.") + names[_index];
    if (_index == 4) text += "(" + _user + ")";
    return text;
}
