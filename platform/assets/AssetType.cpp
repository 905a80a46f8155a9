/*
 * Converts asset types to and from their manifest texts and decides which entry types satisfy a
 * request; parsing compares against assetTypeName, so each spelling is kept in one place.
 */
#include "platform/assets/AssetType.h"

namespace platform {

std::string assetTypeName(AssetType type) {
    switch (type) {
        case AssetType::NONE: return "NONE";
        case AssetType::BINARY: return "BINARY";
        case AssetType::FONT: return "FONT";
        case AssetType::IMAGE: return "IMAGE";
        case AssetType::MUSIC: return "MUSIC";
        case AssetType::SOUND: return "SOUND";
        case AssetType::TEMPLATE: return "TEMPLATE";
        case AssetType::TEXT: return "TEXT";
    }
    // Reached only by a value outside the enumerators.
    return "NONE";
}

// NONE is left out of the list, so the text "NONE" is unknown here. Case counts: "image" is not
// found.
std::optional<AssetType> parseAssetType(const std::string& name) {
    static const AssetType all[] = {AssetType::BINARY, AssetType::FONT,     AssetType::IMAGE, AssetType::MUSIC,
                                    AssetType::SOUND,  AssetType::TEMPLATE, AssetType::TEXT};
    for (AssetType t : all)
        if (assetTypeName(t) == name) return t;
    return std::nullopt;
}

// The order of the arguments matters: a BINARY entry answers IMAGE no more than an IMAGE entry
// answers TEXT.
bool assetTypeMatches(AssetType entry, AssetType asked) {
    if (entry == asked) return true;
    if (asked == AssetType::NONE || asked == AssetType::BINARY) return true;
    if ((entry == AssetType::SOUND && asked == AssetType::MUSIC) ||
        (entry == AssetType::MUSIC && asked == AssetType::SOUND))
        return true;
    return entry == AssetType::BINARY && asked == AssetType::TEXT;
}

}  // namespace platform
