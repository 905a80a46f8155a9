#pragma once

#include "lang/Dynamic.h"
#include "pxl/input/IPxInputManager.h"
#include "pxl/input/PxPointer.h"

#include <cstdint>
#include <memory>

namespace platform {
class Bitmap;
class Event;
class Sprite;
class Stage;
}  // namespace platform
class PxMouseButton;

// The mouse (PxG::mouse): follows the pointer over the game in game pixels,
// on the main camera's screen and in the world, owns the three buttons,
// reports the wheel for one step, and shows either the engine's cursor image
// (following the pointer inside `cursorContainer`) or the system cursor.
class PxMouse : public PxPointer, public IPxInputManager {
    LANG_CLASS(PxMouse, PxPointer)

public:
    // The built-in arrow image's resource id.
    static constexpr const char* CURSOR_IMAGE = "pxl/images/ui/cursor.png";

    // While false, button presses and releases and wheel events are ignored;
    // positions still follow the pointer.
    bool enabled = true;
    // Delta of the last wheel event (steps, positive away from the user);
    // non-zero for one step.
    std::int32_t wheel = 0;
    // Holds the cursor image; moved to the pointer every step while visible.
    std::shared_ptr<platform::Sprite> cursorContainer;
    // Whether a cursor is shown at all; write through set_visible.
    bool visible = true;
    // The system cursor instead of the image; write through set_useSystemCursor.
    bool useSystemCursor = false;
    std::shared_ptr<PxMouseButton> _leftButton;
    std::shared_ptr<PxMouseButton> _middleButton;
    std::shared_ptr<PxMouseButton> _rightButton;
    // The cursor image in the container; null until the first load.
    std::shared_ptr<platform::Bitmap> _cursor;
    bool _wheelUsed = false;
    bool _visibleWhenFocusLost = true;
    // World position at the start of the last update.
    std::int32_t _prevX = 0;
    std::int32_t _prevY = 0;
    // The stage whose mouse events are followed.
    std::weak_ptr<platform::Stage> _stage;

    // Replaces the cursor image: `graphic` null (the built-in arrow), a class
    // of Bitmap (made with no arguments; anything else made from it gives
    // the arrow), a BitmapData, an asset id (an unknown id shows nothing), or
    // anything else (the arrow). The image sits at the offsets inside the
    // container at `scale`. Changes no visibility.
    void load(const lang::Dynamic& graphic = lang::Dynamic(), double scale = 1.0, std::int32_t xOffset = 0,
              std::int32_t yOffset = 0);

    // Once per step: position, cursor, buttons (left, middle, right), wheel.
    void update() override;
    // The three buttons released at once; wheel and positions stay.
    void reset() override;
    void onFocus() override;
    void onFocusLost() override;
    // Stops listening, destroys the buttons; the image stays in the container.
    void destroy() override;

    bool set_visible(bool value);
    bool set_useSystemCursor(bool value);
    void showCursor();
    void hideCursor();
    void showSystemCursor();
    void hideSystemCursor();

    void onMouseWheel(platform::Event& event);
    // The pointer left the window: the right and middle buttons are released
    // (the left one only by its own "mouseUp").
    void onMouseLeave(platform::Event& event);
    void onGameStart();

    // The world position changed in the last update (also when the camera
    // scrolled under a still pointer).
    bool get_justMoved() const { return x != _prevX || y != _prevY; }
    bool get_pressed() const;
    bool get_justPressed() const;
    bool get_justReleased() const;
    std::int32_t get_justPressedTimeInTicks() const;
    bool get_pressedRight() const;
    bool get_justPressedRight() const;
    bool get_justReleasedRight() const;
    std::int32_t get_justPressedTimeInTicksRight() const;
    bool get_pressedMiddle() const;
    bool get_justPressedMiddle() const;
    bool get_justReleasedMiddle() const;
    std::int32_t get_justPressedTimeInTicksMiddle() const;

protected:
    PxMouse() = default;
    // Listens to the current application's stage (none without a window),
    // to PxG's postGameStart, and hides the system cursor.
    void init(std::shared_ptr<platform::Sprite> cursorContainer);

private:
    // The stage's event types and the handlers they reach, added in init and
    // removed by destroy.
    void listen(bool add);
};
