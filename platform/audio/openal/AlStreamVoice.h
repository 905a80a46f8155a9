#pragma once

#include "platform/audio/AudioOutput.h"
#include "platform/audio/SoundDecoder.h"
#include "platform/audio/openal/AlBuffer.h"
#include "platform/audio/openal/AlSource.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// A streamed sound playing through OpenAL: its own decoder fills a short
// queue of buffers on a left and a right source, topped up every frame.
// Loops seek back to the start position without a gap; a queue that ran
// dry (the program stalled) starts again where it stopped.
class AlStreamVoice : public Voice {
public:
    // Frames per buffer and buffers queued per source: about 0.75 s at
    // 44.1 kHz, enough for frames that come only 10 times a second.
    static constexpr std::int64_t BUFFER_FRAMES = 8192;
    static constexpr int QUEUED_BUFFERS = 4;

    // Null when there are no sources or the data cannot be decoded.
    static std::unique_ptr<Voice> start(const std::shared_ptr<const SoundData>& data, double startMs, int loops,
                                        double gainLeft, double gainRight);

    double position() const override;
    void setGains(double left, double right) override;
    bool update() override;
    double level(int side) const override;
    int loopsLeft() const override { return _loops; }

private:
    // One buffer pair in the queue and the frames of the data it holds.
    struct Chunk {
        AlBuffer buffers[2];
        std::int64_t firstFrame = 0;
        std::int64_t frames = 0;
        double peaks[2] = {0, 0};
    };

    AlStreamVoice() = default;
    // Decodes and queues buffers until QUEUED_BUFFERS are waiting or the
    // data (with its loops) is used up.
    bool fill();
    bool sourceStopped() const;
    // The queued chunk playing now and the frame offset into it.
    const Chunk* playingChunk(std::int64_t& offsetInChunk) const;

    std::shared_ptr<const SoundData> _data;
    std::optional<SoundDecoder> _decoder;
    AlSource _sources[2];
    std::deque<Chunk> _queue;
    std::vector<Chunk> _spare;
    std::vector<std::int16_t> _pcm, _side;
    std::int64_t _startFrame = 0;
    std::int64_t _nextFrame = 0;
    int _loops = 0;
    bool _decoderDone = false;
    bool _done = false;
};

}  // namespace platform
