#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

namespace testsupport {

// A game controller plugged into the machine, as SDL's virtual joystick:
// SDL's controller layer reads it as it reads a real pad, with the layout
// SDL picks for its name (an "Xbox" name gets SDL's Xbox layout, others
// one built from the standard buttons). Moves go through that layout, so
// `press(SDL_CONTROLLER_BUTTON_A)` is the A button whatever joystick button
// or hat stands for it. Unplugged by `unplug` or when it goes out of scope.
class VirtualPad {
public:
    explicit VirtualPad(const char* name, bool extraButton = false) {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = extraButton ? SDL_CONTROLLER_BUTTON_MISC1 + 1 : SDL_CONTROLLER_BUTTON_MISC1;
        desc.nhats = 1;
        desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        desc.button_mask = (1u << desc.nbuttons) - 1;
        desc.name = name;
        int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        if (index < 0) return;
        _joystick = SDL_JoystickOpen(index);
        _controller = SDL_GameControllerOpen(index);
        EXPECT_NE(_controller, nullptr) << SDL_GetError();
        // Every axis at rest, through the layout: SDL starts a virtual pad's
        // axes 4 and 5 at the minimum, which are triggers only in some
        // layouts.
        for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
            bool trigger = a == SDL_CONTROLLER_AXIS_TRIGGERLEFT || a == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
            axis(static_cast<SDL_GameControllerAxis>(a), trigger ? SDL_JOYSTICK_AXIS_MIN : 0);
        }
    }
    ~VirtualPad() { unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // A controller axis to a raw SDL value (-32768..32767). A trigger
    // spans the whole range: -32768 at rest, 32767 fully pressed.
    void axis(SDL_GameControllerAxis which, int value) {
        if (!_controller) return;
        SDL_GameControllerButtonBind bind = SDL_GameControllerGetBindForAxis(_controller, which);
        if (bind.bindType == SDL_CONTROLLER_BINDTYPE_AXIS)
            SDL_JoystickSetVirtualAxis(_joystick, bind.value.axis, static_cast<Sint16>(value));
        else
            ADD_FAILURE() << "axis " << which << " has no joystick axis";
    }
    void press(SDL_GameControllerButton which, bool down = true) {
        if (!_controller) return;
        SDL_GameControllerButtonBind bind = SDL_GameControllerGetBindForButton(_controller, which);
        switch (bind.bindType) {
            case SDL_CONTROLLER_BINDTYPE_BUTTON:
                SDL_JoystickSetVirtualButton(_joystick, bind.value.button, down ? 1 : 0);
                break;
            case SDL_CONTROLLER_BINDTYPE_HAT: {
                Uint8 mask = static_cast<Uint8>(bind.value.hat.hat_mask);
                _hat = static_cast<Uint8>(down ? (_hat | mask) : (_hat & ~mask));
                SDL_JoystickSetVirtualHat(_joystick, bind.value.hat.hat, _hat);
                break;
            }
            default: ADD_FAILURE() << "button " << which << " has no joystick input";
        }
    }
    void release(SDL_GameControllerButton which) { press(which, false); }

    void unplug() {
        if (!_joystick) return;
        SDL_JoystickID id = SDL_JoystickInstanceID(_joystick);
        if (_controller) SDL_GameControllerClose(_controller);
        SDL_JoystickClose(_joystick);
        _controller = nullptr;
        _joystick = nullptr;
        for (int index = 0; index < SDL_NumJoysticks(); ++index)
            if (SDL_JoystickGetDeviceInstanceID(index) == id) SDL_JoystickDetachVirtual(index);
    }

private:
    SDL_Joystick* _joystick = nullptr;
    SDL_GameController* _controller = nullptr;
    // The d-pad directions held on the one hat (SDL applies hat changes
    // only at its next update, so they are kept here).
    Uint8 _hat = 0;
};

}  // namespace testsupport
