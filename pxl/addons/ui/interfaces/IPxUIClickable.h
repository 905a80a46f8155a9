#pragma once

// A control that reacts to the pointer (buttons, check boxes, radio groups,
// numeric steppers, tab menus, drop-down menus). While `skipButtonUpdate`
// is true the control skips its button update: the layout sets it on every
// other control while a drop-down menu holds the focus.
class IPxUIClickable {
public:
    virtual ~IPxUIClickable() = default;

    virtual bool get_skipButtonUpdate() const = 0;
    virtual bool set_skipButtonUpdate(bool value) = 0;
};
