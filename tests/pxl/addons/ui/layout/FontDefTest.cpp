/*
 * Exercises the path from a font name to a drawn text: style letters and extensions are read from
 * file names, FontFixer maps a font's own name to its asset, and a FontDef is copied from one text
 * and applied to another. Label styles then put font, border, colour and alignment together. The
 * FontFixer registry is static and thus shared by the tests, so the fixture empties it around each
 * one.
 */
#include "pxl/addons/ui/layout/FontDef.h"

#include "platform/assets/AssetLibrary.h"
#include "platform/text/TextField.h"
#include "pxl/addons/ui/layout/BorderDef.h"
#include "pxl/addons/ui/layout/ButtonLabelStyle.h"
#include "pxl/addons/ui/layout/FontFixer.h"
#include "pxl/addons/ui/controls/PxUIButton.h"
#include "pxl/addons/ui/text/PxUIText.h"
#include "pxl/text/PxText.h"
#include "tests/pxl/addons/ui/WidgetTestEnv.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

// Font definitions with font assets known under styled ids (all drawn with
// the game's Picory font).
class FontDefTest : public widgettest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // Names registered by an earlier test would otherwise decide what fix() and fromStr() find
        // here.
        FontFixer::name2File.reset();
        // Only these ids are known as styled fonts. vera exists as .otf and not as .ttf, and quiz
        // ends in a letter that could be read as a style, which the cases below depend on.
        for (const char* id : {"assets/fonts/verab.ttf", "assets/fonts/vera.otf", "assets/fonts/quiz.ttf"}) {
            platform::AssetEntry entry;
            entry.id = id;
            entry.path = testsupport::sourceDir() + "/assets/fonts/Picory.ttf";
            entry.type = platform::AssetType::FONT;
            library->addEntry(entry);
        }
    }
    void TearDown() override {
        FontFixer::name2File.reset();
        WidgetTest::TearDown();
    }
    std::shared_ptr<PxText> text(const std::string& content = "Hello") {
        return lang::make<PxText>(0.0, 0.0, 80.0, content);
    }
};

// Extensions are matched in lower case only but removed wherever they occur, so "my.ttf.font.ttf"
// becomes "my.font". The style is the last letter of the stripped name if it is b, i or z in
// either case: "Vera-B.TTF" keeps its ending and so has none.
TEST_F(FontDefTest, StyleLettersAndExtensions) {
    struct Case {
        const char* text;
        std::string stripped, extension, style;
    } cases[] = {
        {"my.ttf.font.ttf", "my.font", ".ttf", ""},
        {"verab.otf", "verab", ".otf", "b"},
        {"Vera-B.TTF", "Vera-B.TTF", "", ""},
        {"vera", "vera", "", ""},
        {"VERAZ.ttf", "VERAZ", ".ttf", "z"},
        {"fonti", "fonti", "", "i"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FontDef::stripFontExtensions(c.text), c.stripped);
        EXPECT_EQ(FontDef::getFontExtension(c.text), c.extension);
        EXPECT_EQ(FontDef::getFontStyle(c.text), c.style);
    }
}

// setFontStyle() takes an old style letter off the name, adds the new one and keeps the extension:
// verab.ttf with "Both" turns into vera and then veraz.ttf. The result need not be a known asset,
// as veraz.ttf is not. Style words match in any case, and one that is not recognised, such as
// "italic-bold", acts as no style.
TEST_F(FontDefTest, StylesRewriteTheFile) {
    struct Case {
        const char* file;
        const char* style;
        std::string result;
        bool bold, italic;
    } cases[] = {
        {"assets/fonts/verab.ttf", "Both", "assets/fonts/veraz.ttf", true, true},
        {"assets/fonts/verab.ttf", "", "assets/fonts/vera.ttf", false, false},
        // A known font whose own name ends in a style letter keeps it; an
        // unknown name ending in one loses it.
        {"assets/fonts/quiz.ttf", "", "assets/fonts/quiz.ttf", false, false},
        {"assets/fonts/quiz.ttf", "bold", "assets/fonts/quizb.ttf", true, false},
        {"assets/fonts/fizz.ttf", "", "assets/fonts/fiz.ttf", false, false},
        {"assets/fonts/vera.ttf", "ITALIC", "assets/fonts/verai.ttf", false, true},
        {"assets/fonts/vera.otf", "b", "assets/fonts/verab.otf", true, false},
        {"assets/fonts/vera.ttf", "italic-bold", "assets/fonts/vera.ttf", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.style);
        auto def = lang::make<FontDef>("vera", std::nullopt, std::string(c.file));
        def->setFontStyle(c.style);
        EXPECT_EQ(def->file, c.result);
        EXPECT_EQ(def->format.bold, c.bold);
        EXPECT_EQ(def->format.italic, c.italic);
    }
}

TEST_F(FontDefTest, NamesAndFilesOfKnownFonts) {
    auto styled = lang::make<FontDef>();
    // The name loses the extension but keeps folder and style letter, while the letter also sets
    // bold in the format.
    styled->fromStr("assets/fonts/verab.ttf");
    EXPECT_EQ(styled->name, "assets/fonts/verab");
    EXPECT_EQ(styled->file, "assets/fonts/verab.ttf");
    EXPECT_EQ(styled->format.bold, true);
    EXPECT_EQ(styled->format.italic, false);

    auto other = lang::make<FontDef>();
    // Without an extension the library is searched for a matching asset, and vera is known only as
    // .otf.
    other->fromStr("assets/fonts/vera");
    EXPECT_EQ(other->name, "assets/fonts/vera");
    EXPECT_EQ(other->file, "assets/fonts/vera.otf");

    auto unknown = lang::make<FontDef>("keep");
    // A string that leads to no font keeps the old name but leaves the file empty.
    unknown->fromStr("nothing");
    EXPECT_EQ(unknown->name, "keep");
    EXPECT_EQ(unknown->file, "");

    // The registry turns a font's own name back into its asset.
    EXPECT_EQ(FontFixer::add("assets/fonts/Picory.ttf"), "assets/fonts/Picory.ttf");
    EXPECT_EQ(FontFixer::fix("Picory"), "assets/fonts/Picory.ttf");
    EXPECT_EQ(FontFixer::fix("anything.ttf"), "anything.ttf");
    EXPECT_EQ(FontFixer::add("assets/fonts/none.ttf", "None"), "assets/fonts/none.ttf");
    EXPECT_EQ(FontFixer::fix("None"), "None") << "an unknown file is not registered";
    EXPECT_EQ(FontFixer::add("assets/fonts/LittleLeague.ttf", "Picory"), "assets/fonts/Picory.ttf")
        << "a registered name keeps its file";
    // A font's own name works only because Picory was registered above.
    auto byName = lang::make<FontDef>();
    byName->fromStr("Picory");
    EXPECT_EQ(byName->file, "assets/fonts/Picory.ttf");
}

TEST_F(FontDefTest, CopiedFromATextAndAppliedToAnother) {
    FontFixer::add("assets/fonts/Picory.ttf");
    auto from = text();
    from->setFormat(std::string("assets/fonts/Picory.ttf"), 16, PxColor(0xFF123456u), std::string("center"),
                    PxTextBorderStyle::OUTLINE, PxColor(0xFF00FF00u));
    // Has to follow setFormat(), which puts the border size back to 1.
    from->set_borderSize(2);
    auto def = FontDef::copyFromPxText(from);
    EXPECT_EQ(def->file, "assets/fonts/Picory.ttf");
    EXPECT_EQ(def->get_size(), 16);
    EXPECT_EQ(def->border->style, PxTextBorderStyle::OUTLINE);
    EXPECT_EQ(def->border->size, 2);

    auto to = text("World");
    def->applyPx(to);
    EXPECT_EQ(to->get_font(), from->get_font());
    EXPECT_EQ(to->get_size(), 16);
    EXPECT_EQ(to->get_alignment(), "center");
    // Masks off the alpha byte, so only red, green and blue are compared.
    EXPECT_EQ(static_cast<std::int32_t>(to->color) & 0xFFFFFF, 0x123456);
    EXPECT_EQ(to->borderStyle, PxTextBorderStyle::OUTLINE);
    EXPECT_EQ(to->borderSize, 1) << "setFormat sets the border size back";

    // A definition without size or alignment passes size 0 and keeps the
    // text's alignment.
    auto bare = lang::make<FontDef>("x");
    // Set beforehand so that an alignment left alone can be told from one that was reset.
    to->set_alignment(std::string("right"));
    bare->applyPx(to);
    EXPECT_EQ(to->get_size(), 0);
    EXPECT_EQ(to->get_alignment(), "right");

    // A clone is deep.
    auto copy = def->clone();
    // Changes the nested border and the format of the copy; a shared object would show the new 5
    // or 30 in the original.
    copy->border->size = 5;
    copy->format.size = 30;
    EXPECT_EQ(def->border->size, 2);
    EXPECT_EQ(def->get_size(), 16);
    EXPECT_EQ(copy->file, def->file);
    EXPECT_EQ(bare->clone()->format.size, 0.0) << "an unset size is copied as 0";

    // A text button takes another's non-default font as a whole definition.
    auto source = lang::make<PxUIButton>(0.0, 0.0, std::string("A"));
    // Gives the source a font that differs from the default, the case in which copyStyle() hands
    // over a whole definition.
    source->setLabelFormat(std::string("assets/fonts/Picory.ttf"), 16, PxColor(0xFF445566u));
    auto target = lang::make<PxUIButton>(0.0, 0.0, std::string("B"));
    target->copyStyle(source);
    EXPECT_EQ(target->get_label()->get_font(), source->get_label()->get_font());
    EXPECT_EQ(target->get_label()->get_size(), 16);
    source->destroy();
    target->destroy();
}

// The font goes first because applying it resets the border size, as the test above shows. The
// border then sets 3 again, and colour and alignment follow. In another order the text would end
// with a border size of 1.
TEST_F(FontDefTest, LabelStylesApplyInOrder) {
    auto font = lang::make<FontDef>("f");
    font->set_size(12);
    auto border = lang::make<BorderDef>(PxTextBorderStyle::SHADOW, PxColor(0xFF0000FFu), 3.0, 0.25);
    auto style = lang::make<ButtonLabelStyle>(font, std::string("justify"), PxColor(0xFFFF0000u), border);
    auto t = text();
    style->apply(t);
    EXPECT_EQ(t->get_size(), 12);
    EXPECT_EQ(t->borderStyle, PxTextBorderStyle::SHADOW);
    EXPECT_EQ(t->borderSize, 3) << "the border after the font keeps its own size";
    EXPECT_EQ(t->borderQuality, 0.25);
    EXPECT_EQ(t->color, PxColor(0xFFFF0000u));
    EXPECT_EQ(t->get_alignment(), "justify");
    // A null text is accepted and ignored.
    style->apply(nullptr);

    // All fields are unset here. This differs from a FontDef without a size, which does pass on
    // size 0.
    auto empty = lang::make<ButtonLabelStyle>();
    empty->apply(t);
    EXPECT_EQ(t->get_size(), 12) << "unset fields change nothing";

    auto copy = border->clone();
    EXPECT_NE(copy, border);
    EXPECT_EQ(copy->size, 3);
    EXPECT_EQ(copy->color, PxColor(0xFF0000FFu));
}

}  // namespace
