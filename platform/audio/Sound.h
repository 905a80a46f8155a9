#pragma once

#include "lang/Dynamic.h"
#include "platform/events/EventDispatcher.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace platform {

class SoundChannel;
class SoundData;
class SoundTransform;

// Song name and artist read from a sound's tags.
struct ID3Info {
    std::optional<std::string> songName;
    std::optional<std::string> artist;
};

// A sound that can be played any number of times at once: effects decoded
// whole into memory, music decoded while it plays (streamed).
class Sound : public EventDispatcher {
    LANG_CLASS(Sound, EventDispatcher)
public:
    // Decodes a whole WAV or OGG file (or another format libsndfile reads).
    // Throws lang::DataError naming `name` when it is not such a file.
    static std::shared_ptr<Sound> fromBytes(std::span<const std::uint8_t> bytes, const std::string& name);
    // A streamed sound over encoded bytes, or over bytes in static storage
    // (built-in resources), or over a file that each play opens anew (a
    // relative path is found in the data folder, DataFolder).
    // The data is checked once here (lang::DataError).
    static std::shared_ptr<Sound> streamBytes(std::shared_ptr<const lang::Bytes> bytes, const std::string& name);
    static std::shared_ptr<Sound> streamStatic(std::span<const std::uint8_t> bytes, const std::string& name);
    static std::shared_ptr<Sound> streamFile(const std::string& path);

    // For a sound made without data: streams a local file (a path or a
    // "file://" address). At the next SoundMixer::update it dispatches
    // "id3" when the file carries a title or an artist, then "complete".
    // A file that cannot be read is logged and the sound stays silent.
    void load(const std::string& url);

    // Length in whole milliseconds; 0 without data.
    std::int32_t length() const;
    bool hasAudio() const { return _data != nullptr; }
    bool streaming() const;
    // The tags once loaded; none before.
    const std::optional<ID3Info>& id3() const { return _id3; }

    // Starts a channel at `startTime` ms that plays `loops` more times from
    // `startTime` after its end, with the transform's volume and pan (none:
    // 1 and 0). Null when the sound has no data or SoundMixer::MAX_CHANNELS
    // channels are playing.
    std::shared_ptr<SoundChannel> play(double startTime = 0, int loops = 0,
                                       const std::shared_ptr<SoundTransform>& transform = nullptr);

protected:
    void init() { Super::init(); }
    void init(std::shared_ptr<const SoundData> data);

private:
    std::shared_ptr<const SoundData> _data;
    std::optional<ID3Info> _id3;
};

}  // namespace platform
