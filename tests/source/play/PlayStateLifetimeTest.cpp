// Objects that entering a region destroys, or that a new speech bubble
// drops, while the state, a tween or a callback still holds them: the exit,
// the tutorial overlays, a checkpoint under its save's fade, and the
// floating texts, titles, pickup pictures and the jump hint of the
// speech-bubble layer.
// Shared ownership keeps each one in memory and a destroyed object takes
// every later call harmlessly; the sanitizer build runs these tests too,
// where a use after free or a leak fails them.
//
// Level tests/data/play/lifetime.tmx: a checkpoint, the exit and the
// "SpeedyBoots" overlay in the start region; the overlay's fade zone and
// the boots in the second region (from 256 pixels). The jump hint's case
// plays a new game of tests/data/play/replay.tmx.

#include "tests/source/play/PlayHarness.h"

#include "pxl/PxG.h"
#include "pxl/PxGame.h"
#include "pxl/PxSprite.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/text/PxText.h"
#include "source/actors/Item.h"
#include "source/actors/Mobile.h"
#include "source/actors/Player.h"
#include "source/actors/WallGrid.h"
#include "source/states/DorivodozoState.h"

#include <algorithm>

namespace lifetimetest {

// Stands in for the menus' end screen.
class LifetimeWin : public DorivodozoState {
    LANG_CLASS(LifetimeWin, DorivodozoState)
public:
    void create() override {}

protected:
    void init(const std::string&) { Super::init(); }
};

}  // namespace lifetimetest

LANG_DEFINE_CLASS(lifetimetest::LifetimeWin, "test.play.LifetimeWin", nullptr)

namespace {

using lang::Dynamic;
using playtest::PlayTest;
using playtest::bubbleTexts;

class PlayStateLifetime : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        useLevel("lifetime.tmx");
    }
    // A continued game standing on the start region's checkpoint, its
    // opening ended; the end screen is the stand-in.
    std::shared_ptr<playtest::TestPlayState> playing() {
        writeSlot("player_data_1", record(48, 112, 0, 1));
        auto play = start(true, [this](playtest::TestPlayState& s) {
            s.winState = [this](const std::string&) {
                win = lang::make<lifetimetest::LifetimeWin>(std::string("player_data_1"));
                return win;
            };
        });
        play->endIntro();
        frames(1);
        return play;
    }
    // Puts the player at (x, y), held there (stopped, its step tweens
    // cancelled), and runs the two frames in which the state looks for the
    // region it overlaps and the objects it touches.
    void moveTo(double x, double y) {
        auto& p = *state->player;
        p.stoptweens();
        p.pausing = true;
        p.unpausing = p.tryjump = p.jumping = false;
        p.setPosition(x, y);
        p.goal = PixelPoint{x, y};
        frames(2);
    }
    static bool holds(const PlayState::Group& g, const std::shared_ptr<PxBasic>& member) {
        return std::find(g.members->begin(), g.members->end(), member) != g.members->end();
    }
    std::shared_ptr<DorivodozoState> win;
};

TEST_F(PlayStateLifetime, TheExitOfARegionLeftIsDestroyedButStaysHeld) {
    auto play = playing();
    ASSERT_TRUE(play->exit);
    const auto exitZone = play->exit;
    ASSERT_TRUE(holds(*play->front, exitZone));
    // The second region has no exit: the state keeps the one it held.
    moveTo(300, 112);
    ASSERT_EQ(play->level, "caves_256,0");
    EXPECT_FALSE(holds(*play->front, exitZone));
    EXPECT_EQ(play->exit, exitZone);
    EXPECT_FALSE(exitZone->exists);
    // Frames test the player against the destroyed zone; with the key, it
    // does not end the game from another region.
    play->player->items.push_back("Front Door Key");
    frames(60);
    EXPECT_FALSE(win);
    EXPECT_EQ(exitZone->x, 160);
    // Back in the start region a new exit is built, and it opens.
    moveTo(160, 104);
    ASSERT_EQ(play->level, "caves_0,0");
    EXPECT_NE(play->exit, exitZone);
    frames(2);
    EXPECT_TRUE(win);
    game->_requestedState = nullptr;
}

TEST_F(PlayStateLifetime, ATutorialOverlayDestroyedByRegionEntryTakesItsFadesHarmlessly) {
    auto play = playing();
    ASSERT_EQ(play->tutorial_overlays.count("SpeedyBoots"), 1u);
    const auto overlay = play->tutorial_overlays.at("SpeedyBoots");
    ASSERT_TRUE(holds(*play->front, overlay));
    EXPECT_EQ(overlay->alpha, 0);
    moveTo(296, 112);
    ASSERT_EQ(play->level, "caves_256,0");
    EXPECT_FALSE(holds(*play->front, overlay));
    EXPECT_EQ(play->tutorial_overlays.at("SpeedyBoots"), overlay);
    // The fade zone fades the destroyed overlay out; the boots' pickup then
    // fades it in over 2.5 s. Neither draws it: no group holds it.
    std::shared_ptr<PxBasic> fader;
    for (const auto& member : *play->faders->members)
        if (member) fader = member;
    ASSERT_TRUE(fader);
    moveTo(320, 112);
    EXPECT_FALSE(holds(*play->faders, fader));
    moveTo(352, 112);
    ASSERT_TRUE(play->controls_locked);
    for (int i = 0; i < 60 * 5 && overlay->alpha < 1; ++i) frames(1);
    EXPECT_EQ(overlay->alpha, 1);
    EXPECT_FALSE(play->controls_locked);
    EXPECT_EQ(bubbleTexts(*play), std::vector<std::string>{"Ready."});
    for (const auto& g : {play->front, play->back, play->speech_bubble})
        EXPECT_FALSE(holds(*g, overlay));
}

TEST_F(PlayStateLifetime, ACheckpointDestroyedUnderItsSavesFadeEndsTheFade) {
    auto play = playing();
    std::shared_ptr<PxSprite> checkpoint;
    for (const auto& member : *play->checkpoints->members)
        if (auto c = std::dynamic_pointer_cast<PxSprite>(member); c && c->x == 48) checkpoint = c;
    ASSERT_TRUE(checkpoint);
    play->saving = 0;
    play->doSave(checkpoint);
    // The save dims every checkpoint, then fades this one back in 0.25 s;
    // the region is left in the same frame.
    EXPECT_EQ(checkpoint->alpha, 0.5);
    moveTo(300, 112);
    ASSERT_EQ(play->level, "caves_256,0");
    EXPECT_FALSE(holds(*play->checkpoints, checkpoint) || holds(*play->front, checkpoint));
    frames(30);
    EXPECT_EQ(checkpoint->alpha, 1);
    // The save itself is kept: a death brings the player back to it.
    auto saved = SaveRecordCheck::read("player_data_1", storedOnDisk("player_data_1"), play->levelFacts());
    EXPECT_EQ(saved.field("x").asFloat(), 48);
    EXPECT_EQ(saved.field("level"), Dynamic("caves_0,0"));
}

TEST_F(PlayStateLifetime, PicturesAndTextsDroppedByABubbleFinishTheirTweens) {
    auto play = playing();
    // A floating text with its shrink and fade.
    play->splash(play->player->x, play->player->y, 0, 1, "creak", 0.5);
    const std::shared_ptr<PxText> floating = play->texteffect;
    ASSERT_TRUE(floating);
    // A new zone's title fading in and, a second later, out.
    moveTo(1288, 24);
    ASSERT_EQ(play->zone, "courtyard");
    std::shared_ptr<PxText> title;
    for (const auto& member : *play->speech_bubble->members)
        if (auto t = std::dynamic_pointer_cast<PxText>(member); t && t != floating) title = t;
    ASSERT_TRUE(title);
    // The boots' pickup: the dark overlay and the item on the layer.
    moveTo(352, 112);
    ASSERT_TRUE(play->controls_locked);
    std::vector<std::shared_ptr<PxBasic>> presented(play->speech_bubble->members->begin(),
                                                    play->speech_bubble->members->end());
    ASSERT_FALSE(presented.empty());

    play->speechBubble(play->player->x + 8, play->player->y, "hello", 32);
    for (const auto& dropped : presented) {
        SCOPED_TRACE("a member dropped by the bubble");
        EXPECT_FALSE(holds(*play->speech_bubble, dropped));
    }
    // Every tween runs to its end on what it holds: the floating text shrinks
    // and fades out, the title fades out and is destroyed, the pickup
    // reaches its last stage.
    frames(60 * 4);
    EXPECT_EQ(floating->alpha, 0);
    EXPECT_DOUBLE_EQ(floating->scale->x, 0.75);
    EXPECT_EQ(play->texteffect, nullptr);
    EXPECT_EQ(title->alpha, 0);
    EXPECT_FALSE(title->exists);
    EXPECT_FALSE(play->controls_locked);
    EXPECT_EQ(bubbleTexts(*play), std::vector<std::string>{"Ready."});
    for (const auto& dropped : presented) EXPECT_FALSE(holds(*play->speech_bubble, dropped));
}

// A session with a death: a save at the start region's checkpoint, an
// enemy's touch, the fall and the restore of the save (a new wall grid from
// the save and one from the grid cache), a step on, then back to the title.
// Nothing of the play state may outlive it: the state, its wall grids, the
// player with its sprite and indicator, and the region's enemies are freed
// (in the sanitizer build a leak fails the test too).
TEST_F(PlayStateLifetime, AfterADeathAndARestoreQuittingFreesTheStateItsGridsAndItsPlayer) {
    auto play = playing();
    play->saving = 0;
    play->doSave(play->spawnCheckpoint(play->player->x, play->player->y, 0), true);
    const std::weak_ptr<WallGrid> firstGrid = play->solids;
    auto enemy = lang::make<Mobile>(0.0, 0.0);
    enemy->makeGraphic(256, 128, PxColor(0xFFFF0000u));
    enemy->setHitBox(256, 128);
    play->enemies->add(enemy);
    const std::weak_ptr<Mobile> weakEnemy = enemy;
    enemy = nullptr;
    play->player->set_allowCollisions(PxObject::NONE);
    play->player->invulnerable_duration = 0;
    for (int i = 0; i < 30 && play->player->alive; ++i) frames(1);
    ASSERT_FALSE(play->player->alive);
    for (int i = 0; i < 120 && !play->player->alive; ++i) frames(1);
    ASSERT_TRUE(play->player->alive) << "restored";
    play->endIntro();
    frames(30);

    const std::weak_ptr<PlayState> weakState = play;
    const std::weak_ptr<WallGrid> grid = play->solids, cache = play->solids_cache;
    const std::weak_ptr<Player> player = play->player;
    const std::weak_ptr<PxSprite> sprite = play->player->sprite, indicator = play->player->indicator;
    ASSERT_FALSE(grid.expired() || cache.expired() || sprite.expired() || indicator.expired());
    game->_requestedState = lang::make<lifetimetest::LifetimeWin>(std::string("player_data_1"));
    play = nullptr;
    state = nullptr;
    frames(3);
    ASSERT_NE(game->_state, weakState.lock());
    EXPECT_TRUE(weakState.expired()) << "the play state";
    EXPECT_TRUE(firstGrid.expired()) << "the wall grid before the death";
    EXPECT_TRUE(grid.expired()) << "the wall grid after the restore";
    EXPECT_TRUE(cache.expired()) << "the wall grid cache";
    EXPECT_TRUE(player.expired()) << "the player";
    EXPECT_TRUE(sprite.expired()) << "the player's sprite";
    EXPECT_TRUE(indicator.expired()) << "the player's indicator";
    EXPECT_TRUE(weakEnemy.expired()) << "the enemy";
}

// The program ending in play while the player is in the middle of a step:
// the window is closed and the application's loop ends as the program runs
// it, and its exit listeners end the game's state, so the player, its
// running step tweens and the state that holds them all go.
TEST_F(PlayStateLifetime, TheProgramEndingInPlayFreesTheStateAndItsPlayer) {
    auto play = playing();
    play->endIntro();
    for (int i = 0; i < 120 && play->TWEENS->_tweens->empty(); ++i) frames(1);
    ASSERT_FALSE(play->TWEENS->_tweens->empty()) << "a step under way";
    const std::weak_ptr<PlayState> weakState = play;
    const std::weak_ptr<Player> player = play->player;
    const std::weak_ptr<WallGrid> grid = play->solids;
    play = nullptr;
    state = nullptr;
    app->requestClose();
    EXPECT_EQ(app->exec(), 0);
    EXPECT_FALSE(app->running());
    EXPECT_EQ(game->_state, nullptr);
    EXPECT_TRUE(weakState.expired()) << "the play state";
    EXPECT_TRUE(player.expired()) << "the player";
    EXPECT_TRUE(grid.expired()) << "the wall grid";
}

}  // namespace

namespace {

// A new game of the replay level: its opening fall ends with the first line
// and the blinking jump hint.
class PlayStateLifetimeNewGame : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        useLevel("replay.tmx");
    }
};

TEST_F(PlayStateLifetimeNewGame, TheJumpHintDroppedWithTheOpeningLinesBlinksUntilTheStateGoes) {
    auto play = start();
    for (int i = 0; i < 120 && play->cutscene; ++i) frames(1);
    frames(2);
    const auto hint = play->control_icon;
    const auto blink = play->control_tween;
    ASSERT_TRUE(hint && blink);
    ASSERT_NE(std::find(play->speech_bubble->members->begin(), play->speech_bubble->members->end(), hint),
              play->speech_bubble->members->end());
    // Ending the lines empties the layer: the hint is dropped while its
    // ping-pong still runs on it.
    play->endIntro();
    EXPECT_EQ(std::find(play->speech_bubble->members->begin(), play->speech_bubble->members->end(), hint),
              play->speech_bubble->members->end());
    std::vector<double> alphas;
    for (int i = 0; i < 4; ++i) {
        frames(6);
        alphas.push_back(hint->alpha);
    }
    EXPECT_NE(alphas.front(), alphas.back());
    EXPECT_FALSE(blink->finished);
    // The state's end stops it; the hint stays readable.
    play->destroy();
    EXPECT_FALSE(blink->active);
    const double left = hint->alpha;
    frames(6);
    EXPECT_EQ(hint->alpha, left);
    state = nullptr;
    game->_state = nullptr;
}

}  // namespace
