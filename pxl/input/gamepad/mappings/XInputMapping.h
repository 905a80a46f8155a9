#pragma once

#include "pxl/input/gamepad/mappings/PxGamepadMapping.h"

// XInput pads, and pads of no known model: the platform's layout without the
// guide button.
class XInputMapping : public PxGamepadMapping {
    LANG_CLASS(XInputMapping, PxGamepadMapping)

public:
    void initValues() override;
    std::int32_t getRawID(std::int32_t code) const override;

protected:
    XInputMapping() = default;
    void init(PxGamepadAttachment attachment_ = PxGamepadAttachment::NONE) { Super::init(attachment_); }
};
