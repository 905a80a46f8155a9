#pragma once

namespace platform {

// Facts about the display the program runs on.
class Capabilities {
public:
    // The resolution of the first display in pixels, read once per run;
    // 1920 x 1080 when the video driver reports none or has no real display
    // (SDL's dummy driver).
    static int screenResolutionX();
    static int screenResolutionY();
};

}  // namespace platform
