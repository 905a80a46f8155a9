/*
 * Looks up a built-in resource by its id and decodes it as PNG; empty bytes count as missing.
 */
#include "pxl/system/preloader/EmbeddedImage.h"

#include "lang/Exception.h"
#include "platform/assets/BuiltinResources.h"

std::shared_ptr<platform::BitmapData> EmbeddedImage::decode(const std::string& id) {
    auto bytes = platform::BuiltinResources::get(id);
    if (bytes.empty()) throw lang::DataError(id, "", "the built-in image is missing from the program");
    return platform::BitmapData::fromPNG(bytes, id);
}
