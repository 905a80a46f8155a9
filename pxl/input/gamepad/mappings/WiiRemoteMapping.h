#pragma once

#include "pxl/input/gamepad/mappings/PxGamepadMapping.h"

// The Wii Remote, alone or with a Nunchuk or Classic Controller, in the
// platform's one layout: each control it has under the code of the same
// name, one table per attachment, read anew on every lookup. The attachment
// also chooses the sticks whose directions the left and right stick codes
// read: alone, axes 0 and 1 as directions only; with a Nunchuk its stick;
// with a Classic Controller both of its sticks. Tilt is read from axes 2
// and 3 (swapped with a Nunchuk), which only the Classic Controller uses.
class WiiRemoteMapping : public PxGamepadMapping {
    LANG_CLASS(WiiRemoteMapping, PxGamepadMapping)

public:
    void initValues() override;
    // By the current attachment: getRawDefault, getRawNunchuk or
    // getRawClassicController.
    std::int32_t getRawID(std::int32_t code) const override;
    // True for raw axis 4.
    bool isAxisFlipped(std::int32_t axis) const override;
    // Chooses the sticks, then stores the attachment.
    PxGamepadAttachment set_attachment(PxGamepadAttachment value) override;

    // The remote alone: face buttons, back, start, guide and d-pad.
    std::int32_t getRawDefault(std::int32_t code) const;
    std::int32_t getRawNunchuk(std::int32_t code) const;
    std::int32_t getRawClassicController(std::int32_t code) const;

protected:
    WiiRemoteMapping() = default;
    void init(PxGamepadAttachment attachment_ = PxGamepadAttachment::NONE) { Super::init(attachment_); }
};
