/*
 * Extends the typed button's setup with a text label, shifting the label offsets that the base
 * init has just created before the label is placed by them.
 */
#include "pxl/ui/PxButton.h"

#include "lang/ClassInfo.h"
#include "lang/Std.h"
#include "pxl/math/PxPoint.h"
#include "pxl/text/PxText.h"

LANG_DEFINE_CLASS(PxButton, "pxl.ui.PxButton", nullptr)

void PxButton::init(double x_, double y_, const std::optional<std::string>& text, lang::Func<void()> onClick) {
    Super::init(x_, y_, std::move(onClick));
    for (auto& offset : labelOffsets) offset->set(offset->x - 1, offset->y + 3);
    if (!text) return;
    auto t = lang::make<PxText>(x + labelOffsets[0]->x, y + labelOffsets[0]->y, 80, *text);
    set_label(t);
    t->setFormat(std::nullopt, 8, PxColor(0x333333), std::string("center"));
    // set_label places the label but leaves its opacity alone, so the factor for the current
    // status, 0.8 for NORMAL, is applied here.
    t->set_alpha(labelAlphas[static_cast<std::size_t>(status)]);
    t->drawFrame(true);
}

std::shared_ptr<PxText> PxButton::get_label() const { return std::dynamic_pointer_cast<PxText>(label); }

void PxButton::resetHelpers() {
    Super::resetHelpers();
    if (!label) return;
    const std::int32_t w = lang::Std::toInt(width);
    label->frameWidth = w;
    if (auto text = get_label()) {
        text->set_fieldWidth(w);
        text->set_size(text->get_size());
    }
}
