#include "platform/app/Capabilities.h"

#include <SDL.h>

#include <cstring>

namespace platform {
namespace {

struct Resolution {
    int width = 1920;
    int height = 1080;
};

Resolution query() {
    Resolution r;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return r;
    // The dummy driver's display is made up: keep the common 16:9 screen.
    const char* driver = SDL_GetCurrentVideoDriver();
    bool dummy = driver && std::strcmp(driver, "dummy") == 0;
    SDL_DisplayMode mode;
    if (!dummy && SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
        r.width = mode.w;
        r.height = mode.h;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return r;
}

// Read once per run.
const Resolution& currentResolution() {
    static const Resolution r = query();
    return r;
}

}  // namespace

int Capabilities::screenResolutionX() { return currentResolution().width; }
int Capabilities::screenResolutionY() { return currentResolution().height; }

}  // namespace platform
