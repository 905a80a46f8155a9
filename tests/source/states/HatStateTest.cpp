// The player-sprite chooser over the title: stepping through the eight
// looks from a listed, a missing and an unlisted stored name, each step
// stored at once, the previews and the title's character following, and
// closing by Escape or "exit".

#include "tests/source/states/MenuHarness.h"

#include "pxl/PxSprite.h"
#include "pxl/graphics/PxGraphic.h"
#include "source/states/HatState.h"

#include <algorithm>
#include <filesystem>

namespace {

using menutest::MenuTest;

// A stored name has to be in place before the title starts, since the title's character already
// shows it by then; the chooser is opened last, over the running title.
class HatStateTest : public MenuTest {
protected:
    // Writes through a binding of its own and flushes, so the name is on disk before a title binds
    // the options. A failed assertion here returns from this helper only, not from the calling
    // test.
    void storeSprite(const lang::Dynamic& name) {
        auto options = lang::make<PxSave>();
        ASSERT_TRUE(options->bind(MenuState::OPTIONS));
        options->data.setField("player_sprite", name);
        ASSERT_TRUE(options->flush());
        options->destroy();
    }
    // Runs one step after the request and then checks that the chooser is the title's substate.
    // The check is an EXPECT because ASSERT cannot be used in a function that returns a value.
    std::shared_ptr<HatState> open(const std::shared_ptr<MenuState>& menu) {
        auto hats = lang::make<HatState>();
        menu->openSubState(hats);
        step();
        EXPECT_EQ(menu->subState, hats);
        return hats;
    }
    // Gives an empty text when there is no graphic or key, so a comparison fails instead of
    // dereferencing null.
    static std::string sheetOf(const PxSprite& sprite) {
        return sprite.graphic && sprite.graphic->assetsKey ? *sprite.graphic->assetsKey : std::string();
    }
};

TEST_F(HatStateTest, StepsThroughTheLooksAndStoresEachAtOnce) {
    struct Case {
        const char* label;
        lang::Dynamic stored;
        std::int32_t index;
        const char* press;
        std::int32_t after;
        const char* sheet;
    };
    // The indices wrap over eight looks: 7 + 1 gives 0, and 0 - 1 gives 7. An unlisted name counts
    // as -1, so right gives 0 and left gives -2, which wraps to 6. Nothing stored counts as 0
    // instead.
    std::vector<Case> cases = {
        {"wizard, right", lang::Dynamic("small_wizard.png"), 7, "right", 0, "small.png"},
        {"plain, left", lang::Dynamic("small.png"), 0, "left", 7, "small_wizard.png"},
        {"nothing stored, right", lang::Dynamic(), 0, "right", 1, "small_baseball.png"},
        {"unlisted, right", lang::Dynamic("small_cap.png"), -1, "right", 0, "small.png"},
        {"unlisted, left", lang::Dynamic("small_cap.png"), -1, "left", 6, "small_tophat.png"},
        {"a path, left", lang::Dynamic("../../options_memory.sol"), -1, "left", 6, "small_tophat.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Both the records shared in memory and the files must go, or the choice stored by the
        // case before would leak into "nothing stored".
        platform::SharedObject::forgetAll();
        std::filesystem::remove_all(saveDir);
        if (!c.stored.isNull()) storeSprite(c.stored);
        auto menu = start(lang::make<MenuState>());
        auto hats = open(menu);
        EXPECT_EQ(hats->character_index, c.index);
        // No step runs between this event and the checks, so storing and redrawing must happen
        // within the call itself.
        hats->getEvent("click_button", nullptr, lang::Dynamic(), params(c.press));
        EXPECT_EQ(hats->character_index, c.after);
        EXPECT_EQ(option("player_sprite"), lang::Dynamic(std::string(c.sheet)));
        EXPECT_EQ(onDisk(MenuState::OPTIONS, "player_sprite"), lang::Dynamic(std::string(c.sheet)))
            << "flushed at once";
        const std::string expected = std::string("assets/images/") + c.sheet;
        EXPECT_EQ(sheetOf(*hats->player), expected);
        EXPECT_EQ(sheetOf(*hats->player2), expected);
        EXPECT_TRUE(hats->player2->flipX);
        EXPECT_EQ(sheetOf(*menu->player_1), expected) << "the title's character follows";
    }
}

TEST_F(HatStateTest, PreviewsStandBeforeTheMirror) {
    auto menu = start(lang::make<MenuState>());
    auto hats = open(menu);
    const double cx = PxG::width * 0.5, cy = PxG::height * 0.5;
    EXPECT_DOUBLE_EQ(hats->player->x, cx - 16);
    EXPECT_DOUBLE_EQ(hats->player->y, cy - 4);
    EXPECT_DOUBLE_EQ(hats->player2->x, cx);
    EXPECT_DOUBLE_EQ(hats->player2->y, cy - 4);
    EXPECT_DOUBLE_EQ(hats->mirror->x, cx - 16);
    EXPECT_DOUBLE_EQ(hats->mirror->y, cy - 8);
    // Drawn in this order: both previews, then the mirror over them.
    const auto& members = *hats->members;
    // Gives the member count for a sprite that is not in the group. An absent mirror would
    // therefore pass both order checks, which is why its own position is checked last.
    auto at = [&](const std::shared_ptr<PxSprite>& sprite) {
        return std::find(members.begin(), members.end(), sprite) - members.begin();
    };
    ASSERT_LT(at(hats->player), static_cast<std::ptrdiff_t>(members.size()));
    ASSERT_LT(at(hats->player2), static_cast<std::ptrdiff_t>(members.size()));
    EXPECT_LT(at(hats->player), at(hats->mirror));
    EXPECT_LT(at(hats->player2), at(hats->mirror));
    EXPECT_LT(at(hats->mirror), static_cast<std::ptrdiff_t>(members.size()));
}

TEST_F(HatStateTest, PreviewsOfAStoredNameGoThroughTheSheetCheck) {
    storeSprite(lang::Dynamic("../../../etc/passwd"));
    auto menu = start(lang::make<MenuState>());
    EXPECT_EQ(sheetOf(*menu->player_1), "assets/images/small.png");
    auto hats = open(menu);
    // The sheet falls back to the plain one, but the index stays -1 rather than becoming the plain
    // look's 0.
    EXPECT_EQ(hats->character_index, -1);
    EXPECT_EQ(sheetOf(*hats->player), "assets/images/small.png");
}

TEST_F(HatStateTest, EscapeClosesKeepingTheChoice) {
    auto menu = start(lang::make<MenuState>());
    auto hats = open(menu);
    // With nothing stored the index goes from 0 to 1, the baseball look expected after closing.
    hats->getEvent("click_button", nullptr, lang::Dynamic(), params("right"));
    keyDown(27, 27);
    step();
    EXPECT_EQ(menu->subState, hats) << "nothing on the press";
    keyUp(27, 27);
    steps(2);
    EXPECT_NE(menu->subState, hats) << "closed on the release";
    EXPECT_EQ(option("player_sprite"), lang::Dynamic("small_baseball.png"));
}

TEST_F(HatStateTest, ExitClosesWhenTheSelectSoundHasEnded) {
    auto menu = start(lang::make<MenuState>());
    auto hats = open(menu);
    hats->getEvent("click_button", nullptr, lang::Dynamic(), params("exit"));
    step();
    EXPECT_EQ(menu->subState, hats) << "open while the sound plays";
    // 120 steps of 17 ms move the fake clock on by 2.04 s, and each frame handles sound
    // completions first.
    steps(120);
    EXPECT_NE(menu->subState, hats);
}

}  // namespace
