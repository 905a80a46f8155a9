// A continued game's first frame, and its music and sound switches, drawn
// headless in blit mode against committed pictures (PlayStateGLGoldenTest.cpp
// draws the first through OpenGL): the zone background, the level picture's
// blocks, the region's walls, the player with "Ready.", the direction label and the
// layout's buttons, on the placeholders of tests/data/play/.
//
// QB_UPDATE_GOLDEN=1 rewrites tests/data/play/continued.png and
// switches.png; look at them before committing them.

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

// The music and sound switches at the top right show whether each is on:
// the lamp in the switch lit when on, dark when off, also after a switch
// by its key.
TEST_F(PlayStateGolden, TheSwitchesShowWhetherMusicAndSoundAreOn) {
    blitgolden::BlitScene scene(240, 135, 0xFF000000u);
    writeOptions(lang::Dynamic::object({{"music", false}, {"sound", true}}));
    writeSlot("player_data_1", record(48, 112, 0, -1));
    auto play = start(true);
    frames(1);
    auto picture = [&] {
        PxG::cameras->lock();
        play->draw();
        PxG::cameras->unlock();
        return PxG::camera->buffer->clone();
    };
    auto shot = picture();
    blitgolden::expectMatchesGolden(*shot, "play/switches.png");

    // Independent of the reference: a lamp pixel of each switch (the
    // layout's switches at (146, 1) and (178, 1), the lamp 4 pixels in).
    constexpr std::uint32_t LIT = 0xFF5FE08Au, DARK = 0xFF262834u;
    auto lamps = [&](const std::shared_ptr<platform::BitmapData>& p) {
        return std::pair{p->getPixel32(150, 6), p->getPixel32(182, 6)};
    };
    EXPECT_EQ(lamps(shot), std::pair(DARK, LIT)) << rendertest::hex(lamps(shot).first) << " "
                                                 << rendertest::hex(lamps(shot).second);
    play->toggleMusic();
    play->toggleSound();
    frames(1);
    shot = picture();
    EXPECT_EQ(lamps(shot), std::pair(LIT, DARK)) << rendertest::hex(lamps(shot).first) << " "
                                                 << rendertest::hex(lamps(shot).second);
}

}  // namespace
