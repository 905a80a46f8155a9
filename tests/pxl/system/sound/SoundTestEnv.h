#pragma once

#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "platform/app/Clock.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/audio/SoundMixer.h"
#include "platform/audio/SoundTransform.h"
#include "pxl/PxG.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/system/sound/PxSound.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace soundtest {

// Asset ids of the test library.
inline constexpr const char* SQUARE = "square";  // 250 ms, SOUND, data at level 0.5
inline constexpr const char* SONG = "song";      // 1500 ms, MUSIC (streamed)
inline constexpr const char* BEEP = "pxl/sounds/beep.ogg";

// Sounds play emulated in time on a fake clock, from a "default" library
// with the fixtures above; PxG.sound is a fresh front end (with no engine
// save bound it reads nothing). Everything is put back afterwards.
class SoundTest : public ::testing::Test {
protected:
    static platform::AssetEntry entry(const std::string& id, const std::string& data, platform::AssetType type) {
        platform::AssetEntry e;
        e.id = id;
        e.path = testsupport::dataPath(data);
        e.type = type;
        return e;
    }

    void SetUp() override {
        platform::Clock::setSource([this] { return now; });
        platform::SoundMixer::setOutput(platform::SoundMixer::Output::EMULATED);
        auto library = lang::make<platform::AssetLibrary>();
        library->name = "default";
        library->addEntry(entry(SQUARE, "platform/audio/square_mono.wav", platform::AssetType::SOUND));
        library->addEntry(entry(SONG, "platform/audio/song.ogg", platform::AssetType::MUSIC));
        library->registerBuiltin(BEEP, platform::AssetType::SOUND);
        platform::Assets::registerLibrary("default", library);
        _savedSound = PxG::sound;
        PxG::sound = lang::make<SoundFrontEnd>();
    }

    void TearDown() override {
        PxG::sound = _savedSound;
        platform::Assets::registerLibrary("default", nullptr);
        platform::SoundMixer::setOutput(platform::SoundMixer::Output::AUTO);
        platform::Clock::setSource(nullptr);
    }

    // Moves the clock on and delivers the sound events of a frame.
    void advance(std::int32_t ms) {
        now += ms;
        platform::SoundMixer::update();
    }

    static std::shared_ptr<platform::Sound> square() { return platform::Assets::getSound(SQUARE); }

    std::int32_t now = 1000;

private:
    std::shared_ptr<SoundFrontEnd> _savedSound;
};

// The volume the mixer applies to a sound's current channel.
inline double channelVolume(const PxSound& sound) { return sound._channel->soundTransform()->volume; }

}  // namespace soundtest
