#pragma once

#include "source/states/DorivodozoState.h"

#include <string>

// The end screen of a won game (a stand-in until the full screen lands): it
// keeps the save name of the slot whose statistics it shows.
class WinState : public DorivodozoState {
    LANG_CLASS(WinState, DorivodozoState)
public:
    std::string save_slot;

protected:
    WinState() = default;
    void init(std::string slot) {
        Super::init();
        save_slot = std::move(slot);
    }
};
