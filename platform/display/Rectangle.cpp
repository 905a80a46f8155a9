/*
 * Compares and combines rectangles through their edges, turning the resulting edges back into a
 * corner and a size.
 */
#include "platform/display/Rectangle.h"

#include <algorithm>

namespace platform {

bool Rectangle::containsRect(const Rectangle& r) const {
    if (r.isEmpty()) return false;
    return r.x >= x && r.y >= y && r.right() <= right() && r.bottom() <= bottom();
}

bool Rectangle::intersects(const Rectangle& r) const { return !intersection(r).isEmpty(); }

Rectangle Rectangle::intersection(const Rectangle& r) const {
    double x0 = std::max(x, r.x);
    double y0 = std::max(y, r.y);
    double x1 = std::min(right(), r.right());
    double y1 = std::min(bottom(), r.bottom());
    // Edges that only touch give x1 == x0 and count as no overlap; this also keeps negative sizes
    // from being returned.
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

Rectangle Rectangle::unionWith(const Rectangle& r) const {
    // An empty rectangle's corner must not stretch the result.
    if (isEmpty()) return r;
    if (r.isEmpty()) return *this;
    double x0 = std::min(x, r.x);
    double y0 = std::min(y, r.y);
    double x1 = std::max(right(), r.right());
    double y1 = std::max(bottom(), r.bottom());
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace platform
