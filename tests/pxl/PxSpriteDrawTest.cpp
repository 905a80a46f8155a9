/*
 * Draws sprites through cameras and checks the outcome where each render mode leaves it. In tile
 * mode a draw queues quads on the camera, and the tests read back their count, source cell, matrix
 * and alpha. After useTileMode(false) the sprite paints framePixels and the draw writes into the
 * camera's buffer, so single pixels are compared instead. Other tests check the steps before that:
 * the on-screen test, the choice between plain copy and matrix, the colour state with its dirty
 * flag, and stamping one sprite into another's graphic. Most table tests set a state, draw, then
 * compare with numbers worked out by hand.
 */
#include "lang/Exception.h"
#include "platform/display/BitmapData.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/PxSprite.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/graphics/frames/PxFrame.h"
#include "pxl/group/PxSpriteGroup.h"
#include "pxl/math/PxPoint.h"
#include "pxl/math/PxRect.h"
#include "tests/pxl/SpriteDrawTestEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Slack for coordinates that went through subtraction or trigonometry; values expected to come
// through exactly use EXPECT_DOUBLE_EQ.
constexpr double kEps = 1e-9;
// Both colours carry a full alpha byte, so they compare directly with what getPixel32 returns for
// an opaque pixel.
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// Both axes are checked even when the first fails. A failure is reported at these lines and not at
// the caller, which is why the looping caller adds SCOPED_TRACE for the case and the probe.
void expectPoint(const platform::Point& got, double x, double y, double tolerance = kEps) {
    EXPECT_NEAR(got.x, x, tolerance);
    EXPECT_NEAR(got.y, y, tolerance);
}

}  // namespace

class PxSpriteDrawTest : public SpriteDrawTest {};

// The 0.001 case shows that the cut-off is exactly zero and not some small threshold. One sprite
// is drawn to two cameras, and each must receive its own quad.
TEST_F(PxSpriteDrawTest, AlphaZeroDrawsNothingAndAnyOtherAlphaDraws) {
    struct Case {
        const char* label;
        double alpha;
        std::size_t quads;
    } cases[] = {{"alpha 0", 0.0, 0}, {"alpha 0.001", 0.001, 1}, {"alpha 1", 1.0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto first = makeCamera();
        auto second = makeCamera();
        auto sprite = squareSprite(nullptr, 16, kRed, 10, 10);
        sprite->set_cameras(listOf({first, second}));
        sprite->set_alpha(c.alpha);
        sprite->draw();
        for (const auto& camera : {first, second}) {
            auto quads = quadsOf(*camera);
            ASSERT_EQ(quads.size(), c.quads);
            // With alpha 0 the list is empty, so quads[0] may be read only when a quad was
            // expected.
            if (c.quads) {
                EXPECT_DOUBLE_EQ(quads[0].alpha, c.alpha);
            }
        }
    }
}

TEST_F(PxSpriteDrawTest, SkipsCamerasThatAreHiddenOrGone) {
    auto shown = makeCamera();
    auto hidden = makeCamera();
    hidden->visible = false;
    auto gone = makeCamera();
    gone->exists = false;
    auto sprite = squareSprite(nullptr, 16, kRed, 10, 10);
    // The skipped cameras stand on both sides of the shown one, so a draw loop that stopped at the
    // first hidden camera, instead of moving on to the next, would fail here.
    sprite->set_cameras(listOf({hidden, shown, gone}));
    sprite->draw();
    EXPECT_EQ(quadsOf(*shown).size(), 1u);
    EXPECT_TRUE(quadsOf(*hidden).empty());
    EXPECT_TRUE(quadsOf(*gone).empty());
}

TEST_F(PxSpriteDrawTest, ASpriteWithoutAGraphicShowsTheDefaultLogo) {
    auto camera = makeCamera();
    auto sprite = lang::make<PxSprite>(10.0, 10.0);
    sprite->set_cameras(listOf({camera}));
    sprite->draw();
    // Nothing was loaded before draw, so the graphic found here was filled in by drawing itself.
    ASSERT_NE(sprite->graphic, nullptr);
    EXPECT_EQ(sprite->graphic->key, PxGraphic::Key(PxSprite::DEFAULT_GRAPHIC));
    auto quads = quadsOf(*camera);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].graphic, sprite->graphic);
}

TEST_F(PxSpriteDrawTest, ADestroyedSpriteDrawsNothingAndTakesNoGraphic) {
    auto camera = makeCamera();
    auto sprite = squareSprite(camera);
    sprite->destroy();
    // Drawing a sprite that has no graphic normally loads the default logo, as the test above
    // shows. After destroy that must not happen, or a dead sprite would take hold of a graphic
    // again.
    sprite->draw();
    EXPECT_EQ(sprite->graphic, nullptr);
    EXPECT_TRUE(quadsOf(*camera).empty());
    EXPECT_FALSE(sprite->isOnScreen(camera));
}

// The sprite is at x 10 and the camera is scrolled by 50. Factor 0 leaves the quad at 10; factor 1
// gives 10 - 50 = -40, so the 16 pixel square ends at -24, left of the view. quadX is not read in
// the off-screen case.
TEST_F(PxSpriteDrawTest, ZeroScrollFactorIgnoresTheCameraScroll) {
    struct Case {
        const char* label;
        double factor;
        bool onScreen;
        double quadX;
    } cases[] = {{"fixed to the screen", 0.0, true, 10.0}, {"scrolled away", 1.0, false, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto camera = makeCamera();
        camera->scroll->set(50, 30);
        auto sprite = squareSprite(camera, 16, kRed, 10, 10);
        sprite->scrollFactor->set(c.factor, c.factor);
        EXPECT_EQ(sprite->isOnScreen(camera), c.onScreen);
        sprite->draw();
        auto quads = quadsOf(*camera);
        // The quad count must agree with isOnScreen: a sprite outside the view leaves nothing in
        // the camera's batches.
        ASSERT_EQ(quads.size(), c.onScreen ? 1u : 0u);
        if (c.onScreen) {
            EXPECT_DOUBLE_EQ(quads[0].matrix.tx, c.quadX);
            EXPECT_DOUBLE_EQ(quads[0].matrix.ty, 10.0);
        }
    }
}

// Touching an edge does not count as visible. At x = -16 the 16 pixel square ends exactly at 0 and
// is off; at -15.9 it reaches 0.1 and is on. On the far side, x = 100 is off and 99.9 is on.
TEST_F(PxSpriteDrawTest, OnScreenEdgesAreStrict) {
    struct Case {
        const char* label;
        double x, y;
        bool onScreen;
    } cases[] = {
        {"right edge touches the left side", -16, 10, false},
        {"just inside the left side", -15.9, 10, true},
        {"left edge touches the right side", 100, 10, false},
        {"just inside the right side", 99.9, 10, true},
        {"bottom edge touches the top", 10, -16, false},
        {"top edge touches the bottom", 10, 80, false},
        {"just inside the bottom", 10, 79.9, true},
    };
    auto camera = makeCamera();
    // The table's numbers hold only for a view that starts at 0 and is 100 by 80, so a different
    // default camera stops the test here instead of failing case by case.
    ASSERT_DOUBLE_EQ(camera->viewOffsetX, 0);
    ASSERT_DOUBLE_EQ(camera->viewOffsetWidth, 100);
    ASSERT_DOUBLE_EQ(camera->viewOffsetHeight, 80);
    auto sprite = squareSprite(camera);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        sprite->setPosition(c.x, c.y);
        EXPECT_EQ(sprite->isOnScreen(camera), c.onScreen);
        EXPECT_EQ(sprite->isOnScreen(), c.onScreen) << "the main camera is the default";
    }
}

TEST_F(PxSpriteDrawTest, OffsetAndScrollMoveTheOnScreenBox) {
    auto camera = makeCamera();
    camera->scroll->set(20, 0);
    auto sprite = squareSprite(camera);
    sprite->scrollFactor->set(0.5, 1);
    sprite->offset->set(-6, 0);
    // minX = x - offset - scroll * factor = x + 6 - 10; off exactly at -16.
    sprite->set_x(-12);
    // -12 + 6 - 10 = -16, so the right edge lies exactly on 0 and the sprite is off. The next
    // position, -11.9, gives -15.9 and leaves 0.1 of a pixel inside.
    EXPECT_FALSE(sprite->isOnScreen(camera));
    sprite->set_x(-11.9);
    EXPECT_TRUE(sprite->isOnScreen(camera));
    // isOnScreen leaves the box's corner in _point, so this must be read straight after the call
    // whose result it describes.
    EXPECT_NEAR(sprite->_point->x, -15.9, kEps);
}

TEST_F(PxSpriteDrawTest, RotatedOrScaledSpritesUseTheCircumscribedSquare) {
    auto camera = makeCamera();
    // Half of the 10 pixel side times the square root of 2, about 7.07. The number of digits
    // matters: the touching cases below lie exactly on the edge, and a longer root in the tested
    // code would reach about 1.5e-11 past it and turn them into visible ones.
    const double r = 5 * 1.41421356237;
    auto sprite = squareSprite(camera, 10);
    ASSERT_DOUBLE_EQ(sprite->origin->x, 5);
    sprite->set_angle(45);
    sprite->setPosition(30, 20);
    ASSERT_TRUE(sprite->isOnScreen(camera));
    // The square is centred on the position plus the origin, (35, 25), so its corner is near
    // (27.93, 17.93).
    expectPoint({sprite->_point->x, sprite->_point->y}, 35 - r, 25 - r);

    // The same x, about -12.07, tells the two boxes apart: the square around the origin reaches
    // 0.001 and is visible, while the plain box ends at about -2.07 and is not. Any scale other
    // than 1 selects the square, even -1, and the larger axis scale stretches its radius, to about
    // 14.14 for a scale of 2 by 1. A nonzero baked angle keeps the plain box despite the 45
    // degrees.
    struct Case {
        const char* label;
        double angle, scaleX, baked, x;
        bool onScreen;
    } cases[] = {
        // The square reaches origin + r = x + 5 + 7.07.
        {"rotated: square touches the left side", 45, 1, 0, -5 - r, false},
        {"rotated: square just inside", 45, 1, 0, -5 - r + 0.001, true},
        {"rotated by 0 but scaled by -1", 0, -1, 0, -5 - r + 0.001, true},
        {"scaled by 2: radius doubles", 0, 2, 0, -5 - 2 * r + 0.001, true},
        {"scaled by 2: square touches", 0, 2, 0, -5 - 2 * r, false},
        // The unrotated box ends at x + 10.
        {"unrotated at the same place", 0, 1, 0, -5 - r + 0.001, false},
        {"prerotated sheet keeps the plain box", 45, 1, 22.5, -5 - r + 0.001, false},
        {"prerotated sheet, box just inside", 45, 1, 22.5, -9.9, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // One sprite serves all cases, so each case writes all of the angle, scale, baked angle
        // and position; anything left out would carry over from the case before.
        sprite->set_angle(c.angle);
        sprite->scale->set(c.scaleX, 1);
        sprite->bakedRotationAngle = c.baked;
        sprite->setPosition(c.x, 20);
        EXPECT_EQ(sprite->isOnScreen(camera), c.onScreen);
    }
}

TEST_F(PxSpriteDrawTest, AnOriginOffCentreWidensTheSquare) {
    auto camera = makeCamera();
    auto sprite = squareSprite(camera, 10);
    // The turn is needed to leave the plain box; without it the origin would not affect the
    // result.
    sprite->set_angle(90);
    sprite->origin->set(2, 5);
    sprite->setPosition(40, 40);
    ASSERT_TRUE(sprite->isOnScreen(camera));
    // Farthest x edge from the origin is 8; y stays at the half size 5.
    const double r = 8 * 1.41421356237;
    // With the origin at x 2 of 10, the far edge is max(2, 10 - 2) = 8 away, and 8 beats the 5 on
    // the y axis, so r is about 11.31 for both axes. The origin lies at (42, 45), which puts the
    // corner near (30.69, 33.69).
    expectPoint({sprite->_point->x, sprite->_point->y}, 42 - r, 45 - r);
}

TEST_F(PxSpriteDrawTest, ThePrerotatedSheetIsNeverRotatedByTheMatrix) {
    struct Case {
        const char* label;
        double baked;
        double a, b;
    } cases[] = {{"plain sprite turns", 0, std::cos(std::numbers::pi / 4), std::sin(std::numbers::pi / 4)},
                 {"prerotated sheet does not", 22.5, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto camera = makeCamera();
        auto sprite = squareSprite(camera, 10, kRed, 30, 30);
        // Both cases ask for 45 degrees. The plain sprite gets a = b = 0.7071 in its matrix, while
        // the one with a baked angle keeps a = 1 and b = 0, since turning it in the matrix as well
        // would rotate it twice.
        sprite->set_angle(45);
        sprite->bakedRotationAngle = c.baked;
        sprite->draw();
        auto quads = quadsOf(*camera);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_NEAR(quads[0].matrix.a, c.a, kEps);
        EXPECT_NEAR(quads[0].matrix.b, c.b, kEps);
        // set_angle raises the flag and computing the sine and cosine clears it. It is still
        // raised after drawing the prerotated sprite because that draw had no use for them.
        EXPECT_EQ(sprite->_angleChanged, c.baked > 0) << "only the matrix path refreshes the sine";
    }
}

TEST_F(PxSpriteDrawTest, TheMatrixPlacesFramePixelsByOriginScaleAngleAndFlips) {
    // Expected mapping of a frame pixel p of a w by w frame:
    // P + origin + R(angle) * S * (flip(p) - origin), with P the position
    // minus scroll times scroll factor minus offset.
    struct Case {
        const char* label;
        double x, y, angle, scaleX, scaleY;
        bool flipX, flipY;
        double originX, originY, offsetX, offsetY, scrollX;
    } cases[] = {
        {"plain", 40, 30, 0, 1, 1, false, false, 8, 8, 0, 0, 0},
        {"rotated 30", 40, 30, 30, 1, 1, false, false, 8, 8, 0, 0, 0},
        {"scaled", 40, 30, 0, 2, 0.5, false, false, 8, 8, 0, 0, 0},
        {"flipped x", 40, 30, 0, 1, 1, true, false, 8, 8, 0, 0, 0},
        {"flipped y, scaled, rotated", 40, 30, -70, 1.5, -2, false, true, 8, 8, 0, 0, 0},
        {"everything with an odd origin", 41.25, 29.5, 135, -1.25, 3, true, true, 3, 12, 2.5, -4, 7},
    };
    // Three corners that are not on one line already fix an affine matrix; the fourth and the
    // inner point (5, 3) are cross-checks, the latter unequal in x and y so that swapped axes show
    // up.
    const platform::Point probes[] = {{0, 0}, {16, 0}, {0, 16}, {16, 16}, {5, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto camera = makeCamera(200, 200);
        camera->scroll->set(c.scrollX, 0);
        auto sprite = lang::make<PxSprite>(c.x, c.y);
        sprite->loadGraphic(lang::Dynamic("strip"), true);
        // Frame 2 of the 16 pixel cells starts at sheet x 32. The quad carries that offset in its
        // source rectangle, so the matrix works on pixels counted from the cell's own corner, as
        // the probes are.
        sprite->get_animation()->set_frameIndex(2);
        sprite->set_cameras(listOf({camera}));
        sprite->set_angle(c.angle);
        sprite->scale->set(c.scaleX, c.scaleY);
        sprite->set_flipX(c.flipX);
        sprite->set_flipY(c.flipY);
        sprite->origin->set(c.originX, c.originY);
        sprite->offset->set(c.offsetX, c.offsetY);
        sprite->draw();

        auto quads = quadsOf(*camera);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(quads[0].x, 32) << "the third cell of the sheet";
        EXPECT_EQ(quads[0].width, 16);
        // In the last case this is 41.25 - 7 - 2.5 = 31.75. Scroll is subtracted whole, so the
        // sprite's scroll factor is taken as 1.
        const double px = c.x - c.scrollX - c.offsetX;
        const double py = c.y - c.offsetY;
        const double k = std::cos(c.angle * std::numbers::pi / 180);
        const double s = std::sin(c.angle * std::numbers::pi / 180);
        for (const auto& p : probes) {
            SCOPED_TRACE("probe " + std::to_string(p.x) + "," + std::to_string(p.y));
            // A flip mirrors inside the 16 pixel frame, not around the origin: with origin 3,
            // pixel 5 becomes 11 and then 11 - 3 = 8.
            const double qx = (c.flipX ? 16 - p.x : p.x) - c.originX;
            const double qy = (c.flipY ? 16 - p.y : p.y) - c.originY;
            const double sx = qx * c.scaleX;
            const double sy = qy * c.scaleY;
            // In the scaled case, probe (16, 0) is (8, -8) from the origin, becomes (16, -4) after
            // the scale of 2 by 0.5, and lands at (40 + 8 + 16, 30 + 8 - 4) = (64, 34).
            expectPoint(quads[0].matrix.transformPoint(p), px + c.originX + sx * k - sy * s,
                        py + c.originY + sx * s + sy * k, 1e-9);
        }
    }
}

// The two flips combine as an exclusive or, so equal flags cancel. The sign of the matrix's a
// shows the result, and d must stay 1 because nothing flips vertically.
TEST_F(PxSpriteDrawTest, AFlipUndoneByTheAnimationDrawsUnflipped) {
    struct Case {
        const char* label;
        bool spriteFlip, animationFlip;
        double a;
    } cases[] = {{"neither", false, false, 1},
                 {"sprite only", true, false, -1},
                 {"animation only", false, true, -1},
                 {"both", true, true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto camera = makeCamera();
        auto sprite = lang::make<PxSprite>(20.0, 20.0);
        sprite->loadGraphic(lang::Dynamic("strip"), true);
        sprite->set_cameras(listOf({camera}));
        sprite->get_animation()->add("walk", {0, 1}, 10, true, c.animationFlip);
        sprite->get_animation()->play(std::string("walk"));
        sprite->set_flipX(c.spriteFlip);
        EXPECT_EQ(sprite->checkFlipX(), c.a < 0);
        sprite->draw();
        auto quads = quadsOf(*camera);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_DOUBLE_EQ(quads[0].matrix.a, c.a);
        EXPECT_DOUBLE_EQ(quads[0].matrix.d, 1);
    }
}

TEST_F(PxSpriteDrawTest, PixelPerfectRenderFloorsTheTranslation) {
    struct Case {
        const char* label;
        bool cameraPerfect;
        // nullopt means the sprite has no choice of its own and the camera's flag decides; true or
        // false overrides the camera in both directions.
        std::optional<bool> spritePerfect;
        double tx, ty;
    } cases[] = {
        {"camera pixel perfect", true, std::nullopt, 10, 20},
        {"sub-pixel", false, std::nullopt, 10.7, 20.2},
        {"the sprite's own choice wins", true, false, 10.7, 20.2},
        {"the sprite asks for it", false, true, 10, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto camera = makeCamera();
        camera->pixelPerfectRender = c.cameraPerfect;
        auto sprite = squareSprite(camera, 16, kRed, 10.7, 20.2);
        // Position rounding is a separate setting. It is off in all cases so that
        // pixelPerfectRender is the one that decides between 10.7 and 10.
        sprite->pixelPerfectPosition = false;
        sprite->pixelPerfectRender = c.spritePerfect;
        sprite->draw();
        auto quads = quadsOf(*camera);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_NEAR(quads[0].matrix.tx, c.tx, kEps);
        EXPECT_NEAR(quads[0].matrix.ty, c.ty, kEps);
    }
}

TEST_F(PxSpriteDrawTest, TileModeNeverTakesTheSimplePath) {
    auto camera = makeCamera();
    camera->pixelPerfectRender = true;
    auto sprite = squareSprite(camera);
    // The sprite meets all the conditions for a plain copy, so the refusal on the next line can
    // come only from the render mode.
    EXPECT_TRUE(sprite->isSimpleRenderBlit(camera));
    EXPECT_FALSE(sprite->isSimpleRender(camera));
}

// Each case departs from the plain one in a single condition, except the prerotated case, where
// the baked angle makes the turn harmless because the matrix would not rotate that sprite anyway.
TEST_F(PxSpriteDrawTest, SimpleRenderNeedsAnUnturnedUnscaledPixelPerfectSprite) {
    useTileMode(false);
    auto camera = makeCamera();
    camera->pixelPerfectRender = true;
    auto sprite = squareSprite(camera);
    struct Case {
        const char* label;
        double angle, baked, scaleX;
        platform::OptionalBlendMode blend;
        bool cameraPerfect;
        bool simple;
    } cases[] = {
        {"plain", 0, 0, 1, std::nullopt, true, true},
        {"turned", 10, 0, 1, std::nullopt, true, false},
        {"turned on a prerotated sheet", 10, 22.5, 1, std::nullopt, true, true},
        {"scaled", 0, 0, 2, std::nullopt, true, false},
        {"blended", 0, 0, 1, platform::BlendMode::ADD, true, false},
        {"camera not pixel perfect", 0, 0, 1, std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        sprite->set_angle(c.angle);
        sprite->bakedRotationAngle = c.baked;
        sprite->scale->set(c.scaleX, 1);
        sprite->set_blend(c.blend);
        camera->pixelPerfectRender = c.cameraPerfect;
        EXPECT_EQ(sprite->isSimpleRender(camera), c.simple);
    }
    // Without a camera only the sprite's own flag counts.
    sprite->set_angle(0);
    sprite->bakedRotationAngle = 0;
    sprite->scale->set(1, 1);
    sprite->set_blend(std::nullopt);
    // The last case left this flag off. It is turned on again so that the false result below shows
    // that a null camera is not replaced by some pixel perfect one.
    camera->pixelPerfectRender = true;
    EXPECT_FALSE(sprite->isSimpleRenderBlit(nullptr));
    sprite->pixelPerfectRender = true;
    EXPECT_TRUE(sprite->isSimpleRenderBlit(nullptr));
}

TEST_F(PxSpriteDrawTest, BlitSimplePathCopiesFramePixelsAtTheFlooredScreenPoint) {
    useTileMode(false);
    auto camera = makeCamera();
    ASSERT_NE(camera->buffer, nullptr);
    // Cleared to 0 so that the probes just outside the sprite can tell untouched pixels from
    // painted ones.
    camera->buffer->fillRect(camera->buffer->rect(), 0);
    camera->pixelPerfectRender = true;
    auto sprite = squareSprite(camera, 4, kRed, 10.6, 20.2);
    camera->scroll->set(0, 2);
    ASSERT_TRUE(sprite->isSimpleRender(camera));
    sprite->draw();
    const auto& buffer = *camera->buffer;
    // x is floor(10.6) = 10 and y is floor(20.2 - 2) = 18, so the 4 by 4 square covers 10 to 13
    // and 18 to 21. The probes take two opposite corners and the pixels just beyond the edges.
    struct Probe {
        int x, y;
        std::uint32_t pixel;
    } probes[] = {{10, 18, kRed}, {13, 21, kRed}, {9, 18, 0}, {14, 18, 0}, {10, 17, 0}, {10, 22, 0}};
    for (const auto& p : probes) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_EQ(buffer.getPixel32(p.x, p.y), p.pixel);
    }
}

TEST_F(PxSpriteDrawTest, BlitMatrixPathDrawsScaledFramePixels) {
    useTileMode(false);
    auto camera = makeCamera();
    camera->buffer->fillRect(camera->buffer->rect(), 0);
    camera->pixelPerfectRender = true;
    auto sprite = squareSprite(camera, 4, kRed, 10, 20);
    sprite->scale->set(2, 2);
    // The scale rules out the plain copy, so the draw below is known to go through the matrix even
    // though the camera is pixel perfect.
    ASSERT_FALSE(sprite->isSimpleRender(camera));
    sprite->draw();
    // The 8 by 8 square is centred on the origin (12, 22).
    const auto& buffer = *camera->buffer;
    // Half of 8 on each side of (12, 22) gives 8 up to but not including 16, and 18 up to but not
    // including 26, so (15, 25) is the last red pixel.
    struct Probe {
        int x, y;
        std::uint32_t pixel;
    } probes[] = {{8, 18, kRed}, {15, 25, kRed}, {7, 18, 0}, {16, 25, 0}, {8, 17, 0}, {15, 26, 0}};
    for (const auto& p : probes) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_EQ(buffer.getPixel32(p.x, p.y), p.pixel);
    }
}

TEST_F(PxSpriteDrawTest, BlitModeMirrorsAFlippedFrameOnceOnEitherPath) {
    // framePixels already holds the mirrored frame, so neither the copy nor
    // the matrix may mirror it again.
    useTileMode(false);
    struct Case {
        const char* label;
        bool pixelPerfect, flip;
        bool simple;
    } cases[] = {
        {"copy path", true, false, true},
        {"copy path, flipped", true, true, true},
        {"matrix path", false, false, false},
        {"matrix path, flipped", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto camera = makeCamera();
        camera->buffer->fillRect(camera->buffer->rect(), 0);
        camera->pixelPerfectRender = c.pixelPerfect;
        auto sprite = lang::make<PxSprite>(10.0, 20.0);
        sprite->loadGraphic(lang::Dynamic("strip"));
        sprite->set_cameras(listOf({camera}));
        sprite->set_flipX(c.flip);
        // Both paths must give the same picture, so the path is pinned first; otherwise a case
        // could pass without testing the one it names.
        ASSERT_EQ(sprite->isSimpleRender(camera), c.simple);
        sprite->draw();
        const auto& sheet = *sprite->get_pixels();
        // Red first and white last unflipped; the other way round flipped.
        EXPECT_EQ(camera->buffer->getPixel32(12, 22), sheet.getPixel32(c.flip ? 61 : 2, 2));
        // Screen x 71 is frame column 61. The whole 64 pixel strip is one frame here, so its
        // mirror column is 63 - 61 = 2.
        EXPECT_EQ(camera->buffer->getPixel32(71, 22), sheet.getPixel32(c.flip ? 2 : 61, 2));
        // Comparing with fixed colours as well guards against the two sampled columns being alike,
        // in which case a missing or doubled flip would go unnoticed.
        EXPECT_EQ(camera->buffer->getPixel32(12, 22), c.flip ? kWhite : kRed);
    }
}

TEST_F(PxSpriteDrawTest, BlitModeDrawsTheColourPaintedIntoFramePixels) {
    useTileMode(false);
    auto camera = makeCamera();
    camera->buffer->fillRect(camera->buffer->rect(), 0);
    camera->pixelPerfectRender = true;
    auto sprite = squareSprite(camera, 4, kWhite, 10, 20);
    sprite->set_color(PxColor(0x0000FF00u));
    sprite->draw();
    // White times the tint leaves green alone. The tint's alpha byte is 0, yet the pixel stays
    // opaque, because that byte takes no part in the result.
    EXPECT_EQ(camera->buffer->getPixel32(11, 21), 0xFF00FF00u);
    // Drawing repainted framePixels and lowered the flag, so the colour is already in the pixels
    // that get copied.
    EXPECT_FALSE(sprite->dirty);
}

// Colour channels become multipliers from 0 to 1, for example 0x80 = 128 gives 128 / 255, about
// 0.502. The transform counts as unused only for exactly 0x00FFFFFF at alpha 1: the same white
// with a set alpha byte turns it on although its multipliers are all 1.
TEST_F(PxSpriteDrawTest, ColourAndAlphaBecomeTheColourTransform) {
    struct Case {
        const char* label;
        std::uint32_t color;
        double alpha;
        bool used;
        double red, green, blue;
    } cases[] = {
        {"default white", 0x00FFFFFFu, 1, false, 1, 1, 1},
        {"white with its alpha byte counts as coloured", 0xFFFFFFFFu, 1, true, 1, 1, 1},
        {"half alpha", 0x00FFFFFFu, 0.5, true, 1, 1, 1},
        {"tinted", 0x00FF8000u, 1, true, 1, 128.0 / 255, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto sprite = squareSprite(nullptr);
        sprite->set_alpha(c.alpha);
        sprite->set_color(PxColor(c.color));
        EXPECT_EQ(sprite->useColorTransform, c.used);
        EXPECT_DOUBLE_EQ(sprite->colorTransform.redMultiplier, c.red);
        EXPECT_DOUBLE_EQ(sprite->colorTransform.greenMultiplier, c.green);
        EXPECT_DOUBLE_EQ(sprite->colorTransform.blueMultiplier, c.blue);
        EXPECT_DOUBLE_EQ(sprite->colorTransform.alphaMultiplier, c.alpha);
        EXPECT_DOUBLE_EQ(sprite->colorTransform.redOffset, 0);
    }
}

TEST_F(PxSpriteDrawTest, ATintReachesTheCameraWithTheQuad) {
    auto camera = makeCamera();
    auto sprite = squareSprite(camera, 16, kWhite, 10, 10);
    sprite->set_color(PxColor(0x00FF0000u));
    sprite->draw();
    // The head batch is null when nothing was queued, so it is checked before it is read.
    ASSERT_NE(camera->_headTiles, nullptr);
    EXPECT_TRUE(camera->_headTiles->colored);
    ASSERT_TRUE(camera->_headTiles->colorMultipliers.has_value());
    // A pure red tint has neither green nor blue, so the second multiplier is 0.
    EXPECT_DOUBLE_EQ((*camera->_headTiles->colorMultipliers)[1], 0.0);
}

TEST_F(PxSpriteDrawTest, AlphaIsClampedAndAnUnchangedValueIsIgnored) {
    struct Case {
        const char* label;
        double start, value, stored;
        bool dirty;
    } cases[] = {
        {"above 1", 0.5, 1.5, 1, true},
        {"below 0", 0.5, -0.2, 0, true},
        {"inside", 1, 0.25, 0.25, true},
        {"the same value", 0.5, 0.5, 0.5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto sprite = squareSprite(nullptr);
        sprite->set_alpha(c.start);
        // Setting the start value may raise the flag too; clearing it here makes the later check
        // speak for the second call alone.
        sprite->dirty = false;
        // The setter returns the value it stored, not the one passed in: 1.5 comes back as 1 and
        // -0.2 as 0.
        EXPECT_DOUBLE_EQ(sprite->set_alpha(c.value), c.stored);
        EXPECT_DOUBLE_EQ(sprite->alpha, c.stored);
        EXPECT_EQ(sprite->dirty, c.dirty);
    }
}

TEST_F(PxSpriteDrawTest, AnUnchangedColourIsIgnored) {
    auto sprite = squareSprite(nullptr);
    sprite->set_color(PxColor(0x00123456u));
    sprite->dirty = false;
    sprite->set_color(PxColor(0x00123456u));
    EXPECT_FALSE(sprite->dirty);
    // The whole 32-bit value is compared, so a change in the alpha byte alone marks the sprite
    // dirty although red, green and blue are the same.
    sprite->set_color(PxColor(0xFF123456u));
    EXPECT_TRUE(sprite->dirty);
}

TEST_F(PxSpriteDrawTest, FramePixelsHoldTheFlippedTintedFrame) {
    auto sprite = lang::make<PxSprite>();
    // A 32 pixel frame spans two of the strip's 16 pixel cells, which gives its left and right
    // halves different colours and makes a flip visible.
    sprite->loadGraphic(lang::Dynamic("strip"), true, 32, 16);
    const auto sheet = sprite->get_pixels();
    const std::uint32_t left = sheet->getPixel32(0, 0);
    const std::uint32_t right = sheet->getPixel32(16, 0);
    ASSERT_NE(left, right);
    sprite->set_flipX(true);
    sprite->set_alpha(0.5);
    // Tile mode paints framePixels only when asked.
    sprite->calcFrame();
    EXPECT_EQ(sprite->framePixels, nullptr);
    sprite->drawFrame();
    ASSERT_NE(sprite->framePixels, nullptr);
    EXPECT_FALSE(sprite->dirty);
    EXPECT_EQ(sprite->framePixels->width(), 32);
    // Alpha is masked off because the 0.5 set above changes it in the painted copy. Column 0 now
    // holds what was column 31, in the right half.
    EXPECT_EQ(sprite->framePixels->getPixel32(0, 0) & 0xFFFFFF, right & 0xFFFFFF);
    EXPECT_EQ(sprite->framePixels->getPixel32(31, 0) & 0xFFFFFF, left & 0xFFFFFF);
    // 255 * 0.5 = 127.5, and the tolerance accepts rounding either way, to 127 or 128.
    EXPECT_NEAR(static_cast<double>(sprite->framePixels->getPixel32(0, 0) >> 24), 127.5, 1.0);
}

// The target's pixelPerfectRender picks the path, not the brush's. By matrix, the 2 by 2 brush
// stamped at (4, 4) has its origin at (5, 5) and grows to cover 3 to 6; the plain copy ignores the
// scale and covers 4 to 5.
TEST_F(PxSpriteDrawTest, StampChoosesItsPathAndChangesTheSharedGraphic) {
    struct Case {
        const char* label;
        std::optional<bool> pixelPerfect;
        std::vector<std::pair<int, int>> red, white;
    } cases[] = {
        // The matrix path scales the 2 by 2 brush by 2 around its origin.
        {"tile default: matrix path", std::nullopt, {{3, 3}, {6, 6}}, {{2, 2}, {7, 7}}},
        {"own pixelPerfectRender: copy path", true, {{4, 4}, {5, 5}}, {{3, 3}, {6, 6}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Graphics are shared by key, so each case needs its own; with a common key the second
        // case would start from the canvas the first one had already stamped.
        const std::string key = std::string("canvas ") + c.label;
        auto canvas = lang::make<PxSprite>();
        canvas->makeGraphic(16, 16, PxColor(kWhite), false, key);
        auto other = lang::make<PxSprite>();
        other->makeGraphic(16, 16, PxColor(kWhite), false, key);
        ASSERT_EQ(canvas->graphic, other->graphic);
        canvas->pixelPerfectRender = c.pixelPerfect;
        auto brush = squareSprite(nullptr, 2, kRed);
        brush->scale->set(2, 2);
        canvas->stamp(brush, 4, 4);
        // The pixels are read through the other sprite, which was never stamped, to show that the
        // change went into the graphic both of them share.
        for (const auto& [x, y] : c.red) EXPECT_EQ(other->get_pixels()->getPixel32(x, y), kRed) << x << "," << y;
        for (const auto& [x, y] : c.white)
            EXPECT_EQ(other->get_pixels()->getPixel32(x, y), kWhite) << x << "," << y;
    }
}

TEST_F(PxSpriteDrawTest, StampLandsRelativeToTheCurrentFrame) {
    auto canvas = lang::make<PxSprite>();
    canvas->loadGraphic(lang::Dynamic("strip"), true);
    canvas->get_animation()->set_frameIndex(1);
    canvas->pixelPerfectRender = true;
    // Sampled before the stamp, one pixel left of where it will land, and required not to be red
    // so that a stamp shifted by one would be seen.
    const std::uint32_t cell = canvas->get_pixels()->getPixel32(17, 3);
    ASSERT_NE(cell, kRed);
    auto brush = squareSprite(nullptr, 2, kRed);
    canvas->stamp(brush, 2, 3);
    // Frame 1 starts at x 16, so stamping at (2, 3) lands on sheet pixel (18, 3), and the 2 by 2
    // brush ends at (19, 4).
    EXPECT_EQ(canvas->get_pixels()->getPixel32(18, 3), kRed);
    EXPECT_EQ(canvas->get_pixels()->getPixel32(19, 4), kRed);
    EXPECT_EQ(canvas->get_pixels()->getPixel32(17, 3), cell);
}

TEST_F(PxSpriteDrawTest, StampInBlitModeRepaintsTheTarget) {
    useTileMode(false);
    auto canvas = squareSprite(nullptr, 8, kWhite);
    ASSERT_NE(canvas->framePixels, nullptr);
    auto brush = squareSprite(nullptr, 2, kRed);
    canvas->stamp(brush, 1, 1);
    EXPECT_FALSE(canvas->dirty);
    // Stamping changes the graphic, while blit drawing shows framePixels, so the copy must be
    // painted again within the same call or the sprite would go on showing the old picture.
    EXPECT_EQ(canvas->framePixels->getPixel32(1, 1), kRed);
    EXPECT_EQ(canvas->framePixels->getPixel32(0, 0), kWhite);
}

TEST_F(PxSpriteDrawTest, StampWithoutAGraphicRaisesAfterPaintingTheBrush) {
    auto empty = lang::make<PxSprite>();
    auto brush = squareSprite(nullptr, 2, kRed);
    ASSERT_EQ(brush->framePixels, nullptr);
    try {
        empty->stamp(brush);
        FAIL() << "no error";
    } catch (const lang::Exception& e) {
        EXPECT_STREQ(e.what(), "Cannot stamp to or from a PxSprite with no graphics.");
    }
    // The brush is painted before the check that raises, so a failed stamp still leaves this trace
    // on it. The target, unlike in draw, is not given the default logo.
    EXPECT_NE(brush->framePixels, nullptr);
    EXPECT_EQ(empty->graphic, nullptr);

    auto canvas = squareSprite(nullptr, 4, kWhite);
    // A null brush and a destroyed one raise as well, and the canvas pixel read at the end shows
    // that neither call wrote to it.
    EXPECT_THROW(canvas->stamp(nullptr), lang::Exception);
    brush->destroy();
    EXPECT_THROW(canvas->stamp(brush), lang::Exception);
    EXPECT_EQ(canvas->get_pixels()->getPixel32(0, 0), kWhite);
}

TEST_F(PxSpriteDrawTest, ASpriteGroupStampsNothing) {
    auto group = lang::make<PxSpriteGroup>();
    auto brush = squareSprite(nullptr, 2, kRed);
    // A group has no pixels of its own to stamp into. Where a plain sprite without a graphic
    // raises, a group ignores the call.
    EXPECT_NO_THROW(group->stamp(brush, 1, 1));
    EXPECT_EQ(group->get_pixels(), nullptr);
}

TEST_F(PxSpriteDrawTest, TileModeWithFramePixelsDrawsThePaintedCopy) {
    auto camera = makeCamera();
    auto sprite = lang::make<PxSprite>(10.0, 10.0);
    sprite->loadGraphic(lang::Dynamic("strip"), true);
    sprite->set_cameras(listOf({camera}));
    // Switching this on paints at once, before any draw, and wraps the very bitmap of framePixels
    // in a graphic, without copying it.
    sprite->set_useFramePixels(true);
    ASSERT_NE(sprite->_frameGraphic, nullptr);
    EXPECT_EQ(sprite->_frameGraphic->bitmap, sprite->framePixels);
    EXPECT_EQ(sprite->_frameGraphic->key, std::nullopt) << "not cached";
    sprite->draw();
    auto quads = quadsOf(*camera);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].graphic, sprite->_frameGraphic);
    EXPECT_EQ(quads[0].x, 0) << "the copy's own single frame";

    // A new frame drops the painted copy and paints the next one.
    sprite->get_animation()->set_frameIndex(1);
    // The wrapper is dropped as soon as the frame changes and comes back only with the next draw,
    // so it may be null in between.
    EXPECT_EQ(sprite->_frameGraphic, nullptr);
    // Removes the quad of the first draw, which would otherwise be counted with the second.
    camera->clearDrawStack();
    sprite->draw();
    ASSERT_NE(sprite->_frameGraphic, nullptr);
    // Cell 1 starts at sheet x 16, so the new copy's first pixel must match that column.
    EXPECT_EQ(sprite->framePixels->getPixel32(0, 0), sprite->get_pixels()->getPixel32(16, 0));
    quads = quadsOf(*camera);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].graphic, sprite->_frameGraphic);
}
