#pragma once

#include <optional>
#include <string>

namespace platform {

// Kinds of assets in a manifest. NONE stands for "no type asked".
enum class AssetType { NONE, BINARY, FONT, IMAGE, MUSIC, SOUND, TEMPLATE, TEXT };

// "BINARY", "FONT", ... ("NONE" for NONE).
std::string assetTypeName(AssetType type);
// The type of a manifest type text; empty for an unknown text.
std::optional<AssetType> parseAssetType(const std::string& name);
// Whether an entry of type `entry` answers a request for type `asked`:
// the same type, SOUND for MUSIC and back, any entry when BINARY or no type
// is asked, and a BINARY entry when TEXT is asked.
bool assetTypeMatches(AssetType entry, AssetType asked);

}  // namespace platform
