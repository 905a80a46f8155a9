/*
 * Checks how PxGraphic objects are made, keyed, shared and freed through the cache behind
 * PxG::bitmap. The tests build graphics from a coloured rectangle, an asset id, a bitmap, a bitmap
 * class or another graphic, then look the result up again by key, pointer or cache size. The
 * fixture empties the cache first, so exact keys and counts can be compared. Later tests drive the
 * use count, destroy and reload paths and watch the bitmap, the key and the cache entry.
 */
#include "pxl/graphics/PxGraphic.h"

#include "lang/Exception.h"
#include "platform/display/BitmapData.h"
#include "pxl/graphics/frames/PxFrame.h"
#include "pxl/graphics/frames/PxImageFrame.h"
#include "pxl/math/PxRect.h"
#include "tests/pxl/graphics/GraphicsTestEnv.h"

#include <gtest/gtest.h>

#include <string>

// Graphics are shared and compared by pointer; a copied object would claim the same key and bitmap
// a second time.
static_assert(!std::is_copy_constructible_v<PxGraphic>);
static_assert(!std::is_copy_assignable_v<PxGraphic>);

namespace {

using Key = PxGraphic::Key;

std::shared_ptr<platform::BitmapData> solid(int w, int h, std::uint32_t color) {
    return lang::make<platform::BitmapData>(w, h, true, color);
}

// Counts the cache entries, so a test can show that a failed or uncached load added nothing.
std::size_t cacheSize() {
    return PxG::bitmap->_cache.size();
}

// A built-in bitmap class that counts its instances.
std::shared_ptr<const PxGraphic::BitmapClass> countingClass(const std::string& name, int* made) {
    auto cls = std::make_shared<PxGraphic::BitmapClass>();
    cls->name = name;
    // The counter is captured as a raw pointer, so the int must outlive the calls of create. The
    // requested size is ignored: the bitmap is 4 by 2 whatever is asked.
    cls->create = [made](std::int32_t, std::int32_t) {
        ++*made;
        return lang::make<platform::BitmapData>(4, 2, true, 0xFF00FF00u);
    };
    return cls;
}

}  // namespace

using PxGraphicTest = GraphicsTest;

// The colour's 32 bits are read as a signed number. 0xFF000000 is 4278190080 unsigned, and less
// 4294967296 that is -16777216. With the top bit clear nothing changes, so 0x0000FF00 stays 65280.
TEST_F(PxGraphicTest, RectangleKeysWriteTheColourAsSignedDecimal) {
    struct Case {
        const char* label;
        std::int32_t w, h;
        std::uint32_t color;
        const char* key;
    } cases[] = {
        {"opaque white", 16, 16, 0xFFFFFFFFu, "16x16:-1"},
        {"opaque black", 16, 16, 0xFF000000u, "16x16:-16777216"},
        {"transparent", 3, 5, 0x00000000u, "3x5:0"},
        {"half red", 2, 1, 0x80FF0000u, "2x1:-2130771968"},
        {"opaque-less green", 1, 1, 0x0000FF00u, "1x1:65280"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto g = PxGraphic::fromRectangle(c.w, c.h, c.color);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->key, Key(c.key));
        EXPECT_EQ(PxG::bitmap->getByKey(c.key), g);
    }
}

TEST_F(PxGraphicTest, RectangleTwiceGivesOneOpaqueWhiteGraphic) {
    auto a = PxGraphic::fromRectangle(16, 16, 0xFFFFFFFFu);
    auto b = PxGraphic::fromRectangle(16, 16, 0xFFFFFFFFu);
    ASSERT_EQ(a, b);
    EXPECT_EQ(a->width, 16);
    EXPECT_EQ(a->height, 16);
    ASSERT_NE(a->bitmap, nullptr);
    EXPECT_EQ(a->bitmap->getPixel32(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(a->bitmap->getPixel32(15, 15), 0xFFFFFFFFu);
    EXPECT_FALSE(a->unique);
    EXPECT_FALSE(a->persist);
    // A new graphic already has a count of zero and may be destroyed, yet it stays cached. Freeing
    // is started by calling a setter, not by the state itself.
    EXPECT_EQ(a->get_useCount(), 0);
    EXPECT_TRUE(a->get_destroyOnNoUse());
}

// Asking for a unique graphic adds a number only when the base key is taken, so the first call
// still gets the plain key.
TEST_F(PxGraphicTest, UniqueRectangleKeepsAFreeBaseKeyThenNumbersIt) {
    auto first = PxGraphic::fromRectangle(16, 16, 0xFFFFFFFFu, true);
    EXPECT_EQ(first->key, Key("16x16:-1"));
    // Read before the second call, which uses up the next number. The number is appended without a
    // separator: if it were 5, the key would be "16x16:-15".
    std::int32_t next = PxG::bitmap->_lastUniqueKeyIndex + 1;
    auto second = PxGraphic::fromRectangle(16, 16, 0xFFFFFFFFu, true);
    EXPECT_NE(first, second);
    EXPECT_EQ(second->key, Key("16x16:-1" + std::to_string(next)));
    // The flag stays false here even though uniqueness was asked for, while unique copies of
    // assets, bitmaps and graphics below have it set. What keeps these two apart is their key and
    // bitmap.
    EXPECT_FALSE(first->unique);
    EXPECT_FALSE(second->unique);
    EXPECT_NE(first->bitmap, second->bitmap);
}

TEST_F(PxGraphicTest, UnknownAssetGivesNullAndLeavesTheCache) {
    // One unrelated entry goes in first, so the count of 1 below shows that failed loads neither
    // add to the cache nor drop what it holds.
    PxGraphic::fromRectangle(2, 2, 0xFFFFFFFFu);
    EXPECT_EQ(PxGraphic::fromAssetKey("assets/images/missing.png"), nullptr);
    EXPECT_EQ(PxGraphic::fromAssetKey("assets/images/missing.png", false, Key("k"), false), nullptr);
    EXPECT_EQ(cacheSize(), 1u);
    EXPECT_FALSE(PxG::bitmap->hasKey("assets/images/missing.png"));
}

TEST_F(PxGraphicTest, AssetTwiceGivesOneGraphicAndTheLibraryKeepsNoCopy) {
    auto a = PxGraphic::fromAssetKey("assets/images/bird.png");
    ASSERT_NE(a, nullptr);
    auto b = PxGraphic::fromAssetKey("assets/images/bird.png");
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->key, Key("assets/images/bird.png"));
    EXPECT_EQ(a->assetsKey, Key("assets/images/bird.png"));
    EXPECT_TRUE(a->get_canBeDumped());
    EXPECT_EQ(a->width, 8);
    EXPECT_EQ(a->height, 8);
    // The image is held by the graphics cache and not by the library as well, and two loads leave
    // a single entry there.
    EXPECT_FALSE(library->hasCachedImage("assets/images/bird.png"));
    EXPECT_EQ(cacheSize(), 1u);
}

TEST_F(PxGraphicTest, UncachedAssetIsNewEachTimeWithoutKey) {
    // The last argument turns caching off, and the given key is then dropped. With no assetsKey
    // recorded either, the graphic has nothing to reload from and can't be dumped.
    auto a = PxGraphic::fromAssetKey("assets/images/bird.png", false, Key("mine"), false);
    auto b = PxGraphic::fromAssetKey("assets/images/bird.png", false, Key("mine"), false);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_FALSE(a->key.has_value());
    EXPECT_FALSE(a->assetsKey.has_value());
    EXPECT_FALSE(a->get_canBeDumped());
    EXPECT_EQ(cacheSize(), 0u);
}

TEST_F(PxGraphicTest, AGivenCachedKeyWinsWhateverThePixels) {
    auto asset = PxGraphic::fromAssetKey("assets/images/bird.png");
    // Left to itself this rectangle would be keyed "8x8:-16777216". The given key is looked up
    // first, and a hit returns the bird graphic without adding a rectangle.
    EXPECT_EQ(PxGraphic::fromRectangle(8, 8, 0xFF000000u, false, asset->key), asset);
    auto other = solid(3, 3, 0xFF0000FFu);
    EXPECT_EQ(PxGraphic::fromBitmapData(other, false, asset->key), asset);
    // The hit also means the passed bitmap was never taken into the cache, so it still belongs to
    // the caller.
    EXPECT_EQ(PxG::bitmap->findKeyForBitmap(other), std::nullopt);
    EXPECT_EQ(cacheSize(), 1u);
}

// The second call recognises the bitmap object that is already cached. Without that check "pixels"
// would count as taken and a second graphic would be made over the same bitmap.
TEST_F(PxGraphicTest, BitmapTwiceGivesOneGraphicUnderPixels) {
    auto b = solid(4, 4, 0xFF112233u);
    auto first = PxGraphic::fromBitmapData(b);
    auto second = PxGraphic::fromBitmapData(b);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->key, Key("pixels"));
    // The graphic holds the given bitmap itself and not a copy, so freeing the graphic disposes
    // the caller's bitmap too.
    EXPECT_EQ(first->bitmap, b);
    EXPECT_FALSE(first->get_canBeDumped());
}

TEST_F(PxGraphicTest, UniqueCopyOfACachedBitmapKeepsItsSources) {
    auto asset = PxGraphic::fromAssetKey("assets/images/bird.png");
    auto copy = PxGraphic::fromBitmapData(asset->bitmap, true);
    ASSERT_NE(copy, asset);
    EXPECT_NE(copy->bitmap, asset->bitmap);
    EXPECT_EQ(copy->bitmap->pixels(), asset->bitmap->pixels());
    ASSERT_TRUE(copy->key.has_value());
    EXPECT_NE(copy->key, asset->key);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // the new key is the old one with something appended.
    EXPECT_EQ(copy->key->rfind("assets/images/bird.png", 0), 0u);
    // The copy remembers the asset it came from although its own key differs, because a reload
    // needs the asset id and not the cache key.
    EXPECT_EQ(copy->assetsKey, asset->assetsKey);
    EXPECT_TRUE(copy->unique);
    EXPECT_EQ(PxG::bitmap->getByKey(copy->key), copy);
}

TEST_F(PxGraphicTest, FromGraphicReturnsItselfOrAUniqueCopy) {
    auto g = PxGraphic::fromAssetKey("assets/images/bird.png");
    EXPECT_EQ(PxGraphic::fromGraphic(g), g);
    std::size_t before = cacheSize();
    auto copy = PxGraphic::fromGraphic(g, true);
    ASSERT_NE(copy, g);
    EXPECT_TRUE(copy->unique);
    EXPECT_NE(copy->bitmap, g->bitmap);
    EXPECT_EQ(copy->bitmap->pixels(), g->bitmap->pixels());
    EXPECT_EQ(copy->assetsKey, g->assetsKey);
    ASSERT_TRUE(copy->key.has_value());
    EXPECT_NE(copy->key, g->key);
    EXPECT_EQ(copy->key->rfind(*g->key, 0), 0u);
    // The copy gets its own entry beside the source, which stays cached under its old key.
    EXPECT_EQ(cacheSize(), before + 1);
    EXPECT_EQ(PxG::bitmap->getByKey(copy->key), copy);
}

TEST_F(PxGraphicTest, ClassGraphicIsCachedUnderTheClassName) {
    int made = 0;
    auto cls = countingClass("pxl.test.GreenTile", &made);
    auto a = PxGraphic::fromClass(cls);
    auto b = PxGraphic::fromClass(cls);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    // The second call is answered from the cache by class name, so create ran once.
    EXPECT_EQ(made, 1);
    EXPECT_EQ(a->key, Key("pxl.test.GreenTile"));
    EXPECT_EQ(a->assetsClass, cls);
    EXPECT_TRUE(a->get_canBeDumped());
    EXPECT_EQ(a->width, 4);
    EXPECT_EQ(a->height, 2);

    // Without caching, create runs again and the count rises to 2. The key and the class are left
    // unset, as for uncached assets.
    auto loose = PxGraphic::fromClass(cls, false, Key("ignored"), false);
    EXPECT_FALSE(loose->key.has_value());
    EXPECT_EQ(loose->assetsClass, nullptr);
    EXPECT_EQ(made, 2);
}

// A null bitmap from create still yields a graphic, of size 0 by 0. This differs from an
// unreadable asset, which gives a null graphic, so callers of fromClass must be ready for a null
// bitmap.
TEST_F(PxGraphicTest, ClassThatMakesNoBitmapGivesAnEmptyGraphic) {
    auto cls = std::make_shared<PxGraphic::BitmapClass>();
    cls->name = "pxl.test.NotABitmap";
    cls->create = [](std::int32_t, std::int32_t) { return std::shared_ptr<platform::BitmapData>(); };
    auto g = PxGraphic::fromClass(cls);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->bitmap, nullptr);
    EXPECT_EQ(g->width, 0);
    EXPECT_EQ(g->height, 0);
}

TEST_F(PxGraphicTest, UseCountOfZeroOrBelowFreesACachedGraphic) {
    for (std::int32_t count : {0, -1}) {
        SCOPED_TRACE(count);
        // The second pass can build a live graphic under the same key because the first pass
        // removed the old one from the cache.
        auto g = PxGraphic::fromRectangle(4, 4, 0xFFFFFFFFu);
        auto bitmap = g->bitmap;
        // The count is 0 already, so in the first pass the call frees the graphic without any
        // change of value. A negative count is stored as given and not raised to zero.
        g->set_useCount(count);
        EXPECT_FALSE(PxG::bitmap->hasKey("4x4:-1"));
        EXPECT_TRUE(bitmap->disposed());
        EXPECT_FALSE(g->key.has_value());
        EXPECT_EQ(g->get_useCount(), count);
    }
}

TEST_F(PxGraphicTest, UseCountOfZeroKeepsPersistentOrUndestroyableGraphics) {
    // Either setting is enough to keep the graphic: the first case relies on persist alone, the
    // second on destroyOnNoUse alone.
    struct Case {
        const char* label;
        bool persist;
        bool destroyOnNoUse;
    } cases[] = {{"persistent", true, true}, {"destroyOnNoUse off", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The graphic of the previous case survives by design. Without a reset fromRectangle would
        // return it again, with its persist flag still set.
        PxG::bitmap->reset();
        auto g = PxGraphic::fromRectangle(4, 4, 0xFFFFFFFFu);
        g->persist = c.persist;
        g->set_destroyOnNoUse(c.destroyOnNoUse);
        g->set_useCount(1);
        g->set_useCount(0);
        EXPECT_EQ(PxG::bitmap->getByKey("4x4:-1"), g);
        EXPECT_FALSE(g->bitmap->disposed());
        EXPECT_EQ(g->get_useCount(), 0);
    }
}

// With no key there is no cache entry to remove, so the graphic is destroyed directly. The bitmap
// pointer stays set and must be tested with disposed().
TEST_F(PxGraphicTest, UseCountOfZeroFreesAnUncachedGraphicToo) {
    auto g = PxGraphic::fromBitmapData(solid(2, 2, 0xFFFFFFFFu), false, std::nullopt, false);
    g->set_useCount(0);
    EXPECT_TRUE(g->bitmap->disposed());
    EXPECT_EQ(g->frameCollections, nullptr);
}

TEST_F(PxGraphicTest, SwitchingDestroyOnNoUseOnFreesOnlyKeyedGraphics) {
    auto keyed = PxGraphic::fromRectangle(4, 4, 0xFFFFFFFFu);
    keyed->set_destroyOnNoUse(false);
    EXPECT_TRUE(PxG::bitmap->hasKey("4x4:-1"));
    // The count is still 0, so turning the setting back on frees the graphic at once.
    keyed->set_destroyOnNoUse(true);
    EXPECT_FALSE(PxG::bitmap->hasKey("4x4:-1"));
    EXPECT_TRUE(keyed->bitmap->disposed());

    // Without a key the setter just stores the flag. Setting the use count to 0 would free this
    // graphic, so the two setters aren't interchangeable.
    auto loose = PxGraphic::fromBitmapData(solid(2, 2, 0xFFFFFFFFu), false, std::nullopt, false);
    loose->set_destroyOnNoUse(false);
    loose->set_destroyOnNoUse(true);
    EXPECT_FALSE(loose->bitmap->disposed());
    EXPECT_TRUE(loose->get_destroyOnNoUse());
}

TEST_F(PxGraphicTest, DestroyTwiceKeepsTheDisposedBitmapAndSize) {
    auto g = PxGraphic::fromAssetKey("assets/images/bird.png");
    auto bitmap = g->bitmap;
    // Held on purpose: while this pointer keeps the collection alive, an expired _imageFrame below
    // proves that destroy cleared the reference.
    auto image = g->get_imageFrame();
    g->destroy();
    g->destroy();
    EXPECT_FALSE(g->key.has_value());
    EXPECT_FALSE(g->assetsKey.has_value());
    EXPECT_EQ(g->bitmap, bitmap);
    EXPECT_TRUE(bitmap->disposed());
    EXPECT_EQ(g->width, 8);
    EXPECT_EQ(g->height, 8);
    EXPECT_TRUE(g->_imageFrame.expired());
    EXPECT_EQ(g->frameCollections, nullptr);
    // Collections outlive the graphic; lookups on it find nothing any more.
    EXPECT_EQ(image->get_numFrames(), 1);
    EXPECT_TRUE(g->getCollectionsOfType(PxFrameCollectionType::IMAGE).empty());
}

TEST_F(PxGraphicTest, ImageFrameIsMadeOnceAndCoversTheBitmap) {
    auto g = PxGraphic::fromAssetKey("assets/images/bird.png");
    auto first = g->get_imageFrame();
    auto second = g->get_imageFrame();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    ASSERT_NE(first->get_frame(), nullptr);
    const auto& r = *first->get_frame()->frame;
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.width, 8);
    EXPECT_EQ(r.height, 8);
    EXPECT_EQ(g->getCollectionsOfType(PxFrameCollectionType::IMAGE).size(), 1u);
}

TEST_F(PxGraphicTest, CollectionsAreListedUnderTheirType) {
    auto g = PxGraphic::fromRectangle(8, 8, 0xFFFFFFFFu);
    EXPECT_TRUE(g->getCollectionsOfType(PxFrameCollectionType::TILES).empty());
    // The lookup itself stored an empty list under the type, so a count of 1 in the map doesn't
    // mean that a collection exists.
    EXPECT_EQ(g->frameCollections->count(PxFrameCollectionType::TILES), 1u);
    auto image = PxImageFrame::fromGraphic(g);
    ASSERT_EQ(g->getCollectionsOfType(PxFrameCollectionType::IMAGE).size(), 1u);
    EXPECT_EQ(g->getCollectionsOfType(PxFrameCollectionType::IMAGE)[0], image);
    EXPECT_TRUE(g->frameCollectionTypes->empty());
}

// A rectangle records neither an asset id nor a class, so both calls have nothing to rebuild from
// and must leave the bitmap in place.
TEST_F(PxGraphicTest, ReloadDoesNothingWithoutASource) {
    auto g = PxGraphic::fromRectangle(4, 4, 0xFFFFFFFFu);
    auto bitmap = g->bitmap;
    g->onAssetsReload();
    g->onContext();
    EXPECT_EQ(g->bitmap, bitmap);
    EXPECT_FALSE(g->get_isDumped());
}

TEST_F(PxGraphicTest, ReloadOfAUniqueAssetGraphicInstallsACopy) {
    auto g = PxGraphic::fromAssetKey("assets/images/bird.png", true);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->unique);
    auto old = g->bitmap;
    g->onAssetsReload();
    ASSERT_NE(g->bitmap, old);
    // Reload swaps the bitmap without disposing the old one, so holders of the old pointer can
    // still read it, as the next check does.
    EXPECT_FALSE(old->disposed());
    EXPECT_EQ(g->bitmap->pixels(), old->pixels());
    EXPECT_FALSE(library->hasCachedImage("assets/images/bird.png"));
}

TEST_F(PxGraphicTest, ReloadThatFindsNoPixelsKeepsTheBitmap) {
    auto g = PxGraphic::fromAssetKey("assets/images/bird.png");
    auto old = g->bitmap;
    // Unregistering the library makes the lookup during reload fail. The graphic must then keep
    // its old pixels and not end up with a null bitmap.
    platform::Assets::registerLibrary("default", nullptr);
    g->onAssetsReload();
    EXPECT_EQ(g->bitmap, old);
    EXPECT_EQ(g->width, 8);
}

// An id that exists with another type throws, while an unknown id gives null. Callers have to
// handle both outcomes.
TEST_F(PxGraphicTest, AnIdOfAnotherKindRaisesTheLibraryErrorAndCachesNothing) {
    EXPECT_THROW(PxGraphic::fromAssetKey("note"), lang::Exception);
    EXPECT_EQ(cacheSize(), 0u);
}

TEST_F(PxGraphicTest, ABrokenImageGivesNullAndCachesNothing) {
    // The asset library reports the unreadable file and gives no bitmap.
    EXPECT_EQ(PxGraphic::fromAssetKey("broken"), nullptr);
    // Adding by asset id straight to the cache fails the same way, with null and no entry left
    // behind.
    EXPECT_EQ(PxG::bitmap->add(lang::Dynamic("broken")), nullptr);
    EXPECT_EQ(cacheSize(), 0u);
}
