/*
 * Ties a bitmap class to a compiled-in PNG: make stores the resource id in a creation callback,
 * and decode looks up and decodes the resource when that callback runs.
 */
#include "pxl/addons/transition/EmbeddedBitmapClass.h"

#include "platform/display/BitmapData.h"
#include "platform/assets/BuiltinResources.h"

std::shared_ptr<const PxGraphic::BitmapClass> EmbeddedBitmapClass::make(const std::string& name,
                                                                        const std::string& resourceId) {
    auto bitmapClass = std::make_shared<PxGraphic::BitmapClass>();
    bitmapClass->name = name;
    // The id is captured by value because the callback outlives this call; its two integer
    // arguments are ignored.
    bitmapClass->create = [resourceId](std::int32_t, std::int32_t) { return decode(resourceId); };
    return bitmapClass;
}

std::shared_ptr<platform::BitmapData> EmbeddedBitmapClass::decode(const std::string& resourceId) {
    if (!platform::BuiltinResources::has(resourceId)) return nullptr;
    auto bytes = platform::BuiltinResources::get(resourceId);
    return platform::BitmapData::fromPNG(std::span<const std::uint8_t>(bytes.data(), bytes.size()), resourceId);
}
