#pragma once

#include "platform/display/Sprite.h"

// The overlay shown while the window has lost focus and the game pauses
// itself: the whole stage dimmed, a white play triangle in the middle and
// the engine's logo small and faint in the top-left corner. A child of the
// game sprite above the volume tray; the game object shows and hides it.
class PxFocusLostScreen : public platform::Sprite {
    LANG_CLASS(PxFocusLostScreen, platform::Sprite)

public:
    // Redraws the dimming and the triangle for the current stage size and
    // puts the screen's origin at the stage's top-left corner.
    void draw();

protected:
    PxFocusLostScreen() = default;
    void init();
};
