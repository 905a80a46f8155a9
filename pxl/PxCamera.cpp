/*
 * Keeps a view onto the game world: its scroll, zoom, place in the window, screen effects and
 * drawing. With PxG::renderBlit objects are drawn at once into a pixel buffer shown by a bitmap;
 * otherwise quads and triangles collect as batches on a draw stack, which `render` plays back and
 * `clearDrawStack` empties. The display tree is a flash sprite holding a clipping sprite, which
 * holds the bitmap or the canvas, and the size and scale setters keep these in step. The free
 * batch lists and the triangle scratch objects are static, shared by the cameras.
 */
#include "pxl/PxCamera.h"

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "pxl/PxG.h"
#include "pxl/PxObject.h"
#include "pxl/PxSprite.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/graphics/frames/PxFrame.h"
#include "pxl/graphics/tile/PxDrawBaseItem.h"
#include "pxl/graphics/tile/PxDrawQuadsItem.h"
#include "pxl/graphics/tile/PxDrawTrianglesItem.h"
#include "pxl/math/PxPoint.h"
#include "pxl/math/PxRandom.h"
#include "pxl/math/PxRect.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"
#include "pxl/system/frontEnds/CameraFrontEnd.h"
#include "pxl/system/scaleModes/BaseScaleMode.h"
#include "pxl/util/PxColorTransformUtil.h"
#include "pxl/util/PxDestroyUtil.h"

#include <algorithm>
#include <cmath>

LANG_DEFINE_CLASS(PxCamera, "pxl.PxCamera", [](lang::ClassInfo& c) {
    c.property("x", &PxCamera::x, &PxCamera::set_x);
    c.property("y", &PxCamera::y, &PxCamera::set_y);
    c.property("width", &PxCamera::width, &PxCamera::set_width);
    c.property("height", &PxCamera::height, &PxCamera::set_height);
    c.property("zoom", &PxCamera::zoom, &PxCamera::set_zoom);
    c.property("color", &PxCamera::color, &PxCamera::set_color);
    c.property("followLerp", &PxCamera::followLerp, &PxCamera::set_followLerp);
    // Plain fields from here on: writing `scaleX` by name changes the number alone, while writing
    // `zoom` goes through its setter and lays the display objects out again.
    c.field("scaleX", &PxCamera::scaleX);
    c.field("scaleY", &PxCamera::scaleY);
    c.field("bgColor", &PxCamera::bgColor);
    c.field("antialiasing", &PxCamera::antialiasing);
    c.field("pixelPerfectRender", &PxCamera::pixelPerfectRender);
    c.field("useBgAlphaBlending", &PxCamera::useBgAlphaBlending);
    c.field("filtersEnabled", &PxCamera::filtersEnabled);
    c.field("initialZoom", &PxCamera::initialZoom);
})

std::shared_ptr<PxCameraList> PxCamera::defaultCameras;
double PxCamera::defaultZoom = 1.0;
// Heads of the lists of spare batches, linked by `nextTyped`. Being static, they let a batch
// released by one camera be reused by another.
std::shared_ptr<PxDrawQuadsItem> PxCamera::_storageTilesHead;
std::shared_ptr<PxDrawTrianglesItem> PxCamera::_storageTrianglesHead;
std::vector<double> PxCamera::drawVertices;
std::shared_ptr<platform::Sprite> PxCamera::trianglesSprite;
std::shared_ptr<PxPoint> PxCamera::renderPoint;
std::shared_ptr<PxRect> PxCamera::renderRect;

void PxCamera::follow(const std::shared_ptr<PxObject>& target_, std::optional<PxCameraFollowStyle> style_,
                      std::optional<double> lerp) {
    style = style_.value_or(PxCameraFollowStyle::LOCKON);
    target = target_;
    // The default is also the largest value `set_followLerp` accepts, so without a `lerp` the
    // scroll jumps straight to its target position.
    set_followLerp(lerp.value_or(60.0 / PxG::updateFramerate));
    // Forgets the former target's position; otherwise the look-ahead would take the distance
    // between the two targets for movement.
    _lastTargetPosition = nullptr;

    const double W = width;
    const double H = height;
    switch (style) {
        case PxCameraFollowStyle::LOCKON: {
            const double w = target ? target->get_width() : 0;
            const double h = target ? target->get_height() : 0;
            // The deadzone is as large as the target, which leaves it no room to move. In a
            // 640x480 view a 32x32 target gets x = 304 and y = 224 - 8 = 216, a quarter of its
            // height above the centre.
            deadzone = PxRect::get((W - w) / 2, (H - h) / 2 - h / 4, w, h);
            break;
        }
        case PxCameraFollowStyle::PLATFORMER: {
            const double w = W / 8;
            const double h = H / 3;
            // For a 640x480 view this is 80x160 at (280, 120): narrow and tall, so the target can
            // move further up and down than sideways before the view follows.
            deadzone = PxRect::get((W - w) / 2, (H - h) / 2 - h / 4, w, h);
            break;
        }
        case PxCameraFollowStyle::TOPDOWN: {
            const double s = std::max(W, H) / 4;
            // A centred square sized by the longer side: 160x160 at (240, 160) for a 640x480 view.
            deadzone = PxRect::get((W - s) / 2, (H - s) / 2, s, s);
            break;
        }
        case PxCameraFollowStyle::TOPDOWN_TIGHT: {
            const double s = std::max(W, H) / 8;
            deadzone = PxRect::get((W - s) / 2, (H - s) / 2, s, s);
            break;
        }
        case PxCameraFollowStyle::SCREEN_BY_SCREEN:
            // `updateFollow` does not read this rectangle's numbers in this style, but it must not
            // be null, since a null deadzone selects plain centring.
            deadzone = PxRect::get(0, 0, W, H);
            break;
        case PxCameraFollowStyle::NO_DEAD_ZONE:
            deadzone = nullptr;
            break;
    }
}

// Keeps the value between 0 and 60 / updateFramerate. The upper limit means "no easing" and
// depends on the frame rate: 1 at 60 updates a second, 0.5 at 120.
double PxCamera::set_followLerp(double value) {
    const double maxLerp = 60.0 / PxG::updateFramerate;
    if (value < 0) value = 0;
    if (value > maxLerp) value = maxLerp;
    followLerp = value;
    return followLerp;
}

// Works in two stages: `_scrollTarget` is moved to where the view should be, then `scroll` is
// brought towards it by the lerp. The centring case without a deadzone skips both the lerp and the
// look-ahead and writes `scroll` directly.
void PxCamera::updateFollow() {
    if (!target || !scroll) return;
    const double W = width;
    const double H = height;

    if (!deadzone) {
        // No deadzone: centre on the target's midpoint at once.
        _point = target->getMidpoint(_point);
        _point->addPoint(targetOffset);
        scroll->set(_point->x - 0.5 * W, _point->y - 0.5 * H);
        _point->putIfWeak();
        return;
    }

    const double tx = target->x + targetOffset->x;
    const double ty = target->y + targetOffset->y;

    // With a 640 wide view at scroll 0, a target at x = 650 moves `_scrollTarget` to 640. The
    // target's own x and y decide, not its far edges, so a target straddling the border belongs to
    // the screen its left or top edge is on.
    if (style == PxCameraFollowStyle::SCREEN_BY_SCREEN) {
        // Whole screens, at most one per axis and update.
        if (tx >= scroll->x + W)
            _scrollTarget->set_x(_scrollTarget->x + W);
        else if (tx < scroll->x)
            _scrollTarget->set_x(_scrollTarget->x - W);
        if (ty >= scroll->y + H)
            _scrollTarget->set_y(_scrollTarget->y + H);
        else if (ty < scroll->y)
            _scrollTarget->set_y(_scrollTarget->y - H);
    } else {
        // Just far enough to keep the target inside the deadzone; the right
        // and bottom edges win for a target larger than the deadzone.
        double edge = tx - deadzone->x;
        // Here `edge` is the scroll that puts the target's left side on the deadzone's left side.
        // With a deadzone at x = 304, 32 wide, and a target at x = 400, 32 wide, this edge and the
        // next one are both 96, so the scroll target becomes 96 from either side.
        if (_scrollTarget->x > edge) _scrollTarget->set_x(edge);
        edge = tx + target->get_width() - deadzone->x - deadzone->width;
        if (_scrollTarget->x < edge) _scrollTarget->set_x(edge);
        edge = ty - deadzone->y;
        if (_scrollTarget->y > edge) _scrollTarget->set_y(edge);
        edge = ty + target->get_height() - deadzone->y - deadzone->height;
        if (_scrollTarget->y < edge) _scrollTarget->set_y(edge);
    }

    // Look-ahead for sprites: the distance moved since the last update
    // times the lead factors.
    if (std::dynamic_pointer_cast<PxSprite>(target)) {
        // Started from the current position, so the first update after `follow` sees no movement
        // and adds no lead.
        if (!_lastTargetPosition) _lastTargetPosition = PxPoint::get(target->x, target->y);
        _scrollTarget->set_x(_scrollTarget->x + (target->x - _lastTargetPosition->x) * followLead->x);
        _scrollTarget->set_y(_scrollTarget->y + (target->y - _lastTargetPosition->y) * followLead->y);
        _lastTargetPosition->set(target->x, target->y);
    }

    // At the limit the target position is copied whole, which leaves no rounding remainder.
    if (followLerp >= 60.0 / PxG::updateFramerate) {
        _scrollTarget->copyTo(scroll);
    } else {
        // Rescales the lerp to a share of the remaining distance, below 1 here. At 120 updates a
        // second a `followLerp` of 0.25 gives 0.5, so each update halves the distance; a
        // `followLerp` of 0 keeps the scroll still.
        const double k = followLerp * PxG::updateFramerate / 60.0;
        scroll->set_x(scroll->x + (_scrollTarget->x - scroll->x) * k);
        scroll->set_y(scroll->y + (_scrollTarget->y - scroll->y) * k);
    }
}

// Clamps the scroll so that the visible part of the view stays within the bounds. Zooming in hides
// a strip on each side, and the scroll may pass a bound by that much: with W = 640 and z = 2,
// hiddenX is 160, so a minimum of 0 allows a scroll of -160, where the visible area starts at
// exactly 0.
void PxCamera::updateScroll() {
    if (!scroll) return;
    const double z = zoom / PxG::initialZoom;
    const double W = width;
    const double H = height;
    const double hiddenX = W * (z - 1) / (2 * z);
    const double hiddenY = H * (z - 1) / (2 * z);

    if (minScrollX && scroll->x < *minScrollX - hiddenX) scroll->set_x(*minScrollX - hiddenX);
    // Tested after the minimum, so the maximum wins when the bounds are narrower than the visible
    // area. With a maximum of 1000 and the numbers above, the limit is 1000 + 160 - 640 = 520. A
    // bound that is not set leaves its side free.
    if (maxScrollX && scroll->x > *maxScrollX + hiddenX - W) scroll->set_x(*maxScrollX + hiddenX - W);
    if (minScrollY && scroll->y < *minScrollY - hiddenY) scroll->set_y(*minScrollY - hiddenY);
    if (maxScrollY && scroll->y > *maxScrollY + hiddenY - H) scroll->set_y(*maxScrollY + hiddenY - H);
}

void PxCamera::setScrollBounds(std::optional<double> minX, std::optional<double> maxX, std::optional<double> minY,
                               std::optional<double> maxY) {
    minScrollX = minX;
    maxScrollX = maxX;
    minScrollY = minY;
    maxScrollY = maxY;
    // Applied at once, so the scroll obeys the new bounds before the next `update`.
    updateScroll();
}


PxCamera::~PxCamera() {
    // Cuts the `next` links one by one. Letting the head go with its links intact would free each
    // batch from inside the release of the one before it, nesting as deep as the stack is long.
    for (auto item = std::move(_headOfDrawStack); item;) {
        auto following = std::move(item->next);
        item->next = nullptr;
        item = std::move(following);
    }
}

// A scale mode that has not measured the stage yet holds a scale of 0; the
// camera then works at scale 1 rather than shrinking to nothing.
double PxCamera::windowScaleX() {
    const auto& mode = PxG::scaleMode;
    return mode && mode->scale && mode->scale->x > 0 ? mode->scale->x : 1.0;
}

double PxCamera::windowScaleY() {
    const auto& mode = PxG::scaleMode;
    return mode && mode->scale && mode->scale->y > 0 ? mode->scale->y : 1.0;
}

// Creates the points and display sprites first, because the setters below position them. A width
// or height of 0 or less takes the game's size, and a zoom of 0 takes `defaultZoom`.
void PxCamera::init(std::int32_t x_, std::int32_t y_, std::int32_t width_, std::int32_t height_, double zoom_) {
    scroll = PxPoint::get();
    targetOffset = PxPoint::get();
    followLead = PxPoint::get();
    _scrollTarget = PxPoint::get();
    _point = PxPoint::get();
    _flashOffset = PxPoint::get();
    _bounds = PxRect::get();
    followLerp = 60.0 / PxG::updateFramerate;
    flashSprite = lang::make<platform::Sprite>();
    _scrollRect = lang::make<platform::Sprite>();

    Super::init();

    set_x(x_);
    set_y(y_);
    set_width(width_ <= 0 ? PxG::width : width_);
    set_height(height_ <= 0 ? PxG::height : height_);

    _flashRect = platform::Rectangle(0, 0, width, height);
    flashSprite->addChild(_scrollRect);
    // The empty rectangle is a placeholder that has to exist: `updateScrollRect` returns early
    // while the sprite has no scroll rectangle.
    _scrollRect->setScrollRect(platform::Rectangle(0, 0, 0, 0));

    pixelPerfectRender = PxG::renderBlit;

    if (PxG::renderBlit) {
        screen = lang::make<PxSprite>();
        buffer = lang::make<platform::BitmapData>(width, height, true, 0u);
        screen->set_pixels(buffer);
        if (screen->origin) screen->origin.set(0, 0);
        _flashBitmap = lang::make<platform::Bitmap>(buffer);
        _scrollRect->addChild(_flashBitmap);
        _fill = lang::make<platform::BitmapData>(width, height, true, 0u);
    } else {
        canvas = lang::make<platform::Sprite>();
        _scrollRect->addChild(canvas);
    }

    set_color(0xFFFFFFFFu);

    const double z = zoom_ == 0 ? defaultZoom : zoom_;
    // Set before `setScale`, which measures the view offsets against it; at this zoom the offsets
    // are 0.
    initialZoom = z;
    zoom = z;
    setScale(z, z);

    updateScrollRect();
    // The offset computed by the size setters predates `initialZoom`, and `setScale` does not
    // refresh it. The sprite position on the next line is derived from it and so has to follow.
    updateFlashOffset();
    updateFlashSpritePosition();
    updateInternalSpritePositions();

    bgColor = PxG::cameras ? PxG::cameras->get_bgColor() : 0xFF000000u;
}

double PxCamera::set_x(double value) {
    x = value;
    updateFlashSpritePosition();
    return value;
}

double PxCamera::set_y(double value) {
    y = value;
    updateFlashSpritePosition();
    return value;
}

// Computes how much of the width the zoom hides on each side, relative to `initialZoom`. Width
// 640, initial zoom 1 and scale 2 give an offset of 160, so the visible part runs from 160 to 480
// and is 320 wide. Zoomed out to 0.5 the offset is -320 and the visible width 1280.
void PxCamera::updateViewX() {
    // Before the first setScale the scale is 0; the offsets then stay 0
    // until setScale computes them.
    viewOffsetX = scaleX != 0 ? 0.5 * width * (scaleX - initialZoom) / scaleX : 0;
    viewOffsetWidth = width - viewOffsetX;
    viewWidth = width - 2 * viewOffsetX;
}

// The same on the vertical axis: height 480, initial zoom 2 and scale 4 give an offset of 120 and
// a visible height of 240.
void PxCamera::updateViewY() {
    viewOffsetY = scaleY != 0 ? 0.5 * height * (scaleY - initialZoom) / scaleY : 0;
    viewOffsetHeight = height - viewOffsetY;
    viewHeight = height - 2 * viewOffsetY;
}

// Also called by `setScale`, so listeners hear of zoom and window scale changes as well as new
// sizes, and can be called when width and height are unchanged.
void PxCamera::announceResize() {
    if (PxG::cameras && PxG::cameras->cameraResized) PxG::cameras->cameraResized->dispatch(lang::self(this));
}

// Ignores a value that is 0, negative or equal to the current width, but returns the value passed
// in even then. The pixel buffer keeps its old size until `checkResize`, and the flash sprite
// takes up its new offset at the next position update.
std::int32_t PxCamera::set_width(std::int32_t value) {
    if (value > 0 && value != width) {
        width = value;
        updateViewX();
        updateFlashOffset();
        updateScrollRect();
        updateInternalSpritePositions();
        announceResize();
    }
    return value;
}

std::int32_t PxCamera::set_height(std::int32_t value) {
    if (value > 0 && value != height) {
        height = value;
        updateViewY();
        updateFlashOffset();
        updateScrollRect();
        updateInternalSpritePositions();
        announceResize();
    }
    return value;
}

double PxCamera::set_zoom(double value) {
    // 0 stands for `defaultZoom`, so the value returned can differ from the one passed in.
    zoom = value == 0 ? defaultZoom : value;
    setScale(zoom, zoom);
    return zoom;
}

void PxCamera::setScale(double sx, double sy) {
    scaleX = sx;
    scaleY = sy;
    totalScaleX = sx * windowScaleX();
    totalScaleY = sy * windowScaleY();

    if (PxG::renderBlit) {
        updateBlitMatrix();
        if (_flashBitmap) {
            // With the blit matrix in use the zoom is already drawn into the buffer, so the bitmap
            // adds just the initial zoom and the window scale; otherwise it would be applied
            // twice.
            _flashBitmap->setScaleX(_useBlitMatrix ? initialZoom * windowScaleX() : totalScaleX);
            _flashBitmap->setScaleY(_useBlitMatrix ? initialZoom * windowScaleY() : totalScaleY);
        }
    }

    updateViewX();
    updateViewY();
    updateScrollRect();
    updateInternalSpritePositions();
    announceResize();
}

// Maps view coordinates to buffer pixels. Zoomed out, the visible area is larger than the buffer
// and must be shrunk while drawing: width 640 at scale 0.5 with initial zoom 1 has a view offset
// of -320, so x = -320 lands on 0 and x = 960 on (960 + 320) * 0.5 = 640. One axis below the
// initial zoom is enough to switch the matrix on.
void PxCamera::updateBlitMatrix() {
    _blitMatrix.identity();
    _blitMatrix.translate(-viewOffsetX, -viewOffsetY);
    _blitMatrix.scale(scaleX, scaleY);
    _useBlitMatrix = initialZoom > scaleX || initialZoom > scaleY;
}

void PxCamera::onResize() {
    updateFlashOffset();
    // Passing the current scales back in changes no zoom; it makes `setScale` read the window
    // scale again.
    setScale(scaleX, scaleY);
}

// Half of the camera's size in window pixels. The flash sprite sits at the camera's centre and the
// clipping sprite is shifted back by the same half: width 640, window scale 2 and initial zoom 1
// give an offset of 640, so a camera at x = 10 has its sprite at 660 and its left edge at 20.
void PxCamera::updateFlashOffset() {
    if (!_flashOffset) return;
    _flashOffset->set(width * 0.5 * windowScaleX() * initialZoom, height * 0.5 * windowScaleY() * initialZoom);
}

void PxCamera::updateFlashSpritePosition() {
    if (!flashSprite || !_flashOffset) return;
    flashSprite->setX(x * windowScaleX() + _flashOffset->x);
    flashSprite->setY(y * windowScaleY() + _flashOffset->y);
}

void PxCamera::updateScrollRect() {
    if (!_scrollRect || !_scrollRect->scrollRect()) return;
    platform::Rectangle rect = *_scrollRect->scrollRect();
    rect.x = 0;
    rect.y = 0;
    // Uses `initialZoom` rather than the current scale, so zooming changes what is seen inside the
    // camera's area but not the size of that area.
    rect.width = width * initialZoom * windowScaleX();
    rect.height = height * initialZoom * windowScaleY();
    _scrollRect->setScrollRect(rect);
    _scrollRect->setX(-0.5 * rect.width);
    _scrollRect->setY(-0.5 * rect.height);
}

void PxCamera::updateInternalSpritePositions() {
    if (PxG::renderBlit) {
        if (_flashBitmap) {
            _flashBitmap->setX(0);
            _flashBitmap->setY(0);
        }
    } else if (canvas) {
        // Shifts the scaled canvas so that zooming keeps the centre in place. Width 640, scale 2,
        // initial zoom 1 and window scale 1 give -320, which puts game x 160, the view offset, on
        // the left edge.
        canvas->setX(-0.5 * width * (scaleX - initialZoom) * windowScaleX());
        canvas->setY(-0.5 * height * (scaleY - initialZoom) * windowScaleY());
        canvas->setScaleX(totalScaleX);
        canvas->setScaleY(totalScaleY);
    }
}

// Tints the whole view through the colour multipliers; the alpha byte is stored but not applied.
// 0xFFFF8000 gives red 1, green 128 / 255 (about 0.5) and blue 0. The rest of the existing
// transform is kept.
std::uint32_t PxCamera::set_color(std::uint32_t value) {
    color = value;
    std::shared_ptr<platform::DisplayObject> shown;
    if (PxG::renderBlit)
        shown = _flashBitmap;
    else
        shown = canvas;
    if (!shown) return value;
    platform::ColorTransform ct = shown->colorTransform();
    ct.redMultiplier = ((value >> 16) & 0xFFu) / 255.0;
    ct.greenMultiplier = ((value >> 8) & 0xFFu) / 255.0;
    ct.blueMultiplier = (value & 0xFFu) / 255.0;
    shown->setColorTransform(ct);
    return value;
}

bool PxCamera::set_visible(bool value) {
    if (flashSprite) flashSprite->setVisible(value);
    visible = value;
    return value;
}

// The render mode decides which arguments count: blitting uses `mergeAlpha` and the colour's alpha
// byte, while vector drawing takes its transparency from `opacity` and drops that byte.
void PxCamera::fill(std::uint32_t fillColor, bool mergeAlpha, double opacity, platform::Graphics* graphics) {
    if (PxG::renderBlit) {
        if (!buffer) return;
        if (mergeAlpha && _fill) {
            // `fillRect` replaces pixels, alpha included. Blending over what is already drawn
            // therefore takes a detour: the colour fills a scratch bitmap, which is then copied
            // with alpha merging.
            _fill->fillRect(_flashRect, fillColor);
            buffer->copyPixels(*_fill, _flashRect, _flashPoint, nullptr, std::nullopt, true);
        } else {
            buffer->fillRect(_flashRect, fillColor);
        }
        return;
    }
    if (opacity == 0) return;
    if (!graphics && canvas) graphics = canvas->graphics().get();
    if (!graphics) return;
    graphics->beginFill(fillColor & 0xFFFFFFu, opacity);
    // Reaches one pixel past the visible area on each side: a view of 320x240 at (160, 120) is
    // filled from (159, 119) with 322x242.
    graphics->drawRect(viewOffsetX - 1, viewOffsetY - 1, viewWidth + 2, viewHeight + 2);
    graphics->endFill();
}

void PxCamera::checkResize() {
    if (!PxG::renderBlit || !buffer) return;
    if (width != buffer->width() || height != buffer->height()) {
        // Held until `screen` shows the new buffer; the graphic can be offered for removal only
        // after the sprite has let go of it.
        auto oldGraphic = screen ? screen->graphic : nullptr;
        buffer = lang::make<platform::BitmapData>(width, height, true, 0u);
        if (screen) {
            screen->set_pixels(buffer);
            if (screen->origin) screen->origin.set(0, 0);
        }
        if (_flashBitmap) _flashBitmap->setBitmapData(buffer);
        _flashRect.width = width;
        _flashRect.height = height;
        if (_fill) _fill->dispose();
        _fill = lang::make<platform::BitmapData>(width, height, true, 0u);
        if (oldGraphic && PxG::bitmap) PxG::bitmap->removeIfNoUse(oldGraphic);
    }
    // Done even when the size is unchanged, so the matrix picks up the current view offsets and
    // scale.
    updateBlitMatrix();
}

// The order matters. Following comes before the clamp, so the scroll bounds have the last word,
// and the flash sprite returns to its resting place before the shake adds its offset; without that
// reset, offsets would add up from update to update.
void PxCamera::update(double elapsed) {
    if (target) updateFollow();
    updateScroll();
    updateFlash(elapsed);
    updateFade(elapsed);
    // The display kit has no filters, so `_filters` (never set) has nothing
    // to apply to the flash sprite.
    updateFlashSpritePosition();
    updateShake(elapsed);
}

void PxCamera::destroy() {
    if (flashSprite && _scrollRect) PxDestroyUtil::removeChild(flashSprite, _scrollRect);

    if (_flashBitmap && _scrollRect) PxDestroyUtil::removeChild(_scrollRect, _flashBitmap);
    if (screen) screen->destroy();
    screen = nullptr;
    buffer = nullptr;
    _flashBitmap = nullptr;
    if (_fill) _fill->dispose();
    _fill = nullptr;

    if (canvas && _scrollRect) PxDestroyUtil::removeChild(_scrollRect, canvas);
    if (canvas) {
        // The remaining children move down after each removal, so index 0 is taken as many times
        // as there were children.
        for (int n = canvas->numChildren(); n > 0; --n) canvas->removeChildAt(0);
        canvas = nullptr;
    }
    if (_headOfDrawStack || _headTiles || _headTriangles) clearDrawStack();

    // The view rectangle is dropped, not returned to the rectangle pool.
    _bounds = nullptr;
    if (scroll) scroll->put();
    // The pooled point may be handed out again after `put`, so the reference must go. A null
    // scroll also makes `updateFollow` and `updateScroll` return at once.
    scroll = nullptr;
    if (targetOffset) targetOffset->put();
    targetOffset = nullptr;
    if (deadzone) deadzone->put();
    deadzone = nullptr;
    target = nullptr;
    flashSprite = nullptr;
    _scrollRect = nullptr;
    // Drops the callbacks without calling them, which releases whatever they capture.
    _fxFlashComplete = {};
    _fxFadeComplete = {};
    _fxShakeComplete = {};

    Super::destroy();
}

// Effects

void PxCamera::shake(double intensity, double duration, lang::Func<void()> onComplete, bool force,
                     std::optional<PxAxes> axes) {
    const PxAxes a = axes.value_or(PxAxes::XY);
    // A running shake is kept unless `force` is set. A forced one replaces it along with its
    // callback, and the replaced callback is not called.
    if (!force && _fxShakeDuration > 0) return;
    _fxShakeIntensity = intensity;
    _fxShakeDuration = duration;
    _fxShakeComplete = std::move(onComplete);
    _fxShakeAxes = a;
}

void PxCamera::updateShake(double elapsed) {
    if (!(_fxShakeDuration > 0)) return;
    // Time is taken off first, so the update in which the shake ends adds no offset and the view
    // is already at rest when the callback runs.
    _fxShakeDuration -= elapsed;
    if (_fxShakeDuration <= 0) {
        // A copy: the callback may start another shake.
        if (auto done = _fxShakeComplete) done();
        return;
    }
    if (!flashSprite || !PxG::random) return;
    // The offset is a whole number of the game's pixels: the shaken view
    // stays on the pixel grid it is drawn on at rest, so the renderers
    // keep drawing it at the game's resolution and scaling it once, instead
    // of drawing every pixel of the window while the view shakes.
    const double i = _fxShakeIntensity;
    if (_fxShakeAxes != PxAxes::Y) {
        // Intensity is a fraction of the camera's size. With 0.05, width 640, zoom 2 and window
        // scale 1.5, r lies within 32 of 0; an r of 10.3 becomes 20.6, is cut to 20 and moves the
        // sprite by 30 window pixels.
        const double r = PxG::random->float_(-i * width, i * width);
        flashSprite->setX(flashSprite->x() + std::trunc(r * zoom) * windowScaleX());
    }
    if (_fxShakeAxes != PxAxes::X) {
        const double r = PxG::random->float_(-i * height, i * height);
        flashSprite->setY(flashSprite->y() + std::trunc(r * zoom) * windowScaleY());
    }
}

void PxCamera::fade(std::uint32_t fadeColor, double duration, bool fadeIn, lang::Func<void()> onComplete,
                    bool force) {
    if (!force && !_fxFadeCompleted) return;
    _fxFadeColor = fadeColor;
    // A duration of 0 or less becomes a tiny positive one, which keeps the division in
    // `updateFade` valid and ends the fade at the first update of ordinary length.
    _fxFadeDuration = duration > 0 ? duration : 0.000001;
    _fxFadeIn = fadeIn;
    _fxFadeComplete = std::move(onComplete);
    // `fadeIn` clears the overlay from nearly opaque, otherwise it builds up from nearly clear.
    // Both start above 0, so `drawFX` draws the overlay from the start.
    _fxFadeAlpha = fadeIn ? 0.999999 : 0.000001;
    _fxFadeCompleted = false;
}

// Moves the alpha by the share of the duration that has passed: with 2 seconds and steps of 0.5 it
// changes by 0.25 and the fade ends at the fourth update.
void PxCamera::updateFade(double elapsed) {
    if (_fxFadeCompleted) return;
    if (_fxFadeIn) {
        _fxFadeAlpha -= elapsed / _fxFadeDuration;
        if (_fxFadeAlpha <= 0) {
            _fxFadeAlpha = 0;
            completeFade();
        }
    } else {
        _fxFadeAlpha += elapsed / _fxFadeDuration;
        if (_fxFadeAlpha >= 1) {
            // The alpha stays at 1 after a fade out, so `drawFX` goes on covering the view until
            // another fade changes it.
            _fxFadeAlpha = 1;
            completeFade();
        }
    }
}

void PxCamera::completeFade() {
    // Set before the callback, which can then start the next fade without `force`. The callback is
    // called through a copy because `fade` replaces the stored one.
    _fxFadeCompleted = true;
    if (auto done = _fxFadeComplete) done();
}

void PxCamera::updateFlash(double elapsed) {
    if (!(_fxFlashAlpha > 0)) return;
    // A flash without a duration ends at once.
    _fxFlashAlpha = _fxFlashDuration > 0 ? _fxFlashAlpha - elapsed / _fxFlashDuration : 0;
    // Reached once per flash, as the check at the top returns while the alpha is not above 0. The
    // copy lets the callback replace `_fxFlashComplete` while it runs.
    if (_fxFlashAlpha <= 0)
        if (auto done = _fxFlashComplete) done();
}

void PxCamera::drawFX() {
    if (_fxFlashAlpha > 0) drawOverlay(_fxFlashColor, _fxFlashAlpha);
    // Drawn after the flash, so a fade covers it.
    if (_fxFadeAlpha > 0) drawOverlay(_fxFadeColor, _fxFadeAlpha);
}

// Multiplies the colour's own alpha by the effect's progress. An alpha byte of 0 counts as 255, so
// a colour given as plain RGB is opaque. 0x80FF0000 at factor 0.5 gives 128 * 0.5 = 64: alpha byte
// 0x40 when blitting, opacity 64 / 255 otherwise.
void PxCamera::drawOverlay(std::uint32_t overlayColor, double factor) {
    double a = (overlayColor >> 24) & 0xFFu;
    if (a == 0) a = 255;
    if (PxG::renderBlit) {
        // Clamped before the conversion, because a negative number cannot be cast to unsigned and
        // one above 255 would not fit the alpha byte.
        const double alpha = std::clamp(std::trunc(factor * a), 0.0, 255.0);
        fill((static_cast<std::uint32_t>(alpha) << 24) + (overlayColor & 0xFFFFFFu));
    } else if (canvas) {
        fill(overlayColor & 0xFFFFFFu, true, factor * a / 255.0, canvas->graphics().get());
    }
}

// Draw stack

namespace {

// A batch from the free list of its kind (reset), or a new one when the
// list is empty.
template <class Item>
std::shared_ptr<Item> takeFreeBatch(std::shared_ptr<Item>& freeHead) {
    if (!freeHead) return lang::make<Item>();
    auto item = freeHead;
    // The list head moves on before the batch is reset and handed out.
    freeHead = std::static_pointer_cast<Item>(item->nextTyped);
    item->reset();
    return item;
}

// Resets every batch of a kind chain and pushes it on the free list, so
// the list hands out last the batch it received first.
template <class Item>
void freeBatchChain(std::shared_ptr<Item> item, std::shared_ptr<Item>& freeHead) {
    while (item) {
        // Read first, since `nextTyped` is about to be redirected to the free list.
        auto following = std::static_pointer_cast<Item>(item->nextTyped);
        item->reset();
        item->nextTyped = freeHead;
        freeHead = item;
        item = following;
    }
}

}  // namespace

// Appends to the `next` chain, which runs in drawing order from `_headOfDrawStack` to
// `_currentDrawItem`.
void PxCamera::linkToStack(const std::shared_ptr<PxDrawBaseItem>& item) {
    if (!_headOfDrawStack) _headOfDrawStack = item;
    if (_currentDrawItem) _currentDrawItem->next = item;
    _currentDrawItem = item;
}

const std::shared_ptr<PxDrawQuadsItem>& PxCamera::startQuadBatch(const std::shared_ptr<PxGraphic>& graphic,
                                                                 bool colored, bool hasColorOffsets,
                                                                 platform::OptionalBlendMode blend, bool smoothing,
                                                                 const std::shared_ptr<PxGraphicsShader>& shader) {
    const std::int32_t blending = PxDrawBaseItem::blendToInt(blend);
    // Only the last batch on the stack may be extended, since adding to an earlier one would draw
    // the quad beneath things queued after it. Quads using graphics A, A, B, A thus make three
    // batches. When the last batch holds tiles it is also `_headTiles`, because both are set
    // together.
    if (_currentDrawItem && _currentDrawItem->type == PxDrawItemType::TILES && _headTiles &&
        _headTiles->graphics == graphic && _headTiles->colored == colored &&
        _headTiles->hasColorOffsets == hasColorOffsets && _headTiles->blending == blending &&
        _headTiles->blend == blend && _headTiles->antialiasing == smoothing && _headTiles->shader == shader)
        return _headTiles;

    auto item = takeFreeBatch(_storageTilesHead);
    item->graphics = graphic;
    item->antialiasing = smoothing;
    item->colored = colored;
    item->hasColorOffsets = hasColorOffsets;
    item->blending = blending;
    item->blend = blend;
    item->shader = shader;

    // The kind chain runs newest first, the opposite of the `next` chain. It exists so that
    // `clearDrawStack` can return each kind to its own free list.
    item->nextTyped = _headTiles;
    _headTiles = item;
    linkToStack(item);
    return _headTiles;
}

const std::shared_ptr<PxDrawTrianglesItem>& PxCamera::startTrianglesBatch(const std::shared_ptr<PxGraphic>& graphic,
                                                                          bool smoothing, bool colored,
                                                                          platform::OptionalBlendMode blend) {
    const std::int32_t blending = PxDrawBaseItem::blendToInt(blend);
    if (_currentDrawItem && _currentDrawItem->type == PxDrawItemType::TRIANGLES && _headTriangles &&
        _headTriangles->graphics == graphic && _headTriangles->antialiasing == smoothing &&
        _headTriangles->colored == colored && _headTriangles->blending == blending)
        return _headTriangles;
    return getNewDrawTrianglesItem(graphic, smoothing, colored, blend);
}

// Starts a new batch even if the last one would match; `startTrianglesBatch` is the way to extend
// one.
const std::shared_ptr<PxDrawTrianglesItem>& PxCamera::getNewDrawTrianglesItem(
    const std::shared_ptr<PxGraphic>& graphic, bool smoothing, bool colored, platform::OptionalBlendMode blend) {
    auto item = takeFreeBatch(_storageTrianglesHead);
    item->graphics = graphic;
    item->antialiasing = smoothing;
    item->colored = colored;
    item->blending = PxDrawBaseItem::blendToInt(blend);

    item->nextTyped = _headTriangles;
    _headTriangles = item;
    linkToStack(item);
    return _headTriangles;
}

void PxCamera::clearDrawStack() {
    // The chains must be walked before the heads are cleared below, as they are the way to reach
    // the batches of each kind.
    freeBatchChain(_headTiles, _storageTilesHead);
    freeBatchChain(_headTriangles, _storageTrianglesHead);
    _currentDrawItem = nullptr;
    _headOfDrawStack = nullptr;
    _headTiles = nullptr;
    _headTriangles = nullptr;
}

void PxCamera::render() {
    // Leaves the batches on the stack, so they stay there until `clearDrawStack` is called.
    for (auto item = _headOfDrawStack; item; item = item->next) item->render(*this);
}

// Drawing operations

namespace {

bool isColored(const platform::ColorTransform* transform) {
    return transform && PxColorTransformUtil::hasRGBMultipliers(*transform);
}

bool hasOffsets(const platform::ColorTransform* transform) {
    return transform && PxColorTransformUtil::hasRGBAOffsets(*transform);
}

}  // namespace

// Makes the same test as `startQuadBatch` but takes the frame, and returns null when a new batch
// is needed. The pointer returned is owned by `_headTiles`, so it must not be kept beyond the draw
// call.
PxDrawQuadsItem* PxCamera::extendableQuadBatch(const PxFrame& frame, bool colored, bool hasColorOffsets,
                                               const platform::OptionalBlendMode& blend, bool smoothing,
                                               const std::shared_ptr<PxGraphicsShader>& shader) const {
    if (!_currentDrawItem || _currentDrawItem->type != PxDrawItemType::TILES || !_headTiles) return nullptr;
    const PxDrawQuadsItem& head = *_headTiles;
    // The same graphic: the batch's and the frame's owner are one object
    // (compared without locking the frame's weak reference).
    const bool sameGraphic = !head.graphics.owner_before(frame.parent) && !frame.parent.owner_before(head.graphics);
    if (!sameGraphic || head.colored != colored || head.hasColorOffsets != hasColorOffsets ||
        head.blending != PxDrawBaseItem::blendToInt(blend) || head.blend != blend || head.antialiasing != smoothing ||
        head.shader != shader)
        return nullptr;
    return _headTiles.get();
}

PxDrawQuadsItem& PxCamera::quadBatchFor(const PxFrame& frame, const platform::ColorTransform* transform,
                                        const platform::OptionalBlendMode& blend, bool smoothing,
                                        const std::shared_ptr<PxGraphicsShader>& shader) {
    const bool colored = isColored(transform), offsets = hasOffsets(transform);
    if (PxDrawQuadsItem* batch = extendableQuadBatch(frame, colored, offsets, blend, smoothing, shader)) return *batch;
    // The frame's weak reference is locked only on this path; quads that join the last batch skip
    // that cost.
    return *startQuadBatch(frame.parent.lock(), colored, offsets, blend, smoothing, shader);
}

void PxCamera::drawPixels(const std::shared_ptr<PxFrame>& frame, const std::shared_ptr<platform::BitmapData>& pixels,
                          const platform::Matrix& matrix, const platform::ColorTransform* transform,
                          platform::OptionalBlendMode blend, bool smoothing,
                          const std::shared_ptr<PxGraphicsShader>& shader) {
    if (PxG::renderBlit) {
        if (!buffer || !pixels) return;
        // Assigns just the platform::Matrix part of the helper, which is the type of the matrix
        // passed in.
        static_cast<platform::Matrix&>(_helperMatrix) = matrix;
        if (_useBlitMatrix) {
            _helperMatrix.concat(_blitMatrix);
            buffer->draw(*pixels, _helperMatrix, std::nullopt, std::nullopt, std::nullopt, smoothing || antialiasing);
        } else {
            // Turns view coordinates into buffer pixels: with a view offset of 160, something at x
            // = 200 is drawn at 40. The other branch needs no such step, as the blit matrix
            // includes the offset.
            _helperMatrix.translate(-viewOffsetX, -viewOffsetY);
            buffer->draw(*pixels, _helperMatrix, std::nullopt, blend, std::nullopt, smoothing || antialiasing);
        }
        return;
    }
    if (!frame) return;
    quadBatchFor(*frame, transform, blend, smoothing, shader).addQuad(*frame, matrix, transform);
}

void PxCamera::copyPixels(const std::shared_ptr<PxFrame>& frame, const std::shared_ptr<platform::BitmapData>& pixels,
                          const platform::Rectangle& rect, const platform::Point& point,
                          const platform::ColorTransform* transform, platform::OptionalBlendMode blend,
                          bool smoothing, const std::shared_ptr<PxGraphicsShader>& shader) {
    if (PxG::renderBlit) {
        if (!buffer) return;
        if (pixels) {
            if (_useBlitMatrix) {
                _helperMatrix.identity();
                _helperMatrix.translate(point.x, point.y);
                _helperMatrix.concat(_blitMatrix);
                buffer->draw(*pixels, _helperMatrix, std::nullopt, std::nullopt, std::nullopt,
                             smoothing || antialiasing);
            } else {
                // The view offsets are cut to whole pixels, so an offset of 106.67 moves the copy
                // by 106 and adds no fraction of its own to the position.
                _helperPoint.x = point.x - std::trunc(viewOffsetX);
                _helperPoint.y = point.y - std::trunc(viewOffsetY);
                buffer->copyPixels(*pixels, rect, _helperPoint, nullptr, std::nullopt, true);
            }
        } else if (frame) {
            frame->paint(buffer, point, true);
        }
        return;
    }
    if (!frame) return;
    _helperMatrix.identity();
    _helperMatrix.translate(point.x + (frame->offset ? frame->offset->x : 0),
                            point.y + (frame->offset ? frame->offset->y : 0));
    quadBatchFor(*frame, transform, blend, smoothing, shader).addQuad(*frame, _helperMatrix, transform);
}

void PxCamera::drawTriangles(const std::shared_ptr<PxGraphic>& graphic, const std::vector<double>& vertices,
                             const std::vector<int>& indices, const std::vector<double>& uvtData,
                             const std::vector<std::int32_t>* colors, std::shared_ptr<PxPoint> position,
                             platform::OptionalBlendMode blend, bool repeat, bool smoothing) {
    if (!_bounds) {
        // A destroyed camera draws nothing; a weak position still goes back.
        if (position) position->putIfWeak();
        return;
    }
    // The view's rectangle in the coordinates the vertices are tested in. It is refilled on each
    // call because width and height may have changed.
    _bounds->x = 0;
    _bounds->y = 0;
    _bounds->width = width;
    _bounds->height = height;

    if (!PxG::renderBlit) {
        // Null and an empty list both mean no vertex colours, and they must agree because the flag
        // decides which batch is extended.
        const bool colored = colors && !colors->empty();
        startTrianglesBatch(graphic, smoothing, colored, blend)
            ->addTriangles(vertices, indices, uvtData, colors, position, _bounds);
        return;
    }

    // Created at first use and then reused by later calls from any camera, so their contents do
    // not outlast one call.
    if (!renderPoint) renderPoint = PxPoint::get();
    if (!renderRect) renderRect = PxRect::get();
    if (!trianglesSprite) trianglesSprite = lang::make<platform::Sprite>();
    if (!position) {
        renderPoint->set(0, 0);
        position = renderPoint;
    }

    PxRect& box = *renderRect;
    box.x = box.y = box.width = box.height = 0;
    drawVertices.clear();
    const std::size_t n = vertices.size();
    // Pairs only: an odd trailing number has no partner and is not a vertex.
    for (std::size_t i = 0; i + 1 < n; i += 2) {
        // Vertices are relative to `position`; adding it here gives the coordinates that are both
        // drawn and used for the bounding box.
        const double px = position->x + vertices[i];
        const double py = position->y + vertices[i + 1];
        drawVertices.push_back(px);
        drawVertices.push_back(py);
        PxDrawTrianglesItem::includeInBox(box, px, py, i == 0);
    }
    // Comes after the last read of `position`, since a weak point may be reused once it is back in
    // the pool.
    position->putIfWeak();

    // A mesh whose box lies outside the view is skipped before the costlier fill and draw.
    const bool visible = PxDrawTrianglesItem::boxesOverlap(box, *_bounds);
    if (!visible || !graphic || !graphic->bitmap || !buffer) {
        drawVertices.clear();
        return;
    }

    platform::Graphics& g = *trianglesSprite->graphics();
    // The sprite is shared, so without this the previous mesh would be drawn again along with the
    // new one.
    g.clear();
    g.beginBitmapFill(graphic->bitmap, std::nullopt, repeat, smoothing);
    g.drawTriangles(drawVertices, indices, uvtData);
    g.endFill();
    if (_useBlitMatrix) {
        _helperMatrix = _blitMatrix;
    } else {
        _helperMatrix.identity();
        _helperMatrix.translate(-viewOffsetX, -viewOffsetY);
    }
    buffer->draw(*trianglesSprite, _helperMatrix, std::nullopt, std::nullopt, std::nullopt, false);
}
