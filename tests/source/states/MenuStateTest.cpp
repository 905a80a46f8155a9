// The title menu in a running game with the real layout and assets: where
// the cursor starts for each kind of current slot, the traces of an empty
// slot, the options it writes (and does not flush), the switches and
// what they show, the title animation, the web pages, quitting and the way into the game.

#include "tests/source/states/MenuHarness.h"

#include "platform/assets/AssetLibrary.h"
#include "platform/assets/AssetType.h"
#include "platform/display/BitmapData.h"
#include "pxl/PxCamera.h"
#include "pxl/system/frontEnds/CameraFrontEnd.h"
#include "pxl/system/PxAssets.h"
#include <cstdlib>
#include <filesystem>
#include "pxl/addons/ui/controls/PxUIButton.h"
#include "pxl/addons/ui/screens/PxUICursor.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/system/sound/PxSound.h"
#include "pxl/system/sound/PxSoundGroup.h"
#include "pxl/text/PxText.h"
#include "source/states/GoalState.h"
#include "source/states/HatState.h"
#include "source/states/SavesState.h"
#include "tests/pxl/BlitGolden.h"

namespace {

using menutest::MenuTest;

class MenuStateTest : public MenuTest {
protected:
    std::shared_ptr<MenuState> title() { return start(lang::make<MenuState>()); }
    static std::string selectedId(const MenuState& menu) {
        auto widget = menu.cursor && menu.cursor->location >= 0 &&
                              static_cast<std::size_t>(menu.cursor->location) < menu.cursor->_widgets->size()
                          ? (*menu.cursor->_widgets)[static_cast<std::size_t>(menu.cursor->location)]
                          : nullptr;
        auto button = std::dynamic_pointer_cast<PxUIButton>(widget);
        return button && button->params && !button->params->empty() ? (*button->params)[0].toString() : "";
    }
};

TEST_F(MenuStateTest, FirstStartWithNoFiles) {
    std::vector<std::int32_t> sleeps;
    platform::Clock::setSleeper([&](std::int32_t ms) {
        sleeps.push_back(ms);
        now += ms;
    });
    auto menu = title();
    EXPECT_EQ(logCount("No save data found: "), 5);
    // The slot reads the same on every try: the title does not wait.
    EXPECT_EQ(sleeps, std::vector<std::int32_t>{});
    EXPECT_TRUE(menu->save_data.isNull());
    ASSERT_TRUE(menu->cursor);
    EXPECT_EQ(menu->cursor->location, 3);
    EXPECT_EQ(selectedId(*menu), "new_game_skip");
    EXPECT_EQ(menu->options->data.field("music"), lang::Dynamic(true));
    EXPECT_EQ(menu->options->data.field("sound"), lang::Dynamic(true));
    EXPECT_FALSE(exists(fileOf(MenuState::OPTIONS))) << "the defaults are not flushed";
    ASSERT_TRUE(PxG::sound->music);
    EXPECT_TRUE(PxG::sound->music->get_playing());
    EXPECT_DOUBLE_EQ(PxG::sound->defaultSoundGroup->volume, 0.55);
    ASSERT_TRUE(menu->music_button);
    EXPECT_TRUE(menu->music_button->toggled);
    EXPECT_EQ(PxAssets::FONT_DEFAULT, "assets/fonts/LittleLeague.ttf");

    // The arrow keys move the cursor: down from "new game".
    keyDown(40, 0);
    step();
    keyUp(40, 0);
    step();
    EXPECT_NE(menu->cursor->location, 3);
}

TEST_F(MenuStateTest, CursorStartsByWhatTheCurrentSlotHolds) {
    struct Case {
        const char* label;
        std::string slotOption;  // empty: none stored
        std::string slot;
        lang::Dynamic stored;
        std::int32_t location;
        const char* selected;
    };
    auto items = lang::Dynamic(std::make_shared<lang::Array>(lang::Array{lang::Dynamic("Map")}));
    std::vector<Case> cases = {
        {"record with items", "", "player_data_1", lang::Dynamic(text(record({{"items", items}}))), 4, "continue"},
        {"record in the chosen slot", "player_data_3", "player_data_3",
         lang::Dynamic(text(record({{"items", items}}))), 4, "continue"},
        {"record without items", "", "player_data_1", lang::Dynamic(text(record({{"items", nullptr}}))), 3,
         "new_game_skip"},
        {"record failing the check", "", "player_data_1", lang::Dynamic(text(record({{"x", -400}}))), 3,
         "new_game_skip"},
        {"text that does not decode", "", "player_data_1", lang::Dynamic("oy:1:x"), 3, "new_game_skip"},
        {"a file that cannot be read", "", "player_data_1", lang::Dynamic(), 3, "new_game_skip"},
        {"slot option outside the slots", "../options_memory", "player_data_1",
         lang::Dynamic(text(record({{"items", items}}))), 4, "continue"},
    };
    std::vector<std::int32_t> sleeps;
    platform::Clock::setSleeper([&](std::int32_t ms) {
        sleeps.push_back(ms);
        now += ms;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        sleeps.clear();
        platform::SharedObject::forgetAll();
        std::filesystem::remove_all(saveDir);
        log.clear();
        if (!c.slotOption.empty()) {
            auto options = lang::make<PxSave>();
            ASSERT_TRUE(options->bind(MenuState::OPTIONS));
            options->data.setField("save_slot", c.slotOption);
            ASSERT_TRUE(options->flush());
            options->destroy();
        }
        if (c.stored.isNull()) {
            std::filesystem::create_directories(saveDir);
            std::ofstream(fileOf(c.slot), std::ios::binary) << "not a save";
        } else {
            writeSlot(c.slot, c.stored);
        }
        const std::string before = readFile(fileOf(c.slot));
        sleeps.clear();
        auto menu = title();
        ASSERT_TRUE(menu->cursor);
        EXPECT_EQ(menu->cursor->location, c.location);
        EXPECT_EQ(selectedId(*menu), c.selected);
        EXPECT_EQ(readFile(fileOf(c.slot)), before) << "reading never changes the slot";
        // A slot that holds something is read once: an unreadable one (here
        // every case that starts on widget 3: a record without items fails
        // the check too) is logged once, with no wait and no retry.
        const bool unreadable = c.location == 3;
        EXPECT_EQ(logCount("menus: save slot " + c.slot), unreadable ? 1 : 0);
        EXPECT_TRUE(sleeps.empty());
        EXPECT_EQ(logCount("Save data connection failure."), 0);
        EXPECT_EQ(logCount("No save data found: "), 0);
    }
}

TEST_F(MenuStateTest, TitleTextFollowsTheAnimationsProgress) {
    struct Case {
        double progress;
        const char* expected;
    };
    for (const Case& c : std::vector<Case>{{0, ""}, {-0.2, ""}, {0.08, ""}, {0.09, "q"}, {0.5, "quillb"},
                                           {0.99, "quillbrambl"}, {1, "quillbramble"}}) {
        SCOPED_TRACE(c.progress);
        EXPECT_EQ(MenuState::titleAt("quillbramble", c.progress), c.expected);
    }
    auto menu = title();
    steps(15);  // a quarter of a second: half the animation
    const std::string shown = menu->title_text->text;
    EXPECT_GE(shown.size(), 5u);
    EXPECT_LE(shown.size(), 7u);
    EXPECT_FALSE(menu->exclamation->visible);
    steps(30);
    EXPECT_EQ(menu->title_text->text, "quillbramble");
    EXPECT_TRUE(menu->exclamation->visible);
}

TEST_F(MenuStateTest, MusicAndSoundSwitchesFlushAtOnce) {
    auto options = lang::make<PxSave>();
    ASSERT_TRUE(options->bind(MenuState::OPTIONS));
    options->data.setField("music", false);
    options->data.setField("sound", false);
    ASSERT_TRUE(options->flush());
    options->destroy();

    auto menu = title();
    EXPECT_TRUE(!PxG::sound->music || !PxG::sound->music->get_playing()) << "no title track with music off";
    EXPECT_FALSE(menu->music_button->toggled);
    EXPECT_DOUBLE_EQ(PxG::sound->defaultSoundGroup->volume, 0);

    keyDown(77, 'm');
    step();
    keyUp(77, 'm');
    step();
    EXPECT_EQ(option("music"), lang::Dynamic(true)) << "M turns music on and flushes";
    ASSERT_TRUE(PxG::sound->music);
    EXPECT_TRUE(PxG::sound->music->get_playing());
    EXPECT_TRUE(menu->music_button->toggled);

    menu->getEvent("click_button", nullptr, lang::Dynamic(), params("music"));
    EXPECT_EQ(option("music"), lang::Dynamic(false));
    EXPECT_FALSE(PxG::sound->music->get_playing());

    keyDown(113, 0);
    step();
    keyUp(113, 0);
    step();
    EXPECT_EQ(option("sound"), lang::Dynamic(true)) << "F2 turns sound on";
    EXPECT_DOUBLE_EQ(PxG::sound->defaultSoundGroup->volume, 0.55);
    EXPECT_TRUE(menu->sound_button->toggled);
}

// The switches show whether music and sound are on: the lamp in a switch
// lit when on, dark when off, from the options at set-up and after a
// switch by its key. Drawn headless in blit mode against a committed
// picture (QB_UPDATE_GOLDEN=1 rewrites it; look at it before committing).
TEST_F(MenuStateTest, TheSwitchesShowWhetherMusicAndSoundAreOn) {
    blitgolden::BlitScene scene(240, 135, 0xFF000000u);
    auto options = lang::make<PxSave>();
    ASSERT_TRUE(options->bind(MenuState::OPTIONS));
    options->data.setField("music", true);
    options->data.setField("sound", false);
    ASSERT_TRUE(options->flush());
    options->destroy();
    auto menu = title();
    steps(90);
    auto picture = [&] {
        PxG::cameras->lock();
        game->_state->draw();
        PxG::cameras->unlock();
        return PxG::camera->buffer->clone();
    };
    auto shot = picture();
    blitgolden::expectMatchesGolden(*shot, "game/title_switches.png");

    // Independent of the reference: a lamp pixel of each switch (the
    // layout's switches at (160, 4) and (200, 4), the lamp 4 pixels in).
    constexpr std::uint32_t LIT = 0xFF5FE08Au, DARK = 0xFF262834u;
    auto lamps = [](const std::shared_ptr<platform::BitmapData>& p) {
        return std::pair{p->getPixel32(164, 9), p->getPixel32(204, 9)};
    };
    EXPECT_EQ(lamps(shot), std::pair(LIT, DARK));
    for (int key : {77, 113}) {  // M, F2
        keyDown(key, 0);
        step();
        keyUp(key, 0);
        step();
    }
    EXPECT_EQ(lamps(picture()), std::pair(DARK, LIT));
}

TEST_F(MenuStateTest, ButtonsOpenTheirScreensAndPages) {
    auto menu = title();
    struct Case {
        const char* id;
        const char* page;
    };
    for (const Case& c : std::vector<Case>{{"pc", MenuState::STORE_PAGE},
                                           {"android", MenuState::MOBILE_STORE_PAGE},
                                           {"more_games", MenuState::MORE_GAMES_PAGE}}) {
        SCOPED_TRACE(c.id);
        opened.clear();
        menu->getEvent("click_button", nullptr, lang::Dynamic(), params(c.id));
        EXPECT_EQ(opened, std::vector<std::string>{c.page});
    }
    opened.clear();
    menu->getEvent("click_button", nullptr, lang::Dynamic(), std::make_shared<lang::Array>());
    menu->getEvent("click_button", nullptr, lang::Dynamic(), nullptr);
    EXPECT_TRUE(opened.empty());

    menu->getEvent("click_button", nullptr, lang::Dynamic(), params("hatstore"));
    step();
    EXPECT_TRUE(std::dynamic_pointer_cast<HatState>(menu->subState));
    menu->closeSubState();
    step();
    menu->getEvent("click_button", nullptr, lang::Dynamic(), params("continue"));
    step();
    auto saves = std::dynamic_pointer_cast<SavesState>(menu->subState);
    ASSERT_TRUE(saves);
    EXPECT_TRUE(saves->load);
    menu->closeSubState();
    step();
    menu->getEvent("click_button", nullptr, lang::Dynamic(), params("new_game_skip"));
    step();
    saves = std::dynamic_pointer_cast<SavesState>(menu->subState);
    ASSERT_TRUE(saves);
    EXPECT_FALSE(saves->load);
}

// A level the game refuses (past the largest it plays) ends nothing: the
// title says so, leaves new game and continue dimmed and doing nothing,
// and no slot is blamed, set aside or written because of it.
TEST_F(MenuStateTest, ARefusedLevelOffersNoWayIntoPlayAndLeavesTheSavesAlone) {
    writeSlot("player_data_1", text(record()));
    const std::string file = fileOf("player_data_1");
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    const FileState before = fileState(file);
    platform::SharedObject::forgetAll();
    platform::AssetEntry level;
    level.id = SlotRecords::LEVEL_ID;
    level.type = platform::AssetType::TEXT;
    level.path = testsupport::dataPath("game/level_past_the_bounds.tmx");
    platform::Assets::getLibrary("default")->addEntry(level);
    SlotRecords::setLevel(std::nullopt);
    log.clear();

    auto menu = title();
    EXPECT_FALSE(menu->playable);
    ASSERT_TRUE(menu->no_level_text);
    EXPECT_EQ(menu->no_level_text->text, MenuState::NO_LEVEL);
    EXPECT_NE(std::find(menu->members->begin(), menu->members->end(), menu->no_level_text), menu->members->end())
        << "on show";
    EXPECT_EQ(logCount("menus: the level cannot be read ("), 1);
    EXPECT_EQ(logCount("found 2048 x 2048 tiles"), 1);
    EXPECT_EQ(selectedId(*menu), "quit");
    for (const char* name : {"button_new_game", "button_continue"}) {
        SCOPED_TRACE(name);
        auto button = std::dynamic_pointer_cast<PxUIButton>(menu->_ui->getAsset(name));
        ASSERT_TRUE(button);
        EXPECT_DOUBLE_EQ(button->alpha, 0.5);
        EXPECT_TRUE(button->skipButtonUpdate);
    }
    for (const char* id : {"continue", "new_game_skip"}) {
        SCOPED_TRACE(id);
        menu->getEvent("click_button", nullptr, lang::Dynamic(), params(id));
        steps(2);
        EXPECT_EQ(menu->subState, nullptr);
    }
    steps(20);
    EXPECT_EQ(game->_state, menu);
    EXPECT_TRUE(started.empty());

    // Below the title, the slot is not blamed or replaced either.
    EXPECT_EQ(SlotRecords::read("player_data_1").state, SlotRecords::State::UNCHECKED);
    EXPECT_FALSE(SlotRecords::setAsideIfUnreadable("player_data_1"));
    EXPECT_TRUE(SlotRecords::imported("player_data_1", text(record()), "in.txt").isNull());
    platform::SharedObject::flushAllOnExit();
    EXPECT_TRUE(fileState(file) == before) << "not written again";
    EXPECT_FALSE(exists(file + ".bad"));
    EXPECT_EQ(logCount("unreadable"), 0);
    EXPECT_EQ(logCount("menus: the level cannot be read ("), 1) << "said once";
}

TEST_F(MenuStateTest, PlaygameFadesIntoTheIntroOrThePlayState) {
    auto menu = title();
    menu->playgame(lang::Dynamic());
    steps(12);
    EXPECT_TRUE(std::dynamic_pointer_cast<GoalState>(game->_state)) << "null is a new game";
    ASSERT_TRUE(PxG::sound->music);
    EXPECT_TRUE(PxG::sound->music->get_playing()) << "the title music plays on into the intro";

    menu = title();
    menu->playgame(lang::Dynamic(true));
    steps(12);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_TRUE(started[0]->load);
    EXPECT_EQ(game->_state, started[0]);
    EXPECT_FALSE(PxG::sound->music->get_playing()) << "music stops before the play state";
}

// "quit" ends the process on the spot with status 0: no exit handler runs
// (the program's exit path would write the title's unflushed defaults with
// every bound save). A handler registered first would change the status.
TEST_F(MenuStateTest, QuitEndsAtOnceWithoutWritingUnflushedOptions) {
    auto menu = title();
    EXPECT_EXIT(
        {
            std::atexit([] {
                platform::SharedObject::flushAllOnExit();
                std::_Exit(3);
            });
            menu->getEvent("click_button", nullptr, lang::Dynamic(), params("quit"));
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(exists(fileOf(MenuState::OPTIONS)));
}

}  // namespace
