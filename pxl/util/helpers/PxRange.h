#pragma once

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace pxl_helpers_detail {

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

// An optional argument counts as absent when empty, or when it holds a null
// object reference.
template <class T>
bool present(const std::optional<T>& v) {
    if (!v) return false;
    if constexpr (IsSharedPtr<T>::value) return *v != nullptr;
    return true;
}

}  // namespace pxl_helpers_detail

// A start and an end value of some property (a particle's velocity, scale,
// colour... over its life). Object values (points) are held by reference:
// built from one point, start and end are the same point.
template <class T>
class PxRange {
public:
    explicit PxRange(T start, std::optional<T> end = std::nullopt)
        : start(start), end(pxl_helpers_detail::present(end) ? *end : start) {}

    T start;
    T end;
    // Whether the owner applies this range.
    bool active = true;
};
