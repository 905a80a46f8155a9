#pragma once

#include "pxl/util/helpers/PxBounds.h"

#include <optional>

// Bounds of a start value and of an end value (emitter settings).
//
// Missing arguments fall back as follows. Constructor: start max to start
// min; end min to start min; end max to the start max. `set`: the same,
// except that an end min given without an end max also becomes the end max.
template <class T>
class PxRangeBounds {
public:
    explicit PxRangeBounds(T startMin, std::optional<T> startMax = std::nullopt,
                           std::optional<T> endMin = std::nullopt,
                           std::optional<T> endMax = std::nullopt)
        : start(startMin, startMax),
          end(pxl_helpers_detail::present(endMin) ? *endMin : startMin,
              pxl_helpers_detail::present(endMax) ? *endMax : start.max) {}

    PxRangeBounds& set(T startMin, std::optional<T> startMax = std::nullopt,
                       std::optional<T> endMin = std::nullopt,
                       std::optional<T> endMax = std::nullopt) {
        start.min = startMin;
        start.max = pxl_helpers_detail::present(startMax) ? *startMax : startMin;
        if (pxl_helpers_detail::present(endMin)) {
            end.min = *endMin;
            end.max = pxl_helpers_detail::present(endMax) ? *endMax : *endMin;
        } else {
            end.min = startMin;
            end.max = pxl_helpers_detail::present(endMax) ? *endMax : start.max;
        }
        return *this;
    }

    PxBounds<T> start;
    PxBounds<T> end;
    // Whether the owner uses the ranges.
    bool active = true;
};
