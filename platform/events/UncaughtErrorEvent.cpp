/*
 * Wraps a caught exception in an event and derives from it the value that listeners read; clone
 * passes on the exception alone, and init derives the value again.
 */
#include "platform/events/UncaughtErrorEvent.h"

#include "lang/ClassInfo.h"
#include "lang/Exception.h"

namespace platform {

LANG_DEFINE_CLASS(UncaughtErrorEvent, "platform.UncaughtErrorEvent", nullptr)

void UncaughtErrorEvent::init(std::string type_, bool bubbles_, bool cancelable_,
                              std::exception_ptr exception_) {
    Super::init(std::move(type_), bubbles_, cancelable_);
    exception = exception_;
    if (!exception) return;
    try {
        // Rethrowing is the way to learn the type behind an exception_ptr; the handlers below
        // catch whatever comes out, so nothing leaves init from here.
        std::rethrow_exception(exception);
    } catch (const lang::Exception& e) {
        error = e.value();
    } catch (const std::exception& e) {
        error = lang::Dynamic(std::string(e.what()));
    } catch (...) {
        error = lang::Dynamic("unknown error");
    }
}

std::shared_ptr<Event> UncaughtErrorEvent::clone() const {
    return lang::make<UncaughtErrorEvent>(type, bubbles, cancelable, exception);
}

}  // namespace platform
