#pragma once

#include "pxl/addons/ui/screens/PxUIState.h"

#include <memory>

class PxSound;

// The base of the game's full screens: a layout state with the hover sound
// the screens play when the pointer moves onto a button or the cursor jumps.
class DorivodozoState : public PxUIState {
    LANG_CLASS(DorivodozoState, PxUIState)

public:
    static constexpr const char* HOVER_SOUND = "assets/sounds/hover.wav";

    // In the sound front end's default group (sound-effect volume), not
    // looping and kept when it ends; made by create. An unknown asset gives
    // a sound that plays nothing.
    std::shared_ptr<PxSound> hover_sound;

    // Makes and loads the hover sound, then the layout state's create.
    void create() override;
    // Releases the hover sound, then the state.
    void destroy() override;

protected:
    DorivodozoState() = default;
    void init(std::shared_ptr<TransitionData> transIn = nullptr, std::shared_ptr<TransitionData> transOut = nullptr) {
        Super::init(std::move(transIn), std::move(transOut));
    }
};
