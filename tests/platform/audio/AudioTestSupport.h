#pragma once

#include "lang/Dynamic.h"
#include "platform/app/Clock.h"
#include "platform/audio/SoundMixer.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace audiotest {

// The bytes of a fixture under tests/data/platform/audio/.
inline std::shared_ptr<lang::Bytes> fixtureBytes(const std::string& name) {
    std::ifstream in(testsupport::dataPath("platform/audio/" + name), std::ios::binary);
    return std::make_shared<lang::Bytes>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string fixturePath(const std::string& name) { return testsupport::dataPath("platform/audio/" + name); }

// Largest magnitude per side of interleaved stereo frames, from `skip` on.
struct Levels {
    double left = 0, right = 0;
};
inline Levels levelsOf(const std::vector<float>& frames, std::size_t skip = 0) {
    Levels l;
    for (std::size_t i = skip * 2; i + 1 < frames.size(); i += 2) {
        l.left = std::max(l.left, static_cast<double>(std::fabs(frames[i])));
        l.right = std::max(l.right, static_cast<double>(std::fabs(frames[i + 1])));
    }
    return l;
}

// Plays on the chosen output with a fake clock; everything stops and the
// real clock returns afterwards.
class AudioFixture : public ::testing::Test {
protected:
    explicit AudioFixture(platform::SoundMixer::Output output = platform::SoundMixer::Output::EMULATED)
        : _output(output) {}

    void SetUp() override {
        platform::Clock::setSource([this] { return now; });
        platform::SoundMixer::setOutput(_output);
    }
    void TearDown() override {
        platform::SoundMixer::setOutput(platform::SoundMixer::Output::AUTO);
        platform::Clock::setSource(nullptr);
    }

    // Moves the clock on and runs the mixer's per-frame work.
    void advance(std::int32_t ms) {
        now += ms;
        platform::SoundMixer::update();
    }

    std::int32_t now = 1000;

private:
    platform::SoundMixer::Output _output;
};

}  // namespace audiotest
