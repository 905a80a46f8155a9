// The fade transition drawn headless in blit mode half-way through its
// tween, over a state, through the transitionable state's out-transition,
// compared with committed pictures (QB_UPDATE_GOLDEN=1 rewrites them).

#include "tests/pxl/BlitGolden.h"
#include "tests/pxl/tweens/TweenTestEnv.h"

#include "platform/display/BitmapData.h"
#include "pxl/PxSprite.h"
#include "pxl/addons/transition/PxTransitionableState.h"
#include "pxl/addons/transition/TransitionData.h"
#include "pxl/math/PxPoint.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

constexpr std::int32_t WIDTH = 96;
constexpr std::int32_t HEIGHT = 64;
constexpr std::uint32_t BACKGROUND = 0xFF203040u;
constexpr std::uint32_t FADE = 0xFF000000u;

int channel(std::uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }

}  // namespace

TEST(TransitionFadeDraw, HalfWayPicturesOfTheThreeKindsOfFade) {
    struct Sample {
        int x, y;
        // How much of the fade colour shows over the background (0 none,
        // 1 all), within 0.1.
        double share;
    };
    struct Case {
        const char* label;
        double dx, dy;
        const char* golden;
        Sample samples[3];
    } cases[] = {
        {"alpha fade", 0, 0, "transition/fade_half.png", {{1, 4, 0.5}, {48, 60, 0.5}, {94, 4, 0.5}}},
        // The band's gradient half lies over the screen, colour at the left.
        {"band from the left", 1, 0, "transition/fade_band_half.png", {{1, 4, 1}, {48, 4, 0.5}, {94, 4, 0}}},
        // The sprite's soft diagonal runs through the screen: covered at the
        // top left, clear at the bottom right, half on the way.
        {"diagonal from the top left", 1, 1, "transition/fade_diagonal_half.png",
         {{1, 4, 1}, {80, 8, 0.5}, {94, 60, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        blitgolden::BlitScene scene(WIDTH, HEIGHT, BACKGROUND);
        tweentest::GlobalManagers managers;
        auto settings = lang::make<TransitionData>("fade", PxColor(FADE), 1.0, lang::make<PxPoint>(c.dx, c.dy));
        auto state = lang::make<PxTransitionableState>(nullptr, settings);
        // Something to cover: a light square in the middle of the screen.
        auto square = lang::make<PxSprite>(32, 16);
        square->makeGraphic(32, 32, PxColor(0xFFE0E0C0u));
        state->add(square);

        EXPECT_FALSE(state->switchTo(lang::make<PxTransitionableState>()));
        state->tryUpdate(0);  // the transition opens
        tweentest::GlobalManagers::step(0.25);
        tweentest::GlobalManagers::step(0.25);
        auto picture = scene.draw([&] { state->draw(); });
        blitgolden::expectMatchesGolden(*picture, std::string("addons/") + c.golden);

        // Independent of the reference, on the background: the share of
        // black read from the background's blue channel.
        for (const auto& sample : c.samples) {
            double share = 1 - channel(picture->getPixel32(sample.x, sample.y), 0) / double(channel(BACKGROUND, 0));
            EXPECT_NEAR(share, sample.share, 0.1) << sample.x << "," << sample.y;
        }
        state->destroy();
    }
}
