// The save record: a save at a checkpoint, the blocks it keeps, the text the
// game writes and reads back, the upgrade of an old record, the restore
// after a death, and the map marks of an area.

#include "tests/source/play/PlayHarness.h"

#include "lang/Serializer.h"
#include "lang/Unserializer.h"
#include "pxl/PxG.h"
#include "pxl/PxSprite.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/text/PxText.h"
#include "pxl/util/PxSave.h"
#include "source/actors/Boundary.h"
#include "source/actors/Player.h"
#include "source/actors/Pushme.h"
#include "source/actors/WallGrid.h"
#include "tests/TestSupport.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

using lang::Dynamic;
using playtest::PlayTest;
using playtest::bubbleTexts;
using playtest::bubbleBox;

Dynamic stored(const PlayState& play) { return lang::Unserializer::run(play.save->data.field("player").asString()); }


// A committed text file of tests/data/play/; QB_UPDATE_GOLDEN=1 writes it
// from `text` first.
std::string golden(const std::string& name, const std::string& text) {
    const std::string path = testsupport::dataPath("play/" + name);
    if (const char* update = std::getenv("QB_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

class PlayStateSave : public PlayTest {
protected:
    std::shared_ptr<PxSprite> checkpoint(double x, double y, double angle) {
        auto sprite = lang::make<PxSprite>(x, y);
        sprite->set_angle(angle);
        state->checkpoints->add(sprite);
        return sprite;
    }
};

TEST_F(PlayStateSave, ASaveAtACheckpoint) {
    auto play = start();
    auto other = checkpoint(40, 112, 0);
    auto here = checkpoint(400.5, 96, 90);
    here->set_alpha(0.2);
    play->clock = 125.5;
    play->player->x = 64;
    play->smash_cache.push_back(Dynamic::object({{"x", 8}, {"y", 8}}));
    play->doSave(here);
    EXPECT_TRUE(play->smash_cache.empty());
    EXPECT_EQ(playing(PlayState::SAVE_SOUND), 1);
    const Dynamic saved = stored(*play);
    EXPECT_EQ(saved.field("x").asFloat(), 400.5);
    EXPECT_EQ(saved.field("y").asFloat(), 96);
    EXPECT_EQ(saved.field("angle").asFloat(), 90);
    EXPECT_EQ(saved.field("clock").asFloat(), 126);
    EXPECT_EQ(saved.field("level").asString(), "caves_0,0");
    EXPECT_EQ(play->saving, 3);
    EXPECT_EQ(other->alpha, 0.5);
    EXPECT_EQ(bubbleTexts(*play), std::vector<std::string>{"Saved."});
    // The bubble speaks from (x + 7, y); past the view's right edge it
    // turns to the left.
    auto box = std::dynamic_pointer_cast<PxSprite>(play->speech_bubble->members->at(0));
    EXPECT_EQ(box->x, 400.5 + 7 - 32 - 12);
    EXPECT_EQ(box->y, 96 - 2);

    frames(18);  // 0.3 s
    EXPECT_EQ(here->alpha, 1);
    EXPECT_EQ(bubbleTexts(*play), std::vector<std::string>{"Saved."});
    frames(42);  // 1.0 s: fading
    EXPECT_EQ(bubbleTexts(*play), std::vector<std::string>{"Saved."});
    frames(13);  // past 1.2 s
    EXPECT_TRUE(bubbleTexts(*play).empty());
    for (const auto& member : *play->speech_bubble->members) EXPECT_FALSE(member);
}

TEST_F(PlayStateSave, AQuietSaveShowsNothingButStillDimsAndRestoresTheCheckpoints) {
    auto play = start();
    auto other = checkpoint(40, 112, 0);
    auto here = checkpoint(80, 112, 0);
    here->set_alpha(0);
    play->doSave(here, true);
    EXPECT_EQ(playing(PlayState::SAVE_SOUND), 0);
    EXPECT_EQ(other->alpha, 0.5);
    EXPECT_TRUE(bubbleTexts(*play).empty());
    frames(18);
    EXPECT_EQ(here->alpha, 1);
}

TEST_F(PlayStateSave, SavedBlocksOfOtherRegionsAreKept) {
    Dynamic saved = record();
    saved.field("pushable").asStringMap()->set(
        "9", Dynamic::object({{"x", 1040.0}, {"y", 2080.0}, {"angle", 0}, {"turn", 1}}));
    writeSlot("player_data_1", saved);
    auto play = start(true);
    auto block = lang::make<Pushme>(64.0, 112.0, play->solids, "Normal", std::make_shared<lang::IntMap>());
    block->ID = 4;
    block->setTurn(-1, 180);
    play->pushable->add(block);
    play->doSave(checkpoint(40, 112, 0), true);
    const auto blocks = stored(*play).field("pushable").asStringMap();
    ASSERT_EQ(blocks->size(), 2u);
    EXPECT_EQ(blocks->get("9").field("x").asFloat(), 1040);
    EXPECT_EQ(blocks->get("4").field("x").asFloat(), 64);
    EXPECT_EQ(blocks->get("4").field("angle").asFloat(), 180);
    EXPECT_EQ(blocks->get("4").field("turn").asInt(), -1);
}

TEST_F(PlayStateSave, ACommittedRecordReadsAndWritesBackAsTheSameText) {
    // Floats keep 15 digits; whole floats from -1 to 255 are written as
    // integers.
    Dynamic written = record(123.456789012345, 112, 90.0);
    written.asObject()->set("clock", 255.0);
    const std::string text = golden("record.txt", lang::Serializer::run(written));
    ASSERT_FALSE(text.empty());
    writeSlotText("player_data_1", text);
    auto play = start(true);
    EXPECT_EQ(play->player->x, 123.456789012345);
    EXPECT_EQ(lang::Serializer::run(play->save_data), text);
    EXPECT_EQ(storedOnDisk("player_data_1").asString(), text) << "an up-to-date record is not rewritten";
}

TEST_F(PlayStateSave, AnOldRecordIsUpgradedInTheSlot) {
    struct Case {
        const char* label;
        std::vector<std::string> items;
        std::vector<std::string> upgraded;
    };
    const std::vector<Case> cases = {
        {"stomping boots become smashing boots", {"JumpyBoots", "StompyBoots"}, {"JumpyBoots", "SmashyBoots"}},
        {"both are kept, moved to the end", {"StompyBoots", "Map 1", "SmashyBoots", "JumpyBoots"},
         {"Map 1", "JumpyBoots", "SmashyBoots", "StompyBoots"}},
        {"neither", {"JumpyBoots"}, {"JumpyBoots"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Dynamic old = record();
        old.asObject()->remove("smashed");
        old.asObject()->remove("stomped");
        old.asObject()->set("broken", Dynamic::array({Dynamic::object({{"x", 8.0}, {"y", 16.0}})}));
        lang::Array items;
        for (const auto& item : c.items) items.emplace_back(item);
        old.asObject()->set("items", Dynamic::array(items));
        writeSlot("player_data_1", old);
        auto play = lang::make<playtest::TestPlayState>(true);
        play->create();
        const Dynamic upgraded = lang::Unserializer::run(storedOnDisk("player_data_1").asString());
        EXPECT_TRUE(upgraded.field("broken").isNull());
        EXPECT_FALSE(upgraded.hasField("broken"));
        EXPECT_EQ(lang::Serializer::run(upgraded.field("smashed")),
                  lang::Serializer::run(Dynamic::array({Dynamic::object({{"x", 8.0}, {"y", 16.0}})})));
        EXPECT_EQ(upgraded.field("stomped").asArray()->size(), 0u);
        std::vector<std::string> names;
        for (const auto& item : *upgraded.field("items").asArray()) names.push_back(item.asString());
        EXPECT_EQ(names, c.upgraded);
        EXPECT_EQ(play->player->items, c.upgraded);
        if (std::string(c.label) == "neither")
            EXPECT_EQ(storedOnDisk("player_data_1").asString(), golden("upgraded_record.txt", lang::Serializer::run(upgraded)));
        play->destroy();
    }
}

TEST_F(PlayStateSave, ADeathBeforeAnySaveRestoresTheStartOfTheNewGame) {
    auto play = start();
    const auto startCells = *play->solids;
    play->solids->set(5, 15, WallGrid::EMPTY);
    play->player->x = 200;
    play->clock = 0;
    // The restore's order after a death.
    play->loadSaveData();
    play->loadSaveDataSolids();
    play->loadSolidsCache();
    play->loadSaveDataPlayer();
    EXPECT_EQ(play->player->x, 32);
    EXPECT_EQ(play->player->y, 104);
    EXPECT_EQ(*play->solids, startCells);
    EXPECT_EQ(play->player->solids, play->solids);
    EXPECT_EQ(play->checkpoint_boundary->name, "caves_0,0");
}

TEST_F(PlayStateSave, TheGridCacheIsACopy) {
    auto play = start();
    play->saveSolidsCache();
    play->solids->set(5, 15, 0);
    EXPECT_EQ(play->solids_cache->cell(5, 15), WallGrid::WALL);
    play->loadSolidsCache();
    EXPECT_EQ(play->solids->cell(5, 15), WallGrid::WALL);
    play->solids->set(6, 15, 0);
    EXPECT_EQ(play->solids_cache->cell(6, 15), WallGrid::WALL);
}

TEST_F(PlayStateSave, MapMarksOfAnArea) {
    auto play = start();
    play->boundaries->clear();
    play->boundaries->add(Boundary::fromObject("hall", 0, 0, 512, 256));
    play->boundaries->add(Boundary::fromObject("hall", 512, 0, 512, 256));
    play->boundaries->add(Boundary::fromObject("attic", 2000, 0, 64, 64));
    auto grid = std::make_shared<WallGrid>(130, 33, WallGrid::WALL);
    grid->set(5, 5, WallGrid::EXPLORED);
    grid->set(6, 5, WallGrid::REVEALED);
    play->solids = grid;
    play->mapSolids("nowhere");
    EXPECT_EQ(grid->cell(0, 0), WallGrid::WALL) << "an area no region names changes nothing";
    play->mapSolids("hall");
    EXPECT_EQ(grid->cell(0, 0), WallGrid::MAPPED);
    EXPECT_EQ(grid->cell(127, 31), WallGrid::MAPPED);
    EXPECT_EQ(grid->cell(128, 0), WallGrid::WALL);
    EXPECT_EQ(grid->cell(0, 32), WallGrid::WALL);
    EXPECT_EQ(grid->cell(5, 5), WallGrid::EXPLORED);
    EXPECT_EQ(grid->cell(6, 5), WallGrid::REVEALED);

    play->item_locations = std::make_shared<lang::IntMap>();
    struct Marker {
        double x, y;
        bool marked;
    };
    const std::vector<Marker> markers = {{-4, -4, true},   {1028, 260, true}, {-4.5, 0, false},
                                         {1028.5, 0, false}, {0, 260.5, false}, {500, 100, true}};
    for (std::size_t i = 0; i < markers.size(); ++i)
        play->item_locations->set(static_cast<std::int32_t>(i),
                                  Dynamic::object({{"x", markers[i].x}, {"y", markers[i].y}, {"mapped", false}}));
    play->mapItems("hall");
    for (std::size_t i = 0; i < markers.size(); ++i) {
        SCOPED_TRACE(i);
        const Dynamic marker = play->item_locations->get(static_cast<std::int32_t>(i));
        EXPECT_EQ(marker.field("mapped"), Dynamic(markers[i].marked));
        if (markers[i].marked) EXPECT_EQ(marker.field("newmapped"), Dynamic(false));
    }
    play->mapItems("hall", true);
    EXPECT_EQ(play->item_locations->get(0).field("newmapped"), Dynamic(true));
}

}  // namespace
