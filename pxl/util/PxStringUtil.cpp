/*
 * Turns class names and label/value pairs into text, and comma-separated text into integers. Both
 * getClassName forms meet in formatPackage, the object form by way of its class record. toIntArray
 * cuts the text at commas and hands each piece to readIntPiece, which reports no errors: it stops
 * at the first character it cannot use and returns what it has so far.
 */
#include "pxl/util/PxStringUtil.h"

#include "lang/ClassInfo.h"
#include "pxl/PxG.h"
#include "pxl/system/frontEnds/DebuggerFrontEnd.h"
#include "pxl/math/PxMath.h"

#include <cstdint>

std::optional<std::string> PxStringUtil::formatPackage(const std::optional<std::string>& text,
                                                       bool simple) {
    if (!text) return std::nullopt;
    std::string out;
    out.reserve(text->size());
    for (std::size_t i = 0; i < text->size(); ++i) {
        // A lone ":" is copied as it is, and ":::" gives ".:" because a matched pair is skipped
        // whole.
        if ((*text)[i] == ':' && i + 1 < text->size() && (*text)[i + 1] == ':') {
            out += '.';
            ++i;
        } else {
            out += (*text)[i];
        }
    }
    if (simple) {
        // Without a dot the whole text is already the simple name; "a::B" has become "a.B" by now
        // and gives "B".
        auto dot = out.rfind('.');
        if (dot != std::string::npos) out = out.substr(dot + 1);
    }
    return out;
}

std::string PxStringUtil::getClassName(const lang::Object& obj, bool simple) {
    return getClassName(obj.classInfo(), simple);
}

std::string PxStringUtil::getClassName(const lang::ClassInfo& cls, bool simple) {
    return *formatPackage(cls.name(), simple);
}

std::string PxStringUtil::getDebugString(const std::vector<std::shared_ptr<LabelValuePair>>& pairs,
                                         std::optional<std::int32_t> precision) {
    if (!precision) precision = PxG::debugger ? PxG::debugger->precision : 3;
    std::string text = "(";
    for (const auto& pair : pairs) {
        if (!pair) continue;
        text += pair->label.value_or("null");
        text += ": ";
        lang::Dynamic value = pair->value;
        if (value.isNumber()) value = PxMath::roundDecimal(value.asFloat(), *precision);
        text += value.toString();
        text += " | ";
        LabelValuePair::_pool.put(pair);
    }
    if (text.size() > 1) {
        // Each pair ends in " | ": dropping two characters and then the white space turns "(x: 1 |
        // " into "(x: 1". A list without usable pairs stays "(" and gives "()".
        text.resize(text.size() - 2);
        while (!text.empty() && (text.back() == ' ' || (text.back() > 8 && text.back() < 14)))
            text.pop_back();
    }
    return text + ")";
}

namespace {

// One piece of an integer list, read as described at toIntArray.
std::int32_t readIntPiece(std::string_view piece) {
    std::size_t i = 0;
    while (i < piece.size() && (piece[i] == ' ' || (piece[i] > 8 && piece[i] < 14))) ++i;
    // Unsigned, so that long input wraps modulo 2^32 where signed overflow would be undefined:
    // "4294967295" comes out as -1.
    std::uint32_t value = 0;
    // The prefix is looked for before a sign, so "-0x10" takes the decimal path, stops at the "x"
    // and gives 0.
    if (i + 1 < piece.size() && piece[i] == '0' && (piece[i + 1] == 'x' || piece[i + 1] == 'X')) {
        for (i += 2; i < piece.size(); ++i) {
            char c = piece[i];
            std::uint32_t digit;
            if (c >= '0' && c <= '9')
                digit = static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                digit = static_cast<std::uint32_t>(c - 'A' + 10);
            else
                break;
            value = value * 16 + digit;
        }
        return static_cast<std::int32_t>(value);
    }
    bool negative = false;
    if (i < piece.size() && (piece[i] == '-' || piece[i] == '+')) negative = piece[i++] == '-';
    for (; i < piece.size() && piece[i] >= '0' && piece[i] <= '9'; ++i)
        value = value * 10 + static_cast<std::uint32_t>(piece[i] - '0');
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
}

}  // namespace

std::optional<std::vector<std::int32_t>> PxStringUtil::toIntArray(
    std::optional<std::string_view> text) {
    if (!text || text->empty()) return std::nullopt;
    std::vector<std::int32_t> out;
    std::size_t start = 0;
    // An empty piece counts as 0, so "1,,3," gives 1, 0, 3, 0; after a trailing comma start equals
    // the text's size, which substr accepts.
    while (true) {
        auto comma = text->find(',', start);
        out.push_back(readIntPiece(text->substr(start, comma == std::string_view::npos
                                                           ? std::string_view::npos
                                                           : comma - start)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return out;
}
