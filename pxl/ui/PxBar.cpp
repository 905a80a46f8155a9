/*
 * Shows a number as a partly filled bar, in one of two rendering modes. Every change of value goes
 * through set_value(), which clamps it, runs the end actions and then has updateFilledBar() work
 * out the filled rectangle. In blit mode that rectangle is copied over the back image into the
 * sprite's pixels; in tile mode it clips a second frame, which draw() puts over the sprite's own.
 * The image makers meet in install(), except for pictures, which are set directly. update() polls
 * the parent's field and passes a differing number on to set_value().
 */
#include "pxl/ui/PxBar.h"

#include "lang/ClassInfo.h"
#include "lang/Exception.h"
#include "lang/Std.h"
#include "platform/display/BitmapData.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/graphics/frames/PxFrame.h"
#include "pxl/graphics/frames/PxImageFrame.h"
#include "pxl/math/PxPoint.h"
#include "pxl/math/PxRect.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"
#include "pxl/util/LabelValuePair.h"
#include "pxl/util/PxGradient.h"
#include "pxl/util/PxStringUtil.h"

#include <cmath>
#include <numbers>

// Writing "value" by name runs set_value(), with its clamping, callbacks and redraw. The size,
// min, max and range are bare fields: writing them by name redraws nothing, and range does not
// follow min or max.
LANG_DEFINE_CLASS(PxBar, "pxl.ui.PxBar", [](lang::ClassInfo& c) {
    c.property("value", &PxBar::value, &PxBar::set_value);
    c.accessor("percent", &PxBar::get_percent);
    c.field("min", &PxBar::min);
    c.field("max", &PxBar::max);
    c.field("range", &PxBar::range);
    c.field("numDivisions", &PxBar::numDivisions);
    c.field("killOnEmpty", &PxBar::killOnEmpty);
    c.field("fixedPosition", &PxBar::fixedPosition);
    c.field("barWidth", &PxBar::barWidth);
    c.field("barHeight", &PxBar::barHeight);
    c.field("parentVariable", &PxBar::parentVariable);
})

namespace {

// floor(v), except that a v within a rounding error of a whole number is
// that number: 0.29 × 100 comes out as 28.999999999999996, which stands
// for 29, not 28.
double floorOfExact(double v) {
    const double nearest = std::round(v);
    // The tolerance is relative for large numbers and 1e-9 at the least. 28.999999999999996 is
    // about 4e-15 away from 29 and becomes 29; 28.9 is too far away and becomes 28.
    if (std::abs(v - nearest) <= 1e-9 * std::max(1.0, std::abs(nearest))) return nearest;
    return std::floor(v);
}

// NaN for a non-number is deliberate: NaN differs from every value, so the comparison in update()
// then always asks for a fresh read.
double numberOf(const lang::Dynamic& v) {
    if (v.isNumber()) return v.asFloat();
    return std::nan("");
}

}  // namespace

void PxBar::init(double x_, double y_, std::optional<PxBarFillDirection> direction, std::int32_t width,
                 std::int32_t height, const lang::Dynamic& parent_, const std::optional<std::string>& variable,
                 double min_, double max_, bool showBorder) {
    // _maxPercent and numDivisions come first because the image making and setRange() below divide
    // by them. killOnEmpty is off before setRange() runs, so a value that starts at min cannot
    // kill the bar during its own set-up.
    _maxPercent = 100;
    numDivisions = 100;
    killOnEmpty = false;
    fixedPosition = true;
    Super::init(x_, y_);
    barWidth = width;
    barHeight = height;
    _filledBarPoint = platform::Point(0, 0);
    _filledBarRect = platform::Rectangle(0, 0, 0, 0);
    if (PxG::renderBlit) {
        _zeroOffset = platform::Point(0, 0);
        _emptyBarRect = platform::Rectangle(0, 0, 0, 0);
        makeGraphic(barWidth, barHeight, PxColor(0), true);
    } else {
        _filledPxRect = PxRect::get(0, 0, 0, 0);
    }
    if (!parent_.isNull()) {
        set_parent(parent_);
        parentVariable = variable.value_or("");
    }
    // The direction comes before the images and the range, as both need the fill axis. The range
    // comes last: its set_value() call fills or clips the images, which must exist by then.
    set_fillDirection(direction.value_or(PxBarFillDirection::LEFT_TO_RIGHT));
    createFilledBar(PxColor(0xFF005100u), PxColor(0xFF00F400u), showBorder);
    setRange(min_, max_);
}

// An object that has been freed leaves the weak pointer empty, and _parentRecord is null whenever
// an object was set, so the answer is null and update() stops following.
lang::Dynamic PxBar::get_parent() const {
    if (auto object = _parentObject.lock()) return lang::Dynamic(object);
    return _parentRecord;
}

void PxBar::set_parent(const lang::Dynamic& parent_) {
    // Both holders are cleared first, so at most one of them is set and a former parent cannot
    // show through.
    _parentObject.reset();
    _parentRecord = lang::Dynamic();
    if (parent_.isInstance())
        _parentObject = parent_.asInstance();
    else
        _parentRecord = parent_;
}

lang::Dynamic PxBar::readParentField(const std::string& name) const { return get_parent().field(name); }

void PxBar::setRange(double min_, double max_) {
    // NaN ends are refused too: a range with one would fill nothing ever.
    if (!(min_ < max_)) throw lang::Exception("PxBar: max cannot be less than or equal to min");
    min = min_;
    max = max_;
    range = max - min;
    // For a range of 0 to 50, pct is 0.5 value units per percent; a fill axis 200 pixels long
    // gives pxPerPercent 2.
    pct = range / _maxPercent;
    pxPerPercent = (_fillHorizontal ? barWidth : barHeight) / static_cast<double>(_maxPercent);
    // NaN needs its own branch because std::clamp would hand it back unchanged. Either way
    // set_value() runs, so a value resting on an end fires that end's callback again even if it
    // did not move.
    if (std::isnan(value))
        set_value(min);
    else
        set_value(std::clamp(value, min, max));
}

double PxBar::set_value(double v) {
    double clamped = v;
    if (clamped > max) clamped = max;
    if (clamped < min) clamped = min;
    value = clamped;
    // The callbacks run whenever a set leaves the value on an end, not just on arrival there. Each
    // test reads the member again, so an emptyCallback that sets a higher value also prevents the
    // kill. The redraw comes last and shows whatever value the callbacks left.
    if (value == min && emptyCallback) emptyCallback();
    if (value == max && filledCallback) filledCallback();
    if (value == min && killOnEmpty) kill();
    updateBar();
    return v;
}

double PxBar::get_percent() const {
    // set_value() never leaves the value above max, but a direct write to the fields can; the
    // percentage then stops at 100. Otherwise it is rounded down: 7 in a range of 0 to 20 gives
    // 35, and 0.5 in 0 to 100 gives 0.
    if (value > max) return _maxPercent;
    return floorOfExact((value - min) / range * _maxPercent);
}

void PxBar::updateValueFromParent() {
    lang::Dynamic field = readParentField(parentVariable);
    // A missing or non-numeric field counts as 0, which set_value() then clamps: with a range of
    // 10 to 20 the bar shows 10.
    set_value(field.isNumber() ? field.asFloat() : 0.0);
}

PxBarFillDirection PxBar::set_fillDirection(PxBarFillDirection direction) {
    fillDirection = direction;
    // Only the axis is derived here and nothing is redrawn; the new direction shows when
    // updateFilledBar() next runs.
    switch (direction) {
        case PxBarFillDirection::LEFT_TO_RIGHT:
        case PxBarFillDirection::RIGHT_TO_LEFT:
        case PxBarFillDirection::HORIZONTAL_INSIDE_OUT:
        case PxBarFillDirection::HORIZONTAL_OUTSIDE_IN: _fillHorizontal = true; break;
        default: _fillHorizontal = false; break;
    }
    return direction;
}

// The key must name everything that changes the pixels, or two different bars would share one
// cached image. The border colour goes in only when a border is drawn, so bars without one share
// an image whatever border colour was passed.
std::string PxBar::colorKey(Side side, PxColor color, bool showBorder, PxColor border) const {
    std::string key = side == Side::EMPTY ? "empty: " : "filled: ";
    key += std::to_string(barWidth) + "x" + std::to_string(barHeight) + ":" + color.toHexText();
    if (showBorder) key += ",border: " + border.toHexText();
    return key;
}

std::string PxBar::gradientKey(const std::vector<PxColor>& colors, std::int32_t chunkSize, std::int32_t rotation,
                               bool showBorder, PxColor border) const {
    // No side is named here, so a back and a front with the same gradient, size and border use one
    // cached image.
    std::string key = "Gradient:" + std::to_string(barWidth) + "x" + std::to_string(barHeight) + ",colors:[";
    for (PxColor c : colors) key += c.toHexText() + ",";
    key += "],chunkSize: " + std::to_string(chunkSize) + ",rotation: " + std::to_string(rotation);
    if (showBorder) key += ",border: " + border.toHexText();
    return key;
}

std::shared_ptr<platform::BitmapData> PxBar::makeColored(PxColor color, bool showBorder, PxColor border) const {
    // Going through int32 keeps the bits: 0xFF005100 is negative as a signed number and returns to
    // the same unsigned one.
    const auto argb = [](PxColor c) { return static_cast<std::uint32_t>(static_cast<std::int32_t>(c)); };
    // With a border the whole bitmap starts in the border colour and the fill covers all but a
    // one-pixel rim: a 100 by 10 bar gets a 98 by 8 inside.
    auto bmp = lang::make<platform::BitmapData>(barWidth, barHeight, true, argb(showBorder ? border : color));
    if (showBorder) bmp->fillRect(platform::Rectangle(1, 1, barWidth - 2, barHeight - 2), argb(color));
    return bmp;
}

std::shared_ptr<platform::BitmapData> PxBar::makeGradient(const std::vector<PxColor>& colors, std::int32_t chunkSize,
                                                          std::int32_t rotation, bool showBorder,
                                                          PxColor border) const {
    if (!showBorder)
        return PxGradient::createGradientBitmapData(static_cast<std::uint32_t>(barWidth),
                                                    static_cast<std::uint32_t>(barHeight), colors,
                                                    static_cast<std::uint32_t>(chunkSize), rotation);
    auto bmp = lang::make<platform::BitmapData>(barWidth, barHeight, true,
                                                static_cast<std::uint32_t>(static_cast<std::int32_t>(border)));
    // The gradient is laid at (1, 1) and is two pixels smaller each way, which leaves the border
    // colour showing as a one-pixel rim.
    PxGradient::overlayGradientOnBitmapData(bmp, barWidth - 2, barHeight - 2, colors, 1, 1, chunkSize, rotation);
    return bmp;
}

void PxBar::ensureCanvas() {
    // The frame's source size tells what size the canvas was made for, so a new one is made only
    // when there is none or when barWidth or barHeight has changed since.
    if (!graphic || !frame || !frame->sourceSize || frame->sourceSize->x != barWidth ||
        frame->sourceSize->y != barHeight)
        makeGraphic(barWidth, barHeight, PxColor(0), true);
}

void PxBar::install(Side side, const std::string& key,
                    const std::function<std::shared_ptr<platform::BitmapData>()>& make) {
    if (PxG::renderTile) {
        // make() runs only when the key is new; an equal bar made earlier has already paid for the
        // image. If the cache has nothing to give afterwards, this side keeps the image it had.
        if (!PxG::bitmap->hasKey(key)) PxG::bitmap->add(make(), false, key);
        auto cached = PxG::bitmap->getByKey(key);
        if (!cached) return;
        if (side == Side::EMPTY)
            set_frames(cached->get_imageFrame());
        else
            set_frontFrames(cached->get_imageFrame());
        return;
    }
    // The canvas follows the bar's size (the toolkit resizes a bar by
    // writing barWidth and barHeight and making the images again).
    ensureCanvas();
    if (side == Side::EMPTY) {
        _emptyBar = make();
        _emptyBarRect = platform::Rectangle(0, 0, barWidth, barHeight);
        updateEmptyBar();
    } else {
        _filledBar = make();
        _filledBarRect = platform::Rectangle(0, 0, barWidth, barHeight);
        updateFilledBar();
    }
}

PxBar& PxBar::createFilledBar(PxColor empty, PxColor fill, bool showBorder, PxColor border) {
    // The back goes first: in blit mode it is copied over the whole canvas and would cover a fill
    // drawn before it.
    createColoredEmptyBar(empty, showBorder, border);
    createColoredFilledBar(fill, showBorder, border);
    return *this;
}

PxBar& PxBar::createColoredEmptyBar(PxColor empty, bool showBorder, PxColor border) {
    // The lambda captures by reference, which holds because install() calls it before returning
    // and does not store it.
    install(Side::EMPTY, colorKey(Side::EMPTY, empty, showBorder, border),
            [&] { return makeColored(empty, showBorder, border); });
    return *this;
}

PxBar& PxBar::createColoredFilledBar(PxColor fill, bool showBorder, PxColor border) {
    install(Side::FILLED, colorKey(Side::FILLED, fill, showBorder, border),
            [&] { return makeColored(fill, showBorder, border); });
    return *this;
}

PxBar& PxBar::createGradientBar(const std::vector<PxColor>& empty, const std::vector<PxColor>& fill,
                                std::int32_t chunkSize, std::int32_t rotation, bool showBorder, PxColor border) {
    createGradientEmptyBar(empty, chunkSize, rotation, showBorder, border);
    createGradientFilledBar(fill, chunkSize, rotation, showBorder, border);
    return *this;
}

PxBar& PxBar::createGradientEmptyBar(const std::vector<PxColor>& empty, std::int32_t chunkSize,
                                     std::int32_t rotation, bool showBorder, PxColor border) {
    install(Side::EMPTY, gradientKey(empty, chunkSize, rotation, showBorder, border),
            [&] { return makeGradient(empty, chunkSize, rotation, showBorder, border); });
    return *this;
}

PxBar& PxBar::createGradientFilledBar(const std::vector<PxColor>& fill, std::int32_t chunkSize,
                                      std::int32_t rotation, bool showBorder, PxColor border) {
    install(Side::FILLED, gradientKey(fill, chunkSize, rotation, showBorder, border),
            [&] { return makeGradient(fill, chunkSize, rotation, showBorder, border); });
    return *this;
}

PxBar& PxBar::createImageBar(const lang::Dynamic& empty, const lang::Dynamic& fill, PxColor emptyBackground,
                             PxColor fillBackground) {
    // The order matters in blit mode for size too: the empty picture sets barWidth and barHeight,
    // and the filled one is then cut to them.
    createImageEmptyBar(empty, emptyBackground);
    createImageFilledBar(fill, fillBackground);
    return *this;
}

PxBar& PxBar::createImageEmptyBar(const lang::Dynamic& empty, PxColor emptyBackground) {
    auto picture = empty.isNull() ? nullptr : PxG::bitmap->add(empty, false, std::nullopt);
    if (!picture) return createColoredEmptyBar(emptyBackground, false);
    if (PxG::renderTile) {
        set_frames(picture->get_imageFrame());
        return *this;
    }
    // The bar takes a copy because destroy() disposes of _emptyBar, and the cached picture may
    // have other users. The new size must be stored before ensureCanvas(), which compares the
    // canvas with it.
    _emptyBar = picture->bitmap->clone();
    barWidth = _emptyBar->width();
    barHeight = _emptyBar->height();
    _emptyBarRect = platform::Rectangle(0, 0, barWidth, barHeight);
    ensureCanvas();
    updateEmptyBar();
    return *this;
}

PxBar& PxBar::createImageFilledBar(const lang::Dynamic& fill, PxColor fillBackground) {
    auto picture = fill.isNull() ? nullptr : PxG::bitmap->add(fill, false, std::nullopt);
    if (!picture) return createColoredFilledBar(fillBackground, false);
    if (PxG::renderTile) {
        set_frontFrames(picture->get_imageFrame());
        return *this;
    }
    _filledBar = picture->bitmap->clone();
    _filledBarRect = platform::Rectangle(0, 0, barWidth, barHeight);
    ensureCanvas();
    // An empty picture may have changed the bar's size since setRange() last worked this out.
    pxPerPercent = (_fillHorizontal ? barWidth : barHeight) / static_cast<double>(_maxPercent);
    updateFilledBar();
    return *this;
}

std::shared_ptr<PxImageFrame> PxBar::get_frontFrames() const { return PxG::renderTile ? frontFrames : nullptr; }

std::shared_ptr<PxImageFrame> PxBar::set_frontFrames(const std::shared_ptr<PxImageFrame>& frames_) {
    if (!PxG::renderTile) {
        if (frames_ && frames_->get_frame()) createImageFilledBar(lang::Dynamic(frames_->get_frame()->paint()));
        return frames_;
    }
    // The old graphic is looked up before frontFrames is replaced, since it is reached through
    // that member. The new one is counted before the old one is released, and setting frames of
    // the same graphic again leaves its count alone.
    auto before = frontFrames ? frontFrames->parent.lock() : nullptr;
    auto after = frames_ ? frames_->parent.lock() : nullptr;
    // The front graphic is in use while the bar shows it, so the cache does
    // not free it under the bar.
    if (after && after != before) after->set_useCount(after->get_useCount() + 1);
    frontFrames = frames_;
    auto whole = frames_ ? frames_->get_frame() : nullptr;
    if (whole) {
        // The bar keeps its own copy of the whole frame, because updateFilledBar() later clips
        // into _frontFrame and destroy() destroys it; the shared frame must stay whole.
        _frontFrame = whole->copyTo(_frontFrame);
    } else {
        if (_frontFrame) _frontFrame->destroy();
        _frontFrame = nullptr;
    }
    if (before && before != after) before->set_useCount(before->get_useCount() - 1);
    return frames_;
}

void PxBar::updateBar() {
    // In blit mode the back is repainted first to wipe the previous fill; without that a falling
    // value would leave its old pixels behind. In tile mode the back is the sprite's own frame and
    // needs no work.
    if (PxG::renderBlit) updateEmptyBar();
    updateFilledBar();
}

void PxBar::updateEmptyBar() {
    if (!PxG::renderBlit) return;
    auto pixels = get_pixels();
    if (!pixels || !_emptyBar || !_emptyBarRect || !_zeroOffset) return;
    pixels->copyPixels(*_emptyBar, *_emptyBarRect, *_zeroOffset);
    dirty = true;
}

void PxBar::updateFilledBar() {
    const double p = (value - min) / range;
    const double pf = p * _maxPercent;
    // The rectangle starts at the full size on both axes, since the last call may have narrowed
    // it; only the fill axis is cut below.
    _filledBarRect.width = barWidth;
    _filledBarRect.height = barHeight;
    const double size = _fillHorizontal ? barWidth : barHeight;
    // The length of one division in pixels; the lower bound of 1 keeps a numDivisions of 0 from
    // dividing by zero.
    const double step = size / std::max(numDivisions, 1);
    // Whole steps of the fill; a quotient that rounding left just below a
    // whole number counts as that number (value 29 of 100 fills 29 pixels).
    const std::int32_t n = lang::Std::toInt(floorOfExact(p * size / step));
    // The pixel length is rounded only after whole steps are counted. With 50 pixels, 4 divisions
    // and 60 percent, step is 12.5, 30 / 12.5 = 2.4 gives n = 2, and the fill is 25. At 30 percent
    // n is 1, and 12.5 rounds up to 13.
    const double fill = std::floor(n * step + 0.5);
    if (_fillHorizontal)
        _filledBarRect.width = fill;
    else
        _filledBarRect.height = fill;

    // At min no front is placed. Blit mode already has the bare back from updateEmptyBar(); tile
    // mode keeps its old clip, but draw() skips the front at 0 percent.
    if (pf > 0) {
        const double w = _filledBarRect.width;
        const double h = _filledBarRect.height;
        switch (fillDirection) {
            case PxBarFillDirection::LEFT_TO_RIGHT:
            case PxBarFillDirection::TOP_TO_BOTTOM: break;
            case PxBarFillDirection::RIGHT_TO_LEFT:
                // Source and destination move together, so the picture stays in place and is
                // uncovered from the right: a fill of 30 on a 100-pixel bar shows pixels 70 to 99
                // at x 70.
                _filledBarRect.x = barWidth - w;
                _filledBarPoint.x = barWidth - w;
                break;
            case PxBarFillDirection::BOTTOM_TO_TOP:
                _filledBarRect.y = barHeight - h;
                _filledBarPoint.y = barHeight - h;
                break;
            case PxBarFillDirection::HORIZONTAL_INSIDE_OUT:
                // The strip is centred and cut to a whole pixel: 100 wide with a fill of 25 gives
                // 37.5, so x is 37.
                _filledBarRect.x = lang::Std::toInt(barWidth * 0.5 - w * 0.5);
                _filledBarPoint.x = _filledBarRect.x;
                break;
            case PxBarFillDirection::HORIZONTAL_OUTSIDE_IN:
                // Here the shown strip is what the fill leaves over, so it shrinks as the value
                // rises: on 100 pixels a fill of 30 gives a width of 70 and a destination x of 15,
                // and a full bar gives width 0.
                _filledBarRect.width = lang::Std::toInt(size - fill);
                _filledBarPoint.x = lang::Std::toInt((barWidth - _filledBarRect.width) * 0.5);
                break;
            case PxBarFillDirection::VERTICAL_INSIDE_OUT:
                _filledBarRect.y = lang::Std::toInt(barHeight * 0.5 - h * 0.5);
                _filledBarPoint.y = _filledBarRect.y;
                break;
            case PxBarFillDirection::VERTICAL_OUTSIDE_IN:
                _filledBarRect.height = lang::Std::toInt(size - fill);
                _filledBarPoint.y = lang::Std::toInt((barHeight - _filledBarRect.height) * 0.5);
                break;
        }
        if (PxG::renderBlit) {
            if (auto pixels = get_pixels(); pixels && _filledBar)
                pixels->copyPixels(*_filledBar, _filledBarRect, _filledBarPoint, nullptr, std::nullopt, true);
        } else if (frontFrames && _filledPxRect) {
            _filledPxRect->x = std::floor(_filledBarRect.x + 0.5);
            _filledPxRect->y = std::floor(_filledBarRect.y + 0.5);
            _filledPxRect->width = std::floor(_filledBarRect.width + 0.5);
            _filledPxRect->height = std::floor(_filledBarRect.height + 0.5);
            // Under one percent the previous clip is kept, as draw() leaves the front out when
            // get_percent() is 0.
            if (lang::Std::toInt(pf) > 0) {
                // The clip is cut from the whole frame each time, not from the last clip, so a
                // rising value gets back the pixels a lower one had cut off.
                if (auto whole = frontFrames->get_frame()) _frontFrame = whole->clipTo(_filledPxRect, _frontFrame);
            }
        }
    }
    if (PxG::renderBlit) dirty = true;
}

void PxBar::update(double elapsed) {
    lang::Dynamic parent = get_parent();
    if (!parent.isNull()) {
        lang::Dynamic field = parent.field(parentVariable);
        // The comparison is with the clamped value. A field of 150 on a bar with max 100 differs
        // on every update, so set_value() and its callbacks run each time, whereas an unchanged
        // field inside the range costs only the read.
        if (field.isNull() || numberOf(field) != value) updateValueFromParent();
        if (!fixedPosition) {
            const double ox = positionOffset ? positionOffset->x : 0;
            const double oy = positionOffset ? positionOffset->y : 0;
            set_x(numberOf(parent.field("x")) + ox);
            set_y(numberOf(parent.field("y")) + oy);
        }
    }
    // The base update comes after the move, so it starts from the position taken from the parent
    // in this same call.
    Super::update(elapsed);
}

void PxBar::draw() {
    // The base class draws the sprite's own frame, which in tile mode is the back, so the front
    // must follow it. In blit mode that frame already holds both images and nothing more is drawn.
    Super::draw();
    if (!PxG::renderTile) return;
    if (alpha == 0 || !(get_percent() > 0) || !_frontFrame || _frontFrame->type == PxFrame::EMPTY) return;
    if (!_point || !offset || !origin || !scale) return;
    auto cams = get_cameras();
    if (!cams) return;
    for (std::size_t i = 0; i < cams->size(); ++i) {
        auto camera = (*cams)[i];
        if (!camera || !camera->visible || !camera->exists || !isOnScreen(camera)) continue;
        getScreenPosition(_point, camera)->subtractPoint(offset);
        _frontFrame->prepareMatrix(_matrix, 0, flipX, flipY);
        // The order of the steps matters: the origin is moved to (0, 0) so that scaling and
        // turning happen around it, and the last translation puts it back on the screen. With
        // origin x 50, scale 2 and a screen x of 200, the left edge goes 0, -50, -100 and lands at
        // 150.
        _matrix.translate(-origin.x(), -origin.y());
        _matrix.scale(scale.x(), scale.y());
        if (angle != 0) {
            // Sine and cosine are kept between draws and worked out again only after the angle has
            // changed; the flag is cleared so that further cameras reuse them.
            if (_angleChanged) {
                const double radians = angle * (std::numbers::pi / 180);
                _sinAngle = std::sin(radians);
                _cosAngle = std::cos(radians);
                _angleChanged = false;
            }
            _matrix.rotateByCosSin(_cosAngle, _sinAngle);
        }
        _point.set(_point.x() + origin.x(), _point.y() + origin.y());
        // The rounding comes after the origin is added, so it is the final translation that lands
        // on whole pixels.
        if (isPixelPerfectRender(camera)) _point.set(std::floor(_point.x()), std::floor(_point.y()));
        _matrix.translate(_point.x(), _point.y());
        camera->drawPixels(_frontFrame, nullptr, _matrix, &colorTransform, blend, antialiasing, shader);
    }
}

std::shared_ptr<platform::BitmapData> PxBar::set_pixels(const std::shared_ptr<platform::BitmapData>& pixels) {
    // In tile mode the bar's looks come from its two cached frames, so the bitmap is handed back
    // without being stored.
    if (PxG::renderTile) return pixels;
    return Super::set_pixels(pixels);
}

void PxBar::destroy() {
    // Each member is released only if set and then cleared, so a second call neither returns an
    // object to its pool twice nor lowers the use count again.
    if (positionOffset) positionOffset->put();
    positionOffset = nullptr;
    if (_emptyBar) _emptyBar->dispose();
    if (_filledBar) _filledBar->dispose();
    _emptyBar = nullptr;
    _filledBar = nullptr;
    _emptyBarRect.reset();
    _zeroOffset.reset();
    if (frontFrames) {
        // The graphic is looked up through frontFrames before that is dropped, and its count falls
        // only once the bar no longer holds the frames.
        auto front = frontFrames->parent.lock();
        frontFrames = nullptr;
        if (front) front->set_useCount(front->get_useCount() - 1);
    }
    if (_frontFrame) _frontFrame->destroy();
    _frontFrame = nullptr;
    if (_filledPxRect) _filledPxRect->put();
    _filledPxRect = nullptr;
    _filledBarRect = platform::Rectangle();
    _filledBarPoint = platform::Point();
    // Clearing the parent and the callbacks lets go of the record and of whatever the callbacks
    // captured, which could otherwise keep other objects alive.
    set_parent(lang::Dynamic());
    emptyCallback = nullptr;
    filledCallback = nullptr;
    Super::destroy();
}

std::string PxBar::toString() const {
    // The percent figures are the stored ones, from the last setRange() or, for pixels per
    // percent, a later blit-mode createImageFilledBar(), so a direct write to the fields does not
    // show in them.
    return PxStringUtil::getDebugString({
        LabelValuePair::getWeak("min", min),
        LabelValuePair::getWeak("max", max),
        LabelValuePair::getWeak("range", range),
        LabelValuePair::getWeak("%", pct),
        LabelValuePair::getWeak("px/%", pxPerPercent),
        LabelValuePair::getWeak("value", value),
    });
}
