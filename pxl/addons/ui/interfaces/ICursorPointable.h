#pragma once

// Marks a widget that the keyboard and gamepad cursor of a layout screen
// may point at (buttons, check boxes). It has no operations.
class ICursorPointable {
public:
    virtual ~ICursorPointable() = default;
};
