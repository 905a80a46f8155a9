#pragma once

#include "lang/Dynamic.h"
#include "lang/Function.h"
#include "platform/display/BlendMode.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/Matrix.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"
#include "pxl/PxBasic.h"
#include "pxl/PxCameraFollowStyle.h"
#include "pxl/math/PxMatrix.h"
#include "pxl/util/PxAxes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class PxDrawBaseItem;
class PxDrawQuadsItem;
class PxDrawTrianglesItem;
class PxFrame;
class PxGraphic;
class PxGraphicsShader;
class PxObject;
class PxPoint;
class PxRect;
class PxSprite;

namespace platform {
class Bitmap;
class BitmapData;
class Graphics;
class Sprite;
}  // namespace platform

// A view of the world: a rectangle of the game screen that shows the world
// from a scroll position at a zoom. Objects draw into it in camera space
// (world position minus `scroll` times their scroll factor, game pixels);
// the camera turns that into display-kit output. In tile mode it collects
// the frame's drawing in a stack of draw batches rendered into `canvas`; in
// blit mode it draws at once into its bitmap `buffer`. It also follows a
// target, keeps its scroll in bounds, shakes and fades.
//
// Display structure: `flashSprite` (the root, centred on the camera's
// rectangle) -> `_scrollRect` (clips to the rectangle) -> `canvas` (tile) or
// `_flashBitmap` showing `buffer` (blit). Moving, hiding, tinting or shaking
// the camera changes only these display objects. S below is the window
// scale, PxG.scaleMode.scale (1 on an axis while there is no scale mode or
// it has not measured the stage yet).
class PxCamera : public PxBasic {
    LANG_CLASS(PxCamera, PxBasic)

public:
    // Cameras of every object without a list of its own.
    static std::shared_ptr<PxCameraList> defaultCameras;
    // Zoom of cameras made or zoomed with 0.
    static double defaultZoom;
    // Free lists of quad and triangle batches, linked through nextTyped and
    // shared by every camera.
    static std::shared_ptr<PxDrawQuadsItem> _storageTilesHead;
    static std::shared_ptr<PxDrawTrianglesItem> _storageTrianglesHead;
    // Blit-mode triangles: scratch vertex list, scratch sprite whose
    // graphics draws the mesh, position used when none is given and the
    // mesh's bounding box (the class's own, never pooled). Made on first use.
    static std::vector<double> drawVertices;
    static std::shared_ptr<platform::Sprite> trianglesSprite;
    static std::shared_ptr<PxPoint> renderPoint;
    static std::shared_ptr<PxRect> renderRect;

    // Left and top edge of the view on the game screen, game pixels; write
    // through set_x / set_y.
    double x = 0;
    double y = 0;
    // Zoom now applied per axis (set only by setScale) and times S.
    double scaleX = 0;
    double scaleY = 0;
    double totalScaleX = 0;
    double totalScaleY = 0;
    // The style given to `follow`.
    PxCameraFollowStyle style = PxCameraFollowStyle::LOCKON;
    // The followed object; following is on while it is set.
    std::shared_ptr<PxObject> target;
    // Added to the target's position before every test.
    std::shared_ptr<PxPoint> targetOffset;
    // Easing per update in [0, 60 / updateFramerate]; the maximum means none.
    // Writes go through set_followLerp.
    double followLerp = 1;
    // Area of the view (camera space, origin at its top-left) inside which
    // the target moves without scrolling; null follows without one.
    std::shared_ptr<PxRect> deadzone;
    // World-space area the view may show; an unset side is open.
    std::optional<double> minScrollX;
    std::optional<double> maxScrollX;
    std::optional<double> minScrollY;
    std::optional<double> maxScrollY;
    // World position that maps to camera-space (0, 0). Pooled, owned.
    std::shared_ptr<PxPoint> scroll;
    // Blit mode: the drawing surface, width x height; null in tile mode.
    std::shared_ptr<platform::BitmapData> buffer;
    // Background colour (ARGB), filled behind everything each frame.
    std::uint32_t bgColor = 0xFF000000u;
    // Blit mode: `buffer` as a sprite; null in tile mode.
    std::shared_ptr<PxSprite> screen;
    // Passed by the game loop as fill's mergeAlpha.
    bool useBgAlphaBlending = false;
    // Root display object of the camera.
    std::shared_ptr<platform::Sprite> flashSprite;
    // The default for objects whose own pixelPerfectRender is not set.
    bool pixelPerfectRender = false;
    // View size in game pixels; write through set_width / set_height.
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Requested zoom; write through set_zoom.
    double zoom = 1;
    // Visible part of camera space: left and top edges, right and bottom
    // edges, and its size.
    double viewOffsetX = 0;
    double viewOffsetY = 0;
    double viewOffsetWidth = 0;
    double viewOffsetHeight = 0;
    double viewWidth = 0;
    double viewHeight = 0;
    // Blit mode: camera space to buffer while zoomed out below initialZoom.
    PxMatrix _blitMatrix;
    bool _useBlitMatrix = false;
    // Tint of the whole view (ARGB; only red, green and blue count); write
    // through set_color.
    std::uint32_t color = 0xFFFFFFFFu;
    // Smooths everything drawn into this camera.
    bool antialiasing = false;
    // Look-ahead factors per axis, applied to sprite targets only.
    std::shared_ptr<PxPoint> followLead;
    bool filtersEnabled = true;
    // Blit fills: the area and the destination of the fill copy.
    platform::Rectangle _flashRect;
    platform::Point _flashPoint;
    // Half the view's size in window pixels. Pooled, owned.
    std::shared_ptr<PxPoint> _flashOffset;
    // Flash effect (never started by the system; kept off while alpha is 0).
    std::uint32_t _fxFlashColor = 0;
    double _fxFlashDuration = 0;
    lang::Func<void()> _fxFlashComplete;
    double _fxFlashAlpha = 0;
    // Fade effect.
    std::uint32_t _fxFadeColor = 0;
    // The target's position at the previous update; null until the first
    // update after `follow`.
    std::shared_ptr<PxPoint> _lastTargetPosition;
    // The scroll position following aims at; `scroll` eases toward it.
    std::shared_ptr<PxPoint> _scrollTarget;
    double _fxFadeDuration = 0;
    bool _fxFadeIn = false;
    lang::Func<void()> _fxFadeComplete;
    // True while no fade runs.
    bool _fxFadeCompleted = true;
    // Opacity factor of the fade overlay, 0..1.
    double _fxFadeAlpha = 0;
    // Shake effect: intensity as a fraction of the view's size, seconds
    // left (above 0 while shaking), callback and axes.
    double _fxShakeIntensity = 0;
    double _fxShakeDuration = 0;
    lang::Func<void()> _fxShakeComplete;
    PxAxes _fxShakeAxes = PxAxes::XY;
    // Scratch point of the follow logic.
    std::shared_ptr<PxPoint> _point;
    // Filters of the flash sprite; nothing sets them and the display kit
    // draws none.
    std::shared_ptr<std::vector<lang::Dynamic>> _filters;
    // The zoom the camera was made with: the reference of every offset.
    double initialZoom = 1;
    // Blit mode: fills with blending go through this bitmap.
    std::shared_ptr<platform::BitmapData> _fill;
    // Blit mode: shows `buffer`.
    std::shared_ptr<platform::Bitmap> _flashBitmap;
    // The clipping sprite.
    std::shared_ptr<platform::Sprite> _scrollRect;
    // The view rectangle handed to triangle culling. Pooled, owned.
    std::shared_ptr<PxRect> _bounds;
    // Tile mode: what the draw batches render into; null in blit mode.
    std::shared_ptr<platform::Sprite> canvas;
    // Scratch objects of the drawing operations.
    PxMatrix _helperMatrix;
    platform::Point _helperPoint;
    // Draw stack: its last and first batch, and the newest batch of each
    // kind (older ones follow through nextTyped).
    std::shared_ptr<PxDrawBaseItem> _currentDrawItem;
    std::shared_ptr<PxDrawBaseItem> _headOfDrawStack;
    std::shared_ptr<PxDrawQuadsItem> _headTiles;
    std::shared_ptr<PxDrawTrianglesItem> _headTriangles;

    // Setters; each returns the value it was given (set_zoom the zoom it
    // applied). A width or height of 0 or less, or the current one, changes
    // nothing.
    double set_x(double value);
    double set_y(double value);
    std::int32_t set_width(std::int32_t value);
    std::int32_t set_height(std::int32_t value);
    double set_zoom(double value);
    std::uint32_t set_color(std::uint32_t value);
    bool set_visible(bool value) override;

    // Applies a zoom per axis; does not change `zoom` or move the flash
    // sprite.
    void setScale(double x, double y);
    // The window's size changed.
    void onResize();
    void updateFlashOffset();
    void updateFlashSpritePosition();
    void updateScrollRect();
    void updateInternalSpritePositions();

    // Blit mode: `color` over the view, blended by its alpha with
    // mergeAlpha, else replacing the pixels. Tile mode: a rectangle of
    // `color` (0xRRGGBB) at `opacity` (0..1) over the view plus one pixel
    // around it, on `graphics` or the canvas's; opacity 0 draws nothing.
    void fill(std::uint32_t color, bool mergeAlpha = true, double opacity = 1.0, platform::Graphics* graphics = nullptr);
    // Blit mode: remakes the bitmaps when the size changed, then the blit
    // matrix. Tile mode: nothing.
    void checkResize();

    // Following, scroll bounds, flash, fade, then the rest position of the
    // flash sprite and the shake offset on top of it.
    void update(double elapsed) override;
    // Releases the display objects and returns the draw stack's batches to
    // the free lists. bgColor and the other plain fields stay readable and
    // every later call is harmless.
    void destroy() override;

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

    // Effects. `shake`: a random offset of up to intensity x the view's
    // size, cut to whole game pixels, every update for `duration`
    // seconds; a running shake is replaced
    // only when forced; a duration of 0 or less never starts. `fade`: an
    // overlay of `color` from clear to covered (or back when fadeIn) over
    // `duration` seconds (0 or less: one update); a running fade is
    // replaced only when forced, from the start.
    void shake(double intensity = 0.05, double duration = 0.5, lang::Func<void()> onComplete = {}, bool force = true,
               std::optional<PxAxes> axes = PxAxes::XY);
    void fade(std::uint32_t color = 0xFF000000u, double duration = 1, bool fadeIn = false,
              lang::Func<void()> onComplete = {}, bool force = false);
    void updateShake(double elapsed);
    void updateFade(double elapsed);
    void updateFlash(double elapsed);
    // Ends the fade (its opacity stays) and calls its callback.
    void completeFade();
    // The flash overlay, then the fade overlay, over everything drawn.
    void drawFX();

    // Draw stack (tile mode). The last batch is extended while graphic and
    // render state match; otherwise a batch from the free list (or a new
    // one) is linked to the end.
    // The batch handed out is the head of its kind's chain (_headTiles or
    // _headTriangles); the reference stays valid until the next batch of
    // that kind is handed out or the stack is cleared.
    const std::shared_ptr<PxDrawQuadsItem>& startQuadBatch(const std::shared_ptr<PxGraphic>& graphic, bool colored,
                                                           bool hasColorOffsets = false,
                                                           platform::OptionalBlendMode blend = std::nullopt,
                                                           bool smoothing = false,
                                                           const std::shared_ptr<PxGraphicsShader>& shader = nullptr);
    const std::shared_ptr<PxDrawTrianglesItem>& startTrianglesBatch(const std::shared_ptr<PxGraphic>& graphic,
                                                                    bool smoothing = false, bool colored = false,
                                                                    platform::OptionalBlendMode blend = std::nullopt);
    // Always a new triangle batch linked to the end of the stack.
    const std::shared_ptr<PxDrawTrianglesItem>& getNewDrawTrianglesItem(
        const std::shared_ptr<PxGraphic>& graphic, bool smoothing = false, bool colored = false,
        platform::OptionalBlendMode blend = std::nullopt);
    // Resets every batch of the stack into the free list of its kind.
    void clearDrawStack();
    // Renders the stack's batches in order, one draw call each.
    void render();

    // Drawing operations, in camera space. Tile mode adds quads (needs
    // `frame`); blit mode draws `pixels` into `buffer`.
    void drawPixels(const std::shared_ptr<PxFrame>& frame, const std::shared_ptr<platform::BitmapData>& pixels,
                    const platform::Matrix& matrix, const platform::ColorTransform* transform = nullptr,
                    platform::OptionalBlendMode blend = std::nullopt, bool smoothing = false,
                    const std::shared_ptr<PxGraphicsShader>& shader = nullptr);
    // An unrotated, unscaled frame (`rect` of `pixels` in blit mode) at
    // `point`.
    void copyPixels(const std::shared_ptr<PxFrame>& frame, const std::shared_ptr<platform::BitmapData>& pixels,
                    const platform::Rectangle& rect, const platform::Point& point,
                    const platform::ColorTransform* transform = nullptr,
                    platform::OptionalBlendMode blend = std::nullopt, bool smoothing = false,
                    const std::shared_ptr<PxGraphicsShader>& shader = nullptr);
    // A textured mesh: x, y pairs moved by `position` (null: (0, 0); a weak
    // point goes back to its pool), three indices per triangle, texture
    // coordinates. Meshes whose bounding box misses the camera are dropped.
    void drawTriangles(const std::shared_ptr<PxGraphic>& graphic, const std::vector<double>& vertices,
                       const std::vector<int>& indices, const std::vector<double>& uvtData,
                       const std::vector<std::int32_t>* colors = nullptr, std::shared_ptr<PxPoint> position = nullptr,
                       platform::OptionalBlendMode blend = std::nullopt, bool repeat = false, bool smoothing = false);

    // Unlinks the draw stack: a stack links each batch to the next while
    // each kind's chain links it back to the one before, so a camera
    // dropped without destroy would otherwise keep its batches alive.
    ~PxCamera() override;

protected:
    PxCamera() = default;
    // A width or height of 0 or less takes the game's; a zoom of 0 takes
    // defaultZoom. The background colour starts as the camera front end's.
    void init(std::int32_t x = 0, std::int32_t y = 0, std::int32_t width = 0, std::int32_t height = 0,
              double zoom = 0);

private:
    // The window scale S.
    static double windowScaleX();
    static double windowScaleY();
    // Recomputes the three view fields of one axis from width/height and
    // the scale.
    void updateViewX();
    void updateViewY();
    void updateBlitMatrix();
    void announceResize();
    // A fill of colour c at factor f over everything (flash and fade).
    void drawOverlay(std::uint32_t color, double factor);
    // Links a handed-out batch to the end of the stack.
    void linkToStack(const std::shared_ptr<PxDrawBaseItem>& item);
    // The last batch of the stack when startQuadBatch would extend it for
    // these states and the graphic that owns `frame`, else null; takes no
    // reference to the graphic.
    PxDrawQuadsItem* extendableQuadBatch(const PxFrame& frame, bool colored, bool hasColorOffsets,
                                         const platform::OptionalBlendMode& blend, bool smoothing,
                                         const std::shared_ptr<PxGraphicsShader>& shader) const;
    // The batch a frame's quad goes to: the last one when it matches, else
    // one handed out by startQuadBatch.
    PxDrawQuadsItem& quadBatchFor(const PxFrame& frame, const platform::ColorTransform* transform,
                                  const platform::OptionalBlendMode& blend, bool smoothing,
                                  const std::shared_ptr<PxGraphicsShader>& shader);
};
