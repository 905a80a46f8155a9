/*
 * Places one object relative to another from two AnchorPoints, one per axis, each holding a side
 * of the destination, a flush edge of the thing and an offset. anchorThing applies them, while
 * getFlipped and clone derive further anchors from them. Both points are needed: once destroy has
 * dropped them, anchorThing does nothing.
 */
#include "pxl/addons/ui/layout/Anchor.h"

#include "lang/ClassInfo.h"
#include "pxl/PxObject.h"

LANG_DEFINE_CLASS(Anchor, "pxl.addons.ui.Anchor", nullptr)

void Anchor::init(double xOffset, double yOffset, const std::string& xSide, const std::string& ySide,
                  const std::string& xFlush, const std::string& yFlush) {
    Super::init();
    x = lang::make<AnchorPoint>(xOffset, xSide, xFlush);
    y = lang::make<AnchorPoint>(yOffset, ySide, yFlush);
}

void Anchor::anchorThing(const std::shared_ptr<PxObject>& thing, const std::shared_ptr<PxObject>& destination) const {
    if (!thing || !destination || !x || !y) return;
    // Destination x 100 and width 200, thing width 50, side and flush RIGHT, offset -10: 100 + 200
    // - 50 - 10 = 240. A side or flush other than CENTER or RIGHT adds nothing, which means the
    // left edge.
    double newX = destination->x;
    if (x->side == CENTER)
        newX += destination->get_width() * 0.5;
    else if (x->side == RIGHT)
        newX += destination->get_width();
    if (x->flush == CENTER)
        newX -= thing->get_width() * 0.5;
    else if (x->flush == RIGHT)
        newX -= thing->get_width();

    double newY = destination->y;
    if (y->side == BOTTOM)
        newY += destination->get_height();
    else if (y->side == CENTER)
        newY += destination->get_height() * 0.5;
    if (y->flush == BOTTOM)
        newY -= thing->get_height();
    else if (y->flush == CENTER)
        newY -= thing->get_height() * 0.5;

    thing->set_x(newX + x->offset);
    thing->set_y(newY + y->offset);
}

std::string Anchor::flipAnchorSide(const std::string& side) {
    if (side == LEFT) return RIGHT;
    if (side == RIGHT) return LEFT;
    if (side == TOP) return BOTTOM;
    if (side == BOTTOM) return TOP;
    // CENTER and unknown names have no opposite and stay as they are.
    return side;
}

std::shared_ptr<Anchor> Anchor::getFlipped(bool flipX, bool flipY, const std::shared_ptr<Anchor>& into) const {
    // With an axis missing there is nothing to mirror, so `into` comes back unchanged.
    if (!x || !y) return into ? into : lang::make<Anchor>();
    // The offset changes sign with the sides, keeping the gap: RIGHT/RIGHT with -10 becomes
    // LEFT/LEFT with 10. The values are copied before any write, so `into` may be this very
    // anchor.
    const double xOffset = flipX ? -x->offset : x->offset;
    const std::string xSide = flipX ? flipAnchorSide(x->side) : x->side;
    const std::string xFlush = flipX ? flipAnchorSide(x->flush) : x->flush;
    const double yOffset = flipY ? -y->offset : y->offset;
    const std::string ySide = flipY ? flipAnchorSide(y->side) : y->side;
    const std::string yFlush = flipY ? flipAnchorSide(y->flush) : y->flush;
    if (!into) return lang::make<Anchor>(xOffset, yOffset, xSide, ySide, xFlush, yFlush);
    // A destroyed `into` has lost its points and gets new ones before they are filled.
    if (!into->x) into->x = lang::make<AnchorPoint>();
    if (!into->y) into->y = lang::make<AnchorPoint>();
    into->x->offset = xOffset;
    into->x->side = xSide;
    into->x->flush = xFlush;
    into->y->offset = yOffset;
    into->y->side = ySide;
    into->y->flush = yFlush;
    return into;
}

std::shared_ptr<Anchor> Anchor::clone() const {
    if (!x || !y) return lang::make<Anchor>();
    return lang::make<Anchor>(x->offset, y->offset, x->side, y->side, x->flush, y->flush);
}

void Anchor::destroy() {
    x = nullptr;
    y = nullptr;
}
