#pragma once

#include "pxl/input/gamepad/mappings/PxGamepadMapping.h"

// OUYA pads: the platform's layout without back and start. GUIDE is a raw id
// far beyond any device's controls, so it never reads pressed.
class OUYAMapping : public PxGamepadMapping {
    LANG_CLASS(OUYAMapping, PxGamepadMapping)

public:
    void initValues() override;
    std::int32_t getRawID(std::int32_t code) const override;

protected:
    OUYAMapping() = default;
    void init(PxGamepadAttachment attachment_ = PxGamepadAttachment::NONE) { Super::init(attachment_); }
};
