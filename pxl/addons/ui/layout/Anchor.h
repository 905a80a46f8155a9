#pragma once

#include "lang/Object.h"
#include "pxl/addons/ui/layout/AnchorPoint.h"
#include "pxl/util/IPxDestroyable.h"

#include <memory>
#include <string>

class PxObject;

// A reusable rule that places one object against another, per axis: the
// side of the destination, the edge of the placed object that goes onto it
// (its flush) and an offset. Side "right" with flush "left" puts the object
// just outside the destination's right edge; "right" with "right" inside
// against it; "center" with "center" centres it.
class Anchor : public lang::Object, public IPxDestroyable {
    LANG_CLASS(Anchor, lang::Object)

public:
    static constexpr const char* LEFT = "left";
    static constexpr const char* RIGHT = "right";
    static constexpr const char* TOP = "top";
    static constexpr const char* BOTTOM = "bottom";
    static constexpr const char* CENTER = "center";

    // None after destroy.
    std::shared_ptr<AnchorPoint> x;
    std::shared_ptr<AnchorPoint> y;

    // Moves `thing` (through its position setters) against `destination`.
    // Does nothing after destroy.
    void anchorThing(const std::shared_ptr<PxObject>& thing, const std::shared_ptr<PxObject>& destination) const;
    // "left" and "right" swap, "top" and "bottom" swap; anything else stays.
    static std::string flipAnchorSide(const std::string& side);
    // This anchor mirrored on the flipped axes (sides and flushes swapped,
    // offsets negated), written into `into` when given (which may be this
    // anchor itself), else into a new anchor. Returns the result.
    std::shared_ptr<Anchor> getFlipped(bool flipX, bool flipY, const std::shared_ptr<Anchor>& into = nullptr) const;
    std::shared_ptr<Anchor> clone() const;
    void destroy() override;

protected:
    Anchor() = default;
    void init(double xOffset = 0, double yOffset = 0, const std::string& xSide = LEFT, const std::string& ySide = TOP,
              const std::string& xFlush = LEFT, const std::string& yFlush = TOP);
};
