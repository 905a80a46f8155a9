// Feeds arbitrary text to the reader used for save files and imported saves.
// Any text must end in a value or a lang::Exception: no crash, leak, hang or
// unbounded allocation. A value read must also write back to a text that
// reads again to the same text, and print as text.
#include "lang/Exception.h"
#include "lang/Serializer.h"
#include "lang/Unserializer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    lang::Dynamic value;
    try {
        lang::Unserializer reader(text);
        // Smaller bounds than the defaults keep each run short; the code
        // that enforces them is the same.
        lang::Unserializer::Limits limits;
        limits.maxValues = 1 << 16;
        limits.maxStringBytes = 1 << 20;
        limits.maxObjectMapEntries = 1024;
        reader.setLimits(limits);
        value = reader.unserialize();
    } catch (const lang::Exception&) {
        return 0;
    }
    (void)value.toString();  // what a trace line of the value would print
    std::string written = lang::Serializer::run(value);
    std::string again = lang::Serializer::run(lang::Unserializer::run(written));
    if (again != written) std::abort();
    return 0;
}
