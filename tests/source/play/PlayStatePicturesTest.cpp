// Frames of a new game on the replay level (tests/data/play/replay.tmx)
// drawn headless in blit mode against committed pictures: the first frame
// (the player hidden, its figure starting the fall 64 pixels up), a speech
// bubble on each side of its speaker, and an item's pickup at its third
// stage (the item opened, its name under it in words, the world darkened).
//
// QB_UPDATE_GOLDEN=1 rewrites tests/data/play/new_game.png,
// bubble_<side>.png, pickup.png and pickup_named.png; look at them before
// committing them.

#include "tests/source/play/PlayHarness.h"

#include "platform/display/BitmapData.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/PxSprite.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/frontEnds/CameraFrontEnd.h"
#include "pxl/text/PxText.h"
#include "source/actors/Item.h"
#include "source/actors/Player.h"
#include "tests/TestSupport.h"
#include "tests/pxl/BlitGolden.h"
#include "tests/pxl/render/RenderTestSupport.h"

#include <algorithm>

namespace {

using lang::Dynamic;
using playtest::PlayTest;
using playtest::bubbleBox;
using playtest::bubbleTexts;

class PlayStatePictures : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        useLevel("replay.tmx");
    }
    // The state's camera's picture of one drawn frame.
    std::shared_ptr<platform::BitmapData> picture() {
        PxG::cameras->lock();
        state->draw();
        PxG::cameras->unlock();
        return PxG::camera->buffer->clone();
    }
    // A new game after its opening fall, the landing's dust and shake gone,
    // the first opening line on show.
    std::shared_ptr<playtest::TestPlayState> landed() {
        auto play = start();
        for (int i = 0; i < 120 && play->cutscene; ++i) frames(1);
        frames(60);
        return play;
    }
    int framesUntil(const std::function<bool()>& done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            frames(1);
        }
        return limit;
    }
};

TEST_F(PlayStatePictures, ANewGamesFirstFrame) {
    blitgolden::BlitScene scene(240, 135, 0xFF000000u);
    auto play = start();
    ASSERT_EQ(game->_state, play);
    frames(1);
    ASSERT_TRUE(play->cutscene);
    auto shot = picture();
    blitgolden::expectMatchesGolden(*shot, "play/new_game.png");

    // Independent of the reference: the player's sprite is clear and its
    // falling figure, fading in, is drawn above the player's place.
    EXPECT_EQ(play->player->sprite->alpha, 0);
    auto figure = std::dynamic_pointer_cast<PxSprite>(play->speech_bubble->members->back());
    ASSERT_TRUE(figure);
    EXPECT_GT(figure->alpha, 0);
    EXPECT_LT(figure->y + figure->height, play->player->y - 40);
}

TEST_F(PlayStatePictures, ASpeechBubbleOnEachSide) {
    blitgolden::BlitScene scene(240, 135, 0xFF000000u);
    auto play = landed();
    ASSERT_FALSE(play->cutscene);
    const double sx = PxG::camera->scroll->x, sy = PxG::camera->scroll->y;
    struct Case {
        const char* side;
        double x, y;
        const char* picture;
    };
    // The side follows from where the speaker is on the screen.
    const std::vector<Case> cases{
        {"right", sx + 10, sy + 70, "play/bubble_right.png"},
        {"left", sx + 230, sy + 70, "play/bubble_left.png"},
        {"down", sx + 120, sy + 20, "play/bubble_down.png"},
        {"up", sx + 120, sy + 70, "play/bubble_up.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        play->speechBubble(c.x, c.y, std::string("hello ") + c.side, 48);
        frames(15);
        auto box = bubbleBox(*play);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->alpha, 1);
        auto shot = picture();
        blitgolden::expectMatchesGolden(*shot, c.picture);
        // Independent of the reference: the box lies on the named side of
        // the speaker.
        const std::string side = c.side;
        if (side == "right") EXPECT_GT(box->x, c.x);
        if (side == "left") EXPECT_LT(box->x + box->width, c.x);
        if (side == "down") EXPECT_GT(box->y, c.y);
        if (side == "up") EXPECT_LT(box->y + box->height, c.y);
    }
}

TEST_F(PlayStatePictures, APickupAtItsThirdStage) {
    blitgolden::BlitScene scene(240, 135, 0xFF000000u);
    auto play = landed();
    play->endIntro();
    // The player walks to the key.
    ASSERT_LT(framesUntil([&] { return play->controls_locked; }), 600);
    // Stage 3: the name is on the layer; the item's opening has played.
    std::shared_ptr<PxText> caption;
    framesUntil([&] {
        for (const auto& m : *play->speech_bubble->members)
            if (auto t = std::dynamic_pointer_cast<PxText>(m); t && t->text == "Front Door Key") caption = t;
        return caption != nullptr;
    }, 120);
    ASSERT_TRUE(caption);
    frames(44);
    ASSERT_TRUE(play->controls_locked);
    auto shot = picture();
    blitgolden::expectMatchesGolden(*shot, "play/pickup.png");

    // Independent of the reference: the item, grown four times, stands in
    // the middle of the screen.
    std::shared_ptr<Item> shown;
    for (const auto& m : *play->speech_bubble->members)
        if (auto item = std::dynamic_pointer_cast<Item>(m)) shown = item;
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->scale->x, 4);
    EXPECT_EQ(shown->x, 240 / 2.0 - 8);
}

TEST_F(PlayStatePictures, APickupsCaptionNamesTheItemInWords) {
    blitgolden::BlitScene scene(240, 135, 0xFF000000u);
    // The replay level with its key renamed to an area's map.
    useLevel("map_item.tmx");
    auto play = landed();
    play->endIntro();
    ASSERT_LT(framesUntil([&] { return play->controls_locked; }), 600);
    std::shared_ptr<PxText> caption;
    framesUntil([&] {
        for (const auto& m : *play->speech_bubble->members)
            if (auto t = std::dynamic_pointer_cast<PxText>(m)) caption = t;
        return caption != nullptr;
    }, 120);
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->text, "Dungeon Map") << "the name in words, not the level's id";
    frames(44);
    auto shot = picture();
    blitgolden::expectMatchesGolden(*shot, "play/pickup_named.png");
}

}  // namespace
