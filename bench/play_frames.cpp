// Play-frame benchmark: the CPU time of a whole frame in play on the real
// level, with the game's own art, in the program's 960x540 window, through
// both window renderers: OpenGL (Mesa's software rasteriser under Xvfb,
// told to draw on the calling thread, so the frame's figure holds the
// rasterising) and the software renderer (blit mode, the picture copied to
// the window's surface). The game is run and its frames are timed as
// bench/PlayBench does for every benchmark of play.
//
// A new game starts in the start room (the opening fall ended at once);
// then a few busy rooms are entered by putting the player in the room's
// middle until the play state's own region check enters it, and put on the
// room's checkpoint, from where it crawls on its own. The rooms' items stay
// on show but are not picked up (a pick-up stops the player and darkens
// the screen until a key is pressed), so that every frame measured is one
// of crawling play. In each room, after a warm-up, three runs of
// PlayBench::ROOM_FRAMES frames are timed; the best and the median run's
// mean CPU time per frame are printed, and the share of it spent in the
// window's frame.
//
// Every measurement runs in a child process of its own (the two renderers
// need windows of different kinds), for both drawing paths of the
// renderers: the game picture drawn at the game's own resolution and
// scaled once ("new"), and every layer drawn at the window's resolution
// ("old", platform::CoarseLayer::enabled false). The table also goes to
// play_frames.csv. Target: at most 4 ms a frame in every room, both
// renderers.
//
// `play_frame_bench --child gl|software new|old` runs one child and prints
// its raw results; `--child ... --quick` measures the start room only, one
// run of a few frames (for profiling under callgrind, which counts the
// instructions of the frames measured). PLAY_FRAMES_COUNT sets the frames
// of a run (for profiling a longer one).

#include "bench/PlayBench.h"

#include "platform/display/CoarseLayer.h"
#include "source/actors/Boundary.h"
#include "source/play/PlayState.h"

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

// The rooms measured besides the start room: busy ones, with many objects
// on screen (enemies, decor, lights, the dungeon's leaves).
const char* const BUSY_ROOMS[] = {"dungeon", "gallery", "tribunal"};

struct RoomResult {
    std::string room;
    std::vector<double> runs;       // mean CPU ms per frame of each run
    std::vector<double> drawShare;  // share of the window's frame in each run
};

double median(const std::vector<double>& v) { return PlayBench::median(v); }
double best(const std::vector<double>& v) { return PlayBench::best(v); }

class Child {
public:
    Child(bool gl, bool quick) : _bench(gl), _quick(quick) {}

    int run() {
        auto play = _bench.startNewGame("play_frame_bench");
        if (!play) return 1;

        std::vector<RoomResult> results;
        results.push_back(measure("start " + play->level));
        for (const char* zone : BUSY_ROOMS) {
            if (_quick) break;
            auto region = _bench.busiest(play, zone);
            if (!region) {
                std::fprintf(stderr, "play_frame_bench: no room of %s\n", zone);
                continue;
            }
            if (!_bench.enter(play, region)) {
                std::fprintf(stderr, "play_frame_bench: %s was not entered\n", region->name.c_str());
                continue;
            }
            results.push_back(measure(region->name));
        }
        for (const auto& r : results) {
            std::printf("room %s", r.room.c_str());
            for (std::size_t i = 0; i < r.runs.size(); ++i) std::printf(" %.4f %.4f", r.runs[i], r.drawShare[i]);
            std::printf("\n");
        }
        std::fflush(stdout);
        // Ends here: the window and the driver are left to the process's end.
        _bench.removeFiles();
        std::_Exit(0);
    }

private:
    RoomResult measure(const std::string& room) {
        const char* profiled = std::getenv("PLAY_FRAMES_COUNT");
        const int count = profiled && std::atoi(profiled) > 0 ? std::atoi(profiled)
                          : _quick                            ? QUICK_FRAMES
                                                              : PlayBench::ROOM_FRAMES;
        const auto frames = _bench.measureRoom(_quick ? 1 : PlayBench::ROOM_RUNS, count,
                                                 _quick ? QUICK_WARMUP_FRAMES : PlayBench::ROOM_WARMUP_FRAMES);
        return RoomResult{room, frames.runs, frames.drawShare};
    }

    PlayBench _bench;
    bool _quick;
};

// Runs `self --child renderer path` and reads its "room" lines.
std::vector<RoomResult> runChild(const char* self, const std::string& renderer, const std::string& path) {
    std::vector<RoomResult> results;
    bool ok = false;
    const std::string text = PlayBench::runChild(self, {"--child", renderer, path}, ok);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("room ")) {
            if (line.starts_with("window ")) std::printf("  %s (%s path): %s\n", renderer.c_str(), path.c_str(), line.c_str());
            continue;
        }
        std::istringstream in(line.substr(5));
        RoomResult r;
        in >> r.room;
        std::string word;
        // A room name may be "start <name>".
        if (r.room == "start") {
            in >> word;
            r.room += " " + word;
        }
        for (double ms, share; in >> ms >> share;) {
            r.runs.push_back(ms);
            r.drawShare.push_back(share);
        }
        results.push_back(r);
    }
    if (!ok) std::fprintf(stderr, "play_frame_bench: the %s child (%s path) failed\n", renderer.c_str(), path.c_str());
    return results;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--child") == 0) {
        const bool gl = std::strcmp(argv[2], "gl") == 0;
        platform::CoarseLayer::enabled = std::strcmp(argv[3], "old") != 0;
        return Child(gl, argc >= 5 && std::strcmp(argv[4], "--quick") == 0).run();
    }
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "play_frame_bench: needs an X display (Xvfb)\n");
        return 1;
    }
    std::ofstream csv("play_frames.csv", std::ios::trunc);
    csv << "renderer,path,room,best_ms,median_ms,window_frame_share\n";
    int result = 0;
    for (const std::string renderer : {"gl", "software"}) {
        std::map<std::string, std::vector<RoomResult>> byPath;
        for (const std::string path : {"new", "old"}) byPath[path] = runChild(argv[0], renderer, path);
        std::printf("%s renderer: CPU ms per frame in play, best / median of %d runs of %d frames (window's frame share)\n",
                    renderer == "gl" ? "OpenGL" : "software", PlayBench::ROOM_RUNS, PlayBench::ROOM_FRAMES);
        for (const auto& r : byPath["new"]) {
            const RoomResult* old = nullptr;
            for (const auto& o : byPath["old"])
                if (o.room == r.room) old = &o;
            std::printf("  %-24s %6.2f / %6.2f ms (%3.0f%%)", r.room.c_str(), best(r.runs), median(r.runs),
                        100 * median(r.drawShare));
            if (old)
                std::printf("   old path %6.2f / %6.2f ms (%3.0f%%)", best(old->runs), median(old->runs),
                            100 * median(old->drawShare));
            std::printf("%s\n", median(r.runs) <= TARGET_MS ? "" : "   over 4 ms");
            for (const auto* row : {&r, old}) {
                if (!row) continue;
                csv << renderer << "," << (row == &r ? "new" : "old") << "," << row->room << "," << best(row->runs)
                    << "," << median(row->runs) << "," << median(row->drawShare) << "\n";
            }
        }
        if (byPath["new"].empty()) result = 1;
    }
    if (!csv) {
        std::fprintf(stderr, "play_frame_bench: cannot write play_frames.csv\n");
        result = 1;
    }
    return result;
}
