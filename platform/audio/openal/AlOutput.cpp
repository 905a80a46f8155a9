/*
 * Opens an OpenAL device and context, starts voices on it and deletes what is left when it closes.
 * g_current allows one output at a time, and g_generation tells handles whether the output they
 * came from is still that one. Buffers and sources report their ids through track() and forget(),
 * so the destructor knows what remains. Decoded sounds are uploaded once, one mono buffer per
 * side, and shared by later plays until the sound itself is gone.
 */
#include "platform/audio/openal/AlOutput.h"

#include "platform/audio/SoundData.h"
#include "platform/audio/openal/AlStaticVoice.h"
#include "platform/audio/openal/AlStreamVoice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <vector>

namespace platform {

namespace {

// Does not own the output; the destructor sets it back to null.
AlOutput* g_current = nullptr;
// Bumped whenever an output opens or closes; handles remember the value
// they were made under.
std::uint64_t g_generation = 1;

}  // namespace

struct AlOutput::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
};

std::unique_ptr<AlOutput> AlOutput::open(Kind kind, std::string& error) {
    if (g_current) {
        error = "another output is open";
        return nullptr;
    }
    auto device = std::make_unique<Device>();
    std::vector<ALCint> attributes;
    if (kind == Kind::LOOPBACK) {
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
            error = "OpenAL has no loopback devices";
            return nullptr;
        }
        // Loopback functions belong to an extension and have to be looked up at run time. A
        // missing open function leaves the device null and ends in the error below.
        auto openLoopback =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        device->renderSamples =
            reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        device->device = openLoopback ? openLoopback(nullptr) : nullptr;
        attributes = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, ALC_FREQUENCY,
                      LOOPBACK_RATE};
    } else {
        device->device = alcOpenDevice(nullptr);
    }
    if (!device->device) {
        error = "OpenAL cannot open a sound device";
        return nullptr;
    }
    // Headphone filtering would colour the hard-left and hard-right sources
    // that carry the two sides of every sound.
    if (alcIsExtensionPresent(device->device, "ALC_SOFT_HRTF")) {
        attributes.push_back(ALC_HRTF_SOFT);
        attributes.push_back(ALC_FALSE);
    }
    // The attributes are key and value pairs, and a zero ends the list.
    attributes.push_back(0);
    device->context = alcCreateContext(device->device, attributes.data());
    // The context may or may not exist at this point; if it does, it has to go before its device
    // can be closed.
    if (!device->context || !alcMakeContextCurrent(device->context)) {
        if (device->context) alcDestroyContext(device->context);
        alcCloseDevice(device->device);
        error = "OpenAL cannot make a context on the sound device";
        return nullptr;
    }
    // Distance has no effect on loudness, so source positions do not change the gains the voices
    // set.
    alDistanceModel(AL_NONE);

    std::unique_ptr<AlOutput> output(new AlOutput());
    output->_kind = kind;
    const ALCchar* name = alcGetString(device->device, ALC_DEVICE_SPECIFIER);
    output->_name = std::string(kind == Kind::LOOPBACK ? "OpenAL loopback" : "OpenAL") +
                    (name && *name ? std::string(" (") + name + ")" : "");
    output->_device = std::move(device);
    g_current = output.get();
    // Opening and closing both count up. The first output runs under 2, closing it gives 3 and the
    // next one runs under 4, so a handle made under 2 never matches again.
    ++g_generation;
    return output;
}

AlOutput* AlOutput::current() { return g_current; }

bool AlOutput::isLive(std::uint64_t generation) { return g_current && generation == g_generation; }

std::uint64_t AlOutput::generation() { return g_generation; }

void AlOutput::track(unsigned id, bool source) {
    if (!g_current) return;
    (source ? g_current->_sources : g_current->_buffers).insert(id);
}

void AlOutput::forget(unsigned id, bool source) {
    if (!g_current) return;
    (source ? g_current->_sources : g_current->_buffers).erase(id);
}

AlOutput::~AlOutput() {
    // Done while this output is still current, so that each AlBuffer sees itself as live and takes
    // its id out of _buffers before the loop over the rest.
    _uploaded.clear();
    for (ALuint id : _sources) {
        alSourceStop(id);
        // OpenAL refuses to delete a buffer that is attached to a source, so sources let go of
        // theirs and are deleted first.
        alSourcei(id, AL_BUFFER, 0);
        alDeleteSources(1, &id);
    }
    for (ALuint id : _buffers) alDeleteBuffers(1, &id);
    _sources.clear();
    _buffers.clear();
    // A context must not be current when it is destroyed.
    alcMakeContextCurrent(nullptr);
    if (_device->context) alcDestroyContext(_device->context);
    if (_device->device) alcCloseDevice(_device->device);
    if (g_current == this) g_current = nullptr;
    ++g_generation;
}

std::unique_ptr<Voice> AlOutput::play(const std::shared_ptr<const SoundData>& data, double startMs, int loops,
                                      double gainLeft, double gainRight) {
    if (data->streaming()) return AlStreamVoice::start(data, startMs, loops, gainLeft, gainRight);
    return AlStaticVoice::start(*this, data, startMs, loops, gainLeft, gainRight);
}

bool AlOutput::connected() const {
    // Without the extension a loss cannot be noticed, so the device counts as connected. `value`
    // starts as true for the same outcome if the query writes nothing.
    if (!alcIsExtensionPresent(_device->device, "ALC_EXT_disconnect")) return true;
    ALCint value = ALC_TRUE;
    alcGetIntegerv(_device->device, ALC_CONNECTED, 1, &value);
    return value != ALC_FALSE;
}

void AlOutput::update() {
    // Dropping an entry deletes its buffers through AlBuffer. erase() gives the next iterator, so
    // the walk goes on safely.
    for (auto it = _uploaded.begin(); it != _uploaded.end();)
        it = it->second.data.expired() ? _uploaded.erase(it) : std::next(it);
}

bool AlOutput::buffersOf(const std::shared_ptr<const SoundData>& data, unsigned& left, unsigned& right) {
    auto it = _uploaded.find(data.get());
    // The key is an address, which a new sound can reuse after the old one is freed. The weak
    // pointer exposes such a leftover, which would otherwise play the wrong samples.
    if (it != _uploaded.end() && it->second.data.expired()) {
        _uploaded.erase(it);
        it = _uploaded.end();
    }
    if (it == _uploaded.end()) {
        Uploaded entry;
        entry.data = data;
        std::vector<std::int16_t> side(static_cast<std::size_t>(data->frames()));
        const auto& samples = data->samples();
        int channels = data->channels();
        for (int c = 0; c < channels; ++c) {
            // Picks one side out of interleaved samples: for stereo, frame 2 of side 1 is
            // samples[5].
            for (std::size_t f = 0; f < side.size(); ++f) side[f] = samples[f * channels + c];
            AlBuffer buffer = AlBuffer::create();
            // Nothing is in the map yet, so a failure on the second side also frees the first, and
            // a later call starts afresh.
            if (!buffer || !buffer.upload(side.data(), side.size(), data->sampleRate())) return false;
            (c == 0 ? entry.left : entry.right) = std::move(buffer);
        }
        it = _uploaded.emplace(data.get(), std::move(entry)).first;
    }
    left = it->second.left.id();
    // Mono data fills only the left buffer, and both sides then share its id.
    right = it->second.right ? it->second.right.id() : left;
    return true;
}

void AlOutput::render(float* out, int frames) {
    if (_kind != Kind::LOOPBACK || !_device->renderSamples || frames <= 0) return;
    _device->renderSamples(_device->device, out, frames);
}

}  // namespace platform
