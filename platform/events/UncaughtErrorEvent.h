#pragma once

#include "lang/Dynamic.h"
#include "platform/events/Event.h"

#include <exception>
#include <memory>
#include <string>

namespace platform {

// An error that no code caught, offered to "uncaughtError" listeners before
// it is rethrown. Preventing its default keeps it from being rethrown.
class UncaughtErrorEvent : public Event {
    LANG_CLASS(UncaughtErrorEvent, Event)
public:
    static constexpr const char* UNCAUGHT_ERROR = "uncaughtError";

    // The thrown value: a lang::Exception's value, else the error's text.
    lang::Dynamic error;
    // The exception itself, as thrown.
    std::exception_ptr exception;

    std::shared_ptr<Event> clone() const override;

protected:
    void init(std::string type_ = UNCAUGHT_ERROR, bool bubbles_ = true, bool cancelable_ = true,
              std::exception_ptr exception_ = nullptr);
};

}  // namespace platform
