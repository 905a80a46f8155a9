#pragma once

namespace platform {

// Facts about the display the program runs on.
class Capabilities {
public:
    // The current resolution of the first display in pixels; 1920 x 1080
    // when the video driver reports none (SDL's dummy driver).
    static int screenResolutionX();
    static int screenResolutionY();
};

}  // namespace platform
