/*
 * Plays sounds by the clock alone: a voice notes the time it was made, and works out from it how
 * far the sound has come. No samples are sent anywhere, so gains are dropped, yet the level is
 * still read from the data's peak table. Loops advance only in update, so between calls the
 * position stops at the sound's end.
 */
#include "platform/audio/EmulatedOutput.h"

#include "platform/app/Clock.h"
#include "platform/audio/SoundData.h"

#include <algorithm>

namespace platform {

namespace {

class EmulatedVoice : public Voice {
public:
    // _length is computed from the member _data, as the parameter has been moved from; _data must
    // stay declared before it.
    EmulatedVoice(std::shared_ptr<const SoundData> data, double startMs, int loops)
        : _data(std::move(data)),
          _startMs(std::max(0.0, startMs)),
          _length(_data->msAt(_data->frames())),
          _loops(std::max(0, loops)),
          _startClock(Clock::getTimer()) {}

    double position() const override {
        if (_done) return _length;
        return std::min(_length, _startMs + (Clock::getTimer() - _startClock));
    }

    void setGains(double, double) override {}

    bool update() override {
        if (_done) return true;
        double pass = _length - _startMs;
        double now = Clock::getTimer();
        // Several passes may have gone by since the last call, and the time left over is kept. A
        // 1000 ms sound from 400 ms with 2 loops, updated 1300 ms after its start, takes off two
        // passes of 600 ms and stands at 500 ms with no loops left.
        while (_startMs + (now - _startClock) >= _length) {
            // A pass that lasts no time ends every remaining loop at once.
            if (_loops == 0 || pass <= 0) {
                _done = true;
                return true;
            }
            --_loops;
            _startClock += pass;
        }
        return false;
    }

    double level(int side) const override {
        // Mono data has channel 0 only, so the right side reads it too.
        int channel = std::min(side, _data->channels() - 1);
        return _data->peakAt(_data->frameAt(position()), channel);
    }

    int loopsLeft() const override { return _loops; }

private:
    std::shared_ptr<const SoundData> _data;
    double _startMs;
    double _length;
    int _loops;
    double _startClock;
    bool _done = false;
};

}  // namespace

std::unique_ptr<Voice> EmulatedOutput::play(const std::shared_ptr<const SoundData>& data, double startMs, int loops,
                                            double, double) {
    return std::make_unique<EmulatedVoice>(data, startMs, loops);
}

}  // namespace platform
