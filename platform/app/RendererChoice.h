#pragma once

#include <string>
#include <string_view>

namespace platform {

// Which render context a window keeps when the program leaves the choice
// to the platform (an empty context type). OpenGL drawn by a software
// rasteriser (Mesa's llvmpipe, softpipe or swrast: virtual machines,
// remote desktops, machines without a GPU driver) fills every pixel on the
// CPU through a general shader pipeline, several times what the software
// renderer's plain loops cost for the same picture; there the window
// draws in software. A context type asked for by name ("opengl",
// "opengles", "software"; the command line's --window-renderer=...) is
// kept whatever the driver.
class RendererChoice {
public:
    RendererChoice() = delete;

    // Whether the OpenGL renderer named `renderer` (the driver's
    // GL_RENDERER text) rasterises on the CPU.
    static bool isSoftwareRasteriser(std::string_view renderer);

    // Whether a window asked for the context type `wanted` keeps an OpenGL
    // context whose renderer is `renderer`.
    static bool keepsOpenGL(const std::string& wanted, std::string_view renderer);
};

}  // namespace platform
