#pragma once

#include "pxl/input/gamepad/mappings/PxGamepadMapping.h"

// The Switch Pro Controller (and a pair of Joy-Cons): the platform's layout
// with the capture button as EXTRA_0. The model counts as having motion
// values, but no code of it reaches them.
class SwitchProMapping : public PxGamepadMapping {
    LANG_CLASS(SwitchProMapping, PxGamepadMapping)

public:
    void initValues() override;
    std::int32_t getRawID(std::int32_t code) const override;

protected:
    SwitchProMapping() = default;
    void init(PxGamepadAttachment attachment_ = PxGamepadAttachment::NONE) { Super::init(attachment_); }
};
