/*
 * Asks SDL for the first display's mode anew on each call, starting from defaults that survive a
 * failure.
 */
#include "platform/Capabilities.h"

#include <SDL.h>

namespace platform {
namespace {

struct Resolution {
    int width = 1920;
    int height = 1080;
};

Resolution currentResolution() {
    Resolution r;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return r;
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
        r.width = mode.w;
        r.height = mode.h;
    }
    // SDL counts video inits, so this quit undoes just the one above.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return r;
}

}  // namespace

int Capabilities::screenResolutionX() { return currentResolution().width; }
int Capabilities::screenResolutionY() { return currentResolution().height; }

}  // namespace platform
