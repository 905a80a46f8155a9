#pragma once

#include "pxl/input/gamepad/mappings/PxGamepadMapping.h"

// Logitech pads. The platform hands every pad over in one layout, so a
// Logitech pad's buttons are where the layout puts them; GUIDE is -5, which
// matches no control, so it never reads pressed.
class LogitechMapping : public PxGamepadMapping {
    LANG_CLASS(LogitechMapping, PxGamepadMapping)

public:
    void initValues() override;
    std::int32_t getRawID(std::int32_t code) const override;

protected:
    LogitechMapping() = default;
    void init(PxGamepadAttachment attachment_ = PxGamepadAttachment::NONE) { Super::init(attachment_); }
};
