#pragma once

#include "lang/Object.h"
#include "pxl/util/IPxPooled.h"
#include "pxl/util/PxPool.h"

#include <memory>

// A pooled axis-aligned rectangle, taken and returned like PxPoint. The four
// fields are plain values with no setters.
class PxRect : public lang::Object, public IPxPooled {
    LANG_CLASS(PxRect, lang::Object)
public:
    static std::shared_ptr<PxRect> get(double x = 0, double y = 0, double width = 0,
                                       double height = 0);
    static std::shared_ptr<PxRect> getWeak(double x = 0, double y = 0, double width = 0,
                                           double height = 0);

    // Returns the rectangle to the pool; nothing when it is already free.
    void put() override;
    void putIfWeak();
    // Rectangles hold nothing to release: fields and flags stay.
    void destroy() override;

    // The overlap of this rectangle and `rect` written into `result` (a new
    // pooled rectangle when null). Rectangles that only touch have no
    // overlap: `result` is then returned unchanged. `rect->putIfWeak()`.
    std::shared_ptr<PxRect> intersection(const std::shared_ptr<PxRect>& rect,
                                         std::shared_ptr<PxRect> result = nullptr);

    double get_left() const { return x; }
    double get_right() const { return x + width; }
    double get_top() const { return y; }
    double get_bottom() const { return y + height; }
    bool get_isEmpty() const { return width == 0 || height == 0; }

    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool _weak = false;
    bool _inPool = false;

    static PxPool<PxRect> _pool;

protected:
    PxRect() = default;
    void init(double x = 0, double y = 0, double width = 0, double height = 0);
};
