/*
 * Declares the mapping for MFi pads, which overrides the stick choice and the raw id lookup and
 * leaves the attachment to the base.
 */
#pragma once

#include "pxl/input/gamepad/mappings/PxGamepadMapping.h"

// MFi pads: the platform's layout.
class MFiMapping : public PxGamepadMapping {
    LANG_CLASS(MFiMapping, PxGamepadMapping)

public:
    void initValues() override;
    std::int32_t getRawID(std::int32_t code) const override;

protected:
    MFiMapping() = default;
    void init(PxGamepadAttachment attachment_ = PxGamepadAttachment::NONE) { Super::init(attachment_); }
};
