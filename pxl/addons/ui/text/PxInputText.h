#pragma once

#include "lang/Dynamic.h"
#include "lang/Function.h"
#include "platform/display/Rectangle.h"
#include "pxl/addons/ui/interfaces/IHasParams.h"
#include "pxl/text/PxText.h"
#include "pxl/util/PxColor.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Event;
class KeyboardEvent;
class Stage;
}  // namespace platform
class PxRect;
class PxSprite;
class PxTimer;
class Regex;

// An editable one-line (or wrapped) text field that the engine draws and
// edits itself: a PxText whose text changes with the keys pressed while it
// has focus (typing, Left, Right, Home, End, Backspace, Delete, Enter), with
// a blinking caret, optional background and border rectangles, character
// filters, forced case, a length limit, password display and horizontal
// scrolling that keeps the caret in view. Every edit is reported through
// `onChange`, which calls `callback` with the new text and the action
// ("backspace", "delete", "enter", "input").
//
// The field listens to the stage's key-down events from construction to
// destroy and acts only while it has focus, which a left click on it gives
// and a left click elsewhere takes (seen in `update`). Text indices count
// Unicode characters. Key codes: 8 Backspace, 13 Enter, 16 Shift,
// 17 Control, 27 Escape, 35 End, 36 Home, 37 Left, 39 Right, 46 Delete,
// 220 backslash; a key types when its character code is not 0.
class PxInputText : public PxText, public IHasParams {
    LANG_CLASS(PxInputText, PxText)

public:
    // forceCase values.
    static constexpr std::int32_t ALL_CASES = 0;
    static constexpr std::int32_t UPPER_CASE = 1;
    static constexpr std::int32_t LOWER_CASE = 2;
    // filterMode values.
    static constexpr std::int32_t NO_FILTER = 0;
    static constexpr std::int32_t ONLY_ALPHA = 1;
    static constexpr std::int32_t ONLY_NUMERIC = 2;
    static constexpr std::int32_t ONLY_ALPHANUMERIC = 3;
    static constexpr std::int32_t CUSTOM_FILTER = 4;

    using Callback = lang::Func<void(std::string, std::string)>;

    // Filter mode 4 removes every match of it from typed text; without one,
    // mode 4 removes nothing.
    std::shared_ptr<Regex> customFilterPattern;
    // Called by onChange with the text and the action after every edit.
    Callback callback;
    // Whether the background rectangle is drawn.
    bool background = false;
    // Write through set_caretColor.
    PxColor caretColor = PxColor(0xFF000000u);
    // Pixels, before any border.
    std::int32_t caretWidth = 1;
    // Write through set_hasFocus.
    bool hasFocus = false;
    // Where typed text goes in (before that character); -1 when a position
    // beyond the text was asked for. Never past the end of the text after a
    // text change. Write through set_caretIndex.
    std::int32_t caretIndex = 0;
    lang::Func<void()> focusGained;
    lang::Func<void()> focusLost;
    // ALL_CASES, UPPER_CASE or LOWER_CASE; write through set_forceCase.
    std::int32_t forceCase = ALL_CASES;
    // Most characters typing may make the text; 0: no limit.
    std::int32_t maxLength = 0;
    // 1: one line; more: word wrap and several lines. Write through
    // set_lines.
    std::int32_t lines = 1;
    // NO_FILTER .. CUSTOM_FILTER; write through set_filterMode.
    std::int32_t filterMode = NO_FILTER;
    PxColor fieldBorderColor = PxColor(0xFF000000u);
    // Pixels on every side; 0 hides the border.
    std::int32_t fieldBorderThickness = 1;
    // Write through set_backgroundColor.
    PxColor backgroundColor = PxColor(0xFFFFFFFFu);
    // Behind the text; only for a field made with a background colour.
    std::shared_ptr<PxSprite> backgroundSprite;
    std::shared_ptr<PxTimer> _caretTimer;
    std::shared_ptr<PxSprite> caret;
    // Behind the background, larger by the thickness on every side.
    std::shared_ptr<PxSprite> fieldBorderSprite;
    // One rectangle per character, in text coordinates (pooled); none
    // before the first measurement and after destroy.
    std::optional<std::vector<std::shared_ptr<PxRect>>> _charBoundaries;
    // The text field's horizontal scroll at the start of the last text
    // change.
    std::int32_t lastScroll = 0;

    // Calls `callback` with the text and the action.
    virtual void onChange(const std::string& action);
    void onKeyDown(platform::Event& event);
    // Forced case, then the filter mode; raises lang::Exception "PxInputText:
    // Unknown filterMode (<mode>)" for a mode outside 0..4.
    std::string filter(const std::string& text) const;
    // `insert` put into `s` before character `index`.
    static std::string insertSubstring(const std::string& s, const std::string& insert, std::int32_t index);
    // A copy of character i's rectangle (the last one's past the end); none
    // for i < 0 or before any measurement.
    std::optional<platform::Rectangle> getCharBoundaries(std::int32_t index) const;
    // The character index under a point of the field (y is not used): the
    // character whose column holds x, the count past the end, else 0.
    std::int32_t getCharIndexAtPoint(double x, double y) const;
    // getCharIndexAtPoint of the mouse, relative to the field.
    std::int32_t getCaretIndex() const;
    std::string getAlignStr() const;
    void prepareCharBoundaries(std::int32_t count);
    // Scrolls so that the caret's character is in view, then calcFrame.
    void onSetTextCheck();
    void toggleCaret(const std::shared_ptr<PxTimer>& timer);
    // Draws a visible sprite with the field's scroll factor and cameras.
    void drawSprite(const std::shared_ptr<PxSprite>& sprite);

    PxColor set_caretColor(PxColor value);
    PxColor set_backgroundColor(PxColor value);
    // Shows every character as "*" (not stored here).
    bool set_passwordMode(bool value);
    // 0 changes nothing and returns 0.
    std::int32_t set_lines(std::int32_t value);
    std::int32_t set_forceCase(std::int32_t value);
    // Refilters the text. A mode outside 0..4 raises the filter's error and
    // is not stored.
    std::int32_t set_filterMode(std::int32_t value);
    // Keeps a copy of `value` (a new list for null) with one more record
    // {name: "value", value: <the text>}; the caller's list is not changed.
    std::shared_ptr<lang::Array> set_params(std::shared_ptr<lang::Array> value) override;
    bool set_hasFocus(bool value);
    std::int32_t set_caretIndex(std::int32_t value);
    std::string set_text(const std::string& value) override;
    std::int32_t set_size(std::int32_t value) override;
    double set_x(double value) override;
    double set_y(double value) override;

    // A left click on the field focuses it (the caret goes to the clicked
    // character when it had focus already), anywhere else unfocuses it.
    void update(double elapsed) override;
    // Border, background, text, caret.
    void draw() override;
    // The text's frame, then the border, background and caret rectangles.
    void calcFrame(bool force = false) override;
    // Stops listening and blinking; drops sprites, callback and boundaries.
    void destroy() override;

protected:
    PxInputText() = default;
    void init(double x = 0, double y = 0, double width = 150, const std::optional<std::string>& text = std::nullopt,
              std::int32_t size = 8, PxColor textColor = PxColor(0xFF000000u),
              PxColor backgroundColor = PxColor(0xFFFFFFFFu), bool embeddedFont = true);

private:
    void listenToStage(bool add);
    void placeCaretGraphic();
    std::int32_t textLength() const;

    std::weak_ptr<platform::Stage> _stage;
};
