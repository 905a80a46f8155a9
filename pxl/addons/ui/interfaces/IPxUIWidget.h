#pragma once

#include "pxl/IPxBasic.h"
#include "pxl/IPxSprite.h"

#include <memory>
#include <string>

class PxPoint;

// What the layout engine needs of every widget it builds: the flags and
// position of a sprite, a size read and written through accessors, and the
// name under which the layout files it. Writes go through the widget's own
// setters, so a compound widget carries its parts along.
class IPxUIWidget : public IPxSprite, public IPxBasic {
public:
    // Written by the layout when it files the widget under a name; empty
    // until then.
    std::string name;

    virtual double get_width() const = 0;
    virtual double set_width(double value) = 0;
    virtual double get_height() const = 0;
    virtual double set_height(double value) = 0;
};

// Implements IPxUIWidget's accessors in a class derived from PxSprite (or
// one of its subclasses) by passing them to that base: write it at the top
// of the class body, after LANG_CLASS. Subclasses override the accessors as
// usual.
#define PXUI_WIDGET_ACCESSORS                                                           \
public:                                                                                 \
    bool get_active() const override { return active; }                                \
    bool set_active(bool value) override { return Super::set_active(value); }           \
    bool get_visible() const override { return visible; }                              \
    bool set_visible(bool value) override { return Super::set_visible(value); }         \
    double get_x() const override { return x; }                                         \
    double set_x(double value) override { return Super::set_x(value); }                \
    double get_y() const override { return y; }                                         \
    double set_y(double value) override { return Super::set_y(value); }                \
    std::shared_ptr<PxPoint> get_scrollFactor() const override { return scrollFactor; } \
    double get_width() const override { return Super::get_width(); }                   \
    double set_width(double value) override { return Super::set_width(value); }        \
    double get_height() const override { return Super::get_height(); }                 \
    double set_height(double value) override { return Super::set_height(value); }      \
                                                                                        \
private:
