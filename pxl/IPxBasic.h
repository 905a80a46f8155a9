#pragma once

// The two flags of a basic object seen through an interface: code that only
// knows an object this way (the toolkit's tooltips) shows and hides it by
// writing `visible` through the setter.
class IPxBasic {
public:
    virtual ~IPxBasic() = default;

    virtual bool get_active() const = 0;
    virtual bool set_active(bool value) = 0;
    virtual bool get_visible() const = 0;
    virtual bool set_visible(bool value) = 0;
};
