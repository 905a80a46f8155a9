#pragma once

#include "pxl/input/gamepad/mappings/PxGamepadMapping.h"

// The PS Vita: the platform's layout without stick clicks, guide and
// triggers. Both sticks' y axes read inverted, so their values and
// directions follow the flipped sign.
class PSVitaMapping : public PxGamepadMapping {
    LANG_CLASS(PSVitaMapping, PxGamepadMapping)

public:
    void initValues() override;
    std::int32_t getRawID(std::int32_t code) const override;
    // True for the y axis of either stick.
    bool isAxisFlipped(std::int32_t axis) const override;

protected:
    PSVitaMapping() = default;
    void init(PxGamepadAttachment attachment_ = PxGamepadAttachment::NONE) { Super::init(attachment_); }
};
