#pragma once

// The game as the program runs it, for the benchmarks of play: the real
// level, art and manifest, in a window of the program's 960x540 or of
// another size, drawn by one of two renderers:
//   - "opengl": the driver's OpenGL, asked for by name (as
//     --window-renderer=opengl does), so it draws even where it is a
//     software rasteriser (Mesa's under Xvfb, told to draw on the calling
//     thread, LP_NUM_THREADS=0, so that a frame's figure holds the
//     rasterising wherever the driver would have done it);
//   - "software": the render context left to the window to choose, as the
//     program leaves it; where OpenGL is a software rasteriser the window
//     gives it up and the software renderer draws the same pictures (the
//     context type stays "opengl"): the path a player on such a machine
//     gets without asking. startNewGame fails where the window keeps the
//     driver (a machine whose OpenGL is not a software rasteriser).
// Saves go to a folder of the process's own under the system's temporary
// directory (on the disk, so their syncs cost what a player's do), sounds
// to the emulated output, and the clock advances 1/60 s per frame. Every
// benchmark that times frames of play measures them here, in the same
// way: the CPU time of this thread over one frame of the program's loop
// (the game's step, update and draw into the cameras, then the window's
// frame, the stage drawn and shown). The screens of play are brought up
// by PlayScreens (shared with the frame paths test), its steps run on
// this bench's frames.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Boundary;
class PlayScreens;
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

    // `gl`: the "opengl" renderer, else the "software" one (above).
    explicit PlayBench(bool gl, int width = 960, int height = 540);
    // Waits for the saves' writes and removes their folder.
    ~PlayBench();
    void removeFiles();
    PlayBench(const PlayBench&) = delete;
    PlayBench& operator=(const PlayBench&) = delete;

    // "opengl" or "software" as `gl`; false for any other name.
    static bool parseRenderer(const std::string& name, bool& gl);

    // Opens the window, starts the game and a new game in the play state
    // (the opening fall ended at once, the start room's items held out of
    // the pick-up check by screens()). Null, with the reason on stderr,
    // when that fails. Call first thing in the process: it sets the
    // driver's environment.
    std::shared_ptr<PlayState> startNewGame(const char* title);
    // The screens of play of the game started, their steps run on frame().
    PlayScreens& screens() { return *_screens; }

    // One frame of the loop. A popup the play state opened (an item's
    // tutorial) is closed again while `closePopups` holds.
    void frame();
    void frames(int n);
    bool closePopups = true;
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

    // PlayScreens' reach, settle and enter, with the reason of a failure on
    // stderr. reach's frames are timed: the CPU ms of each go to `timed`
    // when given (the last one is the frame of the entry).
    bool reach(const std::shared_ptr<Boundary>& region, std::vector<double>* timed = nullptr);
    void settle(const std::shared_ptr<Boundary>& region);
    bool enter(const std::shared_ptr<Boundary>& region);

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
    bool _gl;
    int _width, _height;
    std::shared_ptr<platform::Application> _app;
    std::unique_ptr<PlayScreens> _screens;
    // Where reach's frames put their CPU time, while it runs.
    std::vector<double>* _timed = nullptr;
    std::int32_t _now = 1000;
    std::int64_t _tick = 0;
    std::string _work;
};

}  // namespace bench
