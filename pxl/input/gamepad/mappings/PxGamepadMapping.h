#pragma once

#include "lang/Object.h"
#include "pxl/input/gamepad/PxGamepadAttachment.h"
#include "pxl/input/gamepad/mappings/PxGamepadRawTable.h"

#include <cstdint>
#include <memory>

class PxGamepadAnalogStick;

// The translation, for one pad model, from logical input codes
// (PxGamepadInputCode) to the raw ids under which the pad keeps its buttons:
// the index of a device control, or a stick direction's id. It also names
// the model's sticks, which raw axes read inverted, and whether the model
// has motion or pointer values. A code the model lacks gives -1, which every
// reader treats as an input never pressed, with value 0.
//
// The base answers -1 to every code and has no sticks. Construction sets
// the flags false and the attachment NONE, then calls set_attachment with
// the given attachment (NONE when none is given) and last initValues.
class PxGamepadMapping : public lang::Object {
    LANG_CLASS(PxGamepadMapping, lang::Object)

public:
    using Stick = std::shared_ptr<const PxGamepadAnalogStick>;

    bool supportsMotion = false;
    bool supportsPointer = false;
    // Shared sticks of the model's id table; rightStick is null on models
    // with one stick.
    Stick leftStick;
    Stick rightStick;
    // What is plugged into the pad; write it through set_attachment.
    PxGamepadAttachment attachment = PxGamepadAttachment::NONE;

    // Sets the model's flags and sticks; nothing here.
    virtual void initValues() {}
    // The raw id of a logical code; -1 when the model has none.
    virtual std::int32_t getRawID(std::int32_t code) const;
    // Whether a raw stick axis reads inverted.
    virtual bool isAxisFlipped(std::int32_t axis) const;
    // Stores the attachment and returns it.
    virtual PxGamepadAttachment set_attachment(PxGamepadAttachment value);

    // leftStick for LEFT_ANALOG_STICK (19), rightStick for RIGHT_ANALOG_STICK
    // (20), null for any other code.
    Stick getAnalogStick(std::int32_t code) const;

protected:
    PxGamepadMapping() = default;
    void init(PxGamepadAttachment attachment_ = PxGamepadAttachment::NONE);

    // Codes 0..33 from `buttons`; 34..41 the up, right, down and left of
    // `left`, then of `right` (-1 for a missing stick); -1 for any other code.
    static std::int32_t lookUp(const PxGamepadRawTable& buttons, std::int32_t code, const Stick& left, const Stick& right);
};
