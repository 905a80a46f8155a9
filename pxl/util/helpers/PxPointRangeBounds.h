#pragma once

#include "lang/Object.h"
#include "pxl/math/PxPoint.h"
#include "pxl/util/IPxDestroyable.h"
#include "pxl/util/helpers/PxBounds.h"

#include <memory>
#include <optional>

// Bounds of a start point and an end point. Owns four pooled points, taken
// at construction and returned by `destroy`; `set` changes their
// coordinates, never the points. After `destroy`, `set` does nothing.
class PxPointRangeBounds : public lang::Object, public IPxDestroyable {
    LANG_CLASS(PxPointRangeBounds, lang::Object)
public:
    using Opt = std::optional<double>;

    // Eight coordinate writes in order; each missing value falls back to
    // one written before it, so one argument fills all eight.
    PxPointRangeBounds& set(double startMinX, Opt startMinY = std::nullopt,
                            Opt startMaxX = std::nullopt, Opt startMaxY = std::nullopt,
                            Opt endMinX = std::nullopt, Opt endMinY = std::nullopt,
                            Opt endMaxX = std::nullopt, Opt endMaxY = std::nullopt);

    // Returns the four points to the pool and drops them.
    void destroy() override;

    PxBounds<std::shared_ptr<PxPoint>> start{nullptr};
    PxBounds<std::shared_ptr<PxPoint>> end{nullptr};
    bool active = true;

protected:
    PxPointRangeBounds() = default;
    void init(double startMinX, Opt startMinY = std::nullopt, Opt startMaxX = std::nullopt,
              Opt startMaxY = std::nullopt, Opt endMinX = std::nullopt, Opt endMinY = std::nullopt,
              Opt endMaxX = std::nullopt, Opt endMaxY = std::nullopt);
};
