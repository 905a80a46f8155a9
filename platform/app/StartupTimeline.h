#pragma once

#include <string>

namespace platform {

// The program's start-up in the verbose log: each milestone (the window,
// the OpenGL context, the asset manifest, the fonts, the first frame, the
// title) as one line "start-up: <milestone> at <ms> ms after exec". Times
// are taken from the process's own start as the system records it (to a
// hundredth of a second) on the real monotonic clock, not on the program's
// replaceable Clock. Main thread only; nothing is measured or printed below
// the verbose log level.
class StartupTimeline {
public:
    // Logs the milestone now; a name already logged is not logged again.
    static void mark(const std::string& milestone);
    // Logs the milestone once the next frame has been drawn (for what shows
    // first in that frame).
    static void markAfterNextFrame(const std::string& milestone);
    // Called by the event loop after each drawn frame.
    static void frameDrawn();

    // Forgets the milestones logged and waiting (tests).
    static void reset();

    // Milliseconds since the process was executed (since the first call when
    // the system does not say when the process started).
    static double sinceExec();
};

}  // namespace platform
