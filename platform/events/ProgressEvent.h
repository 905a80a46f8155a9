/*
 * Declares the event that carries byte counts, by default neither bubbling nor cancelable.
 */
#pragma once

#include "platform/events/Event.h"

#include <memory>
#include <string>

namespace platform {

// Loading progress: bytes loaded so far of the total.
class ProgressEvent : public Event {
    LANG_CLASS(ProgressEvent, Event)
public:
    static constexpr const char* PROGRESS = "progress";
    static constexpr const char* SOCKET_DATA = "socketData";

    // A double holds whole byte counts exactly up to 2^53, far beyond the range of a 32-bit int.
    double bytesLoaded = 0;
    double bytesTotal = 0;

    std::shared_ptr<Event> clone() const override;

protected:
    void init(std::string type_, bool bubbles_ = false, bool cancelable_ = false, double bytesLoaded_ = 0, double bytesTotal_ = 0);
};

}  // namespace platform
