/*
 * Steps a camera's shake, fade and flash through small amounts of time and compares view position,
 * overlay strength and drawing with numbers worked out by hand. update(elapsed) moves the effects
 * forward and calls the stored completion callbacks; drawFX() then turns the current fade and
 * flash strengths into fills on the canvas in tile mode or blends into the buffer in blit mode.
 * The random generator is shared, so the fixture pins its seed and hands the old one back.
 * useBlit() has to come before camera(), because the mode decides what a camera builds.
 */
#include "CameraTestSupport.h"

#include "platform/display/BitmapData.h"
#include "pxl/math/PxRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

using namespace cameratest;

namespace {

class PxCameraEffectsTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        _seed = PxG::random->get_currentSeed();
        // With a fixed seed the shake offsets repeat from run to run. The tests need this: a draw
        // close to 0 rounds to no game pixel at all and would look like an axis that never moved.
        PxG::random->set_currentSeed(20261216);
    }
    void TearDown() override {
        PxG::random->set_currentSeed(_seed);
        CameraTest::TearDown();
    }

    // A callback that counts its calls in `n`.
    static lang::Func<void()> counter(int& n) {
        // n is captured by reference, so it has to stay alive for as long as a camera may still
        // call the callback.
        return lang::Func<void()>([&n] { ++n; });
    }

private:
    std::int32_t _seed = 1;
};

}  // namespace

TEST_F(PxCameraEffectsTest, ShakeOffsetsStayWithinTheIntensityAndNeverAddUp) {
    struct Case {
        std::string label;
        std::optional<double> intensity, duration;
        double maxX, maxY;  // window pixels
        double seconds;
    };
    // The limits are intensity times view size times window scale: 0.05 * 240 * 4 = 48 and 0.05 *
    // 135 * 4 = 27 for the defaults, 0.01 * 240 * 4 = 9.6 for the landing shake.
    const std::vector<Case> cases = {
        {"defaults: 0.05 for 0.5 s", std::nullopt, std::nullopt, 48, 27, 0.5},
        {"the game's landing shake", 0.01, 0.15, 9.6, 5.4, 0.15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto cam = camera();
        const double restX = cam->flashSprite->x();
        const double restY = cam->flashSprite->y();
        int done = 0;
        if (c.intensity)
            cam->shake(*c.intensity, *c.duration, counter(done));
        else
            cam->shake();
        if (!c.intensity) cam->_fxShakeComplete = counter(done);
        EXPECT_EQ(cam->_fxShakeAxes, PxAxes::XY);

        double largestX = 0, largestY = 0;
        int shaken = 0;
        double t = 0;
        // The callback ends the loop. The limit of 100 updates ends it too if that call never
        // comes; the longer case needs about 30 updates of 1/60 s.
        while (done == 0 && shaken < 100) {
            cam->update(1.0 / 60);
            t += 1.0 / 60;
            const double dx = std::abs(cam->flashSprite->x() - restX);
            const double dy = std::abs(cam->flashSprite->y() - restY);
            EXPECT_LE(dx, c.maxX + 1e-9);
            EXPECT_LE(dy, c.maxY + 1e-9);
            // Whole game pixels: the shaken view stays on its pixel grid.
            const double gameX = dx / (cam->zoom * PxG::scaleMode->scale->x);
            const double gameY = dy / (cam->zoom * PxG::scaleMode->scale->y);
            // The landing shake may move 2.4 game pixels sideways, so whole offsets of 0, 1 or 2
            // remain, which are 0, 4 or 8 window pixels.
            EXPECT_NEAR(gameX, std::round(gameX), 1e-9);
            EXPECT_NEAR(gameY, std::round(gameY), 1e-9);
            largestX = std::max(largestX, dx);
            largestY = std::max(largestY, dy);
            if (done == 0) ++shaken;
        }
        EXPECT_EQ(done, 1);
        // The end is noticed in the update that crosses it, so the summed time can pass the
        // duration by up to one step.
        EXPECT_NEAR(t, c.seconds, 1.0 / 60 + 1e-9) << "ends after its duration";
        // Over many updates the offsets use most of their range.
        EXPECT_GT(largestX, c.maxX * 0.5);
        EXPECT_GT(largestY, c.maxY * 0.5);
        // The update that ends the shake shows the view at rest; later ones
        // call nothing.
        EXPECT_DOUBLE_EQ(cam->flashSprite->x(), restX);
        EXPECT_DOUBLE_EQ(cam->flashSprite->y(), restY);
        cam->update(1.0 / 60);
        EXPECT_EQ(done, 1);
    }
}

TEST_F(PxCameraEffectsTest, ShakeAxesPickTheMovedSidesAndTheirRandomDraws) {
    struct Case {
        std::string label;
        std::optional<PxAxes> axes;
        bool movesX, movesY;
        int draws;
    };
    const std::vector<Case> cases = {
        {"X", PxAxes::X, true, false, 1},
        {"Y", PxAxes::Y, false, true, 1},
        {"XY", PxAxes::XY, true, true, 2},
        {"null counts as XY", std::nullopt, true, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto cam = camera();
        const double restX = cam->flashSprite->x();
        const double restY = cam->flashSprite->y();
        cam->shake(0.2, 1, {}, true, c.axes);
        EXPECT_EQ(cam->_fxShakeAxes, c.axes.value_or(PxAxes::XY));

        auto reference = lang::make<PxRandom>();
        // The seed is copied before update() draws. Equal seeds afterwards show that the camera
        // drew exactly as often as the reference, once for a single axis and twice for XY, so an
        // unused axis does not shift later random results.
        reference->set_currentSeed(PxG::random->get_currentSeed());
        for (int i = 0; i < c.draws; ++i) reference->float_(-1, 1);
        cam->update(0.1);
        EXPECT_EQ(PxG::random->get_currentSeed(), reference->get_currentSeed());
        EXPECT_EQ(cam->flashSprite->x() != restX, c.movesX);
        EXPECT_EQ(cam->flashSprite->y() != restY, c.movesY);
    }
}

TEST_F(PxCameraEffectsTest, ASecondShakeReplacesTheFirstOnlyWhenForced) {
    auto cam = camera();
    int first = 0, second = 0;
    cam->shake(0.05, 0.5, counter(first));
    cam->shake(0.01, 2, counter(second), false, PxAxes::Y);
    EXPECT_DOUBLE_EQ(cam->_fxShakeIntensity, 0.05);
    EXPECT_DOUBLE_EQ(cam->_fxShakeDuration, 0.5);
    EXPECT_EQ(cam->_fxShakeAxes, PxAxes::XY);

    // Forced, so the new values take over and the first callback is dropped without ever being
    // called.
    cam->shake(0.02, 0.3, counter(second), true, PxAxes::X);
    EXPECT_DOUBLE_EQ(cam->_fxShakeIntensity, 0.02);
    EXPECT_DOUBLE_EQ(cam->_fxShakeDuration, 0.3);
    EXPECT_EQ(cam->_fxShakeAxes, PxAxes::X);
    cam->update(0.4);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    // Not forced, but nothing runs any more: it starts.
    cam->shake(0.03, 0.2, counter(first), false);
    EXPECT_DOUBLE_EQ(cam->_fxShakeDuration, 0.2);

    // A callback may start the next shake.
    int chained = 0;
    // The camera stores the callback. A captured shared pointer would make the camera own itself
    // through it, so a raw pointer is used, which is valid because cam outlives the update.
    auto raw = cam.get();
    cam->shake(0.05, 0.1, lang::Func<void()>([raw, &chained] {
                   ++chained;
                   raw->shake(0.05, 0.1);
               }));
    cam->update(0.2);
    EXPECT_EQ(chained, 1);
    // The shake started by the callback keeps its full 0.1 s: ending the old shake must not wipe
    // what the callback has just set.
    EXPECT_DOUBLE_EQ(cam->_fxShakeDuration, 0.1);
}

TEST_F(PxCameraEffectsTest, AShakeWithoutDurationNeverStarts) {
    // A zero or negative duration starts nothing, so no callback comes. A fade treats the same
    // input differently and completes in the next update.
    for (double duration : {0.0, -1.0}) {
        SCOPED_TRACE(duration);
        auto cam = camera();
        const double restX = cam->flashSprite->x();
        int done = 0;
        cam->shake(0.05, duration, counter(done));
        for (int i = 0; i < 3; ++i) cam->update(1.0 / 60);
        EXPECT_EQ(done, 0);
        EXPECT_DOUBLE_EQ(cam->flashSprite->x(), restX);
    }
}

TEST_F(PxCameraEffectsTest, FadeRunsFromItsStartValueToExactlyItsEnd) {
    struct Case {
        std::string label;
        bool fadeIn;
        double start, end;
        bool drawnAfter;
    };
    const std::vector<Case> cases = {
        {"fade out", false, 0.000001, 1, true},
        {"fade in", true, 0.999999, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto cam = camera();
        int done = 0;
        if (c.fadeIn)
            cam->fade(0xFF000000u, 1, true, counter(done));
        else
            cam->fade();
        if (!c.fadeIn) cam->_fxFadeComplete = counter(done);
        EXPECT_EQ(cam->_fxFadeColor, 0xFF000000u);
        EXPECT_DOUBLE_EQ(cam->_fxFadeDuration, 1);
        EXPECT_EQ(cam->_fxFadeAlpha, c.start);
        EXPECT_FALSE(cam->_fxFadeCompleted);

        // Four steps of 0.3 over a duration of 1 take the fade-out through 0.300001, 0.600001 and
        // 0.900001; the fourth would give 1.200001 and is cut to 1. The fade-in falls to 0.099999
        // and is then cut to 0.
        cam->update(0.3);
        EXPECT_NEAR(cam->_fxFadeAlpha, c.fadeIn ? 0.699999 : 0.300001, 1e-12);
        EXPECT_EQ(done, 0);
        cam->update(0.3);
        cam->update(0.3);
        EXPECT_EQ(done, 0);
        cam->update(0.3);
        EXPECT_EQ(cam->_fxFadeAlpha, c.end) << "clamped exactly";
        EXPECT_TRUE(cam->_fxFadeCompleted);
        EXPECT_EQ(done, 1);
        cam->update(0.3);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(cam->_fxFadeAlpha, c.end);
        EXPECT_TRUE(cam->_fxFadeComplete) << "the callback stays stored";

        cam->drawFX();
        EXPECT_EQ(!cam->canvas->graphics()->empty(), c.drawnAfter);
    }
}

TEST_F(PxCameraEffectsTest, ASecondFadeIsIgnoredUnlessForcedAndAForcedOneRestarts) {
    auto cam = camera();
    cam->fade(0xFF000000u, 1);
    cam->update(0.5);
    const double reached = cam->_fxFadeAlpha;
    cam->fade(0xFFFF0000u, 2, true);
    EXPECT_EQ(cam->_fxFadeColor, 0xFF000000u);
    EXPECT_FALSE(cam->_fxFadeIn);
    EXPECT_EQ(cam->_fxFadeAlpha, reached);

    int done = 0;
    cam->fade(0xFFFF0000u, 2, false, counter(done), true);
    EXPECT_EQ(cam->_fxFadeColor, 0xFFFF0000u);
    EXPECT_DOUBLE_EQ(cam->_fxFadeDuration, 2);
    EXPECT_EQ(cam->_fxFadeAlpha, 0.000001) << "from the start value, not from " << reached;

    // completeFade ends it where it stands and calls the callback.
    cam->update(0.5);
    // Half a second of a 2 s fade adds 0.25 to the start value. completeFade() does not move it on
    // to 1.
    cam->completeFade();
    EXPECT_TRUE(cam->_fxFadeCompleted);
    EXPECT_NEAR(cam->_fxFadeAlpha, 0.250001, 1e-12);
    EXPECT_EQ(done, 1);
    cam->update(0.5);
    EXPECT_NEAR(cam->_fxFadeAlpha, 0.250001, 1e-12);
}

TEST_F(PxCameraEffectsTest, AFadeWithoutDurationCompletesInTheNextUpdate) {
    for (double duration : {0.0, -3.0}) {
        SCOPED_TRACE(duration);
        auto cam = camera();
        int done = 0;
        cam->fade(0xFF000000u, duration, false, counter(done));
        // The duration is raised to a millionth of a second instead of being refused, which keeps
        // elapsed time over duration finite. A single update then overshoots by far and is clamped
        // to 1.
        EXPECT_DOUBLE_EQ(cam->_fxFadeDuration, 0.000001);
        EXPECT_EQ(done, 0);
        cam->update(1.0 / 60);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(cam->_fxFadeAlpha, 1);
    }
}

TEST_F(PxCameraEffectsTest, TileOverlayIsOneRectangleWithTheColoursAlphaTimesTheFactor) {
    struct Case {
        std::string label;
        std::uint32_t color;
        double factor;
        std::uint32_t rgb;
        double opacity;
    };
    // Opacity is the alpha byte over 255 times the factor: 0x80 is 128, so 128 / 255 * 0.5 is
    // about 0.251. An alpha byte of 0 is taken as 255, so a colour written without alpha still
    // shows.
    const std::vector<Case> cases = {
        {"half-alpha red at 0.5", 0x80FF0000u, 0.5, 0xFF0000u, 0.5 * 128 / 255},
        {"alpha byte 0 counts as opaque", 0x0000FF00u, 0.5, 0x00FF00u, 0.5},
        {"opaque black at 1", 0xFF000000u, 1, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto cam = camera();
        cam->set_zoom(2);
        cam->fade(c.color);
        // The factor is written after fade(), which would reset it to the start value. No update
        // follows, so drawFX() uses exactly this number.
        cam->_fxFadeAlpha = c.factor;
        cam->drawFX();
        const auto& g = *cam->canvas->graphics();
        ASSERT_EQ(g.commands().size(), 3u);
        const auto* begin = std::get_if<platform::Graphics::BeginFill>(&g.commands()[0]);
        const auto* rect = std::get_if<platform::Graphics::DrawRect>(&g.commands()[1]);
        ASSERT_NE(begin, nullptr);
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ(begin->color, c.rgb);
        EXPECT_DOUBLE_EQ(begin->alpha, c.opacity);
        // At zoom 2 the view shows 60 to 180 of its 240 pixels; one extra pixel on either side
        // gives 59 and a width of 122.
        EXPECT_DOUBLE_EQ(rect->x, 59);
        EXPECT_DOUBLE_EQ(rect->width, 122);
    }
}

TEST_F(PxCameraEffectsTest, BlitOverlayBlendsOverTheBuffer) {
    useBlit(true);
    struct Case {
        std::string label;
        std::uint32_t color;
        double factor;
        std::uint32_t below, expected;
    };
    // On an empty buffer the overlay's own alpha is what remains: 255 * 0.5 = 127.5 appears as
    // 0x7F. The comparison below allows a difference of 1 for such rounding.
    const std::vector<Case> cases = {
        {"half-alpha red at 1 on nothing", 0x80FF0000u, 1, 0, 0x80FF0000u},
        {"alpha byte 0 at 0.5 on nothing", 0x00FF0000u, 0.5, 0, 0x7FFF0000u},
        {"opaque blue at 1 covers", 0xFF0000FFu, 1, 0xFF00FF00u, 0xFF0000FFu},
        {"factor 0 draws nothing", 0xFF0000FFu, 0, 0xFF00FF00u, 0xFF00FF00u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto cam = camera(4, 4);
        cam->buffer->fillRect(cam->buffer->rect(), c.below);
        cam->fade(c.color);
        cam->_fxFadeAlpha = c.factor;
        cam->drawFX();
        expectPixelNear(cam->buffer->getPixel32(2, 2), c.expected, 1);
        cam->destroy();
    }
}

TEST_F(PxCameraEffectsTest, TheFlashOverlayGoesBelowTheFade) {
    auto tile = camera();
    tile->_fxFlashColor = 0xFF00FF00u;
    tile->_fxFlashAlpha = 1;
    tile->fade(0xFFFF0000u);
    tile->_fxFadeAlpha = 0.5;
    tile->drawFX();
    auto fills = commandsOf<platform::Graphics::BeginFill>(*tile->canvas->graphics());
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0]->color, 0x00FF00u);
    EXPECT_EQ(fills[1]->color, 0xFF0000u);

    useBlit(true);
    auto blit = camera(4, 4);
    blit->_fxFlashColor = 0xFF00FF00u;
    blit->_fxFlashAlpha = 1;
    blit->fade(0xFFFF0000u);
    blit->_fxFadeAlpha = 0.5;
    // In the other order the opaque green would cover the red and the pixel would be 0xFF00FF00.
    blit->drawFX();
    // Red at 127/255 over opaque green.
    expectPixelNear(blit->buffer->getPixel32(1, 1), 0xFF7F8000u, 1);
    blit->destroy();
}

TEST_F(PxCameraEffectsTest, AFlashCountsDownAndCallsItsCallbackWithoutClamping) {
    auto cam = camera();
    int done = 0;
    // The strength falls by elapsed / duration: 1 - 0.25 / 0.5 = 0.5, then 0.5 - 0.3 / 0.5 = -0.1.
    // Below 0 the flash is over, so nothing is called or drawn any more.
    cam->_fxFlashAlpha = 1;
    cam->_fxFlashDuration = 0.5;
    cam->_fxFlashComplete = counter(done);
    cam->update(0.25);
    EXPECT_DOUBLE_EQ(cam->_fxFlashAlpha, 0.5);
    EXPECT_EQ(done, 0);
    cam->update(0.3);
    EXPECT_NEAR(cam->_fxFlashAlpha, -0.1, 1e-12);
    EXPECT_EQ(done, 1);
    cam->update(0.3);
    EXPECT_EQ(done, 1);
    cam->drawFX();
    EXPECT_TRUE(cam->canvas->graphics()->empty());
}
