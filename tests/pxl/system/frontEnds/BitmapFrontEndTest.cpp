/*
 * Exercises the cache of graphics by key: choosing keys, adding from different sources, and the
 * several ways of removing entries. Graphics enter the cache through the PxGraphic factories,
 * through add and create, or through storeGraphic directly. Whether one leaves depends on its
 * persist flag and use count, and removal also disposes its bitmap, whereas replacing an entry
 * does not. Tests of keys build a cache of their own, because the number used for unique keys is
 * state that carries over from call to call.
 */
#include "pxl/system/frontEnds/BitmapFrontEnd.h"

#include "platform/display/BitmapData.h"
#include "pxl/graphics/PxGraphic.h"
#include "tests/pxl/graphics/GraphicsTestEnv.h"

#include <gtest/gtest.h>

#include <string>

static_assert(!std::is_copy_constructible_v<BitmapFrontEnd>);

namespace {

using Key = BitmapFrontEnd::Key;

// An opaque white bitmap; each call returns a new object, which matters where bitmaps are compared
// by identity.
std::shared_ptr<platform::BitmapData> solid(int w, int h) {
    return lang::make<platform::BitmapData>(w, h, true, 0xFFFFFFFFu);
}

// A graphic stored in `cache` under `key`, as the factories store them.
std::shared_ptr<PxGraphic> storeUnder(BitmapFrontEnd& cache, const std::string& key) {
    return cache.storeGraphic(lang::make<PxGraphic>(Key(key), solid(1, 1)));
}

}  // namespace

using BitmapFrontEndTest = GraphicsTest;

// One counter serves all bases: after "a1" and "a2" the next taken base, "b", gets 3 and not 1. A
// base that is still free, like "c", comes back without a number.
TEST_F(BitmapFrontEndTest, UniqueKeysCountOnAcrossBasesFromOne) {
    auto cache = lang::make<BitmapFrontEnd>();
    EXPECT_EQ(cache->getUniqueKey(), "pixels");
    storeUnder(*cache, "pixels");
    EXPECT_EQ(cache->getUniqueKey(), "pixels1");
    EXPECT_EQ(cache->_lastUniqueKeyIndex, 1);

    auto fresh = lang::make<BitmapFrontEnd>();
    storeUnder(*fresh, "a");
    EXPECT_EQ(fresh->getUniqueKey(Key("a")), "a1");
    // Storing "a1" makes it taken; a generated key is not reserved until a graphic is stored under
    // it.
    storeUnder(*fresh, "a1");
    EXPECT_EQ(fresh->getUniqueKey(Key("a")), "a2");
    EXPECT_EQ(fresh->_lastUniqueKeyIndex, 2);
    storeUnder(*fresh, "b");
    EXPECT_EQ(fresh->getUniqueKey(Key("b")), "b3");
    EXPECT_EQ(fresh->getUniqueKey(Key("c")), "c");
}

TEST_F(BitmapFrontEndTest, UniqueKeysSkipTakenNumbers) {
    auto cache = lang::make<BitmapFrontEnd>();
    storeUnder(*cache, "t");
    storeUnder(*cache, "t1");
    storeUnder(*cache, "t2");
    // With "t", "t1" and "t2" taken, the counter steps through 1 and 2 and stops at 3.
    EXPECT_EQ(cache->getUniqueKey(Key("t")), "t3");
    EXPECT_EQ(cache->_lastUniqueKeyIndex, 3);
}

// The user key comes before the system key, and a taken key is returned as it is unless a unique
// one is asked for. With neither key a unique one is made from "pixels" even though unique is
// false.
TEST_F(BitmapFrontEndTest, GenerateKeyPrefersTheUserKey) {
    auto cache = lang::make<BitmapFrontEnd>();
    storeUnder(*cache, "u");
    storeUnder(*cache, "pixels");
    struct Case {
        const char* label;
        Key system;
        Key user;
        bool unique;
        std::string expected;
    } cases[] = {
        {"system only", Key("s"), std::nullopt, false, "s"},
        {"user only", std::nullopt, Key("u"), false, "u"},
        {"user wins", Key("s"), Key("v"), false, "v"},
        {"unique user", Key("s"), Key("u"), true, "u1"},
        {"unique free key stays", Key("s"), std::nullopt, true, "s"},
        {"neither", std::nullopt, std::nullopt, false, "pixels2"},
    };
    // The rows share one cache and so depend on their order: "u1" moves the counter to 1, which is
    // why the last row gives "pixels2".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(cache->generateKey(c.system, c.user, c.unique), c.expected);
    }
}

TEST_F(BitmapFrontEndTest, AddDispatchesOnTheKindOfSource) {
    auto g = PxGraphic::fromRectangle(2, 2, 0xFFFFFFFFu);
    // The factory has already cached g, so adding it again must return it without a new entry.
    std::size_t before = PxG::bitmap->_cache.size();
    EXPECT_EQ(PxG::bitmap->add(g), g);
    EXPECT_EQ(PxG::bitmap->add(lang::Dynamic(g)), g);
    EXPECT_EQ(PxG::bitmap->_cache.size(), before);

    auto b = solid(3, 3);
    auto fromBitmap = PxG::bitmap->add(lang::Dynamic(b));
    ASSERT_NE(fromBitmap, nullptr);
    // The graphic wraps the very bitmap passed in, not a copy.
    EXPECT_EQ(fromBitmap->bitmap, b);

    // A string is taken as an asset id, which also becomes the cache key.
    auto fromId = PxG::bitmap->add(lang::Dynamic("assets/images/bird.png"));
    ASSERT_NE(fromId, nullptr);
    EXPECT_EQ(fromId->key, Key("assets/images/bird.png"));

    EXPECT_EQ(PxG::bitmap->add(lang::Dynamic()), nullptr);
    // A null source must not be turned into the text "null" and cached under it.
    EXPECT_FALSE(PxG::bitmap->hasKey("null"));
}

TEST_F(BitmapFrontEndTest, CreateMakesSolidRectangles) {
    auto g = PxG::bitmap->create(3, 2, 0xFF000000u);
    // The colour enters the key as a signed 32-bit number: 0xFF000000 is 4278190080, and less
    // 4294967296 that is -16777216.
    EXPECT_EQ(g->key, Key("3x2:-16777216"));
    // The last pixel of the 3 by 2 bitmap, so the fill reaches the far corner.
    EXPECT_EQ(g->bitmap->getPixel32(2, 1), 0xFF000000u);
    EXPECT_EQ(PxG::bitmap->create(3, 2, 0xFF000000u, false, Key("mine"))->key, Key("mine"));
}

// A graphic survives if it is persistent or its count is above zero. A negative count is treated
// as unused, and destroyOnNoUse makes no difference here.
TEST_F(BitmapFrontEndTest, ClearCacheKeepsOnlyPersistentOrUsedGraphics) {
    struct Case {
        const char* key;
        bool persist;
        std::int32_t count;
        bool destroyOnNoUse;
        bool survives;
    } cases[] = {
        {"persistent at 0", true, 0, true, true},
        {"used once", false, 1, true, true},
        {"unused, destroyOnNoUse off", false, 0, false, false},
        {"below zero", false, -1, false, false},
        {"unused", false, 0, true, false},
    };
    std::vector<std::shared_ptr<PxGraphic>> graphics;
    for (const auto& c : cases) {
        auto g = PxGraphic::fromBitmapData(solid(1, 1), false, Key(c.key));
        g->persist = c.persist;
        g->_destroyOnNoUse = c.destroyOnNoUse;
        // Written straight to the field, so the graphic reaches clearCache exactly as the row
        // describes it.
        g->_useCount = c.count;
        // Keeps the graphic alive after the cache drops it, so that its bitmap can still be
        // examined.
        graphics.push_back(g);
    }
    PxG::bitmap->clearCache();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].key);
        EXPECT_EQ(PxG::bitmap->hasKey(cases[i].key), cases[i].survives);
        EXPECT_EQ(graphics[i]->bitmap->disposed(), !cases[i].survives);
    }
}

// Neither persistence nor a use count protects a graphic from reset, unlike clearCache.
TEST_F(BitmapFrontEndTest, ResetDestroysEverythingAndKeepsTheCounter) {
    auto persistent = PxGraphic::fromRectangle(1, 1, 0xFFFFFFFFu);
    persistent->persist = true;
    persistent->_useCount = 3;
    // The same size and colour with a unique key: "1x1:-1" is taken, so this call moves the
    // counter.
    PxGraphic::fromRectangle(1, 1, 0xFFFFFFFFu, true);
    std::int32_t counter = PxG::bitmap->_lastUniqueKeyIndex;
    PxG::bitmap->reset();
    EXPECT_TRUE(PxG::bitmap->_cache.empty());
    EXPECT_TRUE(persistent->bitmap->disposed());
    // Takes the base key again after the reset; otherwise getUniqueKey would return it without a
    // number and the counter would not show.
    PxGraphic::fromRectangle(1, 1, 0xFFFFFFFFu);
    EXPECT_EQ(PxG::bitmap->getUniqueKey(Key("1x1:-1")), "1x1:-1" + std::to_string(counter + 1));
}

TEST_F(BitmapFrontEndTest, RemoveIfNoUseNeedsACountOfExactlyZero) {
    auto below = PxGraphic::fromBitmapData(solid(1, 1), false, Key("below"));
    // A count below zero does not qualify here, although clearCache removes such a graphic.
    below->_useCount = -1;
    PxG::bitmap->removeIfNoUse(below);
    EXPECT_TRUE(PxG::bitmap->hasKey("below"));

    auto persistent = PxGraphic::fromBitmapData(solid(1, 1), false, Key("kept"));
    persistent->persist = true;
    PxG::bitmap->removeIfNoUse(persistent);
    EXPECT_TRUE(PxG::bitmap->hasKey("kept"));

    auto unused = PxGraphic::fromBitmapData(solid(1, 1), false, Key("unused"));
    PxG::bitmap->removeIfNoUse(unused);
    EXPECT_FALSE(PxG::bitmap->hasKey("unused"));
    EXPECT_TRUE(unused->bitmap->disposed());
    // Null is accepted and ignored.
    PxG::bitmap->removeIfNoUse(nullptr);
}

TEST_F(BitmapFrontEndTest, RemovingAnUncachedGraphicDestroysItOnly) {
    PxGraphic::fromRectangle(1, 1, 0xFFFFFFFFu);
    // The final false keeps the graphic out of the cache, so remove cannot find it by key but
    // still has to destroy it.
    auto loose = PxGraphic::fromBitmapData(solid(1, 1), false, std::nullopt, false);
    PxG::bitmap->remove(loose);
    EXPECT_TRUE(loose->bitmap->disposed());
    // The cached rectangle is the control: it must not be dropped in place of the loose graphic.
    EXPECT_EQ(PxG::bitmap->_cache.size(), 1u);
    PxG::bitmap->remove(nullptr);
}

TEST_F(BitmapFrontEndTest, RemoveByKeyDropsBothCaches) {
    auto asset = PxGraphic::fromAssetKey("assets/images/bird.png");
    // Puts the image into the asset library's own cache as well, which is separate from the cache
    // of graphics.
    platform::Assets::getBitmapData("assets/images/bird.png", true);
    ASSERT_TRUE(library->hasCachedImage("assets/images/bird.png"));
    PxG::bitmap->removeByKey(Key("assets/images/bird.png"));
    EXPECT_FALSE(library->hasCachedImage("assets/images/bird.png"));
    EXPECT_FALSE(PxG::bitmap->hasKey("assets/images/bird.png"));
    EXPECT_TRUE(asset->bitmap->disposed());
    // An unknown key and no key at all are both harmless.
    PxG::bitmap->removeByKey(Key("not cached"));
    PxG::bitmap->removeByKey(std::nullopt);
    EXPECT_TRUE(PxG::bitmap->_cache.empty());
}

TEST_F(BitmapFrontEndTest, FindKeyForBitmapGoesByIdentity) {
    auto g = PxGraphic::fromRectangle(2, 2, 0xFFFFFFFFu);
    EXPECT_EQ(PxG::bitmap->findKeyForBitmap(g->bitmap), Key("2x2:-1"));
    // A clone has equal pixels but is another object, so no key is found for it.
    EXPECT_EQ(PxG::bitmap->findKeyForBitmap(g->bitmap->clone()), std::nullopt);
    EXPECT_EQ(PxG::bitmap->findKeyForBitmap(solid(2, 2)), std::nullopt);
    EXPECT_EQ(PxG::bitmap->findKeyForBitmap(nullptr), std::nullopt);
}

TEST_F(BitmapFrontEndTest, AssetsReloadRefreshesOnlyGraphicsWithASource) {
    auto made = PxG::bitmap->create(2, 2, 0xFFFFFFFFu);
    auto asset = PxG::bitmap->add(lang::Dynamic("assets/images/bird.png"));
    // Holding the old bitmaps keeps their addresses in use, so a new bitmap cannot be mistaken for
    // an old one below.
    auto madeBitmap = made->bitmap;
    auto assetBitmap = asset->bitmap;
    PxG::bitmap->onAssetsReload();
    EXPECT_EQ(made->bitmap, madeBitmap);
    // The asset is loaded again into a new bitmap with the same pixels, while the graphic object
    // and its cache entry stay.
    EXPECT_NE(asset->bitmap, assetBitmap);
    EXPECT_EQ(asset->bitmap->pixels(), assetBitmap->pixels());
    PxG::bitmap->onContext();
    EXPECT_EQ(made->bitmap, madeBitmap);
}

TEST_F(BitmapFrontEndTest, StoreGraphicReplacesTheEntry) {
    auto first = PxGraphic::fromRectangle(2, 2, 0xFFFFFFFFu);
    // The key that fromRectangle gave the first graphic, since 0xFFFFFFFF read as a signed number
    // is -1.
    auto second = lang::make<PxGraphic>(Key("2x2:-1"), solid(2, 2));
    EXPECT_EQ(PxG::bitmap->storeGraphic(second), second);
    EXPECT_EQ(PxG::bitmap->getByKey("2x2:-1"), second);
    // The replaced graphic loses its entry but is not destroyed, so whoever still holds it can go
    // on using it.
    EXPECT_FALSE(first->bitmap->disposed());
}
