#pragma once

#include "platform/display/Renderer.h"

#include <cstddef>
#include <memory>

struct SDL_Window;

namespace platform::opengl {

// Draws the display list through OpenGL 2.1 or OpenGL ES 2 in the context
// that is current (the window's). Textures are made from BitmapData with
// premultiplied alpha and uploaded again when a bitmap's version changes;
// every batch of the RenderList is one draw call (split only past 16,384
// quads, and for blend modes that read what is below), blended for
// premultiplied colours, with the scissor set to its clip.
//
// Solid fills, bitmaps, bitmap and gradient fills and shader fills that run
// the quad batch program (GraphicsShader::quadBatchVertexSource) are drawn
// with built-in programs chosen per batch by what it needs: the texel as it
// is, the texel times one alpha, or the full colour transform; a repeating
// variant of each; and, for the modes that no blend equation expresses
// (LIGHTEN, DARKEN, DIFFERENCE, OVERLAY, HARDLIGHT, INVERT), a variant that
// reads the pixels below from a copy and blends them itself. Their vertices
// are compact floats (position, texture coordinate, then only the colour
// values the program reads), four per quad with one shared index buffer,
// written once per batch into one vertex buffer that is kept from frame to
// frame. Opaque drawing in NORMAL mode is written without blending.
//
// Other shader fills run the shader's own texts, with the standard kit_
// inputs supplied (kit_Position, kit_TextureCoord, kit_Alpha,
// kit_ColorMultiplier, kit_ColorOffset, kit_Matrix, kit_HasColorTransform,
// kit_TextureSize, the `bitmap` sampler) and each other attribute or
// uniform taken from the shader parameter of the same name (attributes per
// vertex, in quad order). Whatever GL state it changes is restored after
// each render.
class GLRenderer : public Renderer {
public:
    // A renderer for the context current now, presenting to `window` (may
    // be null: present() then does nothing). Null, with a log line, when
    // the context lacks what the renderer needs.
    static std::unique_ptr<GLRenderer> create(SDL_Window* window);
    ~GLRenderer() override;

    void render(const Stage& stage) override;
    void present() override;
    std::shared_ptr<BitmapData> readPixels() override;

    bool isES() const;
    // Draw calls issued by the last render().
    int drawCalls() const;
    // Bytes of vertex and index data handed to GL by the last render().
    std::size_t uploadedBytes() const;

    // The texts of the default textured fill, used for shader fills that
    // bring only one text of their own.
    static const char* defaultVertexSource();
    static const char* defaultFragmentSource();

private:
    struct Impl;
    explicit GLRenderer(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> _impl;
};

}  // namespace platform::opengl
