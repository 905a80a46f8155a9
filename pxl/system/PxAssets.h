#pragma once

#include <memory>
#include <string>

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
};
