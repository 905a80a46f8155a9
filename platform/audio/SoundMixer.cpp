/*
 * Keeps one shared state of output, playing channels and waiting events, and moves it forward once
 * per update(). play() opens the output on demand, asks it for a voice and lists the channel;
 * update() feeds the voices, takes finished channels off the list and then dispatches events. When
 * no device can be opened, or the open one goes away, an EmulatedOutput takes its place so that
 * channels still run to their end. Voices are released before the output that made them, and
 * close(), stopAll() and the switch to emulation all keep to that order.
 */
#include "platform/audio/SoundMixer.h"

#include "platform/events/Event.h"
#include "platform/events/EventDispatcher.h"
#include "platform/app/Log.h"
#include "platform/audio/EmulatedOutput.h"
#include "platform/audio/SoundChannel.h"
#include "platform/audio/SoundData.h"
#include "platform/audio/SoundTransform.h"
#include "platform/audio/openal/AlOutput.h"

#include <algorithm>
#include <future>
#include <utility>

namespace platform {

namespace {

// The target is held weakly, so a waiting event does not keep it alive; if it is gone by the next
// update, the event is dropped.
struct Posted {
    std::weak_ptr<EventDispatcher> target;
    std::shared_ptr<Event> event;
};

// What opening the device gave: the output, or why there is none.
struct Opened {
    std::unique_ptr<AlOutput> output;
    std::string error;
};

}  // namespace

// The mixer's one state: the chosen and the open output, the playing
// channels and the events waiting for the next update.
struct SoundMixerState {
    SoundMixer::Output requested = SoundMixer::Output::AUTO;
    SoundMixer::Output inUse = SoundMixer::Output::AUTO;
    std::unique_ptr<AudioOutput> output;
    std::vector<std::shared_ptr<SoundChannel>> channels;
    std::vector<Posted> posted;
    // The device being opened in the background; nothing else touches
    // OpenAL until it is taken.
    std::future<Opened> opening;

    ~SoundMixerState() { close(); }

    void close();
    AudioOutput& open();
};

namespace {

// Built at first use; its destructor closes whatever is still open when the program ends.
SoundMixerState& state() {
    static SoundMixerState s;
    return s;
}

}  // namespace

void SoundMixerState::close() {
    // A device opened in the background closes here, unused.
    if (opening.valid()) opening.get();
    // Voices go while the output is still open, since they play through it. `requested` is left
    // alone, so the next open() makes the same choice again.
    for (auto& channel : channels) channel->_voice.reset();
    channels.clear();
    output.reset();
    inUse = SoundMixer::Output::AUTO;
}

AudioOutput& SoundMixerState::open() {
    if (output) return *output;
    std::string error;
    // A pending open can be taken without looking at `requested`: it is started for AUTO or DEVICE
    // alone, and setOutput() closes it before changing the choice. get() waits for the thread and
    // leaves the future invalid, so this branch runs once per background open.
    if (opening.valid()) {
        Opened opened = opening.get();
        error = std::move(opened.error);
        if ((output = std::move(opened.output))) inUse = SoundMixer::Output::DEVICE;
    } else if (requested == SoundMixer::Output::AUTO || requested == SoundMixer::Output::DEVICE) {
        if ((output = AlOutput::open(AlOutput::Kind::DEVICE, error))) inUse = SoundMixer::Output::DEVICE;
    } else if (requested == SoundMixer::Output::LOOPBACK) {
        if ((output = AlOutput::open(AlOutput::Kind::LOOPBACK, error))) inUse = SoundMixer::Output::LOOPBACK;
    }
    // Reached after a failed open, loopback included, and also when EMULATED was asked for, which
    // tries no device and so gives no warning.
    if (!output) {
        if (requested != SoundMixer::Output::EMULATED)
            Log::warn("sound: " + error + "; sounds play in time without being heard");
        output = std::make_unique<EmulatedOutput>();
        inUse = SoundMixer::Output::EMULATED;
    }
    Log::verbose("sound: output " + output->name());
    return *output;
}

void SoundMixer::setOutput(Output requested) {
    auto& s = state();
    s.close();
    s.requested = requested;
}

void SoundMixer::openInBackground() {
    auto& s = state();
    if (s.output || s.opening.valid()) return;
    if (s.requested != Output::AUTO && s.requested != Output::DEVICE) return;
    // The async policy forces a thread; a deferred task would do the work only at get(), when the
    // sound is already wanted.
    s.opening = std::async(std::launch::async, [] {
        Opened opened;
        opened.output = AlOutput::open(AlOutput::Kind::DEVICE, opened.error);
        return opened;
    });
}

SoundMixer::Output SoundMixer::output() {
    auto& s = state();
    s.open();
    return s.inUse;
}

std::string SoundMixer::outputName() { return state().open().name(); }

int SoundMixer::channelsPlaying() { return static_cast<int>(state().channels.size()); }

std::shared_ptr<SoundChannel> SoundMixer::play(const std::shared_ptr<const SoundData>& data, double startMs,
                                               int loops, double volume, double pan) {
    auto& s = state();
    AudioOutput& output = s.open();
    // Counted after open(), so even a refused start has opened the output. With 32 channels
    // listed, the next start gets null.
    if (static_cast<int>(s.channels.size()) >= MAX_CHANNELS) return nullptr;
    auto channel = lang::make<SoundChannel>();
    channel->_volume = volume;
    channel->_pan = pan;
    channel->_data = data;
    auto gains = channel->soundTransform();
    channel->_voice = output.play(data, startMs, loops, gains->sideGain(0), gains->sideGain(1));
    if (!channel->_voice) return nullptr;
    // Listed only once it has a voice, because update() uses the voice of each listed channel
    // unchecked.
    s.channels.push_back(channel);
    return channel;
}

void SoundMixer::stop(SoundChannel& channel) {
    auto& s = state();
    channel._voice.reset();
    // The list may hold the last reference, so the channel is not touched after this.
    std::erase_if(s.channels, [&](const auto& c) { return c.get() == &channel; });
}

void SoundMixer::post(const std::shared_ptr<EventDispatcher>& target, const std::shared_ptr<Event>& event) {
    state().posted.push_back({target, event});
}

void SoundMixer::update() {
    auto& s = state();
    if (s.output && !s.output->connected()) {
        // The device went away: the channels carry on in time from where
        // they were, unheard.
        Log::warn("sound: the sound device was disconnected; sounds play in time without being heard");
        auto emulated = std::make_unique<EmulatedOutput>();
        for (auto& channel : s.channels) {
            auto& voice = channel->_voice;
            // Position and remaining loops must be read before the old voice is released. All old
            // voices are gone by the time the old output is replaced below.
            double position = voice->position();
            int loops = voice->loopsLeft();
            voice.reset();
            auto gains = channel->soundTransform();
            voice = emulated->play(channel->_data, position, loops, gains->sideGain(0), gains->sideGain(1));
        }
        s.output = std::move(emulated);
        s.inUse = Output::EMULATED;
    }
    if (s.output) s.output->update();

    // Finished channels are gathered first, so the list is not altered while it is being walked.
    std::vector<std::shared_ptr<SoundChannel>> completed;
    for (auto& channel : s.channels)
        if (channel->_voice->update()) completed.push_back(channel);
    for (auto& channel : completed) {
        channel->_voice.reset();
        std::erase(s.channels, channel);
    }
    // Listeners may start or stop sounds, which changes s.channels; they run after the work on
    // that list is done.
    for (auto& channel : completed)
        channel->dispatchEvent(lang::make<Event>(Event::SOUND_COMPLETE, false, false));

    // Taking the whole queue out means an event posted by one of these listeners waits for the
    // next update instead of growing the vector under the loop.
    auto posted = std::exchange(s.posted, {});
    for (auto& p : posted)
        if (auto target = p.target.lock()) target->dispatchEvent(p.event);
}

void SoundMixer::stopAll() {
    auto& s = state();
    for (auto& channel : s.channels) channel->_voice.reset();
    s.channels.clear();
}

std::vector<float> SoundMixer::renderLoopback(int frames) {
    std::vector<float> out(static_cast<std::size_t>(std::max(frames, 0)) * 2, 0.0f);
    auto& s = state();
    // The cast holds because inUse becomes LOOPBACK only when an AlOutput was opened. Otherwise
    // the zeros stay: 441 frames give 882 silent floats, and a negative count gives none.
    if (s.inUse == Output::LOOPBACK && frames > 0) static_cast<AlOutput&>(*s.output).render(out.data(), frames);
    return out;
}

void SoundMixer::shutdown() { state().close(); }

}  // namespace platform
