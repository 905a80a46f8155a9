/*
 * Checks how a renderer name reported by OpenGL is judged: whether it denotes a software
 * rasteriser, and whether OpenGL is then kept given the context type that was asked for.
 */
#include "platform/app/RendererChoice.h"

#include <gtest/gtest.h>

#include <string>

using platform::RendererChoice;

// Names match anywhere in the string and in any case, so "LLVMPIPE" and llvmpipe wrapped in zink
// both count. "LLVM" alone must not match, as the AMD hardware row contains it too.
TEST(RendererChoice, SoftwareRasterisersAreKnownByTheirRendererNames) {
    struct Case {
        const char* renderer;
        bool software;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa DRI swrast", true},
        {"Software Rasterizer", true},
        {"zink (llvmpipe (LLVM 15.0.6, 256 bits))", true},
        {"LLVMPIPE", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"virgl (Mesa ...)", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.renderer);
        EXPECT_EQ(RendererChoice::isSoftwareRasteriser(c.renderer), c.software);
    }
}

// An empty wanted type leaves the choice open, and then llvmpipe loses OpenGL. An explicit
// "opengl" or "opengles" is kept even on a software rasteriser.
TEST(RendererChoice, OnlyAContextLeftToChooseGivesUpASoftwareRasteriser) {
    struct Case {
        const char* wanted;
        const char* renderer;
        bool keeps;
    };
    const Case cases[] = {
        {"", "llvmpipe (LLVM 15.0.6, 256 bits)", false},
        {"", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", true},
        {"opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"opengles", "softpipe", true},
        {"opengl", "NVIDIA GeForce GTX 1060/PCIe/SSE2", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.wanted) + " / " + c.renderer);
        EXPECT_EQ(RendererChoice::keepsOpenGL(c.wanted, c.renderer), c.keeps);
    }
}
