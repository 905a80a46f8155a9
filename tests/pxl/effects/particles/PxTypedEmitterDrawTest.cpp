// A particle burst drawn headless in blit mode at a fixed seed, compared
// with its committed picture (QB_UPDATE_GOLDEN=1 rewrites it).

#include "tests/pxl/BlitGolden.h"

#include "platform/display/BitmapData.h"
#include "pxl/PxG.h"
#include "pxl/effects/particles/PxTypedEmitter.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/math/PxRandom.h"
#include "pxl/util/helpers/PxPointRangeBounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

constexpr std::int32_t WIDTH = 96;
constexpr std::int32_t HEIGHT = 64;
constexpr std::uint32_t BACKGROUND = 0xFF182030u;
constexpr double CENTRE_X = 48, CENTRE_Y = 32;

int channel(std::uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }

}  // namespace

TEST(PxTypedEmitterDraw, BurstAtAFixedSeedMatchesItsPicture) {
    blitgolden::BlitScene scene(WIDTH, HEIGHT, BACKGROUND);
    const std::int32_t savedSeed = PxG::random->get_currentSeed();
    PxG::random->set_currentSeed(20261216);

    auto dot = lang::make<platform::BitmapData>(3, 3, true, 0xFFFFFFFFu);
    auto emitter = lang::make<PxTypedEmitter>(CENTRE_X, CENTRE_Y);
    emitter->lifespan.set(0.6, 1.2);
    emitter->speed.set(20, 70, 0, 10);
    emitter->alpha.set(1, 1, 0.3, 0.3);
    emitter->color.set(PxColor(0xFFFFE040u), PxColor(0xFFFF8000u), PxColor(0xFFC02020u), PxColor(0xFF802040u));
    emitter->keepScaleRatio = true;
    emitter->scale->set(1, 1, 2, 2, 0.5, 0.5, 1, 1);
    emitter->loadParticles(lang::Dynamic(PxGraphic::fromBitmapData(dot, false, std::string("particle-dot"))), 60);
    emitter->start();
    for (int i = 0; i < 20; ++i) emitter->update(1.0 / 60);

    auto picture = scene.draw([&] { emitter->draw(); });
    blitgolden::expectMatchesGolden(*picture, "effects/particles/burst.png");

    // Independent of the reference: a spread of warm dots within reach of
    // the launch point (70 px/s for a third of a second, plus their size).
    int changed = 0, far = 0;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) {
            std::uint32_t p = picture->getPixel32(x, y);
            if (p == BACKGROUND) continue;
            ++changed;
            double distance = std::hypot(x + 0.5 - CENTRE_X, y + 0.5 - CENTRE_Y);
            EXPECT_LT(distance, 30) << x << "," << y;
            if (distance > 10) ++far;
            EXPECT_GT(channel(p, 16), channel(p, 0)) << "warm at " << x << "," << y;
        }
    EXPECT_GT(changed, 60);
    EXPECT_GT(far, 20);

    emitter->destroy();
    PxG::random->set_currentSeed(savedSeed);
}
