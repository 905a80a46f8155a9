// The world's rules over whole frames: checkpoints, shots, creaks, the exit
// and fade zones; pickups; death and the restore of the last save; the
// level objects a region builds, with what saved progress leaves out.
//
// The tutorial popup and the end screen are stubs here (the menus build the
// real ones): they record the argument they were made with.

#include "tests/source/play/PlayHarness.h"

#include "pxl/PxG.h"
#include "pxl/PxGame.h"
#include "pxl/PxSprite.h"
#include "pxl/animation/PxAnimation.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/math/PxRect.h"
#include "pxl/text/PxText.h"
#include "pxl/tile/PxTilemap.h"
#include "pxl/tweens/PxTweenManager.h"
#include "pxl/util/PxSave.h"
#include "source/Constants.h"
#include "source/actors/Block.h"
#include "source/actors/Boundary.h"
#include "source/actors/Fader.h"
#include "source/actors/Item.h"
#include "source/actors/Mobile.h"
#include "source/actors/Player.h"
#include "source/actors/Pushme.h"
#include "source/actors/WallGrid.h"
#include "source/states/DorivodozoPopup.h"
#include "source/states/DorivodozoState.h"

#include <algorithm>

namespace worldtest {

// Stand-ins for the menus' tutorial popup and end screen.
class StubTutorial : public DorivodozoPopup {
    LANG_CLASS(StubTutorial, DorivodozoPopup)
public:
    std::string argument;
    // The override is empty, so making a stub builds none of the real screen's content.
    void create() override {}

protected:
    // lang::make hands its arguments on to init, so lang::make<StubTutorial>(name) ends here with
    // that same name. Super::init() runs first, so the base is set up before the argument is
    // stored.
    void init(const std::string& name) {
        Super::init();
        argument = name;
    }
};

// Same pattern as StubTutorial, but it is a full state, not a popup: the game switches to it, and
// the string it keeps is the save slot.
class StubWin : public DorivodozoState {
    LANG_CLASS(StubWin, DorivodozoState)
public:
    std::string argument;
    void create() override {}

protected:
    void init(const std::string& slot) {
        Super::init();
        argument = slot;
    }
};

}  // namespace worldtest

LANG_DEFINE_CLASS(worldtest::StubTutorial, "test.play.StubTutorial", nullptr)
LANG_DEFINE_CLASS(worldtest::StubWin, "test.play.StubWin", nullptr)

namespace {

using lang::Dynamic;
using playtest::PlayTest;
using playtest::bubbleTexts;

// Holds what the three hooks set in wire() were called with, so a test can ask after the fact
// whether a menu, tutorial or end screen was requested. The hooks capture `this`, so the fixture
// must outlive any call the play state makes to them.
class PlayStateWorld : public PlayTest {
protected:
    // The slot is written before start(), because starting with a true load argument reads it. The
    // intro is then ended and one frame run, so a test begins in ordinary play. Pass a changed
    // record to begin from other saved progress.
    std::shared_ptr<playtest::TestPlayState> playing(const Dynamic& saved = record()) {
        writeSlot("player_data_1", saved);
        auto play = start(true, [this](playtest::TestPlayState& s) { wire(s); });
        play->endIntro();
        frames(1);
        return play;
    }
    // A new game: the state made without a load argument, with the menus'
    // stand-ins wired.
    std::shared_ptr<playtest::TestPlayState> newGame() {
        return start(Dynamic(), [this](playtest::TestPlayState& s) { wire(s); });
    }
    void wire(playtest::TestPlayState& s) {
        // Returning nullptr means there is no options menu to open; the page asked for is all that
        // is kept. A request without a page is noted as "default".
        s.optionsMenu = [this](const std::optional<std::string>& page) {
            pages.push_back(page.value_or("default"));
            return nullptr;
        };
        // The fixture keeps the very object it returns. Tests can therefore compare pointers, and
        // a null `tutorial` or `win` means the hook was not called since the field was last
        // cleared.
        s.tutorialMenu = [this](const std::string& name) {
            tutorial = lang::make<worldtest::StubTutorial>(name);
            return tutorial;
        };
        s.winState = [this](const std::string& slot) {
            win = lang::make<worldtest::StubWin>(slot);
            return win;
        };
    }
    // Slot 1's record as its file holds it now, checked.
    Dynamic savedRecord(const PlayState& play) {
        // Reads the slot back from disk, not from the state's memory, so the result is what a
        // later load would see. The play state supplies the level facts the record is checked
        // against.
        return SaveRecordCheck::read("player_data_1", storedOnDisk("player_data_1"), play.levelFacts());
    }
    // A save at a new checkpoint where the player stands, made now.
    static void saveAtACheckpoint(PlayState& play) {
        // A save leaves `saving` at 3, and a checkpoint met while it runs down does not save.
        // Zeroing it removes any wait left from an earlier one.
        play.saving = 0;
        play.doSave(play.spawnCheckpoint(play.player->x, play.player->y, 0), true);
    }
    // A red w x h enemy at (x, y) whose hit box is its whole frame.
    static std::shared_ptr<Mobile> addEnemy(PlayState& play, double x, double y, std::int32_t w, std::int32_t h) {
        // Joins `enemies` alone, the group a direct checkEnemies() call needs. A shot, by
        // contrast, is also put in `projectiles` and `front`.
        auto enemy = lang::make<Mobile>(x, y);
        enemy->makeGraphic(w, h, PxColor(0xFFFF0000u));
        enemy->setHitBox(w, h);
        play.enemies->add(enemy);
        return enemy;
    }
    // An enemy filling the region: the player meets it wherever it walks;
    // and the player standing still: no step renews the invulnerability.
    static void meetAnEnemyFillingTheRegion(PlayState& play) {
        // 256 by 128 from the origin covers the objects level's start region, (4, 4) to (252,
        // 124), with 4 pixels over on each side.
        addEnemy(play, 0.0, 0.0, 256, 128);
        play.player->set_allowCollisions(PxObject::NONE);
        // Any time left here would spare the player, as ShieldAndInvulnerabilityComeBeforeDeath
        // shows, and the death these tests wait for would come late.
        play.player->invulnerable_duration = 0;
    }
    // Compares pointers, not names or places, so two items with the same name count as different
    // members.
    static bool holds(const PlayState::Group& g, const std::shared_ptr<PxBasic>& member) {
        return std::find(g.members->begin(), g.members->end(), member) != g.members->end();
    }
    // Needs a started state. The item's ID is also the key of its marker in item_locations, which
    // is how a pickup finds the marker to turn into a checkpoint. Two items present together need
    // different ids, or they would share one marker.
    std::shared_ptr<Item> itemAtPlayer(const std::string& name, std::int32_t id = 500) {
        auto item = lang::make<Item>(name, state->player->x, state->player->y);
        item->makeGraphic(8, 8, PxColor(0xFFFFFFFFu));
        item->ID = id;
        state->item_locations->set(id, Dynamic::object({{"mapped", false}, {"type", "Item"}}));
        state->items->add(item);
        state->front->add(item);
        return item;
    }
    // Runs frames until `done` holds, at most `limit`; the frames run.
    int framesUntil(const std::function<bool()>& done, int limit = 600) {
        // The condition is tested before each frame, so the result is 0 if it holds already.
        // Reaching the limit returns the limit without failing, even if the last frame made the
        // condition true, so callers assert the condition themselves afterwards.
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            frames(1);
        }
        return limit;
    }
    // Pages pile up in order of request; a test that looks at several pickups must clear the list
    // between them.
    std::vector<std::string> pages;
    std::shared_ptr<worldtest::StubTutorial> tutorial;
    std::shared_ptr<worldtest::StubWin> win;
};

TEST_F(PlayStateWorld, TwoCheckpointsWithinThreeSecondsSaveOnce) {
    auto play = playing();
    play->saving = 0;
    auto first = play->spawnCheckpoint(play->player->x, play->player->y, 0);
    play->checkCheckpoints();
    EXPECT_EQ(storedOnDisk("player_data_1").isString(), true);
    EXPECT_DOUBLE_EQ(play->saving, 3);
    // With the first checkpoint gone and the player 8 pixels along, the second is the one left to
    // trigger a save. No frames run here, so `saving` still stands at 3 for the check that
    // follows.
    play->checkpoints->remove(first);
    play->player->x += 8;
    play->spawnCheckpoint(play->player->x, play->player->y, 90);
    play->checkCheckpoints();
    auto saved = savedRecord(*play);
    // The angle tells which checkpoint wrote the record: 0 is the first, 90 the second.
    EXPECT_EQ(saved.field("angle").asFloat(), 0);
    // Stands in for the three seconds passing; the same checkpoint, still under the player, now
    // saves.
    play->saving = 0;
    play->checkCheckpoints();
    saved = savedRecord(*play);
    EXPECT_EQ(saved.field("angle").asFloat(), 90);
}

TEST_F(PlayStateWorld, ShotsLeavingTheWorldVanishSilently) {
    auto play = playing();
    // Starts 50 pixels beyond the right edge of the world.
    auto shot = lang::make<Mobile>(PxG::worldBounds->x + PxG::worldBounds->width + 50, 40.0);
    auto inside = lang::make<Mobile>(40.0, 40.0);
    // A shot is a member of three groups at once, so removing it has to clear all of them; one
    // left in `enemies` could still be met by the player.
    for (const auto& s : {shot, inside}) {
        play->projectiles->add(s);
        play->enemies->add(s);
        play->front->add(s);
    }
    // An unchanged emitter index is the sign that no dust was thrown, both here and at the
    // barrier.
    const auto dust = play->emitter_index;
    play->checkProjectiles();
    EXPECT_FALSE(shot->alive);
    EXPECT_FALSE(holds(*play->projectiles, shot) || holds(*play->enemies, shot) || holds(*play->front, shot));
    EXPECT_TRUE(inside->alive && holds(*play->projectiles, inside));
    EXPECT_EQ(play->emitter_index, dust);
    // A barrier takes the other one; quiet: no dust.
    auto barrier = lang::make<PxSprite>(36.0, 36.0);
    // The barrier spans 36 to 52 on both axes, so it covers the remaining shot's corner at (40,
    // 40).
    barrier->makeGraphic(16, 16, PxColor(0xFFFF0000u));
    play->projectile_barriers->add(barrier);
    play->checkProjectiles(true);
    EXPECT_FALSE(inside->alive || holds(*play->projectiles, inside));
    EXPECT_EQ(play->emitter_index, dust);
}

TEST_F(PlayStateWorld, OneCreakPerFloatingTextAndNeverDiagonal) {
    auto play = playing();
    const double cx = play->player->x + 4, cy = play->player->y + 4;
    // The 16-pixel block has its centre 8 pixels left of (cx, cy) and level with it: a straight
    // neighbour, which creaks.
    auto block = lang::make<Block>(cx - 8 - 8, cy - 8);
    block->makeGraphic(16, 16, PxColor(0xFFFF0000u));
    play->blocks->add(block);
    play->checkFragile();
    ASSERT_TRUE(play->texteffect);
    const std::string word = play->texteffect->text;
    EXPECT_TRUE(word == "creak" || word == "crunch") << word;
    auto shown = play->texteffect;
    play->checkFragile();
    // Same object, not just the same word: the second check made no new text while the first was
    // still showing.
    EXPECT_EQ(play->texteffect, shown);
    EXPECT_EQ(bubbleTexts(*play).size(), 1u);

    // Cleared first, because a text still floating would hold back a new creak by itself and the
    // diagonal case would prove nothing.
    play->texteffect = nullptr;
    // The block's centre is now 7 pixels off on both axes. That is nearer along x than the 8 that
    // creaked, yet a diagonal neighbour stays silent.
    block->x = cx - 8 - 7;
    block->y = cy - 8 - 7;
    play->checkFragile();
    EXPECT_FALSE(play->texteffect);
}

TEST_F(PlayStateWorld, TheExitIsLockedWithoutTheKeyAndEndsTheGameWithIt) {
    auto play = playing();
    // Called directly, with the player standing in for both overlapping objects, so no walk to the
    // exit is needed.
    play->onExit(play->player, play->player);
    ASSERT_TRUE(play->texteffect);
    EXPECT_EQ(play->texteffect->text, "locked!");
    EXPECT_FALSE(win);

    play->player->items.push_back("Front Door Key");
    play->onExit(play->player, play->player);
    ASSERT_TRUE(win);
    EXPECT_EQ(win->argument, "player_data_1");
    // The state requested from the game is the one the winState hook returned.
    EXPECT_EQ(game->_requestedState, win);
    auto saved = savedRecord(*play);
    EXPECT_EQ(saved.field("won"), Dynamic(true));
    // Withdraws the request so that no later frame switches to the stub.
    game->_requestedState = nullptr;
}

TEST_F(PlayStateWorld, AFaderFadesItsOverlayOnceAndGoes) {
    auto play = playing();
    auto overlay = lang::make<PxSprite>(0.0, 0.0);
    overlay->set_alpha(1);
    // Overlays are looked up by name; the fader below carries the same "jump" and so fades this
    // one.
    play->tutorial_overlays["jump"] = overlay;
    auto fader = lang::make<Fader>(Dynamic(play->player->x), Dynamic(play->player->y), Dynamic(8), Dynamic(8));
    fader->name = "jump";
    play->faders->add(fader);
    // The fader is removed soon after the touch, while the fade goes on without it. The 70 further
    // frames, about 1.17 s, must be enough to bring alpha to exactly 0.
    frames(2);
    EXPECT_FALSE(holds(*play->faders, fader));
    frames(70);
    EXPECT_EQ(overlay->alpha, 0);
}

TEST_F(PlayStateWorld, PickupsGiveTheirAbilityPageAndCheckpoint) {
    struct Case {
        const char* name;
        std::vector<std::string> pages;
        // Music goes to the player's songs under a shortened name, "ghostMusic" as "ghost"; other
        // pickups go to items under their full name.
        bool inSongs;
        bool tutorial;
    };
    const std::vector<Case> cases{
        {"SpeedyBoots", {}, false, true},
        {"cavesMap", {"map"}, false, false},
        {"ghostMusic", {"music"}, true, false},
        {"Front Door Key", {}, false, false},
    };
    auto play = playing();
    // One play state runs through the cases in turn, so whatever a pickup leaves behind must be
    // reset before the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pages.clear();
        tutorial = nullptr;
        // Emptied so that the later check for "Ready." sees this pickup's text alone.
        play->speech_bubble->clear();
        // Noted before any frame runs, since the checkpoint is expected where the item lay, not
        // where the player may be later.
        const double x = play->player->x, y = play->player->y;
        itemAtPlayer(c.name, 500);
        frames(2);
        ASSERT_TRUE(play->controls_locked);
        // A checkpoint stands where the item lay, its marker one too; the
        // save already holds it.
        auto checkpoint = std::dynamic_pointer_cast<PxSprite>(play->checkpoints->members->back());
        EXPECT_EQ(checkpoint->x, x);
        EXPECT_EQ(checkpoint->y, y);
        EXPECT_EQ(play->item_locations->get(500).field("type"), Dynamic("Checkpoint"));
        // Read while the controls are still locked: the save is made at the touch, not when the
        // presentation ends.
        auto saved = savedRecord(*play);
        EXPECT_EQ(saved.field("x").asFloat(), x);
        if (c.inSongs) {
            EXPECT_EQ(play->player->songs.back(), "ghost");
        } else {
            EXPECT_EQ(play->player->items.back(), c.name);
        }
        // The presentation ends 1.45 s after the touch.
        const int waited = framesUntil([&] { return !play->controls_locked; });
        // 1.45 s is 87 frames, and the tolerance allows 84 to 90. That takes in the two frames
        // already run before the count began.
        EXPECT_NEAR(waited / 60.0, 1.45, 0.05);
        EXPECT_EQ(pages, c.pages);
        EXPECT_EQ(tutorial != nullptr, c.tutorial);
        if (tutorial) EXPECT_EQ(tutorial->argument, c.name);
        EXPECT_EQ(bubbleTexts(*play), std::vector<std::string>{"Ready."});
        EXPECT_EQ(play->player->allowCollisions, PxObject::NONE);
        // Closes whatever the pickup opened; the two frames after it let play take over again.
        if (play->subState) play->closeSubState();
        frames(2);
        // Puts back full collisions, which the pickup left at NONE, and the line after drops any
        // save wait, so the next case starts fresh.
        play->player->set_allowCollisions(PxObject::ANY);
        play->saving = 0;
    }
    // Checked after the last case, so the boots' faster step and walk animation must outlast the
    // three later pickups.
    EXPECT_DOUBLE_EQ(play->player->interval, 0.2);
    auto walk = play->player->sprite->get_animation()->getByName("walk_clockwise");
    ASSERT_TRUE(walk);
    EXPECT_EQ(walk->frameRate, 20);
}

// Items are known by name, but two of one name are two sprites with their
// own markers: taking one turns only its marker into a checkpoint and
// leaves the other where it lies.
TEST_F(PlayStateWorld, TwoItemsOfOneNameArePickedUpOneByOne) {
    auto play = playing();
    auto taken = itemAtPlayer("cavesMap", 500);
    auto other = itemAtPlayer("cavesMap", 501);
    other->x += 64;  // further along the floor, not touched yet
    frames(2);
    ASSERT_TRUE(play->controls_locked);
    EXPECT_EQ(play->item_locations->get(500).field("type"), Dynamic("Checkpoint"));
    EXPECT_EQ(play->item_locations->get(501).field("type"), Dynamic("Item"));
    EXPECT_FALSE(holds(*play->items, taken));
    EXPECT_TRUE(holds(*play->items, other));
    EXPECT_TRUE(other->exists);
    EXPECT_EQ(std::count(play->player->items.begin(), play->player->items.end(), "cavesMap"), 1);
}

TEST_F(PlayStateWorld, AMapPickupMapsItsArea) {
    auto play = playing();
    const std::int32_t x = 5, y = 5;  // a ceiling... wall of the start region
    // Cells are addressed by column, then row; column 0 is the region's left wall. Taking the map
    // changes this solid cell from 1 to 4.
    ASSERT_EQ(play->solids->cell(0, y), 1);
    itemAtPlayer("cavesMap");
    frames(2);
    EXPECT_EQ(play->solids->cell(0, y), 4);
    (void)x;
}

TEST_F(PlayStateWorld, ShieldAndInvulnerabilityComeBeforeDeath) {
    auto play = playing();
    addEnemy(*play, play->player->x, play->player->y, 8, 8);
    struct Case {
        const char* label;
        double invulnerable;
    };
    // Both checks run without a frame between them, so the time set is still whole when the enemy
    // is met. 0.5 is what a shield hit grants, as confirmed below.
    for (const Case& c : {Case{"after a shield hit", 0.5}, Case{"after a step", 0.1}}) {
        SCOPED_TRACE(c.label);
        play->player->invulnerable_duration = c.invulnerable;
        play->checkEnemies();
        EXPECT_TRUE(play->player->alive);
    }
    play->player->invulnerable_duration = 0;
    play->player->items.push_back("SturdyBoots");
    // The boots act as a shield only once their cooldown has run out. The hit is then absorbed and
    // gives half a second of invulnerability.
    play->player->invulnerable_cooldown = 0;
    play->checkEnemies();
    EXPECT_TRUE(play->player->alive);
    EXPECT_DOUBLE_EQ(play->player->invulnerable_duration, 0.5);
    // Only the invulnerability is taken away; the cooldown stays as the absorbed hit left it. The
    // shield does not stop a second hit so soon, and the player dies.
    play->player->invulnerable_duration = 0;
    play->checkEnemies();
    EXPECT_FALSE(play->player->alive);
}

TEST_F(PlayStateWorld, DeathRestoresTheLastSave) {
    auto play = playing();
    auto tilemap = std::dynamic_pointer_cast<PxTilemap>(play->all_walls->members->at(0));
    saveAtACheckpoint(*play);
    const double savedX = play->player->x, savedY = play->player->y;
    // Set after the save, so it must be lost: the clock reads 0 at death and returns to the saved
    // 42, not to 100.
    play->clock = 100;
    // Broken and moved after the save.
    play->breakWalls(8, 0, tilemap);
    // Tiles are 8 pixels wide, so breaking at pixel (8, 0) empties cell (1, 0).
    ASSERT_EQ(play->solids->cell(1, 0), 0);
    // Moves the player off the saved place, so that finding it there again can be due to the
    // restore alone.
    play->player->x += 40;
    meetAnEnemyFillingTheRegion(*play);
    framesUntil([&] { return !play->player->alive; }, 30);
    ASSERT_FALSE(play->player->alive);
    EXPECT_EQ(play->clock, 0);
    framesUntil([&] { return play->player->alive; }, 120);
    ASSERT_TRUE(play->player->alive);
    EXPECT_EQ(play->player->x, savedX);
    EXPECT_EQ(play->player->y, savedY);
    // The broken wall has to come back in both the solids grid and the tilemap; if one were
    // missed, what is drawn and what blocks the player would disagree.
    EXPECT_EQ(play->solids->cell(1, 0), 1);
    EXPECT_NE(tilemap->getTile(1, 0), 0);
    EXPECT_EQ(play->clock, 42);
    EXPECT_EQ(play->player->allowCollisions, PxObject::NONE);
    EXPECT_TRUE(play->load);
}

TEST_F(PlayStateWorld, ADeathBeforeAnyCheckpointRestoresTheStart) {
    auto play = newGame();
    play->endIntro();
    frames(1);
    // The quiet record of a new game: the map's start tile (4, 13).
    const double x = 4 * 8, y = 13 * 8;
    // No checkpoint has been placed by the test, so the restore has to fall back on the start:
    // tile (4, 13) times 8 pixels gives (32, 104).
    meetAnEnemyFillingTheRegion(*play);
    framesUntil([&] { return !play->player->alive; }, 30);
    ASSERT_FALSE(play->player->alive);
    framesUntil([&] { return play->player->alive; }, 120);
    EXPECT_EQ(play->player->x, x);
    EXPECT_EQ(play->player->y, y);
}

// The objects fixture: the start region holds the player's start, the
// speed boots, a checkpoint, a breakable and a pushable block and the exit.
class PlayStateObjects : public PlayStateWorld {
protected:
    void SetUp() override {
        PlayStateWorld::SetUp();
        // The level must be chosen before playing() or newGame() builds the state from it.
        useLevel("objects.tmx");
    }
    template <class T>
    std::vector<std::shared_ptr<T>> of(const PlayState::Group& g) {
        // Keeps the group's order, which the checks on items[0] and items[1] rely on. Empty slots
        // and members of another type fail the cast and are skipped.
        std::vector<std::shared_ptr<T>> out;
        for (const auto& m : *g.members)
            if (auto t = std::dynamic_pointer_cast<T>(m)) out.push_back(t);
        return out;
    }
    std::vector<std::pair<double, double>> checkpointPlaces(const PlayState& play) {
        std::vector<std::pair<double, double>> out;
        for (const auto& m : *play.checkpoints->members)
            if (auto c = std::dynamic_pointer_cast<PxSprite>(m)) out.emplace_back(c->x, c->y);
        return out;
    }
};

TEST_F(PlayStateObjects, ARegionBuildsItsObjectsWithinSixteenPixels) {
    auto play = playing();
    auto places = checkpointPlaces(*play);
    // Items count as built places too, so the table can be checked without caring whether an
    // object became a checkpoint or an item.
    for (const auto& item : of<Item>(*play->items)) places.emplace_back(item->x, item->y);
    // The start region is (4, 4) to (252, 124): an object's corner 16
    // pixels past an edge is built, 17 pixels past is not.
    struct Case {
        const char* label;
        double x, y;
        bool built;
    } cases[] = {
        {"inside", 160, 112, true},
        {"16 above the top", 100, -12, true},     {"17 above the top", 100, -13, false},
        {"16 left of the left", -12, 10, true},   {"17 left of the left", -13, 10, false},
        {"16 right of the right", 268, 60, true}, {"17 right of the right", 269, 60, false},
        {"16 below the bottom", 180, 140, true},  {"17 below the bottom", 180, 141, false},
    };
    // The limits are inclusive: 4 - 16 = -12 is built and -13 is not; on the far sides 252 + 16 =
    // 268 and 124 + 16 = 140 are the last built. The places are whole numbers, so comparing
    // doubles exactly is sound.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(std::find(places.begin(), places.end(), std::pair<double, double>(c.x, c.y)) != places.end(),
                  c.built);
    }
    auto items = of<Item>(*play->items);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->name, "SpeedyBoots");
    EXPECT_EQ(items[0]->ID, 11);
    EXPECT_EQ(items[1]->name, "Left");
    auto blocks = of<Block>(*play->blocks);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0]->x, 200);
    EXPECT_EQ(blocks[0]->y, 112);
    ASSERT_TRUE(play->exit);
    EXPECT_EQ(play->exit->x, 240);
    // Markers for the marker types only, the collectable one included.
    EXPECT_TRUE(play->item_locations->has(16));
    EXPECT_FALSE(play->item_locations->has(15));
    EXPECT_EQ(play->item_locations->get(19).field("type"), Dynamic("Item"));
}

TEST_F(PlayStateObjects, APushedBlockComesBackAtItsSavedPlace) {
    Dynamic saved = record();
    auto blocksSaved = std::make_shared<lang::StringMap>();
    // Saved blocks are keyed by object id written as a string. The saved x of 216 must win over
    // the 224 where the level puts block 14.
    blocksSaved->set("14", Dynamic::object({{"x", 216}, {"y", 112}, {"angle", 0}, {"turn", -1}}));
    saved.asObject()->set("pushable", Dynamic(blocksSaved));
    auto play = playing(saved);
    auto blocks = of<Pushme>(*play->pushable);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0]->x, 216);
    EXPECT_EQ(blocks[0]->turn, -1);
    EXPECT_EQ(play->item_locations->get(14).field("x").asFloat(), 216);
    // The solid cell follows the block: 216 / 8 = 27 and 112 / 8 = 14.
    EXPECT_EQ(play->solids->cell(27, 14), 1);
}

TEST_F(PlayStateObjects, APushedBlockIsBackAtItsSavedPlaceAfterADeath) {
    auto play = playing();
    saveAtACheckpoint(*play);
    auto moved = of<Pushme>(*play->pushable);
    ASSERT_EQ(moved.size(), 1u);
    // Moved by hand after the save, which holds the block at 224.
    moved[0]->x = 208;
    meetAnEnemyFillingTheRegion(*play);
    framesUntil([&] { return !play->player->alive; }, 30);
    ASSERT_FALSE(play->player->alive);
    framesUntil([&] { return play->player->alive; }, 120);
    auto back = of<Pushme>(*play->pushable);
    ASSERT_EQ(back.size(), 1u);
    // The restore rebuilds the region, so the block is a new object. `moved` still owns the old
    // one, so its address cannot have been reused and the comparison is sound. Pointers to level
    // objects taken before a death must not be used as the current ones.
    EXPECT_NE(back[0], moved[0]);
    EXPECT_EQ(back[0]->x, 224);
}

TEST_F(PlayStateObjects, TakenItemsAndSmashedBlocksStayGoneInANewGame) {
    auto play = newGame();
    ASSERT_FALSE(play->load);
    play->player->items.push_back("SpeedyBoots");
    // The same block, id 13 at (200, 112), that the region test finds when nothing has been
    // smashed.
    play->player->smashed.push_back(Dynamic::object({{"x", 200}, {"y", 112}, {"id", 13}}));
    // Rebuilds the region from the changed progress. The filter must work although `load` is
    // false, not just after loading a save.
    play->loadBoundaryRegion(play->current_boundary);
    for (const auto& item : of<Item>(*play->front)) EXPECT_NE(item->name, "SpeedyBoots");
    EXPECT_TRUE(of<Block>(*play->blocks).empty());
    const auto places = checkpointPlaces(*play);
    EXPECT_NE(std::find(places.begin(), places.end(), std::pair<double, double>(96, 112)), places.end());
    // A smashed block loses its marker as well as its sprite.
    EXPECT_FALSE(play->item_locations->has(13));
}

TEST_F(PlayStateObjects, ReEnteringTheStartRegionKeepsTheNewGamesPlayerWhereItIs) {
    auto play = newGame();
    EXPECT_EQ(play->player->x, 48);
    EXPECT_TRUE(play->cutscene);
    // Lets the opening fall finish by itself, so a cutscene seen after the reload would be a new
    // one.
    framesUntil([&] { return !play->cutscene; }, 60);
    frames(10);
    play->endIntro();
    // Away from the start at 48, so a reload that placed the player again would show.
    play->player->x = 64;
    const auto figures = bubbleTexts(*play);
    play->loadBoundaryRegion(play->current_boundary);
    EXPECT_EQ(play->player->x, 64);
    EXPECT_FALSE(play->cutscene);
    // The opening hides the player's sprite; full alpha shows that it was not started again.
    EXPECT_EQ(play->player->sprite->alpha, 1);
}

TEST_F(PlayStateObjects, TheOpeningFallLandsAfterAQuarterTurnOfASecond) {
    auto play = newGame();
    ASSERT_FALSE(play->speech_bubble->members->empty());
    // The falling figure is a sprite of its own, the last member of the speech bubble. It starts
    // 64 pixels above its landing place while the player's sprite is hidden.
    auto figure = std::dynamic_pointer_cast<PxSprite>(play->speech_bubble->members->back());
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->y, play->player->y - 4 - 64);
    EXPECT_EQ(play->player->sprite->alpha, 0);
    // Two turns in 0.4 s: 1800 degrees a second (the first frame ran).
    EXPECT_NEAR(figure->angle, 1800 * 0.017, 1.0);
    const int waited = framesUntil([&] { return !play->cutscene; }, 60);
    // 0.4 s is 24 frames, give or take 3; the frame that ran before the count falls within that.
    EXPECT_NEAR(waited / 60.0, 0.4, 0.05);
    EXPECT_EQ(figure->y, play->player->y - 4);
    // The player's own sprite is shown again shortly after the landing, by the eighth frame at the
    // latest.
    frames(8);
    EXPECT_EQ(play->player->sprite->alpha, 1);
    EXPECT_EQ(bubbleTexts(*play), std::vector<std::string>{"ok"});
}

}  // namespace
