#pragma once

#include <memory>
#include <string>

namespace platform {

class SoundData;

// One playing instance of a sound inside an output.
class Voice {
public:
    virtual ~Voice() = default;

    // Milliseconds into the sound.
    virtual double position() const = 0;
    // Gains of the left and right output channel: volume and balance
    // together, 0 and up (above 1 is louder than the data).
    virtual void setGains(double left, double right) = 0;
    // Per frame: keeps the voice fed and restarts its loops. True once it
    // has played to its end, all loops included.
    virtual bool update() = 0;
    // Level (0..1) of the data playing now on output side 0 (left) or 1
    // (right), before the gains; 0 where the level is not known.
    virtual double level(int side) const = 0;
    // Loops still to play after the current pass.
    virtual int loopsLeft() const = 0;
};

// Where voices play: a sound device, a device rendered on request, or
// nothing but the clock.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // A voice of `data` from `startMs`, playing `loops` more times from
    // `startMs` after its end; null when the output cannot take another.
    virtual std::unique_ptr<Voice> play(const std::shared_ptr<const SoundData>& data, double startMs, int loops,
                                        double gainLeft, double gainRight) = 0;
    // False once the device has gone (unplugged); its voices then stop.
    virtual bool connected() const { return true; }
    // Per frame, before the voices are updated.
    virtual void update() {}
    virtual std::string name() const = 0;
};

}  // namespace platform
