#pragma once

#include "pxl/input/gamepad/mappings/PxGamepadMapping.h"

// The Wii Remote, alone or with a Nunchuk or Classic Controller: one table
// per attachment, read anew on every lookup. The attachment also chooses
// the sticks: alone, the remote's d-pad (axes 0 and 1, directions only) is
// the left stick; with a Nunchuk its stick; with a Classic Controller both
// of its sticks. Tilt comes from raw axes 2 and 3 (swapped with a Nunchuk).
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

    // The remote alone: codes 0..27; no stick directions.
    std::int32_t getRawDefault(std::int32_t code) const;
    std::int32_t getRawNunchuk(std::int32_t code) const;
    std::int32_t getRawClassicController(std::int32_t code) const;

protected:
    WiiRemoteMapping() = default;
    void init(PxGamepadAttachment attachment_ = PxGamepadAttachment::NONE) { Super::init(attachment_); }
};
