// The world's small things: breakable blocks and their material, items and
// map markers, tutorial fade zones, and the typewriter text.

#include "tests/source/actors/ActorHarness.h"

#include "lang/Dynamic.h"
#include "platform/text/Font.h"
#include "pxl/tile/PxTilemap.h"
#include "source/actors/AnimatedText.h"
#include "source/actors/Block.h"
#include "source/actors/Fader.h"
#include "source/actors/Item.h"
#include "source/actors/Mappable.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using actortest::ActorHarness;

// Without a material a block is glass; only "glass" breaks with the glass
// sound.
TEST(Block, MaterialPicksTheBreakingSound) {
    struct Case {
        const char* label;
        std::optional<std::string> material;
        std::string kept;
        const char* sound;
    } cases[] = {
        {"none: glass", std::nullopt, "glass", "assets/sounds/glass_break.wav"},
        {"glass", std::string("glass"), "glass", "assets/sounds/glass_break.wav"},
        {"brick", std::string("brick"), "brick", "assets/sounds/brick_break.wav"},
        {"any other name", std::string("Glass"), "Glass", "assets/sounds/brick_break.wav"},
        {"empty", std::string(""), "", "assets/sounds/brick_break.wav"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto walls = lang::make<PxTilemap>();
        auto block = c.material ? lang::make<Block>(16, 24, walls, *c.material) : lang::make<Block>(16, 24, walls);
        EXPECT_EQ(block->sound, c.kept);
        EXPECT_EQ(block->breakSound(), c.sound);
        EXPECT_EQ(block->walls, walls);
        EXPECT_EQ(block->x, 16);
        EXPECT_EQ(block->y, 24);
        block->destroy();
        EXPECT_EQ(block->walls, nullptr) << "destroy lets go of the tilemap";
        EXPECT_FALSE(block->exists);
    }
}

// An item is a map sprite known by its name, with no picture until its
// loader gives it one. (Two of one name are two pickups with their own
// markers: PlayStateWorld.TwoItemsOfOneNameArePickedUpOneByOne.)
TEST(Item, ANamedMapSpriteWithNoPictureYet) {
    auto item = lang::make<Item>("MusicCaves", 8, 16);
    EXPECT_EQ(item->name, "MusicCaves");
    EXPECT_EQ(item->x, 8);
    EXPECT_EQ(item->y, 16);
    EXPECT_EQ(item->graphic, nullptr);
    EXPECT_TRUE(Item::staticClass().isSubclassOf(Mappable::staticClass()));
    EXPECT_EQ(lang::make<Item>()->name, "");
}

// A map sprite with or without a picture.
TEST(Mappable, ASpriteWithAnOptionalPicture) {
    ActorHarness world;
    auto bare = lang::make<Mappable>(5, 6);
    EXPECT_EQ(bare->x, 5);
    EXPECT_EQ(bare->y, 6);
    auto pictured = lang::make<Mappable>(5, 6, lang::Dynamic(std::string("assets/images/warning.png")));
    EXPECT_EQ(pictured->frameWidth, 8);
    EXPECT_EQ(pictured->frameHeight, 8);
}

// Numbers are used unchanged; missing values and values that are not
// numbers count as 0; the name is none until set.
TEST(Fader, NumbersOrZero) {
    struct Case {
        const char* label;
        lang::Dynamic x, y, w, h;
        double ex, ey, ew, eh;
    } cases[] = {
        {"integers", 8, 16, 8, 8, 8, 16, 8, 8},
        {"reals", 8.5, 16.25, 7.5, 0.5, 8.5, 16.25, 7.5, 0.5},
        {"missing", nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0},
        {"strings", std::string("8"), std::string("x"), std::string(""), std::string("4"), 0, 0, 0, 0},
        {"booleans", true, false, true, 3, 0, 0, 0, 3},
        {"negative", -8, -1.5, 2, 2, -8, -1.5, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto fader = lang::make<Fader>(c.x, c.y, c.w, c.h);
        EXPECT_EQ(fader->x, c.ex);
        EXPECT_EQ(fader->y, c.ey);
        EXPECT_EQ(fader->get_width(), c.ew);
        EXPECT_EQ(fader->get_height(), c.eh);
        EXPECT_FALSE(fader->name.has_value());
    }
    auto bare = lang::make<Fader>();
    EXPECT_EQ(bare->x, 0);
    EXPECT_EQ(bare->get_width(), 0);
}

namespace {

class AnimatedTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<ActorHarness>();
        platform::Font::registerFont(testsupport::sourceDir() + "/pxl/embedded/fonts/pxl_small.ttf");
    }
    void TearDown() override {
        world.reset();
        platform::Font::clearRegistry();
    }

    // The shown text after each update of `step` seconds.
    static std::vector<std::string> shown(AnimatedText& label, double step, int count) {
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i) {
            label.update(step);
            out.push_back(label.text);
        }
        return out;
    }

    std::unique_ptr<ActorHarness> world;
};

}  // namespace

// Built showing nothing; at speed 2 the first character comes on the first
// update and the next ones half a second apart.
TEST_F(AnimatedTextTest, TypesOneCharacterPerTimerRun) {
    auto label = lang::make<AnimatedText>(4, 6, 100, "abc", 2, 0);
    EXPECT_EQ(label->text, "");
    EXPECT_EQ(label->master_text, "abc");
    EXPECT_FALSE(label->effects) << "no pauses unless asked for";
    EXPECT_EQ(label->x, 4);
    EXPECT_EQ(label->y, 6);
    EXPECT_EQ(shown(*label, 0.25, 6), (std::vector<std::string>{"a", "a", "a", "ab", "ab", "ab"}));
    EXPECT_EQ(shown(*label, 0.25, 4), (std::vector<std::string>{"abc", "abc", "abc", "abc"}));
    EXPECT_EQ(label->cursor, 3);
}

// A delay before typing; with effects on, a "*" (shown too) adds 3 s.
TEST_F(AnimatedTextTest, PausesAfterAStarWithEffects) {
    struct Case {
        const char* label;
        bool effects;
        double delay;
        // updates of 0.5 s until "ab*d" is shown: a character every third
        // update (typed, timer 1 -> 0.5 -> 0), the pause six more, the
        // start delay two.
        int updates;
    } cases[] = {
        {"effects: 3 s more", true, 0, 16},
        {"no effects", false, 0, 10},
        {"a start delay of 1 s", false, 1, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto label = lang::make<AnimatedText>(0, 0, 0, "ab*de", 1, c.delay);
        label->effects = c.effects;
        int updates = 0;
        while (label->text != "ab*d" && updates < 100) {
            label->update(0.5);
            ++updates;
        }
        EXPECT_EQ(updates, c.updates);
    }
}

// An empty text never shows anything; a longer text given after the end
// resumes from the cursor; characters are whole Unicode characters.
TEST_F(AnimatedTextTest, EmptyLongerAndWideTexts) {
    auto empty = lang::make<AnimatedText>(0, 0, 0, "", 1, 0);
    EXPECT_EQ(shown(*empty, 1, 3), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(empty->cursor, 0);
    EXPECT_EQ(empty->timer, 0);

    auto label = lang::make<AnimatedText>(0, 0, 0, "hi", 4, 0);
    shown(*label, 0.3, 4);
    EXPECT_EQ(label->text, "hi");
    label->master_text = "hi there";
    label->update(0.3);
    EXPECT_EQ(label->text, "hi ");
    EXPECT_EQ(label->cursor, 3);

    auto wide = lang::make<AnimatedText>(0, 0, 0, "é→*ü", 1, 0);
    wide->effects = true;
    EXPECT_EQ(shown(*wide, 1, 5), (std::vector<std::string>{"é", "é", "é→", "é→", "é→*"}));
    EXPECT_EQ(wide->delay, 3);
    EXPECT_EQ(wide->cursor, 3);
}
