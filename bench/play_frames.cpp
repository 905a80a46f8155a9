// Play-frame benchmark: the CPU time of a whole frame in play on the real
// level, with the game's own art, in a window of the program's size and
// of two full-screen sizes (960x540; 1920x1080; 1366x768, which is no
// whole multiple of the game's 240x135), through both renderers as
// bench/PlayBench means them:
//   - "opengl": the driver's OpenGL asked for by name (Mesa's software
//     rasteriser under Xvfb, told to draw on the calling thread, so the
//     frame's figure holds the rasterising; --window-renderer=opengl);
//   - "software": the window left to choose its renderer, as the program
//     leaves it; where OpenGL is a software rasteriser the software
//     renderer draws the same pictures: what a player there gets without
//     asking (the child fails where the window keeps the driver).
// The game is run and its frames are timed as PlayBench does for every
// benchmark of play: a frame is what the program's loop does once a
// frame, the game's step (update and draw into the cameras) and the
// window's frame (the stage drawn by the renderer, then shown). So the
// start room's figure at 960x540 ("new" path) is the one
// region_entry_bench prints for a frame in play, renderer for renderer.
//
// The screens measured, brought up by PlayScreens (shared with the frame
// paths test):
//   - "pickup": the start room's "Helpful Info" note picked up, held at
//     its caption (the world darkened, the note grown, its name below:
//     the pick-up's tweens are stopped there);
//   - "tutorial": the popup the note opens, "Helpful Info" over the
//     shaded world, until a key is pressed;
//   - "pause": the pause screen over the start room;
//   - crawling in the start room (a new game, the opening fall ended at
//     once) and in a few busy rooms, entered by putting the player in the
//     room's middle until the play state's own region check enters it,
//     and put on the room's checkpoint, from where it crawls on its own.
//     The rooms' items stay on show but are held out of the pick-up check,
//     so that these frames are crawling play.
// For each screen PlayBench::measureRoom times, after a warm-up, its runs
// of frames; the best and the median run's mean CPU time per frame are
// printed, and the share of it spent in the window's frame.
//
// Every measurement runs in a child process of its own (each renderer,
// window size and drawing path a window of its own), for three drawing
// paths of the renderers: "new", as the program draws; "whole", the
// coarse layer only on grids of whole window pixels (as before it took
// any scale and blocks of one colour: platform::CoarseLayer::anyScale
// false); "old", every layer drawn at the window's resolution
// (platform::CoarseLayer::enabled false). The table also goes to
// play_frames.csv. Target: at most 4 ms a frame on every screen at
// 960x540, at most 8 ms at the full-screen sizes.
//
// `play_frame_bench --child opengl|software new|whole|old WxH` runs one
// child and prints its raw results; `--quick [screen]` after it measures
// one screen only (the start room unless named: "pickup", "gallery", ...),
// one run of a few frames (for profiling under callgrind, which counts the
// instructions of the frames measured). PLAY_FRAMES_COUNT sets the frames
// of a run (for profiling a longer one); PLAY_FRAMES_SIZES
// ("960x540,1366x768") and PLAY_FRAMES_RENDERERS ("software") narrow the
// table.

#include "bench/PlayBench.h"

#include "platform/display/CoarseLayer.h"
#include "source/actors/Boundary.h"
#include "source/actors/Player.h"
#include "source/play/PlayState.h"
#include "tests/source/play/PlayScreens.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using bench::PlayBench;

constexpr int QUICK_WARMUP_FRAMES = 20;
constexpr int QUICK_FRAMES = 40;
constexpr double TARGET_MS = 4.0;
constexpr double FULL_SCREEN_TARGET_MS = 8.0;
constexpr const char* PROGRAM_SIZE = "960x540";

// The rooms measured besides the start room: busy ones, with many objects
// on screen (enemies, decor, lights, the dungeon's leaves).
const char* const BUSY_ROOMS[] = {"dungeon", "gallery", "tribunal"};
const char* const SIZES[] = {PROGRAM_SIZE, "1920x1080", "1366x768"};
const char* const RENDERERS[] = {"opengl", "software"};
const char* const PATHS[] = {"new", "whole", "old"};

struct ScreenResult {
    std::string screen;
    std::vector<double> runs;       // mean CPU ms per frame of each run
    std::vector<double> drawShare;  // share of the window's frame in each run
};

double median(const std::vector<double>& v) { return PlayBench::median(v); }
double best(const std::vector<double>& v) { return PlayBench::best(v); }

// "WxH" as two numbers; false when it is not one.
bool parseSize(const std::string& text, int& width, int& height) {
    char rest = 0;
    return std::sscanf(text.c_str(), "%dx%d%c", &width, &height, &rest) == 2 && width > 0 && height > 0;
}

// The entries of a comma-separated list in the environment, else `all`. An
// entry that is not one of `all` is an error: false, with it on stderr.
bool chosen(const char* variable, const std::vector<std::string>& all, std::vector<std::string>& out) {
    const char* text = std::getenv(variable);
    if (!text || !*text) {
        out = all;
        return true;
    }
    out.clear();
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        if (std::find(all.begin(), all.end(), item) == all.end()) {
            std::fprintf(stderr, "play_frame_bench: %s: \"%s\" is none of", variable, item.c_str());
            for (const auto& known : all) std::fprintf(stderr, " %s", known.c_str());
            std::fprintf(stderr, "\n");
            return false;
        }
        out.push_back(item);
    }
    return !out.empty();
}

class Child {
public:
    Child(bool gl, int width, int height, bool quick, std::string quickScreen)
        : _bench(gl, width, height), _quick(quick), _quickScreen(std::move(quickScreen)) {}

    int run() {
        auto play = _bench.startNewGame("play_frame_bench");
        if (!play) return 1;
        auto& screens = _bench.screens();

        std::vector<ScreenResult> results;
        // The pick-up first, while the start room's note is there; then
        // the player crawls on.
        const bool everyScreen = !_quick || !_quickScreen.empty();
        if (everyScreen) results = popupScreens(screens);
        play->player->set_allowCollisions(PxObject::ANY);
        _bench.frames(2);
        results.insert(results.begin(), measure("start " + play->level));
        if (everyScreen) {
            for (const char* zone : BUSY_ROOMS) {
                if (auto region = screens.enterBusiest(zone))
                    results.push_back(measure(region->name));
                else
                    std::fprintf(stderr, "play_frame_bench: %s\n", screens.error().c_str());
            }
        }
        for (const auto& r : results) {
            std::printf("screen %s", r.screen.c_str());
            for (std::size_t i = 0; i < r.runs.size(); ++i) std::printf(" %.4f %.4f", r.runs[i], r.drawShare[i]);
            std::printf("\n");
        }
        std::fflush(stdout);
        // Ends here: the window and the driver are left to the process's end.
        _bench.removeFiles();
        std::_Exit(0);
    }

private:
    // The pickup caption, the tutorial popup it opens and the pause
    // screen, in the start room.
    std::vector<ScreenResult> popupScreens(PlayScreens& screens) {
        std::vector<ScreenResult> out;
        _bench.closePopups = false;
        if (screens.holdPickupCaption()) {
            out.push_back(measure("pickup"));
            if (screens.openTutorial()) {
                out.push_back(measure("tutorial"));
                screens.closePopup();
            }
        }
        if (screens.openPause()) {
            out.push_back(measure("pause"));
            screens.closePopup();
        }
        if (!screens.error().empty()) std::fprintf(stderr, "play_frame_bench: %s\n", screens.error().c_str());
        _bench.closePopups = true;
        return out;
    }

    ScreenResult measure(const std::string& screen) {
        ScreenResult result{screen, {}, {}};
        // A quick run measures only the screen it names.
        if (_quick && !(_quickScreen.empty() ? screen.starts_with("start") : screen.starts_with(_quickScreen)))
            return result;
        const char* profiled = std::getenv("PLAY_FRAMES_COUNT");
        const int count = profiled && std::atoi(profiled) > 0 ? std::atoi(profiled)
                          : _quick                            ? QUICK_FRAMES
                                                              : PlayBench::ROOM_FRAMES;
        const auto frames = _bench.measureRoom(_quick ? 1 : PlayBench::ROOM_RUNS, count,
                                                 _quick ? QUICK_WARMUP_FRAMES : PlayBench::ROOM_WARMUP_FRAMES);
        result.runs = frames.runs;
        result.drawShare = frames.drawShare;
        return result;
    }

    PlayBench _bench;
    bool _quick;
    std::string _quickScreen;
};

// Runs `self --child renderer path size` and reads its "screen" lines.
std::vector<ScreenResult> runChild(const char* self, const std::string& renderer, const std::string& path,
                                   const std::string& size) {
    std::vector<ScreenResult> results;
    bool ok = false;
    const std::string text = PlayBench::runChild(self, {"--child", renderer, path, size}, ok);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("screen ")) {
            if (line.starts_with("window "))
                std::printf("  %s (%s path): %s\n", renderer.c_str(), path.c_str(), line.c_str());
            continue;
        }
        std::istringstream in(line.substr(7));
        ScreenResult r;
        in >> r.screen;
        std::string word;
        // The start room is "start <name>".
        if (r.screen == "start") {
            in >> word;
            r.screen += " " + word;
        }
        for (double ms, share; in >> ms >> share;) {
            r.runs.push_back(ms);
            r.drawShare.push_back(share);
        }
        results.push_back(r);
    }
    if (!ok)
        std::fprintf(stderr, "play_frame_bench: the %s child (%s path, %s) failed\n", renderer.c_str(), path.c_str(),
                     size.c_str());
    return results;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && std::strcmp(argv[1], "--child") == 0) {
        bool gl = false;
        if (!PlayBench::parseRenderer(argv[2], gl)) {
            std::fprintf(stderr, "play_frame_bench: \"%s\" is no renderer (opengl or software)\n", argv[2]);
            return 1;
        }
        const std::string path = argv[3];
        if (std::find(std::begin(PATHS), std::end(PATHS), path) == std::end(PATHS)) {
            std::fprintf(stderr, "play_frame_bench: \"%s\" is no drawing path (new, whole or old)\n", argv[3]);
            return 1;
        }
        platform::CoarseLayer::enabled = path != "old";
        platform::CoarseLayer::anyScale = path == "new";
        int width = 0, height = 0;
        if (!parseSize(argv[4], width, height)) {
            std::fprintf(stderr, "play_frame_bench: \"%s\" is no size (WxH)\n", argv[4]);
            return 1;
        }
        const bool quick = argc >= 6 && std::strcmp(argv[5], "--quick") == 0;
        return Child(gl, width, height, quick, quick && argc >= 7 ? argv[6] : "").run();
    }
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "play_frame_bench: needs an X display (Xvfb)\n");
        return 1;
    }
    std::vector<std::string> sizes, renderers;
    if (!chosen("PLAY_FRAMES_SIZES", {std::begin(SIZES), std::end(SIZES)}, sizes) ||
        !chosen("PLAY_FRAMES_RENDERERS", {std::begin(RENDERERS), std::end(RENDERERS)}, renderers))
        return 1;
    std::ofstream csv("play_frames.csv", std::ios::trunc);
    csv << "renderer,size,path,screen,best_ms,median_ms,window_frame_share\n";
    int result = 0;
    for (const std::string& size : sizes) {
        const double target = size == PROGRAM_SIZE ? TARGET_MS : FULL_SCREEN_TARGET_MS;
        for (const std::string& renderer : renderers) {
            std::map<std::string, std::vector<ScreenResult>> byPath;
            for (const std::string path : PATHS) byPath[path] = runChild(argv[0], renderer, path, size);
            std::printf("%s renderer at %s: CPU ms per frame, best / median of %d runs of %d frames "
                        "(window's frame share)\n",
                        renderer == "opengl" ? "OpenGL" : "software", size.c_str(), PlayBench::ROOM_RUNS,
                        PlayBench::ROOM_FRAMES);
            std::printf("  %-22s %-24s %-24s %-24s\n", "", "new", "whole scales only", "no layer");
            for (const auto& r : byPath["new"]) {
                std::printf("  %-22s %6.2f / %6.2f (%3.0f%%)", r.screen.c_str(), best(r.runs), median(r.runs),
                            100 * median(r.drawShare));
                for (const std::string path : {"whole", "old"}) {
                    const ScreenResult* other = nullptr;
                    for (const auto& o : byPath[path])
                        if (o.screen == r.screen) other = &o;
                    if (other)
                        std::printf("   %6.2f / %6.2f (%3.0f%%)", best(other->runs), median(other->runs),
                                    100 * median(other->drawShare));
                    else
                        std::printf("   %-21s", "-");
                }
                std::printf("%s\n", median(r.runs) <= target ? "" : "   over target");
            }
            for (const std::string path : PATHS)
                for (const auto& row : byPath[path])
                    csv << renderer << "," << size << "," << path << "," << row.screen << "," << best(row.runs) << ","
                        << median(row.runs) << "," << median(row.drawShare) << "\n";
            if (byPath["new"].empty()) result = 1;
            // A whole table takes many minutes: each shows as it is done.
            std::fflush(stdout);
        }
    }
    if (!csv) {
        std::fprintf(stderr, "play_frame_bench: cannot write play_frames.csv\n");
        result = 1;
    }
    return result;
}
