// Play-frame benchmark: the CPU time of a whole frame in play on the real
// level, with the game's own art, in the program's 960x540 window, through
// both window renderers: OpenGL (Mesa's software rasteriser under Xvfb,
// told to draw on the calling thread, LP_NUM_THREADS=0, so the frame's
// figure holds the rasterising) and the software renderer (blit mode, the
// picture copied to the window's surface).
//
// A frame is what the program's loop does once a frame: the game's step
// (update and draw into the cameras) and the window's frame (the stage
// drawn by the renderer, then shown). A new game starts in the start room
// (the opening fall ended at once); then a few busy rooms are entered by
// putting the player in the room's middle until the play state's own
// region check enters it, and put on the room's checkpoint, from where it
// crawls on its own. The rooms' items stay on show but are not picked up
// (a pick-up stops the player and darkens the screen until a key is
// pressed), so that every frame measured is one of crawling play. In each room, after a warm-up, three runs of FRAMES
// frames are timed; the best and the median run's mean CPU time per frame
// are printed, and the share of it spent in the window's frame.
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

#include "bench/BenchSupport.h"

#include "lang/Dynamic.h"
#include "lang/StaticInit.h"
#include "platform/app/Application.h"
#include "platform/app/Clock.h"
#include "platform/app/Window.h"
#include "platform/app/WindowAttributes.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/AssetManifest.h"
#include "platform/assets/Assets.h"
#include "platform/audio/SoundMixer.h"
#include "platform/display/CoarseLayer.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/storage/Storage.h"
#include "pxl/PxG.h"
#include "pxl/PxGame.h"
#include "pxl/PxStaticInit.h"
#include "pxl/PxSubState.h"
#include "pxl/group/PxTypedGroup.h"
#include "source/DocumentClass.h"
#include "source/GameStaticInit.h"
#include "source/ManifestResources.h"
#include "source/actors/Boundary.h"
#include "source/actors/Player.h"
#include "source/play/PlayState.h"
#include "source/states/MenuState.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

#ifdef NDEBUG
constexpr int WARMUP_FRAMES = 60;
constexpr int FRAMES = 180;
constexpr int RUNS = 3;
#else
constexpr int WARMUP_FRAMES = 2;
constexpr int FRAMES = 3;
constexpr int RUNS = 3;
#endif
constexpr int QUICK_WARMUP_FRAMES = 20;
constexpr int QUICK_FRAMES = 40;
constexpr double TARGET_MS = 4.0;

// The rooms measured besides the start room: busy ones, with many objects
// on screen (enemies, decor, lights, the dungeon's leaves).
const char* const BUSY_ROOMS[] = {"dungeon", "gallery", "tribunal"};

struct RoomResult {
    std::string room;
    std::vector<double> runs;      // mean CPU ms per frame of each run
    std::vector<double> drawShare;  // share of the window's frame in each run
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double best(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

class Child {
public:
    Child(bool gl, bool quick) : _gl(gl), _quick(quick) {}

    int run() {
        const std::filesystem::path work =
            std::filesystem::temp_directory_path() / ("qb-play-frames-" + std::to_string(getpid()));
        std::filesystem::create_directories(work);
        platform::Storage::setRoot((work / "saves").string());
        platform::SoundMixer::setOutput(platform::SoundMixer::Output::EMULATED);
        platform::Clock::setSource([this] { return _now; });

        ManifestResources::init(lang::Dynamic());
        const std::string manifest = "manifest/default.json";
        platform::Assets::registerLibrary(
            "default", platform::AssetLibrary::fromManifest(platform::AssetManifest::fromFile(manifest), manifest));

        _app = lang::make<platform::Application>();
        _app->meta["company"] = "bench";
        _app->meta["file"] = "play-frames";
        platform::WindowAttributes attributes;
        attributes.title = "play_frame_bench";
        attributes.width = 960;
        attributes.height = 540;
        attributes.context.type = _gl ? "" : "software";
        if (!_gl) setenv("SDL_VIDEODRIVER", std::getenv("DISPLAY") ? "x11" : "dummy", 1);
        auto window = _app->createWindow(attributes);
        if (_gl && !window->hasGLContext()) {
            std::fprintf(stderr, "play_frame_bench: no OpenGL context\n");
            return 1;
        }
        std::printf("window %dx%d, render context %s\n", window->width(), window->height(),
                    window->contextType().c_str());
        auto stage = window->stage();
        auto root = lang::make<platform::MovieClip>();
        stage->addChild(root);
        lang::make<DocumentClass>(root);
        stage->dispatchEvent(lang::make<platform::Event>(platform::Event::RESIZE, false, false));
        frames(5);

        auto play = std::dynamic_pointer_cast<PlayState>(MenuState::playStateFactory(false));
        PxG::game->_requestedState = play;
        frames(2);
        if (PxG::game->_state != play) {
            std::fprintf(stderr, "play_frame_bench: the play state did not start\n");
            return 1;
        }
        play->endIntro();
        keepItems(play);
        frames(10);

        std::vector<RoomResult> results;
        results.push_back(measure(play, "start " + play->level));
        for (const char* zone : BUSY_ROOMS) {
            if (_quick) break;
            auto region = busiest(play, zone);
            if (!region) {
                std::fprintf(stderr, "play_frame_bench: no room of %s\n", zone);
                continue;
            }
            if (!enter(play, region)) {
                std::fprintf(stderr, "play_frame_bench: %s was not entered\n", region->name.c_str());
                continue;
            }
            results.push_back(measure(play, region->name));
        }
        for (const auto& r : results) {
            std::printf("room %s", r.room.c_str());
            for (std::size_t i = 0; i < r.runs.size(); ++i) std::printf(" %.4f %.4f", r.runs[i], r.drawShare[i]);
            std::printf("\n");
        }
        std::fflush(stdout);
        // Ends here: the window and the driver are left to the process's end.
        std::_Exit(0);
    }

private:
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    // One frame of the loop. A popup the play state opened (an item's
    // tutorial, as the crawling player picks items up) is closed again:
    // the frames measured are frames of play.
    void frame() {
        _now += (_tick++ % 3 == 0) ? 16 : 17;
        _app->frame();
        if (PxG::game->_state && PxG::game->_state->subState) PxG::game->_state->closeSubState();
    }

    // The room of `zone` with the most objects in it (enemies, scenery,
    // items), found from the level's object counts as the play state built
    // them: each room is entered once.
    std::shared_ptr<Boundary> busiest(const std::shared_ptr<PlayState>& play, const std::string& zone) {
        std::shared_ptr<Boundary> chosen;
        std::size_t most = 0;
        for (const auto& member : *play->boundaries->members) {
            auto region = std::dynamic_pointer_cast<Boundary>(member);
            if (!region || !region->name.starts_with(zone + "_")) continue;
            auto count = _objectCounts.find(region->name);
            if (count == _objectCounts.end()) {
                if (!enter(play, region)) continue;
                count = _objectCounts.emplace(region->name, drawnObjects(play)).first;
            }
            if (!chosen || count->second > most) {
                chosen = region;
                most = count->second;
            }
        }
        return chosen;
    }

    static std::size_t drawnObjects(const std::shared_ptr<PlayState>& play) {
        std::size_t n = 0;
        for (const auto& group : {play->enemies, play->environment, play->back, play->front, play->spikes,
                                  play->blocks, play->checkpoints, play->items})
            if (group && group->members) n += group->members->size();
        return n;
    }

    // Puts the player in the room until the play state enters it, then on
    // the room's checkpoint nearest to its middle (when it has one).
    bool enter(const std::shared_ptr<PlayState>& play, const std::shared_ptr<Boundary>& region) {
        auto& player = *play->player;
        // Held still meanwhile: the crawler's steps would move it back.
        player.set_allowCollisions(PxObject::NONE);
        player.stoptweens();
        // A death under way (an enemy of the last room) delays the check.
        for (int i = 0; i < 300 && play->level != region->name; ++i) {
            player.setPosition(region->x + (region->width - player.width) / 2,
                               region->y + (region->height - player.height) / 2);
            frames(1);
        }
        if (play->level != region->name) {
            std::fprintf(stderr, "play_frame_bench: %s was not entered (the player is in %s)\n", region->name.c_str(),
                         play->level.c_str());
            return false;
        }
        std::shared_ptr<PxSprite> nearest;
        double bestDistance = 1e300;
        for (const auto& member : *play->checkpoints->members) {
            auto checkpoint = std::dynamic_pointer_cast<PxSprite>(member);
            if (!checkpoint) continue;
            const double dx = checkpoint->x - (region->x + region->width / 2);
            const double dy = checkpoint->y - (region->y + region->height / 2);
            if (dx * dx + dy * dy < bestDistance) {
                bestDistance = dx * dx + dy * dy;
                nearest = checkpoint;
            }
        }
        if (nearest) {
            player.setPosition(nearest->x, nearest->y);
            player.setTurn(player.turn, nearest->angle);
        }
        player.set_allowCollisions(PxObject::ANY);
        keepItems(play);
        frames(2);
        return true;
    }

    // One frame, timed: its CPU seconds. Out of line, so that a profiler
    // can count only the frames measured.
    [[gnu::noinline]] double measuredFrame() {
        const double start = bench::threadCpuSeconds();
        frame();
        return bench::threadCpuSeconds() - start;
    }

    // Takes the items of the room out of the play state's pick-up check
    // (they are still drawn with the objects in front).
    static void keepItems(const std::shared_ptr<PlayState>& play) {
        if (!play->items || !play->items->members) return;
        const auto held = *play->items->members;
        for (const auto& item : held)
            if (item) play->items->remove(item, true);
    }

    RoomResult measure(const std::shared_ptr<PlayState>& play, const std::string& room) {
        RoomResult result;
        result.room = room;
        frames(_quick ? QUICK_WARMUP_FRAMES : WARMUP_FRAMES);
        auto window = _app->window;
        const char* profiled = std::getenv("PLAY_FRAMES_COUNT");
        const int count = profiled && std::atoi(profiled) > 0 ? std::atoi(profiled) : _quick ? QUICK_FRAMES : FRAMES;
        for (int run = 0; run < (_quick ? 1 : RUNS); ++run) {
            double total = 0, drawing = 0;
            for (int i = 0; i < count; ++i) total += measuredFrame();
            // The window's frame alone, on the same picture: its share.
            const double drawStart = bench::threadCpuSeconds();
            for (int i = 0; i < count; ++i) window->renderFrame();
            drawing = bench::threadCpuSeconds() - drawStart;
            result.runs.push_back(total * 1000 / count);
            result.drawShare.push_back(total > 0 ? std::min(1.0, drawing / total) : 0);
        }
        (void)play;
        return result;
    }

    bool _gl;
    bool _quick;
    std::shared_ptr<platform::Application> _app;
    std::int32_t _now = 1000;
    std::int64_t _tick = 0;
    std::map<std::string, std::size_t> _objectCounts;
};

// Runs `self --child renderer path` and reads its "room" lines.
std::vector<RoomResult> runChild(const char* self, const std::string& renderer, const std::string& path) {
    std::vector<RoomResult> results;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return results;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], 1);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execl(self, self, "--child", renderer.c_str(), path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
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
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "play_frame_bench: the %s child (%s path) failed\n", renderer.c_str(), path.c_str());
    return results;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--child") == 0) {
        const bool gl = std::strcmp(argv[2], "gl") == 0;
        platform::CoarseLayer::enabled = std::strcmp(argv[3], "old") != 0;
        // Mesa draws on the calling thread, so the thread's CPU time holds
        // the rasterising.
        setenv("LP_NUM_THREADS", "0", 1);
        pxlRegisterStaticInit();
        gameRegisterStaticInit();
        lang::StaticInit::run();
        std::filesystem::current_path(QB_SOURCE_DIR);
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
                    renderer == "gl" ? "OpenGL" : "software", RUNS, FRAMES);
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
