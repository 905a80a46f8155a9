#pragma once

#include "platform/audio/AudioOutput.h"
#include "platform/audio/openal/AlSource.h"

#include <cstdint>
#include <memory>

namespace platform {

class AlOutput;

// A decoded sound playing through OpenAL: a left and a right source on the
// sound's uploaded buffers, started together. A loop restarts both at the
// start position in the frame after the pass ended.
class AlStaticVoice : public Voice {
public:
    // Null when the output has no sources or refuses the data.
    static std::unique_ptr<Voice> start(AlOutput& output, const std::shared_ptr<const SoundData>& data,
                                        double startMs, int loops, double gainLeft, double gainRight);

    double position() const override;
    void setGains(double left, double right) override;
    bool update() override;
    double level(int side) const override;
    int loopsLeft() const override { return _loops; }

private:
    AlStaticVoice() = default;
    void begin();
    bool stopped() const;

    std::shared_ptr<const SoundData> _data;
    AlSource _sources[2];
    std::int64_t _startFrame = 0;
    int _loops = 0;
    bool _done = false;
};

}  // namespace platform
