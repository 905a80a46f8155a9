/*
 * Turns keys and clicks into edits of a text and keeps its picture and caret in step. A key-down
 * event reaches onKeyDown, which builds the new string and gives it to set_text; that measures one
 * box per character, onSetTextCheck scrolls to the caret's box, and calcFrame redraws the
 * rectangles and places the caret. Clicks take the reverse way, from a point through the boxes to
 * an index. The boxes therefore have to match the text before a caret position is worked out.
 * Edits by key are reported through onChange, while set_text called by the program is silent.
 */
#include "pxl/addons/ui/text/PxInputText.h"

#include "lang/ClassInfo.h"
#include "lang/Exception.h"
#include "lang/Std.h"
#include "platform/app/Application.h"
#include "platform/display/BitmapData.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/app/Log.h"
#include "platform/display/Stage.h"
#include "platform/text/TextField.h"
#include "pxl/PxG.h"
#include "pxl/PxSprite.h"
#include "pxl/addons/ui/layout/Regex.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/input/mouse/PxMouse.h"
#include "pxl/math/PxPoint.h"
#include "pxl/math/PxRect.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"
#include "pxl/text/PxTextAlign.h"
#include "pxl/util/PxDestroyUtil.h"
#include "pxl/util/PxTimer.h"

#include <algorithm>
#include <optional>

LANG_DEFINE_CLASS(PxInputText, "pxl.addons.ui.PxInputText", [](lang::ClassInfo& c) {
    c.property("caretIndex", &PxInputText::caretIndex, &PxInputText::set_caretIndex);
    c.property("hasFocus", &PxInputText::hasFocus, &PxInputText::set_hasFocus);
    c.property("forceCase", &PxInputText::forceCase, &PxInputText::set_forceCase);
    c.property("filterMode", &PxInputText::filterMode, &PxInputText::set_filterMode);
    c.property("lines", &PxInputText::lines, &PxInputText::set_lines);
    c.field("maxLength", &PxInputText::maxLength);
    c.field("caretWidth", &PxInputText::caretWidth);
    c.field("background", &PxInputText::background);
    c.field("fieldBorderThickness", &PxInputText::fieldBorderThickness);
})

namespace {

constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_ENTER = 13;
constexpr int KEY_SHIFT = 16;
constexpr int KEY_CONTROL = 17;
constexpr int KEY_ESCAPE = 27;
constexpr int KEY_END = 35;
constexpr int KEY_HOME = 36;
constexpr int KEY_LEFT = 37;
constexpr int KEY_RIGHT = 39;
constexpr int KEY_DELETE = 46;
constexpr int KEY_BACKSLASH = 220;


// The characters [start, end) of a text, to its end when no end is given;
// indices below 0 count as 0 (a caret at -1 reads as the start).
std::string chars(const std::string& text, std::int32_t start, std::optional<std::int32_t> endIndex = std::nullopt) {
    // With "hello", 1 and 3 the result is "el": two characters from index 1. An end at or before
    // the start gives an empty string.
    if (start < 0) start = 0;
    if (!endIndex) return lang::Std::charSubstr(text, static_cast<std::size_t>(start));
    const std::int32_t end = std::max(*endIndex, 0);
    if (end <= start) return "";
    return lang::Std::charSubstr(text, static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

// Upper or lower case of the ASCII and Latin-1 letters.
std::string changeCase(const std::string& text, bool upper) {
    std::string out;
    for (char32_t c : lang::Std::toCodePoints(text)) {
        char32_t changed = c;
        if (upper) {
            // Both alphabets keep their cases 0x20 apart, so 0xE9 becomes 0xC9. 0xF7 and 0xD7 are
            // the division and multiplication signs inside those ranges and stay as they are. 0xDF
            // and 0xFF have no partner in Latin-1 and lie outside both ranges.
            if ((c >= U'a' && c <= U'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) changed = c - 0x20;
        } else {
            if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) changed = c + 0x20;
        }
        out += lang::Std::fromCharCode(static_cast<std::int32_t>(changed));
    }
    return out;
}

// The patterns match what is to be removed, not what is kept, and are built once for all fields.
// Any mode other than the first two gets the alphanumeric pattern, so the caller has to sort out
// the remaining modes itself.
const Regex& filterPattern(std::int32_t mode) {
    static const auto alpha = lang::make<Regex>("[^a-zA-Z]*", "g");
    static const auto numeric = lang::make<Regex>("[^0-9]*", "g");
    static const auto alphanumeric = lang::make<Regex>("[^a-zA-Z0-9]*", "g");
    return mode == PxInputText::ONLY_ALPHA ? *alpha : mode == PxInputText::ONLY_NUMERIC ? *numeric : *alphanumeric;
}

const char* borderStyleName(PxTextBorderStyle style) {
    switch (style) {
        case PxTextBorderStyle::SHADOW: return "SHADOW";
        case PxTextBorderStyle::OUTLINE: return "OUTLINE";
        case PxTextBorderStyle::OUTLINE_FAST: return "OUTLINE_FAST";
        case PxTextBorderStyle::NONE: break;
    }
    return "NONE";
}

}  // namespace

void PxInputText::init(double x_, double y_, double width_, const std::optional<std::string>& text_,
                       std::int32_t size, PxColor textColor, PxColor backgroundColor_, bool embeddedFont) {
    // The base init below may call the overrides of this class. Caret, sprites and boxes do not
    // exist yet at that point, which is why the overrides test them for null.
    hasFocus = false;
    caretIndex = 0;
    caretWidth = 1;
    background = false;
    forceCase = ALL_CASES;
    maxLength = 0;
    filterMode = NO_FILTER;
    fieldBorderColor = PxColor(0xFF000000u);
    fieldBorderThickness = 1;
    backgroundColor = PxColor(0xFFFFFFFFu);
    Super::init(x_, y_, width_, text_, size, embeddedFont);

    set_backgroundColor(backgroundColor_);
    // A background colour of 0 means no background, and then the border sprite is not made either,
    // since both are created under this flag.
    background = static_cast<std::int32_t>(backgroundColor_) != 0;
    set_color(textColor);
    set_caretColor(textColor);
    caret = lang::make<PxSprite>();
    caret->makeGraphic(caretWidth, size + 2);
    _caretTimer = lang::make<PxTimer>();
    set_caretIndex(0);
    set_hasFocus(false);
    if (background) {
        fieldBorderSprite = lang::make<PxSprite>(x_, y_);
        backgroundSprite = lang::make<PxSprite>(x_, y_);
    }
    set_lines(1);
    // Remembered so that destroy removes the listener from the very stage it was added to; held
    // weakly, so the field does not keep the stage alive.
    _stage = platform::Application::currentStage();
    listenToStage(true);
    // Set again now that the caret exists, so that this pass can measure the boxes and place the
    // caret by them.
    set_text(text_.value_or(""));
    calcFrame();
}

void PxInputText::listenToStage(bool add) {
    auto stage = _stage.lock();
    if (!stage) return;
    auto listener = platform::EventListener::method(lang::self(this), &PxInputText::onKeyDown);
    if (add)
        stage->addEventListener(platform::KeyboardEvent::KEY_DOWN, listener);
    else
        stage->removeEventListener(platform::KeyboardEvent::KEY_DOWN, listener);
}

std::int32_t PxInputText::textLength() const { return static_cast<std::int32_t>(lang::Std::charLength(text)); }

void PxInputText::onChange(const std::string& action) {
    if (callback) callback(text, action);
}

void PxInputText::onKeyDown(platform::Event& event) {
    auto* key = dynamic_cast<platform::KeyboardEvent*>(&event);
    if (!key || !hasFocus) return;
    const std::int32_t length = textLength();
    switch (key->keyCode) {
        // These keys leave before the character code is looked at, so they type nothing whatever
        // code they carry.
        case KEY_SHIFT:
        case KEY_CONTROL:
        case KEY_ESCAPE:
        case KEY_BACKSLASH: return;
        case KEY_LEFT:
            if (caretIndex > 0) {
                set_caretIndex(caretIndex - 1);
                // The text is unchanged, but setting it runs onSetTextCheck, which scrolls the
                // field when the caret has moved out of view.
                set_text(text);
            }
            return;
        case KEY_RIGHT:
            if (caretIndex < length) {
                set_caretIndex(caretIndex + 1);
                set_text(text);
            }
            return;
        case KEY_END:
            set_caretIndex(length);
            set_text(text);
            return;
        case KEY_HOME:
            set_caretIndex(0);
            set_text(text);
            return;
        case KEY_BACKSPACE:
            if (caretIndex > 0) {
                // The caret moves first, so that set_text scrolls to its new place. With "abc" and
                // the caret at 2 it goes to 1, and the text becomes "a" + "c".
                set_caretIndex(caretIndex - 1);
                set_text(chars(text, 0, caretIndex) + chars(text, caretIndex + 1));
                onChange("backspace");
            }
            return;
        case KEY_DELETE:
            if (length > 0 && caretIndex < length) {
                // The caret stays where it is and the following characters move up to it: "abc"
                // with the caret at 1 becomes "ac". At the end of the text there is nothing to
                // remove and no report is made.
                set_text(chars(text, 0, caretIndex) + chars(text, caretIndex + 1));
                onChange("delete");
            }
            return;
        // Enter is only reported: no line break goes into the text, even in a field of several
        // lines.
        case KEY_ENTER: onChange("enter"); return;
        default: break;
    }
    if (key->charCode == 0) return;

    std::string typed;
    try {
        // Only the new character is filtered here. The existing text is filtered when the case or
        // the filter mode is set.
        typed = filter(lang::Std::fromCharCode(key->charCode));
    } catch (const lang::Exception& error) {
        // A key handler that throws would end the program: the key is
        // dropped instead.
        platform::Log::trace(__FILE__, __LINE__, "key dropped: " + std::string(error.what()));
        return;
    }
    if (typed.empty()) return;
    // With a limit of 5 and five characters present, one more would make 6 and is dropped without
    // a report. Only typing is limited; set_text accepts longer texts.
    if (maxLength != 0 && length + static_cast<std::int32_t>(lang::Std::charLength(typed)) > maxLength) return;
    set_text(insertSubstring(text, typed, caretIndex));
    // After set_text, unlike in Backspace: the caret is placed by the boxes of the new text, and
    // the old text may have had no character at this index. Typing "b" into "ac" at 1 gives "abc"
    // with the caret at 2.
    set_caretIndex(caretIndex + 1);
    onChange("input");
}

// The case is changed first, so a custom pattern sees the letters as they will be stored. Under
// UPPER_CASE, a pattern that names only lower-case ASCII letters finds none to remove.
std::string PxInputText::filter(const std::string& value) const {
    std::string out = value;
    if (forceCase == UPPER_CASE)
        out = changeCase(out, true);
    else if (forceCase == LOWER_CASE)
        out = changeCase(out, false);
    switch (filterMode) {
        case NO_FILTER: return out;
        case ONLY_ALPHA:
        case ONLY_NUMERIC:
        case ONLY_ALPHANUMERIC: return filterPattern(filterMode).replace(out, "");
        case CUSTOM_FILTER: return customFilterPattern ? customFilterPattern->replace(out, "") : out;
        default: break;
    }
    throw lang::Exception("PxInputText: Unknown filterMode (" + std::to_string(filterMode) + ")");
}

std::string PxInputText::insertSubstring(const std::string& s, const std::string& insert, std::int32_t index) {
    if (index == static_cast<std::int32_t>(lang::Std::charLength(s))) return s + insert;
    // An index of -1 counts as 0 in both halves, so the insert goes in front of the whole text.
    return chars(s, 0, index) + insert + chars(s, index);
}

std::optional<platform::Rectangle> PxInputText::getCharBoundaries(std::int32_t index) const {
    if (!_charBoundaries || _charBoundaries->empty() || index < 0) return std::nullopt;
    const auto& all = *_charBoundaries;
    const auto& r = static_cast<std::size_t>(index) >= all.size() ? all.back() : all[static_cast<std::size_t>(index)];
    // Given out by value because the pooled rectangle behind it is rewritten by the next text
    // change, or returned to the pool when the text gets shorter.
    return platform::Rectangle(r->x, r->y, r->width, r->height);
}

std::int32_t PxInputText::getCharIndexAtPoint(double px, double) const {
    if (!textField) return 0;
    // Converts the point to the coordinates of the boxes, which begin at 2 and do not move with
    // the scroll. With boxes 2..8 and 8..14 and no scroll, a click at 5 becomes 7 and finds
    // character 0, and a click at 7 becomes 9 and finds character 1.
    double at = px + textField->scrollH() + 2;
    if (!_charBoundaries) return 0;
    const auto& all = *_charBoundaries;
    const double fieldWidth = textField->width();
    const double textWidth = textField->textWidth();
    // Text that fits is shifted by its alignment, while the boxes are measured as if it were on
    // the left, so the shift is taken off. In a field 100 wide, centred text 40 wide starts at 30:
    // 30 + 2 - 50 + 20 = 2, the left edge of the first box.
    if (!all.empty() && fieldWidth >= textWidth) {
        const std::string align = getAlignStr();
        if (align == "center")
            at = at - fieldWidth * 0.5 + textWidth * 0.5;
        else if (align == "right")
            at = at - fieldWidth + textWidth;
    }
    // Neighbouring boxes share an edge, and a point exactly on it goes to the left one, which is
    // found first.
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i]->x <= at && at <= all[i]->x + all[i]->width) return static_cast<std::int32_t>(i);
    if (!all.empty() && at > textWidth) return static_cast<std::int32_t>(all.size());
    return 0;
}

std::int32_t PxInputText::getCaretIndex() const {
    if (!PxG::mouse) return 0;
    // The boxes know nothing of the field's place, so its position is taken off the mouse's.
    return getCharIndexAtPoint(PxG::mouse->x - x, PxG::mouse->y - y);
}

std::string PxInputText::getAlignStr() const {
    if (_defaultFormat.align) return PxTextAlign::fromDisplayKit(_defaultFormat.align);
    return "left";
}

// Makes the number of boxes equal to the count, giving surplus ones back to the pool and taking
// missing ones from it. It sets no coordinates: set_text fills them in afterwards.
void PxInputText::prepareCharBoundaries(std::int32_t count) {
    if (!_charBoundaries) _charBoundaries.emplace();
    auto& all = *_charBoundaries;
    const auto n = static_cast<std::size_t>(std::max(0, count));
    while (all.size() > n) {
        all.back()->put();
        all.pop_back();
    }
    while (all.size() < n) all.push_back(PxRect::get());
}

void PxInputText::onSetTextCheck() {
    if (!textField) return;
    // -1 stands for the last character here. A caret at the end has no box of its own and gets the
    // last one from getCharBoundaries. An empty text has no box at all, and the method ends
    // without scrolling.
    const std::int32_t index = caretIndex == -1 ? textLength() - 1 : caretIndex;
    auto r = getCharBoundaries(index);
    if (!r) return;
    const double fieldWidth = textField->width();
    std::int32_t scroll = lastScroll;
    // Scrolls just far enough to leave 2 pixels beside the character. In a field 100 wide at
    // scroll 0, a right edge at 130 is beyond 98, so the scroll becomes 32. Going back, a left
    // edge at 20 under a scroll of 50 gives 18.
    if (r->right() > lastScroll + fieldWidth - 2)
        scroll = -lang::Std::toInt(fieldWidth - 2 - r->right());
    else if (r->left() < lastScroll)
        scroll = lang::Std::toInt(r->left()) - 2;
    const std::int32_t before = textField->scrollH();
    textField->setScrollH(scroll);
    // The picture shows the field at its scroll: a new scroll needs a new
    // picture even when the text stayed.
    if (textField->scrollH() != before) _regen = true;
    calcFrame();
}

void PxInputText::toggleCaret(const std::shared_ptr<PxTimer>&) {
    if (caret) caret->set_visible(!caret->visible);
}

void PxInputText::drawSprite(const std::shared_ptr<PxSprite>& sprite) {
    if (!sprite || !sprite->visible) return;
    // Copied, not shared: the sprite returns its own point to the pool
    // when it is destroyed.
    if (sprite->scrollFactor && scrollFactor) sprite->scrollFactor.set(scrollFactor.x(), scrollFactor.y());
    sprite->set_cameras(get_cameras());
    sprite->draw();
}

PxColor PxInputText::set_caretColor(PxColor value) {
    // Only stored here. draw compares it with the sprite's colour and passes it on, and the next
    // calcFrame uses it for the caret's bitmap.
    caretColor = value;
    dirty = true;
    return value;
}

PxColor PxInputText::set_backgroundColor(PxColor value) {
    backgroundColor = value;
    calcFrame();
    return value;
}

bool PxInputText::set_passwordMode(bool value) {
    if (textField) {
        textField->setDisplayAsPassword(value);
        _regen = true;
        // The masked characters have widths of their own.
        set_text(text);
    }
    calcFrame();
    return value;
}

std::int32_t PxInputText::set_lines(std::int32_t value) {
    // Wrapping and multiline are switched together, on above one line and off otherwise; 0 is
    // turned away before it can switch either.
    if (value == 0) return 0;
    set_wordWrap(value > 1);
    if (textField) textField->setMultiline(value > 1);
    lines = value;
    calcFrame();
    return value;
}

std::int32_t PxInputText::set_forceCase(std::int32_t value) {
    forceCase = value;
    // The changed letters replace the stored text, so a later return to ALL_CASES does not bring
    // the old case back.
    set_text(filter(text));
    return value;
}

std::int32_t PxInputText::set_filterMode(std::int32_t value) {
    // Checked before it is stored, because a bad mode left in the field would make filter throw at
    // every typed character.
    if (value < NO_FILTER || value > CUSTOM_FILTER)
        throw lang::Exception("PxInputText: Unknown filterMode (" + std::to_string(value) + ")");
    filterMode = value;
    set_text(filter(text));
    return value;
}

std::shared_ptr<lang::Array> PxInputText::set_params(std::shared_ptr<lang::Array> value) {
    auto list = value ? std::make_shared<lang::Array>(*value) : std::make_shared<lang::Array>();
    list->push_back(lang::Dynamic::object({{"name", "value"}, {"value", text}}));
    params = list;
    return params;
}

bool PxInputText::set_hasFocus(bool value) {
    if (value) {
        // Focusing a focused field does nothing more, so the blinking is not restarted and the
        // caret stays put. When focus is gained, the caret goes to the end of the text.
        if (!hasFocus) {
            // The old timer is cancelled before it is replaced, so that two timers cannot toggle
            // the same caret.
            if (_caretTimer) _caretTimer->cancel();
            _caretTimer = lang::make<PxTimer>();
            _caretTimer->start(0.5, PxTimer::Callback::method(lang::self(this), &PxInputText::toggleCaret), 0);
            if (caret) caret->set_visible(true);
            set_caretIndex(textLength());
        }
    } else {
        if (caret) caret->set_visible(false);
        if (_caretTimer) _caretTimer->cancel();
    }
    if (value != hasFocus) calcFrame();
    hasFocus = value;
    return value;
}

std::int32_t PxInputText::set_caretIndex(std::int32_t value) {
    caretIndex = value;
    // Until the caret sprite and the text field exist, the index is stored without any check or
    // placement.
    if (!caret || !textField) return caretIndex;
    const double fieldWidth = textField->width();
    const double textWidth = textField->textWidth();
    const double scroll = textField->scrollH();
    double offset = 0;
    const std::string align = getAlignStr();
    if (align == "center") {
        // The boxes are measured from the left, so aligned text needs its free space added. A
        // field 100 wide with centred text 40 wide gives (98 - 40) / 2 = 29; aligned right it
        // gives 100 - 2 - 40 - 2 = 56.
        offset = (fieldWidth - 2 - textWidth) * 0.5 + scroll * 0.5;
        if (offset <= 1) offset = 0;
    } else if (align == "right") {
        offset = fieldWidth - 2 - textWidth - 2;
        if (offset < 0) offset = 0;
    }

    const std::int32_t length = textLength();
    // For a text of three characters, 3 and 4 both put the caret behind the last character, while
    // 5 turns the index into -1 and leaves the sprite where it was.
    if (value > length + 1) {
        caretIndex = -1;
    } else if (value != -1) {
        double caretX = caret->x, caretY = caret->y;
        // Before a character the caret takes the left edge of its box, and at the end the right
        // edge of the last box. An empty text has neither, so the caret takes the 2 pixel margin
        // at which a first box would start.
        if (value < length) {
            if (auto r = getCharBoundaries(value)) {
                caretX = r->left() + offset + x;
                caretY = r->top() + y;
            }
        } else if (auto r = getCharBoundaries(value - 1)) {
            caretX = r->right() + offset + x;
            caretY = r->top() + y;
        } else if (length == 0) {
            caretX = x + offset + 2;
            caretY = y + 2;
        }
        // The scroll is taken off the caret's new place only: an unplaced
        // caret would move further left at every call.
        caretX -= scroll;
        // On a single line, a caret that would stick out on the right is pulled back to 2 pixels
        // inside the edge.
        if (lines == 1 && caretX + caret->width > x + width) caretX = x + width - 2;
        caret->set_x(caretX);
        caret->set_y(caretY);
    }
    return caretIndex;
}

std::string PxInputText::set_text(const std::string& value) {
    // Taken before the text is replaced, since onSetTextCheck decides from the scroll that was on
    // view whether the caret has left the visible part.
    if (textField) lastScroll = textField->scrollH();
    Super::set_text(value);
    if (!textField) return value;

    // A text changed by a callback or by the program must not leave the
    // caret past its end.
    const std::int32_t length = textLength();
    if (caretIndex > length) caretIndex = length;

    // A character's box spans what the text's width grew by when it was
    // added, at the height of the first character's line. The widths of
    // every shorter text come from one layout, not one per character: a
    // keystroke costs a pass over the text, not its square.
    prepareCharBoundaries(length);
    double lineHeight = 0;
    if (length > 0) {
        // The first character is put in alone only to read the height of one line; the full text
        // has to go back in before its widths are taken.
        textField->setText(chars(value, 0, 1));
        lineHeight = textField->textHeight();
    }
    textField->setText(value);
    const std::vector<int> widths = textField->prefixTextWidths();
    double previous = 0;
    // Each entry is the width of the text up to and including that character. Widths 6 and 11 give
    // a box at 2 that is 6 wide and one at 8 that is 5 wide. The loop stops at the shorter of the
    // two lists.
    for (std::size_t i = 0; i < widths.size() && i < _charBoundaries->size(); ++i) {
        const double w = widths[i];
        auto& r = *(*_charBoundaries)[i];
        r.x = previous + 2;
        r.y = 2;
        r.width = w - previous;
        r.height = lineHeight;
        previous = w;
    }
    onSetTextCheck();
    return value;
}

std::int32_t PxInputText::set_size(std::int32_t value) {
    Super::set_size(value);
    if (caret) caret->makeGraphic(1, get_size() + 2);
    return value;
}

double PxInputText::set_x(double value) {
    // Border and background are sprites of their own, so they have to be moved along with the
    // field. The border starts one thickness further out: at 49 for a field at 50 with thickness
    // 1.
    if (fieldBorderSprite && fieldBorderThickness > 0) fieldBorderSprite->set_x(value - fieldBorderThickness);
    if (backgroundSprite && background) backgroundSprite->set_x(value);
    return Super::set_x(value);
}

double PxInputText::set_y(double value) {
    if (fieldBorderSprite && fieldBorderThickness > 0) fieldBorderSprite->set_y(value - fieldBorderThickness);
    if (backgroundSprite && background) backgroundSprite->set_y(value);
    return Super::set_y(value);
}

void PxInputText::update(double elapsed) {
    Super::update(elapsed);
    if (!PxG::mouse || !PxG::mouse->get_justPressed()) return;
    const bool hadFocus = hasFocus;
    if (PxG::mouse->overlaps(lang::self(this))) {
        // The caret is set before the focus. A field that was already focused keeps the clicked
        // position, while one that gains focus has its caret moved to the end by set_hasFocus. The
        // callbacks come last and run only on a change, so they see the new state.
        set_caretIndex(getCaretIndex());
        set_hasFocus(true);
        if (!hadFocus && focusGained) focusGained();
    } else {
        set_hasFocus(false);
        if (hadFocus && focusLost) focusLost();
    }
}

void PxInputText::draw() {
    drawSprite(fieldBorderSprite);
    drawSprite(backgroundSprite);
    Super::draw();
    if (caret && static_cast<std::int32_t>(caret->color) != static_cast<std::int32_t>(caretColor))
        caret->set_color(caretColor);
    drawSprite(caret);
}

// Gives the caret a bitmap that matches the text's border, then places it. Bitmaps are looked up
// by a key, so carets of the same look share one. Whatever changes the pixels has to be part of
// that key, or a caret would get a bitmap drawn for other settings.
void PxInputText::placeCaretGraphic() {
    std::int32_t cw = caretWidth;
    std::int32_t ch = get_size() + 2;
    const std::uint32_t borderRGB = static_cast<std::uint32_t>(static_cast<std::int32_t>(borderColor)) | 0xFF000000u;
    const std::uint32_t caretRGB = static_cast<std::uint32_t>(static_cast<std::int32_t>(caretColor)) | 0xFF000000u;
    const std::int32_t bs = lang::Std::toInt(borderSize);
    if (borderStyle == PxTextBorderStyle::SHADOW) {
        cw += bs;
        ch += bs;
    } else if (borderStyle == PxTextBorderStyle::OUTLINE || borderStyle == PxTextBorderStyle::OUTLINE_FAST) {
        // The outline lies on both sides, the shadow on one. At text size 8, caret width 1 and
        // border size 1, the outlined bitmap is 3 by 12 and the shadowed one 2 by 11.
        cw += lang::Std::toInt(2 * borderSize);
        ch += lang::Std::toInt(2 * borderSize);
    }
    const std::string key = "caret" + std::to_string(cw) + "x" + std::to_string(ch) +
                            "c:" + std::to_string(static_cast<std::int32_t>(caretRGB)) + "b:" +
                            borderStyleName(borderStyle) + "," + lang::Std::floatToString(borderSize) + "," +
                            std::to_string(static_cast<std::int32_t>(borderRGB));
    const platform::Rectangle bar(borderSize, borderSize, caretWidth, get_size() + 2);
    if (auto cached = PxG::bitmap->getByKey(key)) {
        caret->loadGraphic(lang::Dynamic(cached));
    } else {
        std::shared_ptr<platform::BitmapData> bitmap;
        switch (borderStyle) {
            case PxTextBorderStyle::NONE: bitmap = lang::make<platform::BitmapData>(cw, ch, true, caretRGB); break;
            case PxTextBorderStyle::SHADOW:
                bitmap = lang::make<platform::BitmapData>(cw, ch, true, 0u);
                // The shadow is painted first, one border size right and down, so that the caret's
                // own bar covers it where they overlap.
                bitmap->fillRect(bar, borderRGB);
                bitmap->fillRect(platform::Rectangle(0, 0, caretWidth, get_size() + 2), caretRGB);
                break;
            case PxTextBorderStyle::OUTLINE:
            case PxTextBorderStyle::OUTLINE_FAST:
                bitmap = lang::make<platform::BitmapData>(cw, ch, true, borderRGB);
                bitmap->fillRect(bar, caretRGB);
                break;
        }
        caret->loadGraphic(lang::Dynamic(bitmap), false, 0, 0, false, key);
    }
    if (borderStyle == PxTextBorderStyle::OUTLINE || borderStyle == PxTextBorderStyle::OUTLINE_FAST)
        caret->offset.set(borderSize, borderSize);
    else
        caret->offset.set(0, 0);
    caret->set_width(cw);
    caret->set_height(ch);
    // Last, because the placement reads the caret's width, which has just been set.
    set_caretIndex(caretIndex);
}

void PxInputText::calcFrame(bool force) {
    // First, because the rectangles below take their size from the field's. With thickness 1, a
    // field 150 wide gets a border 152 wide that starts one pixel to its left.
    Super::calcFrame(force);
    if (fieldBorderSprite) {
        const std::int32_t t = fieldBorderThickness;
        if (t > 0) {
            fieldBorderSprite->makeGraphic(lang::Std::toInt(get_width() + 2 * t), lang::Std::toInt(get_height() + 2 * t), fieldBorderColor);
            fieldBorderSprite->set_x(x - t);
            fieldBorderSprite->set_y(y - t);
        } else if (t == 0) {
            fieldBorderSprite->set_visible(false);
        }
    }
    if (backgroundSprite) {
        if (background) {
            backgroundSprite->makeGraphic(lang::Std::toInt(get_width()), lang::Std::toInt(get_height()), backgroundColor);
            backgroundSprite->set_x(x);
            backgroundSprite->set_y(y);
        } else {
            backgroundSprite->set_visible(false);
        }
    }
    if (caret) placeCaretGraphic();
}

void PxInputText::destroy() {
    // First of all, so that no key press reaches a field that is partly taken down.
    listenToStage(false);
    // A running blink timer would keep calling into the destroyed field.
    if (_caretTimer) {
        _caretTimer->cancel();
        _caretTimer->destroy();
        _caretTimer = nullptr;
    }
    backgroundSprite = PxDestroyUtil::destroy(backgroundSprite);
    fieldBorderSprite = PxDestroyUtil::destroy(fieldBorderSprite);
    caret = PxDestroyUtil::destroy(caret);
    callback = nullptr;
    focusGained = nullptr;
    focusLost = nullptr;
    if (_charBoundaries) {
        for (auto& r : *_charBoundaries) r->put();
        // Emptied as well as returned: the pool may hand these rectangles to others, and
        // getCharBoundaries then answers with none.
        _charBoundaries.reset();
    }
    Super::destroy();
}
