/*
 * Checks a PxSprite through its life: loading and sharing graphics, cutting frames, clipping,
 * flipping, tinting, painting framePixels, and giving everything back on destroy. Two kinds of
 * sharing run through the tests. Graphics live in the PxG::bitmap cache under a key with a use
 * count, and a count that falls to 0 disposes the bitmap. Frames belong to a collection that
 * several sprites draw from, so a sprite that needs a changed frame works on its own copy in
 * _frame. The animation controller is made on demand, and the later tests pin down when that
 * happens and that its lateness can't be noticed.
 */
#include "pxl/PxSprite.h"

#include "lang/ClassRegistry.h"
#include "lang/Exception.h"
#include "platform/display/BitmapData.h"
#include "pxl/IPxSprite.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/graphics/frames/PxFrame.h"
#include "pxl/graphics/frames/PxFramesCollection.h"
#include "pxl/graphics/frames/PxImageFrame.h"
#include "pxl/math/PxPoint.h"
#include "pxl/math/PxRect.h"
#include "tests/pxl/animation/AnimationTestEnv.h"

#include <gtest/gtest.h>

// A sprite holds one counted use of its graphic and gives it back on destroy. A member-wise copy
// would hold the graphic without adding to the count, and the same use could then be given back
// twice.
static_assert(!std::is_copy_constructible_v<PxSprite>);
static_assert(!std::is_copy_assignable_v<PxSprite>);

// The interface is opt-in. Badge below has to inherit both bases, and its one set of accessors
// answers calls through either of them.
static_assert(!std::is_base_of_v<IPxSprite, PxSprite>);

namespace {

using Key = PxGraphic::Key;

// A sprite-like object placed through the interface: its own setters carry
// a label along, as a widget carries its children.
class Badge : public PxSprite, public IPxSprite {
    LANG_CLASS(Badge, PxSprite)
public:
    // Null until init has got past the base class, so both setters test it before they use it.
    std::shared_ptr<PxSprite> label;

    double get_x() const override { return x; }
    double get_y() const override { return y; }
    std::shared_ptr<PxPoint> get_scrollFactor() const override { return scrollFactor; }
    // The label moves by the difference value - x, which needs the old x, so this must happen
    // before Super::set_x stores the new one. From x 0 with the label at 4, set_x(10) puts the
    // label at 4 + 10 - 0 = 14.
    double set_x(double value) override {
        if (label) label->set_x(label->x + value - x);
        return Super::set_x(value);
    }
    double set_y(double value) override {
        if (label) label->set_y(label->y + value - y);
        return Super::set_y(value);
    }

protected:
    void init() {
        Super::init();
        // The label starts at (4, 2) while the badge is at (0, 0). As the setters hand on
        // differences, that gap stays the same wherever the badge goes.
        label = lang::make<PxSprite>(4.0, 2.0);
    }
};

}  // namespace

LANG_DEFINE_CLASS(Badge, "test.Badge", nullptr)

class PxSpriteTest : public AnimationTest {
protected:
    // Registers the default image on top of the base set-up, so that checkEmptyFrame finds
    // something to load for an empty sprite.
    void SetUp() override {
        AnimationTest::SetUp();
        library->registerBuiltin(PxSprite::DEFAULT_GRAPHIC, platform::AssetType::IMAGE);
    }
};

TEST_F(PxSpriteTest, ConstructionSetsTheDefaults) {
    auto s = lang::make<PxSprite>(3.0, 4.0);
    EXPECT_EQ(s->x, 3);
    EXPECT_EQ(s->y, 4);
    EXPECT_EQ(s->alpha, 1);
    // The plain colour is white with no alpha bits; opacity is held apart, in alpha.
    EXPECT_EQ(static_cast<std::int32_t>(s->color), 0x00FFFFFF);
    EXPECT_FALSE(s->useFramePixels);
    EXPECT_TRUE(s->dirty);
    EXPECT_EQ(s->graphic, nullptr);
    EXPECT_EQ(s->_frame, nullptr);
    // This call itself makes the controller. With no frames to show, its index is -1 rather than
    // 0.
    ASSERT_NE(s->get_animation(), nullptr);
    EXPECT_EQ(s->get_animation()->frameIndex, -1);
    EXPECT_EQ(s->scale->x, 1);
    EXPECT_EQ(s->origin->x, 0);
    EXPECT_EQ(s->width, 0);
}

TEST_F(PxSpriteTest, ConstructionLoadsAGivenGraphic) {
    auto s = lang::make<PxSprite>(0.0, 0.0, lang::Dynamic("assets/images/bird.png"));
    ASSERT_NE(s->graphic, nullptr);
    EXPECT_EQ(s->graphic->key, Key("assets/images/bird.png"));
    // One use for the one sprite. The shared_ptr copies a test holds don't count, as get_useCount
    // tracks uses that sprites take and give back.
    EXPECT_EQ(s->graphic->get_useCount(), 1);
    EXPECT_EQ(s->width, 8);
}

// No cell size is given, so the shorter side of the image decides: the 64 by 16 strip is cut into
// 64 / 16 = 4 cells of 16 by 16. The hitbox takes the cell's size and the origin its centre, 16 /
// 2 = 8.
TEST_F(PxSpriteTest, AnimatedStripGivesSquareFrames) {
    auto s = lang::make<PxSprite>();
    s->loadGraphic(lang::Dynamic("strip"), true);
    EXPECT_EQ(s->numFrames, 4);
    EXPECT_EQ(s->frameWidth, 16);
    EXPECT_EQ(s->frameHeight, 16);
    EXPECT_EQ(s->width, 16);
    EXPECT_EQ(s->height, 16);
    EXPECT_EQ(s->origin->x, 8);
    EXPECT_EQ(s->origin->y, 8);
    EXPECT_EQ(s->frame, s->frames->frames[0]);
    EXPECT_EQ(s->get_animation()->frameIndex, 0);
}

// The 16 by 64 image is taller than wide, so here the width sets the cell: 64 / 16 = 4 frames
// stacked downwards. Without the animated flag the same image stays one frame of 16 by 64.
TEST_F(PxSpriteTest, TallImagesCutByTheirWidth) {
    struct Case {
        const char* label;
        bool animated;
        std::int32_t frames, w, h;
    } cases[] = {{"animated", true, 4, 16, 16}, {"whole", false, 1, 16, 64}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto s = lang::make<PxSprite>();
        s->loadGraphic(lang::Dynamic("tall"), c.animated);
        EXPECT_EQ(s->numFrames, c.frames);
        EXPECT_EQ(s->frameWidth, c.w);
        EXPECT_EQ(s->frameHeight, c.h);
        EXPECT_EQ(s->width, c.w);
        EXPECT_EQ(s->height, c.h);
    }
    auto narrow = lang::make<PxSprite>();
    // A width alone also sets the height. Cells of 8 by 8 in a 64 by 16 image make 8 columns and 2
    // rows, 16 frames.
    narrow->loadGraphic(lang::Dynamic("strip"), true, 8);
    EXPECT_EQ(narrow->frameWidth, 8);
    EXPECT_EQ(narrow->frameHeight, 8);
    EXPECT_EQ(narrow->numFrames, 16);
}

// Both a name that can't be found and an image that can't be used must leave the old graphic in
// place, with its frames not cut again, even though the first call asks for animation.
TEST_F(PxSpriteTest, AnUnusableSourceChangesNothing) {
    auto s = lang::make<PxSprite>();
    s->makeGraphic(4, 4);
    auto g = s->graphic;
    s->loadGraphic(lang::Dynamic("no/such.png"), true);
    s->loadGraphic(lang::Dynamic("broken"));
    EXPECT_EQ(s->graphic, g);
    EXPECT_EQ(s->frameWidth, 4);
}

// The key is built from the size and the colour, so two sprites asking for the same picture get
// one cached graphic with two uses.
TEST_F(PxSpriteTest, MadeGraphicsAreSharedAndCounted) {
    auto a = lang::make<PxSprite>();
    a->makeGraphic(1, 1);
    EXPECT_EQ(a->graphic->key, Key("1x1:-1"));
    auto b = lang::make<PxSprite>();
    b->makeGraphic(1, 1);
    EXPECT_EQ(a->graphic, b->graphic);
    EXPECT_EQ(a->graphic->get_useCount(), 2);
    // Asking again from a sprite that already uses the graphic must not add a use. Otherwise the
    // count would never get back to 0 and the bitmap would stay in the cache.
    b->makeGraphic(1, 1);
    EXPECT_EQ(a->graphic->get_useCount(), 2);
}

TEST_F(PxSpriteTest, ReplacingTheGraphicMovesTheCounts) {
    auto s = lang::make<PxSprite>();
    s->makeGraphic(2, 2);
    auto a = s->graphic;
    auto b = PxG::bitmap->create(3, 3, PxColor(0xFF000000u));
    // Setting the graphic the sprite already has must not take its count through 0 on the way, as
    // that would dispose the bitmap still in use.
    s->set_graphic(a);
    EXPECT_EQ(a->get_useCount(), 1);
    s->set_graphic(b);
    EXPECT_EQ(b->get_useCount(), 1);
    // The old graphic fell to 0 and left the cache.
    EXPECT_EQ(a->get_useCount(), 0);
    EXPECT_FALSE(PxG::bitmap->hasKey("2x2:-1"));
    // The bitmap is gone although this test still holds a pointer to the graphic: the use count
    // decides its end, not the shared_ptr.
    EXPECT_TRUE(a->bitmap->disposed());
    EXPECT_FALSE(b->bitmap->disposed());
}

// Loading the same key again returns the same graphic and the same frame collection, and the count
// stays at 1. Giving up the old use before the new one is secured would dispose the strip in the
// middle of the reload.
TEST_F(PxSpriteTest, ReloadingTheSameSharedGraphicKeepsIt) {
    auto s = lang::make<PxSprite>();
    s->loadGraphic(lang::Dynamic("strip"), true);
    auto g = s->graphic;
    auto frames = s->frames;
    s->loadGraphic(lang::Dynamic("strip"), true);
    EXPECT_EQ(s->graphic, g);
    EXPECT_EQ(g->get_useCount(), 1);
    EXPECT_EQ(s->frames, frames);
    EXPECT_FALSE(g->bitmap->disposed());
}

TEST_F(PxSpriteTest, ClipRectIsRoundedInPlaceAndKept) {
    auto s = lang::make<PxSprite>();
    s->makeGraphic(16, 16);
    // Halves round up: x 0.5 becomes 1 and y 1.4 becomes 1. The width is rounded by itself, 10.5
    // to 11, and not taken from rounded edges, which would give 11 - 1 = 10. The caller's own
    // rectangle is changed, not a copy.
    auto clip = PxRect::get(0.5, 1.4, 10.5, 2.5);
    EXPECT_EQ(s->set_clipRect(clip), clip);
    EXPECT_EQ(s->clipRect, clip);
    EXPECT_EQ(clip->x, 1);
    EXPECT_EQ(clip->y, 1);
    EXPECT_EQ(clip->width, 11);
    EXPECT_EQ(clip->height, 3);
    EXPECT_EQ(s->_frame->frame->width, 11);
    EXPECT_EQ(s->_frame->frame->height, 3);
    EXPECT_NE(s->_frame, s->frame);
}

// The clip starts at 20, past the 16 by 16 picture, so nothing of it is left to draw. The hitbox
// and the frame size ignore the clip, and removing it brings the whole frame back from the
// untouched original.
TEST_F(PxSpriteTest, AClipThatMissesEmptiesTheDrawnFrameOnly) {
    auto s = lang::make<PxSprite>();
    s->makeGraphic(16, 16);
    s->set_clipRect(PxRect::get(20, 20, 5, 5));
    EXPECT_EQ(s->_frame->type, PxFrame::EMPTY);
    EXPECT_EQ(s->width, 16);
    EXPECT_EQ(s->height, 16);
    EXPECT_EQ(s->frameWidth, 16);
    s->set_clipRect(nullptr);
    EXPECT_EQ(s->_frame->type, PxFrame::REGULAR);
    EXPECT_EQ(s->_frame->frame->width, 16);
}

// Clearing the frames also lets go of the graphic, here its last use, so the bitmap is disposed.
// The drawn frame and the sizes stay behind, which means a non-null _frame is no proof that there
// are pixels to draw.
TEST_F(PxSpriteTest, ClearingTheFramesKeepsTheDrawnCopyAndSizes) {
    auto s = lang::make<PxSprite>();
    s->makeGraphic(6, 5);
    auto g = s->graphic;
    auto drawn = s->_frame;
    s->set_frames(nullptr);
    EXPECT_EQ(s->frames, nullptr);
    EXPECT_EQ(s->frame, nullptr);
    EXPECT_EQ(s->graphic, nullptr);
    EXPECT_EQ(s->_frame, drawn);
    EXPECT_EQ(s->frameWidth, 6);
    EXPECT_EQ(s->frameHeight, 5);
    EXPECT_TRUE(g->bitmap->disposed());
}

TEST_F(PxSpriteTest, FlipsMarkDirtyOnlyWhenTheyChange) {
    auto s = lang::make<PxSprite>();
    s->makeGraphic(4, 4);
    // Cleared by hand, as loading leaves the flag set. A setter that marked the sprite dirty
    // without a real change would cause needless repaints.
    s->dirty = false;
    s->set_flipX(false);
    EXPECT_FALSE(s->dirty);
    s->set_flipX(true);
    EXPECT_TRUE(s->dirty);
    // The horizontal flip is also held as a factor, -1 when mirrored.
    EXPECT_EQ(s->_facingHorizontalMult, -1);
    s->dirty = false;
    s->set_flipY(true);
    EXPECT_TRUE(s->dirty);
}

// Setting the scale leaves the hitbox alone until updateHitbox is called. The size uses the scale
// without its sign: 2 * 16 = 32 and 0.5 * 16 = 8. The offset is half the difference from the
// frame, (16 - 32) / 2 = -8 and (16 - 8) / 2 = 4, while the origin stays at the frame's centre.
TEST_F(PxSpriteTest, HitboxFollowsScaleOnlyWhenAsked) {
    auto s = lang::make<PxSprite>();
    s->makeGraphic(16, 16);
    s->scale->set(-2, 0.5);
    EXPECT_EQ(s->width, 16);
    EXPECT_EQ(s->height, 16);
    s->updateHitbox();
    EXPECT_EQ(s->width, 32);
    EXPECT_EQ(s->height, 8);
    EXPECT_EQ(s->offset->x, -8);
    EXPECT_EQ(s->offset->y, 4);
    EXPECT_EQ(s->origin->x, 8);
    EXPECT_EQ(s->origin->y, 8);
}

// The offset centres the smaller hitbox in the frame: (16 - 10) / 2 = 3 and (16 - 4) / 2 = 6. With
// true, the position moves by the same amounts, so the picture stays where it was: 13 - 3 = 10 and
// 26 - 6 = 20.
TEST_F(PxSpriteTest, CenterOffsetsCanMoveTheSprite) {
    auto s = lang::make<PxSprite>(10.0, 20.0);
    s->makeGraphic(16, 16);
    s->set_width(10);
    s->set_height(4);
    s->centerOffsets(true);
    EXPECT_EQ(s->offset->x, 3);
    EXPECT_EQ(s->offset->y, 6);
    EXPECT_EQ(s->x, 13);
    EXPECT_EQ(s->y, 26);
}

TEST_F(PxSpriteTest, ASpriteWithNothingToDrawFallsBackToTheLogo) {
    auto s = lang::make<PxSprite>();
    s->checkEmptyFrame();
    ASSERT_NE(s->graphic, nullptr);
    EXPECT_EQ(s->graphic->key, Key(PxSprite::DEFAULT_GRAPHIC));
    // The default image's exact size doesn't matter here; it must just give a frame that can be
    // drawn.
    EXPECT_GT(s->frameWidth, 0);
    EXPECT_NE(s->_frame, nullptr);
}

TEST_F(PxSpriteTest, LoadingANewGraphicDropsTheAnimations) {
    auto s = lang::make<PxSprite>();
    s->loadGraphic(lang::Dynamic("strip"), true);
    s->get_animation()->add("walk", {0, 1, 2, 3}, 10);
    s->get_animation()->play("walk");
    // At 10 frames a second the index steps at 0.1 and 0.2 seconds, so 0.25 seconds ends on frame
    // 2.
    s->update(0.25);
    EXPECT_EQ(s->get_animation()->frameIndex, 2);
    // The new image also has 4 frames, so index 2 would still be valid. It goes back to 0 because
    // loading starts over, not because the index ran out of range.
    s->loadGraphic(lang::Dynamic("tall"), true);
    EXPECT_EQ(s->get_animation()->_curAnim, nullptr);
    EXPECT_TRUE(s->get_animation()->_animations->empty());
    EXPECT_EQ(s->get_animation()->frameIndex, 0);
    EXPECT_EQ(s->frame, s->frames->frames[0]);
}

TEST_F(PxSpriteTest, PixelsAreFoundOrCachedUnderAFreshKey) {
    auto s = lang::make<PxSprite>();
    auto loose = lang::make<platform::BitmapData>(3, 3, true, 0xFF0000FFu);
    // A bitmap that no cached graphic owns gets a graphic of its own under a new key.
    s->set_pixels(loose);
    ASSERT_NE(s->graphic, nullptr);
    EXPECT_EQ(s->get_pixels(), loose);
    EXPECT_EQ(s->graphic->key, Key("pixels"));
    EXPECT_EQ(s->frameWidth, 3);

    // Here the cache already has a graphic around this bitmap, so the sprite must join it. A
    // second graphic on the same bitmap would keep its own count and could dispose pixels the
    // first one still uses.
    auto asset = PxGraphic::fromAssetKey("assets/images/bird.png");
    auto other = lang::make<PxSprite>();
    other->set_pixels(asset->bitmap);
    EXPECT_EQ(other->graphic, asset);
    EXPECT_EQ(asset->get_useCount(), 1);
}

TEST_F(PxSpriteTest, AlphaIsClampedAndColourTints) {
    auto s = lang::make<PxSprite>();
    s->makeGraphic(2, 2);
    // The value is clamped to the range 0 to 1 before it is stored, and the setter returns the
    // clamped value.
    EXPECT_EQ(s->set_alpha(1.5), 1);
    s->dirty = false;
    EXPECT_EQ(s->set_alpha(1), 1);
    EXPECT_FALSE(s->dirty);
    EXPECT_EQ(s->set_alpha(-0.2), 0);
    EXPECT_EQ(s->alpha, 0);
    EXPECT_TRUE(s->useColorTransform);
    EXPECT_EQ(s->colorTransform.alphaMultiplier, 0);
    s->set_alpha(1);
    s->set_color(PxColor(0x00FF8000u));
    EXPECT_TRUE(s->useColorTransform);
    EXPECT_EQ(s->colorTransform.redMultiplier, 1);
    // Each multiplier is a channel divided by 255, so green 0x80 gives 128 / 255. That has no
    // exact binary form, hence the tolerance; 0 and 1 are exact.
    EXPECT_NEAR(s->colorTransform.greenMultiplier, 128.0 / 255, 1e-12);
    EXPECT_EQ(s->colorTransform.blueMultiplier, 0);
    // White at full alpha changes no pixel, so the transform is switched off again.
    s->set_color(PxColor(0x00FFFFFFu));
    EXPECT_FALSE(s->useColorTransform);
    EXPECT_EQ(s->colorTransform.greenMultiplier, 1);
}

// The whole strip is one 64 pixel wide frame, so mirroring puts column 63 first and column 0 last.
// drawFrame paints because the sprite is dirty, and then clears the flag.
TEST_F(PxSpriteTest, FramePixelsHoldTheFlippedFrame) {
    auto s = lang::make<PxSprite>();
    s->loadGraphic(lang::Dynamic("strip"), false);
    s->set_flipX(true);
    s->drawFrame();
    ASSERT_NE(s->framePixels, nullptr);
    EXPECT_EQ(s->framePixels->width(), 64);
    // Mirrored: the white cell now comes first, the red one last.
    EXPECT_EQ(s->framePixels->getPixel32(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(s->framePixels->getPixel32(63, 0), 0xFFFF0000u);
    EXPECT_FALSE(s->dirty);
}

TEST_F(PxSpriteTest, UsingFramePixelsInTileModeDrawsThePaintedCopy) {
    auto s = lang::make<PxSprite>();
    s->loadGraphic(lang::Dynamic("strip"), true);
    s->set_useFramePixels(true);
    ASSERT_NE(s->_frameGraphic, nullptr);
    // The painted copy has no key, so it stays out of the cache and no other sprite can come to
    // share it.
    EXPECT_FALSE(s->_frameGraphic->key.has_value());
    EXPECT_EQ(s->_frame->parent.lock(), s->_frameGraphic);
    EXPECT_EQ(s->framePixels->getPixel32(0, 0), 0xFFFF0000u);
    s->set_useFramePixels(false);
    EXPECT_EQ(s->_frameGraphic, nullptr);
    // Switching back must point the drawn frame at the cached graphic again, as the painted one
    // has just been let go.
    EXPECT_EQ(s->_frame->parent.lock(), s->graphic);
}

TEST_F(PxSpriteTest, DestroyGivesBackTheGraphicsUse) {
    auto s = lang::make<PxSprite>();
    s->loadGraphic(lang::Dynamic("strip"), true);
    auto g = s->graphic;
    // Held here so the point can still be looked at after destroy has handed it back to the pool.
    std::shared_ptr<PxPoint> origin = s->origin;
    s->destroy();
    EXPECT_EQ(s->graphic, nullptr);
    EXPECT_EQ(s->get_animation(), nullptr);
    EXPECT_TRUE(origin->_inPool);
    EXPECT_FALSE(PxG::bitmap->hasKey("strip"));
    EXPECT_TRUE(g->bitmap->disposed());
    EXPECT_EQ(s->_frame, nullptr);
    // A second destroy must be accepted quietly, with no use or pooled point given back twice.
    s->destroy();
}

TEST_F(PxSpriteTest, BlitModeAlwaysUsesFramePixels) {
    // Must come before the sprite is made, as useFramePixels is already true straight after
    // construction. In this mode a request to turn it off is refused, and the setter returns true.
    useTileMode(false);
    auto s = lang::make<PxSprite>();
    EXPECT_TRUE(s->useFramePixels);
    EXPECT_TRUE(s->set_useFramePixels(false));
    s->loadGraphic(lang::Dynamic("strip"), true);
    // resetHelpers painted the first frame.
    ASSERT_NE(s->framePixels, nullptr);
    EXPECT_EQ(s->framePixels->width(), 16);
    EXPECT_EQ(s->framePixels->getPixel32(8, 8), 0xFFFF0000u);
    // Changing the frame only marks the sprite dirty; the pixels stay those of cell 0 until
    // drawFrame paints cell 2.
    s->get_animation()->set_frameIndex(2);
    EXPECT_TRUE(s->dirty);
    s->drawFrame();
    EXPECT_EQ(s->framePixels->getPixel32(8, 8), 0xFF0000FFu);
    EXPECT_FALSE(s->dirty);
}

TEST_F(PxSpriteTest, AControllerMadeLateStartsWhereOneMadeEarlyWouldHave) {
    // Each history runs twice: once with the controller asked for right
    // after construction, once with it asked for only at the end.
    struct Case {
        const char* label;
        // A plain function pointer, so the same steps can be run on both sprites with nothing
        // carried over between them.
        void (*history)(PxSprite&);
    } cases[] = {
        {"no graphic", [](PxSprite&) {}},
        {"animated strip", [](PxSprite& s) { s.loadGraphic(lang::Dynamic("strip"), true); }},
        {"whole image", [](PxSprite& s) { s.loadGraphic(lang::Dynamic("strip"), false); }},
        {"frames cleared",
         [](PxSprite& s) {
             s.loadGraphic(lang::Dynamic("strip"), true);
             s.set_frames(nullptr);
         }},
        {"clipped strip",
         [](PxSprite& s) {
             s.loadGraphic(lang::Dynamic("strip"), true);
             s.set_clipRect(PxRect::get(2, 2, 8, 8));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto early = lang::make<PxSprite>();
        ASSERT_NE(early->get_animation(), nullptr);
        c.history(*early);
        auto late = lang::make<PxSprite>();
        c.history(*late);
        // madeAnimation looks without making, so it has to be asked before get_animation, which
        // would create the controller.
        EXPECT_EQ(late->madeAnimation(), nullptr) << "nothing asked for a controller yet";
        ASSERT_NE(late->get_animation(), nullptr);
        // The late controller must take its index from the sprite's present state: 0 with frames
        // loaded, -1 without.
        EXPECT_EQ(late->get_animation()->frameIndex, early->get_animation()->frameIndex);
        // The pointers can be compared because both sprites load the same cached graphic and so
        // share its frame collection.
        EXPECT_EQ(late->frame, early->frame);
        EXPECT_EQ(late->dirty, early->dirty);
        EXPECT_EQ(late->get_animation(), late->get_animation()) << "made once";
        // Also run on the cases without frames, where index 1 doesn't exist; both sprites must
        // then end up alike.
        late->get_animation()->set_frameIndex(1);
        early->get_animation()->set_frameIndex(1);
        EXPECT_EQ(late->frame, early->frame);
        late->destroy();
        early->destroy();
    }
}

TEST_F(PxSpriteTest, OnlyARotatedSheetOrAnExplicitRequestMakesAController) {
    // Loading, updating, turning and clipping all do without a controller, so a plain sprite never
    // pays for one.
    auto plain = lang::make<PxSprite>();
    plain->loadGraphic(lang::Dynamic("strip"), true);
    plain->update(0.1);
    plain->set_angle(45);
    plain->set_clipRect(PxRect::get(0, 0, 4, 4));
    EXPECT_EQ(plain->madeAnimation(), nullptr);

    auto rotated = lang::make<PxSprite>();
    rotated->loadRotatedGraphic(lang::Dynamic("assets/images/bird.png"), 4);
    ASSERT_NE(rotated->madeAnimation(), nullptr);
    // The rotated sheet needs one at once, as its prerotated animation turns the angle into a
    // frame.
    EXPECT_NE(rotated->madeAnimation()->_prerotated, nullptr);

    // A destroyed sprite never takes one again.
    plain->destroy();
    EXPECT_EQ(plain->get_animation(), nullptr);
    plain->set_frames(nullptr);
    EXPECT_EQ(plain->get_animation(), nullptr);
}

// Frames are copied on demand. A sprite draws the collection's frame directly until a clip or a
// frame graphic of its own would change it, since a change in place would show in all sprites on
// that collection.
TEST_F(PxSpriteTest, SpritesDrawTheCollectionsFrameAndCopyItOnlyToChangeIt) {
    auto a = lang::make<PxSprite>();
    auto b = lang::make<PxSprite>();
    a->loadGraphic(lang::Dynamic("strip"), true);
    b->loadGraphic(lang::Dynamic("strip"), true);
    auto shared = a->frames->frames[0];
    EXPECT_EQ(a->_frame, shared);
    EXPECT_EQ(b->_frame, shared);

    // A clip works on a copy: the collection's frame and the other sprite
    // keep the whole cell.
    a->set_clipRect(PxRect::get(2, 3, 5, 6));
    EXPECT_NE(a->_frame, shared);
    EXPECT_EQ(a->_frame->frame->width, 5);
    EXPECT_EQ(shared->frame->width, 16);
    EXPECT_EQ(shared->frame->height, 16);
    EXPECT_EQ(b->_frame->frame->width, 16);
    // Another frame under the same clip reuses that copy.
    auto copy = a->_frame;
    a->get_animation()->set_frameIndex(1);
    EXPECT_EQ(a->_frame, copy);
    // The clip is relative to the cell: frame 1 starts at x 16, and the clip's 2 is added to that.
    // The collection's own frame must still start at 16.
    EXPECT_EQ(a->_frame->frame->x, 16 + 2);
    EXPECT_EQ(a->frames->frames[1]->frame->x, 16);

    // Painting into a frame graphic of its own also works on a copy.
    b->set_useFramePixels(true);
    EXPECT_NE(b->_frame, shared);
    EXPECT_EQ(shared->parent.lock(), b->graphic);

    // Destroying the sprites destroys their copies, never the shared frame
    // that a third sprite still draws.
    auto c = lang::make<PxSprite>();
    auto d = lang::make<PxSprite>();
    c->loadGraphic(lang::Dynamic("strip"), true);
    d->loadGraphic(lang::Dynamic("strip"), true);
    auto bCopy = b->_frame;
    a->destroy();
    b->destroy();
    // Unlike a and b, this sprite never made a copy. Its _frame is the shared frame itself, which
    // destroy must leave whole.
    d->destroy();
    // A destroyed frame has lost its rectangle, which shows here because the test still holds the
    // copies.
    EXPECT_EQ(copy->frame, nullptr);
    EXPECT_EQ(bCopy->frame, nullptr);
    EXPECT_EQ(c->_frame, shared);
    ASSERT_NE(shared->frame, nullptr);
    EXPECT_EQ(shared->frame->width, 16);
}

TEST_F(PxSpriteTest, TheRegistryMakesSpritesByName) {
    const auto* info = lang::ClassRegistry::findClass("pxl.PxSprite");
    ASSERT_NE(info, nullptr);
    // create takes no arguments and returns a base pointer, so the cast proves that the name leads
    // to a real sprite.
    auto made = std::dynamic_pointer_cast<PxSprite>(info->create());
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->get_animation(), nullptr);
    EXPECT_NE(lang::ClassRegistry::findClass("pxl.graphics.frames.PxTileFrames"), nullptr);
    EXPECT_NE(lang::ClassRegistry::findClass("pxl.animation.PxAnimationController"), nullptr);
}

// Four rotations bake one frame for each 360 / 4 = 90 degrees. Angle 90 shows frame 1, and -90
// counts as 270, which is frame 3.
TEST_F(PxSpriteTest, RotatedSheetsPickTheFrameByAngle) {
    auto s = lang::make<PxSprite>();
    s->loadRotatedGraphic(lang::Dynamic("assets/images/bird.png"), 4);
    EXPECT_EQ(s->numFrames, 4);
    EXPECT_EQ(s->frameWidth, 8);
    EXPECT_EQ(s->bakedRotationAngle, 90);
    ASSERT_NE(s->get_animation()->_prerotated, nullptr);
    EXPECT_TRUE(PxG::bitmap->hasKey("assets/images/bird.png:4:false"));
    s->set_angle(90);
    EXPECT_EQ(shownIndex(*s), 1);
    s->set_angle(-90);
    EXPECT_EQ(shownIndex(*s), 3);

    auto cell = lang::make<PxSprite>();
    // Frame 5 wraps round the strip's 4 cells, 5 - 4 = 1, and the key names the wrapped index.
    // Requests for 1 and 5 therefore share a sheet.
    cell->loadRotatedGraphic(lang::Dynamic("strip"), 2, 5);
    EXPECT_TRUE(PxG::bitmap->hasKey("strip:1:2:false"));
    EXPECT_EQ(cell->frameWidth, 16);
    // A brush taller than wide holds no square frame to pick.
    auto tall = lang::make<PxSprite>();
    EXPECT_THROW(tall->loadRotatedGraphic(lang::Dynamic("tall"), 4, 0), lang::Exception);

    // Fewer than one rotation would divide by zero: the sheet holds one.
    for (int rotations : {0, -2}) {
        SCOPED_TRACE(rotations);
        auto one = lang::make<PxSprite>();
        one->loadRotatedGraphic(lang::Dynamic("assets/images/bird.png"), rotations);
        EXPECT_EQ(one->numFrames, 1);
        EXPECT_EQ(one->bakedRotationAngle, 360);
        EXPECT_TRUE(PxG::bitmap->hasKey("assets/images/bird.png:1:false"));
    }
}

// Calls through the interface reach Badge's overrides, so the label comes along: 4 + 10 = 14 and 2
// - 3 = -1. The scroll factor is handed out as the same object, not as a copy.
TEST_F(PxSpriteTest, PlacingThroughTheInterfaceUsesTheObjectsOwnSetters) {
    auto badge = lang::make<Badge>();
    badge->scrollFactor->set(0.5, 0);
    IPxSprite& placed = *badge;
    EXPECT_EQ(placed.set_x(10), 10);
    EXPECT_EQ(placed.set_y(-3), -3);
    EXPECT_EQ(placed.get_x(), 10);
    EXPECT_EQ(placed.get_y(), -3);
    EXPECT_EQ(badge->label->x, 14) << "the label moved with its owner";
    EXPECT_EQ(badge->label->y, -1);
    EXPECT_EQ(placed.get_scrollFactor(), badge->scrollFactor);
    EXPECT_EQ(placed.get_scrollFactor()->x, 0.5);
}
