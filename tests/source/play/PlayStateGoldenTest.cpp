// A continued game's first frame drawn headless in blit mode against a
// committed picture (PlayStateGLGoldenTest.cpp draws it through OpenGL): the zone background, the level picture's blocks, the
// region's walls, the player with "Ready.", the direction label and the
// layout's buttons, on the placeholders of tests/data/play/.
//
// QB_UPDATE_GOLDEN=1 rewrites tests/data/play/continued.png; look at it
// before committing it.

#include "tests/source/play/PlayHarness.h"

#include "platform/display/BitmapData.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/frontEnds/CameraFrontEnd.h"
#include "source/actors/Player.h"
#include "tests/pxl/BlitGolden.h"
#include "tests/TestSupport.h"
#include "tests/pxl/render/RenderTestSupport.h"


namespace {

using playtest::PlayTest;

class PlayStateGolden : public PlayTest {};

TEST_F(PlayStateGolden, AContinuedGamesFirstFrameInBlitMode) {
    blitgolden::BlitScene scene(240, 135, 0xFF000000u);
    writeSlot("player_data_1", record(48, 112, 0, -1));
    auto play = start(true);
    ASSERT_EQ(game->_state, play);
    frames(1);
    // The state switch made the game's own camera, which follows the player.
    ASSERT_NE(PxG::camera, scene.camera);
    ASSERT_TRUE(PxG::camera->buffer);
    PxG::cameras->lock();
    play->draw();
    PxG::cameras->unlock();
    auto picture = PxG::camera->buffer->clone();
    blitgolden::expectMatchesGolden(*picture, "play/continued.png");

    // Independent of the reference: the view is bounded to the region's
    // tilemap (128 pixels high, so the view reaches 7 pixels above it and
    // shows the zone's pattern there); the map's left wall column is drawn
    // at the left edge.
    EXPECT_EQ(PxG::camera->scroll->x, 0);
    EXPECT_EQ(PxG::camera->scroll->y, -7);
    EXPECT_EQ(picture->getPixel32(3, 60), 0xFF8C8C96u) << rendertest::hex(picture->getPixel32(3, 60));
    EXPECT_EQ(picture->getPixel32(3, 3), 0xFF32325Au) << rendertest::hex(picture->getPixel32(3, 3));
}

}  // namespace
