#pragma once

#include "lang/Function.h"
#include "source/actors/Mobile.h"

#include <cstdint>

// A stationary shooter with a clock: every `interval` seconds it calls its
// shot callback, and `interval - ready` seconds before each shot it plays
// its "ready" animation as a warning (its creator defines "ready" and
// "idle"). What a shot makes is up to the callback.
//
// An interval below 1 second leaves `ready` at 0 and writes a trace line at
// construction; an interval that is not a number (a missing level value),
// or one shorter than a frame (0 or below say), never fires: one shot an
// update of a volley of hundreds would stall play. The content's map
// checker keeps all of them out of the game's level.
class Spawner : public Mobile {
    LANG_CLASS(Spawner, Mobile)

public:
    // The shot callback, given the number of shots fired before this one
    // (0 for the first). The spawner holds it, so a callback that needs the
    // spawner should hold it weakly.
    using Spawn = lang::Func<void(std::int32_t)>;

    // The animations its creator defines: the warning before a shot, and
    // the rest after it.
    static constexpr const char* READY = "ready";
    static constexpr const char* IDLE = "idle";
    // The shortest interval that fires: one frame of the game's 60 a
    // second.
    static constexpr double MIN_INTERVAL = 1.0 / 60;

    Spawn spawn;
    // Seconds between shots.
    double interval = 0;
    // Seconds after a shot (or the start) at which "ready" begins: interval
    // - 2 from 2 s up, interval - 1 from 1 s up, else 0.
    double ready = 0;
    // Shots fired so far.
    std::int32_t iterations = 0;
    // Seconds since the last shot (or the start); set after construction to
    // give the first shot a head start.
    double time = 0;

    // Counts time, plays "ready" (restarted) once it is due, fires at most
    // one shot (keeping the remainder, so shots do not drift; none with an
    // interval under MIN_INTERVAL) and plays "idle", then the Mobile
    // update.
    void update(double elapsed) override;
    // Drops the callback, then the Mobile destroy.
    void destroy() override;

protected:
    Spawner() = default;
    // A shooter at pixel position (x, y).
    void init(double x = 0, double y = 0, double interval = 0, Spawn spawn = nullptr);
};
