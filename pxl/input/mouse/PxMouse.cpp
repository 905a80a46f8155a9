/*
 * Turns the stage's mouse events into per-frame button, wheel and position state, and decides
 * which pointer is seen: an image in cursorContainer or the system's own. Events arrive between
 * frames and go to three PxMouseButton objects or to the wheel handler; update then computes
 * positions, advances the buttons and expires the wheel value. The cursor depends on two shared
 * flags, visible and useSystemCursor, which the setters store after switching the pointers. Losing
 * focus hides the game cursor and shows the system one, and onFocus restores the earlier choice.
 */
#include "pxl/input/mouse/PxMouse.h"

#include "lang/ClassInfo.h"
#include "lang/Std.h"
#include "platform/app/Application.h"
#include "platform/assets/Assets.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/assets/BuiltinResources.h"
#include "platform/events/Event.h"
#include "platform/input/Mouse.h"
#include "platform/events/MouseEvent.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "pxl/PxG.h"
#include "pxl/PxGame.h"
#include "pxl/input/mouse/PxMouseButton.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/frontEnds/SignalFrontEnd.h"
#include "pxl/system/scaleModes/BaseScaleMode.h"
#include "pxl/util/PxDestroyUtil.h"
#include "pxl/util/PxSignal0.h"

LANG_DEFINE_CLASS(PxMouse, "pxl.input.mouse.PxMouse", nullptr)

namespace {

using Listener = lang::Func<void(platform::Event&)>;

// The built-in arrow, decoded afresh for every image that shows it; null
// (an image showing nothing) if the program was built without it.
std::shared_ptr<platform::BitmapData> graphicCursor() {
    auto bytes = platform::BuiltinResources::get(PxMouse::CURSOR_IMAGE);
    if (bytes.empty()) return nullptr;
    return platform::BitmapData::fromPNG(bytes, PxMouse::CURSOR_IMAGE);
}

// Game pixels of a position in the game sprite's coordinates, truncated
// toward zero.
std::int32_t toGamePixels(double value, double scale) { return lang::Std::toInt(value / scale); }

}  // namespace

// The stage and all three buttons must be set before listen(true), which gives up without a stage
// and binds its handlers to the buttons.
void PxMouse::init(std::shared_ptr<platform::Sprite> container) {
    Super::init();
    cursorContainer = std::move(container);
    if (cursorContainer) {
        // The cursor image lies under the pointer, so it must not take the mouse events meant for
        // what is below it.
        cursorContainer->mouseChildren = false;
        cursorContainer->mouseEnabled = false;
    }
    _leftButton = lang::make<PxMouseButton>(PxMouseButton::LEFT);
    _stage = platform::Application::currentStage();
    _middleButton = lang::make<PxMouseButton>(PxMouseButton::MIDDLE);
    _rightButton = lang::make<PxMouseButton>(PxMouseButton::RIGHT);
    listen(true);
    if (PxG::signals && PxG::signals->postGameStart)
        PxG::signals->postGameStart->add(lang::Func<void()>::method(lang::self(this), &PxMouse::onGameStart));
    // No pointer is wanted until the game starts; onGameStart then applies the visible flag.
    platform::Mouse::hide();
}

// One table serves adding and removing, so both name the same handlers. Removal needs the buttons
// still in place, as the handlers are bound to them.
void PxMouse::listen(bool add) {
    auto stage = _stage.lock();
    if (!stage) return;
    using platform::MouseEvent;
    auto self = lang::self(this);
    const std::pair<const char*, Listener> listeners[] = {
        {MouseEvent::MOUSE_DOWN, Listener::method(_leftButton, &PxMouseButton::onDown)},
        {MouseEvent::MOUSE_UP, Listener::method(_leftButton, &PxMouseButton::onUp)},
        {MouseEvent::MIDDLE_MOUSE_DOWN, Listener::method(_middleButton, &PxMouseButton::onDown)},
        {MouseEvent::MIDDLE_MOUSE_UP, Listener::method(_middleButton, &PxMouseButton::onUp)},
        {MouseEvent::RIGHT_MOUSE_DOWN, Listener::method(_rightButton, &PxMouseButton::onDown)},
        {MouseEvent::RIGHT_MOUSE_UP, Listener::method(_rightButton, &PxMouseButton::onUp)},
        {platform::Event::MOUSE_LEAVE, Listener::method(self, &PxMouse::onMouseLeave)},
        {MouseEvent::MOUSE_WHEEL, Listener::method(self, &PxMouse::onMouseWheel)},
    };
    for (const auto& [type, listener] : listeners) {
        if (add)
            stage->addEventListener(type, listener);
        else
            stage->removeEventListener(type, listener);
    }
}

// Accepts a class that creates a bitmap, a BitmapData instance or an asset id. The former cursor
// leaves the container first, so that two images never overlap there. The offsets move the image
// inside the container, which itself follows the pointer.
void PxMouse::load(const lang::Dynamic& graphic, double scale, std::int32_t xOffset, std::int32_t yOffset) {
    if (_cursor) PxDestroyUtil::removeChild(cursorContainer, _cursor);
    std::shared_ptr<platform::Bitmap> image;
    if (graphic.type() == lang::Dynamic::Type::Class) {
        const lang::ClassInfo* info = graphic.asClass();
        // The cast gives null for an object that is not a bitmap, which leads to the arrow below.
        if (info && info->canCreate()) image = std::dynamic_pointer_cast<platform::Bitmap>(info->create());
    } else if (graphic.isInstance()) {
        if (auto data = std::dynamic_pointer_cast<platform::BitmapData>(graphic.asInstance()))
            image = lang::make<platform::Bitmap>(data);
    } else if (graphic.isString()) {
        const auto& id = graphic.asString();
        // An id the library does not know shows nothing.
        std::shared_ptr<platform::BitmapData> data;
        if (platform::Assets::exists(id)) data = platform::Assets::getBitmapData(id, false);
        image = lang::make<platform::Bitmap>(data);
    }
    // Null, any other value, or a class that gives no bitmap: the arrow.
    if (!image) image = lang::make<platform::Bitmap>(graphicCursor());
    image->setX(xOffset);
    image->setY(yOffset);
    image->setScaleX(scale);
    image->setScaleY(scale);
    _cursor = image;
    if (cursorContainer) cursorContainer->addChild(_cursor);
}

void PxMouse::update() {
    // Saved before updatePositions, so that _prevX and _prevY hold the position from before this
    // update.
    _prevX = x;
    _prevY = y;
    double mouseX = PxG::game ? PxG::game->mouseX() : 0;
    double mouseY = PxG::game ? PxG::game->mouseY() : 0;
    double scaleX = PxG::scaleMode && PxG::scaleMode->scale ? PxG::scaleMode->scale->x : 1;
    double scaleY = PxG::scaleMode && PxG::scaleMode->scale ? PxG::scaleMode->scale->y : 1;
    // With the pointer at 101 and a scale of 2, 50.5 is truncated to game pixel 50. The cursor
    // container below takes the unscaled 101.
    _globalScreenX = toGamePixels(mouseX, scaleX);
    _globalScreenY = toGamePixels(mouseY, scaleY);
    updatePositions();
    if (visible && cursorContainer) {
        cursorContainer->setX(mouseX);
        cursorContainer->setY(mouseY);
    }
    if (_leftButton) _leftButton->update();
    if (_middleButton) _middleButton->update();
    if (_rightButton) _rightButton->update();
    // A wheel event sets the flag, so its value outlives the next update and is cleared by the one
    // after. A delta of 3 thus reads as 3 for one frame, then 0.
    if (!_wheelUsed) wheel = 0;
    _wheelUsed = false;
}

void PxMouse::reset() {
    if (_leftButton) _leftButton->reset();
    if (_middleButton) _middleButton->reset();
    if (_rightButton) _rightButton->reset();
}

// Order matters: set_useSystemCursor first undoes the system pointer shown by onFocusLost, then
// set_visible has the last word, hiding both pointers if the cursor was hidden before.
void PxMouse::onFocus() {
    reset();
    set_useSystemCursor(useSystemCursor);
    set_visible(_visibleWhenFocusLost);
}

void PxMouse::onFocusLost() {
    // Must be saved before set_visible(false) overwrites visible.
    _visibleWhenFocusLost = visible;
    if (visible) set_visible(false);
    // Comes last because set_visible(false) also hides the system pointer.
    platform::Mouse::show();
}

void PxMouse::destroy() {
    // Must run while _stage and the buttons are still held, as listen needs both.
    listen(false);
    _stage.reset();
    cursorContainer = nullptr;
    _cursor = nullptr;
    _leftButton = PxDestroyUtil::destroy(_leftButton);
    _middleButton = PxDestroyUtil::destroy(_middleButton);
    _rightButton = PxDestroyUtil::destroy(_rightButton);
    if (PxG::signals && PxG::signals->postGameStart)
        PxG::signals->postGameStart->remove(lang::Func<void()>::method(lang::self(this), &PxMouse::onGameStart));
}

bool PxMouse::set_visible(bool value) {
    if (value) {
        showCursor();
    } else {
        if (cursorContainer) cursorContainer->setVisible(false);
        platform::Mouse::hide();
    }
    visible = value;
    return value;
}

bool PxMouse::set_useSystemCursor(bool value) {
    if (value)
        showSystemCursor();
    else
        hideSystemCursor();
    useSystemCursor = value;
    return value;
}

// The system pointer takes precedence. Otherwise the image is loaded on first showing if load has
// not run yet, and the system pointer is hidden so that two are not seen at once.
void PxMouse::showCursor() {
    if (useSystemCursor) {
        platform::Mouse::show();
        return;
    }
    if (!_cursor) load();
    if (cursorContainer) cursorContainer->setVisible(true);
    platform::Mouse::hide();
}

void PxMouse::hideCursor() {
    if (cursorContainer) cursorContainer->setVisible(false);
    platform::Mouse::hide();
}

void PxMouse::showSystemCursor() {
    if (cursorContainer) cursorContainer->setVisible(false);
    platform::Mouse::show();
}

void PxMouse::hideSystemCursor() {
    platform::Mouse::hide();
    // The image returns only if the cursor is meant to be visible; a hidden cursor stays hidden.
    if (visible && cursorContainer) cursorContainer->setVisible(true);
}

void PxMouse::onMouseWheel(platform::Event& event) {
    if (!enabled) return;
    auto* mouseEvent = dynamic_cast<platform::MouseEvent*>(&event);
    _wheelUsed = true;
    // Overwrites rather than adds: after deltas 1 and 2 between two updates, wheel is 2.
    wheel = mouseEvent ? mouseEvent->delta : 0;
}

// Leaving the stage counts as releasing the right and middle buttons; the left one is not touched
// here.
void PxMouse::onMouseLeave(platform::Event& event) {
    if (_rightButton) _rightButton->onUp(event);
    if (_middleButton) _middleButton->onUp(event);
}

void PxMouse::onGameStart() { set_visible(visible); }

// The getters answer false, or -1 for the press time, when the button does not exist.
bool PxMouse::get_pressed() const { return _leftButton && _leftButton->get_pressed(); }
bool PxMouse::get_justPressed() const { return _leftButton && _leftButton->get_justPressed(); }
bool PxMouse::get_justReleased() const { return _leftButton && _leftButton->get_justReleased(); }
std::int32_t PxMouse::get_justPressedTimeInTicks() const {
    return _leftButton ? _leftButton->justPressedTimeInTicks : -1;
}
bool PxMouse::get_pressedRight() const { return _rightButton && _rightButton->get_pressed(); }
bool PxMouse::get_justPressedRight() const { return _rightButton && _rightButton->get_justPressed(); }
bool PxMouse::get_justReleasedRight() const { return _rightButton && _rightButton->get_justReleased(); }
std::int32_t PxMouse::get_justPressedTimeInTicksRight() const {
    return _rightButton ? _rightButton->justPressedTimeInTicks : -1;
}
bool PxMouse::get_pressedMiddle() const { return _middleButton && _middleButton->get_pressed(); }
bool PxMouse::get_justPressedMiddle() const { return _middleButton && _middleButton->get_justPressed(); }
bool PxMouse::get_justReleasedMiddle() const { return _middleButton && _middleButton->get_justReleased(); }
std::int32_t PxMouse::get_justPressedTimeInTicksMiddle() const {
    return _middleButton ? _middleButton->justPressedTimeInTicks : -1;
}
