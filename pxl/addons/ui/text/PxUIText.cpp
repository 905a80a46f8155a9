#include "pxl/addons/ui/text/PxUIText.h"

#include "lang/ClassInfo.h"
#include "platform/display/BitmapData.h"
#include "platform/text/TextField.h"
#include "pxl/graphics/PxGraphic.h"

LANG_DEFINE_CLASS(PxUIText, "pxl.addons.ui.PxUIText", [](lang::ClassInfo& c) {
    c.field("minimumHeight", &PxUIText::minimumHeight);
})

void PxUIText::init(double x_, double y_, double fieldWidth, const std::optional<std::string>& text_,
                    std::int32_t size, bool embeddedFont) {
    minimumHeight = 1;
    Super::init(x_, y_, fieldWidth, text_, size, embeddedFont);
}

void PxUIText::rerender() {
    _regen = true;
    calcFrame(true);
}

double PxUIText::pictureHeight() const {
    return graphic && graphic->bitmap ? graphic->bitmap->height() : 0;
}

void PxUIText::resize(double w, double h) {
    const double target = minimumHeight > h ? minimumHeight : h;
    const std::int32_t direction = get_height() <= target ? 1 : -1;
    set_width(w);
    set_height(target);
    if (textField) textField->setWidth(get_width());

    const std::int32_t startSize = get_size();
    const std::int32_t startLines = textField ? textField->numLines() : 1;
    const double gap = get_height() - pictureHeight();
    // A text that measures 0 high (no font to draw it with) does so at
    // every size: its picture keeps its height, so no size fits it and
    // stepping through them all would only draw it again and again. It
    // keeps its size, as the steps would end.
    if (textField && direction * gap > 0 && textField->textHeight() > 0) {
        for (std::int32_t step = 1;; ++step) {
            // Sizes below 1 draw nothing: a text that has not fitted by then
            // never will.
            if (direction < 0 && get_size() <= 1) {
                set_size(startSize);
                break;
            }
            set_size(get_size() + direction);
            if (direction > 0 && textField->numLines() > startLines) {
                set_size(get_size() - 1);
                if (step == MAX_FIT_STEPS) set_size(startSize);
                break;
            }
            rerender();
            if (direction * (target - pictureHeight()) <= 0 || step == MAX_FIT_STEPS) {
                if (step == MAX_FIT_STEPS) set_size(startSize);
                break;
            }
        }
    }
    set_width(w);
    set_height(target);
    rerender();
}
