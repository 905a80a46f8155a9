/*
 * Turns a style record into the pictures of a value bar. set_style stores the record and hands
 * over to resize, which sets the size first, then builds the kinds of bar the style asks for, and
 * applies range and value last. colorOf and colorsOf read the loosely typed fields on the way.
 */
#include "pxl/addons/ui/controls/PxUIBar.h"

#include "lang/ClassInfo.h"
#include "lang/Std.h"
#include "pxl/PxG.h"

#include <vector>

LANG_DEFINE_CLASS(PxUIBar, "pxl.addons.ui.PxUIBar", [](lang::ClassInfo& c) {
    c.property("style", &PxUIBar::style, &PxUIBar::set_style);
})

namespace {

// A number as an integer (floats truncated), a boolean as 1 or 0, a text as
// the integer it starts with; anything else 0.
PxColor colorOf(const lang::Dynamic& value) {
    if (value.isNumber()) return PxColor(value.asInt());
    if (value.isBool()) return PxColor(value.asBool() ? 1 : 0);
    if (value.isString()) return PxColor(lang::Std::parseInt(value.asString()).value_or(0));
    return PxColor(0);
}

std::vector<PxColor> colorsOf(const lang::Dynamic& value) {
    std::vector<PxColor> colors;
    // A value that is not an array gives an empty list, not a list of one colour.
    if (value.isArray())
        for (const auto& element : *value.asArray()) colors.push_back(colorOf(element));
    return colors;
}

}  // namespace

void PxUIBar::init(double x_, double y_, std::optional<PxBarFillDirection> direction, std::int32_t width_,
                   std::int32_t height_, const lang::Dynamic& parent, const std::optional<std::string>& variable,
                   double min_, double max_, bool showBorder) {
    Super::init(x_, y_, direction, width_, height_, parent, variable.value_or(""), min_, max_, showBorder);
}

lang::Dynamic PxUIBar::set_style(const lang::Dynamic& value) {
    style = value;
    // The size stays as it is; resize is called because the pictures are rebuilt there.
    resize(barWidth, barHeight);
    return value;
}

void PxUIBar::resize(double width_, double height_) {
    set_width(width_);
    set_height(height_);
    barWidth = lang::Std::toInt(width);
    barHeight = lang::Std::toInt(height);
    if (PxG::renderBlit) makeGraphic(barWidth, barHeight, PxColor(0), true);

    auto field = [this](const char* name) { return style.field(name); };
    const lang::Dynamic borderColor = field("borderColor");
    // Presence decides, not the value: a borderColor of 0 still turns the border on.
    const bool showBorder = !borderColor.isNull();
    const PxColor emptyColor = field("emptyColor").isNull() ? PxColor(0xFF000000u) : colorOf(field("emptyColor"));
    const PxColor filledColor = field("filledColor").isNull() ? PxColor(0xFFFF0000u) : colorOf(field("filledColor"));
    const PxColor border = showBorder ? colorOf(borderColor) : PxColor(0xFF000000u);

    if (!field("filledColor").isNull()) createFilledBar(emptyColor, filledColor, showBorder, border);

    if (!field("filledColors").isNull()) {
        std::vector<PxColor> emptyColors{PxColor(0xFF000000u)};
        if (!field("emptyColors").isNull()) emptyColors = colorsOf(field("emptyColors"));
        const lang::Dynamic chunk = field("chunkSize"), rotated = field("gradRotation");
        // colorOf serves as a plain integer reader here, so a chunkSize of 2.9 gives 2.
        const std::int32_t chunkSize = chunk.isNull() ? 1 : static_cast<std::int32_t>(colorOf(chunk));
        const std::int32_t rotation = rotated.isNull() ? 180 : static_cast<std::int32_t>(colorOf(rotated));
        createGradientBar(emptyColors, colorsOf(field("filledColors")), chunkSize, rotation, showBorder, border);
    }

    const lang::Dynamic filledImage = field("filledImgSrc");
    // Only the empty text skips this step. A missing or null filledImgSrc is no string and gets
    // through, so an image bar with filledColor in place of the image follows any bar built above.
    // A style that wants to keep its gradient must set this field to the empty text.
    if (!(filledImage.isString() && filledImage.asString().empty())) {
        // The empty text names no image: that part shows its background
        // colour, as for none.
        auto source = [](const lang::Dynamic& v) {
            return v.isString() && v.asString().empty() ? lang::Dynamic() : v;
        };
        createImageBar(source(field("emptyImgSrc")), source(filledImage), emptyColor, filledColor);
    }

    // Both are unchanged; they are applied again, range before value, so that the new pictures
    // show the current fill.
    setRange(min, max);
    set_value(value);
}
