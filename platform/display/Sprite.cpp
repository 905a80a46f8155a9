/*
 * Joins a container's own vector drawing to its children, so that its bounds cover both.
 */
#include "platform/display/Sprite.h"

#include "lang/ClassInfo.h"

#include <algorithm>

namespace platform {

LANG_DEFINE_CLASS(Sprite, "platform.Sprite", nullptr)

void Sprite::init() {
    Super::init();
    _graphics = lang::make<Graphics>();
}

std::optional<Rectangle> Sprite::contentBounds() const {
    auto own = _graphics->bounds();
    auto kids = Super::contentBounds();
    // A side without bounds must not stretch the union; with both present, x ranges 0..10 and
    // 5..30 give x 0 and width 30.
    if (!own) return kids;
    if (!kids) return own;
    double x0 = std::min(own->x, kids->x), y0 = std::min(own->y, kids->y);
    double x1 = std::max(own->right(), kids->right()), y1 = std::max(own->bottom(), kids->bottom());
    return Rectangle(x0, y0, x1 - x0, y1 - y0);
}

bool Sprite::hitsOwnContent(double x, double y) const {
    auto own = _graphics->bounds();
    return own && own->contains(x, y);
}

}  // namespace platform
