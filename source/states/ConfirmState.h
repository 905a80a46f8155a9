#pragma once

#include "lang/Function.h"
#include "source/states/DorivodozoPopup.h"

#include <memory>
#include <string>

class PxActionDigital;
class PxState;

// The game's yes/no question, opened by a screen over itself with a message
// and a callback. The layout "confirm" shows `message` in its PxUIText
// "confirm-title" (a required widget); its button "confirm" plays the select
// sound, and only when that sound has ended runs `callback` and closes;
// "cancel" plays the sound and closes at once; Escape or the pad's BACK,
// released, close without a sound.
//
// A confirmation is taken once: further clicks on "confirm" while its sound
// plays are ignored. Closing the popup while the sound plays does not drop
// it (the callback still runs at the sound's end), but the callback belongs
// to the screen that asked: when that screen has closed, or the game is
// switching or has switched state, by the time the sound ends, it is
// dropped. When the sound cannot start, nothing is confirmed and the popup
// stays open.
class ConfirmState : public DorivodozoPopup {
    LANG_CLASS(ConfirmState, DorivodozoPopup)
public:
    static constexpr const char* LAYOUT = "confirm";
    static constexpr const char* TITLE = "confirm-title";
    static constexpr const char* SELECT_SOUND = "assets/sounds/select.wav";
    static constexpr const char* CURSOR_IMAGE = "assets/gfx/ui/cursor_dark.png";

    std::string message;
    lang::Func<void()> callback;
    std::shared_ptr<PxActionDigital> cancel;
    // The confirmation has been taken (its sound started).
    bool confirming = false;

    void create() override;
    void update(double elapsed) override;
    void getEvent(const std::string& name, const std::shared_ptr<lang::Object>& sender, const lang::Dynamic& data,
                  const std::shared_ptr<lang::Array>& params) override;
    void destroy() override;
    // What the "confirm" button does: the select sound, then, at its end,
    // the callback and the close. Ignored once confirming.
    void confirm();

    // The screen is still on show: it exists, every screen it lies over
    // still has it open (and is not closing it), and the game has no state
    // switch pending.
    static bool onShow(const std::shared_ptr<PxState>& screen);

protected:
    ConfirmState() = default;
    void init(std::string message_, lang::Func<void()> callback_);
};
