#pragma once

#include "pxl/util/helpers/PxRange.h"

#include <optional>

// A minimum and a maximum between which a value is drawn.
template <class T>
class PxBounds {
public:
    explicit PxBounds(T min, std::optional<T> max = std::nullopt)
        : min(min), max(pxl_helpers_detail::present(max) ? *max : min) {}

    // `max` falls back to `min`; `active` is left alone.
    PxBounds& set(T min, std::optional<T> max = std::nullopt) {
        this->min = min;
        this->max = pxl_helpers_detail::present(max) ? *max : min;
        return *this;
    }

    T min;
    T max;
    // Whether the owner uses these bounds.
    bool active = true;
};
