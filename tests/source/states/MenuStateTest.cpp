// The title menu in a running game with the real layout and assets: where
// the cursor starts for each kind of current slot, the traces of an empty
// slot, the options it writes (and does not flush), the switches, the
// title animation, the web pages, quitting and the way into the game.

#include "tests/source/states/MenuHarness.h"

#include "pxl/PxCamera.h"
#include "pxl/system/PxAssets.h"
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
        auto menu = title();
        ASSERT_TRUE(menu->cursor);
        EXPECT_EQ(menu->cursor->location, c.location);
        EXPECT_EQ(selectedId(*menu), c.selected);
        EXPECT_EQ(readFile(fileOf(c.slot)), before) << "reading never changes the slot";
        // Only a file that cannot be bound is tried again, five times, with
        // a wait of 0.1 s before each new try: it is read again each time.
        EXPECT_EQ(logCount("Save data connection failure."), c.stored.isNull() ? 5 : 0);
        const std::vector<std::int32_t> waits =
            c.stored.isNull() ? std::vector<std::int32_t>{100, 100, 100, 100} : std::vector<std::int32_t>{};
        EXPECT_EQ(sleeps, waits);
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

TEST_F(MenuStateTest, QuitEndsAtOnceWithoutWritingUnflushedOptions) {
    auto menu = title();
    EXPECT_EXIT(menu->getEvent("click_button", nullptr, lang::Dynamic(), params("quit")),
                ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(exists(fileOf(MenuState::OPTIONS)));
}

}  // namespace
