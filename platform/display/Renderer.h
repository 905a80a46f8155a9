#pragma once

#include <memory>

namespace platform {

class BitmapData;
class Stage;

// What a drawing backend does with the display list each frame. render()
// replaces the whole picture: the stage's background colour, then every
// visible object bottom to top, each with its concatenated matrix, alpha,
// colour transform, blend mode and the scroll rectangles of its ancestors
// as clips. Both backends (OpenGL, software) draw the same geometry (see
// RenderList), so a scene looks the same through either.
class Renderer {
public:
    virtual ~Renderer() = default;
    Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws `stage` at its stage size into the backend's target.
    virtual void render(const Stage& stage) = 0;
    // Shows what the last render() drew (swaps, or copies to the window).
    virtual void present() = 0;
    // The last rendered picture, top row first, opaque where the stage
    // background covers it.
    virtual std::shared_ptr<BitmapData> readPixels() = 0;
};

}  // namespace platform
