#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

namespace platform {
class Graphics;
}

// The engine's default font names and the drawing of its logo.
class PxAssets {
public:
    // Font of text objects that name none: a registered font name or a font
    // asset id.
    static std::string FONT_DEFAULT;
    // Font of the debugger's texts.
    static std::string FONT_DEBUGGER;

    // Records the logo into `graphics`: five filled polygons in a 100 x 100
    // box whose top-left corner is the drawing's origin.
    static void drawLogo(platform::Graphics& graphics);
    // Records one polygon filled with `color` (0xRRGGBB) at alpha 1, closed
    // back to its first point.
    static void fillPolygon(platform::Graphics& graphics, std::uint32_t color,
                            std::initializer_list<std::pair<double, double>> points);
};
