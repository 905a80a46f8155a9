/*
 * Turns a loosely typed configuration record into window and render-context settings. Two lookup
 * tables map a field's name to a small setter; applyConfig walks the record, asks the window table
 * first and the context table second, and the setter it finds converts and stores the value. The
 * tables are shared by all calls, while the settings live in the object being filled.
 */
#include "platform/app/WindowAttributes.h"

#include <functional>
#include <map>

namespace platform {
namespace {

using WindowSetter = std::function<void(WindowAttributes&, const lang::Dynamic&)>;
using ContextSetter = std::function<void(RenderContextAttributes&, const lang::Dynamic&)>;

std::int32_t toInt(const lang::Dynamic& v) { return lang::fromDynamic<std::int32_t>(v); }
bool toBool(const lang::Dynamic& v) { return v.truthy(); }
// Null becomes an empty string, so a null "type" or "version" leaves the choice to the platform or
// the driver.
std::string toText(const lang::Dynamic& v) { return v.isNull() ? std::string() : v.toString(); }

// The static is built on the first call, so the table does not depend on initialisation order
// between source files. A new window setting needs an entry here to be reachable from a
// configuration; keys match exactly, case included.
const std::map<std::string, WindowSetter>& windowFields() {
    static const std::map<std::string, WindowSetter> fields = {
        {"width", [](WindowAttributes& a, const lang::Dynamic& v) { a.width = toInt(v); }},
        {"height", [](WindowAttributes& a, const lang::Dynamic& v) { a.height = toInt(v); }},
        {"frameRate", [](WindowAttributes& a, const lang::Dynamic& v) { a.frameRate = toInt(v); }},
        {"title", [](WindowAttributes& a, const lang::Dynamic& v) { a.title = toText(v); }},
        {"resizable", [](WindowAttributes& a, const lang::Dynamic& v) { a.resizable = toBool(v); }},
        {"fullscreen", [](WindowAttributes& a, const lang::Dynamic& v) { a.fullscreen = toBool(v); }},
        {"maximized", [](WindowAttributes& a, const lang::Dynamic& v) { a.maximized = toBool(v); }},
        {"minimized", [](WindowAttributes& a, const lang::Dynamic& v) { a.minimized = toBool(v); }},
        {"hidden", [](WindowAttributes& a, const lang::Dynamic& v) { a.hidden = toBool(v); }},
        {"borderless", [](WindowAttributes& a, const lang::Dynamic& v) { a.borderless = toBool(v); }},
        {"alwaysOnTop", [](WindowAttributes& a, const lang::Dynamic& v) { a.alwaysOnTop = toBool(v); }},
        {"allowHighDPI", [](WindowAttributes& a, const lang::Dynamic& v) { a.allowHighDPI = toBool(v); }},
        {"x",
         [](WindowAttributes& a, const lang::Dynamic& v) {
             // Null is tested before the conversion so that it clears the position; 0 is a real
             // coordinate and stays distinct from unset.
             a.x = v.isNull() ? std::nullopt : std::optional<std::int32_t>(toInt(v));
         }},
        {"y",
         [](WindowAttributes& a, const lang::Dynamic& v) {
             a.y = v.isNull() ? std::nullopt : std::optional<std::int32_t>(toInt(v));
         }},
        {"element", [](WindowAttributes& a, const lang::Dynamic& v) { a.element = v; }},
        {"parameters", [](WindowAttributes& a, const lang::Dynamic& v) { a.parameters = v; }},
    };
    return fields;
}

const std::map<std::string, ContextSetter>& contextFields() {
    static const std::map<std::string, ContextSetter> fields = {
        {"colorDepth", [](RenderContextAttributes& c, const lang::Dynamic& v) { c.colorDepth = toInt(v); }},
        {"depth", [](RenderContextAttributes& c, const lang::Dynamic& v) { c.depth = toBool(v); }},
        {"stencil", [](RenderContextAttributes& c, const lang::Dynamic& v) { c.stencil = toBool(v); }},
        {"hardware", [](RenderContextAttributes& c, const lang::Dynamic& v) { c.hardware = toBool(v); }},
        {"vsync", [](RenderContextAttributes& c, const lang::Dynamic& v) { c.vsync = toBool(v); }},
        {"antialiasing", [](RenderContextAttributes& c, const lang::Dynamic& v) { c.antialiasing = toInt(v); }},
        {"background",
         [](RenderContextAttributes& c, const lang::Dynamic& v) {
             // The colour passes through a signed 32-bit integer and the cast keeps its bits:
             // 0xFF8000 arrives as 16744448 and is stored unchanged.
             c.background = static_cast<std::uint32_t>(toInt(v));
         }},
        {"type", [](RenderContextAttributes& c, const lang::Dynamic& v) { c.type = toText(v); }},
        {"version", [](RenderContextAttributes& c, const lang::Dynamic& v) { c.version = toText(v); }},
    };
    return fields;
}

}  // namespace

// Fields missing from the record keep their earlier values, so a second call layers over the
// first. On a fresh object, {width: 800, vsync: true} sets width to 800 and context.vsync to true,
// and height stays 540. Context settings sit flat beside the window ones; a nested "context"
// record matches neither table.
void WindowAttributes::applyConfig(const lang::Dynamic& config) {
    if (!config.isObject()) return;
    for (const auto& [name, value] : config.asObject()->fields()) {
        if (auto w = windowFields().find(name); w != windowFields().end())
            w->second(*this, value);
        else if (auto c = contextFields().find(name); c != contextFields().end())
            c->second(context, value);
    }
}

}  // namespace platform
