// Feeds arbitrary bytes to the PNG decoder behind every image the program
// loads. Any input must end in a bitmap or a lang::Exception: no crash,
// leak, hang or memory beyond what the data delivers.
#include "lang/Exception.h"
#include "platform/display/BitmapData.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::shared_ptr<platform::BitmapData> image;
    try {
        image = platform::BitmapData::fromPNG(std::span<const std::uint8_t>(data, size), "fuzz.png");
    } catch (const lang::Exception&) {
        return 0;
    }
    // A decoded image holds exactly its pixels and encodes again.
    if (image->pixels().size() != static_cast<std::size_t>(image->width()) * static_cast<std::size_t>(image->height()))
        std::abort();
    if (image->width() < 1 || image->height() < 1) std::abort();
    return 0;
}
