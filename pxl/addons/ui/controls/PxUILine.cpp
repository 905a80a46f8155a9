/*
 * Draws a line by stretching one small white graphic, so length, thickness and axis are plain
 * numbers that refresh turns into a scale and a hit box. Each setter stores its value and
 * refreshes at once; init goes through the same setters, and the last call leaves the final shape.
 */
#include "pxl/addons/ui/controls/PxUILine.h"

#include "lang/ClassInfo.h"
#include "pxl/math/PxPoint.h"

LANG_DEFINE_CLASS(PxUILine, "pxl.addons.ui.PxUILine", [](lang::ClassInfo& c) {
    c.property("length", &PxUILine::length, &PxUILine::set_length);
    c.property("thickness", &PxUILine::thickness, &PxUILine::set_thickness);
})

void PxUILine::init(double x_, double y_, LineAxis axis_, double length_, double thickness_, PxColor color_) {
    axis = LineAxis::HORIZONTAL;
    length = 10;
    thickness = 1;
    Super::init(x_, y_);
    makeGraphic(2, 2, PxColor(0xFFFFFFFFu));
    set_color(color_);
    set_axis(axis_);
    set_length(length_);
    set_thickness(thickness_);
}

LineAxis PxUILine::set_axis(LineAxis value) {
    axis = value;
    refresh();
    return value;
}

double PxUILine::set_length(double value) {
    length = value;
    refresh();
    return value;
}

double PxUILine::set_thickness(double value) {
    thickness = value;
    refresh();
    return value;
}

void PxUILine::refresh() {
    if (!scale) return;
    // The graphic is 2 pixels wide and high, hence the halves: a horizontal line of length 10 and
    // thickness 1 gets the scale (5, 0.5), a vertical one (0.5, 5).
    if (axis == LineAxis::HORIZONTAL)
        scale.set(length / 2, thickness / 2);
    else
        scale.set(thickness / 2, length / 2);
    updateHitbox();
}

void PxUILine::resize(double width_, double height_) {
    if (axis == LineAxis::HORIZONTAL) {
        set_length(width_);
        set_thickness(height_);
    } else {
        set_length(height_);
        set_thickness(width_);
    }
}
