// The pause screen over a running play state: the game's art, layouts and
// sounds (emulated output) on a fake clock, the level of tests/data/play/,
// a continued game in slot 1, a stand-in tutorial screen that notes its
// topic. Golden pictures: QB_UPDATE_GOLDEN=1 rewrites them; look at them
// before committing.

#include "tests/source/play/PlayHarness.h"

#include "lang/Exception.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/AssetType.h"
#include "platform/display/BitmapData.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/PxSprite.h"
#include "pxl/PxSubState.h"
#include "pxl/addons/ui/controls/PxUIButton.h"
#include "pxl/addons/ui/controls/PxUISprite.h"
#include "pxl/addons/ui/controls/PxUISpriteButton.h"
#include "pxl/addons/ui/layout/PxUI.h"
#include "pxl/addons/ui/screens/PxUICursor.h"
#include "pxl/addons/ui/text/PxUIText.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/animation/PxAnimation.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/input/keyboard/PxKey.h"
#include "pxl/input/touch/PxTouch.h"
#include "pxl/input/touch/PxTouchManager.h"
#include "pxl/math/PxRandom.h"
#include "pxl/math/PxRect.h"
#include "pxl/system/frontEnds/CameraFrontEnd.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/system/sound/PxSound.h"
#include "pxl/tweens/PxTweenManager.h"
#include "source/Constants.h"
#include "source/actors/Player.h"
#include "source/actors/WallGrid.h"
#include "source/states/ConfirmState.h"
#include "source/states/MenuState.h"
#include "source/states/OptionsMenu.h"
#include "tests/TestSupport.h"
#include "tests/pxl/BlitGolden.h"
#include "tests/pxl/input/gamepad/GamepadTestEnv.h"
#include "tests/source/states/CoverCheck.h"
#include "platform/input/GameInput.h"
#include "platform/input/GameInputDevice.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace {

using lang::Dynamic;

// Stands in for the tutorials: remembers its topic.
class ProbeTutorial : public PxSubState {
    LANG_CLASS(ProbeTutorial, PxSubState)
public:
    std::string topic;

protected:
    ProbeTutorial() = default;
    void init(std::string topic_) {
        Super::init();
        topic = std::move(topic_);
    }
};

LANG_DEFINE_CLASS(ProbeTutorial, "tests.ProbeTutorial", nullptr)

// Three of the game's tracks.
const char* const A = "rust and rainwater";
const char* const B = "varnish and velvet";
const char* const C = "the verdict is a bell";

std::shared_ptr<lang::Array> params(const std::string& first) {
    auto list = std::make_shared<lang::Array>();
    list->push_back(Dynamic(first));
    return list;
}

class OptionsMenuTest : public playtest::PlayTest {
protected:
    OptionsMenuTest() { gameArt = true; }

    // A continued game at (x, y) holding `items` and the three tracks with
    // `song` chosen, its grid the fixture record's with these changes.
    std::shared_ptr<playtest::TestPlayState> continueGame(double x = 48, double y = 112,
                                                     std::vector<std::string> items = {"JumpyBoots"},
                                                     const std::string& song = B) {
        writeOptions(Dynamic::object({{"music", true}, {"sound", true}}));
        Dynamic r = record(x, y);
        lang::Array list;
        for (const auto& item : items) list.emplace_back(item);
        r.setField("items", Dynamic::array(std::move(list)));
        r.setField("songs", Dynamic::array({A, B, C}));
        r.setField("song", song);
        writeSlot("player_data_1", r);
        auto play = start(true, [this](playtest::TestPlayState& s) {
            s.optionsMenu = [](const std::optional<std::string>& h) -> std::shared_ptr<PxSubState> {
                return lang::make<OptionsMenu>(h ? Dynamic(*h) : Dynamic());
            };
            s.tutorialMenu = [this](const std::string& topic) -> std::shared_ptr<PxSubState> {
                topics.push_back(topic);
                return lang::make<ProbeTutorial>(topic);
            };
        });
        frames(1);
        return play;
    }
    // Opens the screen for `highlight` (none: no argument) and runs its
    // create.
    std::shared_ptr<OptionsMenu> open(const std::optional<std::string>& highlight = std::nullopt) {
        state->mainmenu(highlight);
        frames(1);
        auto screen = std::dynamic_pointer_cast<OptionsMenu>(state->subState);
        EXPECT_TRUE(screen);
        return screen;
    }
    bool isOpen(const std::shared_ptr<OptionsMenu>& screen) const { return state->subState == screen; }
    template <class T>
    std::shared_ptr<T> widget(const std::shared_ptr<OptionsMenu>& screen, const std::string& name) {
        return std::dynamic_pointer_cast<T>(screen->_ui->getAsset(name));
    }
    std::string textOf(const std::shared_ptr<OptionsMenu>& screen, const std::string& name) {
        auto t = widget<PxUIText>(screen, name);
        return t ? t->text : "<none>";
    }
    void click(const std::shared_ptr<OptionsMenu>& screen, const std::string& id) {
        screen->getEvent("click_button", nullptr, Dynamic(), params(id));
    }
    // The frame as the main camera shows it: the play state with the
    // screen over it.
    std::shared_ptr<platform::BitmapData> shot() {
        PxG::cameras->lock();
        state->draw();
        PxG::cameras->unlock();
        return PxG::camera->buffer->clone();
    }
    std::uint32_t mapPixel(const std::shared_ptr<OptionsMenu>& screen, int x, int y) {
        return screen->map->get_pixels()->getPixel32(x, y);
    }
    std::vector<std::string> topics;
};

TEST_F(OptionsMenuTest, ExploredShareIsFlooredToTenthsAndSafeAtNoWalls) {
    struct Case {
        const char* label;
        int explored, total;
        const char* shown;
    } cases[] = {
        {"453 of 1000", 453, 1000, "45.3%"}, {"500 of 1000", 500, 1000, "50%"}, {"none of none", 0, 0, "0%"},
        {"some of none", 7, 0, "0%"},        {"2 of 3", 2, 3, "66.6%"},        {"more than all", 1200, 1000, "100%"},
        {"0 of 200", 0, 200, "0%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(OptionsMenu::exploredText(c.explored, c.total), c.shown);
    }
    // On the screen: the play state's own counts.
    auto play = continueGame();
    play->player->explored = 453;
    play->total_solids = 1000;
    EXPECT_EQ(textOf(open(), "explored"), "45.3%");
    state->subState->close();
    frames(1);
    play->total_solids = 0;
    EXPECT_EQ(textOf(open(), "explored"), "0%");
}

TEST_F(OptionsMenuTest, ItemNamesShowInWordsShortenedForOwnedItemsOnly) {
    continueGame(48, 112, {"JumpyBoots", "How To Change Direction (Part 1)"});
    auto screen = open();
    screen->getEvent("over_button", nullptr, Dynamic(), params("How To Change Direction (Part 1)"));
    EXPECT_EQ(screen->boot_name->text, "How To Change D...");
    screen->getEvent("out_button", nullptr, Dynamic(), params("SmashyBoots"));
    EXPECT_EQ(screen->boot_name->text, "How To Change D...");
    screen->getEvent("down_button", nullptr, Dynamic(), params("JumpyBoots"));
    EXPECT_EQ(screen->boot_name->text, "Jumpy Boots") << "the name in words";
    screen->getEvent("over_button", nullptr, Dynamic(), params("SmashyBoots"));
    EXPECT_EQ(screen->boot_name->text, "Jumpy Boots");
    screen->getEvent("over_button", nullptr, Dynamic(), nullptr);
    screen->getEvent("out_button", nullptr, Dynamic(), params("JumpyBoots"));
    EXPECT_EQ(screen->boot_name->text, "");

    // Not owned: greyed and inactive; owned: as the layout made it, and a
    // click opens its tutorial over the screen.
    auto smashy = widget<PxUISpriteButton>(screen, "button_smashyboots");
    ASSERT_TRUE(smashy);
    EXPECT_FALSE(smashy->active);
    EXPECT_DOUBLE_EQ(smashy->alpha, 0.2);
    auto part1 = widget<PxUISpriteButton>(screen, "button_howtochangedirection(part1)");
    ASSERT_TRUE(part1);
    EXPECT_TRUE(part1->active);
    EXPECT_DOUBLE_EQ(part1->alpha, 1);
    click(screen, "SmashyBoots");
    EXPECT_TRUE(topics.empty());
    click(screen, "How To Change Direction (Part 1)");
    frames(1);
    EXPECT_EQ(topics, std::vector<std::string>{"How To Change Direction (Part 1)"});
    EXPECT_TRUE(std::dynamic_pointer_cast<ProbeTutorial>(screen->subState));
}

TEST_F(OptionsMenuTest, EachItemsButtonShowsItsOwnPicture) {
    continueGame();
    auto screen = open();
    std::set<std::string> pictures;
    for (std::size_t i = 0; i < 15; ++i) {
        const std::string& item = Constants::boots[i];
        SCOPED_TRACE(item);
        std::string name = "button_";
        for (char c : item)
            if (c != ' ') name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        auto button = widget<PxUISpriteButton>(screen, name);
        ASSERT_TRUE(button) << "a picture button";
        ASSERT_TRUE(button->label && button->label->graphic && button->label->graphic->key);
        EXPECT_TRUE(button->label->graphic->key->starts_with("assets/gfx/ui/items/")) << *button->label->graphic->key;
        pictures.insert(*button->label->graphic->key);
    }
    EXPECT_EQ(pictures.size(), 15u) << "no two items share a picture";
}

TEST_F(OptionsMenuTest, PulsesAndFirstTimeTutorialsFollowTheArgument) {
    struct Case {
        const char* label;
        std::optional<std::string> highlight;
        bool alreadyShown;
        bool framePulses, musicPulses;
        std::vector<std::string> tutorials;
    } cases[] = {
        {"no argument", std::nullopt, false, false, false, {}},
        {"map, first time", "map", false, true, false, {"map"}},
        {"map, shown before", "map", true, true, false, {}},
        {"compass, first time", "compass", false, true, false, {"compass"}},
        {"compass, shown before", "compass", true, true, false, {}},
        {"music", "music", false, false, true, {}},
    };
    auto play = continueGame();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        topics.clear();
        play->player->showed_map = play->player->showed_compass = c.alreadyShown;
        auto screen = open(c.highlight);
        ASSERT_TRUE(screen);
        EXPECT_EQ(topics, c.tutorials);
        if (!c.tutorials.empty()) {
            EXPECT_TRUE(c.highlight == "map" ? play->player->showed_map : play->player->showed_compass);
            screen->subState->close();
            frames(1);
        }
        // A quarter second on: the pulsing sprites left white.
        frames(15);
        auto tinted = [&](const char* name) {
            return (static_cast<std::uint32_t>(widget<PxSprite>(screen, name)->color) & 0xFFFFFFu) != 0xFFFFFFu;
        };
        EXPECT_EQ(tinted("border_white"), c.framePulses);
        EXPECT_EQ(tinted("name_bar"), c.framePulses);
        EXPECT_EQ(tinted("explored_bar"), c.framePulses);
        EXPECT_EQ(tinted("bar"), c.musicPulses);
        screen->closeMenu();
        frames(1);
        EXPECT_EQ(screen->tweens->_tweens->size(), 0u);
    }
}

TEST_F(OptionsMenuTest, ReleasingEscapeClosesOnceWithOneSelectSound) {
    continueGame();
    auto screen = open();
    keyDown(PxKey::ESCAPE, 27);
    frames(1);
    EXPECT_TRUE(isOpen(screen));
    keyUp(PxKey::ESCAPE, 27);
    frames(2);
    EXPECT_FALSE(isOpen(screen));
    EXPECT_EQ(playing("assets/sounds/select.wav"), 1);
    EXPECT_FALSE(screen->options->isBound());
}

TEST_F(OptionsMenuTest, ATouchOutsideTheContainerClosesAndAClickDoesNot) {
    continueGame();
    auto screen = open();
    // Container: (4, 2) to (236, 133); the window is four times the game.
    mouse("mouseDown", 4 * 1, 4 * 1);
    frames(1);
    mouse("mouseUp", 4 * 1, 4 * 1);
    frames(1);
    EXPECT_TRUE(isOpen(screen));
    touch("touchBegin", 1, 4 * 60, 4 * 60);
    frames(1);
    touch("touchEnd", 1, 4 * 60, 4 * 60);
    frames(3);
    EXPECT_TRUE(isOpen(screen));
    touch("touchBegin", 2, 4 * 1, 4 * 1);
    frames(2);
    EXPECT_FALSE(isOpen(screen));
    touch("touchEnd", 2, 4 * 1, 4 * 1);
    frames(1);
}

TEST_F(OptionsMenuTest, MenuAsksThenGoesToTheTitleWithoutSaving) {
    auto play = continueGame();
    const Dynamic before = storedOnDisk("player_data_1");
    auto screen = open();
    click(screen, "menu");
    frames(1);
    auto confirm = std::dynamic_pointer_cast<ConfirmState>(screen->subState);
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->message, "Any unsaved data will be lost.  Continue?");
    // Cancelled: the screen stays.
    confirm->getEvent("click_button", nullptr, Dynamic(), params("cancel"));
    frames(1);
    EXPECT_TRUE(isOpen(screen));
    EXPECT_FALSE(screen->subState);
    click(screen, "menu");
    frames(1);
    confirm = std::dynamic_pointer_cast<ConfirmState>(screen->subState);
    ASSERT_TRUE(confirm);
    play->player->x += 40;
    confirm->getEvent("click_button", nullptr, Dynamic(), params("confirm"));
    // Frames as the application runs them (sound completions first): the
    // question acts when its select sound has ended.
    for (int i = 0; i < 120 && !std::dynamic_pointer_cast<MenuState>(game->_state); ++i) {
        now += 17;
        app->frame();
    }
    EXPECT_TRUE(std::dynamic_pointer_cast<MenuState>(game->_state));
    EXPECT_EQ(storedOnDisk("player_data_1"), before);
}

TEST_F(OptionsMenuTest, AMissingOrMistypedWidgetNamesTheLayoutAndTheWidget) {
    struct Case {
        const char* label;
        const char* file;
        const char* widget;
    } cases[] = {
        {"no explored text", "options/no_explored.xml", "explored"},
        {"explored is a sprite", "options/explored_sprite.xml", "explored"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        continueGame();
        platform::AssetEntry entry;
        entry.id = "assets/xml/options.xml";
        entry.path = testsupport::dataPath(c.file);
        entry.type = platform::AssetType::TEXT;
        library->addEntry(entry);
        auto screen = lang::make<OptionsMenu>();
        screen->_parentState = state;
        try {
            screen->create();
            ADD_FAILURE() << "no error";
        } catch (const lang::DataError& e) {
            EXPECT_EQ(e.file(), "assets/xml/options.xml");
            EXPECT_EQ(e.place(), std::string("widget \"") + c.widget + "\"");
        }
        screen->destroy();
    }
}

TEST_F(OptionsMenuTest, TheCursorStartsOnBackAndMovesWithTheArrowKeys) {
    continueGame();
    auto screen = open();
    ASSERT_TRUE(screen->cursor);
    EXPECT_EQ(screen->cursor->location, 4);
    auto selected = [&] {
        const auto& widgets = *screen->cursor->_widgets;
        const auto at = static_cast<std::size_t>(screen->cursor->location);
        return at < widgets.size() && widgets[at] ? widgets[at]->name : std::string("<none>");
    };
    EXPECT_EQ(selected(), "button_exit");
    tap(PxKey::LEFT);
    EXPECT_EQ(selected(), "button_menu");
}

// The map view.

TEST_F(OptionsMenuTest, ThePictureIsKeptInsideTheWindowNearTheLeftEdge) {
    continueGame(16, 112);
    auto screen = open();
    // border_black (9, 19, 108 x 95): the window is 2 pixels inside.
    EXPECT_EQ(screen->MAPX, 11);
    EXPECT_EQ(screen->MAPY, 21);
    EXPECT_EQ(screen->MAPWIDTH, 104);
    EXPECT_EQ(screen->MAPHEIGHT, 91);
    EXPECT_EQ(screen->map->x, screen->MAPX);
    // Centred on tile row 14 would put y at 21 + 45.5 - 14 = 52.5, above
    // its upper limit.
    EXPECT_EQ(screen->map->y, screen->MAPY);
    EXPECT_EQ(screen->current->x, 4 + screen->map->x + 2 - 6);
    ASSERT_TRUE(screen->map->clipRect);
    EXPECT_EQ(screen->map->clipRect->x, 0);
    EXPECT_EQ(screen->map->clipRect->width, 104);
}

TEST_F(OptionsMenuTest, NewWallsAppearInBatchesOfAHundredAndBecomeMapped) {
    auto play = continueGame();
    play->solids = std::make_shared<WallGrid>(50, 6, WallGrid::WALL);
    play->min_tile_x = 0;
    for (int i = 0; i < 50; ++i)
        for (int j = 0; j < 5; ++j) play->solids->set(i, j, WallGrid::MAPPED + (i % 2));
    play->solids->set(0, 5, WallGrid::EXPLORED);
    auto screen = open();
    // Opened: every new wall is 2 in the grid, the fade sound plays once.
    EXPECT_EQ(play->solids->cell(7, 3), WallGrid::REVEALED);
    EXPECT_EQ(play->solids->cell(8, 3), WallGrid::REVEALED);
    EXPECT_EQ(play->solids->cell(0, 5), WallGrid::EXPLORED);
    EXPECT_EQ(playing("assets/sounds/map_fade.wav"), 1);
    EXPECT_EQ(mapPixel(screen, 0 + 4, 5 + 8), 0xFFFFFFFFu);
    // The first update took a batch.
    std::vector<std::size_t> left{screen->new_blocks.size()};
    for (int i = 0; i < 14; ++i) {
        frames(1);
        if (left.back() != screen->new_blocks.size()) left.push_back(screen->new_blocks.size());
    }
    EXPECT_EQ(left, (std::vector<std::size_t>{150, 50, 0}));
    // Each revealed wall is on the picture: grey at half strength.
    EXPECT_NE(mapPixel(screen, 7 + 4, 3 + 8), 0u);
}

TEST_F(OptionsMenuTest, FiveNewIconsAppearOneByOneSoundingAfterTheSecondAndFifth) {
    auto play = continueGame();
    play->item_locations = std::make_shared<lang::IntMap>();
    for (int i = 0; i < 5; ++i)
        play->item_locations->set(i + 1, Dynamic::object({{"type", "Checkpoint"}, {"name", ""}, {"x", 80 + 40 * i},
                                                          {"y", 64}, {"mapped", true}, {"newmapped", true}}));
    auto screen = open();
    // Each frame: how many icons are out, and whether a new sound started.
    int sounds = playing("assets/sounds/new_icon.wav");
    std::vector<std::size_t> soundedAt;
    std::size_t shown = 5 - screen->new_icons.size();
    if (sounds > 0) soundedAt.push_back(shown);
    std::vector<std::size_t> counts{shown};
    std::vector<int> shownAt{0};  // the frame of each new count
    for (int i = 0; i < 30 && !screen->new_icons.empty(); ++i) {
        frames(1);
        shown = 5 - screen->new_icons.size();
        if (shown != counts.back()) {
            counts.push_back(shown);
            shownAt.push_back(i + 1);
        }
        const int now = playing("assets/sounds/new_icon.wav");
        if (now > sounds) soundedAt.push_back(shown);
        sounds = now;
    }
    EXPECT_EQ(counts.back(), 5u);
    // One at a time: no count skipped.
    for (std::size_t i = 1; i < counts.size(); ++i) EXPECT_EQ(counts[i], counts[i - 1] + 1);
    // 0.04 s apart: the timer is counted down on the frames after an icon
    // and the next icon comes on the frame after it ran out, four 60 Hz
    // steps later.
    for (std::size_t i = 1; i < shownAt.size(); ++i) EXPECT_EQ(shownAt[i] - shownAt[i - 1], 4) << i;
    EXPECT_EQ(soundedAt, (std::vector<std::size_t>{2, 5}));
    for (const auto& [id, record] : play->item_locations->entries()) EXPECT_EQ(record.field("newmapped"), Dynamic(false));
}

TEST_F(OptionsMenuTest, IconsAreStampedAtTheirOffsets) {
    struct Case {
        const char* type;
        const char* name;
        int dx, dy;
    } cases[] = {
        {"Item", "JumpyBoots", -2, -2}, {"Music", A, -2, -2},   {"Item", "Front Door Key", -2, -4},
        {"Checkpoint", "", -1, -2},     {"Breakable", "", 0, 0}, {"PushMe", "", -1, -1},
    };
    auto play = continueGame();
    auto screen = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.name);
        // A fresh picture, cleared: the opaque pixels are the icon's, moved
        // by the tile (10, 5) plus the picture's and the icon's offsets.
        screen->map->makeGraphic(200, 216, PxColor(0u), true);
        const Dynamic item = Dynamic::object({{"type", c.type}, {"name", c.name}, {"x", 83}, {"y", 41}});
        screen->do_stamp(item);
        std::shared_ptr<PxSprite> icon = std::string(c.type) == "Checkpoint" ? screen->checkpoint_block
                                         : std::string(c.type) == "Breakable" ? screen->breakable_block
                                         : std::string(c.type) == "PushMe"    ? screen->pushable_block
                                         : std::string(c.name) == "Front Door Key" ? screen->key_block
                                                                                   : screen->item_block;
        const auto brush = icon->get_pixels();
        const int x = 10 + 4 + c.dx, y = 5 + 8 + c.dy;
        for (int py = 0; py < 30; ++py)
            for (int px = 0; px < 30; ++px) {
                const bool inside = px >= x && py >= y && px < x + brush->width() && py < y + brush->height();
                const std::uint32_t expected = inside ? brush->getPixel32(px - x, py - y) >> 24 : 0u;
                ASSERT_EQ(mapPixel(screen, px, py) >> 24 != 0, expected != 0) << px << "," << py;
            }
    }
    // The exit, stamped as the screen opened, at (EXIT_X + 4 - 10,
    // EXIT_Y + 8 - 4) of the picture: its opaque pixels are there, as far
    // as the picture reaches (it runs past the right edge).
    {
        auto reopened = (screen->closeMenu(), frames(1), open());
        const auto exit = reopened->exit_block->get_pixels();
        int opaque = 0;
        for (int y = 0; y < exit->height(); ++y)
            for (int x = 0; x < exit->width() && 184 + x < 200; ++x)
                if (exit->getPixel32(x, y) >> 24 == 0xFF) {
                    ++opaque;
                    ASSERT_EQ(mapPixel(reopened, 184 + x, 138 + y), exit->getPixel32(x, y)) << x << "," << y;
                }
        EXPECT_GT(opaque, 0);
        screen = reopened;
    }
    screen->map->makeGraphic(200, 216, PxColor(0u), true);
    screen->do_stamp(Dynamic::object({{"type", "Spikes"}, {"name", ""}, {"x", 83}, {"y", 41}}));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) ASSERT_EQ(mapPixel(screen, x, y), 0u);
}

TEST_F(OptionsMenuTest, TheMarkerShowsArrowsTowardAPlayerOutsideTheWindowXFirst) {
    continueGame();
    auto screen = open();
    auto anim = [&] { return screen->current->get_animation()->get_curAnim()->name; };
    EXPECT_EQ(anim(), "loop");
    struct Case {
        const char* label;
        double mapX, mapY;
        const char* shown;
    } cases[] = {
        // The picture moved far up and left: the player lies beyond the
        // window's top-left corner.
        {"player left and above", -200, -200, "left"},
        {"player right", 400, 21, "right"},
        {"player above only", 11, -200, "up"},
        {"player below only", 11, 400, "down"},
        {"inside", 11, 21, "loop"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        screen->map->setPosition(c.mapX, c.mapY);
        screen->updateMap();
        EXPECT_EQ(anim(), c.shown);
        EXPECT_GE(screen->current->x, screen->border_black->x);
        EXPECT_LE(screen->current->x + 12, screen->border_black->x + screen->border_black->width);
        EXPECT_EQ(screen->map->clipRect->x, screen->MAPX - screen->map->x);
    }
}

TEST_F(OptionsMenuTest, DraggingRightMovesThePictureLeft) {
    continueGame(300, 64);
    auto screen = open();
    const double x0 = screen->map->x;
    mouse("mouseMove", 4 * 60, 4 * 60);
    frames(1);
    mouse("mouseDown", 4 * 60, 4 * 60);
    frames(1);
    EXPECT_TRUE(screen->map_moving);
    mouse("mouseMove", 4 * 70, 4 * 60);
    frames(1);
    EXPECT_EQ(screen->map->x, x0 - 10);
    // Released after the pointer rested: the drag ends too.
    frames(30);
    mouse("mouseUp", 4 * 70, 4 * 60);
    frames(1);
    EXPECT_FALSE(screen->map_moving);
    mouse("mouseMove", 4 * 90, 4 * 60);
    frames(1);
    EXPECT_EQ(screen->map->x, x0 - 10);
    // Released while moving: that last move counts, then the drag ends.
    mouse("mouseDown", 4 * 90, 4 * 60);
    frames(1);
    mouse("mouseUp", 4 * 95, 4 * 60);
    frames(1);
    EXPECT_FALSE(screen->map_moving);
    EXPECT_EQ(screen->map->x, x0 - 15);
    mouse("mouseMove", 4 * 99, 4 * 60);
    frames(1);
    EXPECT_EQ(screen->map->x, x0 - 15);
}

// A press outside the map window starts no drag: the picture stays and the
// drag hint keeps its look.
TEST_F(OptionsMenuTest, APressOutsideTheMapWindowDragsNothing) {
    continueGame(300, 64);
    auto screen = open();
    const double x0 = screen->map->x, y0 = screen->map->y;
    // border_black is (9, 19, 108 x 95): (150, 60) lies right of it, on the
    // panel.
    mouse("mouseMove", 4 * 150, 4 * 60);
    frames(1);
    mouse("mouseDown", 4 * 150, 4 * 60);
    frames(1);
    EXPECT_FALSE(screen->map_moving);
    mouse("mouseMove", 4 * 120, 4 * 50);
    frames(1);
    mouse("mouseMove", 4 * 100, 4 * 40);
    frames(30);
    EXPECT_EQ(screen->map->x, x0);
    EXPECT_EQ(screen->map->y, y0);
    EXPECT_DOUBLE_EQ(screen->draggable->alpha, 0.25) << "the hint does not fade";
    mouse("mouseUp", 4 * 100, 4 * 40);
    frames(1);
    EXPECT_TRUE(isOpen(screen));
}

TEST_F(OptionsMenuTest, TheLeftStickPansThePictureAgainstItsDirectionWithinItsLimits) {
    continueGame(300, 64);
    auto screen = open();
    auto device = gamepadtest::makeDevice("Xbox 360 Controller", false);
    platform::GameInput::addDevice(device);
    const double x0 = screen->map->x, y0 = screen->map->y;
    // Full right: the view travels right, the picture 3 pixels left a frame.
    device->setControlValue(platform::GameInputDevice::LEFT_STICK_X, 1.0);
    frames(2);
    const double moved = x0 - screen->map->x;
    EXPECT_TRUE(moved == 3 || moved == 6) << moved;
    EXPECT_EQ(screen->map->y, y0);
    // Held: it stops at its lower limit, MAPX - 200 + MAPWIDTH.
    frames(100);
    EXPECT_EQ(screen->map->x, screen->MAPX - 200 + screen->MAPWIDTH);
    // Full down: the picture goes up, at most to MAPY - 216 + MAPHEIGHT.
    EXPECT_EQ(y0, screen->MAPY);
    device->setControlValue(platform::GameInputDevice::LEFT_STICK_X, 0.0);
    device->setControlValue(platform::GameInputDevice::LEFT_STICK_Y, 1.0);
    frames(100);
    EXPECT_EQ(screen->map->y, screen->MAPY - 216 + screen->MAPHEIGHT);
    EXPECT_EQ(screen->map->x, screen->MAPX - 200 + screen->MAPWIDTH);
    platform::GameInput::removeDevice(device);
}

TEST_F(OptionsMenuTest, TheExitPanRunsOncePerGame) {
    auto play = continueGame();
    play->player->showed_map = true;
    auto screen = open("map");
    EXPECT_TRUE(play->player->showed_exit);
    // Where the picture starts (near the level's top-left corner it rests
    // on the window's corner); the pan has already begun.
    const double x0 = screen->MAPX, y0 = screen->MAPY;
    EXPECT_EQ(screen->tweens->_tweens->size(), 4u);
    frames(40);
    EXPECT_LT(screen->map->y, y0 - 20);
    // The marker went along, kept inside the window's frame, pointing
    // toward the player (beyond the left edge and the top: x first).
    EXPECT_EQ(screen->current->x, screen->border_black->x);
    EXPECT_EQ(screen->current->y, screen->border_black->y);
    EXPECT_EQ(screen->current->get_animation()->get_curAnim()->name, "left");
    // There, a quarter second's wait and back: then it stops.
    frames(150);
    EXPECT_EQ(screen->map->x, x0);
    EXPECT_EQ(screen->map->y, y0);
    EXPECT_EQ(screen->tweens->_tweens->size(), 3u);
    screen->closeMenu();
    frames(1);
    play->player->x = 300;
    screen = open("map");
    EXPECT_EQ(screen->tweens->_tweens->size(), 3u);
    const double start = screen->map->x;
    frames(40);
    EXPECT_EQ(screen->map->x, start);
}

// The pan's turning point: x at the exit's y constant from the window's
// left edge, held where the picture (216 wide there) still fills the
// window; y the window's middle at the exit's height, unlimited.
TEST_F(OptionsMenuTest, TheExitPanTurnsAtItsLimitedTarget) {
    auto play = continueGame();
    play->player->showed_map = true;
    auto screen = open("map");
    const double targetX = screen->MAPX + screen->MAPWIDTH - 216;
    const double targetY = screen->MAPHEIGHT * 0.5 + screen->MAPY - Constants::EXIT_Y - 6;
    ASSERT_GT(targetX, screen->MAPX - Constants::EXIT_Y) << "the limit applies in this window";
    double lowestX = screen->map->x, lowestY = screen->map->y;
    int framesAtTheTarget = 0;
    for (int i = 0; i < 150; ++i) {
        frames(1);
        lowestX = std::min(lowestX, screen->map->x);
        lowestY = std::min(lowestY, screen->map->y);
        if (screen->map->x == targetX && screen->map->y == targetY) ++framesAtTheTarget;
    }
    EXPECT_DOUBLE_EQ(lowestX, targetX);
    EXPECT_DOUBLE_EQ(lowestY, targetY);
    // It rests there for the quarter second's loop delay.
    EXPECT_GE(framesAtTheTarget, 14);
    EXPECT_LE(framesAtTheTarget, 17);
}

// The music player.

TEST_F(OptionsMenuTest, StepsThroughTheFoundTracksWrappingAround) {
    auto play = continueGame(48, 112, {"JumpyBoots"}, B);
    auto screen = open();
    EXPECT_EQ(screen->song_name->text, std::string("2: ") + B);
    click(screen, "music_next");
    EXPECT_EQ(play->player->song, C);
    EXPECT_EQ(screen->song_name->text, std::string("3: ") + C);
    click(screen, "music_next");
    EXPECT_EQ(play->player->song, A);
    EXPECT_EQ(screen->song_name->text, std::string("1: ") + A);
    click(screen, "music_prev");
    EXPECT_EQ(play->player->song, C);
    // A song not in the list counts as just before the first.
    play->player->song = "lost";
    screen->change_track(1);
    EXPECT_EQ(play->player->song, A);
    play->player->song = "lost";
    screen->change_track(-1);
    EXPECT_EQ(play->player->song, B);
    // No tracks at all: nothing changes.
    play->player->songs.clear();
    screen->change_track(1);
    screen->change_track(-1);
    EXPECT_EQ(play->player->song, B);
}

TEST_F(OptionsMenuTest, OneFoundTrackDimsTheStepButtonsWhichReplayIt) {
    auto play = continueGame();
    play->player->songs = {B};
    auto screen = open();
    for (const char* name : {"music_next", "music_prev"}) {
        SCOPED_TRACE(name);
        auto button = widget<PxUIButton>(screen, name);
        EXPECT_DOUBLE_EQ(button->alpha, 0.25);
        EXPECT_TRUE(button->active);
        click(screen, name);
        EXPECT_EQ(play->player->song, B);
        EXPECT_EQ(screen->song_name->text, std::string("1: ") + B);
    }
    // Three tracks: as the layout made them.
    play->player->songs = {A, B, C};
    screen->closeMenu();
    frames(1);
    EXPECT_DOUBLE_EQ(widget<PxUIButton>(open(), "music_next")->alpha, 1);
}

TEST_F(OptionsMenuTest, TheNextTrackSwitchesMusicOnAndBothButtonsFollow) {
    auto play = continueGame();
    auto screen = open();
    EXPECT_TRUE(screen->music->toggled);
    click(screen, "music_pause");
    // The switch flips itself as a toggle button; here its click is sent
    // as an event, so set it as the click would.
    screen->music->set_toggled(false);
    EXPECT_EQ(storedOnDisk(PlayState::OPTIONS_SAVE, "music"), Dynamic(false));
    EXPECT_FALSE(play->music_button->toggled);
    click(screen, "music_next");
    EXPECT_EQ(storedOnDisk(PlayState::OPTIONS_SAVE, "music"), Dynamic(true));
    EXPECT_TRUE(screen->music->toggled);
    EXPECT_TRUE(play->music_button->toggled);
    ASSERT_TRUE(PxG::sound->music);
    EXPECT_TRUE(PxG::sound->music->get_playing());
}

// Golden pictures: the screen on the fixture level, as it opens, once
// the new walls and icons are revealed (the item buttons showing their
// pictures, the items not owned greyed), and with an item's name shown.
TEST_F(OptionsMenuTest, GoldenPictures) {
    blitgolden::BlitScene scene(240, 135, 0xFF000000u);
    auto play = continueGame(200, 64, {"JumpyBoots", "SmashyBoots", "Helpful Info"});
    play->zone = "dungeon";
    // The level's walls: the left part explored, the rest on the map; and a
    // diagonal pattern newly mapped (revealed over four frames).
    for (int i = 0; i < 64; ++i)
        for (int j = 0; j < 16; ++j) {
            if (play->solids->isWall(i, j))
                play->solids->set(i, j, i < 30 ? WallGrid::EXPLORED : WallGrid::REVEALED);
            else if ((i + 2 * j) % 5 == 0)
                play->solids->set(i, j, WallGrid::MAPPED);
        }
    play->item_locations = std::make_shared<lang::IntMap>();
    const std::pair<const char*, const char*> icons[] = {{"Checkpoint", ""}, {"Item", "SmashyBoots"},
                                                         {"Item", "Front Door Key"}, {"PushMe", ""},
                                                         {"Breakable", ""}, {"Music", A}};
    int id = 1;
    for (const auto& [type, name] : icons) {
        play->item_locations->set(id, Dynamic::object({{"type", type}, {"name", name}, {"x", 40 + 70 * id},
                                                       {"y", 40 + 8 * id}, {"mapped", true},
                                                       {"newmapped", id % 2 == 0}}));
        ++id;
    }
    play->player->explored = 453;
    play->total_solids = 1000;
    // The new walls come out in a seeded order.
    PxG::random->set_currentSeed(38);
    auto screen = open();
    EXPECT_FALSE(screen->new_blocks.empty());
    auto opened = shot();
    blitgolden::expectMatchesGolden(*opened, "options/opened.png");
    frames(30);
    EXPECT_TRUE(screen->new_blocks.empty());
    auto revealed = shot();
    blitgolden::expectMatchesGolden(*revealed, "options/revealed.png");
    // Independent of the references: tile (i, j) is the picture's pixel
    // (i + 4, j + 8); inside the window an explored wall shows white on both
    // pictures, and a newly mapped tile is drawn over between them.
    const int x0 = static_cast<int>(screen->map->x), y0 = static_cast<int>(screen->map->y);
    // (The drag hint and the player's marker are drawn over the map.)
    auto under = [](const PxSprite& s, int x, int y) {
        return x >= s.x && x < s.x + s.get_width() && y >= s.y && y < s.y + s.get_height();
    };
    auto inWindow = [&](int x, int y) {
        return x >= screen->MAPX && x < screen->MAPX + screen->MAPWIDTH && y >= screen->MAPY &&
               y < screen->MAPY + screen->MAPHEIGHT && !under(*screen->draggable, x, y) &&
               !under(*screen->current, x, y);
    };
    int explored = 0;
    for (int i = 0; i < 64; ++i)
        for (int j = 0; j < 16; ++j) {
            const int x = x0 + i + 4, y = y0 + j + 8;
            if (!inWindow(x, y)) continue;
            const auto cell = play->solids->cell(i, j);
            if (cell == WallGrid::EXPLORED) {
                ++explored;
                EXPECT_EQ(opened->getPixel32(x, y), 0xFFFFFFFFu) << i << "," << j;
                EXPECT_EQ(revealed->getPixel32(x, y), 0xFFFFFFFFu) << i << "," << j;
            }
        }
    EXPECT_GT(explored, 20);
    int changed = 0;
    for (int i = 0; i < 64; ++i)
        for (int j = 0; j < 16; ++j) {
            const int x = x0 + i + 4, y = y0 + j + 8;
            if (inWindow(x, y) && play->solids->cell(i, j) == WallGrid::REVEALED && (i + 2 * j) % 5 == 0 &&
                opened->getPixel32(x, y) != revealed->getPixel32(x, y))
                ++changed;
        }
    EXPECT_GT(changed, 0) << "the newly mapped tiles appear after the screen opened";
    // The pointer over an owned item's button: its name, in words, under
    // the buttons.
    screen->getEvent("over_button", nullptr, Dynamic(), params("SmashyBoots"));
    frames(1);
    ASSERT_EQ(screen->boot_name->text, "Smashy Boots");
    blitgolden::expectMatchesGolden(*shot(), "options/item_named.png");
}

// The pause screen covers the level at every game height the game picks
// (Main::gameHeightFor: 111 to 180 rows), not only the 135 it was laid out
// for: drawn over a white and then over a black play state, no pixel inside
// the container (4 columns and 2 rows in from the edges) differs by more
// than the container's own translucency lets through, and the explored share
// and the map window stay on the screen. A golden picture of the screen at
// 150 and 180 rows shows the rest.
TEST_F(OptionsMenuTest, TheScreenCoversTheLevelAtEveryGameHeight) {
    const std::pair<std::int32_t, const char*> heights[] = {{111, nullptr}, {120, nullptr},
                                                            {135, nullptr}, {150, "options/opened_150.png"},
                                                            {160, nullptr}, {167, nullptr},
                                                            {180, "options/opened_180.png"}};
    for (const auto& shape : heights) {
        const std::int32_t height = shape.first;
        const char* golden = shape.second;
        SCOPED_TRACE("game height " + std::to_string(height));
        blitgolden::BlitScene scene(240, height, 0xFF000000u);
        auto play = continueGame(200, 64, {"JumpyBoots", "SmashyBoots", "Helpful Info"});
        PxG::random->set_currentSeed(38);
        auto screen = open();
        ASSERT_TRUE(screen);
        frames(30);
        auto cover = lang::make<PxSprite>();
        cover->scrollFactor->set(0, 0);
        play->add(cover);
        const auto drawOver = [&](std::uint32_t colour) {
            cover->makeGraphic(240, height, PxColor(colour), true);
            return shot();
        };
        const auto overWhite = drawOver(0xFFFFFFFFu);
        const auto overBlack = drawOver(0xFF000000u);
        int through = 0, firstRow = -1;
        for (int y = 2; y < height - 2; ++y)
            for (int x = 4; x < 236; ++x) {
                const std::uint32_t a = overWhite->getPixel32(x, y), b = overBlack->getPixel32(x, y);
                for (int shift : {0, 8, 16}) {
                    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
                    if (d > 16 || d < -16) {
                        ++through;
                        if (firstRow < 0) firstRow = y;
                        break;
                    }
                }
            }
        EXPECT_EQ(through, 0) << "pixels of the level show through, the first in row " << firstRow;
        for (const char* name : {"explored", "explored_bar", "border_white"}) {
            auto part = widget<PxSprite>(screen, name);
            ASSERT_TRUE(part) << name;
            EXPECT_LE(part->y + part->get_height(), height - 2) << name;
        }
        EXPECT_LE(widget<PxSprite>(screen, "border_white")->y + widget<PxSprite>(screen, "border_white")->get_height(),
                  widget<PxSprite>(screen, "explored_bar")->y)
            << "the map window ends above the explored share";
        play->remove(cover);
        if (golden) blitgolden::expectMatchesGolden(*shot(), golden);
        screen->closeMenu();
        frames(2);
    }
}

// The cursor sits under the button it selects (its anchor raises it 10
// pixels into the button): in either frame of its bob it covers or touches
// no letter of the button's label.
TEST_F(OptionsMenuTest, TheCursorLeavesTheLabelItPointsAtReadable) {
    blitgolden::BlitScene scene(240, 135, 0xFF000000u);
    continueGame();
    auto screen = open();
    ASSERT_TRUE(screen && screen->cursor);
    const std::pair<std::int32_t, const char*> labelled[] = {
        {0, "music_prev"}, {1, "music_pause"}, {2, "music_next"}, {3, "button_menu"}, {4, "button_exit"}};
    for (const auto& [location, name] : labelled) {
        SCOPED_TRACE(name);
        screen->cursor->set_location(location);
        auto button = widget<PxSprite>(screen, name);
        ASSERT_TRUE(button);
        covercheck::expectLabelReadableUnder(*screen->cursor, *button, [&] { return shot(); });
    }
}

}  // namespace
