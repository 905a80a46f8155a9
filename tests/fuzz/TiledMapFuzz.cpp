// Feeds arbitrary text to the level reader as a map file and decodes every
// tile layer it finds. Any text must end in a map or a lang::Exception (the
// reader's DataError): no crash, leak, hang or unbounded allocation.
#include "lang/Exception.h"
#include "lang/StaticInit.h"
#include "pxl/PxStaticInit.h"
#include "pxl/addons/editors/tiled/TiledGroupLayer.h"
#include "pxl/addons/editors/tiled/TiledMap.h"
#include "pxl/addons/editors/tiled/TiledTileLayer.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

void decode(const std::vector<std::shared_ptr<TiledLayer>>& layers) {
    for (const auto& layer : layers) {
        if (auto tiles = std::dynamic_pointer_cast<TiledTileLayer>(layer)) {
            try {
                (void)tiles->get_tileArray();
            } catch (const lang::Exception&) {
            }
        } else if (auto group = std::dynamic_pointer_cast<TiledGroupLayer>(layer)) {
            decode(group->layers);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    pxlRegisterStaticInit();
    lang::StaticInit::run();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pugi::xml_document document;
    if (!document.load_buffer(data, size, pugi::parse_default & ~pugi::parse_eol, pugi::encoding_utf8)) return 0;
    try {
        auto map = lang::make<TiledMap>(static_cast<pugi::xml_node>(document));
        decode(map->layers);
    } catch (const lang::Exception&) {
    }
    return 0;
}
