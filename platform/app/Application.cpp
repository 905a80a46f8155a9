/*
 * Turns SDL events into stage events and paces frames by the clock. exec repeats step, which
 * drains the SDL queue through handleNativeEvent, then calls frame if one is due. Input goes on to
 * dispatchMouse, dispatchTouch or the key methods, which share state between events: the object
 * under the pointer, the target of the last press, the fingers down and a key down held back for
 * its text. quit only sets _running and the exit code, so the loop ends when step next looks at
 * the flag. Without a window, step polls no events but still delivers frames, which then skip the
 * stage.
 */
#include "platform/app/Application.h"

#include "lang/ClassInfo.h"
#include "lang/Std.h"
#include "platform/app/Clock.h"
#include "platform/events/Event.h"
#include "platform/input/GameControllers.h"
#include "platform/input/KeyCodes.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/events/MouseEvent.h"
#include "platform/input/Multitouch.h"
#include "platform/events/TouchEvent.h"
#include "platform/app/Log.h"
#include "platform/app/Preloader.h"
#include "platform/app/StartupTimeline.h"
#include "platform/display/Stage.h"
#include "platform/app/Window.h"
#include "platform/audio/SoundMixer.h"
#include "platform/system/ChildProcess.h"
#include "platform/system/FileReference.h"

#include <SDL.h>

#include <cmath>

namespace platform {
namespace {

// Weak, so the global never keeps an application alive: once the last owner lets go, current()
// returns null. A newer application simply takes the slot in init.
std::weak_ptr<Application>& currentApp() {
    static std::weak_ptr<Application> app;
    return app;
}

}  // namespace

LANG_DEFINE_CLASS(Application, "platform.Application", nullptr)

void Application::init() {
    Super::init();
    Clock::getTimer();  // the clock counts from here at the latest
    currentApp() = lang::self(this);
    preloader = lang::make<Preloader>();
}

Application::~Application() = default;

std::shared_ptr<Application> Application::current() { return currentApp().lock(); }

std::string Application::renderContextType() {
    auto app = current();
    return app && app->window ? app->window->contextType() : std::string();
}

std::shared_ptr<Stage> Application::currentStage() {
    auto app = current();
    return app && app->window ? app->window->stage() : nullptr;
}

std::shared_ptr<Window> Application::createWindow(const WindowAttributes& attributes) {
    // The old window is closed and released before the new one is made. The pointer and press
    // targets belong to the old stage, so they are forgotten too; otherwise the first movement in
    // the new window could send "mouseOut" to an object of the old one.
    if (window) window->close();
    window = nullptr;
    _pointerOver.reset();
    _pressTargets.clear();
    // The sound device is found meanwhile: its probing of the system's
    // sound services overlaps the making of the window and its OpenGL
    // context. It starts only once SDL's video and game controllers are up:
    // the video start may fork a helper (the desktop bus's launcher, when
    // no session bus is known), and a child of a fork has only the forking
    // thread, so a lock that another thread of ours held then (the
    // allocator's) would stay locked in the child forever, and the parent
    // would wait for the child.
    window = lang::make<Window>(attributes, [] { SoundMixer::openInBackground(); });
    return window;
}

double Application::currentFrameRate() const {
    double fps = window ? window->stage()->frameRate() : 60;
    // A rate of zero or less falls back to 60, which keeps the divisions by fps in the cadence
    // code valid.
    return fps > 0 ? fps : 60;
}

double Application::nextFrameDue() const {
    // From the start of the cadence, so that 1000 / fps is not summed up
    // (and rounded) frame after frame.
    double fps = currentFrameRate();
    // When the stage's rate has changed since the last step, the answer already uses the new rate,
    // so exec does not sleep by the old one. step then rebases the cadence to the same time: after
    // a frame due at 1000, a change to 50 fps gives 1020 either way.
    if (_started && fps != _cadenceFps) return _lastDue + 1000.0 / fps;
    // With a start of 1000 and 60 fps, frame 3 is due at 1000 + 3000 / 60 = 1050 exactly.
    return _cadenceStart + (static_cast<double>(_cadenceFrames) * 1000.0) / _cadenceFps;
}

void Application::quit(int exitCode) {
    _exitCode = exitCode;
    _running = false;
}

void Application::addNativeEventHandler(std::function<void(const void*)> handler) {
    _nativeHandlers.push_back(std::move(handler));
}

void Application::handleNativeEvent(const void* native) {
    // The size is read again on each pass, so a handler added by a running handler also receives
    // this event.
    for (std::size_t i = 0; i < _nativeHandlers.size(); ++i) _nativeHandlers[i](native);
    GameControllers::handleNativeEvent(native);
    const SDL_Event& e = *static_cast<const SDL_Event*>(native);
    // Handled ahead of the window check, so a quit request works without a window. A key down
    // still held back is not sent in this case.
    if (e.type == SDL_QUIT) {
        Log::verbose("app: quit requested; the loop ends");
        quit(0);
        return;
    }
    if (!window) return;
    // A key down still waiting for its text goes out before any other event.
    if (e.type != SDL_TEXTINPUT) flushPendingKey();
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT: handleKeyEvent(native); return;
        case SDL_MOUSEMOTION:
            dispatchMouse(MouseEvent::MOUSE_MOVE, e.motion.x, e.motion.y, 0, (e.motion.state & SDL_BUTTON_LMASK) != 0);
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            const char* type = nullptr;
            const char* click = nullptr;
            if (e.button.button == SDL_BUTTON_LEFT) {
                type = down ? MouseEvent::MOUSE_DOWN : MouseEvent::MOUSE_UP;
                click = MouseEvent::CLICK;
            } else if (e.button.button == SDL_BUTTON_RIGHT) {
                type = down ? MouseEvent::RIGHT_MOUSE_DOWN : MouseEvent::RIGHT_MOUSE_UP;
                click = MouseEvent::RIGHT_CLICK;
            } else if (e.button.button == SDL_BUTTON_MIDDLE) {
                type = down ? MouseEvent::MIDDLE_MOUSE_DOWN : MouseEvent::MIDDLE_MOUSE_UP;
                click = MouseEvent::MIDDLE_CLICK;
            }
            if (!type) return;
            dispatchMouse(type, e.button.x, e.button.y, 0, down);
            // The click follows the release as a second dispatch with its own hit test, so changes
            // made by "mouseUp" listeners count. dispatchMouse drops it if the press was on
            // another object.
            if (!down) dispatchMouse(click, e.button.x, e.button.y, 0, false);
            return;
        }
        case SDL_MOUSEWHEEL:
            // A wheel event's x and y are scroll amounts, so the last known pointer position is
            // used. A flipped direction means the values are reversed, and negating them restores
            // the usual sign.
            dispatchMouse(MouseEvent::MOUSE_WHEEL, window->stage()->mouseX(), window->stage()->mouseY(),
                          e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y, false);
            return;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger ids are small numbers per device; positions are 0..1
            // across the window.
            int id = static_cast<int>(e.tfinger.fingerId);
            // For example, 0.25 on a stage 800 wide becomes 200.
            double x = e.tfinger.x * window->stage()->stageWidth();
            double y = e.tfinger.y * window->stage()->stageHeight();
            if (e.type == SDL_FINGERDOWN) {
                // Only a finger that lands while no other is down is primary, and it keeps the
                // flag until lifted. If finger 1 lands, then 2, and 1 lifts, a new finger 3 is not
                // primary because 2 is still down.
                bool primary = _fingersDown.empty();
                _fingersDown[id] = primary;
                Multitouch::noteFingersDown(static_cast<int>(_fingersDown.size()));
                dispatchTouch(TouchEvent::TOUCH_BEGIN, id, x, y, primary);
            } else if (e.type == SDL_FINGERMOTION) {
                auto it = _fingersDown.find(id);
                dispatchTouch(TouchEvent::TOUCH_MOVE, id, x, y, it != _fingersDown.end() && it->second);
            } else {
                auto it = _fingersDown.find(id);
                // The flag must be read before the entry is erased, so that the end event agrees
                // with the begin event.
                bool primary = it != _fingersDown.end() && it->second;
                if (it != _fingersDown.end()) _fingersDown.erase(it);
                dispatchTouch(TouchEvent::TOUCH_END, id, x, y, primary);
            }
            return;
        }
        default: break;
    }
    // Events that name another window's id are ignored, so they cannot resize or close this one.
    if (e.type != SDL_WINDOWEVENT || e.window.windowID != window->id()) return;
    switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: onWindowEvent(WindowEvent::FOCUS_IN); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: onWindowEvent(WindowEvent::FOCUS_OUT); break;
        // SDL sends SIZE_CHANGED for changes made through its own calls as well as by the user,
        // whereas RESIZED covers only the latter.
        case SDL_WINDOWEVENT_SIZE_CHANGED: onWindowEvent(WindowEvent::RESIZE, e.window.data1, e.window.data2); break;
        case SDL_WINDOWEVENT_CLOSE: onWindowEvent(WindowEvent::CLOSE); break;
        case SDL_WINDOWEVENT_LEAVE: onWindowEvent(WindowEvent::MOUSE_LEAVE); break;
        default: break;
    }
}

void Application::onWindowEvent(WindowEvent event, int width, int height) {
    // Close needs no stage, so it comes before the window check and ends the loop even when there
    // is no window.
    if (event == WindowEvent::CLOSE) {
        Log::verbose("app: the window was closed; the loop ends");
        quit(0);
        return;
    }
    if (!window) return;
    auto stage = window->stage();
    switch (event) {
        case WindowEvent::FOCUS_IN: stage->broadcastEvent(Event::ACTIVATE); break;
        case WindowEvent::FOCUS_OUT: stage->broadcastEvent(Event::DEACTIVATE); break;
        case WindowEvent::MOUSE_LEAVE:
            // Forgetting the object under the pointer lets it get "mouseOver" again when the
            // pointer returns to it.
            movePointerOver(nullptr, stage->mouseX(), stage->mouseY(), false);
            stage->dispatchEvent(lang::make<Event>(Event::MOUSE_LEAVE, false, false));
            break;
        case WindowEvent::RESIZE:
            // A report of the size the stage already has causes no "resize". Otherwise the size is
            // set first, so listeners read the new one.
            if (width != stage->stageWidth() || height != stage->stageHeight()) {
                stage->setSize(width, height);
                stage->dispatchEvent(lang::make<Event>(Event::RESIZE, false, false));
            }
            break;
        default: break;
    }
}

void Application::dispatchKey(bool down, int keyCode, int charCode, int keyLocation, bool ctrl, bool alt,
                              bool shift) {
    if (!window) return;
    auto stage = window->stage();
    // The focus may be null, and then the stage itself takes the key.
    std::shared_ptr<EventDispatcher> target = stage->focus();
    if (!target) target = stage;
    target->dispatchEvent(lang::make<KeyboardEvent>(down ? KeyboardEvent::KEY_DOWN : KeyboardEvent::KEY_UP, true,
                                                    false, charCode, keyCode, keyLocation, ctrl, alt, shift));
}

namespace {

// The press that a click type completes; null for other types.
const char* pressOfClick(const std::string& type) {
    if (type == MouseEvent::CLICK) return MouseEvent::MOUSE_DOWN;
    if (type == MouseEvent::RIGHT_CLICK) return MouseEvent::RIGHT_MOUSE_DOWN;
    if (type == MouseEvent::MIDDLE_CLICK) return MouseEvent::MIDDLE_MOUSE_DOWN;
    return nullptr;
}

// Builds an event for one target. The local position depends on the target, so "mouseOut" and
// "mouseOver" for the same movement need separate events, while stageX and stageY are the same in
// both.
std::shared_ptr<MouseEvent> pointerEvent(const std::string& type, const DisplayObject& target, double x, double y,
                                         const std::shared_ptr<DisplayObject>& related, int delta,
                                         bool buttonDown) {
    Point local = target.globalToLocal({x, y});
    auto event = lang::make<MouseEvent>(type, true, false, local.x, local.y, related, false, false, false,
                                        buttonDown, delta);
    event->stageX = x;
    event->stageY = y;
    return event;
}

}  // namespace

void Application::movePointerOver(const std::shared_ptr<DisplayObject>& target, double x, double y,
                                  bool buttonDown) {
    // An old object that no longer exists locks to null, so it gets no "mouseOut" and the new one
    // sees no related object.
    auto old = _pointerOver.lock();
    if (old == target) return;
    // Stored before dispatching, so a listener that causes another pointer event is compared with
    // the new target and does not repeat this change.
    _pointerOver = target;
    if (old) old->dispatchEvent(pointerEvent(MouseEvent::MOUSE_OUT, *old, x, y, target, 0, buttonDown));
    if (target) target->dispatchEvent(pointerEvent(MouseEvent::MOUSE_OVER, *target, x, y, old, 0, buttonDown));
}

void Application::dispatchMouse(const std::string& type, double x, double y, int delta, bool buttonDown) {
    if (!window) return;
    auto stage = window->stage();
    // The order matters: the position is stored before any listener can read it, and "mouseOut"
    // and "mouseOver" precede the event itself, even when a click is then dropped.
    stage->setMousePosition(x, y);
    auto target = stage->mouseTargetAt(x, y);
    movePointerOver(target, x, y, buttonDown);
    if (const char* press = pressOfClick(type)) {
        auto it = _pressTargets.find(press);
        // A release whose press was never recorded, or was already used up, makes no click.
        if (it == _pressTargets.end()) return;
        auto pressed = it->second.lock();
        // The press is used up even when the targets differ. Press on A and release on B: no click
        // goes out, and a later release over A cannot make one from that old press.
        _pressTargets.erase(it);
        if (pressed != target) return;
    } else if (type == MouseEvent::MOUSE_DOWN || type == MouseEvent::RIGHT_MOUSE_DOWN ||
               type == MouseEvent::MIDDLE_MOUSE_DOWN) {
        // Keyed by press type, so the left, right and middle buttons are followed independently. A
        // new press replaces an unfinished one of the same button.
        _pressTargets[type] = target;
    }
    target->dispatchEvent(pointerEvent(type, *target, x, y, nullptr, delta, buttonDown));
}

// Touches skip the hit test and leave the pointer position, hover and press targets alone; those
// belong to dispatchMouse.
void Application::dispatchTouch(const std::string& type, int touchPointID, double x, double y, bool primary) {
    if (!window) return;
    auto event = lang::make<TouchEvent>(type, true, false, touchPointID, primary, x, y);
    event->stageX = x;
    event->stageY = y;
    window->stage()->dispatchEvent(event);
}

void Application::handleKeyEvent(const void* native) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(native);
    if (e.type == SDL_TEXTINPUT) {
        // Text with no key down waiting is ignored. This includes further text after the first,
        // since that has already released the key.
        if (!_pendingKeyDown) return;
        std::int32_t code = lang::Std::charCodeAt(e.text.text, 0);
        // Text overrides the code guessed from the key: if a shifted key types a double quote,
        // charCode becomes 34. A result of zero or less keeps the guess.
        if (code > 0) _pendingKeyDown->charCode = code;
        flushPendingKey();
        return;
    }
    int key = e.key.keysym.sym;
    SDL_Keymod mod = static_cast<SDL_Keymod>(e.key.keysym.mod);
    PendingKey k;
    k.scancode = e.key.keysym.scancode;
    k.keyCode = KeyCodes::fromNative(key);
    k.location = KeyCodes::locationOf(key);
    k.shift = (mod & KMOD_SHIFT) != 0;
    k.ctrl = (mod & KMOD_CTRL) != 0;
    k.alt = (mod & KMOD_ALT) != 0;
    k.charCode = KeyCodes::charCodeOf(key, k.shift);
    // handleNativeEvent has flushed any earlier key down by now, so storing this one loses
    // nothing. The same flush puts a key down ahead of its own key up.
    if (e.type == SDL_KEYDOWN) {
        // Auto-repeated key downs are kept: the keyboard reads them as the
        // key still held.
        _pendingKeyDown = k;
        return;
    }
    // The modifiers may have changed since the press. If Shift+A went down as 65 and Shift was let
    // go first, the key up would compute 97; the stored 65 keeps the pair matched. With no stored
    // code, the computed one stands.
    if (auto it = _heldKeyCharCodes.find(k.scancode); it != _heldKeyCharCodes.end()) {
        k.charCode = it->second;
        _heldKeyCharCodes.erase(it);
    }
    dispatchKey(false, k.keyCode, k.charCode, k.location, k.ctrl, k.alt, k.shift);
}

void Application::flushPendingKey() {
    if (!_pendingKeyDown) return;
    PendingKey key = *_pendingKeyDown;
    // Copied and cleared before dispatching, so a listener that brings control back here cannot
    // send the key twice.
    _pendingKeyDown.reset();
    sendKeyDown(key);
}

void Application::sendKeyDown(const PendingKey& key) {
    // Stored before the dispatch and overwritten by each auto-repeat, so the key up carries the
    // code of the latest key down.
    _heldKeyCharCodes[key.scancode] = key.charCode;
    dispatchKey(true, key.keyCode, key.charCode, key.location, key.ctrl, key.alt, key.shift);
}

void Application::requestClose() {
    // Without SDL's event system there is no queue to post to, so the loop is ended directly.
    if (!SDL_WasInit(SDL_INIT_VIDEO) && !SDL_WasInit(SDL_INIT_EVENTS)) {
        quit(0);
        return;
    }
    SDL_Event e{};
    e.type = SDL_QUIT;
    // A negative result means the event could not be queued, for instance because the queue is
    // full; quitting directly keeps the request from being lost.
    if (SDL_PushEvent(&e) < 0) quit(0);
}

void Application::frame() {
    ++_frames;
    // Sound events of the frame (completions, loads) come before it.
    SoundMixer::update();
    // File dialogs that ended and reads that finished report on the main
    // thread; URL openers that ended are reaped.
    FileReference::pollAll();
    ChildProcess::reapDetached();
    // Sound, file and process upkeep above runs, and the frame is counted, even without a window.
    if (!window) return;
    window->stage()->broadcastEnterFrame();
    // A listener may have called quit during "enterFrame"; the final frame is then not drawn.
    if (!_running) return;
    window->renderFrame();
    StartupTimeline::mark("first frame");
    StartupTimeline::frameDrawn();
}

bool Application::step() {
    if (window && SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_Event e;
        while (_running && SDL_PollEvent(&e)) handleNativeEvent(&e);
        // Text for a key down arrives in the same batch; none has come.
        if (_running) flushPendingKey();
    }
    // A quit read from the queue ends the pass here, with no further frame.
    if (!_running) return false;
    double now = Clock::getTimer();
    double fps = currentFrameRate();
    if (!_started) {
        // The first pass sets the start to now with n = 0, so its frame is due at once.
        _started = true;
        _cadenceStart = now;
        _cadenceFrames = 0;
        _cadenceFps = fps;
    } else if (fps != _cadenceFps) {
        // A new rate counts from the latest frame.
        _cadenceStart = _lastDue;
        // The frame at _lastDue counts as n = 0 of the new cadence, so the next one is n = 1, one
        // new interval later.
        _cadenceFrames = 1;
        _cadenceFps = fps;
    }
    double due = nextFrameDue();
    if (now >= due) {
        // At 60 fps with a frame due at 1000, a pass at 1010 is late by less than 16.67 ms: the
        // frame goes out and the next stays due at 1016.67. A pass at 1050 restarts the cadence,
        // and the next is due at 1066.67.
        if (now - due >= 1000.0 / fps) {
            // Behind by a whole frame or more: restart the cadence from now
            // rather than deliver a burst of frames.
            _cadenceStart = now;
            _cadenceFrames = 0;
            due = now;
        }
        // Records the scheduled time, not the actual one, so small delays do not add up if the
        // rate changes later.
        _lastDue = due;
        ++_cadenceFrames;
        frame();
    }
    return _running;
}

int Application::exec() {
    std::int32_t started = Clock::getTimer();
    while (step()) {
        double wait = nextFrameDue() - Clock::getTimer();
        // Rounded up because the clock counts whole milliseconds: a wait of 15.67 truncated to 15
        // would wake too early, and one of 0.67 would not sleep at all, making the loop spin.
        if (wait > 0) Clock::sleep(static_cast<std::int32_t>(std::ceil(wait)));
    }
    Log::verbose("app: " + std::to_string(_frames) + " frames in " + std::to_string(Clock::getTimer() - started) +
                 " ms; exit code " + std::to_string(_exitCode));
    // Listeners run before the window is closed, so they can still reach it and its stage.
    onExit.dispatch(_exitCode);
    if (window) window->close();
    return _exitCode;
}

}  // namespace platform
