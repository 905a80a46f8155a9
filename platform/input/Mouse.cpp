/*
 * Remembers whether the cursor should show in one process-wide flag, and passes it to SDL on each
 * change or explicit apply.
 */
#include "platform/input/Mouse.h"

#include <SDL.h>

namespace platform {
namespace {
bool& cursorVisible() {
    static bool visible = true;
    return visible;
}
}  // namespace

void Mouse::hide() {
    cursorVisible() = false;
    apply();
}

void Mouse::show() {
    cursorVisible() = true;
    apply();
}

bool Mouse::visible() { return cursorVisible(); }

void Mouse::apply() {
    // Before video starts only the flag changes; a later apply carries it over.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(cursorVisible() ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace platform
