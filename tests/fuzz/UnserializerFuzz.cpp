// Feeds arbitrary text to the reader used for save files and imported saves,
// with the bounds the game reads them with (the reader's defaults): any text
// must end in a value or a lang::Exception: no crash, leak, hang or
// unbounded allocation. Runs of nulls ("u") and repeated strings ("R") let
// a short input reach those bounds. A value read must print as text and
// write back to a text that reads again (the writer applies the reader's
// bounds). The format does not promise that the first rewrite gives the
// same text (a float that 15 digits print as a whole number from -1 to 255
// comes back an integer), but from the second write on the text no longer
// changes.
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
        value = lang::Unserializer::run(text);
    } catch (const lang::Exception&) {
        return 0;
    }
    (void)value.toString();  // what a trace line of the value would print
    std::string first = lang::Serializer::run(value);
    std::string second = lang::Serializer::run(lang::Unserializer::run(first));
    std::string third = lang::Serializer::run(lang::Unserializer::run(second));
    if (third != second) std::abort();
    return 0;
}
