// Play-frame benchmark: the CPU time of a whole frame in play on the real
// level, with the game's own art, in a window of the program's size and
// of two full-screen sizes (960x540; 1920x1080; 1366x768, which is no
// whole multiple of the game's 240x135), through both renderers:
//   - "opengl": the driver's OpenGL (Mesa's software rasteriser under
//     Xvfb, told to draw on the calling thread, LP_NUM_THREADS=0, so the
//     frame's figure holds the rasterising; --window-renderer=opengl);
//   - "software": the software renderer drawing the same pictures, what a
//     window left to choose gets where OpenGL is a software rasteriser
//     (the picture copied to the window's surface).
//
// A frame is what the program's loop does once a frame: the game's step
// (update and draw into the cameras) and the window's frame (the stage
// drawn by the renderer, then shown). The screens measured:
//   - crawling in the start room (a new game, the opening fall ended at
//     once) and in a few busy rooms, entered by putting the player in the
//     room's middle until the play state's own region check enters it,
//     and put on the room's checkpoint, from where it crawls on its own.
//     The rooms' items stay on show but are taken out of the pick-up
//     check, so that these frames are crawling play;
//   - "pickup": the start room's "Helpful Info" note picked up, held at
//     its caption (the world darkened, the note grown, its name below:
//     the pick-up's tweens are stopped there);
//   - "tutorial": the popup the note opens, "Helpful Info" over the
//     shaded world, until a key is pressed;
//   - "pause": the pause screen over the start room.
// For each screen, after a warm-up, RUNS runs of FRAMES frames are timed;
// the best and the median run's mean CPU time per frame are printed, and
// the share of it spent in the window's frame.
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
#include "tests/source/play/PlayScreens.h"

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
constexpr int FRAMES = 120;
constexpr int RUNS = 3;
#else
constexpr int WARMUP_FRAMES = 2;
constexpr int FRAMES = 3;
constexpr int RUNS = 3;
#endif
constexpr int QUICK_WARMUP_FRAMES = 20;
constexpr int QUICK_FRAMES = 40;
constexpr double TARGET_MS = 4.0;
constexpr double FULL_SCREEN_TARGET_MS = 8.0;

// The rooms measured besides the start room: busy ones, with many objects
// on screen (enemies, decor, lights, the dungeon's leaves).
const char* const BUSY_ROOMS[] = {"dungeon", "gallery", "tribunal"};
const char* const SIZES[] = {"960x540", "1920x1080", "1366x768"};
const char* const RENDERERS[] = {"opengl", "software"};
const char* const PATHS[] = {"new", "whole", "old"};

struct ScreenResult {
    std::string screen;
    std::vector<double> runs;       // mean CPU ms per frame of each run
    std::vector<double> drawShare;  // share of the window's frame in each run
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double best(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

// "WxH" as two numbers; false when it is not one.
bool parseSize(const std::string& text, int& width, int& height) {
    return std::sscanf(text.c_str(), "%dx%d", &width, &height) == 2 && width > 0 && height > 0;
}

// The entries of a comma-separated list in the environment, else `all`.
std::vector<std::string> chosen(const char* variable, const std::vector<std::string>& all) {
    const char* text = std::getenv(variable);
    if (!text || !*text) return all;
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ',');)
        if (std::find(all.begin(), all.end(), item) != all.end()) out.push_back(item);
    return out;
}

class Child {
public:
    Child(bool gl, bool quick, std::string quickScreen, int width, int height)
        : _gl(gl), _quick(quick), _quickScreen(std::move(quickScreen)), _width(width), _height(height) {}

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
        attributes.width = _width;
        attributes.height = _height;
        // The software renderer draws OpenGL's pictures for a window left
        // to choose where the driver is a software rasteriser.
        attributes.context.type = _gl ? "opengl" : "";
        auto window = _app->createWindow(attributes);
        if (window->contextType() != "opengl" || window->hasGLContext() != _gl) {
            std::fprintf(stderr, "play_frame_bench: %s\n",
                         _gl ? "no OpenGL context"
                             : "the software renderer was not chosen (is OpenGL here a software rasteriser?)");
            return 1;
        }
        std::printf("window %dx%d, render context %s%s\n", window->width(), window->height(),
                    window->contextType().c_str(), _gl ? "" : " drawn by the software renderer");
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
        PlayScreens screens(play, [this] { frame(); });
        screens.holdItems();
        frames(10);
        // The start region may have been built again meanwhile.
        screens.holdItems();

        std::vector<ScreenResult> results;
        // The pick-up first, while the player is by the note; then it
        // crawls on.
        const bool everyScreen = !_quick || !_quickScreen.empty();
        if (everyScreen) results = popupScreens(screens);
        play->player->set_allowCollisions(PxObject::ANY);
        frames(2);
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
        std::_Exit(0);
    }

private:
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    // One frame of the loop. While crawling is measured, a popup the play
    // state opened is closed again.
    void frame() {
        _now += (_tick++ % 3 == 0) ? 16 : 17;
        _app->frame();
        if (_closePopups && PxG::game->_state && PxG::game->_state->subState) PxG::game->_state->closeSubState();
    }

    // The pickup caption, the tutorial popup it opens and the pause
    // screen, in the start room.
    std::vector<ScreenResult> popupScreens(PlayScreens& screens) {
        std::vector<ScreenResult> out;
        _closePopups = false;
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
        _closePopups = true;
        return out;
    }

    // One frame, timed: its CPU seconds. Out of line, so that a profiler
    // can count only the frames measured.
    [[gnu::noinline]] double measuredFrame() {
        const double start = bench::threadCpuSeconds();
        frame();
        return bench::threadCpuSeconds() - start;
    }

    ScreenResult measure(const std::string& screen) {
        ScreenResult result;
        result.screen = screen;
        // A quick run measures only the screen it names.
        if (_quick && !(_quickScreen.empty() ? screen.starts_with("start") : screen.starts_with(_quickScreen)))
            return result;
        frames(_quick ? QUICK_WARMUP_FRAMES : WARMUP_FRAMES);
        auto window = _app->window;
        const char* profiled = std::getenv("PLAY_FRAMES_COUNT");
        const int count = profiled && std::atoi(profiled) > 0 ? std::atoi(profiled) : _quick ? QUICK_FRAMES : FRAMES;
        for (int run = 0; run < (_quick ? 1 : RUNS); ++run) {
            double total = 0;
            for (int i = 0; i < count; ++i) total += measuredFrame();
            // The window's frame alone, on the same picture: its share.
            const double drawStart = bench::threadCpuSeconds();
            for (int i = 0; i < count; ++i) window->renderFrame();
            const double drawing = bench::threadCpuSeconds() - drawStart;
            result.runs.push_back(total * 1000 / count);
            result.drawShare.push_back(total > 0 ? std::min(1.0, drawing / total) : 0);
        }
        return result;
    }

    bool _gl;
    bool _quick;
    std::string _quickScreen;
    int _width, _height;
    bool _closePopups = true;
    std::shared_ptr<platform::Application> _app;
    std::int32_t _now = 1000;
    std::int64_t _tick = 0;
};

// Runs `self --child renderer path size` and reads its "screen" lines.
std::vector<ScreenResult> runChild(const char* self, const std::string& renderer, const std::string& path,
                                   const std::string& size) {
    std::vector<ScreenResult> results;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return results;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], 1);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execl(self, self, "--child", renderer.c_str(), path.c_str(), size.c_str(), static_cast<char*>(nullptr));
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
        if (!line.starts_with("screen ")) continue;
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
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "play_frame_bench: the %s child (%s path, %s) failed\n", renderer.c_str(), path.c_str(),
                     size.c_str());
    return results;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && std::strcmp(argv[1], "--child") == 0) {
        const bool gl = std::strcmp(argv[2], "opengl") == 0;
        platform::CoarseLayer::enabled = std::strcmp(argv[3], "old") != 0;
        platform::CoarseLayer::anyScale = std::strcmp(argv[3], "new") == 0;
        int width = 0, height = 0;
        if (!parseSize(argv[4], width, height)) {
            std::fprintf(stderr, "play_frame_bench: \"%s\" is no size (WxH)\n", argv[4]);
            return 1;
        }
        // Mesa draws on the calling thread, so the thread's CPU time holds
        // the rasterising.
        setenv("LP_NUM_THREADS", "0", 1);
        pxlRegisterStaticInit();
        gameRegisterStaticInit();
        lang::StaticInit::run();
        std::filesystem::current_path(QB_SOURCE_DIR);
        const bool quick = argc >= 6 && std::strcmp(argv[5], "--quick") == 0;
        return Child(gl, quick, quick && argc >= 7 ? argv[6] : "", width, height).run();
    }
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "play_frame_bench: needs an X display (Xvfb)\n");
        return 1;
    }
    std::ofstream csv("play_frames.csv", std::ios::trunc);
    csv << "renderer,size,path,screen,best_ms,median_ms,window_frame_share\n";
    int result = 0;
    const auto sizes = chosen("PLAY_FRAMES_SIZES", {std::begin(SIZES), std::end(SIZES)});
    const auto renderers = chosen("PLAY_FRAMES_RENDERERS", {std::begin(RENDERERS), std::end(RENDERERS)});
    for (const std::string& size : sizes) {
        const double target = size == "960x540" ? TARGET_MS : FULL_SCREEN_TARGET_MS;
        for (const std::string& renderer : renderers) {
            std::map<std::string, std::vector<ScreenResult>> byPath;
            for (const std::string path : PATHS) byPath[path] = runChild(argv[0], renderer, path, size);
            std::printf("%s renderer at %s: CPU ms per frame, best / median of %d runs of %d frames "
                        "(window's frame share)\n",
                        renderer == "opengl" ? "OpenGL" : "software", size.c_str(), RUNS, FRAMES);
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
        }
    }
    if (!csv) {
        std::fprintf(stderr, "play_frame_bench: cannot write play_frames.csv\n");
        result = 1;
    }
    return result;
}
