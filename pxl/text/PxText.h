#pragma once

#include "platform/display/ColorTransform.h"
#include "platform/text/TextFormat.h"
#include "pxl/PxSprite.h"
#include "pxl/text/PxTextBorderStyle.h"
#include "pxl/text/PxTextFormatMarkerPair.h"
#include "pxl/text/PxTextFormatRange.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class BitmapData;
class TextField;
}  // namespace platform
class PxPoint;
class PxTextFormat;

// A sprite that shows text: it owns a text field, which lays the text out,
// and renders it (with sub-range formats and a border) into a cached graphic
// of its own, drawn like any sprite's. Rendering is lazy: setters only mark
// the picture stale (`_regen`); `regenGraphic` rebuilds it at the next draw,
// size query, `updateHitbox` or forced frame calculation.
//
// The graphic is (text field width) × (text height + 4) pixels, under a
// cache key of its own ("text", "text1", ...); the previous graphic leaves
// the cache as soon as nothing uses it. The text is drawn in its format
// colours, never tinted by `color`; only `alpha` reaches the colour
// transform.
class PxText : public PxSprite {
    LANG_CLASS(PxText, PxSprite)

public:
    // The text as last assigned through set_text.
    std::string text;
    // Write through the setters below.
    PxTextBorderStyle borderStyle = PxTextBorderStyle::NONE;
    // ARGB; an alpha below 255 draws the border through a bitmap of its own.
    PxColor borderColor = PxColor(0);
    // Pixels.
    double borderSize = 1;
    // Passes per pixel of border thickness, 0..1.
    double borderQuality = 1;
    // Owned; null after destroy.
    std::shared_ptr<platform::TextField> textField;
    // How far, in units of borderSize, the drawing position steps back after
    // the shadow passes. Pooled; null after destroy.
    std::shared_ptr<PxPoint> shadowOffset;

    // The format of the whole text (size, colour 0xFFFFFF, font; all else unset).
    platform::TextFormat _defaultFormat;
    // Scratch format of each drawing pass.
    platform::TextFormat _formatAdjusted;
    // Sub-range formats, sorted by start (equal starts in the order added).
    std::vector<PxTextFormatRange> _formatRanges;
    // The font name the last set_font resolved.
    std::string _font;
    bool _regen = true;
    // The border passes while _hasBorderAlpha.
    std::shared_ptr<platform::BitmapData> _borderPixels;
    std::optional<platform::ColorTransform> _borderColorTransform;
    bool _hasBorderAlpha = false;

    // Properties without storage of their own.
    std::int32_t get_size() const;
    virtual std::int32_t set_size(std::int32_t value);
    const std::string& get_font() const { return _font; }
    // An id of a font asset gives that font's name; any other text is taken
    // as a font name; none gives the engine's default font.
    std::string set_font(const std::optional<std::string>& value);
    std::string set_systemFont(const std::string& value);
    bool set_wordWrap(bool value);
    bool set_autoSize(bool value);
    // The text field's width; 0 without a text field.
    double get_fieldWidth() const;
    // 0 or less: one line sized to the text; else wrapped at that width.
    double set_fieldWidth(double value);
    std::string get_alignment() const;
    std::optional<std::string> set_alignment(const std::optional<std::string>& value);
    PxTextBorderStyle set_borderStyle(PxTextBorderStyle value);
    PxColor set_borderColor(PxColor value);
    double set_borderSize(double value);
    // Clamped to 0..1; returns the stored value.
    double set_borderQuality(double value);

    virtual std::string set_text(const std::string& value);

    // Everything in one call; every call also sets the border size and
    // quality back to 1. With `embeddedFont` false a null font keeps the
    // current one.
    PxText& setFormat(const std::optional<std::string>& font = std::nullopt, std::int32_t size = 8,
                      PxColor color = PxColor(0xFFFFFFFFu), const std::optional<std::string>& alignment = std::nullopt,
                      std::optional<PxTextBorderStyle> borderStyle = std::nullopt, PxColor borderColor = PxColor(0),
                      bool embeddedFont = true);
    // Applies `format` to [start, end) at every render; -1 and -1 is the
    // whole text, an end of -1 the rest of it.
    PxText& addFormat(const std::shared_ptr<PxTextFormat>& format, std::int32_t start = -1, std::int32_t end = -1);
    PxText& clearFormats();
    // Sets the text to `input` without the rules' markers, each span between
    // two markers of a rule taking that rule's format. No rules: nothing
    // changes.
    PxText& applyMarkup(std::string input, const std::vector<PxTextFormatMarkerPair>& rules);

    // Copies font, bold, italic, size and colour (and alignment), unset
    // fields as unset.
    void copyTextFormat(const platform::TextFormat& source, platform::TextFormat& target,
                        bool copyAlignment = true) const;
    // Gives the text field the colours of one pass: the text's own, or the
    // border colours (`borderColors`).
    void applyFormats(platform::TextFormat& formatAdjusted, bool borderColors = false);
    // Draws the border passes and leaves _matrix where the text goes.
    void applyBorderStyle();
    void regenGraphic();
    void drawTextFieldTo(const std::shared_ptr<platform::BitmapData>& bitmap);

    void draw() override;
    double get_width() const override;
    double get_height() const override;
    void updateHitbox() override;
    void drawFrame(bool force = false) override;
    void calcFrame(bool force = false) override;
    void updateColorTransform() override;
    PxColor set_color(PxColor value) override;
    std::shared_ptr<PxGraphic> set_graphic(const std::shared_ptr<PxGraphic>& value) override;
    std::shared_ptr<PxFramesCollection> set_frames(const std::shared_ptr<PxFramesCollection>& frames) override;
    void destroy() override;

protected:
    PxText() = default;
    void init(double x = 0, double y = 0, double fieldWidth = 0, const std::optional<std::string>& text = std::nullopt,
              std::int32_t size = 8, bool embeddedFont = true);

private:
    void refreshDefaultFormat();
};
