/*
 * Runs a skinnable push button with an optional toggle, covering its pointer states, its labels
 * and the bitmap its animations are cut from. Both skin loaders cut or stretch one frame per
 * state, stack the frames into a vertical strip and hand it to loadGraphic; graphicLoaded then
 * sets up the toggled animations and drops the intermediate frames from the bitmap cache. Pointer
 * handlers switch the label and its colour for the new state and report the event to PxUI.
 * Resizing depends on the sources, slices and source size that loadGraphicSlice9 keeps, since
 * doResize feeds them back into it. The label position is always the button position plus a
 * centring offset plus a per-status offset, recomputed on moves and on updates.
 */
#include "pxl/addons/ui/controls/PxUITypedButton.h"

#include "lang/ClassInfo.h"
#include "lang/Exception.h"
#include "lang/Std.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"
#include "pxl/PxG.h"
#include "pxl/addons/ui/layout/PxUI.h"
#include "pxl/addons/ui/controls/PxUI9SliceSprite.h"
#include "pxl/addons/ui/controls/PxUISprite.h"
#include "pxl/addons/ui/text/PxUIText.h"
#include "pxl/addons/ui/layout/U.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/input/PxInput.h"
#include "pxl/input/PxInputStatus.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"

#include <algorithm>
#include <cmath>
#include <utility>

// The two properties are bound with their setters, so a write by name runs the same code as a
// direct call; writing "toggled" also switches the animation. The fields are bound directly and
// take effect when they are next read. The accessors are given a getter only.
LANG_DEFINE_CLASS(PxUITypedButton, "pxl.addons.ui.PxUITypedButton", [](lang::ClassInfo& c) {
    c.property("toggled", &PxUITypedButton::toggled, &PxUITypedButton::set_toggled);
    c.property("skipButtonUpdate", &PxUITypedButton::skipButtonUpdate, &PxUITypedButton::set_skipButtonUpdate);
    c.field("has_toggle", &PxUITypedButton::has_toggle);
    c.field("broadcastToPxUI", &PxUITypedButton::broadcastToPxUI);
    c.field("resize_ratio", &PxUITypedButton::resize_ratio);
    c.field("round_labels", &PxUITypedButton::round_labels);
    c.field("autoResizeLabel", &PxUITypedButton::autoResizeLabel);
    c.accessor("justMousedOver", &PxUITypedButton::get_justMousedOver);
    c.accessor("mouseIsOver", &PxUITypedButton::get_mouseIsOver);
    c.accessor("mouseIsOut", &PxUITypedButton::get_mouseIsOut);
    c.accessor("justMousedOut", &PxUITypedButton::get_justMousedOut);
})

namespace {


using Bitmap = std::shared_ptr<platform::BitmapData>;

// A bitmap given as a skin asset has no id: it is named once, by identity,
// for as long as it lives.
std::string bitmapName(const Bitmap& bitmap) {
    // Weak pointers keep this table from holding bitmaps alive. Every button shares the table, so
    // two buttons given the same bitmap get the same name and can arrive at the same skin key.
    static std::vector<std::pair<std::weak_ptr<platform::BitmapData>, std::string>> names;
    // The counter only goes up, so a name is not given out again after its bitmap has died. A new
    // bitmap therefore cannot match a skin cached for an old one.
    static std::int32_t count = 0;
    // Expired entries go before the search, which keeps the table as small as the number of named
    // bitmaps still alive.
    std::erase_if(names, [](const auto& entry) { return entry.first.expired(); });
    for (const auto& [held, name] : names)
        if (held.lock() == bitmap) return name;
    std::string name = "<bitmap " + std::to_string(++count) + ">";
    names.emplace_back(bitmap, name);
    return name;
}

bool isEmptyAsset(const lang::Dynamic& asset) {
    return asset.isNull() || (asset.isString() && asset.asString().empty());
}

// A transparent bitmap of `frames` frames of width x height. A size beyond
// what a bitmap may hold is refused by the bitmap with its own error.
Bitmap transparentBitmap(std::int32_t width, std::int32_t height, std::int32_t frames = 1) {
    // The product is taken in 64 bits because height times frames can pass the 32-bit range:
    // 1,000,000,000 x 3 is 3,000,000,000. Capping it at one above MAX_SIZE makes the cast to int
    // fit while the size stays too large to be accepted.
    const std::int64_t total = static_cast<std::int64_t>(height) * frames;
    const std::int64_t limit = platform::BitmapData::MAX_SIZE + 1;
    return lang::make<platform::BitmapData>(width, static_cast<int>(std::min(total, limit)), true, 0x00000000u);
}

void copyWhole(platform::BitmapData& target, const platform::BitmapData& source, double y) {
    target.copyPixels(source, source.rect(), platform::Point(0, y));
}

}  // namespace

void PxUITypedButton::init(double x_, double y_, lang::Func<void()> onClick) {
    resize_ratio = -1;
    resize_ratio_axis = 1;
    tile = 0;
    has_toggle = false;
    toggled = false;
    broadcastToPxUI = true;
    round_labels = true;
    skipButtonUpdate = false;
    autoResizeLabel = false;
    _autoCleanup = true;
    _assetsToCleanup.emplace();
    _no_graphic = false;
    Super::init(x_, y_, std::move(onClick));
    _centerLabelOffset = PxPoint::get(0, 0);
    // Cut to exactly three entries first, so that the toggled names land at 3 to 5.
    // updateStatusAnimation relies on this when it looks up status + 3.
    statusAnimations.resize(3);
    statusAnimations.insert(statusAnimations.end(), {"normal_toggled", "highlight_toggled", "pressed_toggled"});
    labelAlphas = {1.0, 1.0, 1.0};
    inputOver = lang::make<PxInput>(lang::Dynamic(0));
}

bool PxUITypedButton::set_toggled(bool value) {
    toggled = value;
    updateStatusAnimation();
    return toggled;
}

std::shared_ptr<PxSprite> PxUITypedButton::set_toggle_label(const std::shared_ptr<PxSprite>& value) {
    if (!label) return nullptr;
    toggle_label = value;
    return toggle_label;
}

bool PxUITypedButton::set_skipButtonUpdate(bool value) {
    skipButtonUpdate = value;
    return value;
}

bool PxUITypedButton::get_justMousedOver() const {
    return inputOver && inputOver->current == PxInputStatus::JUST_PRESSED;
}
bool PxUITypedButton::get_mouseIsOver() const {
    return inputOver &&
           (inputOver->current == PxInputStatus::PRESSED || inputOver->current == PxInputStatus::JUST_PRESSED);
}
// The plain opposite of get_mouseIsOver, so it is true when there is no inputOver.
bool PxUITypedButton::get_mouseIsOut() const { return !get_mouseIsOver(); }
bool PxUITypedButton::get_justMousedOut() const {
    return inputOver && inputOver->current == PxInputStatus::JUST_RELEASED;
}

void PxUITypedButton::resize(double w, double h) { doResize(w, h, true); }

void PxUITypedButton::doResize(double w, double h, bool redraw) {
    // The old size must be read before the redraw, which replaces the graphic. The resize_point
    // correction below needs the difference between old and new.
    const double oldWidth = get_width();
    const double oldHeight = get_height();
    double labelDiffX = 0, labelDiffY = 0;
    if (label) {
        // The margin between button and label is what a resize keeps. With a button 80 wide and a
        // label 60 wide the margin is 20, so resizing to 120 gives the label 100.
        labelDiffX = get_width() - label->get_width();
        labelDiffY = get_height() - label->get_height();
    }
    if (w <= 0) w = DEFAULT_WIDTH;
    if (h <= 0) h = DEFAULT_HEIGHT;
    if (redraw) {
        // The kept lists and settings go back in unchanged; only the size differs. _slice9_assets
        // is null after the built-in skin or after loadGraphicsUpOverDown, and then one of the
        // other two branches runs.
        if (_slice9_assets) {
            loadGraphicSlice9(_slice9_assets, lang::Std::toInt(w), lang::Std::toInt(h), _slice9_arrays, tile, resize_ratio, has_toggle,
                              _src_w, _src_h, _frame_indeces);
        } else if (_no_graphic) {
            // The frame count has to match has_toggle, because grabButtonFrame divides the strip
            // height by the same 6 or 3.
            auto blank = transparentBitmap(lang::Std::toInt(w), lang::Std::toInt(h), has_toggle ? 6 : 3);
            loadGraphicsUpOverDown(lang::Dynamic(blank));
        } else {
            // The default skin again, still a toggle skin for a toggle
            // button and still kept to its ratio.
            loadGraphicSlice9(nullptr, lang::Std::toInt(w), lang::Std::toInt(h), nullptr, tile, resize_ratio,
                              has_toggle);
        }
    }
    if (label && autoResizeLabel)
        if (auto resizable = std::dynamic_pointer_cast<IResizable>(label))
            resizable->resize(w - labelDiffX, h - labelDiffY);
    // Runs after the label has its new size and before set_x and set_y, which place the label with
    // the fresh offset.
    autoCenterLabel();
    // Moves the button against its growth. Going from 80 to 120 wide with resize_point x at 0.5
    // shifts it left by 20, so the centre stays put; at 0 the left edge stays put.
    if (resize_point) {
        set_x(x - (get_width() - oldWidth) * resize_point->x);
        set_y(y - (get_height() - oldHeight) * resize_point->y);
    }
}

void PxUITypedButton::autoCenterLabel() {
    if (!label || !_centerLabelOffset) return;
    double offsetX, offsetY;
    if (auto text = std::dynamic_pointer_cast<PxUIText>(label)) {
        offsetX = (get_width() - text->get_fieldWidth()) * 0.5;
        offsetY = (get_height() - text->get_height()) * 0.5;
    } else {
        offsetX = (get_width() - label->get_width()) * 0.5;
        offsetY = (get_height() - label->get_height()) * 0.5;
    }
    // Overwrites whatever setCenterLabelOffset stored, and doResize calls this method, so a
    // hand-set centring offset lasts only until the next resize. Lasting shifts belong in
    // labelOffsets. A button 80 wide with a label 50 wide gets an x offset of 15.
    _centerLabelOffset->set(offsetX, offsetY);
}

void PxUITypedButton::setAllLabelOffsets(double x_, double y_) {
    for (auto& point : labelOffsets)
        if (point) point->set(x_, y_);
}

void PxUITypedButton::setCenterLabelOffset(double x_, double y_) {
    if (_centerLabelOffset) _centerLabelOffset->set(x_, y_);
}

std::shared_ptr<PxPoint> PxUITypedButton::getCenterLabelOffset() const {
    // The caller owns the returned point and should put() it back when done, as copyStyle does.
    // Changing it does not move the label.
    return _centerLabelOffset ? PxPoint::get(_centerLabelOffset->x, _centerLabelOffset->y) : PxPoint::get(0, 0);
}

void PxUITypedButton::copyStyle(const std::shared_ptr<PxUITypedButton>& other) {
    if (!other) return;
    up_color = other->up_color;
    over_color = other->over_color;
    down_color = other->down_color;
    up_toggle_color = other->up_toggle_color;
    over_toggle_color = other->over_toggle_color;
    down_toggle_color = other->down_toggle_color;
    up_visible = other->up_visible;
    over_visible = other->over_visible;
    down_visible = other->down_visible;
    up_toggle_visible = other->up_toggle_visible;
    over_toggle_visible = other->over_toggle_visible;
    down_toggle_visible = other->down_toggle_visible;
    auto center = other->getCenterLabelOffset();
    setCenterLabelOffset(center->x, center->y);
    center->put();
    // Values are copied into this button's own points rather than sharing the other's pointers, so
    // a later change to one button leaves the other alone. Statuses that lack a point on either
    // side are skipped.
    for (std::size_t i = 0; i < other->labelOffsets.size() && i < labelOffsets.size(); ++i)
        if (other->labelOffsets[i] && labelOffsets[i])
            labelOffsets[i]->set(other->labelOffsets[i]->x, other->labelOffsets[i]->y);
    // Grows the list when needed but never shrinks it, so the copy below has room and extra
    // entries of this button keep their values.
    if (labelAlphas.size() < other->labelAlphas.size()) labelAlphas.resize(other->labelAlphas.size());
    std::copy(other->labelAlphas.begin(), other->labelAlphas.end(), labelAlphas.begin());
}

void PxUITypedButton::forceStateHandler(const std::string& event) {
    // Calls the real handler, with all its effects: "click_button" also flips a toggle button and
    // sends the event again through PxUI. The names are the ones finishHandler reports; any other
    // text does nothing.
    if (event == "click_button")
        onUpHandler();
    else if (event == "down_button")
        onDownHandler();
    else if (event == "out_button")
        onOutHandler();
    else if (event == "over_button")
        onOverHandler();
}

std::shared_ptr<platform::BitmapData> PxUITypedButton::getBmp(const lang::Dynamic& asset) const {
    return U::getBmp(asset);
}

std::shared_ptr<PxSprite> PxUITypedButton::fetchAndShowCorrectLabel() {
    if (has_toggle) {
        // A toggled button without a toggle label falls through and goes on showing the ordinary
        // label.
        if (toggled && toggle_label) {
            if (label) label->set_visible(false);
            toggle_label->set_visible(true);
            return toggle_label;
        }
        if (toggle_label && !toggled) toggle_label->set_visible(false);
        if (label) label->set_visible(true);
    }
    return label;
}

double PxUITypedButton::labelCoordinate(bool horizontal) const {
    // A negative status is turned into an index past the end, so the test below finds no
    // per-status offset and only button position and centring offset count.
    const std::size_t index = status >= 0 ? static_cast<std::size_t>(status) : labelOffsets.size();
    const auto& at = index < labelOffsets.size() ? labelOffsets[index] : nullptr;
    double value = horizontal ? x : y;
    if (_centerLabelOffset) value += horizontal ? _centerLabelOffset->x : _centerLabelOffset->y;
    if (at) value += horizontal ? at->x : at->y;
    // Adding a half before cutting the fraction rounds a positive coordinate to the nearest pixel:
    // 10.4 becomes 10 and 10.5 becomes 11.
    if (round_labels) value = std::trunc(value + 0.5);
    return value;
}

double PxUITypedButton::set_x(double value) {
    Super::set_x(value);
    placeLabels();
    return x;
}

double PxUITypedButton::set_y(double value) {
    Super::set_y(value);
    placeLabels();
    return y;
}

void PxUITypedButton::placeLabels() {
    if (!label) return;
    label->set_x(labelCoordinate(true));
    label->set_y(labelCoordinate(false));
    if (has_toggle && toggle_label) {
        // Takes the label's finished position, so both labels sit at the same spot and the button
        // does not jump when toggled, whatever the toggle label's own size.
        toggle_label->set_x(label->x);
        toggle_label->set_y(label->y);
    }
}

bool PxUITypedButton::set_visible(bool value) {
    // Only the change from visible to hidden releases it. A hidden button would otherwise go on
    // being reported as having the pointer over it.
    if (visible && !value && inputOver) inputOver->release();
    return Super::set_visible(value);
}

void PxUITypedButton::graphicLoaded() {
    Super::graphicLoaded();
    setupAnimation("normal_toggled", 3);
    setupAnimation("highlight_toggled", 4);
    setupAnimation("pressed_toggled", 5);
    // Safe to drop the cut frames at this point because the assembled strip holds its own copy of
    // their pixels. With _autoCleanup off they stay cached until cleanup is called.
    if (_autoCleanup) cleanup();
}

void PxUITypedButton::updateStatusAnimation() {
    // Toggled names sit three places after the plain ones: status 1 plays entry 4,
    // "highlight_toggled". A status outside the list, or a button that is not toggled, gets the
    // plain animation from the base class.
    if (has_toggle && toggled && get_animation() && status >= 0 &&
        static_cast<std::size_t>(status) + 3 < statusAnimations.size()) {
        get_animation()->play(statusAnimations[static_cast<std::size_t>(status) + 3]);
        return;
    }
    Super::updateStatusAnimation();
}

void PxUITypedButton::updateButton() {
    if (skipButtonUpdate) return;
    Super::updateButton();
}

void PxUITypedButton::update(double elapsed) {
    // The base update goes first because the tests below read the status it leaves behind.
    Super::update(elapsed);
    if (!inputOver) return;
    if (status == NORMAL && get_mouseIsOver() && !(input && input->current == PxInputStatus::JUST_RELEASED))
        inputOver->release();
    inputOver->update();
    // The position is worked out again on each update, so changes to the centring offset, the
    // per-status offsets or the status itself show up without a move.
    if (label) {
        if (auto shown = fetchAndShowCorrectLabel()) {
            shown->set_x(labelCoordinate(true));
            shown->set_y(labelCoordinate(false));
            shown->scrollFactor = scrollFactor;
        }
    }
}

void PxUITypedButton::draw() {
    Super::draw();
    if (has_toggle && toggled && toggle_label && toggle_label->visible) {
        // The toggle label is drawn by the button, so it is given the button's cameras just before
        // drawing and appears in the same views.
        toggle_label->set_cameras(get_cameras());
        toggle_label->draw();
    }
}

void PxUITypedButton::finishHandler(bool visibleIfPlain, bool visibleIfToggled,
                                    const std::optional<PxColor>& colorIfPlain,
                                    const std::optional<PxColor>& colorIfToggled, const char* event) {
    // A button without a label skips only this block; the event below is still sent.
    if (label) {
        if (auto shown = fetchAndShowCorrectLabel()) {
            // Has the last word over fetchAndShowCorrectLabel, which has just made the label
            // visible. This is how a state such as pressed can hide its label.
            shown->set_visible(toggled ? visibleIfToggled : visibleIfPlain);
            const auto& color = toggled ? colorIfToggled : colorIfPlain;
            if (color) shown->set_color(*color);
        }
    }
    if (broadcastToPxUI) PxUI::event(event, lang::self(this), lang::Dynamic(), params);
}

void PxUITypedButton::onUpHandler() {
    // Flipped first, so the base handler, the label choice in finishHandler and the listeners of
    // "click_button" all see the new toggle value.
    if (has_toggle) set_toggled(!toggled);
    Super::onUpHandler();
    finishHandler(up_visible, up_toggle_visible, up_color, up_toggle_color, "click_button");
}

void PxUITypedButton::onDownHandler() {
    Super::onDownHandler();
    finishHandler(down_visible, down_toggle_visible, down_color, down_toggle_color, "down_button");
}

void PxUITypedButton::onOverHandler() {
    Super::onOverHandler();
    // Pressed before finishHandler sends the event, so a listener that asks the button about the
    // pointer finds inputOver already updated.
    if (inputOver) inputOver->press();
    finishHandler(over_visible, over_toggle_visible, over_color, over_toggle_color, "over_button");
}

void PxUITypedButton::onOutHandler() {
    Super::onOutHandler();
    if (inputOver) inputOver->release();
    // Leaving the button returns the label to its up look, so there are no separate settings for
    // the out state.
    finishHandler(up_visible, up_toggle_visible, up_color, up_toggle_color, "out_button");
}

void PxUITypedButton::destroy() {
    if (resize_point) {
        resize_point->put();
        // Cleared after the return to the pool, so a second destroy cannot put the same point back
        // twice.
        resize_point = nullptr;
    }
    Super::destroy();
}

// Skins.

std::string PxUITypedButton::keyText(const lang::Dynamic& asset) {
    if (asset.isNull()) return "null";
    if (asset.isString()) return asset.asString();
    if (asset.isInstance()) {
        // A raw bitmap has no cache key, so it goes into the skin key by its generated name, such
        // as "<bitmap 1>"; a graphic goes in by its own key.
        if (auto bitmap = std::dynamic_pointer_cast<platform::BitmapData>(asset.asInstance()))
            return bitmapName(bitmap);
        if (auto g = std::dynamic_pointer_cast<PxGraphic>(asset.asInstance())) return g->key.value_or("null");
    }
    return asset.toString();
}

std::string PxUITypedButton::keyText(const AssetList& assets) {
    if (!assets) return "null";
    std::string text = "[";
    for (std::size_t i = 0; i < assets->size(); ++i) text += (i ? "," : "") + keyText((*assets)[i]);
    return text + "]";
}

std::string PxUITypedButton::keyText(const SliceLists& slices) {
    if (!slices) return "null";
    std::string text = "[";
    for (std::size_t i = 0; i < slices->size(); ++i) {
        if (i) text += ",";
        const auto& list = (*slices)[i];
        if (!list) {
            // A state without slices is written "null" and one with an empty list "[]", so the two
            // give different keys: [[6,6,11,11],null] against [[6,6,11,11],[]].
            text += "null";
            continue;
        }
        text += "[";
        for (std::size_t k = 0; k < list->size(); ++k) text += (k ? "," : "") + std::to_string((*list)[k]);
        text += "]";
    }
    return text + "]";
}

std::string PxUITypedButton::keyText(const FrameIndices& indices) {
    if (!indices) return "null";
    std::string text = "[";
    for (std::size_t i = 0; i < indices->size(); ++i) text += (i ? "," : "") + std::to_string((*indices)[i]);
    return text + "]";
}

void PxUITypedButton::loadGraphicSlice9(AssetList assets, std::int32_t w, std::int32_t h, SliceLists slices,
                                        std::int32_t tile_, double ratio, bool isToggle, std::int32_t srcWidth,
                                        std::int32_t srcHeight, FrameIndices frameIndices) {
    // 1. What the call keeps for later resizes.
    if (srcWidth != 0) _src_w = srcWidth;
    if (srcHeight != 0) _src_h = srcHeight;
    resize_ratio = ratio;
    tile = tile_;
    has_toggle = isToggle;
    // Kept before step 4 fills in the built-in skin. With no assets given this stays null, which
    // is how doResize knows to load the built-in skin again.
    _slice9_assets = assets;
    _slice9_arrays = slices;

    // 2. One frame index per state, each 0..5.
    if (frameIndices) {
        const std::size_t wanted = has_toggle ? 6 : 3;
        while (frameIndices->size() < wanted)
            frameIndices->push_back(static_cast<std::int32_t>(frameIndices->size()) - 1);
        // Works on the caller's own list: an index of 9 becomes 5 there as well, and the same list
        // is kept for later resizes.
        for (auto& index : *frameIndices) index = std::clamp(index, 0, 5);
    } else {
        frameIndices = std::make_shared<std::vector<std::int32_t>>();
        for (std::int32_t i = 0; i < (has_toggle ? 6 : 3); ++i) frameIndices->push_back(i);
    }
    _frame_indeces = frameIndices;

    // 3. The size.
    if (w == 0) w = DEFAULT_WIDTH;
    if (h == 0) h = DEFAULT_HEIGHT;
    {
        // The ratio is applied before the key is put together, so the key names the adjusted size
        // and not the requested one.
        auto size = U::applyResize(resize_ratio, resize_ratio_axis, w, h);
        w = lang::Std::toInt(size->x);
        h = lang::Std::toInt(size->y);
    }

    // 4. The built-in skin.
    if (!assets) {
        assets = std::make_shared<std::vector<lang::Dynamic>>(
            std::vector<lang::Dynamic>{lang::Dynamic(has_toggle ? TOGGLE_SKIN : SKIN)});
        slices = std::make_shared<std::vector<std::optional<std::vector<std::int32_t>>>>(
            std::vector<std::optional<std::vector<std::int32_t>>>{std::vector<std::int32_t>{6, 6, 11, 11}});
        auto image = U::getBmp((*assets)[0]);
        // The source frame size comes from the image itself: a 60-pixel-high plain strip gives 20
        // per frame. If the image cannot be loaded both stay 0, and the single-asset branch below
        // throws.
        _src_w = image ? image->width() : 0;
        _src_h = image ? image->height() / (has_toggle ? 6 : 3) : 0;
    }

    // 5. Slots for the frames.
    if (has_toggle || assets->size() > 3) has_toggle = true;
    const std::size_t slots = has_toggle ? 6 : 3;
    std::vector<Bitmap> frames(slots);
    std::vector<std::shared_ptr<PxSprite>> sprites(slots);

    // 6. The skin key.
    const std::string sourcePart = keyText(assets) + "_slice9=" + keyText(slices) + "_src=" +
                                   std::to_string(_src_w) + "x" + std::to_string(_src_h);
    std::string key = sourcePart + "_final=" + std::to_string(w) + "x" + std::to_string(h) + "_fi=" +
                      keyText(frameIndices);

    auto loadCached = [&]() {
        // Each call of this comes before any sprite is made, so returning early on a hit leaves
        // nothing to clean up.
        if (!PxG::bitmap->getByKey(key)) return false;
        loadGraphic(lang::Dynamic(key), true, w, h);
        return true;
    };
    auto destroySprites = [&]() {
        for (auto& sprite : sprites)
            if (sprite) sprite->destroy();
        sprites.clear();
        frames.clear();
    };
    // Only the first state's slice list decides whether the nine-slice path is taken; the lists of
    // the other states are looked at one by one later.
    const bool sliced = slices && !slices->empty() && (*slices)[0] && !(*slices)[0]->empty();

    try {
        if (assets->size() == 1) {
            // 7. One asset: a strip of frames, or one frame.
            const lang::Dynamic asset = (*assets)[0];
            auto image = U::getBmp(asset);
            if (_src_w == 0 || _src_h == 0)
                throw lang::Exception(
                    "Ambiguous situation! If you only provide one asset, you MUST provide src_w and src_h. "
                    "Otherwise I can't tell if it's a stacked set of frames or a single frame.");
            // An image taller than one source frame counts as a strip: with _src_h at 20, a
            // 60-pixel image holds several frames and a 20-pixel image is a single one.
            const bool multiframe = image && image->height() > _src_h;
            const std::string suffix = std::string("_all") + (multiframe ? "_multiframe" : "");
            key += suffix;
            // Leaves out the final size, because the frames cut from the strip are unscaled and
            // are the same for every button size.
            const std::string sourceKey = sourcePart + suffix;
            if (loadCached()) return;
            if (multiframe) {
                for (std::size_t i = 0; i < slots; ++i)
                    frames[i] = grabButtonFrame(image, static_cast<std::int32_t>(i), has_toggle, _src_w, _src_h,
                                                sourceKey);
                if (sliced) {
                    for (std::size_t i = 0; i < slots; ++i) {
                        auto nine = lang::make<PxUI9SliceSprite>(
                            0.0, 0.0, lang::Dynamic(frames[i]), platform::Rectangle(0, 0, w, h), (*slices)[0], tile,
                            false, keyText(asset) + ":" + std::to_string(i), resize_ratio);
                        sprites[i] = nine;
                        if (resize_point) nine->set_resize_point(resize_point);
                        frames[i] = nine->get_pixels();
                    }
                    // The sliced frame may differ from the requested size once the ratio is
                    // applied. The strip is cut by w and h in loadGraphic, so they must match the
                    // real frame.
                    if (frames[0]) {
                        w = frames[0]->width();
                        h = frames[0]->height();
                    }
                }
            } else {
                // Only the first slot is filled. With the default indices assembleButtonFrames
                // then makes a strip one frame high.
                frames[0] = image;
            }
        } else {
            // 8. No or several assets: one per state.
            if (loadCached()) return;
            while (assets->size() < slots) assets->push_back(lang::Dynamic(""));
            const std::size_t count = std::min(assets->size(), slots);
            if (isEmptyAsset((*assets)[0])) {
                // This one bitmap already holds three frames. With the default indices and a size
                // of 80 x 20 it is copied whole as a 60-pixel strip, and a toggle button gets it
                // twice, 120 pixels.
                frames[0] = transparentBitmap(w, h, 3);
                _no_graphic = true;
            } else if (sliced) {
                while (slices->size() < assets->size()) slices->push_back(std::nullopt);
                for (std::size_t i = 0; i < count; ++i) {
                    const lang::Dynamic& asset = (*assets)[i];
                    if (i > 0 && isEmptyAsset(asset)) continue;
                    // The first state is always sliced; a later state without its own slice list
                    // is taken at its natural size through a plain sprite.
                    if (i == 0 || (*slices)[i]) {
                        sprites[i] = lang::make<PxUI9SliceSprite>(0.0, 0.0, asset, platform::Rectangle(0, 0, w, h),
                                                                  (*slices)[i], tile, false, "", resize_ratio);
                    } else {
                        sprites[i] = lang::make<PxUISprite>(0.0, 0.0, asset);
                    }
                    frames[i] = sprites[i]->get_pixels();
                }
                if (frames[0]) {
                    w = frames[0]->width();
                    h = frames[0]->height();
                }
            } else {
                // Without slices the images are used unscaled, and the first one sets the frame
                // size in place of the requested width and height.
                for (std::size_t i = 0; i < count; ++i) frames[i] = U::getBmp((*assets)[i]);
                if (frames[0]) {
                    w = frames[0]->width();
                    h = frames[0]->height();
                }
            }
        }

        // 9. Assemble the strips. A state whose frame is missing shows a
        // transparent frame.
        auto frameAt = [&](std::size_t position) -> Bitmap {
            // A position past the end of the index list uses frame 0. Several positions may name
            // the same frame, which lets states share a picture.
            const std::int32_t index =
                position < frameIndices->size() ? (*frameIndices)[position] : 0;
            return index >= 0 && static_cast<std::size_t>(index) < frames.size() ? frames[index] : nullptr;
        };
        auto normalFrame = frameAt(0);
        if (!normalFrame) normalFrame = transparentBitmap(w, h);
        auto skin = assembleButtonFrames(normalFrame, frameAt(1), frameAt(2));
        if (has_toggle) {
            // Without a first toggled frame the toggled states show the
            // normal ones.
            auto toggledFrame = frameAt(3);
            auto toggledStrip = toggledFrame ? assembleButtonFrames(toggledFrame, frameAt(4), frameAt(5))
                                             : assembleButtonFrames(normalFrame, frameAt(1), frameAt(2));
            auto combined = combineToggleBitmaps(skin, toggledStrip);
            // The combined bitmap has its own copy of the pixels, so both halves can be freed
            // here.
            skin->dispose();
            toggledStrip->dispose();
            skin = combined;
        }

        // 10. Cache and show it.
        PxG::bitmap->add(skin, true, key);
        loadGraphic(lang::Dynamic(key), true, w, h);
    } catch (...) {
        // Sprites made before a failure are destroyed before the exception goes on to the caller.
        destroySprites();
        throw;
    }
    // 11.
    destroySprites();
}

void PxUITypedButton::loadGraphicsUpOverDown(const lang::Dynamic& asset, bool forToggle,
                                             const std::optional<std::string>& key) {
    // Forgets the nine-slice sources, so a later doResize does not bring back the earlier skin.
    // This happens even when no source bitmap is found below.
    _slice9_assets = nullptr;
    _slice9_arrays = nullptr;
    resize_ratio = -1;
    // Only ever switches the toggle on. Calling with forToggle false on a toggle button keeps it
    // one, and the strip is still divided by six; doResize counts on this for its blank strip.
    if (forToggle) has_toggle = true;

    Bitmap source;
    if (asset.isInstance())
        source = std::dynamic_pointer_cast<platform::BitmapData>(asset.asInstance());
    else if (asset.isString())
        source = U::getBmp(asset);
    if (!source) return;

    std::vector<Bitmap> frames;
    // Zero width and height let grabButtonFrame work out the size: a plain 80 x 60 strip gives
    // frames of 80 x 20, as does a toggle strip of 80 x 120.
    for (std::int32_t state = 0; state < 3; ++state)
        frames.push_back(grabButtonFrame(source, state, has_toggle, 0, 0, key));

    if (!has_toggle) {
        lang::Dynamic skin;
        if (key && !key->empty() && PxG::bitmap->getByKey(key))
            skin = lang::Dynamic(*key);
        else
            skin = lang::Dynamic(assembleButtonFrames(frames[0], frames[1], frames[2]));
        loadGraphic(skin, true, frames[0]->width(), frames[0]->height(), false, key);
        return;
    }
    auto normal = assembleButtonFrames(frames[0], frames[1], frames[2]);
    // has_toggle is set here, so states 3 to 5 are read from the lower half of the strip.
    for (std::int32_t state = 3; state < 6; ++state)
        frames.push_back(grabButtonFrame(source, state, has_toggle, 0, 0, key));
    auto toggledStrip = assembleButtonFrames(frames[3], frames[4], frames[5]);
    auto skin = combineToggleBitmaps(normal, toggledStrip);
    normal->dispose();
    toggledStrip->dispose();
    loadGraphic(lang::Dynamic(skin), true, frames[3]->width(), frames[3]->height(), false, key);
}

std::shared_ptr<platform::BitmapData> PxUITypedButton::grabButtonFrame(const Bitmap& source, std::int32_t state,
                                                                       bool forToggle, std::int32_t w,
                                                                       std::int32_t h,
                                                                       const std::optional<std::string>& key) {
    if (!source) return nullptr;
    if (h == 0) h = source->height() / (forToggle ? 6 : 3);
    if (w == 0) w = source->width();
    std::int32_t y0 = state * h;
    // Handles a strip of four frames, for instance 80 high with h at 20. State 3 starts at 60 and
    // is in range; states 4 and 5 would start at 80 and 100, past the end, and are moved to 60 and
    // 40. This needs an explicit h, since a height divided by six never yields four frames.
    // Testing h > 0 first prevents a division by zero.
    if (h > 0 && y0 >= source->height() && source->height() / h == 4) {
        if (state == 4) y0 = 3 * h;
        if (state == 5) y0 = 2 * h;
    }
    // The rectangle is part of the key, so two states that end up at the same y0 share one cached
    // frame.
    const std::string frameKey = key.value_or("") + "{x:0y:" + std::to_string(y0) + "w:" + std::to_string(w) +
                                 "h:" + std::to_string(h) + "}";
    if (key)
        if (auto cached = PxG::bitmap->getByKey(frameKey); cached && cached->bitmap) return cached->bitmap;
    auto frame = lang::make<platform::BitmapData>(w, h, true, 0xFFFFFFFFu);
    frame->copyPixels(*source, platform::Rectangle(0, y0, w, h), platform::Point(0, 0));
    if (key) {
        PxG::bitmap->add(frame, true, frameKey);
        // Each frame put in the cache is also remembered, otherwise cleanup would not find it and
        // it would stay there.
        addToCleanup(frameKey);
    }
    return frame;
}

std::shared_ptr<platform::BitmapData> PxUITypedButton::assembleButtonFrames(const Bitmap& normal, const Bitmap& over,
                                                                            const Bitmap& down) {
    if (!normal) return nullptr;
    const std::int32_t frameHeight = normal->height();
    // A pressed frame without a highlight frame is left out, because the strip may not have a gap:
    // frame 1 has to be the highlight.
    const std::int32_t count = over ? (down ? 3 : 2) : 1;
    auto strip = lang::make<platform::BitmapData>(normal->width(), frameHeight * count, true, 0xFFFFFFFFu);
    copyWhole(*strip, *normal, 0);
    if (over) {
        // Frames are placed at multiples of the normal frame's height, so the others should be
        // equally high. A taller highlight frame would run into the pressed frame's rows.
        copyWhole(*strip, *over, frameHeight);
        if (down) copyWhole(*strip, *down, 2.0 * frameHeight);
    }
    return strip;
}

std::shared_ptr<platform::BitmapData> PxUITypedButton::combineToggleBitmaps(const Bitmap& normal,
                                                                            const Bitmap& toggledStrip) {
    // Gives a clone and not the bitmap itself, because the callers dispose of `normal` afterwards
    // and keep using the result.
    if (!normal || !toggledStrip) return normal ? normal->clone() : nullptr;
    auto both =
        lang::make<platform::BitmapData>(normal->width(), normal->height() + toggledStrip->height(), true, 0xFFFFFFFFu);
    copyWhole(*both, *normal, 0);
    // The toggled strip starts right below the normal one. With three 20-pixel frames above it
    // that is y = 60, which makes its first frame number 3, as graphicLoaded expects.
    copyWhole(*both, *toggledStrip, normal->height());
    return both;
}

void PxUITypedButton::addToCleanup(const std::string& key) {
    // cleanup leaves no list behind, so the first frame cached after it starts a new one.
    if (!_assetsToCleanup) _assetsToCleanup.emplace();
    if (std::find(_assetsToCleanup->begin(), _assetsToCleanup->end(), key) == _assetsToCleanup->end())
        _assetsToCleanup->push_back(key);
}

void PxUITypedButton::cleanup() {
    if (_assetsToCleanup && PxG::bitmap)
        for (const auto& key : *_assetsToCleanup) PxG::bitmap->removeByKey(key);
    // Reset even when there is no bitmap cache to remove from, so old keys are not carried into
    // the next skin.
    _assetsToCleanup.reset();
}
