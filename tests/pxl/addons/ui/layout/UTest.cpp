/*
 * Checks the static helpers of U: reading typed values from layout attributes, comparing and
 * converting strings, building image paths, sizing points, clearing arrays and loading scaled
 * images. The plain tests mostly run tables of cases: withValue wraps a text in an element, a
 * reader parses it and the result is held against the expected value, with sameNumber standing in
 * where NaN is a valid outcome. The tests on ULibraryTest need the fixture's asset library, since
 * they register entries first and then ask U for them by id. Scaled images land in the shared
 * PxG::bitmap cache, so those tests also look up the returned keys there.
 */
#include "pxl/addons/ui/layout/U.h"

#include "lang/Exception.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "pxl/PxG.h"
#include "pxl/PxSprite.h"
#include "pxl/addons/ui/layout/PxUIXml.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"
#include "tests/TestSupport.h"
#include "tests/pxl/addons/ui/UITestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

using uitest::xml;

namespace {

// An element with one attribute "v" of the given value.
PxUI::Xml withValue(const std::string& value) {
    auto e = PxUIXml::create("e");
    e->set("v", value);
    return e;
}

// Stands in the tables for "no number", so an unreadable text can be an expected result like any
// other.
const double NaN = std::nan("");

// NaN compares unequal even to itself, so a plain == would fail exactly those cases that expect
// NaN. Two NaNs count as a match here, and a NaN against a number does not.
bool sameNumber(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

}  // namespace

TEST(U, AttributeReadersKeepTheirDefaultsAndNumberRules) {
    auto absent = PxUIXml::create("e");
    // The lower-casing flag applies to text found in the element. The default is handed back as
    // given, capital letters included.
    EXPECT_EQ(U::xml_str(absent, "v", true, "Default"), "Default") << "a default is never lower-cased";
    EXPECT_EQ(U::xml_str(withValue("MiXed"), "v", true), "mixed");
    EXPECT_EQ(U::xml_str(withValue("MiXed"), "v"), "MiXed");
    EXPECT_TRUE(U::xml_bool(absent, "v", true));
    EXPECT_FALSE(U::xml_bool(absent, "v", false));
    EXPECT_EQ(U::xml_i(absent, "v", 5), 5);
    EXPECT_EQ(U::xml_f(absent, "v", 2.5), 2.5);

    struct BoolCase {
        const char* text;
        bool expected;
    };
    // The default passed below is true, so a false result can only come from the text itself.
    // "yes" shows that a word other than "true" or "1" reads as false instead of falling back.
    for (const BoolCase& c : {BoolCase{"True", true}, BoolCase{"TRUE", true}, BoolCase{"1", true},
                              BoolCase{"yes", false}, BoolCase{"", false}, BoolCase{"0", false}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(U::xml_bool(withValue(c.text), "v", true), c.expected) << "present text ignores the default";
    }

    struct IntCase {
        const char* text;
        std::int32_t expected;
    };
    // The default is 5 and no case expects it, since the attribute is present each time. "0x1F" is
    // 1 * 16 + 15 = 31, "12px" stops at the first character that is no digit, "3.9" is cut to 3
    // and "px" gives 0.
    for (const IntCase& c : {IntCase{"0x1F", 31}, IntCase{"0X1f", 31}, IntCase{"12px", 12}, IntCase{"px", 0},
                             IntCase{" -7", -7}, IntCase{"3.9", 3}, IntCase{"", 0}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(U::xml_i(withValue(c.text), "v", 5), c.expected);
    }

    struct FloatCase {
        const char* text;
        double expected;
    };
    // Hexadecimal, infinities and NaN are no numbers for layouts.
    for (const FloatCase& c : {FloatCase{"1.5e2", 150}, FloatCase{"abc", NaN}, FloatCase{"-.5", -0.5},
                               FloatCase{" 12px", 12}, FloatCase{"2e", 2}, FloatCase{"0x10", 0},
                               FloatCase{"inf", NaN}, FloatCase{"Infinity", NaN}, FloatCase{"nan", NaN},
                               FloatCase{"", NaN}}) {
        SCOPED_TRACE(c.text);
        // The default 7 is absent from the expected column, so a reader that fell back to it would
        // fail. Unlike xml_i, which gives 0 for "px", xml_f gives NaN for "abc".
        EXPECT_TRUE(sameNumber(U::xml_f(withValue(c.text), "v", 7), c.expected)) << U::xml_f(withValue(c.text), "v");
    }
}

TEST(U, NamesComeFromNameElseIdLowerCased) {
    EXPECT_EQ(U::xml_name(xml(R"(<e name="" id="Back"/>)")), "back");
    EXPECT_EQ(U::xml_name(xml(R"(<e name="Front" id="Back"/>)")), "front");
    EXPECT_EQ(U::xml_name(xml(R"(<e/>)")), "");
}

TEST(U, ListsSplitAtEveryCommaWithoutTrimming) {
    EXPECT_EQ(U::xml_strArray(withValue("A,b,,c"), "v"), (std::vector<std::string>{"a", "b", "", "c"}));
    // Passing false keeps the capitals, and the blank after the comma stays in " b". Callers that
    // want trimmed entries have to trim them.
    EXPECT_EQ(U::xml_strArray(withValue("A, b"), "v", false), (std::vector<std::string>{"A", " b"}));
    EXPECT_EQ(U::xml_strArray(withValue(""), "v", true, std::vector<std::string>{"d"}),
              (std::vector<std::string>{"d"}));
    EXPECT_EQ(U::xml_strArray(PxUIXml::create("e"), "v"), std::nullopt);
}

TEST(U, ColoursParseOrStopTheLoadWithTheColourError) {
    // Eight digits carry their own alpha. The six digits of "#112233" get alpha FF, so both
    // spellings give the same colour.
    EXPECT_EQ(U::xml_color(withValue("0xFF112233"), "v").value(), PxColor(0xFF112233u));
    EXPECT_EQ(U::xml_color(withValue("#112233"), "v").value(), PxColor(0xFF112233u));
    EXPECT_EQ(U::xml_color(withValue("Red"), "v").value(), PxColor(0xFFFF0000u));
    EXPECT_EQ(U::xml_color(PxUIXml::create("e"), "v", true, PxColor(7u)).value(), PxColor(7u));
    EXPECT_EQ(U::xml_color(withValue(""), "v"), std::nullopt);
    // Caught by hand because the message matters as well as the type. It quotes "zz" for the input
    // "ZZ": the text was lower-cased before it was parsed.
    try {
        (void)U::xml_color(withValue("ZZ"), "v");
        FAIL() << "no error";
    } catch (const lang::Exception& e) {
        EXPECT_STREQ(e.what(), "U.parseHex() unable to parse hex String zz");
    }
    auto colors = U::xml_colorArray(withValue("red,#000000"), "v");
    ASSERT_TRUE(colors);
    EXPECT_EQ(*colors, (std::vector<PxColor>{PxColor(0xFFFF0000u), PxColor(0xFF000000u)}));
    // One bad entry fails the whole list. The good "red" before it is not returned as a partial
    // result.
    EXPECT_THROW((void)U::xml_colorArray(withValue("red,nope"), "v"), lang::Exception);
    EXPECT_EQ(U::xml_colorArray(withValue(""), "v"), std::nullopt);
}

TEST(U, PointsFromTheTextForms) {
    struct Case {
        const char* text;
        bool isPoint;
        double x, y;
    };
    // Parentheses and blanks are ignored, and either a comma or an "x" divides the two halves.
    // "x=10,y=20" still counts as a point, but neither half is a number, so both come out as NaN.
    // Three parts, one part or a colon give no point.
    const Case cases[] = {
        {"(10,20)", true, 10, 20},  {"10 x 20", true, 10, 20}, {"10x20", true, 10, 20},
        {"320,240", true, 320, 240}, {"x=10,y=20", true, NaN, NaN}, {"10:20", false, 0, 0},
        {"1,2,3", false, 0, 0},     {"5", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto p = U::pointify(std::string(c.text));
        ASSERT_EQ(p != nullptr, c.isPoint);
        // The assertion above has already matched null against the case, so a null here is an
        // expected one with no coordinates to compare.
        if (!p) continue;
        EXPECT_TRUE(sameNumber(p->x, c.x)) << p->x;
        EXPECT_TRUE(sameNumber(p->y, c.y)) << p->y;
    }
    EXPECT_EQ(U::pointify(std::nullopt), nullptr);
    EXPECT_EQ(U::xml_pt(PxUIXml::create("e"), "v"), nullptr);
    EXPECT_EQ(U::xml_pt(withValue("240x135"), "v")->y, 135);
}

TEST(U, NumberAndPercentageTests) {
    struct Case {
        const char* text;
        bool number;
        double percent;
    };
    // Being a number is a question of the characters used: "-" and "." pass without a digit, while
    // a second point fails. A percentage needs digits followed by a single closing "%", so "12.5%"
    // is 12.5 / 100 = 0.125, and a sign, a doubled "%" or trailing text gives NaN.
    const Case cases[] = {
        {"-3.25", true, NaN}, {"3.2.1", false, NaN}, {"", false, NaN},  {"-", true, NaN},    {".", true, NaN},
        {"12px", false, NaN}, {"50%", false, 0.5},   {"12.5%", false, 0.125}, {"50", true, NaN}, {"5%%", false, NaN},
        {"-5%", false, NaN},  {"%", false, NaN},     {"5%x", false, NaN},
        // Bytes that are not UTF-8 are neither.
        {"5\xff", false, NaN}, {"\xff%", false, NaN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(U::isStrNum(std::string(c.text)), c.number);
        EXPECT_TRUE(sameNumber(U::perc_to_float(c.text), c.percent)) << U::perc_to_float(c.text);
    }
    EXPECT_FALSE(U::isStrNum(std::nullopt));
}

TEST(U, TypedComparisons) {
    struct Case {
        const char *a, *b, *type, *op;
        bool expected;
    };
    // The type picks both the conversion and the allowed operators. As int, 10 < 9 is false by
    // value. As string, "10" would sort before "9", yet "<" is still false, because strings know
    // only equality. An unknown type or operator gives false even for "!=", so a false result does
    // not prove that the values are equal.
    const Case cases[] = {
        {"10", "9", "int", "<", false},
        {"10", "9", "int", ">=", true},
        {"", "0", "int", "==", true},  // no number reads as 0
        {"10", "9", "string", "<", false},
        {"1.0", "1", "float", "==", true},
        {"abc", "abc", "float", "==", false},  // NaN is never equal
        {"abc", "abc", "float", "!=", true},
        {"true", "1", "bool", "=", true},
        {"true", "yes", "bool", "!==", true},
        {"true", "1", "bool", "<", false},
        {"bob", "bob", "string", "==", true},
        {"bob", "Bob", "string", "!=", true},
        {"a", "b", "text", "!=", false},  // unknown type
        {"1", "1", "Int", "==", false},   // types are matched exactly
        {"1", "1", "int", "<>", false},   // unknown operator
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.op + " " + c.b + " as " + c.type);
        EXPECT_EQ(U::compareStringVars(c.a, c.b, c.type, c.op), c.expected);
    }
}

TEST(U, BuildFlagsAndCapitals) {
    // These lists hold for a desktop Linux build. "Linux" passes, so case is ignored, but the
    // trailing blank in "linux " makes it a different flag.
    for (const char* flag : {"vokt", "desktop", "platformkit_next", "next", "linux", "sys", "Linux"})
        EXPECT_TRUE(U::checkTrelkdef(flag)) << flag;
    for (const char* flag : {"windows", "mobile", "", "linux "}) EXPECT_FALSE(U::checkTrelkdef(flag)) << flag;
    EXPECT_EQ(U::FU("hello world"), "Hello world");
    // The capital goes to each word, and the double blank survives, so the text keeps its length.
    EXPECT_EQ(U::FU_("hello big  world"), "Hello Big  World");
    EXPECT_EQ(U::FU(""), "");
}

TEST(U, ImagePathRule) {
    struct Case {
        const char* id;
        std::vector<std::string> folders;
        const char* path;
    };
    // Ids are lower-cased and get ".png" when they have no extension. Hyphens turn into
    // underscores below assets/gfx, but a "raw:" id keeps them and gets no folder prefix. An id
    // that already starts with "assets/gfx/" does not get the prefix twice.
    const Case cases[] = {
        {"Title-Screen", {}, "assets/gfx/title_screen.png"},
        {"photo.jpg", {}, "assets/gfx/photo.jpg"},
        {"raw:images/a-b.png", {}, "images/a-b.png"},
        {"RAW:Images/A", {}, "images/a.png"},
        {"icon", {"ui", "", "menus"}, "assets/gfx/ui/icon.png"},
        {"buttons/Big-Red", {}, "assets/gfx/buttons/big_red.png"},
        {"assets/gfx/x", {}, "assets/gfx/x.png"},
        {"sheet.stitch.txt", {}, "assets/gfx/sheet.stitch.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        std::vector<std::string> f = c.folders;
        // Fills the missing folders with empty strings, so that the four arguments below exist for
        // each case. The "icon" case shows that an empty folder between two others leaves no
        // double slash.
        f.resize(4);
        EXPECT_EQ(U::gfx(c.id, f[0], f[1], f[2], f[3]), c.path);
    }
}

TEST(U, ResizeKeepsARatioByDividing) {
    struct Case {
        const char* label;
        double ratio;
        std::int32_t axis;
        double w, h;
        double expectedW, expectedH;
    };
    // The width on axis 0 is the height divided by the ratio, as the
    // toolkit's sprites size themselves.
    const Case cases[] = {
        {"height follows", 2, 1, 100, 100, 100, 50},
        {"width follows", 2, 0, 100, 100, 50, 100},
        {"already at the ratio", 2, 0, 200, 100, 200, 100},
        {"no ratio, floor only", 0, 1, 0.4, 0.2, 1, 1},
        {"negative ratio", -1, 1, 0.4, 30, 1, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto p = U::applyResize(c.ratio, c.axis, c.w, c.h);
        EXPECT_EQ(p->x, c.expectedW);
        EXPECT_EQ(p->y, c.expectedH);
    }
    auto reused = lang::make<PxPoint>(0.0, 0.0);
    // A point passed in is filled and returned itself, so the caller's object changes and no new
    // one is made.
    EXPECT_EQ(U::applyResize(2, 1, 10, 10, reused), reused);
}

TEST(U, BoundsClampAPoint) {
    platform::Point p(10, 10);
    U::conformToBounds(p, lang::Dynamic::object({{"min_width", 50}}));
    EXPECT_EQ(p.x, 50);
    EXPECT_EQ(p.y, 10);
    platform::Point q(10, 10);
    // Bounds may name any subset of the limits. The height drops from 10 to 4.5, and the next
    // call, with null bounds, leaves it there.
    U::conformToBounds(q, lang::Dynamic::object({{"max_width", lang::Dynamic()}, {"max_height", 4.5}}));
    EXPECT_EQ(q.x, 10) << "a null maximum is no maximum";
    EXPECT_EQ(q.y, 4.5);
    U::conformToBounds(q, lang::Dynamic());
    EXPECT_EQ(q.y, 4.5);
}

TEST(U, ClearingArraysDestroysNestedArraysToo) {
    auto inner = lang::make<PxSprite>();
    auto outer = lang::make<PxSprite>();
    // The list refers to this same array rather than to a copy, which is why the test can see it
    // emptied afterwards. The 3 inside has nothing to destroy and is simply dropped.
    auto nested = std::make_shared<lang::Array>(lang::Array{lang::Dynamic(inner), lang::Dynamic(3)});
    auto list = std::make_shared<lang::Array>(lang::Array{lang::Dynamic(outer), lang::Dynamic(nested)});
    U::clearArray(list);
    EXPECT_TRUE(list->empty());
    EXPECT_TRUE(nested->empty());
    EXPECT_FALSE(inner->exists) << "destroyed";
    EXPECT_FALSE(outer->exists);

    auto kept = lang::make<PxSprite>();
    auto soft = std::make_shared<lang::Array>(lang::Array{lang::Dynamic(kept)});
    U::clearArraySoft(soft);
    EXPECT_TRUE(soft->empty());
    EXPECT_TRUE(kept->exists) << "clearing softly destroys nothing";
    // Null input is accepted by both calls. The test passes by getting past them.
    U::clearArray(nullptr);
    U::destroyThing(lang::Dynamic());
}

TEST(U, UnparentingKeepsTheElement) {
    auto root = xml(R"(<data><a x="1"/><b/></data>)");
    auto a = root->element("a");
    // The same node comes back with its attributes. The root loses it from its children, leaving
    // just "b".
    EXPECT_EQ(U::unparentXML(a), a);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(a->get("x"), "1");
    EXPECT_EQ(root->elements().size(), 1u);
    EXPECT_EQ(U::unparentXML(root), root) << "a root has no parent to leave";
}

class ULibraryTest : public uitest::LayoutTest {};

TEST_F(ULibraryTest, LayoutDocumentsAreAssetIds) {
    platform::AssetEntry raw;
    // The id and the file path are unrelated on purpose: U::xml has to find the document by its
    // id.
    raw.id = "data/screen.txt";
    raw.path = testsupport::dataPath("ui/raw/screen.txt");
    raw.type = platform::AssetType::TEXT;
    library->addEntry(raw);

    auto menu = U::xml("menu");
    ASSERT_NE(menu, nullptr) << "reads assets/xml/menu.xml";
    EXPECT_EQ(menu->name(), "data");
    EXPECT_EQ(menu->source(), "assets/xml/menu.xml");
    auto screen = U::xml("raw:data/screen", "txt");
    ASSERT_NE(screen, nullptr) << "reads data/screen.txt";
    EXPECT_EQ(screen->name(), "screen");
    EXPECT_NE(U::xml("raw:pxl/pxl-ui/xml/default_popup"), nullptr);
    EXPECT_EQ(U::xml("no_such_layout"), nullptr);
    EXPECT_EQ(U::xml("../ui/menu"), nullptr) << "a path of its own is no asset id";
    try {
        (void)U::xml("broken");
        FAIL() << "no error";
    } catch (const lang::DataError& e) {
        EXPECT_EQ(e.file(), "assets/xml/broken.xml");
        EXPECT_EQ(e.place(), "line 3, column 5");
    }
}

TEST_F(ULibraryTest, ScaledImagesAreMadeOnceAndOwnSizesAreNotCopied) {
    platform::AssetEntry entry;
    entry.id = "assets/gfx/strip.png";
    entry.path = testsupport::dataPath("graphics/strip64x16.png");
    entry.type = platform::AssetType::IMAGE;
    library->addEntry(entry);

    // The strip is 64 by 16 already, so the id of the asset itself is the answer and no scaled
    // copy enters the cache.
    EXPECT_EQ(U::loadScaledImage("strip", 64, 16), "assets/gfx/strip.png");
    EXPECT_EQ(U::loadScaledImage("strip", -1, -1), "assets/gfx/strip.png") << "negative sides keep the image's";
    EXPECT_FALSE(PxG::bitmap->hasKey("assets/gfx/strip.png"));

    // Sizes are cut to whole pixels before the key is built: 32.7 by 8.2 gives 32 by 8 and the
    // suffix "_32x8". Sizes that differ only in their fractions therefore share one image.
    auto key = U::loadScaledImage("strip", 32.7, 8.2);
    ASSERT_EQ(key, "assets/gfx/strip.png_32x8");
    auto graphic = PxG::bitmap->getByKey(*key);
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(graphic->bitmap->width(), 32);
    EXPECT_EQ(graphic->bitmap->height(), 8);
    EXPECT_EQ(U::loadScaledImage("strip", 32.7, 8.2), key);
    EXPECT_EQ(PxG::bitmap->getByKey(*key), graphic) << "built once";
    // getBmp takes a key, a graphic or a bitmap and gives the same bitmap for all three. A value
    // of another kind gives null, but an unknown key throws.
    EXPECT_EQ(U::getBmp(lang::Dynamic(*key)), graphic->bitmap);
    EXPECT_EQ(U::getBmp(lang::Dynamic(graphic)), graphic->bitmap);
    EXPECT_EQ(U::getBmp(lang::Dynamic(graphic->bitmap)), graphic->bitmap);
    EXPECT_EQ(U::getBmp(lang::Dynamic(5)), nullptr);
    EXPECT_EQ(U::getBmp(lang::Dynamic("assets/gfx/strip.png"))->width(), 64);
    EXPECT_THROW((void)U::getBmp(lang::Dynamic("assets/gfx/none.png")), lang::Exception);
    EXPECT_THROW((void)U::loadScaledImage("none", 1, 1), lang::Exception);
}

TEST_F(ULibraryTest, TileSetsScaleEveryTileOnItsOwn) {
    platform::AssetEntry entry;
    entry.id = "tiles";
    entry.path = testsupport::dataPath("graphics/strip64x16.png");
    entry.type = platform::AssetType::IMAGE;
    library->addEntry(entry);

    auto same = U::scaleTileBmp("tiles", 1, 16, 16);
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->width(), 64);

    // Four tiles of 16 pixels at scale 0.5 make four of 8, so 64 by 16 becomes 32 by 8. The key is
    // built from the asset id and the scale.
    std::string key = U::scaleAndStoreTileset("tiles", 0.5, 16, 16);
    EXPECT_EQ(key, "tiles_x0.5");
    auto graphic = PxG::bitmap->getByKey(key);
    ASSERT_NE(graphic, nullptr);
    const auto& half = *graphic->bitmap;
    ASSERT_EQ(half.width(), 32);
    ASSERT_EQ(half.height(), 8);
    // Cells red, green, blue, white, each now 8 by 8, without bleeding into
    // each other at the seams.
    const std::uint32_t cells[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    // Looks at two opposite corners of each cell, where colour from a neighbour would show first.
    // For cell 1 these are (8, 0) and (15, 7), both expected to be pure green.
    for (int cell = 0; cell < 4; ++cell) {
        SCOPED_TRACE(cell);
        EXPECT_EQ(half.getPixel32(cell * 8, 0), cells[cell]);
        EXPECT_EQ(half.getPixel32(cell * 8 + 7, 7), cells[cell]);
    }
    EXPECT_EQ(U::scaleAndStoreTileset("tiles", 0.5, 16, 16), key);
    EXPECT_EQ(PxG::bitmap->getByKey(key), graphic) << "built once";
}
