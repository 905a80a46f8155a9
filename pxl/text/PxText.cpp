/*
 * Renders text by letting `textField` lay it out and drawing that field into the sprite's graphic.
 * Setters change the field or `_defaultFormat` and mark `_regen`; `regenGraphic` does the costly
 * work later, when the text is drawn or measured, so several changes share one rebuild. A rebuild
 * measures the field, sizes or clears the bitmap, draws the border passes and then the text over
 * them. Border and text recolour the same field through `applyFormats` and share `_matrix`, so
 * each border style has to bring the matrix back before the text is drawn.
 */
#include "pxl/text/PxText.h"

#include "lang/ClassInfo.h"
#include "lang/Std.h"
#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/text/Font.h"
#include "platform/text/TextField.h"
#include "pxl/PxG.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/graphics/frames/PxFramesCollection.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/PxAssets.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"
#include "pxl/text/PxTextAlign.h"
#include "pxl/text/PxTextFormat.h"

#include <algorithm>

LANG_DEFINE_CLASS(PxText, "pxl.text.PxText", [](lang::ClassInfo& c) {
    c.property("text", &PxText::text, &PxText::set_text);
    c.accessor("size", &PxText::get_size, &PxText::set_size);
    c.accessor("fieldWidth", &PxText::get_fieldWidth, &PxText::set_fieldWidth);
    c.property("borderColor", &PxText::borderColor, &PxText::set_borderColor);
    c.property("borderSize", &PxText::borderSize, &PxText::set_borderSize);
    c.property("borderQuality", &PxText::borderQuality, &PxText::set_borderQuality);
})

void PxText::init(double x_, double y_, double fieldWidth, const std::optional<std::string>& text_,
                  std::int32_t size, bool embeddedFont) {
    _hasBorderAlpha = false;
    _regen = true;
    _formatRanges.clear();
    borderColor = PxColor(0);
    text = "";
    borderSize = 1;
    borderQuality = 1;
    borderStyle = PxTextBorderStyle::NONE;
    Super::init(x_, y_);

    // `set_text` runs before the field exists here and only stores the value. For an empty text
    // the field gets a space, so it has a character to lay out while `text` stays empty.
    std::string fieldText;
    if (!text_ || text_->empty()) {
        set_text("");
        fieldText = " ";
    } else {
        set_text(*text_);
        fieldText = *text_;
    }

    textField = lang::make<platform::TextField>();
    textField->setSelectable(false);
    textField->setMultiline(true);
    textField->setWordWrap(true);
    _defaultFormat = platform::TextFormat(std::nullopt, size, 0xFFFFFF);
    set_font(PxAssets::FONT_DEFAULT);
    _formatAdjusted = platform::TextFormat();
    textField->setDefaultTextFormat(_defaultFormat);
    textField->setText(fieldText);
    set_fieldWidth(fieldWidth);
    // Has to follow `set_font`, which turns embedded fonts on by itself; set earlier, a false
    // `embeddedFont` would be lost.
    textField->setEmbedFonts(embeddedFont);
    textField->setSharpness(100);
    textField->setHeight(10);

    set_allowCollisions(NONE);
    set_moves(false);
    drawFrame();
    shadowOffset = PxPoint::get(1, 1);
}

void PxText::refreshDefaultFormat() {
    // The default format covers characters set later, the second call those already there. That
    // call also overwrites the range styles, which `applyFormats` puts back at the next rebuild.
    if (textField) {
        textField->setDefaultTextFormat(_defaultFormat);
        textField->setTextFormat(_defaultFormat);
    }
    _regen = true;
}

std::string PxText::set_text(const std::string& value) {
    text = value;
    if (textField) {
        // Comparing the field's text before and after spares a rebuild when the same text is set
        // again.
        std::string before = textField->text();
        textField->setText(value);
        if (textField->text() != before) _regen = true;
    }
    return value;
}

std::int32_t PxText::get_size() const { return lang::Std::toInt(_defaultFormat.size.value_or(0)); }

std::int32_t PxText::set_size(std::int32_t value) {
    _defaultFormat.size = value;
    refreshDefaultFormat();
    return value;
}

PxColor PxText::set_color(PxColor value) {
    // Text formats hold no alpha: 0x80FF0000 becomes 0xFF0000, so a colour that differs from the
    // current one in alpha alone causes no rebuild.
    const std::uint32_t rgb = static_cast<std::uint32_t>(static_cast<std::int32_t>(value)) & 0xFFFFFFu;
    if (_defaultFormat.color && *_defaultFormat.color == rgb) return value;
    _defaultFormat.color = rgb;
    color = value;
    refreshDefaultFormat();
    return value;
}

std::string PxText::set_font(const std::optional<std::string>& value) {
    if (textField) textField->setEmbedFonts(true);
    std::string name = PxAssets::FONT_DEFAULT;
    if (value) {
        name = *value;
        // An asset id is replaced by the name the font itself carries, since formats refer to
        // fonts by name. Any other string is taken as a font name unchanged, and null selects the
        // default font.
        if (platform::Assets::exists(*value, platform::AssetType::FONT))
            if (auto font = platform::Assets::getFont(*value)) name = font->fontName;
    }
    _defaultFormat.font = name;
    refreshDefaultFormat();
    _font = name;
    return _font;
}

std::string PxText::set_systemFont(const std::string& value) {
    // With embedding off, the name is looked up among the fonts installed on the device.
    if (textField) textField->setEmbedFonts(false);
    _defaultFormat.font = value;
    refreshDefaultFormat();
    return value;
}

bool PxText::set_wordWrap(bool value) {
    if (textField && textField->wordWrap() != value) {
        textField->setWordWrap(value);
        _regen = true;
    }
    return value;
}

bool PxText::set_autoSize(bool value) {
    if (!textField) return value;
    textField->setAutoSize(value ? platform::TextFieldAutoSize::LEFT : platform::TextFieldAutoSize::NONE);
    _regen = true;
    return value;
}

double PxText::get_fieldWidth() const { return textField ? textField->width() : 0; }

double PxText::set_fieldWidth(double value) {
    if (!textField) return value;
    // Zero or less lets the field grow with its text, without wrapping. For a positive width
    // automatic sizing goes off first, because it would otherwise override the width set after it.
    if (value <= 0) {
        set_wordWrap(false);
        set_autoSize(true);
    } else {
        set_autoSize(false);
        set_wordWrap(true);
        textField->setWidth(value);
    }
    _regen = true;
    return value;
}

std::string PxText::get_alignment() const { return PxTextAlign::fromDisplayKit(_defaultFormat.align); }

std::optional<std::string> PxText::set_alignment(const std::optional<std::string>& value) {
    _defaultFormat.align = PxTextAlign::toDisplayKit(value);
    refreshDefaultFormat();
    return value;
}

PxTextBorderStyle PxText::set_borderStyle(PxTextBorderStyle value) {
    if (value != borderStyle) _regen = true;
    borderStyle = value;
    return value;
}

PxColor PxText::set_borderColor(PxColor value) {
    // Without a border style the colour changes no pixel, so it is only stored; choosing a style
    // later marks the rebuild.
    if (static_cast<std::int32_t>(value) != static_cast<std::int32_t>(borderColor) &&
        borderStyle != PxTextBorderStyle::NONE)
        _regen = true;
    borderColor = value;
    _hasBorderAlpha = value.get_alpha() < 255;
    return value;
}

double PxText::set_borderSize(double value) {
    if (value != borderSize && borderStyle != PxTextBorderStyle::NONE) _regen = true;
    borderSize = value;
    return value;
}

double PxText::set_borderQuality(double value) {
    // Clamped before the comparison, so 1.7 on a quality of 1 counts as no change.
    if (value < 0)
        value = 0;
    else if (value > 1)
        value = 1;
    if (value != borderQuality && borderStyle != PxTextBorderStyle::NONE) _regen = true;
    borderQuality = value;
    return value;
}

PxText& PxText::setFormat(const std::optional<std::string>& font, std::int32_t size, PxColor color_,
                          const std::optional<std::string>& alignment, std::optional<PxTextBorderStyle> style,
                          PxColor borderColor_, bool embeddedFont) {
    const PxTextBorderStyle s = style.value_or(PxTextBorderStyle::NONE);
    // A null font selects the default one when embedded but keeps the current one otherwise. A
    // null alignment also keeps the current one, whereas a null style removes the border.
    if (embeddedFont)
        set_font(font);
    else if (font)
        set_systemFont(*font);
    set_size(size);
    set_color(color_);
    if (alignment) set_alignment(alignment);
    if (s != borderStyle) _regen = true;
    borderStyle = s;
    set_borderColor(borderColor_);
    set_borderSize(1);
    set_borderQuality(1);
    refreshDefaultFormat();
    return *this;
}

PxText& PxText::addFormat(const std::shared_ptr<PxTextFormat>& format, std::int32_t start, std::int32_t end) {
    _formatRanges.emplace_back(format, start, end);
    // Order by start lets `applyFormats` stop at the first range behind the text. A stable sort
    // keeps equal starts in the order they were added, so the later one wins where they overlap.
    std::stable_sort(_formatRanges.begin(), _formatRanges.end(),
                     [](const PxTextFormatRange& a, const PxTextFormatRange& b) {
                         return a.range.start < b.range.start;
                     });
    _regen = true;
    return *this;
}

PxText& PxText::clearFormats() {
    _formatRanges.clear();
    refreshDefaultFormat();
    return *this;
}

// Records marker positions in the untouched input, strips the markers, then moves the positions to
// fit. With the marker "*", "a *bc* d" records 2 and 5; the stripped text is "a bc d" and the
// range becomes 2 to 4, end exclusive. Without rules neither the text nor the ranges change, and
// `input` is not used.
PxText& PxText::applyMarkup(std::string input, const std::vector<PxTextFormatMarkerPair>& rules) {
    if (rules.empty()) return *this;
    clearFormats();

    // Parallel lists with one entry per opened range. `ruleOf` points into `rules`, which stays
    // unchanged for the whole call.
    std::vector<std::int32_t> starts, ends;
    std::vector<const PxTextFormatMarkerPair*> ruleOf;
    std::vector<bool> closed;
    // Ranges count characters while `std::string` counts bytes, so positions are searched in code
    // points.
    const auto inputChars = lang::Std::toCodePoints(input);
    for (const auto& rule : rules) {
        // An empty marker would match everywhere and remove nothing.
        if (!rule.marker || rule.marker->empty() || !rule.format) continue;
        if (input.find(*rule.marker) == std::string::npos) continue;
        const auto marker = lang::Std::toCodePoints(*rule.marker);
        bool open = false;
        for (std::size_t k = 0; k < inputChars.size(); ++k) {
            if (inputChars.compare(k, marker.size(), marker) != 0) continue;
            if (!open) {
                starts.push_back(static_cast<std::int32_t>(k));
                ruleOf.push_back(&rule);
                open = true;
            } else {
                ends.push_back(static_cast<std::int32_t>(k));
                closed.push_back(true);
                open = false;
            }
        }
        if (open) {
            // A marker that never closes gets the end -1, which no shift moves, and only its
            // opening marker is counted as removed.
            ends.push_back(-1);
            closed.push_back(false);
        }
    }

    for (const auto& rule : rules) {
        if (!rule.marker || rule.marker->empty()) continue;
        std::string out;
        std::size_t pos = 0;
        for (std::size_t at; (at = input.find(*rule.marker, pos)) != std::string::npos; pos = at + rule.marker->size())
            out.append(input, pos, at - pos);
        out.append(input, pos, std::string::npos);
        input = std::move(out);
    }

    // Removing a marker moves every position behind it back by its length.
    auto shiftAfter = [&](std::int32_t at, std::int32_t length) {
        for (std::size_t j = 0; j < starts.size(); ++j) {
            // Strictly greater: the place of a removed marker is itself where its range starts or
            // ends, so it must not move for its own marker.
            if (starts[j] > at) starts[j] -= length;
            if (ends[j] > at) ends[j] -= length;
        }
    };
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const auto length = static_cast<std::int32_t>(lang::Std::charLength(*ruleOf[i]->marker));
        shiftAfter(starts[i], length);
        if (closed[i]) shiftAfter(ends[i], length);
    }

    set_text(input);
    for (std::size_t i = 0; i < starts.size(); ++i) addFormat(ruleOf[i]->format, starts[i], ends[i]);
    return *this;
}

void PxText::copyTextFormat(const platform::TextFormat& source, platform::TextFormat& target,
                            bool copyAlignment) const {
    target.font = source.font;
    target.bold = source.bold;
    target.italic = source.italic;
    target.size = source.size;
    target.color = source.color;
    if (copyAlignment) target.align = source.align;
}

void PxText::applyFormats(platform::TextFormat& formatAdjusted, bool borderColors) {
    if (!textField) return;
    copyTextFormat(_defaultFormat, formatAdjusted, false);
    formatAdjusted.color = borderColors
                               ? static_cast<std::uint32_t>(static_cast<std::int32_t>(borderColor)) & 0xFFFFFFu
                               : _defaultFormat.color;
    // Every pass starts from plain characters, so bold or italic of a range
    // that has since been cleared does not linger.
    formatAdjusted.bold = _defaultFormat.bold.value_or(false);
    formatAdjusted.italic = _defaultFormat.italic.value_or(false);
    textField->setTextFormat(formatAdjusted);

    const std::int32_t length = textField->length();
    for (const auto& r : _formatRanges) {
        // The ranges are sorted by start, so all that follow lie behind the text too.
        if (r.range.start > length - 1) break;
        const platform::TextFormat& rangeFormat = r.format->format;
        copyTextFormat(rangeFormat, formatAdjusted, false);
        if (borderColors)
            formatAdjusted.color =
                static_cast<std::uint32_t>(static_cast<std::int32_t>(r.format->borderColor)) & 0xFFFFFFu;
        else
            formatAdjusted.color = rangeFormat.color;
        // The end is cut to the text: with 5 characters, a range of 3 to 9 styles 3 to 5. Ranges
        // outlive text changes, so this can happen after a shorter text is set.
        textField->setTextFormat(formatAdjusted, r.range.start, std::min(r.range.end, length));
    }
}

void PxText::applyBorderStyle() {
    // Size 4 at quality 0.5 gives 2 passes of step 2. Quality 0 still gives one pass, with the
    // full size as its step, which also avoids a division by zero.
    std::int32_t passes = lang::Std::toInt(borderSize * borderQuality);
    if (passes <= 0) passes = 1;
    const double step = borderSize / passes;
    // A translucent border is collected in its own bitmap and blended in once by `regenGraphic`;
    // an opaque one goes straight into the graphic.
    auto target = _hasBorderAlpha ? _borderPixels : (graphic ? graphic->bitmap : nullptr);
    auto move = [&](double dx, double dy) { _matrix.translate(dx, dy); };
    auto drawPass = [&] { drawTextFieldTo(target); };

    switch (borderStyle) {
        case PxTextBorderStyle::NONE: break;
        case PxTextBorderStyle::SHADOW: {
            applyFormats(_formatAdjusted, true);
            for (std::int32_t i = 0; i < passes; ++i) {
                move(step, step);
                drawPass();
            }
            // The passes moved the matrix by passes x step, which is the border size. An offset of
            // (1,1) undoes exactly that; any other offset changes where the text lands relative to
            // its shadow.
            const double backX = shadowOffset ? shadowOffset->x : 1;
            const double backY = shadowOffset ? shadowOffset->y : 1;
            move(-backX * borderSize, -backY * borderSize);
            break;
        }
        case PxTextBorderStyle::OUTLINE: {
            applyFormats(_formatAdjusted, true);
            double d = step;
            for (std::int32_t i = 0; i < passes; ++i) {
                // Each move is relative to the last. They visit the eight points of a square ring
                // from (-d,-d) clockwise to (-d,0), and the move by (d,0) after them returns to
                // the centre. The next ring is one step wider.
                const double moves[8][2] = {{-d, -d}, {d, 0}, {d, 0}, {0, d}, {0, d}, {-d, 0}, {-d, 0}, {0, -d}};
                for (const auto& m : moves) {
                    move(m[0], m[1]);
                    drawPass();
                }
                move(d, 0);
                d += step;
            }
            break;
        }
        case PxTextBorderStyle::OUTLINE_FAST: {
            applyFormats(_formatAdjusted, true);
            double d = step;
            for (std::int32_t i = 0; i < passes; ++i) {
                // Visits only the corners (-d,-d), (d,-d), (d,d) and (-d,d), half the draws of
                // OUTLINE; the move by (d,-d) afterwards returns to the centre.
                const double moves[4][2] = {{-d, -d}, {2 * d, 0}, {0, 2 * d}, {-2 * d, 0}};
                for (const auto& m : moves) {
                    move(m[0], m[1]);
                    drawPass();
                }
                move(d, -d);
                d += step;
            }
            break;
        }
    }
}

void PxText::drawTextFieldTo(const std::shared_ptr<platform::BitmapData>& bitmap) {
    if (!bitmap || !textField) return;
    bitmap->draw(*textField, static_cast<const platform::Matrix&>(_matrix));
}

void PxText::regenGraphic() {
    if (!textField || !_regen) return;

    // Measure with the ranges applied: a bold range widens the text, and a
    // graphic sized before it would cut the end off.
    applyFormats(_formatAdjusted, false);
    const double oldWidth = graphic ? graphic->width : 0;
    const double oldHeight = graphic ? graphic->height : 4;
    const double newWidth = textField->width();
    const double textHeight = textField->textHeight();
    // A text height of 0 means nothing was laid out; keeping the old height avoids a new bitmap
    // for it.
    const double newHeight = textHeight == 0 ? oldHeight : textHeight + 4;

    if (newWidth != oldWidth || newHeight != oldHeight) {
        set_height(newHeight);
        // A new key for each size keeps the bitmap cache from handing back pixels made under
        // another key.
        const std::string key = PxG::bitmap->getUniqueKey(std::string("text"));
        makeGraphic(lang::Std::toInt(newWidth), lang::Std::toInt(newHeight), PxColor(0), false, key);
        // Cloned while the new graphic is still blank, which gives an empty bitmap of the same
        // size.
        if (_hasBorderAlpha && graphic && graphic->bitmap) _borderPixels = graphic->bitmap->clone();
        frameHeight = lang::Std::toInt(height);
        textField->setHeight(height * 1.2);
        _flashRect.setTo(0, 0, newWidth, newHeight);
    } else {
        // At an unchanged size the bitmap is reused, so the old pixels must be cleared or the new
        // text would be drawn over them.
        if (graphic && graphic->bitmap) graphic->bitmap->fillRect(_flashRect, 0);
        if (_hasBorderAlpha) {
            if (!_borderPixels)
                _borderPixels = lang::make<platform::BitmapData>(frameWidth, frameHeight, true, 0u);
            else
                _borderPixels->fillRect(_flashRect, 0);
        }
    }

    if (!textField->text().empty()) {
        copyTextFormat(_defaultFormat, _formatAdjusted);
        _matrix.identity();
        applyBorderStyle();
        if (_hasBorderAlpha && _borderPixels) {
            if (!_borderColorTransform) _borderColorTransform = platform::ColorTransform();
            // Border passes overlap, so they are drawn opaque and faded together: an alpha of 51
            // gives 0.2 everywhere. Fading each pass would make the overlaps darker.
            _borderColorTransform->alphaMultiplier = borderColor.get_alpha() / 255.0;
            _borderPixels->colorTransform(_borderPixels->rect(), *_borderColorTransform);
            if (graphic && graphic->bitmap) graphic->bitmap->draw(*_borderPixels);
        }
        // The border passes left the field in border colours; this restores the text colours
        // before the final draw.
        applyFormats(_formatAdjusted, false);
        drawTextFieldTo(graphic ? graphic->bitmap : nullptr);
    }

    // Cleared before the frame is set, so a call back into this method returns at once.
    _regen = false;
    set_frame(frame);
}

void PxText::draw() {
    regenGraphic();
    Super::draw();
}

double PxText::get_width() const {
    // The size is known only after layout, so a pending rebuild runs first; the cast is needed
    // because it changes the object.
    const_cast<PxText*>(this)->regenGraphic();
    return Super::get_width();
}

double PxText::get_height() const {
    const_cast<PxText*>(this)->regenGraphic();
    return Super::get_height();
}

void PxText::updateHitbox() {
    regenGraphic();
    Super::updateHitbox();
}

void PxText::drawFrame(bool force) {
    // A pending change forces the base redraw, and `force` in turn marks the text for rebuilding.
    _regen = _regen || force;
    Super::drawFrame(_regen);
}

void PxText::calcFrame(bool force) {
    // There is no field before `init` has made it or after `destroy`.
    if (!textField) return;
    if (PxG::renderTile && !force) return;
    regenGraphic();
    Super::calcFrame(force);
}

void PxText::updateColorTransform() {
    // The colour is already in the drawn letters, so only the alpha goes into the transform;
    // adding the colour would tint them twice.
    if (alpha != 1) {
        colorTransform.alphaMultiplier = alpha;
        useColorTransform = true;
    } else {
        colorTransform.alphaMultiplier = 1;
        useColorTransform = false;
    }
    dirty = true;
}

std::shared_ptr<PxGraphic> PxText::set_graphic(const std::shared_ptr<PxGraphic>& value) {
    auto old = graphic;
    Super::set_graphic(value);
    // Resizing makes a graphic under a new key, so the replaced one would pile up in the cache. It
    // is released after the base has switched, when this sprite no longer uses it.
    if (PxG::bitmap) PxG::bitmap->removeIfNoUse(old);
    return value;
}

std::shared_ptr<PxFramesCollection> PxText::set_frames(const std::shared_ptr<PxFramesCollection>& value) {
    Super::set_frames(value);
    // Keeps the next `draw` from rendering text over the given frames; a later change to the text
    // marks it again.
    _regen = false;
    return value;
}

void PxText::destroy() {
    // Dropped first, so rebuilds or setters reached during the base's clean-up stop at their null
    // tests.
    textField = nullptr;
    _font.clear();
    _defaultFormat = platform::TextFormat();
    _formatAdjusted = platform::TextFormat();
    // Returns the point to the pool it was taken from in `init`; the null after it prevents a
    // second return.
    if (shadowOffset) shadowOffset->put();
    shadowOffset = nullptr;
    Super::destroy();
}
