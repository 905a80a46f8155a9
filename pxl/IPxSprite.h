#pragma once

#include <memory>

class PxPoint;

// The members of a sprite-like object that code can position without knowing
// its class: the layout engine places widgets this way. Writing `x` or `y`
// goes through the implementing object's own setter, so whatever it does on
// a move (carrying children along, re-laying out) still happens. PxSprite
// itself does not implement it; widgets, popups and particles do.
class IPxSprite {
public:
    virtual ~IPxSprite() = default;

    virtual double get_x() const = 0;
    virtual double set_x(double value) = 0;
    virtual double get_y() const = 0;
    virtual double set_y(double value) = 0;
    virtual std::shared_ptr<PxPoint> get_scrollFactor() const = 0;
};
