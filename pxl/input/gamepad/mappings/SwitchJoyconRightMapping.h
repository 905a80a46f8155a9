#pragma once

#include "pxl/input/gamepad/mappings/PxGamepadMapping.h"

// The right Joy-Con: one stick (described as its left stick) and the right
// trigger; no back, left trigger, right stick click or d-pad codes, and the
// control in the back button's place reads as EXTRA_0. The model counts as
// having motion values, but no code of it reaches them.
class SwitchJoyconRightMapping : public PxGamepadMapping {
    LANG_CLASS(SwitchJoyconRightMapping, PxGamepadMapping)

public:
    void initValues() override;
    std::int32_t getRawID(std::int32_t code) const override;

protected:
    SwitchJoyconRightMapping() = default;
    void init(PxGamepadAttachment attachment_ = PxGamepadAttachment::NONE) { Super::init(attachment_); }
};
