/*
 * Turns a graphic source into a frame collection, keeps one of its frames current and puts that
 * frame on the cameras that see it. The loaders end in set_frames, which swaps graphic, frame and
 * sizes together. Changes of flip, colour or alpha mostly just mark the sprite dirty, and the
 * painting into framePixels waits until a draw, a stamp or a reset in blit mode asks for it.
 * Drawing then either copies framePixels to a point or hands the camera the frame with a matrix.
 * The static scratch point, rectangle and matrix are shared by all sprites, so nothing in them
 * outlives one operation.
 */
#include "pxl/PxSprite.h"

#include "lang/Exception.h"
#include "lang/Std.h"
#include "platform/display/BitmapData.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/animation/PxAnimation.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/graphics/frames/PxFrame.h"
#include "pxl/graphics/frames/PxFramesCollection.h"
#include "pxl/graphics/frames/PxImageFrame.h"
#include "pxl/graphics/frames/PxTileFrames.h"
#include "pxl/math/PxPoint.h"
#include "pxl/math/PxRect.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"
#include "pxl/util/PxBitmapDataUtil.h"
#include "pxl/util/PxColorTransformUtil.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// Entries with a setter run its side effects on a write by name (clamping alpha, marking dirty);
// plain fields are written directly and trigger nothing.
LANG_DEFINE_CLASS(PxSprite, "pxl.PxSprite", [](lang::ClassInfo& c) {
    c.property("alpha", &PxSprite::alpha, &PxSprite::set_alpha);
    c.property("flipX", &PxSprite::flipX, &PxSprite::set_flipX);
    c.property("flipY", &PxSprite::flipY, &PxSprite::set_flipY);
    c.property("useFramePixels", &PxSprite::useFramePixels, &PxSprite::set_useFramePixels);
    c.field("antialiasing", &PxSprite::antialiasing);
    c.field("dirty", &PxSprite::dirty);
    c.field("frameWidth", &PxSprite::frameWidth);
    c.field("frameHeight", &PxSprite::frameHeight);
    c.field("numFrames", &PxSprite::numFrames);
    c.field("bakedRotationAngle", &PxSprite::bakedRotationAngle);
    c.property("color", &PxSprite::color, &PxSprite::set_color);
    c.field("scale", &PxSprite::scale);
    c.field("origin", &PxSprite::origin);
    c.field("offset", &PxSprite::offset);
})

platform::Point PxSprite::_flashPoint;
platform::Rectangle PxSprite::_flashRect2;
const platform::Point PxSprite::_flashPointZero;
PxMatrix PxSprite::_matrix;

void PxSprite::init(double x_, double y_, const lang::Dynamic& simpleGraphic) {
    // The base init runs initVars, which fills scale, origin and offset, so it has to come before
    // a graphic is loaded.
    Super::init(x_, y_);
    // In tile mode the switch goes through the setter; no frame exists yet, so the set_frame call
    // inside it returns early. Blitting needs painted pixels, so there the flag is simply true.
    if (PxG::renderTile)
        set_useFramePixels(PxG::renderBlit);
    else
        useFramePixels = true;
    if (!simpleGraphic.isNull()) loadGraphic(simpleGraphic);
}

void PxSprite::initVars() {
    Super::initVars();
    // From here on get_animation may build a controller; destroy closes this again, so that a
    // destroyed sprite cannot grow a new one.
    _animationAllowed = true;
    _flashRect = {};
    offset.setInPlace(0, 0);
    origin.setInPlace(0, 0);
    scale.setInPlace(1, 1);
    _halfSize.setInPlace(0, 0);
    colorTransform = platform::ColorTransform();
}

void PxSprite::destroy() {
    Super::destroy();
    // The controller goes first: with _animation null, the set_frames(nullptr) call below does not
    // reach into a controller that is already destroyed.
    if (_animation) _animation->destroy();
    _animation = nullptr;
    _animationAllowed = false;
    _pendingFrameIndex = -1;
    // Released points test false, and that is how drawOnCameras, isOnScreen and checkEmptyFrame
    // recognise a destroyed sprite.
    for (auto* point : {&offset, &origin, &scale, &_halfSize}) point->putAndClear();
    if (framePixels) framePixels->dispose();
    framePixels = nullptr;
    colorTransform = platform::ColorTransform();
    set_blend(std::nullopt);
    set_frames(nullptr);
    set_graphic(nullptr);
    // set_frames(nullptr) leaves _frame as it was, because set_frame returns early without a
    // collection. A copy is therefore destroyed here, while a frame shared with the collection is
    // only let go.
    if (_frame && _frameIsCopy) _frame->destroy();
    _frame = nullptr;
    _frameIsCopy = false;
    if (_frameGraphic) _frameGraphic->destroy();
    _frameGraphic = nullptr;
    shader = nullptr;
}

const std::shared_ptr<PxAnimationController>& PxSprite::get_animation() {
    if (!_animation && _animationAllowed) {
        _animation = lang::make<PxAnimationController>(lang::self(this));
        // Written straight to the field rather than through set_frameIndex: the sprite already
        // shows this frame, and the setter is the route by which showFrameIndex changes it.
        _animation->frameIndex = _pendingFrameIndex;
    }
    return _animation;
}

void PxSprite::showFrameIndex(std::int32_t index) {
    if (_animation) {
        _animation->set_frameIndex(index);
        return;
    }
    if (!frames || numFrames <= 0) return;
    // Wraps indices past the end: with 4 frames, 6 becomes 2. A negative index stays negative,
    // fails the range test below and passes null to set_frame, which falls back to the first
    // frame.
    index %= numFrames;
    const auto& list = frames->frames;
    std::shared_ptr<PxFrame> shown;
    if (index >= 0 && static_cast<std::size_t>(index) < list.size()) shown = list[static_cast<std::size_t>(index)];
    set_frame(shown);
    // Remembered so that a controller made later starts at the index already on show.
    _pendingFrameIndex = index;
}

void PxSprite::update(double elapsed) {
    Super::update(elapsed);
    if (_animation) _animation->update(elapsed);
}

// Runs only the animation half of update; position and velocity are left alone.
void PxSprite::updateAnimation(double elapsed) {
    if (_animation) _animation->update(elapsed);
}

double PxSprite::set_angle(double value) {
    // Compared before the base setter overwrites angle.
    bool changed = value != angle;
    double result = Super::set_angle(value);
    if (changed) {
        // Makes drawComplex recompute its stored sine and cosine. The update with zero elapsed
        // time lets the controller respond to the new angle at once instead of at the next frame.
        _angleChanged = true;
        if (_animation) _animation->update(0);
    }
    return result;
}

PxSprite& PxSprite::loadGraphic(const lang::Dynamic& source, bool animated, std::int32_t w, std::int32_t h,
                                bool unique, const std::optional<std::string>& key) {
    auto g = PxG::bitmap->add(source, unique, key);
    if (!g) return *this;
    // Missing sizes of an animated sheet become square cells along the shorter side: a 64x16 image
    // gives w = min(64, 16) = 16, then h = min(16, 16) = 16. With w given as 32 and h left 0 on an
    // image 64 high, h becomes 32. Without animation the whole image is used.
    if (w == 0) {
        w = g->width;
        if (animated) w = std::min(w, g->height);
    }
    if (h == 0) {
        h = g->height;
        if (animated) h = std::min(h, w);
    }
    if (animated)
        set_frames(PxTileFrames::fromGraphic(g, PxPoint::get(w, h)));
    else
        set_frames(g->get_imageFrame());
    return *this;
}

PxSprite& PxSprite::loadRotatedGraphic(const lang::Dynamic& source, std::int32_t rotations, std::int32_t frameIndex,
                                       bool antialiasing_, bool autoBuffer, const std::optional<std::string>& key) {
    auto g = PxG::bitmap->add(source, false, key);
    if (!g || !g->bitmap) return *this;
    // Fewer than one rotation would divide by zero: the sheet holds one.
    if (rotations < 1) rotations = 1;
    auto brush = g->bitmap;
    std::string sheetKey = g->key.value_or("");
    if (frameIndex >= 0) {
        // Source frames are square cells as high as the brush, laid out in one row: a 128x32 brush
        // holds 4, so index 6 wraps to 2 and is cut from x = 64. A brush narrower than its height,
        // such as 16x32, holds none and raises the error for every index.
        std::int32_t size = brush->height();
        std::int32_t count = size > 0 ? brush->width() / size : 0;
        if (frameIndex >= count) {
            if (count == 0) throw lang::Exception("Division by zero: the brush holds no square frame");
            frameIndex %= count;
        }
        // The index is added after wrapping, so indices 2 and 6 of a four-cell brush share one
        // sheet.
        sheetKey += ":" + std::to_string(frameIndex);
        auto cell = lang::make<platform::BitmapData>(size, size, true, 0u);
        // _flashRect is borrowed as the source rectangle; set_frames below sets it back to the
        // frame's size.
        _flashRect.setTo(frameIndex * size, 0, size, size);
        cell->copyPixels(*brush, _flashRect, _flashPointZero);
        brush = cell;
    }
    // A source "ship", frame 2, 16 rotations and a buffer give "ship:2:16:true". The turned copies
    // are generated only when no sheet is cached under that key.
    sheetKey += ":" + std::to_string(rotations) + ":" + (autoBuffer ? "true" : "false");

    auto sheet = PxG::bitmap->getByKey(sheetKey);
    if (!sheet) {
        auto rotated = PxBitmapDataUtil::generateRotations(brush, rotations, antialiasing_, autoBuffer);
        sheet = PxGraphic::fromBitmapData(rotated, false, sheetKey);
    }
    // A turned square needs up to about 1.41 times its side, so the buffered cell takes 1.5 times
    // the longer side, truncated. A 20x30 brush gets cells of 45 pixels, where a 30-pixel square
    // turned by 45 degrees spans about 42.4.
    std::int32_t cell = std::max(brush->width(), brush->height());
    if (autoBuffer) cell = lang::Std::toInt(cell * 1.5);
    set_frames(PxTileFrames::fromGraphic(sheet, PxPoint::get(cell, cell)));
    // set_frames has sized the hit box to the enlarged cell, so it is shrunk back to the brush and
    // the frame centred over it. For the 20x30 brush in cells of 45 the offset becomes (12.5,
    // 7.5).
    if (autoBuffer) {
        set_width(brush->width());
        set_height(brush->height());
        centerOffsets();
    }
    // Must follow set_frames, which resets it to 0. With 16 rotations it is 22.5, and any positive
    // value stops drawComplex from turning the frame a second time.
    bakedRotationAngle = 360.0 / rotations;
    if (get_animation()) _animation->createPrerotated();
    return *this;
}

PxSprite& PxSprite::makeGraphic(std::int32_t width_, std::int32_t height_, PxColor color_, bool unique,
                                const std::optional<std::string>& key) {
    auto g = PxG::bitmap->create(width_, height_, color_, unique, key);
    set_frames(g->get_imageFrame());
    return *this;
}

// Empty hook for subclasses. set_frames calls it last, when the graphic, first frame, sizes and
// origin are already in place.
void PxSprite::graphicLoaded() {}

std::shared_ptr<PxGraphic> PxSprite::set_graphic(const std::shared_ptr<PxGraphic>& value) {
    auto old = graphic;
    // The counts move only on a real change, so setting the same graphic again still holds one
    // use. The local `old` keeps the previous graphic alive while its count is lowered.
    if (value && value != old) value->set_useCount(value->get_useCount() + 1);
    if (old && old != value) old->set_useCount(old->get_useCount() - 1);
    graphic = value;
    return value;
}

std::shared_ptr<PxFramesCollection> PxSprite::set_frames(const std::shared_ptr<PxFramesCollection>& collection) {
    // The existing animations belong to the collection being replaced, so they go before the new
    // frames arrive.
    if (_animation) _animation->destroyAnimations();
    if (collection) {
        set_graphic(collection->parent.lock());
        // Assigned before set_frame, whose fallback for a null frame reads it.
        frames = collection;
        set_frame(collection->frames.empty() ? nullptr : collection->frames.front());
        numFrames = collection->get_numFrames();
        resetHelpers();
        bakedRotationAngle = 0;
        // Also records index 0, in the controller or in _pendingFrameIndex, so that a later
        // set_clipRect or a new controller refers to this collection's first frame.
        if (_animation || _animationAllowed) showFrameIndex(0);
        graphicLoaded();
    } else {
        frames = nullptr;
        set_frame(nullptr);
        set_graphic(nullptr);
    }
    return collection;
}

// Makes `value` current, or the first frame when `value` is null or has no source size. With no
// frame to fall back on it returns null and leaves _frame and dirty untouched; destroy relies on
// this.
std::shared_ptr<PxFrame> PxSprite::set_frame(const std::shared_ptr<PxFrame>& value) {
    frame = value;
    if (value && value->sourceSize) {
        frameWidth = lang::Std::toInt(value->sourceSize->x);
        frameHeight = lang::Std::toInt(value->sourceSize->y);
        if (_halfSize) _halfSize.set(0.5 * frameWidth, 0.5 * frameHeight);
        _flashRect.setTo(0, 0, frameWidth, frameHeight);
    } else if (frames && !frames->frames.empty() && numFrames >= 1) {
        // Falls back to the first frame; sizes stay as they were.
        frame = frames->frames.front();
    } else {
        return nullptr;
    }
    dirty = true;
    // updateFramePixels does not paint while _frameGraphic exists, so the old one has to go before
    // the new frame can be painted.
    if (PxG::renderTile && _frameGraphic) {
        _frameGraphic->destroy();
        _frameGraphic = nullptr;
    }
    if (clipRect) {
        // Only a frame the sprite owns may be reused as the clip's target; passing a shared one
        // would alter it for every sprite using the collection.
        _frame = frame->clipTo(clipRect, _frameIsCopy ? _frame : nullptr);
        _frameIsCopy = true;
    } else {
        // Drawn as it is: shared with the collection, not copied. A copy
        // made for an earlier clip is dropped (someone may still hold it).
        _frame = frame;
        _frameIsCopy = false;
    }
    return frame;
}

std::shared_ptr<PxRect> PxSprite::set_clipRect(const std::shared_ptr<PxRect>& rect) {
    if (rect) {
        // Halves round upwards for both signs: 2.5 becomes 3 and -2.5 becomes -2.
        rect->x = std::floor(rect->x + 0.5);
        rect->y = std::floor(rect->y + 0.5);
        rect->width = std::floor(rect->width + 0.5);
        rect->height = std::floor(rect->height + 0.5);
    }
    clipRect = rect;
    if (frames) {
        // The frame is set again by its index so that set_frame applies the new clip, or drops the
        // old one, starting from the collection's unclipped frame. An index out of range ends at
        // the first frame.
        std::int32_t index = _animation ? _animation->frameIndex : _pendingFrameIndex;
        std::shared_ptr<PxFrame> at;
        if (index >= 0 && static_cast<std::size_t>(index) < frames->frames.size())
            at = frames->frames[static_cast<std::size_t>(index)];
        set_frame(at);
    }
    return rect;
}

void PxSprite::resetHelpers() {
    if (frame && frame->sourceSize) {
        frameWidth = lang::Std::toInt(frame->sourceSize->x);
        frameHeight = lang::Std::toInt(frame->sourceSize->y);
    }
    if (_halfSize) _halfSize.set(0.5 * frameWidth, 0.5 * frameHeight);
    _flashRect.setTo(0, 0, frameWidth, frameHeight);
    // The hit box takes the unscaled frame size; updateHitbox is what accounts for scale.
    set_width(frameWidth);
    set_height(frameHeight);
    _flashRect2.x = 0;
    _flashRect2.y = 0;
    if (graphic) {
        _flashRect2.width = graphic->width;
        _flashRect2.height = graphic->height;
    }
    if (origin) origin.set(0.5 * frameWidth, 0.5 * frameHeight);
    // Blit mode paints at once, so framePixels fits the new frame. dirty is forced because
    // updateFramePixels does nothing on a clean sprite.
    if (PxG::renderBlit) {
        dirty = true;
        updateFramePixels();
    }
}

void PxSprite::updateHitbox() {
    // The absolute value keeps the box positive when a negative scale mirrors the sprite. A
    // 16-pixel frame at scale 2 gives width 32, offset -8 and origin 8: drawing pivots at x + 8 +
    // 8 = x + 16 and reaches 16 to each side, which covers the box from x to x + 32.
    set_width(std::abs(scale.x()) * frameWidth);
    set_height(std::abs(scale.y()) * frameHeight);
    offset.set(-0.5 * (get_width() - frameWidth), -0.5 * (get_height() - frameHeight));
    origin.set(0.5 * frameWidth, 0.5 * frameHeight);
}

void PxSprite::centerOffsets(bool adjustPosition) {
    // A 32-pixel frame over a 20-pixel box gives an offset of 6, so the frame starts 6 pixels left
    // of the box. With adjustPosition the box moves right by the same 6, and the picture is drawn
    // from the old x.
    offset.set_x(0.5 * (frameWidth - get_width()));
    offset.set_y(0.5 * (frameHeight - get_height()));
    if (adjustPosition) {
        set_x(x + offset.x());
        set_y(y + offset.y());
    }
}

std::shared_ptr<platform::BitmapData> PxSprite::get_pixels() const {
    return graphic ? graphic->bitmap : nullptr;
}

std::shared_ptr<platform::BitmapData> PxSprite::set_pixels(const std::shared_ptr<platform::BitmapData>& pixels) {
    // A bitmap already in the cache reuses its graphic; another one is added under a fresh unique
    // key.
    auto key = PxG::bitmap->findKeyForBitmap(pixels);
    if (!key) {
        auto fresh = PxG::bitmap->getUniqueKey();
        set_graphic(PxG::bitmap->add(pixels, false, fresh));
    } else {
        set_graphic(PxG::bitmap->getByKey(key));
    }
    if (graphic) set_frames(graphic->get_imageFrame());
    return pixels;
}

void PxSprite::loadDefaultGraphic() { loadGraphic(lang::Dynamic(DEFAULT_GRAPHIC)); }

bool PxSprite::set_flipX(bool value) {
    if (PxG::renderTile) _facingHorizontalMult = value ? -1 : 1;
    // Flips are painted into framePixels, so a real change needs a repaint; setting the same value
    // does not.
    if (value != flipX) dirty = true;
    flipX = value;
    return value;
}

bool PxSprite::set_flipY(bool value) {
    if (PxG::renderTile) _facingVerticalMult = value ? -1 : 1;
    if (value != flipY) dirty = true;
    flipY = value;
    return value;
}

platform::OptionalBlendMode PxSprite::set_blend(platform::OptionalBlendMode value) {
    blend = value;
    return value;
}

bool PxSprite::set_useFramePixels(bool value) {
    // Without tile rendering the cameras are fed from framePixels, so the flag cannot be turned
    // off.
    if (!PxG::renderTile) {
        useFramePixels = true;
        return true;
    }
    if (value != useFramePixels) {
        useFramePixels = value;
        // Setting the same frame again discards _frameGraphic and points _frame back at the
        // collection's frame, or at a fresh clip of it, before the other way of drawing begins.
        set_frame(frame);
        if (value) updateFramePixels();
    }
    return value;
}

double PxSprite::set_alpha(double value) {
    // The test sees the value before clamping: 1.5 on an opaque sprite still refreshes the
    // transform, and alpha stays 1.
    if (value == alpha) return value;
    alpha = std::clamp(value, 0.0, 1.0);
    updateColorTransform();
    return alpha;
}

PxColor PxSprite::set_color(PxColor value) {
    if (static_cast<std::int32_t>(value) == static_cast<std::int32_t>(color)) return value;
    color = value;
    updateColorTransform();
    return color;
}

void PxSprite::updateColorTransform() {
    auto c = static_cast<std::uint32_t>(static_cast<std::int32_t>(color));
    // Each channel becomes a multiplier from 0 to 1: colour 0xFF8000 at alpha 0.5 gives about (1,
    // 0.502, 0) and 0.5. In the plain case the multipliers go back to 1 rather than being left
    // alone, because the draw methods pass colorTransform to the camera whatever this flag says.
    useColorTransform = alpha != 1 || c != 0x00FFFFFFu;
    if (useColorTransform)
        PxColorTransformUtil::setMultipliers(colorTransform, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                             (c & 0xFF) / 255.0, alpha);
    else
        PxColorTransformUtil::setMultipliers(colorTransform, 1, 1, 1, 1);
    dirty = true;
}

bool PxSprite::checkFlipX() const {
    bool result = flipX != (_frame && _frame->flipX);
    // Flips cancel in pairs: a flipped sprite playing a flipped animation shows the frame as
    // stored.
    if (_animation && _animation->_curAnim) result = result != _animation->_curAnim->flipX;
    return result;
}

bool PxSprite::checkFlipY() const {
    bool result = flipY != (_frame && _frame->flipY);
    if (_animation && _animation->_curAnim) result = result != _animation->_curAnim->flipY;
    return result;
}

void PxSprite::calcFrame(bool runOnCpp) {
    checkEmptyFrame();
    if (PxG::renderTile && !runOnCpp) return;
    updateFramePixels();
}

void PxSprite::drawFrame(bool force) {
    if (PxG::renderBlit) {
        if (force || dirty) {
            dirty = true;
            calcFrame();
        }
    } else {
        // Tile mode can leave framePixels unpainted, since calcFrame skips it there by default. So
        // the repaint is requested whatever `force` says, and stamp depends on this to read a
        // brush's pixels.
        dirty = true;
        calcFrame(true);
    }
}

std::shared_ptr<platform::BitmapData> PxSprite::updateFramePixels() {
    if (!_frame || !dirty) return framePixels;
    if (PxG::renderTile && _frameGraphic) {
        dirty = false;
        return framePixels;
    }
    bool doFlipX = checkFlipX();
    bool doFlipY = checkFlipY();
    // Plain painting serves only an unflipped regular frame; flips and other frame types need the
    // turning variant. The old framePixels is passed in and the result stored, as the bitmap
    // handed back is the one to use from then on.
    if (!doFlipX && !doFlipY && _frame->type == PxFrame::REGULAR)
        framePixels = _frame->paint(framePixels, _flashPointZero, false, true);
    else
        framePixels = _frame->paintRotatedAndFlipped(framePixels, _flashPointZero, 0, doFlipX, doFlipY, false, true);
    if (useColorTransform) framePixels->colorTransform(_flashRect, colorTransform);
    if (PxG::renderTile && useFramePixels) {
        if (_frameGraphic) _frameGraphic->destroy();
        _frameGraphic = PxGraphic::fromBitmapData(framePixels, false, std::nullopt, false);
        auto image = _frameGraphic->get_imageFrame();
        if (image && image->get_frame()) {
            // From here the sprite draws its own painted bitmap instead of the shared graphic. The
            // previous _frame is offered for reuse only when the sprite owns it.
            _frame = image->get_frame()->copyTo(_frameIsCopy ? _frame : nullptr);
            _frameIsCopy = true;
        }
    }
    dirty = false;
    return framePixels;
}

void PxSprite::draw() { drawOnCameras(true); }

void PxSprite::drawOnCameras(bool offsetMoves) {
    // A destroyed sprite has released its points and draws nothing.
    if (!offset || !origin || !scale || !_point) return;
    checkEmptyFrame();
    if (alpha == 0 || !_frame || _frame->type == PxFrame::EMPTY) return;
    // In tile mode without useFramePixels this returns before painting and dirty stays set; the
    // frame is then drawn directly from its graphic.
    if (dirty) calcFrame(useFramePixels);

    // The list is shared: it is looked up again and read by index at every
    // step, so that a change made while drawing cannot invalidate the walk
    // (and no reference to it is taken).
    for (std::size_t i = 0;; ++i) {
        const auto& cams = _cameras ? _cameras : PxCamera::defaultCameras;
        if (!cams || i >= cams->size()) break;
        const auto& camera = (*cams)[i];
        if (!camera || !camera->visible || !camera->exists) continue;
        if (!isOnScreen(camera)) continue;
        // Has to follow isOnScreen, which leaves the corner of its test box in _point. It is also
        // redone for each camera, because the draw methods modify the point.
        writeScreenPosition(_point, camera.get());
        if (offsetMoves) _point.set(_point.x() - offset.x(), _point.y() - offset.y());
        if (isSimpleRender(camera))
            drawSimple(camera);
        else
            drawComplex(camera);
    }
}

bool PxSprite::isSimpleRender(const std::shared_ptr<PxCamera>& camera) {
    if (PxG::renderTile) return false;
    return isSimpleRenderBlit(camera);
}

bool PxSprite::isSimpleRenderBlit(const std::shared_ptr<PxCamera>& camera) {
    if (!scale) return false;
    bool result = (angle == 0 || bakedRotationAngle > 0) && scale.x() == 1 && scale.y() == 1 && !blend;
    if (!result) return false;
    return camera ? isPixelPerfectRender(camera) : pixelPerfectRender.value_or(false);
}

void PxSprite::drawComplex(const std::shared_ptr<PxCamera>& camera) {
    if (!camera || !_frame || !_point) return;
    _frame->prepareMatrix(_matrix, 0, checkFlipX(), checkFlipY());
    // Brings the pivot to (0, 0) so that scaling and turning happen around it; the last translate
    // puts it back at its place on screen. With origin 8, scale 2 and _point 100, the frame's left
    // edge goes 0, -8, -16 and ends at 100 + 8 - 16 = 92.
    _matrix.translate(-origin.x(), -origin.y());
    _matrix.scale(scale.x(), scale.y());
    // A prerotated sheet already shows the angle in its frame.
    if (bakedRotationAngle <= 0) {
        // Sine and cosine are kept between draws and renewed only after set_angle has changed the
        // angle.
        if (_angleChanged) {
            const double radians = angle * (std::numbers::pi / 180);
            _sinAngle = std::sin(radians);
            _cosAngle = std::cos(radians);
            _angleChanged = false;
        }
        if (angle != 0) _matrix.rotateByCosSin(_cosAngle, _sinAngle);
    }
    _point.set_x(_point.x() + origin.x());
    _point.set_y(_point.y() + origin.y());
    _matrix.translate(_point.x(), _point.y());
    if (isPixelPerfectRender(camera)) {
        // Only the translation is floored; scale and rotation keep their fractions. Flooring goes
        // towards the lower pixel, so -0.5 becomes -1.
        _matrix.tx = std::floor(_matrix.tx);
        _matrix.ty = std::floor(_matrix.ty);
    }
    camera->drawPixels(_frame, framePixels, _matrix, &colorTransform, blend, antialiasing, shader);
}

void PxSprite::drawSimple(const std::shared_ptr<PxCamera>& camera) {
    if (!camera || !_point) return;
    if (isPixelPerfectRender(camera)) {
        _point.set_x(std::floor(_point.x()));
        _point.set_y(std::floor(_point.y()));
    }
    // Expects _point to hold this camera's screen position with the offset already taken off, as
    // drawOnCameras prepares it.
    _flashPoint.x = _point.x();
    _flashPoint.y = _point.y();
    camera->copyPixels(_frame, framePixels, _flashRect, _flashPoint, &colorTransform, blend, antialiasing);
}

bool PxSprite::isOnScreen(const std::shared_ptr<PxCamera>& camera) {
    const PxCamera* cam = camera ? camera.get() : PxG::camera.get();
    if (!cam || !_point || !offset || !origin || !scale || !_halfSize) return false;
    const double scrollX = cam->scroll ? cam->scroll->x : 0;
    const double scrollY = cam->scroll ? cam->scroll->y : 0;
    const double factorX = scrollFactor ? scrollFactor.x() : 1;
    const double factorY = scrollFactor ? scrollFactor.y() : 1;
    const double minX = x - offset.x() - scrollX * factorX;
    const double minY = y - offset.y() - scrollY * factorY;

    double left = minX, top = minY;
    double w = frameWidth;
    double h = frameHeight;
    if (!((angle == 0 || bakedRotationAngle > 0) && scale.x() == 1 && scale.y() == 1)) {
        // Every rotation about the origin stays inside the square around the
        // origin whose half side is the origin's farthest frame edge times
        // the square root of two.
        double radiusX = _halfSize.x();
        // With the pivot at the centre the reach is half the frame; otherwise it is the distance
        // to the farther edge, so origin 0 on a 32-pixel frame reaches 32.
        if (origin.x() != radiusX) radiusX = std::max(std::abs(frameWidth - origin.x()), std::abs(origin.x()));
        double radiusY = _halfSize.y();
        if (origin.y() != radiusY) radiusY = std::max(std::abs(frameHeight - origin.y()), std::abs(origin.y()));
        radiusX *= std::abs(scale.x());
        radiusY *= std::abs(scale.y());
        // A 32x16 frame turned about its centre has reaches 16 and 8, so the radius is about 22.6
        // and the square about 45.3 wide, starting 6.6 pixels left of minX. The true corner
        // distance is only about 17.9, so the test may accept a sprite just outside the view.
        const double radius = std::max(radiusX, radiusY) * 1.41421356237;
        left = minX + origin.x() - radius;
        top = minY + origin.y() - radius;
        w = h = radius * 2;
    }
    _point.set(left, top);
    // Strict on every side: a box that only touches an edge is off screen.
    return left + w > cam->viewOffsetX && left < cam->viewOffsetWidth && top + h > cam->viewOffsetY &&
           top < cam->viewOffsetHeight;
}

void PxSprite::stamp(const std::shared_ptr<PxSprite>& brush, std::int32_t stampX, std::int32_t stampY) {
    static constexpr const char* NO_GRAPHICS = "Cannot stamp to or from a PxSprite with no graphics.";
    // Runs before the checks because it may load the default image into a brush that has no frame,
    // which also gives that brush a graphic.
    if (brush) brush->drawFrame();
    if (!brush || !graphic || !brush->graphic || !graphic->bitmap) throw lang::Exception(NO_GRAPHICS);
    auto source = brush->framePixels;
    // A brush that could not paint its frame (no frame at all) adds nothing.
    if (!source) return;
    auto& target = *graphic->bitmap;
    // The stamp position counts from this sprite's frame corner, so the frame's place inside the
    // graphic is added to reach bitmap coordinates.
    const double frameX = frame && frame->frame ? frame->frame->x : 0;
    const double frameY = frame && frame->frame ? frame->frame->y : 0;

    if (isSimpleRenderBlit(nullptr)) {
        _flashPoint.x = stampX + frameX;
        _flashPoint.y = stampY + frameY;
        _flashRect2.x = 0;
        _flashRect2.y = 0;
        _flashRect2.width = source->width();
        _flashRect2.height = source->height();
        target.copyPixels(*source, _flashRect2, _flashPoint, nullptr, std::nullopt, true);
        // Returns the shared rectangle to the size of the whole target graphic, the state
        // resetHelpers leaves it in.
        _flashRect2.width = target.width();
        _flashRect2.height = target.height();
    } else {
        _matrix.identity();
        // Scales and turns the brush around its own origin, as drawComplex does: stamped at 10
        // with origin 8 and scale 2, its left edge lands at 10 + 8 - 16 = 2 when frameX is 0.
        _matrix.translate(-brush->origin.x(), -brush->origin.y());
        _matrix.scale(brush->scale.x(), brush->scale.y());
        if (brush->angle != 0) _matrix.rotate(brush->angle * std::numbers::pi / 180);
        _matrix.translate(stampX + frameX + brush->origin.x(), stampY + frameY + brush->origin.y());
        target.draw(*source, _matrix, std::nullopt, brush->blend, std::nullopt, brush->antialiasing);
    }
    // Blitting shows framePixels, a copy painted earlier, so this sprite has to repaint before the
    // changed bitmap becomes visible.
    if (PxG::renderBlit) {
        dirty = true;
        calcFrame();
    }
}
