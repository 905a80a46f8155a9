// Feeds arbitrary text to the asset manifest reader and builds a library
// from what it accepts. Any text must end in a manifest or a lang::Exception
// (no crash, leak or hang), and every file path it accepts stays inside the
// library root.
#include "lang/Exception.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/AssetManifest.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// A path under the root "fuzz/lib" never climbs out of it.
bool inside(const std::string& path) {
    return path == "fuzz/lib" || path.rfind("fuzz/lib/", 0) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    platform::AssetManifest manifest;
    try {
        manifest = platform::AssetManifest::parse(text, "fuzz/lib/manifest.json");
    } catch (const lang::Exception&) {
        return 0;
    }
    // Without a "rootPath" the library root is the manifest's directory.
    if (manifest.rootPath.empty()) {
        for (const auto& e : manifest.assets) {
            if (!e.path.empty() && !inside(e.path)) std::abort();
            for (const auto& p : e.pathGroup)
                if (!inside(p)) std::abort();
        }
    }
    try {
        auto library = platform::AssetLibrary::fromManifest(manifest, "fuzz/lib/manifest.json");
        if (library) (void)library->bytesTotal();
    } catch (const lang::Exception&) {
    }
    return 0;
}
