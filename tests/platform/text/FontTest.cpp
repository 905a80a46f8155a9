/*
 * Checks how font data enters the shared registry and how it is found again, by name and in order
 * of registration. A font is registered under the name in its data or under one the caller gives,
 * and find and enumerateFonts then read the registry back. The registry is static, so the fixture
 * clears it before and after each test; without that, the counts and the checks for an empty
 * registry would depend on which tests ran before. Data that is refused has to raise an error and
 * leave no entry behind.
 */
#include "platform/text/Font.h"

#include "lang/Exception.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using platform::Font;

namespace {

// A file that cannot be opened gives an empty buffer and no error here; registerFont then rejects
// it with a DataError.
std::shared_ptr<lang::Bytes> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::make_shared<lang::Bytes>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FontTest : public ::testing::Test {
protected:
    void SetUp() override { Font::clearRegistry(); }
    void TearDown() override { Font::clearRegistry(); }
};

}  // namespace

TEST_F(FontTest, NameComesFromTheFontData) {
    struct Case {
        const char* label;
        std::string file;
        std::string name;
    };
    const Case cases[] = {
        {"engine default", "pxl/embedded/fonts/pxl_small.ttf", "Pxl Small"},
        {"engine debugger", "pxl/embedded/fonts/pxl_debug.ttf", "Pxl Debug"},
        {"game font", "assets/fonts/Picory.ttf", "Picory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto font = Font::registerFont(fileBytes(testsupport::sourceDir() + "/" + c.file), c.file);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->fontName, c.name);
        EXPECT_EQ(font->fontStyle, "Regular");
        EXPECT_EQ(Font::find(c.name), font);
    }
    // The loop does not clear the registry, so the three different names add up to three entries.
    EXPECT_EQ(Font::enumerateFonts().size(), 3u);
}

TEST_F(FontTest, RegistersAFileUnderAGivenName) {
    std::string path = testsupport::sourceDir() + "/assets/fonts/LittleLeague.ttf";
    auto font = Font::registerFont("Pennrook - Little League Regular", fileBytes(path), path);
    EXPECT_EQ(Font::find("Pennrook - Little League Regular"), font);
    // The given name replaces the one in the data for lookup, while fontFamily below still comes
    // from the data.
    EXPECT_EQ(Font::find("Little League"), nullptr);
    EXPECT_EQ(font->fontFamily, "Little League");
}

TEST_F(FontTest, SameNameReplacesKeepingOrder) {
    std::string path = testsupport::sourceDir() + "/assets/fonts/Picory.ttf";
    // The same bytes are registered each time, so entries are told apart by name and not by
    // content.
    Font::registerFont("A", fileBytes(path), path);
    Font::registerFont("B", fileBytes(path), path);
    auto again = Font::registerFont("A", fileBytes(path), path);
    auto fonts = Font::enumerateFonts();
    ASSERT_EQ(fonts.size(), 2u);
    // The new object takes over the first slot. Had the old entry been removed and the new one
    // appended, "B" would come first.
    EXPECT_EQ(fonts[0], again);
    EXPECT_EQ(fonts[1]->fontName, "B");
}

TEST_F(FontTest, BadDataAndMissingFiles) {
    auto notAFont = std::make_shared<lang::Bytes>(lang::Bytes{'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'});
    EXPECT_THROW(Font::registerFont(notAFont, "broken.ttf"), lang::DataError);
    EXPECT_THROW(Font::registerFont(std::make_shared<lang::Bytes>(), "empty.ttf"), lang::DataError);
    // The two ways of loading treat a missing file differently: fromFile returns null, while
    // registerFont with a path throws an error that names the file.
    EXPECT_EQ(Font::fromFile(testsupport::dataPath("platform/nothere.ttf")), nullptr);
    try {
        Font::registerFont(testsupport::dataPath("platform/nothere.ttf"));
        ADD_FAILURE() << "no error";
    } catch (const lang::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("nothere.ttf"), std::string::npos);
    }
    try {
        // This file exists but holds text, so the failure comes from parsing and is a DataError
        // that still names the file.
        Font::registerFont(testsupport::dataPath("platform/assets/text/hello.txt"));
        ADD_FAILURE() << "no error";
    } catch (const lang::DataError& e) {
        EXPECT_NE(std::string(e.what()).find("hello.txt"), std::string::npos);
    }
    // None of the failed attempts above may leave a partly made entry.
    EXPECT_TRUE(Font::enumerateFonts().empty());
}

// The box a font states for all its glyphs bounds what drawing them costs:
// one that spans more than a glyph may is refused when it is registered,
// naming the file and the bound. The game's fonts span at most 1.6 em.
TEST_F(FontTest, AFontWhoseBoxSpansTooFarIsRefused) {
    const std::string path = testsupport::dataPath("platform/text/wide_box.ttf");
    try {
        Font::registerFont(path);
        ADD_FAILURE() << "registered";
    } catch (const lang::DataError& e) {
        EXPECT_EQ(e.file(), path);
        EXPECT_EQ(e.place(), "head table");
        EXPECT_EQ(e.problem(), "the font's glyphs span up to 2000 x 2000 em, more than the 8 x 8 em a glyph may span");
    }
    EXPECT_TRUE(Font::enumerateFonts().empty());
    // Registration judges the box the font states, not its outlines, so this font is accepted
    // although its "A" reaches far outside. GlyphCache applies the limit to such a glyph when it
    // is drawn.
    auto hidden = Font::registerFont(testsupport::dataPath("platform/text/hidden_box.ttf"));
    EXPECT_EQ(hidden->fontName, "Hidden Box Test") << "a font that claims a small box is registered";
    EXPECT_EQ(hidden->source(), testsupport::dataPath("platform/text/hidden_box.ttf"));
}
