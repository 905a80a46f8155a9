#pragma once

#include "platform/audio/AudioOutput.h"

namespace platform {

// The output without a sound device: voices advance with the program's
// millisecond clock (platform::Clock) and end when their length has passed,
// so code that waits for a sound to complete still goes on.
class EmulatedOutput : public AudioOutput {
public:
    std::unique_ptr<Voice> play(const std::shared_ptr<const SoundData>& data, double startMs, int loops,
                                double gainLeft, double gainRight) override;
    std::string name() const override { return "emulated"; }
};

}  // namespace platform
