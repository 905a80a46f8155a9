#pragma once

#include "pxl/addons/ui/screens/PxUIPopup.h"

#include <memory>

class PxSound;

// The base of the game's popups: a layout popup with the same hover sound
// as DorivodozoState.
class DorivodozoPopup : public PxUIPopup {
    LANG_CLASS(DorivodozoPopup, PxUIPopup)

public:
    std::shared_ptr<PxSound> hover_sound;

    // Makes and loads the hover sound, then the popup's create.
    void create() override;
    // Releases the hover sound, then the popup.
    void destroy() override;

    // The hover sound shared by both screen bases, loaded and ready.
    static std::shared_ptr<PxSound> makeHoverSound();
    // Takes the sound out of its group and destroys it; returns null.
    static std::shared_ptr<PxSound> releaseHoverSound(const std::shared_ptr<PxSound>& sound);

protected:
    DorivodozoPopup() = default;
    void init(const lang::Dynamic& bgColor = lang::Dynamic()) { Super::init(bgColor); }
};
