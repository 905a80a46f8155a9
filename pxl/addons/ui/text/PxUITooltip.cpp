/*
 * Builds and places a tooltip from a background box, an arrow with its outline, a title and a
 * body, all driven by a dynamic style object. init completes the style and calls refresh, which
 * creates the pieces once and reuses them later; set_anchor then derives the arrow's own anchor
 * and direction. show does the real layout from the stored style and anchor: it measures the
 * texts, sizes the box, attaches the arrow and moves the whole group to the target object. Box and
 * outline bitmaps are shared through the PxG::bitmap cache, under keys built from style values.
 */
#include "pxl/addons/ui/text/PxUITooltip.h"

#include "lang/ClassInfo.h"
#include "lang/Std.h"
#include "platform/display/BitmapData.h"
#include "platform/text/TextField.h"
#include "pxl/PxG.h"
#include "pxl/PxSprite.h"
#include "pxl/addons/ui/layout/Anchor.h"
#include "pxl/addons/ui/layout/BorderDef.h"
#include "pxl/addons/ui/layout/FontDef.h"
#include "pxl/addons/ui/text/PxUIText.h"
#include "pxl/animation/PxAnimation.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

LANG_DEFINE_CLASS(PxUITooltip, "pxl.addons.ui.PxUITooltip", [](lang::ClassInfo& c) {
    c.property("style", &PxUITooltip::style, &PxUITooltip::set_style);
})

namespace {

// styleFix and cloneStyle walk this list, so a style key left out of it is neither given a default
// nor copied into a clone.
constexpr std::array<const char*, 18> KEYS = {
    "titleFormat", "bodyFormat",  "titleBorder",        "bodyBorder",       "titleOffset", "bodyOffset",
    "background",  "borderColor", "arrow",              "borderSize",       "titleWidth",  "bodyWidth",
    "autoSizeHorizontal", "autoSizeVertical", "leftPadding", "rightPadding", "topPadding",  "bottomPadding"};

// These keys use a negative number as "not set", since 0 is a real choice for them: a padding of 0
// stays 0, while -1 is replaced by a default.
bool isNumberKey(const std::string& key) {
    return key == "borderSize" || key == "titleWidth" || key == "bodyWidth" || key == "leftPadding" ||
           key == "rightPadding" || key == "topPadding" || key == "bottomPadding";
}

// Missing or null; for a number key also a number below 0 (another kind of
// value counts as set).
bool isUnset(const lang::Dynamic& style, const std::string& key) {
    const lang::Dynamic value = style.field(key);
    if (value.isNull()) return true;
    return isNumberKey(key) && value.isNumber() && value.asFloat() < 0;
}

// A value read as a number: booleans as 1 or 0, texts by their leading
// number, anything else (or nothing readable) 0.
double styleNumber(const lang::Dynamic& value) {
    if (value.isNumber()) return value.asFloat();
    if (value.isBool()) return value.asBool() ? 1 : 0;
    if (value.isString()) {
        // A text without a leading number parses to NaN, which would spread through the whole
        // layout sum, so it becomes 0 here.
        const double v = lang::Std::parseFloat(value.asString());
        return std::isnan(v) ? 0 : v;
    }
    return 0;
}

// A colour read as an integer: a float truncated, a boolean 1 or 0,
// anything else 0.
std::int32_t tooltipColorOf(const lang::Dynamic& value) {
    if (value.isInt()) return value.asInt();
    if (value.isFloat()) return lang::Std::toInt(value.asFloat());
    if (value.isBool()) return value.asBool() ? 1 : 0;
    return 0;
}

template <class T>
std::shared_ptr<T> instanceOf(const lang::Dynamic& value) {
    // Gives null both for a value that is no instance and for one of another class, so callers
    // treat a wrongly typed style entry like a missing one.
    return value.isInstance() ? std::dynamic_pointer_cast<T>(value.asInstance()) : nullptr;
}

std::string hex8(std::int32_t color) {
    char text[16];
    // The unsigned cast makes a colour with its top bit set print as its plain bits: -16777216
    // becomes "0xFF000000". The ten characters and the terminator fit the buffer.
    std::snprintf(text, sizeof text, "0x%08X", static_cast<std::uint32_t>(color));
    return text;
}

std::shared_ptr<FontDef> builtInFont() {
    platform::TextFormat format;
    format.size = 8;
    format.color = 0xFF000000u;
    return lang::make<FontDef>(std::string(), std::nullopt, std::nullopt, format, nullptr);
}

// Last resort for a key that neither the style nor its defaults set. Objects are made new at each
// call, so two styles filled from here do not share a font, border or point. The final return
// serves the four paddings.
lang::Dynamic builtIn(const std::string& key) {
    if (key == "titleFormat" || key == "bodyFormat") return lang::Dynamic(builtInFont());
    if (key == "titleBorder" || key == "bodyBorder")
        return lang::Dynamic(lang::make<BorderDef>(PxTextBorderStyle::NONE, PxColor(0), 0.0, 1.0));
    if (key == "titleOffset" || key == "bodyOffset") return lang::Dynamic(lang::make<PxPoint>(0.0, 0.0));
    if (key == "background") return lang::Dynamic(0xFFFFCA);
    if (key == "borderColor") return lang::Dynamic(static_cast<std::int32_t>(0xFF000000u));
    if (key == "arrow") return lang::Dynamic(PxUITooltip::DEFAULT_ARROW);
    if (key == "borderSize") return lang::Dynamic(1);
    if (key == "titleWidth" || key == "bodyWidth") return lang::Dynamic(100);
    if (key == "autoSizeHorizontal" || key == "autoSizeVertical") return lang::Dynamic(true);
    return lang::Dynamic(0);
}

// Right edge (x + width) or bottom edge of a text; 0 for an empty text.
double rightOf(const PxUIText& t) { return t.text.empty() ? 0 : t.x + t.get_width(); }
double bottomOf(const PxUIText& t) { return t.text.empty() ? 0 : t.y + t.get_height(); }

}  // namespace

// With no defaults passed to styleFix, gaps in the given style are filled straight from the
// built-in values. The style has to be complete before refresh, which reads colours and border
// size from it.
void PxUITooltip::init(std::int32_t width_, std::int32_t height_, const std::shared_ptr<Anchor>& anchor_,
                       const lang::Dynamic& style_) {
    Super::init(0, 0);
    auto a = anchor_ ? anchor_ : lang::make<Anchor>(0.0, 0.0, Anchor::LEFT, Anchor::TOP, Anchor::RIGHT, Anchor::TOP);
    refresh(width_, height_, "", "", a, styleFix(style_, lang::Dynamic()));
    setScrollFactor(0, 0);
}

// Resolves each key in three layers: the given style, then defaults, then the built-in value. For
// example, borderSize -1 with a default of 3 gives 3; if the default is -1 as well, the key is
// still unset after the second layer and ends as 1.
lang::Dynamic PxUITooltip::styleFix(const lang::Dynamic& style_, const lang::Dynamic& defaults) {
    lang::Dynamic style = style_;
    if (!style.isObject()) {
        style = lang::Dynamic::object();
        // Every key starts in its unset form, so the passes below fill a missing style just like a
        // partly given one.
        for (const char* key : KEYS) style.setField(key, isNumberKey(key) ? lang::Dynamic(-1) : lang::Dynamic());
    }
    if (defaults.isObject()) {
        for (const char* key : KEYS)
            if (isUnset(style, key)) style.setField(key, defaults.field(key));
        // Fonts are merged one level deeper, because a style may give a FontDef that sets just a
        // few attributes. The style's own FontDef is changed in place; where either side has no
        // FontDef there is nothing to merge.
        for (const char* key : {"titleFormat", "bodyFormat"}) {
            auto target = instanceOf<FontDef>(style.field(key));
            auto source = instanceOf<FontDef>(defaults.field(key));
            if (!target || !source) continue;
            fillFontDefNulls(target, source);
            fillFormatNulls(target->format, source->format);
        }
    }
    for (const char* key : KEYS)
        if (isUnset(style, key)) style.setField(key, builtIn(key));
    return style;
}

// Fonts, offsets and borders are duplicated so that changing them in the copy leaves the source
// style alone. An entry of another type under those keys drops through to the plain assignment at
// the end, and fields outside KEYS are not carried over.
lang::Dynamic PxUITooltip::cloneStyle(const lang::Dynamic& style) {
    auto copy = lang::Dynamic::object();
    for (const char* key : KEYS) {
        const lang::Dynamic value = style.field(key);
        const std::string k = key;
        if (k == "titleFormat" || k == "bodyFormat") {
            if (auto font = instanceOf<FontDef>(value)) {
                copy.setField(key, lang::Dynamic(font->clone()));
                continue;
            }
        } else if (k == "titleOffset" || k == "bodyOffset") {
            if (auto point = instanceOf<PxPoint>(value)) {
                copy.setField(key, lang::Dynamic(point->copyTo()));
                continue;
            }
        } else if (k == "titleBorder" || k == "bodyBorder") {
            if (auto border = instanceOf<BorderDef>(value)) {
                copy.setField(key, lang::Dynamic(border->clone()));
                continue;
            }
        }
        copy.setField(key, value);
    }
    return copy;
}

// Size 0, an empty string and a null border count as unset. The text format is not merged here, so
// styleFix calls fillFormatNulls as well.
void PxUITooltip::fillFontDefNulls(const std::shared_ptr<FontDef>& target, const std::shared_ptr<FontDef>& source) {
    if (!target || !source) return;
    if (target->get_size() == 0) target->set_size(source->get_size());
    if (target->name.empty()) target->name = source->name;
    if (target->file.empty()) target->file = source->file;
    if (target->extension.empty()) target->extension = source->extension;
    // Cloned so that the two fonts do not end up sharing one border object.
    if (!target->border) target->border = source->border ? source->border->clone() : nullptr;
}

void PxUITooltip::fillFormatNulls(platform::TextFormat& target, const platform::TextFormat& source) {
    auto fill = [](auto& t, const auto& s) {
        if (!t) t = s;
    };
    fill(target.align, source.align);
    fill(target.blockIndent, source.blockIndent);
    fill(target.bold, source.bold);
    fill(target.bullet, source.bullet);
    fill(target.color, source.color);
    fill(target.font, source.font);
    fill(target.indent, source.indent);
    fill(target.italic, source.italic);
    fill(target.kerning, source.kerning);
    fill(target.leading, source.leading);
    fill(target.leftMargin, source.leftMargin);
    fill(target.letterSpacing, source.letterSpacing);
    fill(target.rightMargin, source.rightMargin);
    fill(target.size, source.size);
    fill(target.tabStops, source.tabStops);
    fill(target.target, source.target);
    fill(target.underline, source.underline);
    fill(target.url, source.url);
}

// Can be called again on a living tooltip: pieces that exist are kept and get new texts, box and
// arrow image. Fonts and borders from the style reach the texts here just at creation; show
// applies them again from the stored style.
void PxUITooltip::refresh(std::int32_t width_, std::int32_t height_, const std::string& title,
                          const std::string& body, const std::shared_ptr<Anchor>& anchor_,
                          const lang::Dynamic& style_) {
    // Taken before anything is created, because the end of the method uses these flags to add each
    // piece to the group once.
    const bool hadBkg = _bkg != nullptr, hadArrow = _arrow != nullptr, hadTitle = _titleText != nullptr,
               hadBody = _bodyText != nullptr;
    _width = width_;
    _height = height_;
    if (!_bkg) _bkg = lang::make<PxSprite>();
    if (!_arrow) _arrow = lang::make<PxSprite>();
    auto makeText = [&](const char* formatKey, const char* borderKey) {
        auto t = lang::make<PxUIText>(0.0, 0.0, static_cast<double>(width_));
        if (auto font = instanceOf<FontDef>(style_.field(formatKey))) font->apply(nullptr, t);
        if (auto border = instanceOf<BorderDef>(style_.field(borderKey))) border->apply(t);
        return t;
    };
    if (!_titleText) _titleText = makeText("titleFormat", "titleBorder");
    if (!_bodyText) _bodyText = makeText("bodyFormat", "bodyBorder");
    _titleText->set_text(title);
    _bodyText->set_text(body);
    // The arrow takes the background colour as its tint, so it reads as part of the box.
    _arrow->set_color(PxColor(tooltipColorOf(style_.field("background"))));

    // Must come before the image is looked up below, so that a null arrow loads the default one.
    if (style_.isObject() && style_.field("arrow").isNull()) style_.setField("arrow", DEFAULT_ARROW);
    if (auto image = PxG::bitmap->add(style_.field("arrow"))) {
        // Frames are squares as wide as the image is high, laid side by side: a 28 by 7 image
        // gives four frames of 7 by 7.
        _arrow->loadGraphic(lang::Dynamic(image), true, image->height, image->height);
    }

    // In both branches the style is stored before set_anchor runs, since getArrowAnchor and
    // makeArrowBkg read the border size and colours from the member, not from the argument.
    if (hadArrow) {
        refreshBkg(width_, height_, style_);
        style = style_;
    } else {
        if (_arrow->get_animation() && _arrow->numFrames > 0) {
            const char* names[] = {"right", "down", "left", "up"};
            // Frames are expected in the order right, down, left, up, one still frame per
            // direction. An image with fewer frames repeats its last one: with two frames the
            // indices are 0, 1, 1, 1.
            for (std::int32_t i = 0; i < 4; ++i)
                _arrow->get_animation()->add(names[i], {std::min(i, _arrow->numFrames - 1)}, 0, false);
        }
        refreshBkg(width_, height_, style_);
        style = style_;
        const lang::Dynamic borderSize = style_.field("borderSize");
        // The outline joins the group ahead of the other pieces, so it lies behind them. Without a
        // border it is not added; show still makes a sprite for it to measure and place, but that
        // one is no member of the group.
        if (!borderSize.isNull() && styleNumber(borderSize) > 0) {
            _arrowBkg = lang::make<PxSprite>();
            add(_arrowBkg);
        }
    }
    // Needs the arrow's animations, the stored style and, when there is a border, _arrowBkg: it
    // plays a direction and redraws the outline for it.
    set_anchor(anchor_);
    // The order of adding is the drawing order: the box covers the outline where they overlap, the
    // arrow covers the box's border line, and the texts come on top.
    if (!hadBkg) add(_bkg);
    if (!hadArrow) add(_arrow);
    if (!hadTitle) add(_titleText);
    if (!hadBody) add(_bodyText);
}

// Holds everything refreshBkg draws from, so equal keys mean equal pictures. A 120 by 40 box in
// the built-in style gives "120,40,0x00FFFFCA,1,0xFF000000". Anything new that changes the box's
// look has to go into this key too, or a stale picture would be reused.
std::string PxUITooltip::getStyleKey(std::int32_t width_, std::int32_t height_, const lang::Dynamic& style_) {
    return std::to_string(width_) + "," + std::to_string(height_) + "," + hex8(tooltipColorOf(style_.field("background"))) +
           "," + style_.field("borderSize").toString() + "," + hex8(tooltipColorOf(style_.field("borderColor")));
}

void PxUITooltip::refreshBkg(std::int32_t width_, std::int32_t height_, const lang::Dynamic& style_) {
    const std::string key = getStyleKey(width_, height_, style_);
    if (!PxG::bitmap->getByKey(key)) {
        const auto background = static_cast<std::uint32_t>(tooltipColorOf(style_.field("background")));
        const auto border = static_cast<std::uint32_t>(tooltipColorOf(style_.field("borderColor")));
        const double borderSize = styleNumber(style_.field("borderSize"));
        // Paddings may be negative and can push the size below 0, hence the clamp.
        auto bitmap = lang::make<platform::BitmapData>(std::max(0, width_), std::max(0, height_), false);
        if (borderSize > 0) {
            const std::int32_t b = lang::Std::toInt(borderSize);
            bitmap->fillRect(bitmap->rect(), border);
            // The border is what remains visible of the first fill: for a 100 by 40 box with
            // border 1, the background covers 98 by 38 starting at (1, 1).
            bitmap->fillRect(platform::Rectangle(borderSize, borderSize, width_ - 2 * b, height_ - 2 * b), background);
        } else {
            bitmap->fillRect(bitmap->rect(), background);
        }
        PxG::bitmap->add(bitmap, false, key);
    }
    _bkg->loadGraphic(lang::Dynamic(key));
}

// Draws the arrow's outline by stamping the arrow, tinted in the border colour, around the spot
// where the arrow itself will lie. The result is cached with the direction in its key, because a
// stamp holds just the arrow's current frame. A given sprite is reused, so its place in the group
// is kept.
std::shared_ptr<PxSprite> PxUITooltip::makeArrowBkg(std::shared_ptr<PxSprite> sprite) {
    if (!sprite) sprite = lang::make<PxSprite>();
    auto text = [](const lang::Dynamic& value, bool color) {
        if (value.isNull()) return std::string("null");
        return color ? std::to_string(tooltipColorOf(value)) : value.toString();
    };
    std::string direction = "null";
    if (_arrow && _arrow->madeAnimation() && _arrow->madeAnimation()->get_curAnim())
        direction = _arrow->madeAnimation()->get_curAnim()->name;
    const std::string key = "arrowBkg:" + text(style.field("background"), true) + "," +
                            text(style.field("borderSize"), false) + "," + text(style.field("borderColor"), true) +
                            "," + direction;
    if (PxG::bitmap->getByKey(key)) {
        sprite->loadGraphic(lang::Dynamic(key));
        return sprite;
    }

    double bs = styleNumber(style.field("borderSize"));
    if (style.field("borderSize").isNull() || bs < 0) bs = 0;
    const double arrowWidth = _arrow ? _arrow->get_width() : 0;
    const double arrowHeight = _arrow ? _arrow->get_height() : 0;
    // Room for the border on both sides: a 7 by 7 arrow with border 1 needs 9 by 9. It starts
    // fully transparent, so nothing but the stamps shows.
    auto bitmap = lang::make<platform::BitmapData>(lang::Std::toInt(arrowWidth + 2 * bs),
                                                   lang::Std::toInt(arrowHeight + 2 * bs), true, 0u);
    sprite->loadGraphic(lang::Dynamic(bitmap), false, 0, 0, false, key);

    if (_arrow && _arrow->graphic && sprite->graphic) {
        // Stamping uses the arrow's current tint, so the arrow is recoloured for the stamps and
        // gets its own colour back afterwards.
        const PxColor remembered = _arrow->color;
        _arrow->set_color(PxColor(tooltipColorOf(style.field("borderColor"))));
        const std::int32_t b = lang::Std::toInt(styleNumber(style.field("borderSize")));
        // Eight positions around (b, b), which is left out because show lays the real arrow there.
        // With b = 1 the stamps reach one pixel past the arrow on every side, diagonals included.
        const std::int32_t at[8][2] = {{0, 0}, {b, 0}, {2 * b, 0}, {0, b}, {2 * b, b}, {0, 2 * b}, {b, 2 * b}, {2 * b, 2 * b}};
        for (const auto& p : at) sprite->stamp(_arrow, p[0], p[1]);
        _arrow->set_color(remembered);
    }
    sprite->loadGraphic(lang::Dynamic(key));
    return sprite;
}

// Turns the tooltip's anchor to its object into the arrow's anchor to the box, and plays the
// matching arrow direction. A missing anchor or axis returns before any of that, leaving into as
// it came.
std::shared_ptr<Anchor> PxUITooltip::getArrowAnchor(const std::shared_ptr<Anchor>& anchor_,
                                                    std::shared_ptr<Anchor> into) {
    // Built afresh from the tooltip's anchor at every call, into an anchor
    // of the tooltip's own: a kept anchor would collect the border
    // corrections call after call, and the caller's anchor must not be
    // changed through the arrow's.
    if (!into || into == anchor_) into = lang::make<Anchor>();
    if (!anchor_ || !anchor_->x || !anchor_->y) return into;
    anchor_->getFlipped(false, false, into);

    const std::int32_t b = lang::Std::toInt(styleNumber(style.field("borderSize")));
    const auto& ax = *anchor_->x;
    const auto& ay = *anchor_->y;
    // Outside on an axis means the tooltip lies wholly beside the object there, for example with
    // its right edge at the object's left side. Same means that matching edges line up.
    const bool xOutside = (ax.side == Anchor::LEFT && ax.flush == Anchor::RIGHT) ||
                          (ax.side == Anchor::RIGHT && ax.flush == Anchor::LEFT);
    const bool yOutside = (ay.side == Anchor::TOP && ay.flush == Anchor::BOTTOM) ||
                          (ay.side == Anchor::BOTTOM && ay.flush == Anchor::TOP);
    const bool xSame = (ax.side == Anchor::LEFT && ax.flush == Anchor::LEFT) ||
                       (ax.side == Anchor::RIGHT && ax.flush == Anchor::RIGHT);
    const bool ySame = (ay.side == Anchor::TOP && ay.flush == Anchor::TOP) ||
                       (ay.side == Anchor::BOTTOM && ay.flush == Anchor::BOTTOM);
    auto play = [this](const char* name) {
        if (_arrow && _arrow->get_animation()) _arrow->get_animation()->play(std::string(name));
    };

    // When both axes are outside, the tooltip sits diagonally off a corner: no side of the box
    // faces the object, so the anchor stays unflipped and the direction is unchanged. The guard
    // also means at most one of the two flips runs; a second would refill into and lose the
    // first's correction.
    if (!(xOutside && yOutside)) {
        if (xOutside) {
            // A tooltip left of its object needs the arrow on its right side. Flipping gives the
            // arrow flush LEFT at the box's RIGHT side, and subtracting b pulls it over the border
            // line, which it hides: offset 0 with border 1 becomes -1.
            anchor_->getFlipped(true, false, into);
            if (into->x->flush == Anchor::LEFT) {
                into->x->offset -= b;
                play("right");
            } else if (into->x->flush == Anchor::RIGHT) {
                into->x->offset += b;
                play("left");
            }
        }
        if (yOutside) {
            // The same for the vertical axis: a tooltip above its object gets an arrow under the
            // box that points down, moved up by b.
            anchor_->getFlipped(false, true, into);
            if (into->y->flush == Anchor::TOP) {
                into->y->offset -= b;
                play("down");
            } else if (into->y->flush == Anchor::BOTTOM) {
                into->y->offset += b;
                play("up");
            }
        }
    }
    // Where the arrow would line up with an edge of the box, it is moved inwards by the border
    // size so that it starts beside the border. With both axes aligned no correction is made.
    if (!(xSame && ySame)) {
        if (xSame) {
            if (into->x->flush == Anchor::LEFT)
                into->x->offset += b;
            else if (into->x->flush == Anchor::RIGHT)
                into->x->offset -= b;
        }
        if (ySame) {
            if (into->y->flush == Anchor::TOP)
                into->y->offset += b;
            else if (into->y->flush == Anchor::BOTTOM)
                into->y->offset -= b;
        }
    }
    return into;
}

// Stores the value as it is, without styleFix and without redrawing; show picks it up the next
// time it runs. Code that reads the style must therefore still cope with null entries.
lang::Dynamic PxUITooltip::set_style(const lang::Dynamic& value) {
    style = value;
    return value;
}

std::shared_ptr<Anchor> PxUITooltip::set_anchor(const std::shared_ptr<Anchor>& value) {
    anchor = value;
    // Comes before the outline, because it sets the direction that makeArrowBkg draws and uses in
    // its cache key.
    _anchorArrow = getArrowAnchor(value, _anchorArrow);
    if (_arrowBkg) makeArrowBkg(_arrowBkg);
    return value;
}

// Measures from the topmost to the lowest edge of the sprites, whether visible or not, so a hidden
// arrow that sticks out still counts.
double PxUITooltip::get_height() const {
    auto list = _sprites;
    if (!list) return 0;
    double top = std::numeric_limits<double>::infinity(), bottom = -top;
    bool any = false;
    for (const auto& member : *list) {
        auto sprite = std::dynamic_pointer_cast<PxSprite>(member);
        // Texts are left out, so a text field taller than the box does not make the tooltip count
        // as taller.
        if (!sprite || std::dynamic_pointer_cast<PxText>(sprite)) continue;
        any = true;
        top = std::min(top, sprite->y);
        bottom = std::max(bottom, sprite->y + sprite->get_height());
    }
    // Without a counted sprite the limits are still infinite, and subtracting them would not give
    // a usable height.
    return any ? bottom - top : 0;
}

void PxUITooltip::hide() {
    set_visible(false);
    set_active(false);
}

// Lays everything out around the origin first and moves the finished group to the object last.
// Mind the order of the flags: vertical autosize comes before horizontal, and swapping two
// booleans would compile unnoticed.
void PxUITooltip::show(const std::shared_ptr<PxObject>& object, const std::optional<std::string>& title_,
                       const std::optional<std::string>& body_, bool autoSizeVertical, bool autoSizeHorizontal,
                       bool showArrow) {
    const std::string title = title_.value_or("");
    const std::string body = body_.value_or("");
    auto whole = [](double v) { return lang::Std::toInt(v); };

    set_visible(true);
    set_active(true);
    // The group goes back to the origin so that the positions set below, taken as distances from
    // the box corner, do not add to the place of the last show.
    set_x(0);
    set_y(0);
    // _arrowBkg can still be null at the first show of a tooltip without a border.
    for (const auto& piece : {_bkg, _arrow, _arrowBkg})
        if (piece) {
            piece->set_x(0);
            piece->set_y(0);
        }
    // Redone at each show, since the style may have been replaced after the last outline was
    // drawn.
    _arrowBkg = makeArrowBkg(_arrowBkg);
    _arrow->set_color(PxColor(tooltipColorOf(style.field("background"))));
    _arrowBkg->set_visible(showArrow);
    _arrow->set_visible(showArrow);

    auto fieldWidth = [&](const std::shared_ptr<PxUIText>& text, const char* key) {
        const lang::Dynamic value = style.field(key);
        if (value.isNull() || styleNumber(value) <= 0) return;
        if (text->textField) text->textField->setWidth(styleNumber(value));
        text->set_width(whole(styleNumber(value)));
    };
    fieldWidth(_titleText, "titleWidth");
    fieldWidth(_bodyText, "bodyWidth");
    // Format and border go on before the texts are set and measured, so that the heights below
    // belong to the current style.
    if (auto font = instanceOf<FontDef>(style.field("titleFormat"))) font->apply(nullptr, _titleText);
    if (auto font = instanceOf<FontDef>(style.field("bodyFormat"))) font->apply(nullptr, _bodyText);
    if (auto border = instanceOf<BorderDef>(style.field("titleBorder"))) border->apply(_titleText);
    if (auto border = instanceOf<BorderDef>(style.field("bodyBorder"))) border->apply(_bodyText);
    _titleText->set_text(title);
    _bodyText->set_text(body);

    const std::int32_t titleHeight = _titleText->textField ? whole(_titleText->textField->textHeight() + 4) : 0;
    if (auto offset = instanceOf<PxPoint>(style.field("titleOffset"))) {
        _titleText->set_x(whole(offset->x));
        _titleText->set_y(whole(offset->y));
    }
    if (auto offset = instanceOf<PxPoint>(style.field("bodyOffset"))) {
        _bodyText->set_x(whole(offset->x));
        // The body starts below the title: with the title at y 2, a title height of 14 and a body
        // offset of 3, it lands at 19.
        _bodyText->set_y(whole(titleHeight + _titleText->y + offset->y));
    }

    // Without autosize an axis keeps the size the tooltip was made with:
    // the box of the last show holds the paddings already.
    std::int32_t W = _width;
    std::int32_t H = _height;
    // Edges are measured from 0, so the text offsets count towards the size, while an empty text
    // adds nothing.
    if (autoSizeHorizontal) W = whole(std::max(rightOf(*_titleText), rightOf(*_bodyText)));
    if (autoSizeVertical)
        H = whole(std::max(static_cast<double>(whole(std::max(bottomOf(*_titleText), bottomOf(*_bodyText)))),
                           _arrowBkg->get_height()));

    for (const char* key : {"leftPadding", "rightPadding", "topPadding", "bottomPadding"})
        if (style.isObject() && style.field(key).isNull()) style.setField(key, 0);
    const double left = styleNumber(style.field("leftPadding")), right = styleNumber(style.field("rightPadding"));
    const double top = styleNumber(style.field("topPadding")), bottom = styleNumber(style.field("bottomPadding"));
    // Paddings are added with or without autosize: a width of 80 with 4 on each side gives 88.
    W = whole(W + (left + right));
    H = whole(H + (top + bottom));
    // The box needs its final size before the arrow is attached to it below.
    refreshBkg(W, H, style);

    if (_anchorArrow && _anchorArrow->x && _anchorArrow->y && anchor && anchor->x && anchor->y) {
        // The tooltip's own offsets are worked into the arrow's anchor just for this placement.
        // The old values, cut to whole numbers, go back afterwards; otherwise the shift would grow
        // with each show.
        const double xOffset = whole(_anchorArrow->x->offset), yOffset = whole(_anchorArrow->y->offset);
        _anchorArrow->x->offset = whole(xOffset - anchor->x->offset);
        _anchorArrow->y->offset = whole(yOffset + anchor->y->offset);
        _anchorArrow->anchorThing(_arrow, _bkg);
        _anchorArrow->x->offset = xOffset;
        _anchorArrow->y->offset = yOffset;
    }

    // An arrow on the left side lies at a negative x. The other pieces move right by that amount
    // and the arrow goes to 0, so the group's content begins at its origin: with the arrow at -6,
    // box and texts move by 6. The next block does the same for y.
    if (_arrow->x < 0) {
        const std::int32_t d = whole(std::fabs(_arrow->x));
        for (const auto& piece : {_bkg, std::static_pointer_cast<PxSprite>(_titleText),
                                  std::static_pointer_cast<PxSprite>(_bodyText)})
            piece->set_x(piece->x + d);
        _arrow->set_x(0);
    }
    if (_arrow->y < 0) {
        const std::int32_t d = whole(std::fabs(_arrow->y));
        for (const auto& piece : {_bkg, std::static_pointer_cast<PxSprite>(_titleText),
                                  std::static_pointer_cast<PxSprite>(_bodyText)})
            piece->set_y(piece->y + d);
        _arrow->set_y(0);
    }

    // A title on its own is centred in the height left inside the paddings: H 40, paddings 4 and 4
    // and title height 14 move it down by 9. The top padding itself is added just after.
    if (!title.empty() && body.empty())
        _titleText->set_y(_titleText->y + whole((H - (top + bottom) - titleHeight) * 0.5));
    for (const auto& text : {_titleText, _bodyText}) {
        text->set_x(text->x + left);
        text->set_y(text->y + top);
    }
    // An empty text is laid over the box, so that its unused field does not stick out and widen
    // the group.
    for (const auto& text : {_titleText, _bodyText})
        if (text->text.empty()) {
            text->set_x(_bkg->x);
            text->set_y(_bkg->y);
            text->set_width(_bkg->get_width());
        }

    // Runs after all pieces have their places, since it positions the group as a whole. Without an
    // anchor or object the tooltip stays at the origin.
    if (anchor && object) anchor->anchorThing(lang::self(this), object);
    set_x(whole(x));
    set_y(whole(y));

    const double bs = styleNumber(style.field("borderSize"));
    // Placed from the arrow's final position: moving back by the border size puts the arrow on the
    // centre spot that the outline's stamps left out.
    _arrowBkg->set_x(whole(_arrow->x - bs));
    _arrowBkg->set_y(whole(_arrow->y - bs));
    for (const auto& text : {_titleText, _bodyText}) text->set_x(whole(text->x));
    for (const auto& piece : {_bkg, _arrowBkg, _arrow}) {
        piece->set_x(whole(piece->x));
        piece->set_y(whole(piece->y));
    }
}
