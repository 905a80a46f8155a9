/*
 * Builds the closed face of a drop-down menu from parts that are either supplied or made on the
 * spot, and lays them out once. The background has to be settled first, because its height gives
 * the side of the arrow button's picture and its width the width of a text made here. Nothing here
 * handles a click: whoever uses the header attaches a handler to its button.
 */
#include "pxl/addons/ui/controls/PxUIDropDownHeader.h"

#include "lang/ClassInfo.h"
#include "lang/Std.h"
#include "platform/display/Rectangle.h"
#include "pxl/addons/ui/controls/PxUI9SliceSprite.h"
#include "pxl/addons/ui/controls/PxUISpriteButton.h"
#include "pxl/addons/ui/text/PxUIText.h"
#include "pxl/math/PxPoint.h"
#include "pxl/util/PxDestroyUtil.h"

LANG_DEFINE_CLASS(PxUIDropDownHeader, "pxl.addons.ui.PxUIDropDownHeader", nullptr)

void PxUIDropDownHeader::init(double w, const std::shared_ptr<PxSprite>& background_,
                              const std::shared_ptr<PxUIText>& text_, const std::shared_ptr<PxUISpriteButton>& button_) {
    Super::init(0, 0);
    background = background_;
    text = text_;
    button = button_;
    if (!background)
        background = lang::make<PxUI9SliceSprite>(0.0, 0.0, lang::Dynamic("pxl/pxl-ui/img/box.png"),
                                                  platform::Rectangle(0, 0, w, 20),
                                                  std::vector<std::int32_t>{1, 1, 14, 14});
    if (!button) {
        button = lang::make<PxUISpriteButton>(
            0.0, 0.0, lang::make<PxSprite>(0.0, 0.0, lang::Dynamic("pxl/pxl-ui/img/dropdown_mark.png")));
        auto assets = std::make_shared<std::vector<lang::Dynamic>>(
            std::vector<lang::Dynamic>{lang::Dynamic("pxl/pxl-ui/img/button_thin.png")});
        auto slices = std::make_shared<std::vector<std::optional<std::vector<std::int32_t>>>>(
            std::vector<std::optional<std::vector<std::int32_t>>>{std::vector<std::int32_t>{6, 6, 11, 11}});
        button->loadGraphicSlice9(assets, 80, 20, slices, 0, -1, false, 18, 18);
    }
    const double side = background->get_height();
    button->resize(side, side);
    // The hit area spans the header; the picture and the mark stay at its
    // right end.
    button->set_width(w);
    // The offset is lowered by the width the button gained, which keeps the picture at the right
    // end: with w 120 and a frameWidth of 20 it drops by 100. The mark's own offset then takes up
    // the button's offset as well, so the mark moves along with the picture.
    if (button->offset) button->offset.set_x(button->offset.x() - (w - button->frameWidth));
    button->set_x(offset ? offset.x() : 0);
    if (button->label && button->label->offset && button->offset)
        button->label->offset.set_x(button->label->offset.x() + button->offset.x());
    if (!text) text = lang::make<PxUIText>(0.0, 0.0, lang::Std::toInt(background->get_width()), std::nullopt);
    text->set_x(2);
    text->set_y(4);
    text->set_color(PxColor(0xFF000000u));
    add(background);
    add(button);
    add(text);
}

void PxUIDropDownHeader::destroy() {
    // The group is torn down before the part fields are cleared. Supplied parts are destroyed here
    // just like those made in init.
    Super::destroy();
    background = PxDestroyUtil::destroy(background);
    text = PxDestroyUtil::destroy(text);
    button = PxDestroyUtil::destroy(button);
}
