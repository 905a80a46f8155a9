#pragma once

#include "pxl/input/gamepad/mappings/PxGamepadMapping.h"

// The left Joy-Con: one stick and the left trigger; no back, right stick
// click, guide or d-pad codes, and the control in the back button's place
// reads as EXTRA_0. The model counts as having motion values, but no code of
// it reaches them.
class SwitchJoyconLeftMapping : public PxGamepadMapping {
    LANG_CLASS(SwitchJoyconLeftMapping, PxGamepadMapping)

public:
    void initValues() override;
    std::int32_t getRawID(std::int32_t code) const override;

protected:
    SwitchJoyconLeftMapping() = default;
    void init(PxGamepadAttachment attachment_ = PxGamepadAttachment::NONE) { Super::init(attachment_); }
};
