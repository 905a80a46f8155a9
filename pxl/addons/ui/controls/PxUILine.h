#pragma once

#include "pxl/addons/ui/controls/LineAxis.h"
#include "pxl/addons/ui/controls/PxUISprite.h"
#include "pxl/util/PxColor.h"

// A straight horizontal or vertical line of one colour: a 2 x 2 white
// graphic, shared by every line, scaled to length x thickness and tinted.
// Changing length, thickness or axis only changes the scale.
class PxUILine : public PxUISprite {
    LANG_CLASS(PxUILine, PxUISprite)

public:
    // Write through the setters, which apply the scale.
    LineAxis axis = LineAxis::HORIZONTAL;
    // Pixels along the axis.
    double length = 10;
    // Pixels across the axis.
    double thickness = 1;

    LineAxis set_axis(LineAxis value);
    double set_length(double value);
    double set_thickness(double value);
    // Scale and hit box from axis, length and thickness; the position stays.
    void refresh();
    // Width and height as the line sees them: a horizontal line takes the
    // width as its length, a vertical one the height.
    void resize(double width, double height) override;

protected:
    PxUILine() = default;
    void init(double x, double y, LineAxis axis, double length, double thickness, PxColor color);
};
