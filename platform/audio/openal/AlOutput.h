#pragma once

#include "platform/audio/AudioOutput.h"
#include "platform/audio/openal/AlBuffer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>

namespace platform {

// The output through OpenAL Soft: the default sound device (the null
// device when ALSOFT_DRIVERS=null), or a loopback device that mixes only
// when asked (tests measure what reaches the speakers with it). At most
// one is open at a time; its context is the current one.
class AlOutput : public AudioOutput {
public:
    enum class Kind { DEVICE, LOOPBACK };
    // Sample rate of the loopback device; it mixes stereo float frames.
    static constexpr int LOOPBACK_RATE = 44100;

    // Opens an output; null, with the reason in `error`, when OpenAL has no
    // device or cannot make a context on it.
    static std::unique_ptr<AlOutput> open(Kind kind, std::string& error);
    // The open output, or null.
    static AlOutput* current();
    // Whether handles made under `generation` still belong to the open output.
    static bool isLive(std::uint64_t generation);
    static std::uint64_t generation();
    // Records a buffer or source id made under the open output, so that
    // closing it deletes what is left; `forget` when the id is deleted.
    static void track(unsigned id, bool source);
    static void forget(unsigned id, bool source);

    AlOutput(const AlOutput&) = delete;
    AlOutput& operator=(const AlOutput&) = delete;
    // Stops and deletes every source and buffer it made, then closes.
    ~AlOutput() override;

    std::unique_ptr<Voice> play(const std::shared_ptr<const SoundData>& data, double startMs, int loops,
                                double gainLeft, double gainRight) override;
    bool connected() const override;
    void update() override;
    std::string name() const override { return _name; }
    Kind kind() const { return _kind; }

    // The left and right buffers of a decoded sound, uploaded on first use
    // and kept while the sound exists (one buffer twice for mono data).
    // False when OpenAL refuses the data.
    [[nodiscard]] bool buffersOf(const std::shared_ptr<const SoundData>& data, unsigned& left, unsigned& right);
    // LOOPBACK only: mixes `frames` stereo frames into `out` (2 floats each).
    void render(float* out, int frames);

private:
    struct Device;
    struct Uploaded {
        std::weak_ptr<const SoundData> data;
        AlBuffer left, right;
    };

    AlOutput() = default;

    std::unique_ptr<Device> _device;
    Kind _kind = Kind::DEVICE;
    std::string _name;
    std::map<const SoundData*, Uploaded> _uploaded;
    std::unordered_set<unsigned> _buffers, _sources;
};

}  // namespace platform
