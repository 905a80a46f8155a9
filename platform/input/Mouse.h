#pragma once

namespace platform {

// The operating system's mouse cursor over the window: shown or hidden.
// The choice is remembered and applied whenever the video system is up, so
// it may be made before the window exists.
class Mouse {
public:
    Mouse() = delete;

    static void hide();
    static void show();
    // The last choice made; shown at start.
    static bool visible();
    // Applies the remembered choice (the window calls it once it is open).
    static void apply();
};

}  // namespace platform
