/*
 * Feeds key presses, clicks, setter calls and game steps to text input fields and checks what
 * comes out: text, caret, focus, reported actions and the sprites around the field. The fixture's
 * fields report through a callback into one shared list, so a test can compare both the order and
 * the content of the reports. Caret positions count characters and run from 0 to the text's
 * length, with -1 standing for none. Pixel checks rely on the text starting 2 pixels inside the
 * field. The tables destroy their field at the end of a row, so that a focused one does not stay
 * behind.
 */
#include "pxl/addons/ui/text/PxInputText.h"

#include "lang/Exception.h"
#include "platform/text/TextField.h"
#include "pxl/PxSprite.h"
#include "pxl/addons/ui/layout/Regex.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/math/PxPoint.h"
#include "pxl/util/PxTimer.h"
#include "tests/pxl/addons/ui/GameWidgetTestEnv.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Checked when compiling: a field is handled through its shared pointer, and copying one by value
// does not compile.
static_assert(!std::is_copy_constructible_v<PxInputText>);

namespace {

// These are key codes, not characters. A key event carries both, and the character decides what is
// typed: key 65 with 'x' types an x.
constexpr int BACKSPACE = 8, ENTER = 13, SHIFT = 16, CONTROL = 17, ESCAPE = 27, END = 35, HOME = 36, LEFT = 37,
              RIGHT = 39, DELETE = 46, BACKSLASH = 220;

class PxInputTextTest : public widgettest::GameWidgetTest {
protected:
    // A focused field at (10, 10), 150 wide, whose callback writes
    // "action:text" into `actions`.
    std::shared_ptr<PxInputText> field(const std::string& text = "", bool focus = true) {
        auto f = keep(lang::make<PxInputText>(10, 10, 150, text));
        // Captures the fixture, so the field must not report after the fixture is gone. Tests that
        // need another reaction replace the callback.
        f->callback = [this](std::string t, std::string action) { actions.push_back(action + ":" + t); };
        f->set_hasFocus(focus);
        return f;
    }
    // Shared by the fields of a test, so a table clears it before each row.
    std::vector<std::string> actions;
};

}  // namespace

TEST_F(PxInputTextTest, KeysEditTheText) {
    // Keys: a character types it, <n> presses key code n with no character.
    struct Case {
        const char* label;
        std::string text;
        std::int32_t caret;
        // Sent in order to the same field, so a row can show how one key builds on the one before
        // it.
        std::vector<std::pair<int, int>> keys;  // key code, character code
        std::string expectText;
        std::int32_t expectCaret;
        std::vector<std::string> expectActions;
        // Rows that stop earlier get these values: no filter, the case as typed, and a maximum
        // length of 0, which sets no limit.
        std::int32_t filterMode = PxInputText::NO_FILTER;
        std::int32_t forceCase = PxInputText::ALL_CASES;
        std::int32_t maxLength = 0;
    } cases[] = {
        {"typing inserts at the caret", "abc", 1, {{65, 'x'}}, "axbc", 2, {"input:axbc"}},
        {"typing at the end", "abc", 3, {{65, 'd'}}, "abcd", 4, {"input:abcd"}},
        {"left", "abc", 2, {{LEFT, 0}}, "abc", 1, {}},
        {"left at the start", "abc", 0, {{LEFT, 0}}, "abc", 0, {}},
        {"right", "abc", 1, {{RIGHT, 0}}, "abc", 2, {}},
        {"right at the end", "abc", 3, {{RIGHT, 0}}, "abc", 3, {}},
        {"end", "abc", 0, {{END, 0}}, "abc", 3, {}},
        {"home", "abc", 3, {{HOME, 0}}, "abc", 0, {}},
        {"backspace removes the character before the caret", "abc", 2, {{BACKSPACE, 0}}, "ac", 1,
         {"backspace:ac"}},
        {"backspace at the start", "abc", 0, {{BACKSPACE, 0}}, "abc", 0, {}},
        {"delete removes the character at the caret", "abc", 1, {{DELETE, 0}}, "ac", 1, {"delete:ac"}},
        {"delete at the end", "abc", 3, {{DELETE, 0}}, "abc", 3, {}},
        {"enter reports and changes nothing", "abc", 1, {{ENTER, 13}}, "abc", 1, {"enter:abc"}},
        {"shift, control, escape and backslash never type", "abc", 1,
         {{SHIFT, 'A'}, {CONTROL, 'c'}, {ESCAPE, 27}, {BACKSLASH, '\\'}}, "abc", 1, {}},
        {"other keys without a character do nothing", "abc", 1, {{112, 0}}, "abc", 1, {}},
        {"digits only: a letter is dropped", "", 0, {{65, 'a'}}, "", 0, {}, PxInputText::ONLY_NUMERIC},
        {"digits only: a digit goes in", "", 0, {{55, '7'}}, "7", 1, {"input:7"}, PxInputText::ONLY_NUMERIC},
        {"upper case letters only", "", 0, {{81, 'q'}, {49, '1'}}, "Q", 1, {"input:Q"}, PxInputText::ONLY_ALPHA,
         PxInputText::UPPER_CASE},
        {"lower case", "", 0, {{81, 'Q'}}, "q", 1, {"input:q"}, PxInputText::NO_FILTER, PxInputText::LOWER_CASE},
        {"letters and digits", "", 0, {{65, '-'}, {65, 'b'}, {50, '2'}}, "b2", 2, {"input:b", "input:b2"},
         PxInputText::ONLY_ALPHANUMERIC},
        {"a maximum length of 3 takes three characters", "", 0, {{65, 'a'}, {65, 'b'}, {65, 'c'}, {65, 'd'}},
         "abc", 3, {"input:a", "input:ab", "input:abc"}, PxInputText::NO_FILTER, PxInputText::ALL_CASES, 3},
        // A position past the text leaves the caret at -1, which edits as
        // the start of the text.
        {"delete with the caret at -1", "ab", 9, {{DELETE, 0}}, "ab", -1, {"delete:ab"}},
        {"typing with the caret at -1", "ab", 9, {{65, 'x'}}, "xab", 0, {"input:xab"}},
        {"backspace with the caret at -1", "ab", 9, {{BACKSPACE, 0}}, "ab", -1, {}},
        {"characters count, not bytes", "añb", 3, {{BACKSPACE, 0}, {LEFT, 0}, {65, 0x00E9}}, "aéñ", 2,
         {"backspace:añ", "input:aéñ"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        actions.clear();
        auto f = field(c.text);
        // The filter, the case and the limit come before the caret, because the first two rewrite
        // the text already there and could move it.
        f->set_filterMode(c.filterMode);
        f->set_forceCase(c.forceCase);
        f->maxLength = c.maxLength;
        // Position 9 in "ab" becomes -1. Typing x there inserts at the start and moves the caret
        // on by one, which gives "xab" and 0.
        f->set_caretIndex(c.caret);
        // For "añb" with the caret at 3: backspace leaves "añ" and 2, left gives 1, and é goes in
        // between for "aéñ" and 2. Counting bytes would split the ñ, which takes two in UTF-8.
        for (auto [code, character] : c.keys) keyDown(code, character);
        EXPECT_EQ(f->text, c.expectText);
        EXPECT_EQ(f->caretIndex, c.expectCaret);
        EXPECT_EQ(actions, c.expectActions);
        // The keys are not addressed to a field, so this focused one could otherwise take the next
        // row's keys and report them too.
        f->destroy();
    }
}

TEST_F(PxInputTextTest, AnUnfocusedFieldIgnoresKeys) {
    auto f = field("abc", false);
    type("x");
    press(BACKSPACE);
    press(ENTER);
    EXPECT_EQ(f->text, "abc");
    // The callback is set even without focus, so an empty list proves that nothing was reported.
    EXPECT_TRUE(actions.empty());
}

TEST_F(PxInputTextTest, EnterNeverBreaksALine) {
    auto f = field("abc");
    // Several lines make the text field multiline, where Enter would normally insert a break; here
    // it still only reports.
    f->set_lines(3);
    press(ENTER);
    EXPECT_EQ(f->text, "abc");
    EXPECT_EQ(actions, (std::vector<std::string>{"enter:abc"}));
}

TEST_F(PxInputTextTest, FiltersApplyToTheTextAlready) {
    auto f = field("ab12");
    // The setter filters the present text at once: "ab12" loses its letters.
    f->set_filterMode(PxInputText::ONLY_NUMERIC);
    EXPECT_EQ(f->text, "12");
    // Lifting the filter does not bring removed characters back, so the test sets a new text.
    f->set_filterMode(PxInputText::NO_FILTER);
    f->set_text("Hello, World 7");
    f->set_forceCase(PxInputText::UPPER_CASE);
    EXPECT_EQ(f->text, "HELLO, WORLD 7");
    // The comma, the spaces and the digit go, while the upper case forced before stays.
    f->set_filterMode(PxInputText::ONLY_ALPHA);
    EXPECT_EQ(f->text, "HELLOWORLD");

    // A custom pattern removes what it matches; without one nothing is.
    f->set_forceCase(PxInputText::ALL_CASES);
    f->set_text("banana");
    f->set_filterMode(PxInputText::CUSTOM_FILTER);
    EXPECT_EQ(f->text, "banana");
    // Assigning the pattern alone filters nothing; setting the mode again applies it. The "g" flag
    // makes it remove every match, so "banana" loses each a and n and leaves "b".
    f->customFilterPattern = lang::make<Regex>("[an]", "g");
    f->set_filterMode(PxInputText::CUSTOM_FILTER);
    EXPECT_EQ(f->text, "b");
}

TEST_F(PxInputTextTest, AnUnknownFilterModeIsRefusedAndNeverThrowsFromAKey) {
    auto f = field("ab");
    try {
        f->set_filterMode(5);
        FAIL() << "no error";
    } catch (const lang::Exception& error) {
        EXPECT_STREQ(error.what(), "PxInputText: Unknown filterMode (5)");
    }
    // The mode is checked before anything is stored, so a refused one leaves both mode and text as
    // they were.
    EXPECT_EQ(f->filterMode, PxInputText::NO_FILTER);
    EXPECT_EQ(f->text, "ab");

    // A mode written past the setter: typing drops the key.
    f->filterMode = 9;
    EXPECT_NO_THROW(type("c"));
    EXPECT_EQ(f->text, "ab");
    // The same filter call still throws when made directly; only the key handling keeps the
    // exception in.
    EXPECT_THROW(f->filter("c"), lang::Exception);
}

TEST_F(PxInputTextTest, ACallbackThatRewritesTheTextKeepsTheCaretInside) {
    auto f = field("abc");
    // Captures the pointer by reference: a copy stored in the field's own callback would make the
    // field own itself and never be freed.
    f->callback = [&f](std::string, std::string action) {
        if (action == "input") f->set_text("");
    };
    f->set_caretIndex(3);
    // The text is "abcd" when the callback empties it. A caret left at 4 would lie outside, so it
    // has to come back to 0.
    type("d");
    EXPECT_EQ(f->text, "");
    EXPECT_EQ(f->caretIndex, 0);
    type("e");
    EXPECT_EQ(f->text, "");

    // Without a callback, typing must still work and simply report nothing.
    f->callback = nullptr;
    type("xy");
    EXPECT_EQ(f->text, "xy");
    EXPECT_EQ(f->caretIndex, 2);
}

TEST_F(PxInputTextTest, ClicksMoveTheFocus) {
    int gained = 0, lost = 0;
    auto f = field("hello", false);
    f->focusGained = [&] { ++gained; };
    f->focusLost = [&] { ++lost; };
    auto other = field("other", false);
    // Moved down so that the two fields do not overlap and a click hits only one of them.
    other->set_y(60);
    std::vector<std::shared_ptr<PxBasic>> both{f, other};

    clickAt(12, 14, both);
    EXPECT_TRUE(f->hasFocus);
    EXPECT_FALSE(other->hasFocus);
    EXPECT_EQ(f->caretIndex, 5) << "the first click leaves the caret after the text";
    EXPECT_TRUE(f->caret->visible);

    // The text starts at x = 12 (10 plus 2), so 13 is inside the "h" and gives index 0. The field
    // already had the focus, so focusGained stays at one call.
    clickAt(13, 14, both);
    EXPECT_EQ(gained, 1);
    EXPECT_EQ(f->caretIndex, 0) << "a click on the focused field picks the character";

    clickAt(100, 100, both);
    EXPECT_FALSE(f->hasFocus);
    EXPECT_FALSE(f->caret->visible);
    EXPECT_EQ(lost, 1);
    // A further click outside finds no focus to lose, so focusLost is not called again.
    clickAt(100, 100, both);
    EXPECT_EQ(lost, 1);
}

TEST_F(PxInputTextTest, TheCaretBlinksOnTheClockAndStopsWithTheField) {
    auto f = field("abc", false);
    // Focused only now, so the blinking starts here and the steps below count from it.
    f->set_hasFocus(true);
    EXPECT_TRUE(f->caret->visible);
    // Steps of 1/60 s add up to 0.5 s in 30 steps, give or take the last
    // bit of a double.
    for (int i = 0; i < 29; ++i) step();
    EXPECT_TRUE(f->caret->visible);
    // Steps 30 and 31: the second one makes up for rounding at the 0.5 s mark.
    step();
    step();
    EXPECT_FALSE(f->caret->visible) << "hidden after 0.5 s";
    // 31 + 28 = 59 steps, just short of 1 s; the two that follow pass it.
    for (int i = 0; i < 28; ++i) step();
    EXPECT_FALSE(f->caret->visible);
    step();
    step();
    EXPECT_TRUE(f->caret->visible) << "shown again after 1 s";

    // Kept because the field lets go of its parts in destroy, and the timer must be seen to have
    // left its manager.
    auto timer = f->_caretTimer;
    f->destroy();
    EXPECT_FALSE(timer->active);
    EXPECT_FALSE(timer->_inManager);
    EXPECT_EQ(f->caret, nullptr);
    // More than the 30 steps of one blink, so a timer still running would fire on the destroyed
    // field. A second destroy must do no harm either.
    for (int i = 0; i < 40; ++i) step();
    f->destroy();
}

TEST_F(PxInputTextTest, TheCaretFollowsTheText) {
    auto f = field("");
    EXPECT_EQ(f->caret->x, 10 + 2) << "an empty text";
    EXPECT_EQ(f->caret->y, 10 + 2);

    type("ab");
    // The boxes are relative to the field, not to the screen, so the field's x of 10 is added in
    // the caret checks.
    auto a = f->getCharBoundaries(0), b = f->getCharBoundaries(1);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->x, 2);
    EXPECT_EQ(a->y, 2);
    EXPECT_EQ(b->x, a->x + a->width);
    // After the last character the caret stands at that character's right edge; before a character
    // it stands at its left edge.
    EXPECT_EQ(f->caret->x, 10 + b->x + b->width);
    press(LEFT);
    EXPECT_EQ(f->caret->x, 10 + b->x);
    // The two ends differ: an index past the text gives the last character's box, a negative one
    // gives none.
    EXPECT_EQ(f->getCharBoundaries(9)->x, b->x) << "past the end: the last character";
    EXPECT_FALSE(f->getCharBoundaries(-1));

    // Positions past the text are no caret position.
    EXPECT_EQ(f->set_caretIndex(9), -1);
}

TEST_F(PxInputTextTest, ALongTextScrollsToKeepTheCaretInView) {
    // Only 40 pixels wide and created without a text, so the 26 letters typed cannot fit and the
    // field has to scroll.
    auto f = keep(lang::make<PxInputText>(10, 10, 40, std::optional<std::string>()));
    f->set_hasFocus(true);
    type("abcdefghijklmnopqrstuvwxyz");
    ASSERT_GT(f->textField->scrollH(), 0);
    EXPECT_LE(f->caret->x, 10 + 40 - 2) << "never past the field's right edge";
    const auto scroll = f->textField->scrollH();

    // A point maps through the scroll to the character under it.
    const auto last = f->getCharBoundaries(25);
    // The box is measured in the unscrolled text, so the scroll and the 2-pixel gutter come off,
    // and one pixel is added to land inside the character.
    EXPECT_EQ(f->getCharIndexAtPoint(last->x - scroll - 2 + 1, 0), 25);
    // The width is not used; the call brings the picture up to date before it is copied. It is
    // repeated after the scroll has changed.
    f->get_width();
    // A copy of the pixels, because the redraw may write into the same bitmap.
    const auto scrolledPicture = f->graphic->bitmap->clone();
    press(HOME);
    EXPECT_EQ(f->textField->scrollH(), 0);
    f->get_width();
    EXPECT_NE(f->graphic->bitmap->pixels(), scrolledPicture->pixels()) << "the picture shows the new scroll";
    EXPECT_EQ(f->caret->x, 10 + 2);
    EXPECT_EQ(f->getCharIndexAtPoint(0, 0), 0);
    EXPECT_EQ(f->getCharIndexAtPoint(1000, 0), 26) << "after the last character";
}

// A point maps to the character drawn under it also when the text is
// centred or set to the right: "aaa" (three characters w wide) in a field
// 150 wide.
TEST_F(PxInputTextTest, PointsFindTheCharacterUnderThemInEveryAlignment) {
    // The point is a function of w because the character width is known only once the text has
    // been laid out.
    struct Case {
        const char* label;
        const char* align;
        // Centred, "aaa" runs from 75 - 1.5w to 75 + 1.5w: 75 is the middle of the second
        // character, and 75 + 2w lies past the end and gives 3. Set to the right it starts at 150
        // - 3w, so 150 - 3.5w lies before it and gives 0.
        std::function<double(double w)> x;
        std::int32_t index;
    } cases[] = {
        {"left: the second character", "left", [](double w) { return 1.5 * w; }, 1},
        {"left: the field's middle lies past the text", "left", [](double) { return 75.0; }, 3},
        {"centred: the middle character", "center", [](double) { return 75.0; }, 1},
        {"centred: the first character", "center", [](double w) { return 75 - w; }, 0},
        {"centred: the last character", "center", [](double w) { return 75 + w; }, 2},
        {"centred: right of the text", "center", [](double w) { return 75 + 2 * w; }, 3},
        {"right: the last character, at the right edge", "right", [](double w) { return 150 - 0.5 * w; }, 2},
        {"right: the first character", "right", [](double w) { return 150 - 2.5 * w; }, 0},
        {"right: left of the text", "right", [](double w) { return 150 - 3.5 * w; }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto f = field("aaa");
        f->set_alignment(std::string(c.align));
        // The same text is set again so that it is laid out with the new alignment.
        f->set_text("aaa");
        ASSERT_EQ(f->getAlignStr(), c.align);
        const double w = f->getCharBoundaries(0)->width;
        // With a width of 0 many of the points would coincide and the rows would prove little.
        ASSERT_GT(w, 0);
        EXPECT_EQ(f->getCharIndexAtPoint(c.x(w), 0), c.index);
        f->destroy();
    }
}

TEST_F(PxInputTextTest, SettersAndTheirLimits) {
    auto f = field("abc");
    // The setter hands back the value it was given, while the field itself keeps at least one
    // line.
    EXPECT_EQ(f->set_lines(0), 0);
    EXPECT_EQ(f->lines, 1);
    f->set_lines(2);
    EXPECT_TRUE(f->textField->wordWrap());
    EXPECT_TRUE(f->textField->multiline());

    // Without a list of the caller's, the parameters hold just one record with the field's present
    // text.
    f->set_params(nullptr);
    ASSERT_NE(f->params, nullptr);
    ASSERT_EQ(f->params->size(), 1u);
    EXPECT_EQ((*f->params)[0].field("name").toString(), "value");
    EXPECT_EQ((*f->params)[0].field("value").toString(), "abc");

    auto mine = std::make_shared<lang::Array>(lang::Array{"go"});
    f->set_params(mine);
    EXPECT_EQ(mine->size(), 1u) << "the caller's list is left alone";
    ASSERT_EQ(f->params->size(), 2u);
    EXPECT_EQ((*f->params)[0].toString(), "go");
    // Passing the same list again replaces the parameters: still "go" and the value record, not a
    // second record after the first.
    f->set_params(mine);
    EXPECT_EQ(f->params->size(), 2u);

    f->set_passwordMode(true);
    EXPECT_TRUE(f->textField->displayAsPassword());
    // The password mode changes only what is drawn; the text can still be read in full.
    EXPECT_EQ(f->text, "abc");
}

TEST_F(PxInputTextTest, BackgroundAndBorderSprites) {
    // The last colour is the background. Fully transparent, it gives the field neither a box nor a
    // border, and turning `background` on does not change that.
    auto plain = keep(lang::make<PxInputText>(10, 10, 60, std::string("x"), 8, PxColor(0xFF000000u), PxColor(0)));
    EXPECT_EQ(plain->backgroundSprite, nullptr);
    EXPECT_EQ(plain->fieldBorderSprite, nullptr);
    plain->background = true;
    plain->calcFrame();
    EXPECT_EQ(plain->backgroundSprite, nullptr);

    auto boxed = keep(lang::make<PxInputText>(10, 10, 60, std::string("x")));
    ASSERT_NE(boxed->backgroundSprite, nullptr);
    EXPECT_EQ(boxed->backgroundSprite->get_width(), 60);
    // One pixel of border on each side: 60 + 2 wide, starting at 10 - 1. Moving the field moves
    // both sprites with it.
    EXPECT_EQ(boxed->fieldBorderSprite->get_width(), 62);
    EXPECT_EQ(boxed->fieldBorderSprite->x, 9);
    boxed->set_x(30);
    EXPECT_EQ(boxed->fieldBorderSprite->x, 29);
    EXPECT_EQ(boxed->backgroundSprite->x, 30);
    // A plain member, so calcFrame has to run for it to count. With no thickness the border sprite
    // is hidden but kept.
    boxed->fieldBorderThickness = 0;
    boxed->calcFrame();
    EXPECT_FALSE(boxed->fieldBorderSprite->visible);
}

TEST_F(PxInputTextTest, CaretPicturesAreSharedByLook) {
    struct Case {
        const char* label;
        PxTextBorderStyle style;
        double borderSize;
        // Holds size, text colour and border, with colours as signed 32-bit numbers: 0xFF000000 is
        // -16777216. The border colour set below has no alpha but counts as opaque, 0xFFFF0000,
        // which is -65536.
        std::string key;
        // The bare caret is 1 x 10. A shadow of 2 adds its size once, 3 x 12, and needs no offset.
        // An outline of 1.5 adds it on both sides, 4 x 13, and is shifted by 1.5 so that the bar
        // itself stays in place.
        double width, height, offset;
    } cases[] = {
        {"no border", PxTextBorderStyle::NONE, 1, "caret1x10c:-16777216b:NONE,1,-65536", 1, 10, 0},
        {"shadow", PxTextBorderStyle::SHADOW, 2, "caret3x12c:-16777216b:SHADOW,2,-65536", 3, 12, 0},
        {"outline", PxTextBorderStyle::OUTLINE, 1.5, "caret4x13c:-16777216b:OUTLINE,1.5,-65536", 4, 13, 1.5},
        {"fast outline", PxTextBorderStyle::OUTLINE_FAST, 1, "caret3x12c:-16777216b:OUTLINE_FAST,1,-65536", 3, 12,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto f = field("ab");
        f->set_borderStyle(c.style);
        f->set_borderColor(PxColor(0x00FF0000u));
        f->set_borderSize(c.borderSize);
        f->calcFrame();
        ASSERT_NE(f->caret->graphic, nullptr);
        EXPECT_EQ(f->caret->graphic->key, std::optional<std::string>(c.key));
        EXPECT_EQ(f->caret->width, c.width);
        EXPECT_EQ(f->caret->height, c.height);
        EXPECT_EQ(f->caret->offset->x, c.offset);

        auto twin = field("cd");
        twin->set_borderStyle(c.style);
        twin->set_borderColor(PxColor(0x00FF0000u));
        twin->set_borderSize(c.borderSize);
        twin->calcFrame();
        // Another text but the same look: both carets use the very same graphic, not just an equal
        // one.
        EXPECT_EQ(twin->caret->graphic, f->caret->graphic);
    }
}

// A change of the text lays it out a fixed number of times, however long it
// is: finding each character's box by laying out every shorter text made a
// keystroke cost the square of the length (4,000 typed characters took
// minutes). The boxes still run on from one another to the text's width.
TEST_F(PxInputTextTest, AChangeLaysTheTextOutOnceNotOncePerCharacter) {
    const int n = 3000;
    auto f = field("");
    std::string text;
    // Repeats seven different letters (a, d, g, j, m, p, s), so the boxes are not tested on a
    // single character.
    for (int i = 0; i < n; ++i) text += static_cast<char>('a' + i % 7 * 3 % 26);
    // The counter belongs to the class and keeps running, so only differences between two readings
    // are used.
    const auto before = platform::TextField::charactersLaidOut();
    f->set_text(text);
    // Allows four passes over the text, 12,000 characters. Laying out every shorter text would
    // take about 3000 * 3000 / 2, or 4.5 million.
    EXPECT_LE(platform::TextField::charactersLaidOut() - before, 4u * n) << "setting the text";
    // At the end of the text, so that the key below appends its z.
    f->set_caretIndex(n);
    const auto typed = platform::TextField::charactersLaidOut();
    keyDown(65, 'z');
    ASSERT_EQ(f->text, text + "z");
    EXPECT_LE(platform::TextField::charactersLaidOut() - typed, 4u * (n + 1)) << "one keystroke";

    // Starts at the left gutter. Each box must begin exactly where the one before it ended, so a
    // gap or an overlap is caught at its character. The loop runs to n inclusive because of the
    // typed z.
    double right = 2;
    for (int i = 0; i <= n; ++i) {
        const auto box = f->getCharBoundaries(i);
        ASSERT_TRUE(box);
        ASSERT_EQ(box->x, right) << "character " << i;
        ASSERT_GT(box->width, 0) << "character " << i;
        right += box->width;
    }
    EXPECT_EQ(right, 2 + f->textField->textWidth());
}
