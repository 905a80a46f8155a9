#pragma once

namespace platform {

// Touch capabilities and the form in which touches arrive.
class Multitouch {
public:
    Multitouch() = delete;

    // Touches arrive as "touchBegin", "touchMove" and "touchEnd" events.
    static constexpr int INPUT_MODE_TOUCH_POINT = 2;
    static constexpr int INPUT_MODE_NONE = 0;

    // The form asked for; the window sends touch events in every mode.
    static int inputMode;
    // The most fingers seen down at once on any touch device so far (the
    // devices do not report their own limit); 0 before the first touch.
    static int maxTouchPoints();
    // Whether a touch device is attached.
    static bool supportsTouchEvents();
    // Called by the application for every finger that goes down, with the
    // number of fingers now down on its device.
    static void noteFingersDown(int count);
};

}  // namespace platform
