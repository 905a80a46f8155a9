#pragma once

#include "pxl/util/helpers/PxRange.h"

#include <cstdint>
#include <memory>

class PxTextFormat;

// A format applied to the characters [range.start, range.end) of a text
// (an end of -1 runs to the end of the text). Refers to its format without
// copying it.
class PxTextFormatRange {
public:
    PxTextFormatRange(std::shared_ptr<PxTextFormat> format_, std::int32_t start, std::int32_t end)
        : range(start, end), format(std::move(format_)) {}

    PxRange<std::int32_t> range;
    std::shared_ptr<PxTextFormat> format;
};
