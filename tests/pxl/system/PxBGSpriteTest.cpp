/*
 * Checks the one-pixel background sprite and its use by PxSubState. PxBGSprite is tested by
 * reading the quads it queues on each camera: the pixel is scaled to the camera's view. PxSubState
 * is tested in both render modes: in tile mode it owns such a sprite and writes its colour into
 * the pixel, in blit mode it has none and fills the camera buffers itself. The mode has to be
 * chosen before the sub-state is built, because the sprite is made at construction.
 */
#include "pxl/system/PxBGSprite.h"

#include "lang/ClassRegistry.h"
#include "platform/display/BitmapData.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/PxSubState.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"
#include "tests/pxl/SpriteDrawTestEnv.h"

#include <gtest/gtest.h>

#include <string>

static_assert(!std::is_copy_constructible_v<PxBGSprite>);

class PxBGSpriteTest : public SpriteDrawTest {};

TEST_F(PxBGSpriteTest, HoldsAUniqueOpaqueWhitePixelAndIgnoresScroll) {
    auto first = lang::make<PxBGSprite>();
    auto second = lang::make<PxBGSprite>();
    ASSERT_NE(first->graphic, nullptr);
    ASSERT_TRUE(first->graphic->key.has_value());
    // rfind with start position 0 can only match at the beginning, so this tests for the prefix;
    // what follows it is left open.
    EXPECT_EQ(first->graphic->key->rfind("bg_graphic_", 0), 0u) << *first->graphic->key;
    EXPECT_NE(first->graphic, second->graphic) << "each background has a pixel of its own";
    EXPECT_EQ(first->graphic->width, 1);
    EXPECT_EQ(first->graphic->height, 1);
    EXPECT_EQ(first->get_pixels()->getPixel32(0, 0), 0xFFFFFFFFu);
    // Zero scroll factors keep the background still while a camera scrolls.
    EXPECT_EQ(first->scrollFactor->x, 0);
    EXPECT_EQ(first->scrollFactor->y, 0);
    EXPECT_EQ(first->x, 0);
    EXPECT_EQ(lang::ClassRegistry::findClass("pxl.system.PxBGSprite"), &PxBGSprite::staticClass());
}

// The hidden and the missing camera stand among the shown ones, so the test also proves that
// skipping one does not end the loop over the cameras.
TEST_F(PxBGSpriteTest, StretchesItsPixelOverTheViewOfEachShownCamera) {
    auto wide = makeCamera(100, 80);
    auto zoomed = makeCamera(60, 40);
    zoomed->set_zoom(2);
    auto hidden = makeCamera();
    hidden->visible = false;
    auto gone = makeCamera();
    gone->exists = false;
    auto bg = lang::make<PxBGSprite>();
    bg->set_cameras(listOf({wide, hidden, zoomed, gone}));
    // Position, offset, alpha and scroll play no part.
    bg->setPosition(500, 500);
    bg->offset->set(7, 7);
    wide->scroll->set(1000, 1000);

    bg->draw();
    struct Case {
        const char* label;
        std::shared_ptr<PxCamera> camera;
        std::size_t quads;
    } cases[] = {{"wide", wide, 1}, {"zoomed", zoomed, 1}, {"hidden", hidden, 0}, {"gone", gone, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto quads = quadsOf(*c.camera);
        ASSERT_EQ(quads.size(), c.quads);
        // A skipped camera has no quad, so there is no quads[0] to look at.
        if (!c.quads) continue;
        EXPECT_EQ(quads[0].graphic, bg->graphic);
        // The source is 1x1, so the scale factors a and d are the drawn size in pixels: 100 and 80
        // for the wide camera. The zero tx and ty show that the position 500, the offset 7 and the
        // scroll 1000 were left out.
        EXPECT_DOUBLE_EQ(quads[0].matrix.a, c.camera->viewWidth);
        EXPECT_DOUBLE_EQ(quads[0].matrix.d, c.camera->viewHeight);
        EXPECT_DOUBLE_EQ(quads[0].matrix.b, 0);
        EXPECT_DOUBLE_EQ(quads[0].matrix.c, 0);
        EXPECT_DOUBLE_EQ(quads[0].matrix.tx, 0);
        EXPECT_DOUBLE_EQ(quads[0].matrix.ty, 0);
        EXPECT_EQ(quads[0].width, 1);
    }
    // 60 pixels at zoom 2 show 30 units of the world, so the pixel is stretched to 30, not to 60.
    EXPECT_DOUBLE_EQ(zoomed->viewWidth, 30) << "a zoomed camera shows less";
    EXPECT_EQ(bg->framePixels, nullptr) << "the pixel is never painted";
}

// At alpha 0 the quad is still queued and carries the zero alpha. After destroy, draw must do
// nothing and must not fail.
TEST_F(PxBGSpriteTest, DrawsEvenAtAlphaZeroButNotOnceDestroyed) {
    auto camera = makeCamera();
    auto bg = lang::make<PxBGSprite>();
    bg->set_cameras(listOf({camera}));
    bg->set_alpha(0);
    bg->draw();
    ASSERT_EQ(quadsOf(*camera).size(), 1u);
    EXPECT_DOUBLE_EQ(quadsOf(*camera)[0].alpha, 0);
    // Without this the quad of the first draw would still be in the stack and hide the result of
    // the second.
    camera->clearDrawStack();
    bg->destroy();
    bg->draw();
    EXPECT_TRUE(quadsOf(*camera).empty());
}

class PxSubStateBackgroundTest : public SpriteDrawTest {
protected:
    // The base set-up runs first. The sub-states in these tests are given no cameras of their own,
    // so their drawing goes to the default list set here.
    void SetUp() override {
        SpriteDrawTest::SetUp();
        camera = makeCamera();
        PxCamera::defaultCameras = listOf({camera});
    }
    std::shared_ptr<PxCamera> camera;
};

// The colour is kept in both modes; only tile mode also stores it in a sprite's pixel.
TEST_F(PxSubStateBackgroundTest, OnlyTileModeMakesABackgroundSprite) {
    struct Case {
        const char* label;
        bool tile;
        bool made;
    } cases[] = {{"tile", true, true}, {"blit", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        useTileMode(c.tile);
        auto sub = lang::make<PxSubState>(0x80102030u);
        EXPECT_EQ(sub->_bgSprite != nullptr, c.made);
        EXPECT_EQ(sub->get_bgColor(), 0x80102030u);
        if (c.made) {
            EXPECT_EQ(sub->_bgSprite->get_pixels()->getPixel32(0, 0), 0x80102030u);
        }
        sub->destroy();
    }
}

TEST_F(PxSubStateBackgroundTest, TheColourIsWrittenIntoThePixel) {
    auto sub = lang::make<PxSubState>();
    ASSERT_NE(sub->_bgSprite, nullptr);
    EXPECT_EQ(sub->_bgSprite->get_pixels()->getPixel32(0, 0), 0u) << "no colour: transparent";
    // The version is read before the change so that the later comparison shows that writing the
    // pixel raised it.
    const auto version = sub->_bgSprite->get_pixels()->version();
    EXPECT_EQ(sub->set_bgColor(0xFF336699u), 0xFF336699u);
    EXPECT_EQ(sub->_bgSprite->get_pixels()->getPixel32(0, 0), 0xFF336699u);
    EXPECT_GT(sub->_bgSprite->get_pixels()->version(), version) << "the texture is uploaded again";
    sub->destroy();
}

// Quads are queued in drawing order, so the background has to be the first one or it would cover
// the member.
TEST_F(PxSubStateBackgroundTest, TheBackgroundIsDrawnBeforeTheMembers) {
    auto sub = lang::make<PxSubState>(0xFF000000u);
    auto member = lang::make<PxSprite>(10.0, 10.0);
    member->makeGraphic(8, 8, PxColor(0xFFFF0000u));
    sub->add(member);
    sub->draw();
    auto quads = quadsOf(*camera);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].graphic, sub->_bgSprite->graphic);
    EXPECT_DOUBLE_EQ(quads[0].matrix.a, camera->viewWidth);
    EXPECT_EQ(quads[1].graphic, member->graphic);
    sub->destroy();
}

TEST_F(PxSubStateBackgroundTest, DestroyingTheSubStateGivesTheBackgroundGraphicBack) {
    auto sub = lang::make<PxSubState>(0xFF000000u);
    // These extra references keep the sprite and its graphic alive after destroy, so that their
    // released state can still be looked at.
    auto bg = sub->_bgSprite;
    auto graphic = bg->graphic;
    ASSERT_TRUE(graphic->key.has_value());
    const std::string key = *graphic->key;
    ASSERT_EQ(PxG::bitmap->getByKey(key), graphic);
    sub->destroy();
    EXPECT_EQ(sub->_bgSprite, nullptr);
    EXPECT_EQ(bg->graphic, nullptr);
    // The use count falls to 0 only if the sprite gave its share back; the cache entry goes with
    // it. Otherwise each sub-state opened would leave one more unique pixel in the cache.
    EXPECT_EQ(graphic->get_useCount(), 0);
    EXPECT_EQ(PxG::bitmap->getByKey(key), nullptr) << "the unique pixel leaves the cache";
    // Both calls meet a null _bgSprite here and have to put up with it.
    EXPECT_NO_THROW(sub->draw());
    EXPECT_NO_THROW(sub->set_bgColor(0xFFFFFFFFu));
}

TEST_F(PxSubStateBackgroundTest, BlitModeFillsEachCameraWithTheColourBeforeTheMembers) {
    useTileMode(false);
    auto first = makeCamera();
    auto second = makeCamera();
    auto outside = makeCamera();
    // The buffers start opaque blue, so a blended fill, an overwriting fill and no fill at all
    // give three different results. `outside` is left out of the default cameras and must stay
    // blue.
    for (const auto& c : {first, second, outside}) c->buffer->fillRect(c->buffer->rect(), 0xFF0000FFu);
    PxCamera::defaultCameras = listOf({first, second});
    // Half-transparent red is laid over the blue already there.
    auto sub = lang::make<PxSubState>(0x80FF0000u);
    ASSERT_EQ(sub->_bgSprite, nullptr);
    auto member = lang::make<PxSprite>(10.0, 10.0);
    member->makeGraphic(4, 4, PxColor(0xFF00FF00u));
    sub->add(member);
    sub->draw();
    struct Case {
        const char* label;
        std::shared_ptr<PxCamera> camera;
        bool filled;
    } cases[] = {{"first", first, true}, {"second", second, true}, {"not the sub-state's", outside, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto& buffer = *c.camera->buffer;
        // The corner lies outside the member, which covers 10 to 13 on both axes, so it shows the
        // fill alone; (11, 11) lies within the member.
        const std::uint32_t corner = buffer.getPixel32(0, 0);
        if (c.filled) {
            EXPECT_EQ(corner >> 24, 0xFFu);
            // Alpha 0x80 is 128/255, about 0.502. Red becomes 255 * 0.502 = 128 and the blue below
            // keeps 255 * 0.498 = 127; the margin of 1.5 allows for rounding in the blend.
            EXPECT_NEAR(static_cast<double>((corner >> 16) & 0xFF), 128, 1.5);
            EXPECT_NEAR(static_cast<double>(corner & 0xFF), 127, 1.5);
            EXPECT_EQ(buffer.getPixel32(11, 11), 0xFF00FF00u) << "the member is drawn over the fill";
        } else {
            EXPECT_EQ(corner, 0xFF0000FFu);
            EXPECT_EQ(buffer.getPixel32(11, 11), 0xFF0000FFu);
        }
    }
    sub->destroy();
}
