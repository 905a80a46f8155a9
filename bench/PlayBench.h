#pragma once

// The game as the program runs it, for the benchmarks of play: the real
// level, art and manifest, the program's 960x540 window drawn through
// OpenGL (Mesa's software rasteriser under Xvfb, told to draw on the
// calling thread, LP_NUM_THREADS=0, so that a frame's figure holds the
// rasterising wherever the driver would have done it) or through the
// software renderer, saves in a folder of the process's own under the
// system's temporary directory (on the disk, so their syncs cost what a
// player's do), sounds to the emulated output, and a clock that advances
// 1/60 s per frame. Every benchmark that times frames of play measures
// them here, in the same way: the CPU time of this thread over one frame
// of the program's loop (the game's step, update and draw into the
// cameras, then the window's frame, the stage drawn and shown).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Boundary;
class PlayState;
namespace platform {
class Application;
}

namespace bench {

class PlayBench {
public:
    // A frame in one room: the mean CPU ms per frame of each timed run, and
    // the share of it the window's frame took.
    struct RoomFrames {
        std::vector<double> runs;
        std::vector<double> drawShare;
    };

    explicit PlayBench(bool gl) : _gl(gl) {}
    // Waits for the saves' writes and removes their folder.
    ~PlayBench() { removeFiles(); }
    void removeFiles();
    PlayBench(const PlayBench&) = delete;
    PlayBench& operator=(const PlayBench&) = delete;

    // Opens the window, starts the game and a new game in the play state
    // (the opening fall ended at once, the start room's items out of the
    // pick-up check). Null, with the reason on stderr, when that fails.
    // Call first thing in the process: it sets the driver's environment.
    std::shared_ptr<PlayState> startNewGame(const char* title);

    // One frame of the loop. A popup the play state opened (an item's
    // tutorial) is closed again when `closePopups` holds.
    void frame(bool closePopups = true);
    void frames(int n);
    // One frame, timed: this thread's CPU ms over it. `before` runs inside
    // the timed span, just ahead of the frame (a save at a checkpoint, the
    // restore after a death: what the play state would do in its update).
    double measuredFrame();
    template <class Before>
    double measuredFrame(Before before) {
        const double start = threadCpuMs(), wallStart = wallMs();
        before();
        frame();
        lastWallMs = wallMs() - wallStart;
        return threadCpuMs() - start;
    }
    // The wall time of the last frame timed with `before` (a wait for the
    // disk shows there, not in the CPU time).
    double lastWallMs = 0;

    // Holds the player in `region`'s middle until the play state's own
    // region check enters it; the CPU ms of each frame meanwhile go to
    // `timed` when given (the last one is the frame of the entry). False
    // when the region was not entered.
    bool reach(const std::shared_ptr<PlayState>& play, const std::shared_ptr<Boundary>& region,
               std::vector<double>* timed = nullptr);
    // Then puts the player on the room's checkpoint nearest to its middle
    // (when it has one), from where it crawls on its own, and takes the
    // room's items out of the pick-up check (still drawn): what follows is
    // crawling play.
    void settle(const std::shared_ptr<PlayState>& play, const std::shared_ptr<Boundary>& region);
    // reach, then settle, then two frames.
    bool enter(const std::shared_ptr<PlayState>& play, const std::shared_ptr<Boundary>& region);

    // The room of `zone` (regions named "<zone>_...") with the most objects
    // in it, each room entered once to count them. Null when none.
    std::shared_ptr<Boundary> busiest(const std::shared_ptr<PlayState>& play, const std::string& zone);
    // Every region of the level, in the play state's order.
    static std::vector<std::shared_ptr<Boundary>> regions(const std::shared_ptr<PlayState>& play);
    // The frames of play in the room on show: a warm-up, then `runs` runs
    // of `count` frames timed (fewer in a debug build).
    RoomFrames measureRoom(int runs, int count, int warmup);
    // The frames measureRoom times in a release build, for every benchmark
    // that reports "a frame in play".
    static constexpr int ROOM_WARMUP_FRAMES = 60;
    static constexpr int ROOM_FRAMES = 180;
    static constexpr int ROOM_RUNS = 3;

    static double threadCpuMs();
    static double wallMs();
    static double median(std::vector<double> values);
    static double best(const std::vector<double>& values);

    // Runs this program again as `self args...` and returns what it printed
    // on its standard output; `ok` tells whether it ended with status 0.
    static std::string runChild(const char* self, const std::vector<std::string>& args, bool& ok);

private:
    static void keepItems(const std::shared_ptr<PlayState>& play);
    static std::size_t drawnObjects(const std::shared_ptr<PlayState>& play);

    bool _gl;
    std::shared_ptr<platform::Application> _app;
    std::int32_t _now = 1000;
    std::int64_t _tick = 0;
    std::map<std::string, std::size_t> _objectCounts;
    std::string _work;
};

}  // namespace bench
