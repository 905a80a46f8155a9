/*
 * Empties a dynamic array from its end, descending into nested arrays on request.
 */
#include "pxl/util/PxArrayUtil.h"

std::shared_ptr<lang::Array> PxArrayUtil::clearArray(const std::shared_ptr<lang::Array>& array,
                                                     bool recursive) {
    if (!array) return nullptr;
    while (!array->empty()) {
        lang::Dynamic item = array->back();
        // Removed before the descent, so even an array containing itself ends.
        array->pop_back();
        if (recursive && item.isArray()) clearArray(item.asArray(), true);
    }
    return array;
}
