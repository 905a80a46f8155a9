#pragma once

#include "pxl/PxBasic.h"
#include "pxl/PxCameraFollowStyle.h"

#include <cstdint>
#include <memory>
#include <optional>

class PxObject;
class PxPoint;
class PxRect;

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

    // The followed object; following is on while it is set.
    std::shared_ptr<PxObject> target;
    // The style given to `follow`.
    PxCameraFollowStyle style = PxCameraFollowStyle::LOCKON;
    // Area of the view (camera space, origin at its top-left) inside which
    // the target moves without scrolling; null follows without one.
    std::shared_ptr<PxRect> deadzone;
    // Easing per update in [0, 60 / updateFramerate]; the maximum means none.
    // Writes go through set_followLerp.
    double followLerp = 1;
    // Added to the target's position before every test.
    std::shared_ptr<PxPoint> targetOffset;
    // Look-ahead factors per axis, applied to sprite targets only.
    std::shared_ptr<PxPoint> followLead;
    // The scroll position following aims at; `scroll` eases toward it.
    std::shared_ptr<PxPoint> _scrollTarget;
    // The target's position at the previous update; null until the first
    // update after `follow`.
    std::shared_ptr<PxPoint> _lastTargetPosition;
    // Scratch point for the target's midpoint.
    std::shared_ptr<PxPoint> _point;
    // World-space area the view may show; an unset side is open.
    std::optional<double> minScrollX;
    std::optional<double> maxScrollX;
    std::optional<double> minScrollY;
    std::optional<double> maxScrollY;

    // Starts following `target` (null: none) with `style` (null: LOCKON) and
    // `lerp` (missing: 60 / updateFramerate, no easing), building the
    // style's deadzone. Scroll and the scroll target stay where they are.
    void follow(const std::shared_ptr<PxObject>& target,
                std::optional<PxCameraFollowStyle> style = PxCameraFollowStyle::LOCKON,
                std::optional<double> lerp = std::nullopt);
    // Stores `value` clamped to [0, 60 / updateFramerate] and returns it.
    double set_followLerp(double value);
    // One following step: moves the scroll target to keep the target in the
    // deadzone (or centres the view at once without one), then eases scroll.
    void updateFollow();
    // Clamps scroll to the bounds, widened by the area the zoom hides.
    void updateScroll();
    // Sets the four bounds (null: open side) and clamps at once.
    void setScrollBounds(std::optional<double> minX, std::optional<double> maxX, std::optional<double> minY,
                         std::optional<double> maxY);

    // Per-step camera work: following while there is a target, then
    // clamping to the scroll bounds.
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
