#pragma once

// The read-only face of anything that can be pressed: an input, a touch
// point, an on-screen button.
class IPxInput {
public:
    virtual ~IPxInput() = default;
    virtual bool get_justReleased() const = 0;
    // Pressed or just pressed.
    virtual bool get_pressed() const = 0;
    virtual bool get_justPressed() const = 0;
};
