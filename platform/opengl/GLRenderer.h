#pragma once

#include "platform/Renderer.h"

#include <memory>

struct SDL_Window;

namespace platform::opengl {

// Draws the display list through OpenGL 2.1 or OpenGL ES 2 in the context
// that is current (the window's). Textures are made from BitmapData with
// premultiplied alpha and uploaded again when a bitmap's version changes;
// every batch of the RenderList is one draw call, blended for premultiplied
// colours, with the scissor set to its clip. Shader fills run the shader's
// own texts, with the standard kit_ inputs supplied (kit_Position,
// kit_TextureCoord, kit_Alpha, kit_ColorMultiplier, kit_ColorOffset,
// kit_Matrix, kit_HasColorTransform, kit_TextureSize, the `bitmap`
// sampler) and each other attribute or uniform taken from the shader
// parameter of the same name (attributes per vertex, in quad order).
// Whatever GL state it changes is restored after each render.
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

    // The texts of the default textured fill, the program used for bitmaps,
    // bitmap fills and shader fills without texts of their own.
    static const char* defaultVertexSource();
    static const char* defaultFragmentSource();

private:
    struct Impl;
    explicit GLRenderer(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> _impl;
};

}  // namespace platform::opengl
