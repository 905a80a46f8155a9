#pragma once

#include "lang/Object.h"

#include <memory>
#include <string>

namespace platform {

class EventDispatcher;

// An event sent through an EventDispatcher: its type text, whether it
// bubbles up the display list, whether its default action can be prevented,
// and where it is on its way. Made with lang::make<Event>(type, ...).
class Event : public lang::Object {
    LANG_CLASS(Event, lang::Object)
public:
    // Event types of the display list and the application.
    static constexpr const char* ACTIVATE = "activate";
    static constexpr const char* ADDED = "added";
    static constexpr const char* ADDED_TO_STAGE = "addedToStage";
    static constexpr const char* CHANGE = "change";
    static constexpr const char* CLOSE = "close";
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* DEACTIVATE = "deactivate";
    static constexpr const char* ENTER_FRAME = "enterFrame";
    static constexpr const char* EXIT_FRAME = "exitFrame";
    static constexpr const char* FULLSCREEN = "fullScreen";
    static constexpr const char* ID3 = "id3";
    static constexpr const char* INIT = "init";
    static constexpr const char* MOUSE_LEAVE = "mouseLeave";
    static constexpr const char* OPEN = "open";
    static constexpr const char* REMOVED = "removed";
    static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
    static constexpr const char* RENDER = "render";
    static constexpr const char* RESIZE = "resize";
    static constexpr const char* SELECT = "select";
    static constexpr const char* SOUND_COMPLETE = "soundComplete";
    static constexpr const char* UNLOAD = "unload";

    enum class Phase { NONE = 0, CAPTURING_PHASE = 1, AT_TARGET = 2, BUBBLING_PHASE = 3 };

    std::string type;
    bool bubbles = false;
    bool cancelable = false;

    Phase eventPhase() const { return _phase; }
    // The object the event was dispatched on; null before dispatch or once
    // that object is gone.
    std::shared_ptr<EventDispatcher> target() const { return _target.lock(); }
    // The object whose listeners are running now.
    std::shared_ptr<EventDispatcher> currentTarget() const { return _currentTarget.lock(); }

    // Marks the default action as cancelled; ignored unless `cancelable`.
    void preventDefault() {
        if (cancelable) _defaultPrevented = true;
    }
    bool isDefaultPrevented() const { return _defaultPrevented; }
    // No further object receives the event; the current one's remaining
    // listeners still run.
    void stopPropagation() { _stopped = true; }
    // Not even the current object's remaining listeners run.
    void stopImmediatePropagation() {
        _stopped = true;
        _stoppedImmediate = true;
    }

    // A fresh event of the same kind and fields, not yet dispatched.
    virtual std::shared_ptr<Event> clone() const;
    std::string toString() const override;

protected:
    void init(std::string type_, bool bubbles_ = false, bool cancelable_ = false);

private:
    friend class EventDispatcher;
    std::weak_ptr<EventDispatcher> _target;
    std::weak_ptr<EventDispatcher> _currentTarget;
    Phase _phase = Phase::NONE;
    bool _defaultPrevented = false;
    bool _stopped = false;
    bool _stoppedImmediate = false;
};

}  // namespace platform
