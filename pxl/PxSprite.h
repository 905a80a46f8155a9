#pragma once

#include "lang/Dynamic.h"
#include "platform/display/BlendMode.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/Matrix.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"
#include "pxl/PxObject.h"
#include "pxl/math/PxMatrix.h"
#include "pxl/util/PxColor.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class BitmapData;
}
class PxAnimationController;
class PxCamera;
class PxFrame;
class PxFramesCollection;
class PxGraphic;
class PxGraphicsShader;
class PxPoint;
class PxRect;

// The visible game object: a PxObject that shows one frame of a shared,
// cached graphic, with an animation controller and the parameters the frame
// is drawn with. A sprite holds one use of its graphic.
//
// A graphic source (loadGraphic, the constructor) is whatever the graphics
// cache's `add` takes: a PxGraphic, a bitmap, or an asset id.
class PxSprite : public PxObject {
    LANG_CLASS(PxSprite, PxObject)

    // Read by every update: first, next to the object's own motion fields.
    std::shared_ptr<PxAnimationController> _animation;

public:
    // The asset shown by a sprite that has nothing else to draw.
    static constexpr const char* DEFAULT_GRAPHIC = "pxl/images/logo/default.png";

    // Fields are grouped by use: those only set up or changed now and then
    // first, those that every update and draw reads last, together, so that
    // a frame touches few cache lines of each sprite.

    // The current frame painted into a bitmap of its own.
    std::shared_ptr<platform::BitmapData> framePixels;
    // The current frame (one of `frames`); write through `set_frame`.
    std::shared_ptr<PxFrame> frame;
    // Frame count of `frames` when it was set.
    std::int32_t numFrames = 0;
    // Tint; only red, green and blue reach the colour transform.
    PxColor color = PxColor(0x00FFFFFF);
    // Write through `set_frames`.
    std::shared_ptr<PxFramesCollection> frames;
    // Write through `set_graphic` (which keeps the use counts).
    std::shared_ptr<PxGraphic> graphic;
    // The part of the frame shown, in frame pixels; write through
    // `set_clipRect`.
    std::shared_ptr<PxRect> clipRect;
    // Tile mode with useFramePixels: an uncached graphic over framePixels.
    std::shared_ptr<PxGraphic> _frameGraphic;
    std::int32_t _facingHorizontalMult = 1;
    std::int32_t _facingVerticalMult = 1;
    // (0, 0, frameWidth, frameHeight).
    platform::Rectangle _flashRect;
    // Scratch objects of drawing and stamping, shared by every sprite (all
    // drawing runs on the one main thread, and each use sets them first):
    // the destination point of blit copies, the rectangle of stamp, the
    // constant zero point and the transform.
    static platform::Point _flashPoint;
    static platform::Rectangle _flashRect2;
    static const platform::Point _flashPointZero;
    static PxMatrix _matrix;

    // What is drawn: `frame` itself, or the sprite's own copy of it when it
    // is clipped to `clipRect` or painted into `_frameGraphic`. Never write
    // into it unless `_frameIsCopy`.
    std::shared_ptr<PxFrame> _frame;
    // Pivot of scaling and rotation, in pixels from the frame's corner.
    PxPointField origin;
    // Subtracted from the position when the frame is placed on screen.
    PxPointField offset;
    PxPointField scale;
    PxPointField _halfSize;
    std::shared_ptr<PxGraphicsShader> shader;
    // Degrees between the rotations of a prerotated sheet; 0 otherwise.
    double bakedRotationAngle = 0;
    // Opacity 0..1; write through `set_alpha`.
    double alpha = 1;
    // Source size of the last frame set, truncated.
    std::int32_t frameWidth = 0;
    std::int32_t frameHeight = 0;
    platform::OptionalBlendMode blend;
    // Whether the frame is painted into framePixels and drawn from there;
    // write through `set_useFramePixels`.
    bool useFramePixels = true;
    bool antialiasing = false;
    // framePixels no longer matches frame, flips, colour or alpha.
    bool dirty = true;
    bool flipX = false;
    bool flipY = false;
    bool useColorTransform = false;
    bool _angleChanged = true;
    // `_frame` is the sprite's own copy (destroyed with the sprite), not a
    // frame of the collection.
    bool _frameIsCopy = false;
    platform::ColorTransform colorTransform;
    double _sinAngle = 0;
    double _cosAngle = 1;

    void initVars() override;
    void destroy() override;
    // The sprite's animation controller, made on first use (a sprite that
    // never animates never holds one). Null on a destroyed sprite and on
    // sprites that take no controller (a sprite group).
    const std::shared_ptr<PxAnimationController>& get_animation();
    // The controller when one has been made; never makes one.
    PxAnimationController* madeAnimation() const { return _animation.get(); }
    // Motion, then the animation.
    void update(double elapsed) override;
    // Puts the current frame on every visible, existing camera that shows
    // it: the blit copy where the simple path applies, the matrix path
    // otherwise. Alpha 0 or an empty frame draws nothing.
    void draw() override;
    // Whether the drawn area may overlap the camera's view (default: the
    // main camera). A rotated or scaled sprite is tested by the square that
    // circumscribes every angle around its origin.
    bool isOnScreen(const std::shared_ptr<PxCamera>& camera = nullptr) override;
    void updateAnimation(double elapsed);
    double set_angle(double value) override;

    // Loads `source`; animated cuts it into frames of w by h (0: the image's
    // smaller side). An unusable source leaves the sprite as it was.
    virtual PxSprite& loadGraphic(const lang::Dynamic& source, bool animated = false, std::int32_t frameWidth = 0,
                                  std::int32_t frameHeight = 0, bool unique = false,
                                  const std::optional<std::string>& key = std::nullopt);
    // A sheet of `rotations` turned copies of the source (or of frame
    // `frame` of it); the angle then picks the frame.
    virtual PxSprite& loadRotatedGraphic(const lang::Dynamic& source, std::int32_t rotations = 16,
                                         std::int32_t frame = -1, bool antialiasing = false,
                                         bool autoBuffer = false,
                                         const std::optional<std::string>& key = std::nullopt);
    // A solid rectangle graphic (cache key "<w>x<h>:<colour>" unless given).
    virtual PxSprite& makeGraphic(std::int32_t width, std::int32_t height, PxColor color = PxColor(0xFFFFFFFFu),
                                  bool unique = false, const std::optional<std::string>& key = std::nullopt);
    // Called whenever a frame collection has been installed.
    virtual void graphicLoaded();
    // Hit box from scale and frame size, centred under the frame.
    virtual void updateHitbox();
    // Frame size, hit box, scratch rectangles and origin from the frame.
    virtual void resetHelpers();
    // Makes framePixels current (painting in tile mode too when `runOnCpp`).
    virtual void calcFrame(bool runOnCpp = false);
    // Draws the brush's current frame into this sprite's graphic bitmap at
    // (x, y) from this sprite's frame corner; every sprite sharing the
    // graphic shows it. Raises an error, drawing nothing, when either side
    // has no graphic (the brush's framePixels is brought up to date first).
    virtual void stamp(const std::shared_ptr<PxSprite>& brush, std::int32_t x = 0, std::int32_t y = 0);
    virtual void drawFrame(bool force = false);
    virtual void updateColorTransform();
    virtual std::shared_ptr<platform::BitmapData> get_pixels() const;
    virtual std::shared_ptr<platform::BitmapData> set_pixels(const std::shared_ptr<platform::BitmapData>& pixels);
    // Returns the frame now current, or null when nothing changed.
    virtual std::shared_ptr<PxFrame> set_frame(const std::shared_ptr<PxFrame>& value);
    virtual double set_alpha(double value);
    virtual PxColor set_color(PxColor value);
    virtual platform::OptionalBlendMode set_blend(platform::OptionalBlendMode value);
    // Raises the new graphic's use count before lowering the old one's.
    virtual std::shared_ptr<PxGraphic> set_graphic(const std::shared_ptr<PxGraphic>& value);
    // Rounds the rectangle in place (halves up) and keeps that very object.
    virtual std::shared_ptr<PxRect> set_clipRect(const std::shared_ptr<PxRect>& rect);
    // Installs a collection (graphic, first frame, sizes); drops the
    // animations.
    virtual std::shared_ptr<PxFramesCollection> set_frames(const std::shared_ptr<PxFramesCollection>& frames);
    virtual bool set_flipX(bool value);
    virtual bool set_flipY(bool value);

    // Loads the default image when there is nothing to draw. A destroyed
    // sprite (its points released) does not take a graphic again. Inline:
    // every draw asks.
    void checkEmptyFrame() {
        if (!_frame && scale) loadDefaultGraphic();
    }
    // Offset that centres the frame over the hit box; optionally moves the
    // sprite by it.
    void centerOffsets(bool adjustPosition = false);
    bool set_useFramePixels(bool value);
    // Paints the current frame (flipped, coloured) into framePixels when
    // dirty; returns framePixels.
    std::shared_ptr<platform::BitmapData> updateFramePixels();
    // flipX XOR the frame's and the current animation's flipX.
    bool checkFlipX() const;
    bool checkFlipY() const;

    // The simple path may be used on `camera`: never in tile mode.
    bool isSimpleRender(const std::shared_ptr<PxCamera>& camera);
    // Unrotated (or prerotated), unscaled, unblended and pixel-perfect for
    // `camera`; without a camera, the sprite's own pixelPerfectRender
    // decides (unset counts as false).
    bool isSimpleRenderBlit(const std::shared_ptr<PxCamera>& camera = nullptr);
    // Blit mode: copies framePixels at the screen point in `_point`.
    void drawSimple(const std::shared_ptr<PxCamera>& camera);
    // Builds the frame's matrix from flips, origin, scale, angle and the
    // screen point in `_point`, and hands it to the camera.
    void drawComplex(const std::shared_ptr<PxCamera>& camera);

protected:
    PxSprite() = default;
    void init(double x = 0, double y = 0, const lang::Dynamic& simpleGraphic = lang::Dynamic());
    // The draw's work: with `offsetMoves` the frame is drawn moved up and
    // left by `offset`, as `draw` does; without it, at (x, y) whatever the
    // offset.
    void drawOnCameras(bool offsetMoves);

private:
    // checkEmptyFrame's loading step, out of line.
    void loadDefaultGraphic();
    // Shows frame `index` of `frames` as the controller's frame index write
    // does, through the controller when there is one.
    void showFrameIndex(std::int32_t index);

    // get_animation may make a controller: set by initVars, cleared by
    // destroy.
    bool _animationAllowed = false;
    // The frame index a controller made now starts at: what it would hold
    // had it been made with the sprite (nothing else changes it meanwhile).
    std::int32_t _pendingFrameIndex = -1;
};
