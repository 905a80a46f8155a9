// Region entry benchmark: the game's own level, art and manifest, in a real
// 960x540 window drawn through OpenGL (under Xvfb, Mesa's software
// rasteriser), as the program runs them. A new game enters every region of
// the level in turn, nearest to the start first, and then dies in three
// regions far from its last save and is put back there. Measured:
//   - an entry: the wall time of the play state's loadBoundaryRegion (a
//     wait for the disk counts), plus the CPU time the first frame drawn
//     after it takes on this thread over the median of the frames that
//     follow (pictures made and uploaded again show there; the frames'
//     wall time on a shared machine moves by more than that);
//   - a restore: the restore after a death, measured the same way.
// Each entry and restore is taken as its best and as its median over the
// runs; printed are the slowest and the median entry and the slowest
// restore, of the bests and of the medians. The same run measures the entry as it was before (PlayState::quickRegionEntry
// false: the pictures only the old region showed are freed, and the next
// region decodes and uploads them again; the world memory's file is written
// before the entry goes on) beside the entry now. Sounds go to the emulated
// output; saves to a folder under the system's temporary directory (on the
// disk, so its syncs cost what a player's do; the folder is printed).
// Results also go to region_entry.csv in the folder it was started in.

#include "lang/StaticInit.h"
#include "platform/app/Application.h"
#include "platform/app/Clock.h"
#include "platform/app/Window.h"
#include "platform/app/WindowAttributes.h"
#include "platform/assets/Assets.h"
#include "platform/audio/SoundMixer.h"
#include "platform/display/Stage.h"
#include "platform/storage/SaveWriter.h"
#include "platform/storage/SharedObject.h"
#include "platform/storage/Storage.h"
#include "pxl/PxG.h"
#include "pxl/PxGame.h"
#include "pxl/PxStaticInit.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/util/PxSave.h"
#include "source/GameStaticInit.h"
#include "source/ManifestResources.h"
#include "source/actors/Boundary.h"
#include "source/actors/Player.h"
#include "source/play/PlayState.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

#ifdef NDEBUG
constexpr int RUNS = 3;
constexpr int FRAMES_AFTER = 8;
#else
constexpr int RUNS = 1;
constexpr int FRAMES_AFTER = 4;
#endif
constexpr int RESTORES = 3;

class BenchPlayState : public PlayState {
    LANG_CLASS(BenchPlayState, PlayState)
protected:
    void init() { Super::init(lang::Dynamic()); }
};

double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// This thread's CPU time in ms.
double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double maximum(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

struct Run {
    std::vector<double> entries;    // ms, one per region entered
    std::vector<std::string> names;
    std::vector<double> calls;      // the entry call alone
    std::vector<double> restores;   // ms
    double frame = 0;               // median frame after the entries, ms
};

struct Game {
    std::shared_ptr<platform::Application> app;
    std::shared_ptr<PxGame> game;
    std::int32_t now = 1000;

    // One frame as the loop delivers it (enter frame, then drawing), on a
    // clock that advances 1/60 s; the CPU time this thread spent on it, in
    // ms (the driver's own threads rasterise; what an entry adds to a
    // frame, pictures made and uploaded, is done on this one).
    double frame() {
        now += (now % 3 == 0) ? 16 : 17;
        const double start = cpuMs();
        app->frame();
        return cpuMs() - start;
    }

    // The frames after an entry: the first one's cost over the median of
    // the rest (at least 0), and that median.
    std::pair<double, double> extraOfFirstFrame() {
        std::vector<double> times;
        for (int i = 0; i < FRAMES_AFTER; ++i) times.push_back(frame());
        const double steady = median(std::vector<double>(times.begin() + 2, times.end()));
        return {std::max(0.0, times.front() - steady), steady};
    }
};

Run sweep(Game& g, bool quick) {
    Run run;
    auto state = lang::make<BenchPlayState>();
    state->quickRegionEntry = quick;
    g.game->_requestedState = state;
    g.frame();
    if (g.game->_state != state) {
        std::fprintf(stderr, "region_entry_bench: the play state did not start\n");
        std::exit(1);
    }
    for (int i = 0; i < 20; ++i) g.frame();

    std::vector<std::shared_ptr<Boundary>> regions;
    for (const auto& member : *state->boundaries->members)
        if (auto region = std::dynamic_pointer_cast<Boundary>(member)) regions.push_back(region);
    std::vector<double> steadyFrames;
    auto enter = [&](const std::shared_ptr<Boundary>& region) {
        auto& player = *state->player;
        player.setPosition(region->x + (region->width - player.width) / 2,
                           region->y + (region->height - player.height) / 2);
        const double start = nowMs();
        state->loadBoundaryRegion(region, false);
        const double call = nowMs() - start;
        const auto [extra, steady] = g.extraOfFirstFrame();
        steadyFrames.push_back(steady);
        return std::pair<double, double>{call + extra, call};
    };
    for (const auto& region : regions) {
        if (region->name == state->level) continue;
        const auto [total, call] = enter(region);
        run.entries.push_back(total);
        run.calls.push_back(call);
        run.names.push_back(region->name);
    }
    // Deaths far from the last save (the start of the game): the player
    // falls, the world is paused, then put back as the save left it.
    for (int i = 0; i < RESTORES; ++i) {
        const auto& region = regions[regions.size() - 1 - i * regions.size() / (2 * RESTORES)];
        if (region->name != state->level) enter(region);
        state->psuedo_pause();
        state->player->die();
        const double start = nowMs();
        state->restore();
        const double call = nowMs() - start;
        run.restores.push_back(call + g.extraOfFirstFrame().first);
    }
    run.frame = median(steadyFrames);
    g.game->_requestedState = lang::make<PxState>();
    g.frame();
    platform::SaveWriter::settleAll();
    return run;
}

}  // namespace

LANG_DEFINE_CLASS(BenchPlayState, "bench.RegionEntryPlayState", nullptr)

int main() {
    // The table goes where the benchmark was started; the game's files are
    // read from the source folder, as the program reads them from its own.
    const std::filesystem::path started = std::filesystem::current_path();
    if (chdir(QB_SOURCE_DIR) != 0) {
        std::fprintf(stderr, "region_entry_bench: cannot enter %s\n", QB_SOURCE_DIR);
        return 1;
    }
    pxlRegisterStaticInit();
    gameRegisterStaticInit();
    lang::StaticInit::run();

    const std::filesystem::path work = std::filesystem::temp_directory_path() / "qb-region-entry-bench";
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work);
    platform::Storage::setRoot(work.string());
    platform::Storage::setApplication("q3lun", "quillbramble");
    platform::SoundMixer::setOutput(platform::SoundMixer::Output::EMULATED);

    Game g;
    platform::Clock::setSource([&g] { return g.now; });
    g.app = lang::make<platform::Application>();
    ManifestResources::init(lang::Dynamic());
    platform::WindowAttributes attributes;
    attributes.width = 960;
    attributes.height = 540;
    attributes.title = "region entry benchmark";
    attributes.context.colorDepth = 32;
    attributes.context.depth = true;
    attributes.context.stencil = true;
    // OpenGL even when a software rasteriser draws it (Xvfb).
    attributes.context.type = "opengl";
    auto window = g.app->createWindow(attributes);
    if (!window->hasGLContext()) {
        std::fprintf(stderr, "region_entry_bench: no OpenGL context (is DISPLAY set?)\n");
        return 1;
    }
    platform::Assets::loadLibrary("default");
    g.game = lang::make<PxGame>(240, 135, nullptr, 1.0, 60, 60, true);
    window->stage()->addChild(g.game);
    {
        auto options = lang::make<PxSave>();
        if (!options->bind(PlayState::OPTIONS_SAVE)) return 1;
        options->data.setField("music", true);
        options->data.setField("sound", true);
        if (!options->flush()) return 1;
    }
    std::printf("OpenGL context %s, saves in %s\n", window->contextType().c_str(), work.c_str());

    // Runs of the entry before and now, taken in turn.
    std::vector<Run> before, now;
    for (int r = 0; r < RUNS; ++r) {
        before.push_back(sweep(g, false));
        now.push_back(sweep(g, true));
    }

    // Each region's entry (and each restore) is taken over the runs, as the
    // best and as the median of its runs; then the slowest and the median of
    // those over the regions.
    struct Figures {
        double slowestBest, slowestMedian, medianBest, medianMedian, restoreBest, restoreMedian;
    };
    auto across = [](const std::vector<Run>& runs, std::vector<double> Run::*of, bool best) {
        std::vector<double> out;
        for (std::size_t i = 0; i < (runs.front().*of).size(); ++i) {
            std::vector<double> values;
            for (const auto& run : runs) values.push_back((run.*of)[i]);
            out.push_back(best ? *std::min_element(values.begin(), values.end()) : median(values));
        }
        return out;
    };
    auto figures = [&](const std::vector<Run>& runs) {
        const auto best = across(runs, &Run::entries, true), middle = across(runs, &Run::entries, false);
        return Figures{maximum(best), maximum(middle), median(best), median(middle),
                       maximum(across(runs, &Run::restores, true)), maximum(across(runs, &Run::restores, false))};
    };
    const Figures b = figures(before), n = figures(now);
    std::printf("%zu regions entered per run, %d restores, %d runs; each figure: with each entry's best / median "
                "of the runs\n",
                now.front().entries.size(), RESTORES, RUNS);
    for (const auto& [label, f] : {std::pair<const char*, Figures>{"before", b}, {"now", n}})
        std::printf("%-7s slowest entry %7.2f / %7.2f ms   median entry %6.2f / %6.2f ms   slowest restore %7.2f / "
                    "%7.2f ms\n",
                    label, f.slowestBest, f.slowestMedian, f.medianBest, f.medianMedian, f.restoreBest,
                    f.restoreMedian);
    std::printf("a frame in play, this thread's CPU time (for scale): %.2f ms\n", now.back().frame);
    // The slowest entries now (median of the runs), with the entry call's share.
    const auto entries = across(now, &Run::entries, false), calls = across(now, &Run::calls, false);
    std::vector<std::size_t> order(entries.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](auto a, auto c) { return entries[a] > entries[c]; });
    std::printf("slowest entries now:");
    for (std::size_t i = 0; i < std::min<std::size_t>(3, order.size()); ++i)
        std::printf(" %s %.2f ms (call %.2f)", now.back().names[order[i]].c_str(), entries[order[i]],
                    calls[order[i]]);
    std::printf("\n");

    int result = 0;
    std::ofstream csv(started / "region_entry.csv", std::ios::trunc);
    csv << "measure,before_best,before_median,now_best,now_median\n"
        << "slowest_entry_ms," << b.slowestBest << "," << b.slowestMedian << "," << n.slowestBest << ","
        << n.slowestMedian << "\n"
        << "median_entry_ms," << b.medianBest << "," << b.medianMedian << "," << n.medianBest << ","
        << n.medianMedian << "\n"
        << "slowest_restore_ms," << b.restoreBest << "," << b.restoreMedian << "," << n.restoreBest << ","
        << n.restoreMedian << "\n";
    if (!csv) {
        std::fprintf(stderr, "region_entry_bench: cannot write region_entry.csv\n");
        result = 1;
    }
    g.game->_state = nullptr;
    window->close();
    std::filesystem::remove_all(work);
    return result;
}
