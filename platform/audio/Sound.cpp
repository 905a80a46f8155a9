/*
 * Wraps audio data as a sound and hands each play to SoundMixer. The factories build the data
 * first, decoded whole or as a function that opens a fresh decoder, and init stores it with its
 * tags. A sound made without data can get it from load, which posts its events through the mixer
 * instead of dispatching them itself. While there is no data, play gives null and the length is 0.
 */
#include "platform/audio/Sound.h"

#include "lang/ClassInfo.h"
#include "lang/Exception.h"
#include "platform/assets/DataFolder.h"
#include "platform/events/Event.h"
#include "platform/app/Log.h"
#include "platform/audio/SoundChannel.h"
#include "platform/audio/SoundData.h"
#include "platform/audio/SoundMixer.h"
#include "platform/audio/SoundTransform.h"

namespace platform {

LANG_DEFINE_CLASS(Sound, "platform.Sound", nullptr)

void Sound::init(std::shared_ptr<const SoundData> data) {
    Super::init();
    _data = std::move(data);
    _id3 = ID3Info{_data->title(), _data->artist()};
}

std::shared_ptr<Sound> Sound::fromBytes(std::span<const std::uint8_t> bytes, const std::string& name) {
    // Decoding is finished before this returns and the decoder goes with it, so the caller's bytes
    // need not outlive the call.
    return lang::make<Sound>(SoundData::decode(SoundDecoder::openStatic(bytes, name)));
}

std::shared_ptr<Sound> Sound::streamBytes(std::shared_ptr<const lang::Bytes> bytes, const std::string& name) {
    // The lambda shares ownership of the bytes, keeping them alive as long as a new decoder may be
    // opened on them.
    return lang::make<Sound>(SoundData::stream([bytes, name] { return SoundDecoder::openBytes(bytes, name); }));
}

std::shared_ptr<Sound> Sound::streamStatic(std::span<const std::uint8_t> bytes, const std::string& name) {
    // Only the span is captured, not the bytes, which must stay in place as long as a channel may
    // still open a decoder.
    return lang::make<Sound>(SoundData::stream([bytes, name] { return SoundDecoder::openStatic(bytes, name); }));
}

std::shared_ptr<Sound> Sound::streamFile(const std::string& path) {
    // Resolved once, here, so every later open uses the same path.
    return lang::make<Sound>(
        SoundData::stream([file = DataFolder::resolve(path)] { return SoundDecoder::openFile(file); }));
}

void Sound::load(const std::string& url) {
    std::string path = url.rfind("file://", 0) == 0 ? url.substr(7) : url;
    try {
        // stream opens a decoder at once, so an unreadable file is caught here. _data is assigned
        // only on success, and a failure posts no event.
        _data = SoundData::stream([path] { return SoundDecoder::openFile(path); });
    } catch (const lang::Exception& e) {
        Log::warn(std::string("sound: ") + e.what() + "; the stream \"" + url + "\" plays nothing");
        return;
    }
    _id3 = ID3Info{_data->title(), _data->artist()};
    auto self = lang::self(this);
    // The tags are stored before anything is posted, so a listener to either event can read them.
    if (_id3->songName || _id3->artist) SoundMixer::post(self, lang::make<Event>(Event::ID3));
    SoundMixer::post(self, lang::make<Event>(Event::COMPLETE));
}

std::int32_t Sound::length() const { return _data ? _data->lengthMs() : 0; }

bool Sound::streaming() const { return _data && _data->streaming(); }

std::shared_ptr<SoundChannel> Sound::play(double startTime, int loops,
                                          const std::shared_ptr<SoundTransform>& transform) {
    if (!_data) return nullptr;
    return SoundMixer::play(_data, startTime, loops, transform ? transform->volume : 1, transform ? transform->pan : 0);
}

}  // namespace platform
