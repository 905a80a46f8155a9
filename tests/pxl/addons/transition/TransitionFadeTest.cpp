/*
 * Checks the fade effect in three parts: the values it tweens for each direction and status, the
 * pixels of its sprite, and the moment it reports its end. Without a direction it tweens the alpha
 * of a screen-sized sprite; with one it slides a larger sprite that has a soft edge across the
 * screen. The movement belongs to the global tween manager, so only stepping that manager advances
 * a fade, and its end passes through a timer before the callback runs.
 */
#include "tests/pxl/addons/transition/TransitionTestEnv.h"

#include "platform/display/BitmapData.h"
#include "pxl/PxSprite.h"
#include "pxl/addons/transition/TransitionFade.h"
#include "pxl/addons/transition/TransitionStatus.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"
#include "pxl/tweens/PxTweenManager.h"
#include "pxl/tweens/misc/VarTween.h"

#include <gtest/gtest.h>

#include <string>

class TransitionFadeTest : public TransitionEnv {};

namespace {

// Alpha is the top byte of an ARGB pixel.
std::uint32_t alphaOf(std::uint32_t argb) { return argb >> 24; }

}  // namespace

TEST_F(TransitionFadeTest, FadeSpriteAndTweenForEachDirection) {
    constexpr double w3 = 3.0 * W, h3 = 3.0 * H;
    struct Case {
        const char* label;
        double dx, dy;
        std::int32_t status;
        double width, height;
        std::string str, str2;
        double start, end, start2, end2;
        bool flipX, flipY;
    } cases[] = {
        {"no direction, in: alpha up", 0, 0, TransitionStatus::IN, W, H, "alpha", "", 0, 1, 0, 0, false, false},
        {"no direction, out: alpha down", 0, 0, TransitionStatus::OUT, W, H, "alpha", "", 1, 0, 0, 0, false, false},
        {"right, in", 1, 0, TransitionStatus::IN, 2 * W, H, "x", "", -2 * W, 0, 0, 0, false, false},
        {"right, out", 1, 0, TransitionStatus::OUT, 2 * W, H, "x", "", 0, -2 * W, 0, 0, false, false},
        {"only the sign counts", 0.25, 0, TransitionStatus::IN, 2 * W, H, "x", "", -2 * W, 0, 0, 0, false, false},
        {"left, in", -1, 0, TransitionStatus::IN, 2 * W, H, "x", "", W, -W, 0, 0, false, false},
        {"left, out", -1, 0, TransitionStatus::OUT, 2 * W, H, "x", "", -W, W, 0, 0, false, false},
        {"down, in", 0, 1, TransitionStatus::IN, W, 2 * H, "y", "", -2 * H, 0, 0, 0, false, false},
        {"up, out", 0, -1, TransitionStatus::OUT, W, 2 * H, "y", "", -H, H, 0, 0, false, false},
        {"full takes the values of out", 0, 1, TransitionStatus::FULL, W, 2 * H, "y", "", 0, -2 * H, 0, 0, false, false},
        {"down right, in", 1, 1, TransitionStatus::IN, w3, h3, "x", "y", -w3, 0, -h3, 0, false, false},
        {"up left, in", -1, -1, TransitionStatus::IN, w3, h3, "x", "y", W, -2 * W, H, -2 * H, true, true},
    };
    // For one axis the sprite is two screens long. Going right, x runs from -480, just off the
    // left edge, to 0, where its first half covers the 240 wide screen; going left, it runs from
    // 240 to -240, where the second half does. A diagonal sprite is three screens long on both
    // axes, so up left ends at -480 and -270 with its last third on the screen.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto settings = data("fade", c.dx, c.dy, 1, PxColor(0xFF204060u));
        auto fade = lang::make<TransitionFade>(settings);
        auto back = fade->back;
        EXPECT_EQ(back->get_width(), c.width);
        EXPECT_EQ(back->get_height(), c.height);
        // Only the diagonal up left is mirrored here; left and up on a single axis leave both
        // flips off.
        EXPECT_EQ(back->flipX, c.flipX);
        EXPECT_EQ(back->flipY, c.flipY);
        fade->setStatus(TransitionStatus::FULL);
        EXPECT_EQ(back->alpha, 1) << "setStatus changes nothing";
        fade->start(c.status);
        EXPECT_EQ(fade->tweenStr, c.str);
        EXPECT_EQ(fade->tweenStr2, c.str2);
        EXPECT_DOUBLE_EQ(fade->tweenValStart, c.start);
        EXPECT_DOUBLE_EQ(fade->tweenValEnd, c.end);
        EXPECT_DOUBLE_EQ(fade->tweenValStart2, c.start2);
        EXPECT_DOUBLE_EQ(fade->tweenValEnd2, c.end2);
        // The sprite jumped to its start values; one tween of the global
        // manager moves it, with one field per tweened property.
        const auto& tweens = *PxTween::globalManager->_tweens;
        ASSERT_EQ(tweens.size(), 1u);
        auto tween = std::dynamic_pointer_cast<VarTween>(tweens[0]);
        ASSERT_NE(tween, nullptr);
        // An empty second name means that one property is tweened; a diagonal moves x and y within
        // the same tween.
        EXPECT_EQ(tween->_properties.asObject()->size(), c.str2.empty() ? 1u : 2u);
        EXPECT_EQ(tween->_object.asInstance(), back);
        // Reads back whichever property the case tweens, to see that start has already written the
        // first value.
        double now = c.str == "alpha" ? back->alpha : c.str == "x" ? back->x : back->y;
        EXPECT_DOUBLE_EQ(now, c.start);
        // Leaves the manager empty, so the next case again counts just its own tween.
        PxTween::globalManager->clear();
        fade->destroy();
    }
}

TEST_F(TransitionFadeTest, BandGradientFadesTowardsTheDirection) {
    auto fade = lang::make<TransitionFade>(data("fade", 0, 1, 1, PxColor(0xFF204060u)));
    auto pixels = fade->back->get_pixels();
    // The colour changes only from top to bottom, so a single column of pixels is enough and the
    // sprite is stretched to the screen's width.
    ASSERT_EQ(pixels->width(), 1);
    ASSERT_EQ(pixels->height(), 2 * H);
    EXPECT_EQ(pixels->getPixel32(0, 0), 0xFF204060u) << "upper half solid";
    EXPECT_EQ(pixels->getPixel32(0, H - 1), 0xFF204060u);
    // The limits of 250 and 5 leave room for the first and last gradient rows not reaching 255 and
    // 0 exactly.
    EXPECT_GT(alphaOf(pixels->getPixel32(0, H)), 250u) << "the gradient starts in the colour";
    EXPECT_LT(alphaOf(pixels->getPixel32(0, 2 * H - 1)), 5u) << "and ends transparent";

    // The cache's shared solid rectangle of that size and colour stays solid.
    auto plain = lang::make<PxSprite>();
    // Asks for a plain rectangle with the same size and colour as the band. If the gradient had
    // been drawn into a shared graphic, this one would turn out transparent at the bottom.
    plain->makeGraphic(1, 2 * H, PxColor(0xFF204060u));
    EXPECT_EQ(plain->get_pixels()->getPixel32(0, 2 * H - 1), 0xFF204060u);
    EXPECT_NE(plain->graphic, fade->back->graphic);
    plain->destroy();
    fade->destroy();
}

TEST_F(TransitionFadeTest, DiagonalSpriteHasAnOpaqueCornerAndASoftEdge) {
    auto fade = lang::make<TransitionFade>(data("fade", 1, 1, 1, PxColor(0xFF204060u)));
    auto pixels = fade->back->get_pixels();
    ASSERT_EQ(pixels->width(), 3 * W);
    ASSERT_EQ(pixels->height(), 3 * H);
    EXPECT_EQ(pixels->getPixel32(W / 2, 2 * H), 0xFF204060u) << "the left band keeps the colour's alpha";
    // The block starts one screen in, at (240, 135), and is two screens wide and high. Its middle
    // is therefore (480, 270), the point read below for the half-transparent value.
    EXPECT_EQ(pixels->getPixel32(W + 5, H + 5), 0xFF204060u) << "the block's top-left corner";
    EXPECT_EQ(alphaOf(pixels->getPixel32(3 * W - 1, 3 * H - 1)), 0u) << "its bottom-right corner";
    auto middle = alphaOf(pixels->getPixel32(2 * W, 2 * H));
    EXPECT_NEAR(static_cast<double>(middle), 128, 8) << "the soft band along the anti-diagonal";
    // Only the alpha falls along the gradient; the colour channels stay as given.
    EXPECT_EQ(pixels->getPixel32(2 * W, 2 * H) & 0xFFFFFFu, 0x204060u);
    fade->destroy();
}

TEST_F(TransitionFadeTest, FadeFinishesOnlyAfterItsTweenAndTheFinalDelay) {
    auto settings = data("fade", 0, 0, 0.5);
    // Any value will do here, as start overwrites the field in the settings' own record. A
    // completion callback that a caller puts there is lost.
    settings->tweenOptions.setField("onComplete", lang::Dynamic(7));
    auto fade = lang::make<TransitionFade>(settings);
    int calls = 0;
    fade->finishCallback = [&calls] { ++calls; };
    fade->start(TransitionStatus::IN);
    EXPECT_TRUE(settings->tweenOptions.field("onComplete").isFunction()) << "replaced by the effect's";
    // Ten seconds of the effect's own updates leave the alpha at 0.
    for (int i = 0; i < 10; ++i) fade->update(1);  // its own update drives nothing
    EXPECT_EQ(fade->back->alpha, 0);
    step(0.25);
    // Half of the 0.5 s duration gives half the alpha.
    EXPECT_DOUBLE_EQ(fade->back->alpha, 0.5);
    step(0.25);
    EXPECT_EQ(fade->back->alpha, 1);
    // A step runs the timers before the tweens, so a timer started by the tween's end has to wait
    // for the following step.
    EXPECT_EQ(calls, 0) << "the tween completed; the final delay runs in the next step";
    EXPECT_FALSE(fade->finished);
    step(1.0 / 60);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(fade->finished);
    fade->destroy();
}
