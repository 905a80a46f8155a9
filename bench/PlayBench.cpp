/*
 * Drives the real game from start-up to a chosen room and times its frames. startNewGame must
 * succeed before anything that runs a frame or uses the screens, since it creates the application
 * and the screens object they rely on. Time is simulated: a step goes through frame(), which moves
 * the bench's own clock and then runs the application's loop once. While reach runs, the screens'
 * steps pass through a callback that can also record their CPU time. The clocks, statistics and
 * child process runner are static and need no started game.
 */
#include "bench/PlayBench.h"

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
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/storage/SaveWriter.h"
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
#include "source/play/PlayState.h"
#include "source/states/MenuState.h"
#include "tests/source/play/PlayScreens.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace bench {

PlayBench::PlayBench(bool gl, int width, int height) : _gl(gl), _width(width), _height(height) {}

PlayBench::~PlayBench() { removeFiles(); }

bool PlayBench::parseRenderer(const std::string& name, bool& gl) {
    // An unknown name leaves `gl` as the caller set it.
    if (name != "opengl" && name != "software") return false;
    gl = name == "opengl";
    return true;
}

void PlayBench::removeFiles() {
    // Pending writes finish first, so that none lands in the folder while it is being deleted.
    // Clearing _work afterwards makes a second call, such as the destructor's after an explicit
    // one, skip the deletion.
    platform::SaveWriter::settleAll();
    if (_work.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(_work, ignored);
    _work.clear();
}

std::shared_ptr<PlayState> PlayBench::startNewGame(const char* title) {
    // Mesa draws on the calling thread, so the thread's CPU time holds the
    // rasterising.
    setenv("LP_NUM_THREADS", "0", 1);
    pxlRegisterStaticInit();
    gameRegisterStaticInit();
    lang::StaticInit::run();
    // The game's files are read from the source folder, as the program
    // reads them from its own.
    std::filesystem::current_path(QB_SOURCE_DIR);

    // The process id keeps benchmarks running side by side, or a child started by runChild, out of
    // each other's saves.
    _work = (std::filesystem::temp_directory_path() / ("qb-bench-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(_work);
    platform::Storage::setRoot(_work + "/saves");
    platform::SoundMixer::setOutput(platform::SoundMixer::Output::EMULATED);
    // The source reads _now through `this`, so this object must outlive every later reading of the
    // clock.
    platform::Clock::setSource([this] { return _now; });

    ManifestResources::init(lang::Dynamic());
    const std::string manifest = "manifest/default.json";
    platform::Assets::registerLibrary(
        "default", platform::AssetLibrary::fromManifest(platform::AssetManifest::fromFile(manifest), manifest));

    _app = lang::make<platform::Application>();
    _app->meta["company"] = "bench";
    _app->meta["file"] = "play";
    platform::Storage::setApplication(_app->meta["company"], _app->meta["file"]);
    platform::WindowAttributes attributes;
    attributes.title = title;
    attributes.width = _width;
    attributes.height = _height;
    attributes.context.colorDepth = 32;
    attributes.context.depth = true;
    attributes.context.stencil = true;
    // "opengl" keeps the driver even where it is a software rasteriser; ""
    // leaves the choice to the window, as the program does.
    attributes.context.type = _gl ? "opengl" : "";
    auto window = _app->createWindow(attributes);
    if (_gl && !window->hasGLContext()) {
        std::fprintf(stderr, "%s: no OpenGL context (is DISPLAY set?)\n", title);
        return nullptr;
    }
    // Two conditions must hold here: the window has no driver context, yet still reports "opengl"
    // as its type. Any other outcome would time a different drawing path under the "software"
    // name.
    if (!_gl && (window->hasGLContext() || window->contextType() != "opengl")) {
        std::fprintf(stderr,
                     "%s: the window did not choose the software renderer for OpenGL's pictures (render context "
                     "%s%s; is OpenGL here a software rasteriser? is DISPLAY set?)\n",
                     title, window->contextType().c_str(), window->hasGLContext() ? " through the driver" : "");
        return nullptr;
    }
    std::printf("window %dx%d, render context %s%s, saves in %s\n", window->width(), window->height(),
                window->contextType().c_str(), _gl ? "" : " drawn by the software renderer", _work.c_str());
    auto stage = window->stage();
    auto root = lang::make<platform::MovieClip>();
    stage->addChild(root);
    lang::make<DocumentClass>(root);
    stage->dispatchEvent(lang::make<platform::Event>(platform::Event::RESIZE, false, false));
    frames(5);

    auto play = std::dynamic_pointer_cast<PlayState>(MenuState::playStateFactory(false));
    // The request is only picked up by the loop, hence the frames before the check that the state
    // really changed.
    PxG::game->_requestedState = play;
    frames(2);
    if (PxG::game->_state != play) {
        std::fprintf(stderr, "%s: the play state did not start\n", title);
        return nullptr;
    }
    play->endIntro();
    // One callback serves timed and untimed steps: _timed is set only during reach, so the frames
    // of settle and enter are run without being recorded.
    _screens = std::make_unique<PlayScreens>(play, [this] {
        if (_timed)
            _timed->push_back(measuredFrame());
        else
            frame();
    });
    _screens->holdItems();
    frames(10);
    // The start region may have been built again meanwhile.
    _screens->holdItems();
    return play;
}

void PlayBench::frame() {
    // Whole milliseconds cannot hold 1/60 s, so the steps repeat 16, 17, 17: 50 ms every three
    // frames. From 1000 the clock reads 1016, 1033, 1050. It moves before the loop runs, so the
    // frame sees the new time.
    _now += (_tick++ % 3 == 0) ? 16 : 17;
    _app->frame();
    if (closePopups && PxG::game->_state && PxG::game->_state->subState) PxG::game->_state->closeSubState();
}

void PlayBench::frames(int n) {
    for (int i = 0; i < n; ++i) frame();
}

// Out of line, so that a profiler can count only the frames measured.
[[gnu::noinline]] double PlayBench::measuredFrame() {
    const double start = threadCpuMs();
    frame();
    return threadCpuMs() - start;
}

bool PlayBench::reach(const std::shared_ptr<Boundary>& region, std::vector<double>* timed) {
    // The pointer is borrowed for this call only; resetting it below keeps later steps from
    // writing to the caller's vector.
    _timed = timed;
    const bool reached = _screens->reach(region);
    _timed = nullptr;
    if (!reached) std::fprintf(stderr, "%s\n", _screens->error().c_str());
    return reached;
}

void PlayBench::settle(const std::shared_ptr<Boundary>& region) { _screens->settle(region); }

bool PlayBench::enter(const std::shared_ptr<Boundary>& region) {
    if (_screens->enter(region)) return true;
    std::fprintf(stderr, "%s\n", _screens->error().c_str());
    return false;
}

std::vector<std::shared_ptr<Boundary>> PlayBench::regions(const std::shared_ptr<PlayState>& play) {
    std::vector<std::shared_ptr<Boundary>> out;
    // The cast drops null entries and members of other types while keeping the group's order.
    for (const auto& member : *play->boundaries->members)
        if (auto region = std::dynamic_pointer_cast<Boundary>(member)) out.push_back(region);
    return out;
}

// `count` must be above 0, as the mean divides by it. The warm-up frames are run but enter no
// figure.
PlayBench::RoomFrames PlayBench::measureRoom(int runs, int count, int warmup) {
#ifndef NDEBUG
    runs = 1;
    count = std::min(count, 3);
    warmup = std::min(warmup, 2);
#endif
    RoomFrames result;
    frames(warmup);
    auto window = _app->window;
    for (int run = 0; run < runs; ++run) {
        double total = 0;
        for (int i = 0; i < count; ++i) total += measuredFrame();
        // The window's frame alone, on the same picture: its share.
        const double drawStart = threadCpuMs();
        // The game does not step between these draws, so they repeat the last picture. If 180 full
        // frames took 900 ms and these take 630 ms, the run yields 5 ms a frame and a share of
        // 0.7. Being a separate pass, it can come out longer than the total, hence the cap at 1.
        for (int i = 0; i < count; ++i) window->renderFrame();
        const double drawing = threadCpuMs() - drawStart;
        result.runs.push_back(total / count);
        result.drawShare.push_back(total > 0 ? std::min(1.0, drawing / total) : 0);
    }
    return result;
}

double PlayBench::threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double PlayBench::wallMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Takes a copy because sorting would disturb the caller's order. 4, 1, 3, 2 gives (2 + 3) / 2 =
// 2.5; an empty list gives 0.
double PlayBench::median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double PlayBench::best(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

std::string PlayBench::runChild(const char* self, const std::vector<std::string>& args, bool& ok) {
    ok = false;
    std::string text;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return text;
    // The array borrows the strings' own storage, so `self` and `args` must stay unchanged until
    // the fork. execv needs the closing null pointer.
    std::vector<char*> argv{const_cast<char*>(self)};
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], 1);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execv(self, argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the parent, which could otherwise print twice; status 127 leaves `ok` false.
        _exit(127);
    }
    // While the parent holds a write end, read would never report end of file and the loop below
    // would not finish.
    close(pipeFds[1]);
    char buffer[4096];
    // The pipe is drained before waiting: a child with more output than the pipe holds would block
    // on writing while the parent waited for it to end.
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal has no exit status, so it counts as failed even if it printed
    // everything.
    ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return text;
}

}  // namespace bench
