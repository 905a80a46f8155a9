/*
 * Splits key=value arguments and routes each one either to a window setting or to the free
 * parameters. A table maps option names to small functions that convert the text and write one
 * field, so the parsing loop needs no knowledge of field types. Those functions report failure
 * instead of throwing, and the loop turns that into a warning. setArguments has to run before the
 * one-argument parseArguments, which otherwise sees an empty list.
 */
#include "platform/app/CommandLine.h"

#include "lang/Std.h"
#include "platform/app/Log.h"
#include "platform/app/WindowAttributes.h"

#include <functional>
#include <map>
#include <optional>

namespace platform {
namespace {

// Held in a function so that the list is built on first use, even if that happens during static
// initialisation.
std::vector<std::string>& stored() {
    static std::vector<std::string> args;
    return args;
}

// Matching is exact and case-sensitive, so "True" does not convert. The empty optional keeps "not
// a boolean" apart from a real false.
std::optional<bool> parseBool(const std::string& v) {
    if (v == "true" || v == "1" || v == "yes" || v == "on") return true;
    if (v == "false" || v == "0" || v == "no" || v == "off") return false;
    return std::nullopt;
}

std::optional<std::int32_t> parseNumber(const std::string& v) {
    // Whole numbers only ("0x" hex allowed); trailing text makes it invalid.
    auto n = lang::Std::parseInt(v);
    if (!n) return std::nullopt;
    // The value is scanned a second time because a parsed number alone does not show whether text
    // followed it. For "12px" the scan stops at 'p' and the whole value is refused.
    std::size_t i = 0;
    while (i < v.size() && (v[i] == ' ' || v[i] == '+' || v[i] == '-')) ++i;
    // With "0x1F" this is true, the scan skips two characters, and '1' and 'F' both pass as hex
    // digits. Without the prefix, letters are refused.
    bool hex = v.size() > i + 1 && v[i] == '0' && (v[i + 1] == 'x' || v[i + 1] == 'X');
    if (hex) i += 2;
    for (; i < v.size(); ++i) {
        char ch = v[i];
        bool digit = (ch >= '0' && ch <= '9') ||
                     (hex && ((ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F')));
        if (!digit) return std::nullopt;
    }
    return n;
}

// Applies a value to one attribute; false when it does not convert.
using Option = std::function<bool(WindowAttributes&, const std::string&)>;

// The member pointer picks the field when the table is built; the window attributes arrive only
// when the option is applied. A failed conversion leaves the field's earlier value in place.
Option boolOption(bool WindowAttributes::*field) {
    return [field](WindowAttributes& a, const std::string& v) {
        auto b = parseBool(v);
        if (b) a.*field = *b;
        return b.has_value();
    };
}
Option intOption(std::int32_t WindowAttributes::*field) {
    return [field](WindowAttributes& a, const std::string& v) {
        auto n = parseNumber(v);
        if (n) a.*field = *n;
        return n.has_value();
    };
}
// Same as boolOption, but writes into the nested render context attributes, which need their own
// member pointer type.
Option contextBool(bool RenderContextAttributes::*field) {
    return [field](WindowAttributes& a, const std::string& v) {
        auto b = parseBool(v);
        if (b) a.context.*field = *b;
        return b.has_value();
    };
}
Option contextInt(std::int32_t RenderContextAttributes::*field) {
    return [field](WindowAttributes& a, const std::string& v) {
        auto n = parseNumber(v);
        if (n) a.context.*field = *n;
        return n.has_value();
    };
}
// Text needs no conversion, so this never reports failure, even for an empty value.
Option contextText(std::string RenderContextAttributes::*field) {
    return [field](WindowAttributes& a, const std::string& v) {
        a.context.*field = v;
        return true;
    };
}

// Built once, on the first lookup. Some fields have two names, such as "depth" and "depth-buffer";
// when both are given, the later argument wins.
const std::map<std::string, Option>& windowOptions() {
    static const std::map<std::string, Option> options = {
        {"allow-high-dpi", boolOption(&WindowAttributes::allowHighDPI)},
        {"always-on-top", boolOption(&WindowAttributes::alwaysOnTop)},
        {"antialiasing", contextInt(&RenderContextAttributes::antialiasing)},
        {"background",
         [](WindowAttributes& a, const std::string& v) {
             auto n = parseNumber(v);
             // The field is unsigned, so a negative number wraps: -1 becomes 0xFFFFFFFF.
             if (n) a.context.background = static_cast<std::uint32_t>(*n);
             return n.has_value();
         }},
        {"borderless", boolOption(&WindowAttributes::borderless)},
        {"colorDepth", contextInt(&RenderContextAttributes::colorDepth)},
        {"depth", contextBool(&RenderContextAttributes::depth)},
        {"depth-buffer", contextBool(&RenderContextAttributes::depth)},
        {"fullscreen", boolOption(&WindowAttributes::fullscreen)},
        {"hardware", contextBool(&RenderContextAttributes::hardware)},
        {"height", intOption(&WindowAttributes::height)},
        {"hidden", boolOption(&WindowAttributes::hidden)},
        {"maximized", boolOption(&WindowAttributes::maximized)},
        {"minimized", boolOption(&WindowAttributes::minimized)},
        {"render-type", contextText(&RenderContextAttributes::type)},
        {"renderer", contextText(&RenderContextAttributes::type)},
        {"render-version", contextText(&RenderContextAttributes::version)},
        {"renderer-version", contextText(&RenderContextAttributes::version)},
        {"resizable", boolOption(&WindowAttributes::resizable)},
        {"stencil", contextBool(&RenderContextAttributes::stencil)},
        {"stencil-buffer", contextBool(&RenderContextAttributes::stencil)},
        {"vsync", contextBool(&RenderContextAttributes::vsync)},
        {"width", intOption(&WindowAttributes::width)},
    };
    return options;
}

std::string unquote(const std::string& v) {
    // The length check stops a lone quote from counting as both the opening and the closing one.
    // Mismatched quotes stay in the value.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

}  // namespace

void CommandLine::setArguments(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    setArguments(std::move(args));
}

void CommandLine::setArguments(std::vector<std::string> arguments) { stored() = std::move(arguments); }

// The reference is to the kept list itself, so a later setArguments changes what it shows.
const std::vector<std::string>& CommandLine::arguments() { return stored(); }

void CommandLine::parseArguments(WindowAttributes& attributes) { parseArguments(attributes, stored()); }

void CommandLine::parseArguments(WindowAttributes& attributes, const std::vector<std::string>& arguments) {
    static const std::string prefix = "--window-";
    for (const auto& arg : arguments) {
        // Only the first "=" splits, so "url=a=b" gives the key "url" and the value "a=b".
        auto eq = arg.find('=');
        if (eq == std::string::npos || eq == 0) continue;
        std::string key = arg.substr(0, eq);
        std::string value = unquote(arg.substr(eq + 1));
        if (key.rfind(prefix, 0) == 0) {
            auto option = windowOptions().find(key.substr(prefix.size()));
            // An unknown name such as "--window-foo" falls through and is stored as an ordinary
            // parameter.
            if (option != windowOptions().end()) {
                if (!option->second(attributes, value))
                    Log::warn("window: ignoring \"" + arg + "\": \"" + value + "\" is not a valid value");
                // Reached after a refused value too, so a known option never ends up in the
                // parameters.
                continue;
            }
        }
        // Parameters that are not yet an object are replaced by an empty one, since fields can
        // only be set on an object.
        if (!attributes.parameters.isObject()) attributes.parameters = lang::Dynamic::object();
        // The first value for a key stays, including one set before parsing, whereas a repeated
        // window option overwrites the earlier one.
        if (!attributes.parameters.hasField(key)) attributes.parameters.setField(key, value);
    }
}

}  // namespace platform
