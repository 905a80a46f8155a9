#pragma once

#include "lang/Dynamic.h"
#include "platform/text/TextFormat.h"
#include "pxl/addons/ui/layout/PxUIGroup.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class Anchor;
class FontDef;
class PxObject;
class PxSprite;
class PxUIText;

// A tooltip: a box with an optional one-colour border, a title and a body
// text inside it, and an arrow with its outline sticking out of the edge
// that faces the described object. `show` lays the pieces out for an
// object and two texts, sizes the box (from the texts, or at the size the
// tooltip was made with), places the arrow against the box and the whole
// tooltip against the object by `anchor`; `hide` takes it out of view. It
// does not scroll with the camera.
//
// The look is a style record with eighteen keys (see styleFix). Box and
// arrow outline pictures are built once per look and kept in PxG.bitmap
// under keys made of what shapes them: "<w>,<h>,0x<background>,<border
// size>,0x<border colour>" and "arrowBkg:<background>,<border size>,
// <border colour>,<arrow direction>".
class PxUITooltip : public PxUIGroup {
    LANG_CLASS(PxUITooltip, PxUIGroup)

public:
    // The default arrow image: four white 15 x 15 triangles pointing right,
    // down, left and up, tinted with the background colour.
    static constexpr const char* DEFAULT_ARROW = "pxl/pxl-ui/img/tooltip_arrow.png";

    // Write through set_style (stored as given: no completion, no redraw).
    lang::Dynamic style;
    // How the tooltip is placed against the object; the caller's object,
    // kept by reference. Write through set_anchor.
    std::shared_ptr<Anchor> anchor;
    std::shared_ptr<PxSprite> _bkg;
    std::shared_ptr<PxUIText> _titleText;
    std::shared_ptr<PxUIText> _bodyText;
    std::shared_ptr<PxSprite> _arrow;
    // Drawn behind the arrow; a member only when the first refresh had a
    // border size above 0.
    std::shared_ptr<PxSprite> _arrowBkg;
    // How the arrow is placed against the box: the tooltip's own anchor,
    // derived from `anchor` at every set_anchor.
    std::shared_ptr<Anchor> _anchorArrow;

    // Lays the tooltip out for `object` (placed against it by `anchor`) and
    // shows it. An axis without autosize keeps the size the tooltip was
    // made with, plus the paddings.
    void show(const std::shared_ptr<PxObject>& object, const std::optional<std::string>& title = std::nullopt,
              const std::optional<std::string>& body = std::nullopt, bool autoSizeVertical = true,
              bool autoSizeHorizontal = true, bool showArrow = true);
    void hide();
    // Builds the missing pieces and sets texts, arrow, box, style and anchor.
    void refresh(std::int32_t width, std::int32_t height, const std::string& title, const std::string& body,
                 const std::shared_ptr<Anchor>& anchor, const lang::Dynamic& style);
    // The box: width x height in the style's look, from the cache.
    void refreshBkg(std::int32_t width, std::int32_t height, const lang::Dynamic& style);
    static std::string getStyleKey(std::int32_t width, std::int32_t height, const lang::Dynamic& style);
    // The arrow's outline for its current direction and the style's look,
    // loaded into `sprite` (a new sprite when null); returns the sprite.
    std::shared_ptr<PxSprite> makeArrowBkg(std::shared_ptr<PxSprite> sprite);
    // The arrow's anchor for a tooltip anchor, written into `into` (a new
    // anchor when null; never `anchor` itself), and the arrow turned to
    // face the object.
    std::shared_ptr<Anchor> getArrowAnchor(const std::shared_ptr<Anchor>& anchor, std::shared_ptr<Anchor> into);
    lang::Dynamic set_style(const lang::Dynamic& value);
    std::shared_ptr<Anchor> set_anchor(const std::shared_ptr<Anchor>& value);
    // The vertical extent of the box, the arrow and its outline (texts do
    // not count); 0 without members.
    double get_height() const override;

    // Style records. Keys: "titleFormat", "bodyFormat" (FontDef),
    // "titleBorder", "bodyBorder" (BorderDef), "titleOffset", "bodyOffset"
    // (PxPoint), "background", "borderColor" (ARGB), "arrow" (image),
    // "borderSize", "titleWidth", "bodyWidth" (pixels), "autoSizeHorizontal",
    // "autoSizeVertical" (booleans), "leftPadding", "rightPadding",
    // "topPadding", "bottomPadding" (pixels). A key is unset when missing or
    // null, and a number key also when below 0.
    //
    // Completes `style` in place (a new record for null): unset keys first
    // take the value of `defaults` (the same object), fonts are merged
    // field by field, and what is still unset takes the built-in value
    // (fonts of size 8 in black, no text borders, offsets (0, 0), background
    // 0xFFFFCA, border colour 0xFF000000, DEFAULT_ARROW, border size 1, text
    // widths 100, both autosizes on, paddings 0). Returns the style.
    static lang::Dynamic styleFix(const lang::Dynamic& style, const lang::Dynamic& defaults);
    // A new record with the eighteen keys: fonts, borders and offsets copied
    // (offsets into pooled points), everything else the same value.
    static lang::Dynamic cloneStyle(const lang::Dynamic& style);
    // Size 0, an empty name, file or extension, and a missing border of
    // `target` take the source's (the border cloned).
    static void fillFontDefNulls(const std::shared_ptr<FontDef>& target, const std::shared_ptr<FontDef>& source);
    // Every unset field of `target` takes the source's.
    static void fillFormatNulls(platform::TextFormat& target, const platform::TextFormat& source);

protected:
    PxUITooltip() = default;
    // (width and height of the box without autosize, anchor (null: the
    // tooltip left of the object, tops level), style (completed)).
    void init(std::int32_t width, std::int32_t height, const std::shared_ptr<Anchor>& anchor = nullptr,
              const lang::Dynamic& style = lang::Dynamic());

private:
    // The box size (before paddings) of an axis shown without autosize.
    std::int32_t _width = 0;
    std::int32_t _height = 0;
};
