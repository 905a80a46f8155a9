#pragma once

#include "pxl/graphics/PxGraphic.h"

#include <memory>
#include <string>

namespace platform {
class BitmapData;
}

// Built-in bitmap classes whose pixels come from a PNG compiled into the
// program (pxl/embedded/): the transitions' gradient and tile strips.
class EmbeddedBitmapClass {
public:
    EmbeddedBitmapClass() = delete;

    // A bitmap class named `name` (its cache key) that decodes the built-in
    // resource `resourceId` each time it makes a bitmap.
    static std::shared_ptr<const PxGraphic::BitmapClass> make(const std::string& name, const std::string& resourceId);
    // A new bitmap of the resource; null when the program holds none by that id.
    static std::shared_ptr<platform::BitmapData> decode(const std::string& resourceId);
};
