// A continued game's first frame in tile mode through OpenGL in a real
// window, against the blit-mode reference tests/data/play/continued.png
// (PlayStateGoldenTest.cpp) within a small tolerance. Its own executable:
// the GL window must be made before any test starts SDL's video on the
// test command's dummy driver.

#include "tests/source/play/PlayHarness.h"

#include "platform/display/BitmapData.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/system/frontEnds/CameraFrontEnd.h"
#include "tests/TestSupport.h"
#include "tests/pxl/render/GoldenScene.h"
#include "tests/pxl/render/RenderTestSupport.h"

#include <cstdlib>
#include <string>

namespace {

using playtest::PlayTest;

class PlayStateGLGolden : public PlayTest {
protected:
    static void SetUpTestSuite() {
        std::string tried;
        rendertest::sharedGLWindow(tried);
    }
};

TEST_F(PlayStateGLGolden, AContinuedGamesFirstFrameThroughOpenGL) {
    auto golden = rendertest::loadReference(testsupport::dataPath("play/continued.png"));
    ASSERT_NE(golden, nullptr);
    std::string tried;
    auto window = rendertest::sharedGLWindow(tried);
    if (!window) QB_SKIP_OR_FAIL_WITHOUT_GL("no OpenGL context: " << tried);

    rendertest::RenderModeScope mode(true);
    writeSlot("player_data_1", record(48, 112, 0, -1));
    auto play = start(true);
    ASSERT_EQ(game->_state, play);
    frames(1);
    PxG::cameras->lock();
    play->draw();
    PxG::cameras->render();
    PxG::cameras->unlock();
    auto picture = rendertest::drawOnWindow(*window, PxG::camera->flashSprite);
    ASSERT_NE(picture, nullptr);
    auto sampled = rendertest::sampleBlocks(*picture, rendertest::GoldenScene::WINDOW_SCALE);
    if (std::getenv("QB_RENDER_DIFF")) rendertest::writePNG(*sampled, "gl-play-sampled.png");
    // Everything lies on whole pixels; GL rounds colours once.
    std::string report;
    EXPECT_EQ(rendertest::countDifferences(*sampled, *golden, 2, report), 0) << report;
}

}  // namespace
