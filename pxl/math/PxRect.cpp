/*
 * Hands out rectangles from a shared pool and computes their overlap. get() marks a rectangle as
 * in use, put() marks it free and returns it, and a weak one goes back once intersection has read
 * it.
 */
#include "pxl/math/PxRect.h"

#include "lang/ClassInfo.h"

LANG_DEFINE_CLASS(PxRect, "pxl.math.PxRect", [](lang::ClassInfo& c) {
    c.field("x", &PxRect::x);
    c.field("y", &PxRect::y);
    c.field("width", &PxRect::width);
    c.field("height", &PxRect::height);
    c.accessor("left", &PxRect::get_left);
    c.accessor("right", &PxRect::get_right);
    c.accessor("top", &PxRect::get_top);
    c.accessor("bottom", &PxRect::get_bottom);
    c.accessor("isEmpty", &PxRect::get_isEmpty);
})

constinit PxPool<PxRect> PxRect::_pool;

void PxRect::init(double x, double y, double width, double height) {
    Super::init();
    this->x = x;
    this->y = y;
    this->width = width;
    this->height = height;
}

std::shared_ptr<PxRect> PxRect::get(double x, double y, double width, double height) {
    auto rect = _pool.get();
    rect->x = x;
    rect->y = y;
    rect->width = width;
    rect->height = height;
    // `_weak` needs no reset here, since put() cleared it when the rectangle went back.
    rect->_inPool = false;
    return rect;
}

std::shared_ptr<PxRect> PxRect::getWeak(double x, double y, double width, double height) {
    auto rect = get(x, y, width, height);
    rect->_weak = true;
    return rect;
}

void PxRect::put() {
    if (_inPool) return;
    // Set before the hand-over, so a second put() stops at the check above and the rectangle is
    // not pooled twice.
    _inPool = true;
    _weak = false;
    _pool.putUnsafe(lang::self(this));
}

void PxRect::putIfWeak() {
    if (_weak) put();
}

void PxRect::destroy() {}

std::shared_ptr<PxRect> PxRect::intersection(const std::shared_ptr<PxRect>& rect,
                                             std::shared_ptr<PxRect> result) {
    if (!result) result = get();
    // The overlap runs from the larger left edge to the smaller right edge, and likewise
    // downwards. For (0, 0, 10, 10) and (5, 5, 10, 10), x and y both span 5 to 10, giving (5, 5,
    // 5, 5).
    double x0 = rect->x > x ? rect->x : x;
    double x1 = rect->get_right() < get_right() ? rect->get_right() : get_right();
    if (x0 < x1) {
        double y0 = rect->y > y ? rect->y : y;
        double y1 = rect->get_bottom() < get_bottom() ? rect->get_bottom() : get_bottom();
        if (y0 < y1) {
            // `rect` may be reused once it is put back, so its edges are read into locals first.
            rect->putIfWeak();
            result->x = x0;
            result->y = y0;
            result->width = x1 - x0;
            result->height = y1 - y0;
            return result;
        }
    }
    rect->putIfWeak();
    return result;
}
