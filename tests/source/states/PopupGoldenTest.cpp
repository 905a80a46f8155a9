// The question, a tutorial and the end screen with its ten lines, drawn
// headless in blit mode and compared with committed pictures.
#include "pxl/PxCamera.h"
#include "pxl/math/PxRandom.h"
#include "pxl/system/frontEnds/CameraFrontEnd.h"
#include "source/states/ConfirmState.h"
#include "source/states/TutorialState.h"
#include "source/states/WinState.h"
#include "tests/pxl/BlitGolden.h"
#include "tests/source/states/CoverCheck.h"
#include "tests/source/states/PopupHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace menutest;

class PopupGolden : public PopupTest {
protected:
    // The middle of the span of `colour`'s pixels in rows y0..y1, or -1.
    static double middleOf(const platform::BitmapData& picture, std::uint32_t colour, int y0, int y1) {
        int lo = picture.width(), hi = -1;
        for (int y = y0; y <= y1; ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.getPixel32(x, y) == colour) lo = std::min(lo, x), hi = std::max(hi, x);
        return hi < 0 ? -1 : (lo + hi) * 0.5;
    }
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
    auto shot = picture();
    blitgolden::expectMatchesGolden(*shot, "game/popups/confirm.png");
    // Independent of the reference: the question's white text stands in
    // the middle of the panel (the panel: what is not the black ground on
    // a row between the text and the buttons).
    const double panel = middleOf(*shot, 0xFF1A1020u, 60, 60);
    ASSERT_GT(panel, 0);
    EXPECT_NEAR(middleOf(*shot, 0xFFFFFFFFu, 45, 60), panel, 1.0);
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
        auto shot = picture();
        blitgolden::expectMatchesGolden(*shot, golden);
        // Independent of the reference: the topic's name stands in the
        // middle of the screen above the picture (within the glyphs' side
        // bearings).
        const int top = tutorial->picture ? static_cast<int>(tutorial->picture->y) : 0;
        EXPECT_NEAR(middleOf(*shot, 0xFFFFFFFFu, 0, top - 8), 120, 2.0);
        // The cursor under the button leaves the label "close" readable:
        // in either frame of its bob it covers or touches no letter.
        auto button = std::dynamic_pointer_cast<PxSprite>(tutorial->_ui->getAsset("button_close"));
        ASSERT_TRUE(button && tutorial->cursor);
        covercheck::expectLabelReadableUnder(*tutorial->cursor, *button, [&] { return picture(); });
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
    auto shot = picture();
    blitgolden::expectMatchesGolden(*shot, "game/popups/win.png");
    // Independent of the reference: the white lines below the title, read
    // as the first row of each run of rows holding text in the left
    // column: eight lines 8 rows apart, an empty line, the last line.
    std::vector<int> tops;
    bool inLine = false;
    for (int y = 28; y < 112; ++y) {
        bool text = false;
        for (int x = 4; x < 100 && !text; ++x) text = shot->getPixel32(x, y) == 0xFFFFFFFFu;
        if (text && !inLine) tops.push_back(y);
        inLine = text;
    }
    ASSERT_EQ(tops.size(), 9u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(tops[i], tops[0] + 8 * i);
    EXPECT_EQ(tops[8], tops[0] + 8 * 9);
}

}  // namespace
