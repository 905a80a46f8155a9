// The question, a tutorial and the end screen with its ten lines, drawn
// headless in blit mode and compared with committed pictures.
#include "pxl/PxCamera.h"
#include "pxl/math/PxRandom.h"
#include "pxl/system/frontEnds/CameraFrontEnd.h"
#include "source/states/ConfirmState.h"
#include "source/states/TutorialState.h"
#include "source/states/WinState.h"
#include "tests/pxl/BlitGolden.h"
#include "tests/source/states/PopupHarness.h"

#include <gtest/gtest.h>

namespace {

using namespace menutest;

class PopupGolden : public PopupTest {
protected:
    std::shared_ptr<platform::BitmapData> picture() {
        PxG::cameras->lock();
        game->_state->draw();
        PxG::cameras->unlock();
        return PxG::camera->buffer->clone();
    }
};

TEST_F(PopupGolden, TheQuestion) {
    blitgolden::BlitScene scene(240, 135, 0xFF000000u);
    auto host = start(lang::make<HostState>());
    open(host, lang::make<ConfirmState>(std::string("Return to main menu?"), lang::Func<void()>()));
    steps(3);
    blitgolden::expectMatchesGolden(*picture(), "game/popups/confirm.png");
}

// The tutorial on a 16:9 screen (game height 135), a 16:10 one (150) and a
// 4:3 one (180): the picture in its frame, the caption under it, the button
// and its cursor below.
TEST_F(PopupGolden, ATutorialAtEachScreenShape) {
    const std::pair<std::int32_t, const char*> shapes[] = {
        {135, "game/popups/tutorial.png"},
        {150, "game/popups/tutorial_150.png"},
        {180, "game/popups/tutorial_180.png"},
    };
    for (const auto& [height, golden] : shapes) {
        SCOPED_TRACE(golden);
        blitgolden::BlitScene scene(240, height, 0xFF000000u);
        auto host = start(lang::make<HostState>());
        auto tutorial = open(host, lang::make<TutorialState>(std::string("JumpyBoots")));
        steps(3);
        blitgolden::expectMatchesGolden(*picture(), golden);
        tutorial->close();
        steps(2);
    }
}

TEST_F(PopupGolden, TheEndScreenWithItsTenLines) {
    blitgolden::BlitScene scene(240, 135, 0xFF000000u);
    PxG::random->set_currentSeed(38);
    lang::Array column;
    for (int v : {0, 1, 2, 3, 2, 1, 3, 3}) column.push_back(lang::Dynamic(v));
    auto solids = std::make_shared<lang::Array>();
    solids->push_back(lang::Dynamic(std::make_shared<lang::Array>(column)));
    auto items = std::make_shared<lang::Array>();
    for (const char* item : {"Map 1", "Compass 1", "JumpyBoots", "SmashyBoots"}) items->push_back(lang::Dynamic(item));
    writeSlot("player_data_1", text(record({{"solids", lang::Dynamic(solids)},
                                            {"items", lang::Dynamic(items)},
                                            {"explored", 4}})));
    auto win = start(lang::make<WinState>(std::string("player_data_1")));
    ASSERT_EQ(win->messages.back(), "57% explored.") << "the record passed the check";
    steps(60 * 18);
    ASSERT_TRUE(win->messages.empty());
    blitgolden::expectMatchesGolden(*picture(), "game/popups/win.png");
}

}  // namespace
