#pragma once

#include "lang/Object.h"
#include "pxl/util/LabelValuePair.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lang {
class ClassInfo;
}

// Class names as text, debug strings of objects, integer lists from text.
class PxStringUtil {
public:
    PxStringUtil() = delete;

    // Every "::" becomes "."; with `simple` only the part after the last
    // "." remains. Null stays null.
    static std::optional<std::string> formatPackage(const std::optional<std::string>& text,
                                                    bool simple);

    // The full dotted class name of `obj` (or of the class itself), or only
    // its last part with `simple`.
    static std::string getClassName(const lang::Object& obj, bool simple = false);
    static std::string getClassName(const lang::ClassInfo& cls, bool simple = false);

    // "(label: value | label: value)", numbers rounded to `precision`
    // decimal places (by default the debugger front end's precision, 3
    // without one). Every pair is returned to LabelValuePair::_pool after it
    // was read: callers build the pairs for this call only.
    static std::string getDebugString(const std::vector<std::shared_ptr<LabelValuePair>>& pairs,
                                      std::optional<std::int32_t> precision = std::nullopt);

    // The text split at "," with every piece read as an integer: "0x"/"0X"
    // then hexadecimal digits, else an optional sign and decimal digits, as
    // far as the digits go (leading white space skipped; no digits give 0;
    // the low 32 bits are kept). Null for null and for the empty text.
    static std::optional<std::vector<std::int32_t>> toIntArray(
        std::optional<std::string_view> text);
};
