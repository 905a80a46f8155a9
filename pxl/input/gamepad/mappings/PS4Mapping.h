#pragma once

#include "pxl/input/gamepad/mappings/PxGamepadMapping.h"

// PS4 pads: the platform's layout. The model counts as having motion and
// pointer values, but no code of it reaches them, so they read 0.
class PS4Mapping : public PxGamepadMapping {
    LANG_CLASS(PS4Mapping, PxGamepadMapping)

public:
    void initValues() override;
    std::int32_t getRawID(std::int32_t code) const override;

protected:
    PS4Mapping() = default;
    void init(PxGamepadAttachment attachment_ = PxGamepadAttachment::NONE) { Super::init(attachment_); }
};
