#pragma once

#include "lang/Dynamic.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Settings of a window's render context. An empty `type` lets the platform
// choose ("opengl", "opengles", or "software" when no GL context can be made).
struct RenderContextAttributes {
    std::int32_t colorDepth = 32;
    bool depth = true;
    bool stencil = true;
    bool hardware = true;
    bool vsync = false;
    std::int32_t antialiasing = 0;
    std::uint32_t background = 0;  // 0xRRGGBB
    std::string type;
    std::string version;  // "major.minor", empty: the driver's default
};

// Settings of a window, given to Application::createWindow.
struct WindowAttributes {
    std::int32_t width = 960;
    std::int32_t height = 540;
    std::int32_t frameRate = 60;
    std::string title;
    bool resizable = false;
    bool fullscreen = false;
    bool maximized = false;
    bool minimized = false;
    bool hidden = false;
    bool borderless = false;
    bool alwaysOnTop = false;
    bool allowHighDPI = false;
    std::optional<std::int32_t> x;
    std::optional<std::int32_t> y;
    lang::Dynamic element;
    // Other command-line key=value pairs, by their whole key (texts).
    lang::Dynamic parameters = lang::Dynamic::object();
    RenderContextAttributes context;

    // Copies each field of a configuration record into the attribute of that
    // name, else into the context attribute of that name; other fields are
    // ignored. A null config changes nothing.
    void applyConfig(const lang::Dynamic& config);
};

}  // namespace platform
