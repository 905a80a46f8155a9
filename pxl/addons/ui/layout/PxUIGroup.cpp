/*
 * Keeps a group's size in step with its members. `add` and `remove` let the base group change the
 * member list first and then, while `autoBounds` is true, measure the result with `calcBounds`.
 * The measuring, lookup and scroll methods read the shared `_sprites` list and accept it being
 * null. Nothing here measures again when a member moves or resizes.
 */
#include "pxl/addons/ui/layout/PxUIGroup.h"

#include "pxl/math/PxPoint.h"
#include "pxl/math/PxRect.h"

#include <algorithm>
#include <limits>

LANG_DEFINE_CLASS(PxUIGroup, "pxl.addons.ui.PxUIGroup", [](lang::ClassInfo& c) {
    c.field("broadcastToPxUI", &PxUIGroup::broadcastToPxUI);
    c.field("autoBounds", &PxUIGroup::autoBounds);
})

void PxUIGroup::init(double x, double y) {
    autoBounds = true;
    broadcastToPxUI = true;
    Super::init(x, y, 0);
}

std::shared_ptr<PxSprite> PxUIGroup::add(const std::shared_ptr<PxSprite>& sprite) {
    auto added = Super::add(sprite);
    if (autoBounds) calcBounds();
    return added;
}

std::shared_ptr<PxSprite> PxUIGroup::remove(const std::shared_ptr<PxSprite>& sprite, bool splice) {
    auto removed = Super::remove(sprite, splice);
    if (autoBounds) calcBounds();
    return removed;
}

void PxUIGroup::calcBounds(const std::shared_ptr<PxRect>& rect) {
    auto list = _sprites;
    if (!list || list->empty()) {
        set_width(0);
        set_height(0);
        return;
    }
    // Starting each edge at the opposite infinity lets the first member replace all four, wherever
    // it lies.
    const double inf = std::numeric_limits<double>::infinity();
    double left = inf, right = -inf, top = inf, bottom = -inf;
    for (const auto& member : *list) {
        if (!member) continue;
        // Widgets are tested first because a member can be both a widget and a sprite. A widget at
        // x 10 with width 30 and a plain sprite at x 50 give left 10, right 50 and width 40.
        if (auto widget = std::dynamic_pointer_cast<IPxUIWidget>(member)) {
            double wx = widget->get_x(), wy = widget->get_y();
            left = std::min(left, wx);
            if (wx + widget->get_width() > right) right = wx + widget->get_width();
            top = std::min(top, wy);
            if (wy + widget->get_height() > bottom) bottom = wy + widget->get_height();
        } else if (auto sprite = std::dynamic_pointer_cast<PxSprite>(member)) {
            left = std::min(left, sprite->x);
            right = std::max(right, sprite->x);
            top = std::min(top, sprite->y);
            bottom = std::max(bottom, sprite->y);
        }
    }
    set_width(right - left);
    set_height(bottom - top);
    if (rect) {
        rect->x = left;
        rect->y = top;
        rect->width = get_width();
        rect->height = get_height();
    }
}

bool PxUIGroup::hasThis(const std::shared_ptr<PxSprite>& sprite) const {
    auto list = _sprites;
    if (!list || !sprite) return false;
    return std::any_of(list->begin(), list->end(), [&](const auto& member) { return member == sprite; });
}

void PxUIGroup::setScrollFactor(double x, double y) {
    auto list = _sprites;
    if (!list) return;
    for (const auto& member : *list)
        if (auto sprite = std::dynamic_pointer_cast<PxSprite>(member)) sprite->scrollFactor.set(x, y);
}
