#pragma once

#include "platform/display/GraphicsShader.h"

#include <string>

// The program every quad batch draws with: the default shader fill plus a
// per-vertex alpha, colour multiplier and colour offset (0..255) and two
// switches, so that differently tinted and faded quads of one graphic go
// out in a single draw call. Configured by writing its parameters and its
// `bitmap` input before each Graphics::beginShaderFill, which takes a
// snapshot of them.
class PxGraphicsShader : public platform::GraphicsShader {
    LANG_CLASS(PxGraphicsShader, platform::GraphicsShader)

public:
    // The built-in source texts (GLSL ES 2.0 style, no version line).
    static const std::string VERTEX_SOURCE;
    static const std::string FRAGMENT_SOURCE;

    // Per-vertex, in quad order, four vertices per quad: 1 number, 4 (red,
    // green, blue, alpha multiplier) and 4 (offsets 0..255).
    platform::ShaderParameter& alpha() { return parameter("alpha"); }
    platform::ShaderParameter& colorMultiplier() { return parameter("colorMultiplier"); }
    platform::ShaderParameter& colorOffset() { return parameter("colorOffset"); }
    // Switches: one-element arrays, 0 or 1.
    platform::ShaderParameter& hasColorTransform() { return parameter("hasColorTransform"); }
    platform::ShaderParameter& hasTransform() { return parameter("hasTransform"); }

protected:
    PxGraphicsShader() = default;
    // Sources set earlier (by a subclass) stay; unset ones get the built-in
    // texts. Declares the parameters the texts use.
    void init();
};
