#pragma once

#include "lang/Dynamic.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// In-place shortening, emptying and comparing of arrays.
class PxArrayUtil {
public:
    PxArrayUtil() = delete;

    // Removes elements from the end until the length is `newLength`; a
    // negative length, or one not below the current length, changes nothing.
    template <class T>
    static std::vector<T>& setLength(std::vector<T>& array, std::int32_t newLength) {
        if (newLength < 0) return array;
        if (static_cast<std::size_t>(newLength) < array.size())
            array.resize(static_cast<std::size_t>(newLength));
        return array;
    }

    // Empties the array (elements removed from the end); null stays null.
    template <class T>
    static std::shared_ptr<std::vector<T>> clearArray(const std::shared_ptr<std::vector<T>>& array) {
        if (array) array->clear();
        return array;
    }
    // The dynamic form: with `recursive`, every removed element that is
    // itself an array is emptied too, recursively. Null stays null.
    static std::shared_ptr<lang::Array> clearArray(const std::shared_ptr<lang::Array>& array,
                                                   bool recursive);

    // True when both are null, or both have the same length and equal
    // elements at every index (element `==`: Dynamic compares numbers by
    // value and texts by content; shared pointers compare identity).
    template <class T>
    static bool equals(const std::shared_ptr<std::vector<T>>& a, const std::shared_ptr<std::vector<T>>& b) {
        if (!a || !b) return !a && !b;
        return equals(*a, *b);
    }
    template <class T>
    static bool equals(const std::vector<T>& a, const std::vector<T>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!(a[i] == b[i])) return false;
        return true;
    }
};
