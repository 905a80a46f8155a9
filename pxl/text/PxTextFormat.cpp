/*
 * Fills a span's format from optional parts; only the border colour gets a default.
 */
#include "pxl/text/PxTextFormat.h"

#include "lang/ClassInfo.h"

LANG_DEFINE_CLASS(PxTextFormat, "pxl.text.PxTextFormat", nullptr)

void PxTextFormat::init(std::optional<PxColor> fontColor, std::optional<bool> bold, std::optional<bool> italic,
                        std::optional<PxColor> borderColor_) {
    Super::init();
    // The casts keep all 32 bits: 0xFFFF0000 turns negative as int32 and comes back unchanged.
    if (fontColor) format.color = static_cast<std::uint32_t>(static_cast<std::int32_t>(*fontColor));
    format.bold = bold;
    format.italic = italic;
    borderColor = borderColor_.value_or(PxColor(0));
}
