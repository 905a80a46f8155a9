#pragma once

// A widget that the layout engine sizes: the loading passes, size changes
// and modes call `resize` (float pixels) instead of writing the width and
// height, so the widget can rebuild what depends on its size.
class IResizable {
public:
    virtual ~IResizable() = default;

    virtual double get_width() const = 0;
    virtual double get_height() const = 0;
    virtual void resize(double width, double height) = 0;
};
