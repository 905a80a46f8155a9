#pragma once

#include "pxl/PxBasic.h"

#include <cstdint>
#include <memory>

class PxPoint;

namespace platform {
class Sprite;
}

// A view of the world at a place and size on the screen. This is the part
// the game loop and the camera front end rely on: the display container that
// holds the camera's display objects, its background colour and the per-step
// and per-frame hooks; following, scrolling, effects and batched drawing
// belong to the camera's own drawing code.
class PxCamera : public PxBasic {
    LANG_CLASS(PxCamera, PxBasic)

public:
    // Cameras of every object without a list of its own.
    static std::shared_ptr<PxCameraList> defaultCameras;
    // Zoom of cameras created without one.
    static double defaultZoom;

    // Position on the screen and size, in game pixels.
    double x = 0;
    double y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    double zoom = 1;
    // Background colour (ARGB).
    std::uint32_t bgColor = 0xFF000000u;
    bool useBgAlphaBlending = false;
    // Holds all of the camera's display objects; the camera front end puts it
    // into the game object's display list.
    std::shared_ptr<platform::Sprite> flashSprite;
    // Scroll position: screen position = world position - scroll x the
    // object's scroll factor. A pooled point, taken by init.
    std::shared_ptr<PxPoint> scroll;
    // Visible area in screen coordinates: left and top edges, right and
    // bottom edges.
    double viewOffsetX = 0;
    double viewOffsetY = 0;
    double viewOffsetWidth = 0;
    double viewOffsetHeight = 0;
    // The default for objects whose own pixelPerfectRender is not set.
    bool pixelPerfectRender = false;

    // Per-step camera work.
    void update(double elapsed) override;
    // Blit mode: matches the buffer to the camera's size.
    void checkResize();
    // Returns the batched draw items and empties the draw stack.
    void clearDrawStack();
    // Fills the camera's view with `color`.
    void fill(std::uint32_t color, bool blendAlpha = true, double fxAlpha = 1.0);
    // Tile mode: renders the draw stack.
    void render();
    // Flash and fade overlays.
    void drawFX();
    // The stage was resized.
    void onResize();
    // Releases the display objects; bgColor stays readable.
    void destroy() override;

protected:
    PxCamera() = default;
    // A width or height of 0 takes the game's; a zoom of 0 takes defaultZoom.
    // The background colour starts as the camera front end's.
    void init(std::int32_t x = 0, std::int32_t y = 0, std::int32_t width = 0, std::int32_t height = 0,
              double zoom = 0);
};
