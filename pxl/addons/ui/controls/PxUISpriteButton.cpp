/*
 * Centres a picture label on its button, and does so again after each resize, once the base button
 * has its new size. A label that is a sprite group is first arranged into one icon, so that the
 * base class can then centre it like a single sprite.
 */
#include "pxl/addons/ui/controls/PxUISpriteButton.h"

#include "lang/ClassInfo.h"
#include "pxl/group/PxSpriteGroup.h"

#include <utility>

LANG_DEFINE_CLASS(PxUISpriteButton, "pxl.addons.ui.PxUISpriteButton", nullptr)

void PxUISpriteButton::init(double x_, double y_, const std::shared_ptr<PxSprite>& labelSprite,
                            lang::Func<void()> onClick) {
    Super::init(x_, y_, std::move(onClick));
    const PxColor white(0xFFFFFFFFu);
    up_color = over_color = down_color = white;
    up_toggle_color = over_toggle_color = down_toggle_color = white;
    if (labelSprite) set_label(labelSprite);
}

void PxUISpriteButton::resize(double w, double h) {
    Super::resize(w, h);
    autoCenterLabel();
}

void PxUISpriteButton::autoCenterLabel() {
    if (!label) return;
    if (auto group = std::dynamic_pointer_cast<PxTypedSpriteGroup<PxSprite>>(label)) {
        if (auto list = group->_sprites) {
            const auto members = *list;
            for (const auto& m : members)
                if (auto sprite = std::dynamic_pointer_cast<PxSprite>(m)) {
                    // The first pass centres the members on 0, so that the group measures no
                    // larger than its largest member: widths 20 and 10 span -10 to 10 and -5 to 5,
                    // a box of 20. The second pass then puts them at x 0 and 5.
                    sprite->set_x(-sprite->get_width() * 0.5);
                    sprite->set_y(-sprite->get_height() * 0.5);
                }
            const double boxWidth = group->get_width();
            const double boxHeight = group->get_height();
            for (const auto& m : members)
                if (auto sprite = std::dynamic_pointer_cast<PxSprite>(m)) {
                    sprite->set_x((boxWidth - sprite->get_width()) * 0.5);
                    sprite->set_y((boxHeight - sprite->get_height()) * 0.5);
                }
        }
    }
    Super::autoCenterLabel();
}
