#pragma once

#include "platform/display/BitmapData.h"

#include <memory>
#include <string>

// Pictures built into the program that are no asset of the library (the
// loading screen shows before the library exists).
class EmbeddedImage {
public:
    // The decoded built-in PNG resource `id` ("pxl/images/..."). Throws
    // lang::DataError when it is missing or unreadable, which only a broken
    // build can cause.
    static std::shared_ptr<platform::BitmapData> decode(const std::string& id);
};
