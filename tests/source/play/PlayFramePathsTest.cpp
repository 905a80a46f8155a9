// Frames of the game's own level, with its art, drawn through every drawing
// path and compared pixel for pixel: crawling in the start room and two
// busy rooms, the pick-up's caption over the darkened world, the tutorial
// popup it opens and the pause screen, in windows of 960x540, 1920x1080 and
// 1366x768 (no whole multiple of the game's 240x135: cells of 5.6875 x
// 5.689 pixels). Each frame is drawn by the software renderer and by the
// OpenGL renderer, each without the coarse layer, with it on grids of whole
// pixels only, and with it on any grid (with runs of one colour off the
// grid); all six must give the software renderer's picture without the
// layer (the picture a window gets where OpenGL is a software rasteriser
// is the one the driver gives). One difference is allowed, on a grid of
// other than whole pixels only: a pixel whose centre lies on a line
// between two game pixels inside a picture takes the texel its rounding
// gives when drawn directly, the layer the one after the line; such a
// pixel must show what its neighbour across the line shows.
//
// Its own executable: the game's window draws as the program's does, so
// it is made on a driver with OpenGL (the offscreen one, or the test
// command's X server) before anything starts SDL's video on the dummy
// driver.

#include "lang/Dynamic.h"
#include "platform/app/Application.h"
#include "platform/app/Clock.h"
#include "platform/app/Window.h"
#include "platform/app/WindowAttributes.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "platform/audio/SoundMixer.h"
#include "platform/display/BitmapData.h"
#include "platform/display/CoarseLayer.h"
#include "platform/display/RenderList.h"
#include "platform/display/Stage.h"
#include "platform/opengl/GLOffscreenContext.h"
#include "platform/opengl/GLRenderer.h"
#include "platform/software/SoftwareRenderer.h"
#include "platform/storage/SharedObject.h"
#include "platform/storage/Storage.h"
#include "pxl/PxG.h"
#include "pxl/PxGame.h"
#include "pxl/PxSubState.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/tweens/PxTween.h"
#include "pxl/tweens/PxTweenManager.h"
#include "source/Main.h"
#include "source/ManifestResources.h"
#include "source/actors/Boundary.h"
#include "source/actors/Player.h"
#include "source/play/PlayState.h"
#include "source/states/OptionsMenu.h"
#include "source/states/TutorialState.h"
#include "tests/TestSupport.h"
#include "tests/platform/display/CoarseLayerScenes.h"
#include "tests/source/content/GameAssets.h"
#include "tests/source/play/PlayScreens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::BitmapData;
using platform::CoarseLayer;

// The drawing paths: the coarse layer's two switches.
struct Path {
    const char* name;
    bool layer;
    bool anyScale;
};
const Path PATHS[] = {{"without the layer", false, false},
                      {"with the layer on whole grids", true, false},
                      {"with the layer on any grid", true, true}};

// CoarseLayer's switches for the scope's life.
class PathScope {
public:
    explicit PathScope(const Path& path) : _enabled(CoarseLayer::enabled), _anyScale(CoarseLayer::anyScale) {
        CoarseLayer::enabled = path.layer;
        CoarseLayer::anyScale = path.anyScale;
    }
    ~PathScope() {
        CoarseLayer::enabled = _enabled;
        CoarseLayer::anyScale = _anyScale;
    }
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;

private:
    bool _enabled, _anyScale;
};

// Pixels of `picture` farther than `tolerance` in a channel from
// `reference`, but for those on `ties` (when given), which rounding
// decides. The first few are described in `report`.
int differences(const BitmapData& picture, const BitmapData& reference, const rendertest::RoundingPixels* ties,
                int tolerance, std::string& report) {
    int count = 0;
    const int w = reference.width(), h = reference.height();
    if (picture.width() != w || picture.height() != h) {
        report = "the pictures' sizes differ";
        return w * h;
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = picture.getPixel32(x, y), q = reference.getPixel32(x, y);
            int farthest = 0;
            for (int shift : {0, 8, 16, 24})
                farthest = std::max(farthest, std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)));
            if (farthest <= tolerance || (ties && ties->at(x, y))) continue;
            if (++count <= 4) {
                char text[80];
                std::snprintf(text, sizeof text, " (%d,%d) %08X against %08X;", x, y, p, q);
                report += text;
            }
        }
    return count;
}

// A new game of the game's own level in a window of width x height (as
// the program runs it: its manifest, art and fonts, the game's height
// from the window's shape), on a fake clock, sounds on the emulated output
// and saves in a folder of its own; torn down when it goes.
class LevelGame {
public:
    LevelGame(int width, int height) {
        platform::Clock::setSource([this] { return _now; });
        platform::SoundMixer::setOutput(platform::SoundMixer::Output::EMULATED);
        platform::Storage::setRoot(testsupport::tempDir("qb-frame-paths"));
        platform::SharedObject::forgetAll();
        ManifestResources::init(lang::Dynamic());
        platform::Assets::registerLibrary(
            "default", platform::AssetLibrary::fromManifest(gameassets::manifest(), gameassets::root() + "manifest/default.json"));
        app = lang::make<platform::Application>();
        platform::WindowAttributes attributes;
        attributes.title = "frame paths";
        attributes.width = width;
        attributes.height = height;
        attributes.hidden = true;
        window = app->createWindow(attributes);
        if (window->contextType() != "opengl") return;
        game = lang::make<PxGame>(Main::GAME_WIDTH, Main::gameHeightFor(width, height), nullptr, 1.0, 60, 60, true);
        window->stage()->addChild(game);
        frames(2);
        play = lang::make<PlayState>(lang::Dynamic(false));
        play->optionsMenu = [](const std::optional<std::string>& page) -> std::shared_ptr<PxSubState> {
            return lang::make<OptionsMenu>(page ? lang::Dynamic(*page) : lang::Dynamic());
        };
        play->tutorialMenu = [](const std::string& item) -> std::shared_ptr<PxSubState> {
            return lang::make<TutorialState>(item);
        };
        game->_requestedState = play;
        frames(2);
        if (game->_state != play) return;
        play->endIntro();
        screens = std::make_unique<PlayScreens>(play, [this] { frames(1); });
        ready = true;
    }
    ~LevelGame() {
        screens = nullptr;
        if (game && game->_state) game->_state->destroy();
        if (PxTween::globalManager) PxTween::globalManager->clear();
        if (PxG::sound) PxG::sound->destroy(true);
        if (game) window->stage()->removeChild(game);
        if (game) game->_state = game->_requestedState = nullptr;
        play = nullptr;
        game = nullptr;
        window = nullptr;
        app = nullptr;
        platform::SharedObject::forgetAll();
        platform::Assets::registerLibrary("default", nullptr);
        platform::Storage::setRoot("");
        platform::SoundMixer::setOutput(platform::SoundMixer::Output::AUTO);
        platform::Clock::setSource(nullptr);
    }
    LevelGame(const LevelGame&) = delete;
    LevelGame& operator=(const LevelGame&) = delete;

    // Frames of 16 or 17 ms, as the display delivers 60 a second.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            _now += (_tick++ % 3 == 0) ? 16 : 17;
            app->frame();
        }
    }

    std::shared_ptr<platform::Application> app;
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<PxGame> game;
    std::shared_ptr<PlayState> play;
    std::unique_ptr<PlayScreens> screens;
    bool ready = false;

private:
    std::int32_t _now = 1000;
    std::int64_t _tick = 0;
};

// Draws the stage on show through both renderers and every path: each
// path's picture must be the one its renderer draws without the layer, and
// the two renderers' pictures without it the same but for OpenGL's
// rounding of colours (at most 2 a channel, where a texel is blended by
// its alpha or a colour transform).
void compareFrame(platform::Stage& stage, platform::opengl::GLOffscreenContext& context,
                  platform::opengl::GLRenderer& gl, const std::string& screen) {
    const rendertest::RoundingPixels ties = rendertest::roundingPixels(stage);
    std::shared_ptr<BitmapData> references[2];
    for (const bool software : {true, false}) {
        auto& reference = references[software ? 0 : 1];
        for (const Path& path : PATHS) {
            SCOPED_TRACE(screen + ", " + (software ? "software" : "OpenGL") + " renderer " + path.name);
            PathScope scope(path);
            std::shared_ptr<BitmapData> picture;
            if (software) {
                platform::software::SoftwareRenderer renderer;
                renderer.render(stage);
                picture = renderer.readPixels();
            } else {
                context.makeCurrent();
                gl.render(stage);
                picture = gl.readPixels();
            }
            if (!reference) {
                reference = picture;
                continue;
            }
            std::string report;
            EXPECT_EQ(differences(*picture, *reference, path.anyScale ? &ties : nullptr, 0, report), 0) << report;
        }
    }
    SCOPED_TRACE(screen + ", the OpenGL renderer against the software renderer");
    std::string report;
    EXPECT_EQ(differences(*references[1], *references[0], &ties, 2, report), 0) << report;
}

// Whether the frame on the stage is planned as a layer over an underlay,
// or with pictures left out that an opaque one drawn later covers (the
// backdrop under the level's picture).
bool underlayOrHidden(platform::Stage& stage) {
    platform::RenderList list;
    list.build(stage);
    CoarseLayer layer;
    layer.plan(list, stage.stageWidth(), stage.stageHeight());
    const auto batches = list.batches();
    for (std::size_t i = 0; i < batches.size(); ++i)
        for (std::size_t k = 0; k < CoarseLayer::primitiveCount(batches[i]); ++k)
            if (layer.hidden(i, k)) return true;
    return layer.underlay();
}

TEST(PlayFramePaths, EveryPathDrawsTheLevelsFramesAlikeAtEveryWindowSize) {
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{960, 540}, {1920, 1080}, {1366, 768}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        // OpenGL first, on a driver that has it; the game's window then
        // on the same driver.
        std::string reason;
        auto context = platform::opengl::GLOffscreenContext::create(size.width, size.height, reason);
        if (!context) QB_SKIP_OR_FAIL_WITHOUT_GL("no OpenGL context: " << reason);
        auto gl = platform::opengl::GLRenderer::create(context->window());
        ASSERT_NE(gl, nullptr);
        LevelGame level(size.width, size.height);
        if (level.window->contextType() != "opengl")
            QB_SKIP_OR_FAIL_WITHOUT_GL("the game's window draws without OpenGL's pictures");
        ASSERT_TRUE(level.ready) << "the play state did not start";
        auto& stage = *level.window->stage();
        auto& screens = *level.screens;
        auto compare = [&](const std::string& screen) { compareFrame(stage, *context, *gl, screen); };

        screens.holdItems();
        level.frames(10);
        screens.holdItems();
        ASSERT_TRUE(screens.holdPickupCaption()) << screens.error();
        compare("the pick-up's caption");
        ASSERT_TRUE(screens.openTutorial()) << screens.error();
        level.frames(30);
        compare("the tutorial");
        screens.closePopup();
        ASSERT_TRUE(screens.openPause()) << screens.error();
        level.frames(30);
        compare("the pause screen");
        screens.closePopup();
        level.play->player->set_allowCollisions(PxObject::ANY);
        for (int i = 0; i < 2; ++i) {
            level.frames(13);
            compare("crawling in " + level.play->level);
        }
        // Where the camera follows the player between whole game pixels,
        // the world lies off the grid of the backdrop fixed to the screen,
        // which is then left out where the level's picture covers it whole,
        // or drawn as the layer's underlay.
        int offGrid = 0;
        for (int i = 0; i < 300 && offGrid < 2; ++i) {
            level.frames(1);
            if (!underlayOrHidden(stage)) continue;
            ++offGrid;
            compare("crawling between whole pixels in " + level.play->level);
        }
        EXPECT_GE(offGrid, 1) << "no frame in " << level.play->level << " left the backdrop out or lay over an underlay";
        for (const char* zone : {"dungeon", "tribunal"}) {
            ASSERT_NE(screens.enterBusiest(zone), nullptr) << screens.error();
            for (int i = 0; i < 2; ++i) {
                level.frames(13);
                compare("crawling in " + level.play->level);
            }
        }
    }
}

}  // namespace
