// Glyph pictures and measures are bounded by the text size, and the cache
// by its size in bytes, whatever the font data says.

#include "platform/text/GlyphCache.h"

#include "platform/app/Log.h"
#include "platform/text/Font.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::Font;
using platform::GlyphCache;

namespace {

class GlyphCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        Font::clearRegistry();
        GlyphCache::clear();
        platform::Log::setSink([this](const std::string& line) { log.push_back(line); });
    }
    void TearDown() override {
        platform::Log::setSink(nullptr);
        GlyphCache::clear();
        Font::clearRegistry();
    }
    static std::shared_ptr<Font> font(const std::string& file) {
        return Font::registerFont(testsupport::dataPath("platform/text/" + file));
    }
    std::vector<std::string> log;
};

}  // namespace

// "A" of the font reaches 1000 em out of its em square on every side while
// the font's box claims one em: drawn at 16 px it would need a picture of
// 32000 x 32000 pixels. It is drawn empty, with an advance held to 8 em.
TEST_F(GlyphCacheTest, AGlyphReachingFarOutOfItsEmIsDrawnEmpty) {
    auto hidden = font("hidden_box.ttf");
    struct Case {
        const char* label;
        bool bold, italic;
    } cases[] = {{"regular", false, false}, {"bold", true, false}, {"italic", false, true}, {"both", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto& glyph = GlyphCache::glyph(*hidden, 16, U'A', c.bold, c.italic);
        EXPECT_EQ(glyph.width, 0);
        EXPECT_EQ(glyph.height, 0);
        EXPECT_TRUE(glyph.ink.empty());
        // Bold adds its one pixel to the held advance.
        EXPECT_EQ(glyph.advance, c.bold ? 129 : 128);
    }
    ASSERT_EQ(log.size(), 1u) << "logged once for the font";
    EXPECT_NE(log[0].find("U+0041"), std::string::npos) << log[0];
    EXPECT_NE(log[0].find(hidden->source()), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("more than the 8 em a glyph may span"), std::string::npos) << log[0];
    EXPECT_LT(GlyphCache::cachedBytes(), std::size_t(4096));
}

// The same font states an ascent of 2000 em and kerns "AA" by -2000 em:
// line metrics and kerning are held to 8 em too.
TEST_F(GlyphCacheTest, MetricsAndKerningAreHeldWithinTheBound) {
    auto hidden = font("hidden_box.ttf");
    struct Case {
        double size;
        int bound;
    } cases[] = {{16, 128}, {10.5, 84}, {1, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(GlyphCache::metrics(*hidden, c.size).ascent, c.bound);
        EXPECT_EQ(GlyphCache::kerning(*hidden, c.size, U'A', U'A'), -c.bound);
        EXPECT_EQ(GlyphCache::glyph(*hidden, c.size, U'A').advance, c.bound);
    }
}

// "A" of the font is a square 3 em wide and high: drawn while its picture
// stays within 8 em a side and 4194304 pixels in all (up to 2048 x 2048),
// empty beyond.
TEST_F(GlyphCacheTest, APictureIsBoundedInPixelsTooAtLargeSizes) {
    auto threeEm = font("three_em.ttf");
    struct Case {
        double size;
        bool drawn;
    } cases[] = {{1, true}, {16, true}, {600, true}, {682, true}, {683, false}, {1024, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const auto& glyph = GlyphCache::glyph(*threeEm, c.size, U'A');
        if (c.drawn) {
            EXPECT_GE(glyph.width, static_cast<int>(3 * c.size));
            EXPECT_LE(static_cast<std::int64_t>(glyph.width) * glyph.height, GlyphCache::MAX_GLYPH_PIXELS);
            EXPECT_EQ(glyph.ink.size(), static_cast<std::size_t>(glyph.width) * glyph.height);
        } else {
            EXPECT_TRUE(glyph.ink.empty());
        }
        EXPECT_EQ(glyph.advance, static_cast<int>(3 * c.size + 0.5));
    }
}

// Each capital of the font drawn at 600 px holds 1800 x 1800 pixels: the
// cache empties itself rather than pass its bound, and the glyph just made
// is whole.
TEST_F(GlyphCacheTest, TheCacheHoldsABoundedNumberOfBytes) {
    auto threeEm = font("three_em.ttf");
    std::size_t most = 0;
    for (char32_t ch = U'A'; ch <= U'Z'; ++ch) {
        const auto& glyph = GlyphCache::glyph(*threeEm, 600, ch);
        ASSERT_EQ(glyph.ink.size(), std::size_t(1800) * 1800);
        most = std::max(most, GlyphCache::cachedBytes());
        EXPECT_GE(GlyphCache::cachedBytes(), glyph.ink.size());
    }
    EXPECT_LE(most, GlyphCache::MAX_CACHE_BYTES);
    EXPECT_GT(most, GlyphCache::MAX_CACHE_BYTES - 2 * std::size_t(1800) * 1800) << "filled before it empties";
    // "A" went with the first emptying: asked for again, it is made anew.
    const std::size_t before = GlyphCache::cachedBytes();
    EXPECT_EQ(GlyphCache::glyph(*threeEm, 600, U'A').ink.size(), std::size_t(1800) * 1800);
    EXPECT_NE(GlyphCache::cachedBytes(), before);
}
