#pragma once

#include "source/actors/Mobile.h"

#include <cstdint>
#include <memory>

class Player;
class PxSound;

// A hidden bomb on a fixed cycle: it rests harmless for `interval` seconds,
// flashes its warning sprite when 2 * interval / 3 - 0.1 seconds are left,
// then explodes, hurting (solid) from the start of its "explode" animation
// until the sprite shows graphic frame 4, and rests again once the
// animation has ended. It never moves. Its creator loads its frames,
// defines "idle" and "explode" (neither looping) and makes it not solid.
//
// An interval that is not a number makes it explode again as soon as each
// explosion ends, without warning; the content's map checker keeps such
// bombs out of the game's level.
class Surprise : public Mobile {
    LANG_CLASS(Surprise, Mobile)

public:
    // The animations its creator defines.
    static constexpr const char* IDLE = "idle";
    static constexpr const char* EXPLODE = "explode";
    // The graphic frame at which an explosion stops hurting.
    static constexpr std::int32_t HARMLESS_FRAME = 4;

    // Seconds of the quiet part of a cycle.
    double interval = 0;
    // Seconds before the first cycle; counts down to 0 or below. Not a
    // number counts as no delay.
    double delay = 0;
    // Seconds left until the explosion in the current cycle.
    double time = 0;
    // The warning of the current cycle has been given.
    bool warned = false;
    // The warning shown over the bomb (owned by the play state's scenery).
    std::shared_ptr<PxSprite> warning;
    // The explosion sound, shared by all bombs: a bomb finding it playing
    // leaves it.
    std::shared_ptr<PxSound> sound;
    std::shared_ptr<Player> player;

    // One step of the cycle (waiting, counting down and warning, exploding,
    // cooling down or resting), then the Mobile update. The warning fades
    // run on the global tween manager and hold the warning sprite weakly,
    // so they outlive the bomb harmlessly.
    void update(double elapsed) override;
    // Drops the warning, the sound and the player, then the Mobile destroy.
    void destroy() override;

protected:
    Surprise() = default;
    // A bomb at pixel position (x, y).
    void init(double x = 0, double y = 0, double interval = 0, double delay = 0,
              std::shared_ptr<PxSprite> warning = nullptr, std::shared_ptr<PxSound> sound = nullptr,
              std::shared_ptr<Player> player = nullptr);

private:
    // Flashes the warning in over 0.1 s, then fades it out over
    // interval / 2 s.
    void warn();
    // Plays the shared sound at the bomb, heard from the camera's target,
    // unless the bomb is off screen or the sound is already playing.
    void sound_explosion();
};
