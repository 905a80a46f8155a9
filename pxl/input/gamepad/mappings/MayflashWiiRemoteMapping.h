#pragma once

#include "pxl/input/gamepad/mappings/PxGamepadMapping.h"

// A Wii Remote on the Mayflash adapter, alone or with a Nunchuk or Classic
// Controller, in the platform's one layout: each control it has under the
// code of the same name, one table per attachment, read anew on every
// lookup, and the sticks chosen by the attachment (alone, axes 0 and 1 as
// directions only). The model counts as having a pointer; only the Nunchuk
// table reads it, from axes 2 and 3. With a Classic Controller both sticks
// press the same four direction buttons.
class MayflashWiiRemoteMapping : public PxGamepadMapping {
    LANG_CLASS(MayflashWiiRemoteMapping, PxGamepadMapping)

public:
    void initValues() override;
    // By the current attachment: getRawDefault, getRawNunchuk or
    // getRawClassicController.
    std::int32_t getRawID(std::int32_t code) const override;
    // Chooses the sticks, then stores the attachment.
    PxGamepadAttachment set_attachment(PxGamepadAttachment value) override;

    // The remote alone: face buttons, back, start, guide and d-pad.
    std::int32_t getRawDefault(std::int32_t code) const;
    std::int32_t getRawNunchuk(std::int32_t code) const;
    std::int32_t getRawClassicController(std::int32_t code) const;

protected:
    MayflashWiiRemoteMapping() = default;
    void init(PxGamepadAttachment attachment_ = PxGamepadAttachment::NONE) { Super::init(attachment_); }
};
