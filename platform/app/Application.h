#pragma once

#include "lang/Object.h"
#include "platform/app/Listeners.h"
#include "platform/app/WindowAttributes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class DisplayObject;
class Preloader;
class Stage;
class Window;

// Window-system events the loop turns into stage events.
enum class WindowEvent { FOCUS_IN, FOCUS_OUT, RESIZE, CLOSE, MOUSE_LEAVE };

// The application: its settings, its one window and the event loop.
//
// The loop (exec) delivers one "enterFrame" to the stage per displayed frame
// at the stage's frameRate, sleeping the time left until the next frame (no
// vertical sync), then draws the frame (Window::renderFrame). Window focus
// in and out reach the stage's listeners as "activate" and "deactivate", a
// size change as "resize" on the stage after the stage's size is updated.
// Closing the window ends the loop; then `onExit` listeners run with the
// exit code (save files are written there) and exec returns the code.
// Everything runs on the calling thread; an exception thrown by a listener
// leaves exec (no exit listener runs then).
class Application : public lang::Object {
    LANG_CLASS(Application, lang::Object)
public:
    ~Application() override;

    // The application made most recently that still exists; null when none.
    static std::shared_ptr<Application> current();
    // The render context type of the current application's window
    // ("opengl", "opengles", "software"), "" when there is no window.
    static std::string renderContextType();
    // The stage of the current application's window: the display root whose
    // events the input managers listen to. Null when there is none.
    static std::shared_ptr<Stage> currentStage();

    // Text settings: "company" and "file" name the storage directory.
    std::map<std::string, std::string> meta;
    std::shared_ptr<Window> window;
    std::shared_ptr<Preloader> preloader;
    // Called with the exit code when the loop has ended.
    Listeners<int> onExit;

    // Creates the window (and its stage). Only one window per application:
    // a second call replaces the first.
    std::shared_ptr<Window> createWindow(const WindowAttributes& attributes);

    // Runs the loop until quit() or the window closes; returns the exit code.
    int exec();
    // One pass of the loop: handles pending window events and delivers a
    // frame when one is due by the clock. Returns false once the loop has
    // been asked to end. exec() is this plus sleeping; tests call it with a
    // fake clock.
    bool step();
    // Delivers one frame now: "enterFrame" on the stage, then drawing.
    void frame();
    // Asks the loop to end after the current pass, with this exit code.
    void quit(int exitCode = 0);
    // Posts a close request to the window system's queue, as the window's
    // close button does; the loop ends when it reads it.
    void requestClose();
    // What the loop does with a window event: "activate" / "deactivate" to
    // the stage's listeners, the new size and "resize" on the stage (only
    // when the size changed), quit(0) on close, "mouseLeave" on the stage
    // when the pointer leaves the window (after "mouseOut" to the object
    // it was over).
    void onWindowEvent(WindowEvent event, int width = 0, int height = 0);

    bool running() const { return _running; }
    int exitCode() const { return _exitCode; }
    // Frames delivered so far.
    std::int64_t frameCount() const { return _frames; }

    // A key press or release: a KeyboardEvent ("keyDown"/"keyUp", bubbling)
    // sent to the stage's focus, or to the stage when nothing has focus.
    void dispatchKey(bool down, int keyCode, int charCode, int keyLocation, bool ctrl, bool alt, bool shift);
    // A pointer event at stage position (x, y): the stage's pointer position
    // is updated and a bubbling MouseEvent of `type` is sent to the object
    // under the pointer (Stage::mouseTargetAt), with its local position.
    // When that object is not the one the pointer was last over, first
    // "mouseOut" goes to the old one and "mouseOver" to the new one (both
    // bubbling, each naming the other as relatedObject). A click
    // ("click", "rightClick", "middleClick") goes out only when the object
    // under the pointer is the one that took the button's last press; the
    // press is used up by it.
    void dispatchMouse(const std::string& type, double x, double y, int delta = 0, bool buttonDown = false);
    // A touch point that began, moved or ended at stage position (x, y): a
    // bubbling TouchEvent of `type` sent to the stage.
    void dispatchTouch(const std::string& type, int touchPointID, double x, double y, bool primary = false);

    // Receives every native event (a const SDL_Event*) before the
    // application handles it; for input code inside platform/.
    void addNativeEventHandler(std::function<void(const void*)> handler);

protected:
    void init();

private:
    // A key down waits for the text SDL sends right after it, whose first
    // character becomes its character code; without such text (control
    // keys, Ctrl+letter) it goes out with the character the key itself
    // types. A key up carries the character code of its key down, so that
    // the keyboard resolves both to the same key.
    struct PendingKey {
        int scancode = 0;
        int keyCode = 0;
        int charCode = 0;
        int location = 0;
        bool ctrl = false;
        bool alt = false;
        bool shift = false;
    };
    void handleNativeEvent(const void* event);
    void handleKeyEvent(const void* event);
    void flushPendingKey();
    void sendKeyDown(const PendingKey& key);
    double currentFrameRate() const;
    double nextFrameDue() const;

    bool _running = true;
    int _exitCode = 0;
    std::int64_t _frames = 0;
    // Frames are due at _cadenceStart + n * 1000 / _cadenceFps ms of the
    // clock, n counting from 0; a new frame rate or a late frame restarts it.
    bool _started = false;
    double _cadenceStart = 0;
    std::int64_t _cadenceFrames = 0;
    double _cadenceFps = 60;
    double _lastDue = 0;
    std::vector<std::function<void(const void*)>> _nativeHandlers;
    std::optional<PendingKey> _pendingKeyDown;
    // Character code of each held key's key down, by scan code.
    std::map<int, int> _heldKeyCharCodes;
    // Touch points down now, for the primary flag.
    std::map<int, bool> _fingersDown;
    // The object the pointer was last over, and the object that took each
    // button's last press (by its press event type).
    std::weak_ptr<DisplayObject> _pointerOver;
    std::map<std::string, std::weak_ptr<DisplayObject>> _pressTargets;
    // Sends "mouseOut" and "mouseOver" when the pointer moved onto another object.
    void movePointerOver(const std::shared_ptr<DisplayObject>& target, double x, double y, bool buttonDown);
};

}  // namespace platform
