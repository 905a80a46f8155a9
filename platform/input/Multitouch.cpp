/*
 * Answers touch queries from SDL's device count and from a process-wide peak of fingers seen down.
 */
#include "platform/input/Multitouch.h"

#include <SDL.h>

#include <algorithm>

namespace platform {
namespace {
int& mostFingers() {
    static int most = 0;
    return most;
}
}  // namespace

int Multitouch::inputMode = Multitouch::INPUT_MODE_TOUCH_POINT;

int Multitouch::maxTouchPoints() { return mostFingers(); }

bool Multitouch::supportsTouchEvents() { return SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetNumTouchDevices() > 0; }

// The peak never falls: counts of 2, 5 and 1 leave 5.
void Multitouch::noteFingersDown(int count) { mostFingers() = std::max(mostFingers(), count); }

}  // namespace platform
