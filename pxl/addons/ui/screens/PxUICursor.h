#pragma once

#include "lang/Dynamic.h"
#include "lang/Function.h"
#include "pxl/addons/ui/screens/CursorList.h"
#include "pxl/addons/ui/input/GamepadAutoConnectPreference.h"
#include "pxl/addons/ui/controls/PxUISprite.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Anchor;
class PxBaseMultiInput;
class PxCamera;
class PxGamepad;
class PxPoint;
class PxUI;
class PxUIMouse;

// The keyboard and gamepad navigation of a menu screen: a pointer sprite
// that selects one widget of its lists at a time. Direction inputs walk
// from widget to widget in reading order (wrapping at the ends), the mouse
// selects the widget it moves onto, and the click input presses the
// selected widget by parking the engine mouse on it and faking "mouseDown",
// "mouseMove", "mouseUp" and "click" on the stage, so every control reacts
// as to the left mouse button. Events go to `callback`: "cursor_jump" after
// every direction step, "cursor_down" when the click goes down and
// "cursor_click" when it comes up.
//
// The first cursor made installs a PxUIMouse as the engine mouse for the
// rest of the run; later cursors reuse it. The cursor holds references to
// its widgets only and never destroys them.
class PxUICursor : public PxUISprite {
    LANG_CLASS(PxUICursor, PxUISprite)

public:
    using Widget = std::shared_ptr<IPxUIWidget>;
    using Callback = lang::Func<void(const std::string& event, const Widget& widget)>;
    using Inputs = std::vector<std::shared_ptr<PxBaseMultiInput>>;

    // Bits of setDefaultKeys.
    static constexpr std::int32_t NAV_TAB = 0x00000001;
    static constexpr std::int32_t NAV_WASD = 0x00000010;
    static constexpr std::int32_t NAV_ARROWS = 0x00000100;
    static constexpr std::int32_t NAV_NUMPAD = 0x00001000;
    static constexpr std::int32_t NAV_PAD_DPAD = 0x00010000;
    static constexpr std::int32_t NAV_PAD_LEFT_STICK = 0x00100000;
    static constexpr std::int32_t NAV_PAD_RIGHT_STICK = 0x01000000;
    static constexpr std::int32_t NAV_PAD_SHOULDERS = 0x10000000;

    static constexpr const char* IMAGE_SMALL = "pxl/pxl-ui/img/finger_small.png";
    static constexpr const char* IMAGE_BIG = "pxl/pxl-ui/img/finger_big.png";

    Callback callback;
    // Moves past either end continue at the other.
    bool wrap = true;
    // Index of the selection in the current list; -1: none (cursor hidden).
    // Write through set_location.
    std::int32_t location = -1;
    // Index of the current list; write through set_listIndex.
    std::int32_t listIndex = 0;
    // The next direction or click press is swallowed (and this cleared).
    bool ignoreNextInput = false;
    GamepadAutoConnectPreference gamepadAutoConnect = GamepadAutoConnectPreference::FirstActive();
    Inputs keysUp;
    Inputs keysDown;
    Inputs keysLeft;
    Inputs keysRight;
    Inputs keysClick;
    // Places the cursor against the selected widget; null after destroy.
    std::shared_ptr<Anchor> anchor;
    // Send the faked mouse events to the stage (and park the mouse).
    bool dispatchEvents = true;
    // Recorded only.
    std::int32_t inputMethod = 1;
    std::vector<std::shared_ptr<CursorList>> _lists;
    // The current list's widgets, read again at every placement.
    std::shared_ptr<std::vector<Widget>> _widgets;
    // The engine mouse the cursor parks; null without an engine mouse.
    std::shared_ptr<PxUIMouse> _newMouse;
    // Mouse world position seen by the last mouse follow.
    double lastMouseX = 0;
    double lastMouseY = 0;
    bool _clickPressed = false;
    std::int32_t _defaultCode = 0;
    // Mirrored copies of `anchor` used where the cursor would leave the
    // screen on that side.
    std::shared_ptr<Anchor> _rightAnchor;
    std::shared_ptr<Anchor> _topAnchor;
    std::shared_ptr<Anchor> _leftAnchor;
    std::shared_ptr<Anchor> _bottomAnchor;
    // Seconds since the last click press.
    double _clickTime = 0;
    std::shared_ptr<PxGamepad> _gamepad;

    // A pointable widget (button, check box) goes into the current list; a
    // widget group gives its pointable members, to any depth; anything else
    // is ignored. The list is sorted again.
    void addWidget(const Widget& widget);
    // A new list of the pointable widgets of `list` (nothing when a list
    // with exactly these widgets exists); the lists are sorted again.
    void addWidgetList(const std::vector<Widget>& list);
    // The layout's cursor lists, or without any its pointable members (into
    // the current list).
    void addWidgetsFromUI(const std::shared_ptr<PxUI>& ui);
    // Forgets every widget and list: one empty list, nothing selected (a
    // screen that rebuilds its layout registers the new widgets after it).
    void clearWidgets();
    // Removes the first occurrence from `list` (default: the current list);
    // `location` is not adjusted.
    bool removeWidget(const Widget& widget, const std::shared_ptr<std::vector<Widget>>& list = nullptr);
    // Selects that index (at most the last) or the nearest visible widget
    // after it (before it), wrapping once when `wrap`; none when no widget
    // of the list is visible.
    void findVisibleLocation(std::int32_t location, bool forward = true, bool wrap = true);
    // Selects the visible widget whose box holds the world point, the one
    // with the nearest centre among several; false, changing nothing, when
    // there is none.
    bool jumpToXY(double x, double y);
    std::int32_t set_location(std::int32_t value);
    std::int32_t set_listIndex(std::int32_t value);
    // Rebuilds the five input lists from the NAV_ bits.
    void setDefaultKeys(std::int32_t code);
    // The pad `gamepadAutoConnect` selects; with `exhaustive`, else the
    // first connected one.
    std::shared_ptr<PxGamepad> getGamepad(bool exhaustive = true) const;
    const std::shared_ptr<PxGamepad>& get_gamepad() const { return _gamepad; }
    // Attaches the pad: the inputs are rebuilt and read it.
    std::shared_ptr<PxGamepad> set_gamepad(const std::shared_ptr<PxGamepad>& gamepad);

    // Attaches a pad, follows the mouse, handles directions and the click.
    void update(double elapsed) override;
    // Releases inputs, anchors and lists; the engine mouse stays installed.
    void destroy() override;

protected:
    PxUICursor() = default;
    // `asset` null: the built-in pointer, small for games under 400 pixels
    // high, else big.
    void init(Callback callback, std::int32_t inputMethod = 1, std::int32_t defaultKeys = NAV_TAB,
              const lang::Dynamic& asset = lang::Dynamic());

private:
    void addWidgetTo(CursorList& list, const Widget& widget);
    void sortLists();
    static void sortWidgets(std::vector<Widget>& widgets);
    // The selected widget, or null.
    Widget selected() const;
    void _updateCursor();
    void _flipAnchor(const std::string& side, const std::shared_ptr<PxObject>& target);
    void _doInput(std::int32_t dx, std::int32_t dy, std::int32_t depth = 0);
    void _checkKeys();
    void _clearKeys();
    void _addToKeys(Inputs& keys, const std::shared_ptr<PxBaseMultiInput>& input);
    static bool anyJustPressed(const Inputs& keys);
    static bool anyPressed(const Inputs& keys);
    // The selected widget's point for the faked events (camera screen
    // position times the camera's total scale, plus half the widget's
    // size); a pooled point the caller puts back, or null.
    std::shared_ptr<PxPoint> _getWidgetPoint(std::shared_ptr<PxCamera> camera = nullptr) const;
    void _doPress();
    void _doMouseMove();
    void _doRelease();
    void dispatchMouse(const char* type, double x, double y);
};
