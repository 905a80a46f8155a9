// Region entry benchmark: the frames in which the game enters a region,
// saves at a checkpoint and puts the world back after a death, on the real
// level with the game's own art, in the program's 960x540 window, through
// both renderers as bench/PlayBench means them: "opengl", the driver's
// OpenGL asked for by name (Mesa's software rasteriser drawing on the
// calling thread), and "software", the window left to choose, which where
// OpenGL is a software rasteriser draws OpenGL's pictures with the
// software renderer (what a player there gets). The game is run and its
// frames are timed as PlayBench does for every benchmark of play (this
// thread's CPU time over a whole frame of the loop: the game's step,
// update and draw, then the window's frame), so its figure for a frame in
// play in the start room agrees with play_frame_bench's at 960x540, same
// renderer, "new" path.
//
// A new game enters every region of the level in turn, nearest to the
// start first, as a player does: the player is held in the region's middle
// until the play state's own region check enters it. Measured:
//   - an entry: the frame in which the check enters the region (the update
//     with the entry, plus its draw), and the slowest of the frames that
//     follow while what the entry shows lasts (the zone's name fades in and
//     out), the player crawling from the room's checkpoint;
//   - a checkpoint: in each room with one, the frame in which the play
//     state saves there (the record made and the slot's file written, as
//     at a checkpoint the player reaches);
//   - a death in three rooms, as an enemy's touch brings it: the slowest
//     frame of the fall (the camera shaking), and the restore, the frame
//     that ends the fall and puts the world back as the last save left it,
//     and the slowest frame after it.
// Each region's figure is the median of its runs; printed are the median
// and the slowest over the regions, and for checkpoints and restores also
// the frame's wall time (a wait for the disk shows there, not in the CPU
// time). Also printed: a frame in play in the start room, measured as
// play_frame_bench measures it (for scale).
//
// Every measurement runs in a child process of its own (each renderer a
// window of its own), for the play state's quick paths
// ("now"), for them without leaving out what the level's picture covers
// ("no-hiding", CoarseLayer::hides false: the backdrop fixed to the screen
// drawn under the level's picture, so that a frame whose world lies
// between whole game pixels has it as the layer's underlay or draws the
// world at the window's resolution) and for the paths they replace
// ("before", PlayState::quickPaths false, no hiding and no underlay: the
// checkpoint's file written before the frame goes on, the record read back
// from its text at a restore, every shot of a room's spawners simulated
// from the start at its entry). Target: at most 4 ms for
// the frame of an entry, a checkpoint and a restore, and no frame over 8 ms,
// in both renderers. The table also goes to region_entry.csv in the folder
// it was started in.
//
// `region_entry_bench --child opengl|software now|no-hiding|before` runs one child and
// prints its raw results; `--child ... --quick` takes one run (for
// profiling).

#include "bench/PlayBench.h"

#include "platform/display/CoarseLayer.h"
#include "pxl/PxSprite.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/tweens/PxTweenManager.h"
#include "pxl/util/PxColor.h"
#include "source/actors/Boundary.h"
#include "source/actors/Mobile.h"
#include "source/actors/Player.h"
#include "source/play/PlayState.h"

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

#ifdef NDEBUG
constexpr int RUNS = 3;
#else
constexpr int RUNS = 1;
#endif
// `--quick`: one run (for profiling).
int runs = RUNS;
constexpr int RESTORES = 3;
// The frames timed after each event (what the entry shows comes up in the
// first of them: the zone's name, a "Saved." at the checkpoint); then the
// speech bubbles are cleared, since the benchmark enters regions far faster
// than a player does.
constexpr int FRAMES_AFTER = 30;
constexpr double TARGET_MS = 4.0;
constexpr double LIMIT_MS = 8.0;

// The frames following an event: the slowest of them.
double slowestAfter(PlayBench& game, const std::shared_ptr<PlayState>& play) {
    double slowest = 0;
    for (int i = 0; i < FRAMES_AFTER; ++i) slowest = std::max(slowest, game.measuredFrame());
    play->speech_bubble_tweens->clear();
    play->speech_bubble->clear();
    return slowest;
}

std::shared_ptr<PxSprite> checkpointOf(const std::shared_ptr<PlayState>& play) {
    if (!play->checkpoints || !play->checkpoints->members) return nullptr;
    for (const auto& member : *play->checkpoints->members)
        if (auto checkpoint = std::dynamic_pointer_cast<PxSprite>(member)) return checkpoint;
    return nullptr;
}

int child(bool gl) {
    PlayBench game(gl);
    auto play = game.startNewGame("region_entry_bench");
    if (!play) return 1;
    const auto room = game.measureRoom(PlayBench::ROOM_RUNS, PlayBench::ROOM_FRAMES,
                                          PlayBench::ROOM_WARMUP_FRAMES);
    std::printf("play %s", play->level.c_str());
    for (double ms : room.runs) std::printf(" %.4f", ms);
    std::printf("\n");

    const auto regions = PlayBench::regions(play);
    for (int run = 0; run < runs; ++run) {
        for (const auto& region : regions) {
            if (region->name == play->level) continue;
            std::vector<double> timed;
            if (!game.reach(region, &timed)) return 1;
            game.settle(region);
            const double after = slowestAfter(game, play);
            std::printf("entry %s %.4f %.4f\n", region->name.c_str(), timed.back(), after);
            if (auto checkpoint = checkpointOf(play)) {
                const double ms = game.measuredFrame([&] {
                    play->saving = 0;
                    play->doSave(checkpoint);
                });
                const double wall = game.lastWallMs;
                std::printf("checkpoint %s %.4f %.4f %.4f\n", region->name.c_str(), ms, slowestAfter(game, play),
                            wall);
            }
        }
        // Deaths far from the last save, as an enemy's touch brings them:
        // the player falls for a second (the camera shaking), then the
        // world is put back as the save left it, in the frame that ends
        // the fall.
        for (int i = 0; i < RESTORES; ++i) {
            const auto& region = regions[regions.size() / 2 + i * regions.size() / (2 * RESTORES)];
            if (region->name != play->level && !game.enter(region)) return 1;
            auto enemy = lang::make<Mobile>(play->player->x, play->player->y);
            enemy->makeGraphic(8, 8, PxColor(0xFFFF0000u));
            enemy->setHitBox(8, 8);
            play->enemies->add(enemy);
            play->player->invulnerable_duration = 0;
            double fall = 0, ms = 0, wall = 0;
            for (int f = 0; f < 300 && play->player->alive; ++f) fall = std::max(fall, game.measuredFrame());
            for (int f = 0; f < 300 && !play->player->alive; ++f) {
                const double frame = game.measuredFrame([] {});
                if (play->player->alive) ms = frame, wall = game.lastWallMs;
                else fall = std::max(fall, frame);
            }
            if (!play->player->alive) {
                std::fprintf(stderr, "region_entry_bench: no restore after a death in %s\n", region->name.c_str());
                return 1;
            }
            std::printf("fall %s %.4f 0\n", region->name.c_str(), fall);
            std::printf("restore %s %.4f %.4f %.4f\n", region->name.c_str(), ms, slowestAfter(game, play), wall);
        }
    }
    std::fflush(stdout);
    // Ends here: the window and the driver are left to the process's end
    // (the saves' folder is removed once their writes are done).
    game.removeFiles();
    std::_Exit(0);
}

// One kind of event's figures over the regions: each region's median over
// the runs, for the frame itself and the slowest frame after it.
struct Events {
    std::map<std::string, std::vector<double>> frame, after, wall;

    void add(const std::string& name, double ms, double afterMs, double wallMs) {
        frame[name].push_back(ms);
        after[name].push_back(afterMs);
        if (wallMs >= 0) wall[name].push_back(wallMs);
    }
    static std::vector<double> medians(const std::map<std::string, std::vector<double>>& byName) {
        std::vector<double> out;
        for (const auto& [name, values] : byName) out.push_back(PlayBench::median(values));
        return out;
    }
    static double slowest(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }
    std::string slowestName() const {
        std::string name;
        double most = -1;
        for (const auto& [n, values] : frame)
            if (PlayBench::median(values) > most) most = PlayBench::median(values), name = n;
        return name;
    }
};

struct ChildResult {
    std::vector<double> play;
    Events entries, checkpoints, falls, restores;
};

ChildResult runChild(const char* self, const std::string& renderer, const std::string& path, bool& ok) {
    ChildResult result;
    const std::string text = PlayBench::runChild(self, {"--child", renderer, path}, ok);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::string kind, name;
        in >> kind >> name;
        double ms = 0, after = 0, wall = -1;
        if (kind == "window") {
            std::printf("  %s (%s): %s\n", renderer.c_str(), path.c_str(), line.c_str());
        } else if (kind == "play") {
            for (double v; in >> v;) result.play.push_back(v);
        } else if (in >> ms >> after) {
            if (!(in >> wall)) wall = -1;
            Events* events = kind == "entry"        ? &result.entries
                             : kind == "checkpoint" ? &result.checkpoints
                             : kind == "fall"       ? &result.falls
                             : kind == "restore"    ? &result.restores
                                                    : nullptr;
            if (events) events->add(name, ms, after, wall);
        }
    }
    if (!ok) std::fprintf(stderr, "region_entry_bench: the %s child (%s) failed\n", renderer.c_str(), path.c_str());
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--child") == 0) {
        PlayState::quickPaths = std::strcmp(argv[3], "before") != 0;
        platform::CoarseLayer::underlays = std::strcmp(argv[3], "before") != 0;
        platform::CoarseLayer::hides = std::strcmp(argv[3], "now") == 0;
        if (argc >= 5 && std::strcmp(argv[4], "--quick") == 0) runs = 1;
        bool gl = false;
        if (!PlayBench::parseRenderer(argv[2], gl)) {
            std::fprintf(stderr, "region_entry_bench: \"%s\" is no renderer (opengl or software)\n", argv[2]);
            return 1;
        }
        return child(gl);
    }
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "region_entry_bench: needs an X display (Xvfb)\n");
        return 1;
    }
    std::ofstream csv("region_entry.csv", std::ios::trunc);
    csv << "renderer,path,event,median_frame_ms,slowest_frame_ms,slowest_frame_after_ms,median_frame_wall_ms\n";
    int result = 0;
    std::printf("CPU ms of a frame, each region's median of %d runs; median / slowest over the regions "
                "(slowest frame after it)\n",
                RUNS);
    for (const std::string renderer : {"opengl", "software"}) {
        std::printf("%s renderer:\n", renderer == "opengl" ? "OpenGL" : "software");
        for (const std::string path : {"now", "no-hiding", "before"}) {
            bool ok = false;
            const ChildResult r = runChild(argv[0], renderer, path, ok);
            if (!ok) result = 1;
            std::printf("  %-11s a frame in play (%s, as play_frame_bench measures it): %.2f / %.2f ms\n",
                        path.c_str(), "start room", PlayBench::best(r.play), PlayBench::median(r.play));
            for (const auto& [label, events] :
                 {std::pair<const char*, const Events*>{"entry", &r.entries},
                  {"checkpoint", &r.checkpoints},
                  {"death fall", &r.falls},
                  {"restore", &r.restores}}) {
                const auto frames = Events::medians(events->frame), after = Events::medians(events->after);
                const double slowest = Events::slowest(frames), slowestAfter = Events::slowest(after);
                std::printf("  %-11s %-11s %6.2f / %6.2f ms (%s)", path.c_str(), label, PlayBench::median(frames),
                            slowest, events->slowestName().c_str());
                // The fall has no frames after it of its own: the restore's follow.
                if (events != &r.falls) std::printf("   after: slowest %6.2f ms", slowestAfter);
                if (!events->wall.empty()) {
                    const auto walls = Events::medians(events->wall);
                    std::printf("   wall %6.2f / %6.2f ms", PlayBench::median(walls), Events::slowest(walls));
                }
                std::printf("%s%s\n", slowest <= TARGET_MS ? "" : "   frame over 4 ms",
                            std::max(slowest, slowestAfter) <= LIMIT_MS ? "" : "   a frame over 8 ms");
                csv << renderer << "," << path << "," << label << "," << PlayBench::median(frames) << ","
                    << slowest << "," << slowestAfter << ","
                    << (events->wall.empty() ? 0 : PlayBench::median(Events::medians(events->wall))) << "\n";
            }
        }
    }
    if (!csv) {
        std::fprintf(stderr, "region_entry_bench: cannot write region_entry.csv\n");
        result = 1;
    }
    return result;
}
