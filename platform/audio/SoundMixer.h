#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Event;
class EventDispatcher;
class SoundChannel;
class SoundData;

// The program's sound output and its playing channels. It opens on first
// use: the default OpenAL device, or, when there is none, an emulated
// output that plays in time by the millisecond clock (Clock::getTimer), so
// that sounds still complete. `update` runs once per frame before
// "enterFrame" (Application::frame calls it): it keeps the channels fed and
// dispatches their "soundComplete" and the sounds' loading events.
class SoundMixer {
public:
    // Channels that can play at once; a start beyond that gets none.
    static constexpr int MAX_CHANNELS = 32;

    enum class Output {
        AUTO,      // the default device, else emulation (the normal choice)
        DEVICE,    // the default OpenAL device
        LOOPBACK,  // an OpenAL device mixed only by renderLoopback (tests)
        EMULATED,  // no device: time alone
    };

    // Chooses the output opened at next use; the open one closes now and
    // its channels stop without "soundComplete".
    static void setOutput(Output requested);
    // Starts opening the sound device on a thread of its own, so that the
    // system's sound services are found (which takes tens of milliseconds)
    // while the program does other work; the first use of the mixer takes
    // the device, waiting for it if need be, on the calling thread, which
    // is where the outcome is logged. Nothing when an output is open or
    // opening, or the chosen output is not the device (AUTO or DEVICE).
    // The thread allocates as it goes: start it only after what may fork a
    // helper (SDL's video start; see Application::createWindow).
    static void openInBackground();
    // The output in use (DEVICE, LOOPBACK or EMULATED), opening it if needed.
    static Output output();
    // Its name, for logs ("OpenAL (...)", "emulated").
    static std::string outputName();

    static int channelsPlaying();
    // Per frame: see the class comment. Events are dispatched after every
    // channel has been brought up to date, in the order they happened.
    static void update();
    // Stops every channel without "soundComplete".
    static void stopAll();
    // LOOPBACK: mixes `frames` stereo frames, 2 floats (left, right) each,
    // at 44100 frames per second. Other outputs give silence.
    static std::vector<float> renderLoopback(int frames);
    // Stops everything and closes the output (the program's end).
    static void shutdown();

private:
    friend class Sound;
    friend class SoundChannel;
    static std::shared_ptr<SoundChannel> play(const std::shared_ptr<const SoundData>& data, double startMs, int loops,
                                              double volume, double pan);
    static void stop(SoundChannel& channel);
    // Dispatches `event` on `target` at the next update.
    static void post(const std::shared_ptr<EventDispatcher>& target, const std::shared_ptr<Event>& event);
};

}  // namespace platform
