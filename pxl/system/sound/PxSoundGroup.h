#pragma once

#include "lang/Object.h"

#include <memory>
#include <vector>

class PxSound;

// Sounds that share a volume multiplier. A sound is in `sounds` exactly
// when its group names this group (PxSound::set_group keeps both sides).
class PxSoundGroup : public lang::Object {
    LANG_CLASS(PxSoundGroup, lang::Object)

public:
    // The members in the order they joined, without duplicates.
    std::vector<std::shared_ptr<PxSound>> sounds;
    // Multiplies every member's effective volume; not clamped.
    double volume = 1;

    // Adds the sound when it is not a member yet (moving it from its group).
    bool add(const std::shared_ptr<PxSound>& sound);
    // Takes the sound out when it is a member; its group becomes none.
    bool remove(const std::shared_ptr<PxSound>& sound);
    // Pauses every member that plays.
    void pause();
    // Stores the volume and refreshes every member at once.
    double set_volume(double value);
    double get_volume() const { return volume; }

protected:
    PxSoundGroup() = default;
    void init(double volume = 1);
};
