#pragma once

#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObjectContainer.h"

#include <cstddef>
#include <memory>
#include <vector>

// Null-safe release helpers. Each releases what it is given (when present)
// and returns null of the same type, so that a member is released and
// cleared in one assignment: `_timer = PxDestroyUtil::destroy(_timer);`.
class PxDestroyUtil {
public:
    PxDestroyUtil() = delete;

    // Calls `destroy()` when present.
    template <class T>
        requires requires(T& t) { t.destroy(); }
    static std::shared_ptr<T> destroy(const std::shared_ptr<T>& obj) {
        if (obj) obj->destroy();
        return nullptr;
    }

    // Destroys every present element (walking by index while below the
    // current length, so elements added meanwhile are reached), then empties
    // the array.
    template <class T>
    static std::shared_ptr<std::vector<std::shared_ptr<T>>> destroyArray(
        const std::shared_ptr<std::vector<std::shared_ptr<T>>>& array) {
        if (array) destroyArray(*array);
        return nullptr;
    }
    template <class T>
    static void destroyArray(std::vector<std::shared_ptr<T>>& array) {
        for (std::size_t i = 0; i < array.size(); ++i)
            if (auto element = array[i]) element->destroy();
        array.clear();
    }

    // Returns a pooled object to its pool (`put()`) when present.
    template <class T>
        requires requires(T& t) { t.put(); }
    static std::shared_ptr<T> put(const std::shared_ptr<T>& obj) {
        if (obj) obj->put();
        return nullptr;
    }

    // As destroyArray, calling `put()`.
    template <class T>
    static std::shared_ptr<std::vector<std::shared_ptr<T>>> putArray(
        const std::shared_ptr<std::vector<std::shared_ptr<T>>>& array) {
        if (array) putArray(*array);
        return nullptr;
    }
    template <class T>
    static void putArray(std::vector<std::shared_ptr<T>>& array) {
        for (std::size_t i = 0; i < array.size(); ++i)
            if (auto element = array[i]) element->put();
        array.clear();
    }

    // Frees the bitmap's pixels when present.
    static std::shared_ptr<platform::BitmapData> dispose(
        const std::shared_ptr<platform::BitmapData>& bitmap);

    // The bitmap itself when it is exactly width × height; otherwise it is
    // disposed (when present) and null is returned.
    static std::shared_ptr<platform::BitmapData> disposeIfNotEqual(
        const std::shared_ptr<platform::BitmapData>& bitmap, double width, double height);

    // Removes `child` from `parent` when both are present and `parent`
    // contains it (anywhere below itself); only a direct child is actually
    // taken out.
    template <class C, class T>
    static std::shared_ptr<T> removeChild(const std::shared_ptr<C>& parent,
                                          const std::shared_ptr<T>& child) {
        removeChildFrom(parent, child);
        return nullptr;
    }

private:
    static void removeChildFrom(const std::shared_ptr<platform::DisplayObjectContainer>& parent,
                                const std::shared_ptr<platform::DisplayObject>& child);
};
