// The layout engine's element builders: fonts, borders and colours, texts,
// buttons, check boxes and radio groups, tab menus, steppers and drop-downs,
// images, shapes, tooltips and cursor lists.

#include "pxl/addons/ui/layout/PxUI.h"

#include "platform/assets/AssetType.h"
#include "platform/display/BitmapData.h"
#include "pxl/PxG.h"
#include "pxl/addons/ui/layout/Anchor.h"
#include "pxl/addons/ui/layout/AnchorPoint.h"
#include "pxl/addons/ui/layout/BorderDef.h"
#include "pxl/addons/ui/layout/FontDef.h"
#include "pxl/addons/ui/layout/FontFixer.h"
#include "pxl/addons/ui/text/PxInputText.h"
#include "pxl/addons/ui/controls/PxUI9SliceSprite.h"
#include "pxl/addons/ui/controls/PxUIBar.h"
#include "pxl/addons/ui/controls/PxUIButton.h"
#include "pxl/addons/ui/controls/PxUICheckBox.h"
#include "pxl/addons/ui/controls/PxUIDropDownHeader.h"
#include "pxl/addons/ui/controls/PxUIDropDownMenu.h"
#include "pxl/addons/ui/text/PxUIInputText.h"
#include "pxl/addons/ui/controls/PxUILine.h"
#include "pxl/addons/ui/controls/PxUINumericStepper.h"
#include "pxl/addons/ui/controls/PxUIRadioGroup.h"
#include "pxl/addons/ui/layout/PxUIRegion.h"
#include "pxl/addons/ui/controls/PxUISprite.h"
#include "pxl/addons/ui/controls/PxUISpriteButton.h"
#include "pxl/addons/ui/controls/PxUITabMenu.h"
#include "pxl/addons/ui/text/PxUIText.h"
#include "pxl/addons/ui/controls/PxUITileTest.h"
#include "pxl/addons/ui/text/PxUITooltipManager.h"
#include "pxl/addons/ui/layout/PxUIXml.h"
#include "pxl/addons/ui/layout/U.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/group/PxSpriteGroup.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"
#include "tests/TestSupport.h"
#include "tests/pxl/addons/ui/layout/BuilderTestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {

using Xml = PxUI::Xml;

using buildertest::element;

// Runs the step and returns the text of the lang::Exception it throws. An empty string therefore
// stands for a step that went through. An exception of another type is not caught here and ends
// the test as a failure.
std::string errorOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const lang::Exception& error) {
        return error.what();
    }
    return "";
}

// Looks for a part of a message instead of comparing the whole. Failures that come out of a full
// load are tested this way, so the expectation holds even if the loader puts words of its own
// around the builder's message; direct builder calls below are compared exactly.
bool mentions(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Adds fonts and small flat-coloured images to the asset library of the base fixture, so that
// short names in the layouts, such as "up" or "panel", resolve to real assets. The image sizes
// matter: many expected numbers below are worked out from them.
class PxUIBuildersTest : public buildertest::BuilderTest {
protected:
    void SetUp() override {
        BuilderTest::SetUp();
        // The name-to-file table is static and outlives a test. It is dropped after the base
        // set-up and before the fonts are registered, so that a table filled for another library
        // cannot answer this test's lookups.
        FontFixer::name2File.reset();
        // The three font ids share one real font file. The tests look at which id a name and style
        // resolve to, not at the shape of the letters, so a bold or gothic file of its own is not
        // needed.
        for (const char* id : {"assets/fonts/verab.ttf", "assets/fonts/verai.ttf", "assets/fonts/goth.otf"}) {
            platform::AssetEntry entry;
            entry.id = id;
            entry.path = testsupport::sourceDir() + "/assets/fonts/Picory.ttf";
            entry.type = platform::AssetType::FONT;
            library->addEntry(entry);
        }
        // The colours are 32-bit values with alpha in the top byte, so 0xFF0000FF is opaque blue.
        // The two button images differ in colour but share the size 12 x 12.
        addImage("assets/gfx/up.png", 12, 12, [](int, int) { return 0xFF0000FFu; });
        addImage("assets/gfx/down.png", 12, 12, [](int, int) { return 0xFF00FF00u; });
        // Sixty rows hold three button states of 20 rows each. The first state has its own colour
        // and the other two share one.
        addImage("assets/gfx/strip.png", 12, 60, [](int, int y) { return y < 20 ? 0xFF111111u : 0xFF222222u; });
        addImage("assets/gfx/icon.png", 8, 8, [](int, int) { return 0xFFF0A030u; });
        // Twice as wide as it is high, which gives the resize_ratio cases a natural shape to be
        // compared with.
        addImage("assets/gfx/wide.png", 40, 20, [](int, int) { return 0xFF123456u; });
        addImage("assets/gfx/panel.png", 32, 16, [](int, int) { return 0xFF5060A0u; });
        // One and a half times the base panel, not twice. A variant asked for at scale 2 must come
        // out as 64 x 32, from the base's 32 x 16; doubling the variant's own size would give 96 x
        // 48 and show the mistake.
        addImage("assets/gfx/panel_hd.png", 48, 24, [](int, int) { return 0xFF5060A0u; });
        addImage("assets/gfx/grid.png", 12, 12, [](int, int) { return 0xFF808080u; });
        // Has the same 12 x 12 size as the plain grid, so a change in the slice numbers can come
        // only from the 24 x 24 size asked for, not from the file.
        addImage("assets/gfx/grid_x2.png", 12, 12, [](int, int) { return 0xFF808080u; });
    }
    void TearDown() override {
        // Cleared again at the end, before the base fixture takes its environment down, so that no
        // font lookup made here is left for the next test.
        FontFixer::name2File.reset();
        BuilderTest::TearDown();
    }

    // A layout without elements, for tests that call the builders directly on a hand-written
    // element and need only an object to call them on.
    std::shared_ptr<PxUI> empty() { return load("<data/>"); }
};

// Fonts, borders and colours ----------------------------------------------------

TEST_F(PxUIBuildersTest, FontFacesResolveToFontIds) {
    auto ui = empty();
    // An expected id of nullopt means that no face is found at all. The last case shows that a
    // style without a font name is not enough to choose one.
    struct Case {
        const char* element;
        std::optional<std::string> id;
    } cases[] = {
        {R"(<e font="vera" style="bold"/>)", "assets/fonts/verab.ttf"},
        {R"(<e font="assets/fonts/vera.ttf"/>)", "assets/fonts/vera.ttf"},
        {R"(<e font="goth"/>)", "assets/fonts/goth.otf"},
        {R"(<e font="vera" style="italic-bold"/>)", "assets/fonts/veraz.ttf"},
        {R"(<e style="bold"/>)", std::nullopt},
    };
    // The cases cover a name joined with a style letter, an id that is already complete and passes
    // through unchanged, and a name that is found with the .otf ending instead of .ttf.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        EXPECT_EQ(ui->_loadFontFace(element(c.element)), c.id);
    }

    auto italic = ui->_loadFontDef(element(R"(<e font="vera" style="italic" size="12.7" color="0xff00ff00"/>)"));
    EXPECT_EQ(italic->name, "vera");
    EXPECT_EQ(italic->file, "assets/fonts/verai.ttf");
    EXPECT_EQ(italic->format.italic, true);
    EXPECT_EQ(italic->format.bold, false);
    // A fractional size is cut, not rounded: 12.7 becomes 12.
    EXPECT_EQ(italic->get_size(), 12);
    EXPECT_EQ(italic->format.color, 0xFF00FF00u);
    // The face's own table names the z file; the definition's style table
    // does not know "italic-bold", so it ends plain.
    auto both = ui->_loadFontDef(element(R"(<e font="vera" style="italic-bold" size="50%"/>)"));
    EXPECT_EQ(both->file, "assets/fonts/vera.ttf");
    EXPECT_EQ(both->format.bold, false);
    EXPECT_EQ(both->format.italic, false);
    // The percentage is taken of the screen height. The test screen is 135 high, so 50% is 67.5,
    // which is cut to 67.
    EXPECT_EQ(both->get_size(), 67);
}

// Each case gives one element and the border expected from it. The defaults show where an
// attribute is absent: style NONE, colour 0, size 1 and quality 0.
TEST_F(PxUIBuildersTest, BordersAndColoursFromAttributes) {
    auto ui = empty();
    struct Case {
        const char* element;
        PxTextBorderStyle style;
        std::uint32_t color;
        double size, quality;
    } cases[] = {
        {R"(<e border="outline" border_color="0xff000000" border_size="2"/>)", PxTextBorderStyle::OUTLINE,
         0xFF000000u, 2, 0},
        {R"(<e border="Outline"/>)", PxTextBorderStyle::NONE, 0, 1, 0},
        {R"(<e shadow="0x80000000" border_color="0xffffffff"/>)", PxTextBorderStyle::SHADOW, 0x80000000u, 1, 0},
        {R"(<e shadow="true"/>)", PxTextBorderStyle::SHADOW, 0, 1, 0},
        {R"(<e shadow="FALSE"/>)", PxTextBorderStyle::NONE, 0, 1, 0},
        {R"(<e outline_fast="FALSE"/>)", PxTextBorderStyle::OUTLINE_FAST, 0, 1, 0},
        {R"(<e border_size="2.7"/>)", PxTextBorderStyle::NONE, 0, 2, 0},
        {R"(<e border_size="2.7" round="round"/>)", PxTextBorderStyle::NONE, 0, 3, 0},
    };
    // The cases also fix the order of precedence and the rounding. A shadow's own colour wins over
    // border_color, "true" gives a shadow with colour 0, and "FALSE" gives none. Border size 2.7
    // is cut to 2 unless the element asks for rounding, which makes it 3. Style names are matched
    // with their case, so "Outline" is no style.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        auto border = ui->_loadBorder(element(c.element));
        EXPECT_EQ(border->style, c.style);
        // The colour goes through a signed 32-bit integer first, so that the comparison is made on
        // the bit pattern. Opaque black, 0xFF000000, is a negative number when it is read as
        // signed.
        EXPECT_EQ(static_cast<std::uint32_t>(static_cast<std::int32_t>(border->color)), c.color);
        EXPECT_EQ(border->size, c.size);
        EXPECT_EQ(border->quality, c.quality);
    }
    // A font definition reads the border size as a plain number.
    EXPECT_EQ(FontDef::fromXML(element(R"(<e border_size="2.7"/>)"))->border->size, 2.7);

    // The colour may stand in the value attribute, as here, or in the color attribute, as in the
    // failing case below. With neither the result is opaque white.
    EXPECT_EQ(ui->_loadColor(element(R"(<color name="over" value="0xff00ff00"/>)")), PxColor(0xFF00FF00u));
    EXPECT_EQ(ui->_loadColor(element("<e/>")), PxColor(0xFFFFFFFFu));
    // A colour that cannot be parsed throws and does not fall back to white. The message names the
    // offending string, and because the builder is called directly it is compared in full.
    EXPECT_EQ(errorOf([&] { (void)ui->_loadColor(element(R"(<e color="zz"/>)")); }),
              "U.parseHex() unable to parse hex String zz");
}

// Texts ----------------------------------------------------------------------------

TEST_F(PxUIBuildersTest, TextLookupAndCaseCodes) {
    auto ui = empty();
    // Without a fallback the flag itself comes back untouched: the code "u" would make it upper
    // case, but no formatting is applied on this path.
    EXPECT_EQ(ui->getText("hello world", "ui", true, "u"), "hello world");
    // The unary plus turns the lambda, which captures nothing, into a plain function pointer for
    // the TextFallback constructor. Adding " world" to the flag proves that the text came from the
    // fallback and gives the case codes a second word to work on.
    ui->getTextFallback =
        PxUI::TextFallback(+[](const std::string& flag, const std::string&, bool) { return flag + " world"; });
    struct Case {
        const char* code;
        const char* expected;
    } cases[] = {{"fu_", "Hello World"}, {"fu", "Hello world"}, {"u", "HELLO WORLD"}, {"l", "hello world"},
                 {"x", "hello world"}};
    // The codes differ in how far they reach: "fu_" raises the first letter of each word, "fu"
    // that of the first word alone, "u" and "l" change the whole text. An unknown code leaves the
    // text as it is.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ui->getText("hello", "ui", true, c.code), c.expected);
    }
    // An empty text has no first letter to raise, so this code must return it unchanged and not
    // index into it.
    EXPECT_EQ(PxUI::formatFromCode("", "fu"), "");
    // Reading a string from an element goes through the same fallback and the same codes, which is
    // why "hey" gains a second word. The code's own case does not matter: "U" works as "u".
    EXPECT_EQ(ui->_loadString(element(R"(<e label="hey" code="U"/>)"), "label"), "HEY WORLD");
}

TEST_F(PxUIBuildersTest, TextsAndInputTexts) {
    auto ui = load(R"(<data>
        <text id="plain"/>
        <text id="sized" text="Hi" size="12.7" height="30" color="0xff00ff00"><param type="int" value="3"/></text>
        <input_text id="entry" force_case="Upper_Case" filter="Only_Numeric" background="#ff0000" password_mode="true"/>
        <input_text id="other" filter="word" background="nope"/>
    </data>)");
    auto plain = get<PxUIText>(*ui, "plain");
    ASSERT_TRUE(plain);
    // With no attributes a text is 100 wide, empty and white.
    EXPECT_EQ(plain->get_fieldWidth(), 100);
    EXPECT_EQ(plain->text, "");
    EXPECT_EQ(plain->color, PxColor(0xFFFFFF));
    auto sized = get<PxUIText>(*ui, "sized");
    EXPECT_EQ(sized->text, "Hi");
    EXPECT_EQ(sized->get_height(), 30);
    // The guard comes before the index: params is a pointer that may be null, and the next line
    // reads its first element. The declared type turns the string "3" into an integer.
    ASSERT_TRUE(sized->params);
    EXPECT_EQ((*sized->params)[0].asInt(), 3);
    auto entry = get<PxUIInputText>(*ui, "entry");
    ASSERT_TRUE(entry);
    // Both mode names are matched without regard to case, so "Upper_Case" and "Only_Numeric" are
    // accepted.
    EXPECT_EQ(entry->forceCase, PxInputText::UPPER_CASE);
    EXPECT_EQ(entry->filterMode, PxInputText::ONLY_NUMERIC);
    EXPECT_EQ(entry->backgroundColor, PxColor(0xFFFF0000u));
    auto other = get<PxUIInputText>(*ui, "other");
    // An unknown filter name means no filter, and a background that cannot be parsed gives colour
    // 0. Neither throws, unlike the bad values in the table below.
    EXPECT_EQ(other->filterMode, PxInputText::NO_FILTER);
    EXPECT_EQ(other->backgroundColor, PxColor(0));

    // A failed load leaves nothing behind: the text built before the refused
    // element is taken out and destroyed (its picture leaves the graphics
    // cache), and so is a widget whose builder fails half-way.
    struct Failing {
        // Each element is refused for its own reason: a deprecated way of asking for input,
        // one-letter values, or a child parameter that fails to parse. The parameter cases throw
        // when a widget is being built, not while its attributes are checked.
        const char* element;
        const char* message;
    } failing[] = {
        {R"(<text input="TRUE"/>)", "PxUI._loadText(): <text> with input has been deprecated. Use <input_text> instead."},
        {R"(<input_text force_case="l"/>)",
         "PxUI._loadInputText(): 1 letter values have been deprecated (force_case attribute)."},
        {R"(<input_text filter="an"/>)", "PxUI._loadInputText(): 1 letter values have been deprecated (filter attribute)."},
        {R"(<text text="bad"><param type="hex" value="q"/></text>)", "U.parseHex() unable to parse hex String q"},
        {R"(<input_text><param type="hex" value="q"/></input_text>)", "U.parseHex() unable to parse hex String q"},
        {R"(<numeric_stepper><param type="hex" value="q"/></numeric_stepper>)",
         "U.parseHex() unable to parse hex String q"},
    };
    // Counts the cached graphics whose key starts with "text". Each call walks the cache anew, so
    // the numbers before and after a failed load can be compared.
    auto cachedTexts = [] {
        std::size_t n = 0;
        for (const auto& [key, graphic] : PxG::bitmap->_cache)
            if (key.rfind("text", 0) == 0) ++n;
        return n;
    };
    // Taken while the layout loaded above is still in use, whose texts may have pictures in the
    // cache. The loop therefore compares against this number and not against zero.
    const std::size_t textsBefore = cachedTexts();
    for (const auto& f : failing) {
        SCOPED_TRACE(f.element);
        // The layout is made by hand and loaded in a second step, so that the object is still
        // within reach after load has thrown. A helper that returns a loaded layout would return
        // nothing to inspect.
        auto layout = lang::make<PxUI>(nullptr, host);
        std::string error = errorOf([&] {
            // A good text comes before the refused element in each document. It has to be built
            // first for the test to show that a later failure takes it out again.
            layout->load(element(std::string("<data><text id=\"kept\" text=\"kept\"/>") + f.element + "</data>"));
        });
        EXPECT_TRUE(mentions(error, f.message)) << error;
        EXPECT_TRUE(layout->_sprites->empty());
        EXPECT_EQ(layout->getAsset("kept"), nullptr);
        EXPECT_EQ(cachedTexts(), textsBefore) << "no text's picture is left in the cache";
        layout->destroy();
    }
    // The deprecation concerns the value and not the presence of the attribute: input="false"
    // still builds an ordinary text.
    EXPECT_NE(get<PxUIText>(*load(R"(<data><text id="t" input="false"/></data>)"), "t"), nullptr);

    // A mode's change rewrites a text.
    auto changed = load(R"(<data><text id="t" text="before"/>
        <mode id="m"><change name="t" text="after" code="u"/></mode></data>)");
    // Set after the load, so the first text is built without it. It is needed for the mode change:
    // with no fallback the code "u" is not applied, as the lookup test shows, and the text would
    // stay "after".
    changed->getTextFallback = PxUI::TextFallback(+[](const std::string& flag, const std::string&, bool) { return flag; });
    changed->setMode("m");
    EXPECT_EQ(get<PxUIText>(*changed, "t")->text, "AFTER");
}

// Buttons --------------------------------------------------------------------------

TEST_F(PxUIBuildersTest, ButtonsAndTheirSkins) {
    auto ui = load(R"(<data>
        <button id="ok" label="OK"/>
        <button id="big" label="OK" width="120" height="30"/>
        <button_toggle id="two" label="T">
          <graphic name="up" image="up" tile="H" frames="a,1"/>
          <graphic name="down" image="down"/>
        </button_toggle>
        <button id="order" label="O"><graphic name="over" image="down"/><graphic name="up" image="up"/></button>
        <button_toggle id="order_toggle" label="O"><graphic name="over" image="down"/><graphic name="up" image="up"/>
        </button_toggle>
        <button_toggle id="toggled_over" label="O"><graphic name="over" image="down" toggle="true"/>
          <graphic name="up" image="up"/></button_toggle>
        <button id="all" label="A"><graphic name="all" image="strip" src_h="20"/></button>
        <button id="tall" label="A"><graphic name="all" image="strip" src_h="100"/></button>
    </data>)");
    auto ok = get<PxUIButton>(*ui, "ok");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->get_label()->text, "OK");
    // A button without a size of its own is 80 x 20. The resize tests further down start from the
    // same default width.
    EXPECT_EQ(ok->get_width(), 80);
    EXPECT_EQ(ok->get_height(), 20);
    EXPECT_FALSE(ok->_autoCleanup);
    auto big = get<PxUIButton>(*ui, "big");
    EXPECT_EQ(big->get_width(), 120);
    EXPECT_EQ(big->get_height(), 30);

    // Lists the image of each state in the order up, over, down. A toggle button has the same
    // three again for its toggled half, which makes six entries.
    auto names = [](const PxUITypedButton& button) {
        std::vector<std::string> out;
        for (const auto& asset : *button._slice9_assets) out.push_back(asset.toString());
        return out;
    };
    const std::string up = "assets/gfx/up.png", down = "assets/gfx/down.png";
    auto two = get<PxUIButton>(*ui, "two");
    EXPECT_TRUE(two->has_toggle);
    // The up image comes first here, so the empty states, toggled ones included, are filled with
    // it at once. The down image that follows replaces the plain down state only, which leaves the
    // toggled half at up, up, up.
    EXPECT_EQ(names(*two), (std::vector<std::string>{up, up, down, up, up, up}));
    // Every later graphic's tile replaces the first's, even when it has none.
    EXPECT_EQ(two->tile, 0);
    // Both indices are read below, so a shorter list has to end the test here. The entry "a" in
    // the frames is not a number and is read as 0.
    ASSERT_GE(two->_frame_indeces->size(), 2u);
    EXPECT_EQ((*two->_frame_indeces)[0], 0);
    EXPECT_EQ((*two->_frame_indeces)[1], 1);
    // The over image is given before the up image. The down state has none of its own and takes
    // the one from over, and the result is listed by state, not by the order in the document.
    EXPECT_EQ(names(*get<PxUIButton>(*ui, "order")), (std::vector<std::string>{up, down, down}));
    // The toggled states take the plain ones once the normal image is known,
    // each state keeping an image named for it.
    EXPECT_EQ(names(*get<PxUIButton>(*ui, "order_toggle")), (std::vector<std::string>{up, down, down, up, down, down}));
    // With toggle="true" the over image goes to the toggled over state alone. The other five
    // states fall back to the up image.
    EXPECT_EQ(names(*get<PxUIButton>(*ui, "toggled_over")), (std::vector<std::string>{up, up, up, up, down, up}));

    // An image of states: three of 20 rows; a source taller than the image
    // is one state, not a division by zero.
    auto all = get<PxUIButton>(*ui, "all");
    // One image for all states is listed once. The source height of 20 divides the strip's 60 rows
    // into three states.
    EXPECT_EQ(names(*all), (std::vector<std::string>{"assets/gfx/strip.png"}));
    EXPECT_EQ(all->_src_h, 20);
    // The 100 rows asked for are limited to the image's 60, which leaves 60 / 60 = 1 state.
    EXPECT_EQ(get<PxUIButton>(*ui, "tall")->_src_h, 60);
}

// Every road by which a layout resizes a widget rebuilds a toggle button's
// default skin as a toggle skin: the button goes on toggling.
TEST_F(PxUIBuildersTest, AToggleButtonWithTheDefaultSkinStaysAToggleAfterAResize) {
    // The four layouts start from the default width of 80 where no size is given. The mode sets
    // 120, the minimum raises it to 110, the maximum lowers it to 50, and the alignment shares 200
    // between two buttons without spacing, 100 for each.
    struct Case {
        const char* label;
        const char* layout;
        double width;
    } cases[] = {
        {"a mode's change", R"(<data><button_toggle id="t" label="T"/>
            <mode id="wide"><change name="t" width="120"/></mode></data>)", 120},
        {"a minimum size", R"(<data><button_toggle id="t" label="T"><min_size width="110"/></button_toggle></data>)",
         110},
        {"a maximum size", R"(<data><button_toggle id="t" label="T"><max_size width="50"/></button_toggle></data>)",
         50},
        {"align with resize", R"(<data><button_toggle id="t" label="T"/><button_toggle id="u" label="U"/>
            <align axis="horizontal" resize="true" spacing="0"><bounds left="0" right="200"/>
            <objects value="t,u"/></align></data>)", 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto ui = load(c.layout);
        // Just the first layout has this mode. In the others the resize is already done when load
        // returns.
        if (ui->getMode("wide")) ui->setMode("wide");
        auto t = get<PxUIButton>(*ui, "t");
        ASSERT_TRUE(t);
        EXPECT_EQ(t->get_width(), c.width) << "the layout resized the button";
        EXPECT_TRUE(t->has_toggle);
        // Checked next to has_toggle because the flag alone would not show a skin that was rebuilt
        // with three frames. Toggling needs the toggled half of the picture as well.
        EXPECT_EQ(t->numFrames, 6) << "three states, each plain and toggled";
        const std::vector<std::shared_ptr<PxBasic>> widgets{t};
        // Presses and releases at the same point, five pixels inside the button, which makes one
        // full click. The position is read from the button, because a layout may have moved it.
        pressAt(t->x + 5, t->y + 5, widgets);
        releaseAt(t->x + 5, t->y + 5, widgets);
        EXPECT_TRUE(t->toggled) << "a click toggles it";
        pressAt(t->x + 5, t->y + 5, widgets);
        releaseAt(t->x + 5, t->y + 5, widgets);
        EXPECT_FALSE(t->toggled) << "and a second click back";
        // Takes the pointer off the button, to a point near the lower right corner of the 240 x
        // 135 screen, so the next case does not begin with it hovering over a widget.
        moveTo(230, 130, widgets);
    }
}

TEST_F(PxUIBuildersTest, ButtonLabelsIconsAndColours) {
    // The offsets of an ordinary label serve as the base line. A label has an offset of its own
    // from its placement in the button, so the test further down measures the difference and not a
    // fixed number.
    auto plain = get<PxUIButton>(*load(R"(<data><button id="offset" label="O"/></data>)"), "offset");
    const double plainX = plain->get_label()->offset->x, plainY = plain->get_label()->offset->y;
    auto ui = load(R"(<data>
        <button id="icon" label="Go" text_x="4"><sprite src="icon"/></button>
        <button id="bare"><sprite src="icon"/></button>
        <button_toggle id="only_toggle" label="T"><sprite src="icon" toggle="true"/></button_toggle>
        <button id="offset" label="O" text_x="10" label_x="20" label_y="3"/>
        <button id="red" label="R"><text color="0xffff0000"/></button>
        <button id="states" label="S"><text><color name="highlight" value="0xff00ff00"/><color name="over" value="0xff0000ff"/><color name="up" visible="false"/></text></button>
    </data>)");
    auto icon = get<PxUISpriteButton>(*ui, "icon");
    ASSERT_TRUE(icon);
    // With both an icon and a label, the button carries a group: the icon is entry 0 and the text
    // entry 1. With an icon alone the label is the sprite itself, without a group.
    auto group = std::dynamic_pointer_cast<PxSpriteGroup>(icon->label);
    ASSERT_TRUE(group);
    ASSERT_EQ(group->_sprites->size(), 2u);
    auto text = std::dynamic_pointer_cast<PxUIText>((*group->_sprites)[1]);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->get_fieldWidth(), 80);
    EXPECT_EQ(text->color, PxColor(0x333333));
    // An offset is subtracted from the drawing position, so moving the text 4 to the right appears
    // as -4. The icon in the same group keeps offset 0, because text_x applies to the text alone.
    EXPECT_EQ(text->offset->x, -4);
    EXPECT_EQ(std::dynamic_pointer_cast<PxSprite>((*group->_sprites)[0])->offset->x, 0);
    EXPECT_TRUE(std::dynamic_pointer_cast<PxUISprite>(get<PxUISpriteButton>(*ui, "bare")->label));
    // A toggle icon alone is no icon: a text button.
    EXPECT_TRUE(get<PxUIButton>(*ui, "only_toggle"));

    auto offset = get<PxUIButton>(*ui, "offset");
    // text_x wins over label_x, 10 and not 20. There is no text_y, so label_y is used for the
    // vertical shift of 3.
    EXPECT_EQ(offset->get_label()->offset->x, plainX - 10);
    EXPECT_EQ(offset->get_label()->offset->y, plainY - 3);

    auto red = get<PxUIButton>(*ui, "red");
    // One colour on the text element applies to the up, over and down states together. Separate
    // colour children, as in the next button, set them one by one.
    for (const auto* color : {&red->up_color, &red->over_color, &red->down_color})
        EXPECT_EQ(*color, PxColor(0xFFFF0000u));
    auto states = get<PxUIButton>(*ui, "states");
    EXPECT_EQ(states->over_color, PxColor(0xFF0000FFu));
    EXPECT_FALSE(states->up_visible);
    // A new button rests in the up state, so hiding that state hides its label from the start and
    // not after the first pointer event.
    EXPECT_FALSE(states->get_label()->visible);

    // Called directly with the tab menu's context, which makes the label white in all six states.
    // An ordinary button's text is dark, 0x333333, as the icon button above shows.
    auto tab = std::dynamic_pointer_cast<PxUITypedButton>(
        ui->_loadButton(element(R"(<tab label="t"/>)"), true, true, "tab_menu"));
    for (const auto* color : {&tab->up_color, &tab->over_color, &tab->down_color, &tab->up_toggle_color,
                              &tab->over_toggle_color, &tab->down_toggle_color})
        EXPECT_EQ(*color, PxColor(0xFFFFFF));
    // This button was built outside a layout's load, so the test destroys it itself.
    tab->destroy();
}

// Check boxes and radio groups ----------------------------------------------------

TEST_F(PxUIBuildersTest, CheckBoxesAndRadioGroups) {
    auto ui = load(R"(<data>
        <checkbox id="plain"/>
        <checkbox id="on" checked="TRUE" label="Sound" text_x="3"><text align="right"/></checkbox>
        <checkbox id="yes" checked="yes"/>
        <radio_group id="group" width="200">
          <radio id="first" label="One"><tooltip text="1"/></radio>
          <radio id="second" label="Two"/>
          <radio id="third" label="Three"><tooltip text="3"/></radio>
          <button name="Prev" x="5" y="-3"/>
        </radio_group>
    </data>)");
    auto plain = get<PxUICheckBox>(*ui, "plain");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->checked);
    EXPECT_EQ(plain->button->get_label()->text, "");
    EXPECT_EQ(plain->textX, 0);
    auto on = get<PxUICheckBox>(*ui, "on");
    // The attribute is compared without regard to case, so "TRUE" checks the box. "yes" is not
    // read as true, and the third box stays unchecked.
    EXPECT_TRUE(on->checked);
    EXPECT_EQ(on->textX, 3);
    EXPECT_EQ(on->button->get_label()->text, "Sound");
    EXPECT_FALSE(get<PxUICheckBox>(*ui, "yes")->checked);

    auto group = get<PxUIRadioGroup>(*ui, "group");
    ASSERT_TRUE(group);
    // The ids stand in the reverse order of the document. The button named "Prev" is a child of
    // the group too, but it is not a radio and adds no id.
    EXPECT_EQ(group->_ids, (std::vector<std::string>{"third", "second", "first"}));
    // The group has a width attribute, and it comes out with a fixed size of exactly that width.
    EXPECT_TRUE(group->fixedSize);
    EXPECT_EQ(group->get_width(), 200);
    // Each radio carries its own child's tooltip.
    auto& radios = group->getRadios();
    ASSERT_EQ(radios.size(), 3u);
    std::vector<std::string> titles;
    for (const auto& radio : radios) {
        std::string title = "-";
        // A tooltip is registered for the radio's inner button, so the search compares buttons.
        // "-" remains as the title when none is found.
        for (const auto& entry : host->manager->list)
            if (entry->btn == radio->button) title = entry->data.field("title").toString();
        titles.push_back(title);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"3", "-", "1"}));
}

// Tab menus, steppers and drop-downs ------------------------------------------------

TEST_F(PxUIBuildersTest, TabMenus) {
    auto ui = load(R"(<data>
        <tab_menu id="bare"/>
        <tab_menu id="tabs" width="100" height="50">
          <tab id="a" label="A"/><tab name="b" label="B"/><tab label="skipped"/>
          <group id="a"><text id="inside" text="x"/></group>
        </tab_menu>
    </data>)");
    auto bare = get<PxUITabMenu>(*ui, "bare");
    ASSERT_TRUE(bare);
    // Even an empty tab menu gets a background panel, and its tab list is empty instead of null.
    EXPECT_TRUE(std::dynamic_pointer_cast<PxUI9SliceSprite>(bare->_back));
    EXPECT_TRUE(bare->_tabs.empty());
    EXPECT_FALSE(bare->_stretch_tabs);
    EXPECT_FALSE(bare->_tab_spacing);
    EXPECT_EQ(bare->_tab_stacking, (std::vector<std::string>{"front", "back"}));

    auto tabs = get<PxUITabMenu>(*ui, "tabs");
    // Three tabs are written but two are built: the last has a label and neither an id nor a name,
    // so nothing could refer to it. Either attribute is enough, as "a" and "b" show.
    ASSERT_EQ(tabs->_tabs.size(), 2u);
    EXPECT_EQ(tabs->_tabs[0]->name, "a");
    EXPECT_EQ(tabs->_tabs[1]->name, "b");
    EXPECT_TRUE(tabs->_tabs[0]->has_toggle);
    EXPECT_TRUE(tabs->_stretch_tabs);
    ASSERT_EQ(tabs->_tab_groups.size(), 1u);
    // The content of a tab group is a layout of its own, nested in the menu. It takes the group's
    // id as its name, which ties it to the tab of the same id, and its widgets are looked up in
    // it.
    auto nested = std::dynamic_pointer_cast<PxUI>(tabs->_tab_groups[0]);
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->name, "a");
    EXPECT_TRUE(nested->getAsset("inside", false));
}

TEST_F(PxUIBuildersTest, NumericSteppers) {
    // Three spellings of the tag build the same widget. The stacking is read without regard to
    // case, an empty stack gives way to the stacking attribute with its short form "v", and an
    // unknown word means horizontal.
    struct Case {
        const char* element;
        std::int32_t stack;
    } cases[] = {{"<numeric_stepper id=\"s\"/>", PxUINumericStepper::STACK_HORIZONTAL},
                 {"<num_stepper id=\"s\" stack=\"VERTICAL\"/>", PxUINumericStepper::STACK_VERTICAL},
                 {"<numstepper id=\"s\" stack=\"\" stacking=\"v\"/>", PxUINumericStepper::STACK_VERTICAL},
                 {"<numeric_stepper id=\"s\" stack=\"sideways\"/>", PxUINumericStepper::STACK_HORIZONTAL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        auto stepper = get<PxUINumericStepper>(*load(std::string("<data>") + c.element + "</data>"), "s");
        ASSERT_TRUE(stepper);
        EXPECT_EQ(stepper->stack, c.stack);
        // The defaults hold for all four cases: step 1, value 0 and a range from 0 to 10, shown as
        // a plain number.
        EXPECT_EQ(stepper->stepSize, 1);
        EXPECT_EQ(stepper->value, 0);
        EXPECT_EQ(stepper->min, 0);
        EXPECT_EQ(stepper->max, 10);
        EXPECT_FALSE(stepper->isPercent);
    }
    // A part of the wrong kind is left out (and the stepper makes its own).
    auto ui = load(R"(<data><numeric_stepper id="s" value="4"><plus label="+"/><text text="4"/></numeric_stepper></data>)");
    auto stepper = get<PxUINumericStepper>(*ui, "s");
    EXPECT_TRUE(std::dynamic_pointer_cast<PxUIButton>(stepper->button_plus));
    EXPECT_TRUE(std::dynamic_pointer_cast<PxUIText>(stepper->text_field));
}

TEST_F(PxUIBuildersTest, DropDowns) {
    auto ui = load(R"(<data>
        <definition id="text_button" label="plain"/>
        <definition id="entry" label="E"/>
        <dropdown id="menu" label="Pick" button_def="text_button" back_def="nothing" panel_def="nothing" label_def="nothing">
          <data name="ONE" label="First"/>
          <asset def="entry" id="x"/>
        </dropdown>
        <pulldown id="assets"><asset def="entry" id="X"/><asset def="missing" id="y"/></pulldown>
    </data>)");
    auto menu = get<PxUIDropDownMenu>(*ui, "menu");
    ASSERT_TRUE(menu);
    // The data entries win: with one present, the asset child adds nothing to the list. The
    // entry's name is turned to lower case, "ONE" to "one", while its label keeps its case.
    ASSERT_EQ(menu->list.size(), 1u);
    EXPECT_EQ(menu->list[0]->name, "one");
    EXPECT_EQ(menu->list[0]->get_label()->text, "First");
    // The definition builds a text button, not an icon button: the header
    // makes its own.
    ASSERT_TRUE(menu->header && menu->header->button);
    // The other three definition names, "nothing", do not exist. The menu is still built, so an
    // unknown definition for a part is not an error.
    EXPECT_TRUE(std::dynamic_pointer_cast<PxUISpriteButton>(menu->header->button));
    auto assets = get<PxUIDropDownMenu>(*ui, "assets");
    // Without data entries the assets make up the list. The one whose definition is missing is
    // left out, and the id "X" becomes "x".
    ASSERT_EQ(assets->list.size(), 1u);
    EXPECT_EQ(assets->list[0]->name, "x");
}

// Images ------------------------------------------------------------------------------

TEST_F(PxUIBuildersTest, SpritesOfColourAndImage) {
    auto ui = load(R"(<data>
        <sprite id="clear" width="20" height="10"/>
        <sprite id="red" color="0xffff0000" width="10" height="5"><min_size height="8"/></sprite>
        <sprite id="narrow" color="0xffff0000" width="10" height="5"><max_size width="6"/></sprite>
        <sprite id="sizeless" color="0xffff0000"/>
        <sprite id="natural" src="wide"/>
        <sprite id="by_width" src="wide" width="40" resize_ratio="2"/>
        <sprite id="by_height" src="wide" height="40" resize_ratio="2"/>
    </data>)");
    // The expected sizes, worked through: a minimum height raises 5 to 8, a maximum width lowers
    // 10 to 6, and colour without a size gives 10 x 10. With resize_ratio 2 the missing side is
    // the given one divided by 2, so width 40 gives height 20 and height 40 gives width 20,
    // against the image's own wide shape.
    struct Case {
        const char* name;
        double width, height;
    } cases[] = {{"clear", 20, 10},   {"red", 10, 8},      {"narrow", 6, 5},    {"sizeless", 10, 10},
                 {"natural", 40, 20}, {"by_width", 40, 20}, {"by_height", 20, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sprite = get<PxUISprite>(*ui, c.name);
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->get_width(), c.width);
        EXPECT_EQ(sprite->get_height(), c.height);
    }
    // The pixel at 3, 3 lies inside both sprites. Without a colour or a source the sprite is fully
    // transparent, not black or white.
    EXPECT_EQ(get<PxUISprite>(*ui, "clear")->get_pixels()->getPixel32(3, 3), 0u);
    EXPECT_EQ(get<PxUISprite>(*ui, "red")->get_pixels()->getPixel32(3, 3), 0xFFFF0000u);
    // The axis records which side was derived: 1 when the height follows the width, 0 when the
    // width follows the height.
    EXPECT_EQ(get<PxUISprite>(*ui, "by_width")->resize_ratio_axis, 1);
    EXPECT_EQ(get<PxUISprite>(*ui, "by_height")->resize_ratio_axis, 0);
    EXPECT_TRUE(mentions(errorOf([&] { load(R"(<data><sprite color="nope"/></data>)"); }),
                         "U.parseHex() unable to parse hex String nope"));
}

TEST_F(PxUIBuildersTest, ScaledVariantsAreChosenByTheScreenShape) {
    // 240 x 135 is 1.777...: a ratio of 1.78 within 0.1 fits.
    auto ui = empty();
    // The expected key is the image's name, with "_WxH" added when it was scaled. With a screen
    // ratio of about 1.778, 1.7 is 0.078 away and fits, while 1.65 is 0.128 away and does not. A
    // scale element without a ratio fits any screen. A width of 0 gives up the variant and returns
    // the base image.
    struct Case {
        const char* label;
        const char* element;
        std::string key;
    } cases[] = {
        {"twice the base size", R"(<e src="panel"><scale screen_ratio="1.78" suffix="_hd" scale="2"/></e>)",
         "assets/gfx/panel_hd.png_64x32"},
        {"ratio 0 never fits", R"(<e src="panel"><scale screen_ratio="0" suffix="_hd" scale="2"/></e>)",
         "assets/gfx/panel.png"},
        {"1.7 within the default tolerance", R"(<e src="panel"><scale screen_ratio="1.7" suffix="_hd" scale="2"/></e>)",
         "assets/gfx/panel_hd.png_64x32"},
        {"1.65 beyond it", R"(<e src="panel"><scale screen_ratio="1.65" suffix="_hd" scale="2"/></e>)",
         "assets/gfx/panel.png"},
        {"only the first that fits", R"(<e src="panel"><scale suffix="_hd" width="10" height="5"/><scale suffix="_hd" scale="2"/></e>)",
         "assets/gfx/panel_hd.png_10x5"},
        {"natural size of the variant", R"(<e src="panel"><scale suffix="_hd" scale="0"/></e>)",
         "assets/gfx/panel_hd.png"},
        {"no size", R"(<e src="panel"><scale suffix="_hd" width="0" height="4"/></e>)", "assets/gfx/panel.png"},
        {"no image", R"(<e/>)", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ui->loadScaledSrc(element(c.element)), c.key);
    }
    // The list is made when it is needed and may be null, so this check stands before the code
    // that reads through it.
    ASSERT_TRUE(ui->_scaledAssets);
    // Asked for twice, recorded once.
    ui->loadScaledSrc(element(R"(<e src="panel"><scale suffix="_hd" scale="2"/></e>)"));
    // The table above has already asked for this key, and the extra call asks once more. The
    // unscaled panel is not recorded, because no new picture was made for it.
    EXPECT_EQ(std::count(ui->_scaledAssets->begin(), ui->_scaledAssets->end(), "assets/gfx/panel_hd.png_64x32"), 1);
    EXPECT_EQ(std::count(ui->_scaledAssets->begin(), ui->_scaledAssets->end(), "assets/gfx/panel.png"), 0);

    // The grid follows the image to its variant's size.
    auto grid = ui->load9SliceSprite_scaleSub(std::vector<std::int32_t>{4, 4, 7, 7},
                                              element(R"(<e src="grid"><scale_src suffix="_x2" width="24" height="24"/></e>)"),
                                              *U::loadScaledImage("grid_x2", 24, 24));
    EXPECT_EQ(grid, (std::vector<std::int32_t>{8, 8, 14, 14}));

    struct Smooth {
        const char* element;
        bool expected;
    } smooth[] = {{R"(<e antialias="false"/>)", true},
                  {R"(<e smooth="" antialias="false"/>)", false},
                  {R"(<e smooth="yes"/>)", false},
                  {R"(<e smooth="1"/>)", true}};
    // The second argument is the default, which applies when the element has no smooth attribute.
    // "1" is read as true and "yes" is not.
    for (const auto& s : smooth) {
        SCOPED_TRACE(s.element);
        EXPECT_EQ(PxUI::loadSmooth(element(s.element), true), s.expected);
    }
}

TEST_F(PxUIBuildersTest, NineSlicesAndTileTests) {
    auto ui = load(R"(<data>
        <chrome id="none" width="0"/>
        <nine_slice id="upside" height="-4"/>
        <nineslice id="panel" src="panel" width="50" height="30" slice9="4,4,28,12" tile="TRUE"/>
        <tile_test id="tiles" width="100" height="60"/>
        <tile_test id="tiny" width="3" height="3"/>
        <tile_test id="no_columns" tiles_w="0" tiles_h="-2" width="40" height="20"/>
    </data>)");
    // A width of 0 or a negative height builds no widget and does not fail the load, so the id is
    // simply not found.
    EXPECT_FALSE(ui->getAsset("none", false));
    EXPECT_FALSE(ui->getAsset("upside", false));
    auto panel = get<PxUI9SliceSprite>(*ui, "panel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->get_width(), 50);
    EXPECT_EQ(panel->get_height(), 30);
    // The tile attribute is given as the word "TRUE" and not as a number. It stands for tiling in
    // both directions, whatever its case.
    EXPECT_EQ(panel->_tile, PxUI9SliceSprite::TILE_BOTH);

    // Without a source, a tab menu's back is the flat chrome and any other
    // panel the nine-slice's own default; a source is the game's image.
    struct Source {
        const char* element;
        const char* context;
        std::string asset;
    } sources[] = {
        {R"(<chrome width="20" height="20"/>)", "tab_menu", "pxl/pxl-ui/img/chrome_flat.png"},
        {R"(<chrome width="20" height="20"/>)", "", PxUI9SliceSprite::DEFAULT_SOURCE},
        {R"(<chrome src="panel" width="20" height="20"/>)", "tab_menu", "assets/gfx/panel.png"},
    };
    // The context string is joined into the trace because two cases use the same element and
    // differ only in where the panel is used.
    for (const auto& c : sources) {
        SCOPED_TRACE(std::string(c.context) + " " + c.element);
        auto panel = ui->_load9SliceSprite(element(c.element), c.context);
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->_asset_id, c.asset);
        // The panel comes straight from the builder and belongs to no layout, so it is destroyed
        // by hand.
        panel->destroy();
    }

    // Tiles are square, so the smaller side decides. Two each way in 100 x 60 leave 50 and 30,
    // giving 30. In 3 x 3 they would be 1, and the size is held at 2. Counts of 0 and -2 are taken
    // as one tile, so 40 x 20 gives 20.
    struct Case {
        const char* name;
        std::int32_t tileSize;
    } cases[] = {{"tiles", 30}, {"tiny", 2}, {"no_columns", 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto tiles = get<PxUITileTest>(*ui, c.name);
        ASSERT_TRUE(tiles);
        EXPECT_EQ(tiles->tileWidth, c.tileSize);
    }
}

// Shapes ------------------------------------------------------------------------------

TEST_F(PxUIBuildersTest, BoxesShareTheirOutlines) {
    auto ui = load(R"(<data>
        <box id="a" width="20" height="10"/>
        <box id="b" width="20" height="10"/>
        <box id="thick" width="20" height="10" thickness="2"/>
        <box id="bounded" height="4"><min_size height="6"/><min_size height="0"/></box>
    </data>)");
    // The key is made of size, colour and thickness. The colour appears as a signed number:
    // -16777216 is 0xFF000000, opaque black, which with thickness 1 is the default here.
    auto graphic = PxG::bitmap->getByKey("20x10:-16777216:1");
    ASSERT_TRUE(graphic);
    auto a = get<PxUISprite>(*ui, "a");
    // Both boxes point at the very same bitmap and not at equal copies. Drawing into one box's
    // pixels would therefore change the other as well.
    EXPECT_EQ(a->get_pixels(), graphic->bitmap);
    EXPECT_EQ(get<PxUISprite>(*ui, "b")->get_pixels(), graphic->bitmap);
    // The first and the last pixel belong to the outline, and 1, 1 is already inside it. The box
    // is a frame one pixel thick with a transparent middle.
    EXPECT_EQ(graphic->bitmap->getPixel32(0, 0), 0xFF000000u);
    EXPECT_EQ(graphic->bitmap->getPixel32(19, 9), 0xFF000000u);
    EXPECT_EQ(graphic->bitmap->getPixel32(1, 1), 0u);
    // A different thickness gives a different key, so the thick box does not share the thin one's
    // picture.
    EXPECT_TRUE(PxG::bitmap->getByKey("20x10:-16777216:2"));
    // The height of 4 is raised to the first minimum, 6. The second minimum of 0 does not lower it
    // again.
    EXPECT_EQ(get<PxUISprite>(*ui, "bounded")->get_height(), 6);
    EXPECT_TRUE(mentions(errorOf([&] { load(R"(<data><box color="zz"/></data>)"); }),
                         "U.parseHex() unable to parse hex String zz"));
}

TEST_F(PxUIBuildersTest, LinesBarsAndRegions) {
    auto ui = load(R"(<data>
        <line id="h" axis="horz" thickness="2" width="100"/>
        <line id="v" axis="vertical" height="50" thickness="3"/>
        <line id="d" axis="diagonal" height="50"/>
        <line id="thin" axis="h" width="30" height="4"/>
        <bar id="plain"/>
        <bar id="half" value="25" min="0" max="50" border_color="0xff000000"/>
        <bar id="graded" colors="0xff000000,0xffffffff"/>
        <bar id="one_side" width="40"/>
        <region id="small" width="0.5"/>
        <region id="hidden" visible="false"/>
    </data>)");
    // "horz" and "h" are both read as horizontal, and the unknown "diagonal" ends up vertical. The
    // diagonal line has neither a thickness nor a width, so its thickness is the default 10.
    struct Case {
        const char* name;
        LineAxis axis;
        double length, thickness;
    } lines[] = {{"h", LineAxis::HORIZONTAL, 100, 2},
                 {"v", LineAxis::VERTICAL, 50, 3},
                 {"d", LineAxis::VERTICAL, 50, 10},
                 // Without a thickness the size across decides it.
                 {"thin", LineAxis::HORIZONTAL, 30, 4}};
    for (const auto& c : lines) {
        SCOPED_TRACE(c.name);
        auto line = get<PxUILine>(*ui, c.name);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->axis, c.axis);
        EXPECT_EQ(line->length, c.length);
        EXPECT_EQ(line->thickness, c.thickness);
    }

    auto plain = get<PxUIBar>(*ui, "plain");
    ASSERT_TRUE(plain);
    // A bar without attributes is 100 x 10, full at 100, red and filled from left to right.
    EXPECT_EQ(plain->barWidth, 100);
    EXPECT_EQ(plain->barHeight, 10);
    EXPECT_EQ(plain->value, 100);
    // Colours are kept in the style as signed 32-bit integers, so the expected value is converted
    // in the same way before the comparison.
    EXPECT_EQ(plain->style.field("filledColor").asInt(), static_cast<std::int32_t>(0xFFFF0000u));
    EXPECT_TRUE(plain->style.field("borderColor").isNull());
    EXPECT_EQ(plain->fillDirection, PxBarFillDirection::LEFT_TO_RIGHT);
    auto half = get<PxUIBar>(*ui, "half");
    EXPECT_EQ(half->value, 25);
    EXPECT_EQ(half->style.field("borderColor").asInt(), static_cast<std::int32_t>(0xFF000000u));
    auto graded = get<PxUIBar>(*ui, "graded");
    // A list of colours takes the place of the single fill colour, which is then null instead of
    // the default red.
    EXPECT_TRUE(graded->style.field("filledColor").isNull());
    EXPECT_EQ(graded->style.field("filledColors").asArray()->size(), 2u);
    auto oneSide = get<PxUIBar>(*ui, "one_side");
    EXPECT_EQ(oneSide->barWidth, 40);
    // One given side does not stretch the other: the height stays at the default 10.
    EXPECT_EQ(oneSide->barHeight, 10);

    // A width of half a pixel becomes 1, so a region does not end up without a width.
    EXPECT_EQ(get<PxUIRegion>(*ui, "small")->get_width(), 1);
    EXPECT_FALSE(get<PxUIRegion>(*ui, "hidden")->visible);
}

// Tooltips and the cursor -----------------------------------------------------------

TEST_F(PxUIBuildersTest, TooltipData) {
    auto ui = load(R"(<data>
        <default id="tooltip" background="0xff101010"/>
        <definition id="wide" pad_left="7"/>
    </data>)");
    // The tooltip's own text becomes the title. The layout's default named "tooltip" supplies the
    // style, here the background, to an element that does not set it.
    lang::Dynamic save = ui->_loadTooltipData(element(R"(<tooltip text="Save"/>)"));
    EXPECT_EQ(save.field("title").toString(), "Save");
    EXPECT_EQ(save.field("body").toString(), "");
    lang::Dynamic style = save.field("style");
    auto offset = lang::fromDynamic<std::shared_ptr<PxPoint>>(style.field("titleOffset"));
    ASSERT_TRUE(offset);
    EXPECT_EQ(offset->x, 0);
    // -1 stands where no title width was given, and the offset is a real point at 0 instead of
    // null.
    EXPECT_EQ(style.field("titleWidth").asInt(), -1);
    auto format = lang::fromDynamic<std::shared_ptr<FontDef>>(style.field("titleFormat"));
    ASSERT_TRUE(format);
    EXPECT_EQ(format->format.color, 0xFF000000u);
    EXPECT_EQ(style.field("background").asInt(), static_cast<std::int32_t>(0xFF101010u));
    for (const char* side : {"leftPadding", "rightPadding", "topPadding", "bottomPadding"})
        EXPECT_EQ(style.field(side).asInt(), 0) << side;
    EXPECT_TRUE(style.field("autoSizeHorizontal").asBool());
    // A missing arrow attribute leaves null, while an empty one, in the second tooltip, gives an
    // empty string. The two cases are kept apart.
    EXPECT_TRUE(style.field("arrow").isNull());

    lang::Dynamic other = ui->_loadTooltipData(element(
        R"(<tooltip text="A" background="0xff00ff00" pad_all="4" auto_size_horizontal="false" use_def="wide" arrow="">
             <title text="B"/><body text="" x="3" width="50"/><anchor x="left"/></tooltip>)"));
    // The title child overrides the text attribute, "B" over "A".
    EXPECT_EQ(other.field("title").toString(), "B");
    EXPECT_EQ(other.field("body").toString(), "");
    lang::Dynamic otherStyle = other.field("style");
    EXPECT_EQ(otherStyle.field("background").asInt(), static_cast<std::int32_t>(0xFF00FF00u));
    // The element's own pad_all of 4 prevails over the pad_left of 7 in the definition it uses,
    // just as its own background replaces the default one.
    EXPECT_EQ(otherStyle.field("leftPadding").asInt(), 4);
    EXPECT_FALSE(otherStyle.field("autoSizeHorizontal").asBool());
    EXPECT_EQ(otherStyle.field("bodyWidth").asInt(), 50);
    EXPECT_EQ(lang::fromDynamic<std::shared_ptr<PxPoint>>(otherStyle.field("bodyOffset"))->x, 3);
    EXPECT_EQ(otherStyle.field("arrow").toString(), "");
    EXPECT_TRUE(lang::fromDynamic<std::shared_ptr<Anchor>>(other.field("anchor")));
    EXPECT_EQ(lang::fromDynamic<std::shared_ptr<Anchor>>(other.field("anchor"))->x->side, "left");
}

TEST_F(PxUIBuildersTest, TooltipsRegisterWithTheScreen) {
    auto ui = load(R"(<data>
        <button id="ok" label="OK"><tooltip text="Fine"/></button>
        <checkbox id="check"><tooltip text="Tick"/></checkbox>
        <text id="quiet" text="no tooltip"/>
    </data>)");
    // Finds the title registered for a sprite, comparing by identity. It returns "-" when the
    // manager has no entry for it.
    auto find = [&](const std::shared_ptr<PxSprite>& sprite) -> std::string {
        for (const auto& entry : host->manager->list)
            if (entry->btn == sprite) return entry->data.field("title").toString();
        return "-";
    };
    // The text without a tooltip adds no entry, so the count is two and not three.
    EXPECT_EQ(host->manager->list.size(), 2u);
    EXPECT_EQ(find(get<PxUIButton>(*ui, "ok")), "Fine");
    // A check box registers its inner button and not itself. A search for the check box would find
    // nothing.
    EXPECT_EQ(find(get<PxUICheckBox>(*ui, "check")->button), "Tick");
}

TEST_F(PxUIBuildersTest, CursorLists) {
    auto none = load(R"(<data><button id="ok" label="OK"/></data>)");
    // Without a cursor element the list of lists stays null, and so code that reads it has to
    // check first, as is done below.
    EXPECT_FALSE(none->cursorLists);
    auto ui = load(R"(<data>
        <button id="ok" label="OK"/><button id="cancel" label="No"/>
        <cursor><list ids="ok,cancel,missing"/></cursor>
        <cursor><list ids="cancel"/><list ids="OK, ok"/></cursor>
    </data>)");
    ASSERT_TRUE(ui->cursorLists);
    const auto& lists = *ui->cursorLists;
    // The lists of both cursor elements are joined in document order: one from the first and two
    // from the second.
    ASSERT_EQ(lists.size(), 3u);
    // An id that names no widget is dropped, and the others keep their order.
    EXPECT_EQ(lists[0], (std::vector<PxUI::Widget>{ui->getAsset("ok"), ui->getAsset("cancel")}));
    EXPECT_EQ(lists[1], (std::vector<PxUI::Widget>{ui->getAsset("cancel")}));
    // Ids are matched exactly. "OK" differs in case, and the second id keeps the space after the
    // comma, so neither is found. The list stays in place although it is empty, which keeps the
    // positions of the lists as written.
    EXPECT_TRUE(lists[2].empty());
}

}  // namespace
