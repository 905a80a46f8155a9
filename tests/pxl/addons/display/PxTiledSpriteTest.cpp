/*
 * Checks how a PxTiledSprite fills a rectangle with a repeated graphic by rebuilding one textured
 * quad. Changes of size, repeat flag or graphic set regen; the next regenGraphic, called directly
 * or by draw, recomputes the quad and clears the flag. In tile mode the quad goes to the camera as
 * a triangle batch, so the tests read corners and texture coordinates. In blit mode the tiling is
 * painted into a render sprite, so they read pixels. The scroll fields are plain values, and a
 * test that changes one after a rebuild must set regen itself.
 */
#include "pxl/addons/display/PxTiledSprite.h"

#include "platform/display/BitmapData.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/graphics/tile/PxDrawTrianglesItem.h"
#include "pxl/math/PxPoint.h"
#include "tests/pxl/BlitGolden.h"
#include "tests/pxl/SpriteDrawTestEnv.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

static_assert(!std::is_copy_constructible_v<PxTiledSprite>);

namespace {

// Tile mode (the graphics test set-up) with a 64 by 64 graphic.
class PxTiledSpriteTest : public SpriteDrawTest {
protected:
    // The sprites go first, while the cameras and the graphics environment they use still stand.
    // This _made is separate from the base class's private list of cameras.
    void TearDown() override {
        for (auto& s : _made) s->destroy();
        SpriteDrawTest::TearDown();
    }

    // A side of 64, a power of two, keeps texture coordinates such as 240 / 64 = 3.75 exact, so
    // the tests can compare doubles for equality.
    std::shared_ptr<PxGraphic> tile64() {
        auto bitmap = lang::make<platform::BitmapData>(64, 64, true, 0xFF336699u);
        return PxGraphic::fromBitmapData(bitmap, false, std::string("tile64"));
    }
    std::shared_ptr<PxTiledSprite> tiled(double width, double height, bool repeatX = true, bool repeatY = true) {
        auto s = lang::make<PxTiledSprite>(lang::Dynamic(tile64()), width, height, repeatX, repeatY);
        _made.push_back(s);
        return s;
    }

private:
    std::vector<std::shared_ptr<PxTiledSprite>> _made;
};

}  // namespace

TEST_F(PxTiledSpriteTest, ConstructionBuildsOneRepeatingQuad) {
    auto s = tiled(240, 135);
    EXPECT_TRUE(s->repeat);
    // Two triangles that share the diagonal between corners 0 and 2.
    EXPECT_EQ(*s->indices, (std::vector<int>{0, 1, 2, 2, 3, 0}));
    EXPECT_TRUE(s->colors->empty());
    EXPECT_EQ(s->width, 240);
    EXPECT_EQ(s->height, 135);
    EXPECT_TRUE(s->regen);
    EXPECT_EQ(s->frames, nullptr) << "loading sets the graphic only";
    ASSERT_NE(s->graphic, nullptr);
    EXPECT_EQ(s->graphic->get_useCount(), 1);
}

// A repeating quad always spans the full rectangle and scroll shifts its texture: for 16, u runs
// from -16 / 64 = -0.25 to (240 - 16) / 64 = 3.5. A single tile moves and is cut instead. At -10
// it keeps 64 - 10 = 54 pixels, starting at u 10 / 64 = 0.15625. At 70 it is cut at 100, ending at
// u 30 / 64 = 0.46875.
TEST_F(PxTiledSpriteTest, QuadCornersAndTextureCoordinates) {
    struct Case {
        const char* label;
        double width;
        bool repeatX;
        double scrollX;
        std::vector<double> xs;  // left, right edge
        std::vector<double> us;  // left, right texture coordinate
    } cases[] = {
        {"repeating", 240, true, 0, {0, 240}, {0, 3.75}},
        {"repeating, scrolled 16 right", 240, true, 16, {0, 240}, {-0.25, 3.5}},
        {"one tile, scrolled 10 left", 100, false, -10, {0, 54}, {0.15625, 1}},
        {"one tile cut at the right edge", 100, false, 70, {70, 100}, {0, 0.46875}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto s = tiled(c.width, 135, c.repeatX);
        s->scrollX = c.scrollX;
        s->regenGraphic();
        const auto& v = *s->vertices;
        const auto& uv = *s->uvtData;
        // The corners run top left, top right, bottom right, bottom left, so x values pair up as
        // left, right, right, left.
        EXPECT_EQ((std::vector<double>{v[0], v[2], v[4], v[6]}), (std::vector<double>{c.xs[0], c.xs[1], c.xs[1], c.xs[0]}));
        EXPECT_EQ((std::vector<double>{v[1], v[3], v[5], v[7]}), (std::vector<double>{0, 0, 135, 135}));
        EXPECT_EQ((std::vector<double>{uv[0], uv[2], uv[4], uv[6]}),
                  (std::vector<double>{c.us[0], c.us[1], c.us[1], c.us[0]}));
        EXPECT_EQ((std::vector<double>{uv[1], uv[3], uv[5], uv[7]}), (std::vector<double>{0, 0, 2.109375, 2.109375}));
        EXPECT_TRUE(s->graphicVisible);
        EXPECT_FALSE(s->regen);
    }
}

TEST_F(PxTiledSpriteTest, SingleTileOutsideTheRectangleHidesTheSprite) {
    auto camera = makeCamera(240, 135);
    // Both values just touch the rectangle: at 100 the tile starts at its right edge, and at -64
    // it ends at 0. In tile mode touching counts as outside, so nothing is queued.
    for (double scroll : {100.0, -64.0}) {
        SCOPED_TRACE(scroll);
        auto s = tiled(100, 50, false, true);
        s->set_cameras(listOf({camera}));
        s->scrollX = scroll;
        s->draw();
        EXPECT_FALSE(s->graphicVisible);
        EXPECT_TRUE(triangleBatchesOf(*camera).empty());
    }
}

TEST_F(PxTiledSpriteTest, DrawHandsOneQuadToTheCameraWithWrapping) {
    auto camera = makeCamera(240, 135);
    auto s = tiled(120, 60);
    s->set_cameras(listOf({camera}));
    s->setPosition(10, 5);
    s->draw();
    auto batches = triangleBatchesOf(*camera);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0]->indices.size(), 6u);
    // The position is added to the corners, 10 + 120 = 130 and 5 + 60 = 65. The texture
    // coordinates don't depend on it: 120 / 64 = 1.875 and 60 / 64 = 0.9375.
    EXPECT_EQ(batches[0]->vertices, (std::vector<double>{10, 5, 130, 5, 130, 65, 10, 65}));
    EXPECT_EQ(batches[0]->uvtData, (std::vector<double>{0, 0, 1.875, 0, 1.875, 0.9375, 0, 0.9375}));
}

TEST_F(PxTiledSpriteTest, ScrollShowsOnlyAfterRegen) {
    auto s = tiled(128, 64);
    s->regenGraphic();
    s->scrollX = 32;
    s->draw();
    EXPECT_EQ((*s->uvtData)[0], 0) << "a plain field: nothing rebuilt";
    // With the flag raised, the next draw rebuilds the quad and the scroll shows as -32 / 64 =
    // -0.5.
    s->regen = true;
    s->draw();
    EXPECT_EQ((*s->uvtData)[0], -0.5);
}

TEST_F(PxTiledSpriteTest, ChangesThatMarkItForRebuilding) {
    auto s = tiled(100, 100);
    auto graphic = s->graphic;
    // The cases share one sprite and run in order, each starting from what the last one left. The
    // graphic must therefore be reloaded as the same one before another replaces it.
    struct Case {
        const char* label;
        std::function<void()> change;
        bool regen;
    } cases[] = {
        {"zero width ignored", [&] { s->set_width(0); }, false},
        {"negative height ignored", [&] { s->set_height(-5); }, false},
        {"same width", [&] { s->set_width(100); }, false},
        {"new width", [&] { s->set_width(90); }, true},
        {"same repeat flag", [&] { s->set_repeatY(true); }, false},
        {"new repeat flag", [&] { s->set_repeatX(false); }, true},
        {"same graphic again", [&] { s->loadGraphic(lang::Dynamic(graphic)); }, false},
        {"another graphic", [&] { s->loadGraphic(lang::Dynamic("assets/images/bird.png")); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Clears the flag, so whatever is found afterwards comes from the one change under test.
        s->regenGraphic();
        ASSERT_FALSE(s->regen);
        c.change();
        EXPECT_EQ(s->regen, c.regen);
    }
    EXPECT_EQ(s->width, 90);
    EXPECT_EQ(s->height, 100);
}

TEST_F(PxTiledSpriteTest, WithoutAGraphicNothingIsRebuilt) {
    auto s = lang::make<PxTiledSprite>(nullptr, 50, 50);
    s->regenGraphic();
    // The flag stays up because no quad was built; clearing it would lose the pending rebuild.
    EXPECT_TRUE(s->regen);
    s->draw();
    EXPECT_TRUE(s->regen);
    s->destroy();
}

namespace {

// Two-colour 4 by 2 graphic: left half red, right half blue.
std::shared_ptr<PxGraphic> halves() {
    auto bitmap = lang::make<platform::BitmapData>(4, 2, true, 0xFFFF0000u);
    bitmap->fillRect(platform::Rectangle{2, 0, 2, 2}, 0xFF0000FFu);
    return PxGraphic::fromBitmapData(bitmap, false, std::string("halves"));
}

}  // namespace

TEST(PxTiledSpriteBlit, PaintsTheTilingIntoItsRenderSprite) {
    blitgolden::BlitScene scene(16, 8, 0xFF000000u);
    auto s = lang::make<PxTiledSprite>(lang::Dynamic(halves()), 10, 4);
    // The 10 by 4 rectangle covers columns 2 to 11 and rows 1 to 4 of the picture. The checks at
    // rows 0 and 5 make sure the tiling doesn't spill over it.
    s->setPosition(2, 1);
    s->scrollX = 1;
    auto picture = scene.draw([&] { s->draw(); });
    ASSERT_NE(s->renderSprite, nullptr);
    // Column 2 of the picture is column 0 of the tiling, which the scroll
    // fills from the graphic's column 3 (blue), then red, red, blue, blue...
    std::string row;
    for (int x = 0; x < 16; ++x) {
        auto p = picture->getPixel32(x, 2);
        row += p == 0xFFFF0000u ? 'R' : p == 0xFF0000FFu ? 'B' : '.';
    }
    EXPECT_EQ(row, "..BRRBBRRBBR....");
    EXPECT_EQ(picture->getPixel32(5, 0), 0xFF000000u);
    EXPECT_EQ(picture->getPixel32(5, 5), 0xFF000000u);
    EXPECT_EQ(picture->getPixel32(4, 4), 0xFFFF0000u) << "the last row of the rectangle";
    s->destroy();
}

TEST(PxTiledSpriteBlit, RenderBitmapIsReusedUnlessTheSizeIsFractional) {
    blitgolden::BlitScene scene(16, 8, 0xFF000000u);
    auto whole = lang::make<PxTiledSprite>(lang::Dynamic(halves()), 10, 4);
    whole->regenGraphic();
    auto bitmap = whole->renderSprite->get_pixels();
    // Raised by hand, since the first regenGraphic cleared it. A rebuild at the same whole-number
    // size must paint into the bitmap it already has.
    whole->regen = true;
    whole->regenGraphic();
    EXPECT_EQ(whole->renderSprite->get_pixels(), bitmap);

    // No bitmap can be 10.5 pixels wide, so the existing one never matches the wanted size and
    // each rebuild makes another.
    auto fractional = lang::make<PxTiledSprite>(lang::Dynamic(halves()), 10.5, 4);
    fractional->regenGraphic();
    auto first = fractional->renderSprite->get_pixels();
    fractional->regen = true;
    fractional->regenGraphic();
    EXPECT_NE(fractional->renderSprite->get_pixels(), first);
    whole->destroy();
    fractional->destroy();
}

// Blit mode differs from tile mode at the edge: a single tile scrolled by exactly the width, 10,
// still counts as visible, and 11 is the first whole scroll that hides it.
TEST(PxTiledSpriteBlit, EdgeTestsAreStrictInBlitMode) {
    blitgolden::BlitScene scene(16, 8, 0xFF000000u);
    auto s = lang::make<PxTiledSprite>(lang::Dynamic(halves()), 10, 4, false, true);
    s->scrollX = 10;
    s->regenGraphic();
    EXPECT_TRUE(s->graphicVisible) << "scroll equal to the width is still inside";
    s->scrollX = 11;
    s->regen = true;
    s->regenGraphic();
    EXPECT_FALSE(s->graphicVisible);
    s->destroy();
}
