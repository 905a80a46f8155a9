// The save record: a save at a checkpoint, the blocks it keeps, the text the
// game writes and reads back, the slot's file written in the background, the
// upgrade of an old record, the largest level's save, records at the bounds
// of their counts and play time, the restore after a death, and the map
// marks of an area.

#include "tests/source/play/PlayHarness.h"

#include "lang/Serializer.h"
#include "lang/StaticInit.h"
#include "lang/Unserializer.h"
#include "platform/app/Log.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "platform/storage/SharedObject.h"
#include "pxl/PxG.h"
#include "pxl/PxSprite.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/input/keyboard/PxKey.h"
#include "pxl/text/PxText.h"
#include "pxl/util/PxSave.h"
#include "source/actors/Boundary.h"
#include "source/actors/Player.h"
#include "source/actors/Pushme.h"
#include "source/actors/WallGrid.h"
#include "platform/app/Log.h"
#include "source/GameStaticInit.h"
#include "source/states/MenuState.h"
#include "source/play/SaveRecordCheck.h"
#include "source/states/SlotRecords.h"
#include "tests/TestSupport.h"
#include "tests/platform/storage/SaveTestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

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
    // Serves a level file written outside the game folder: the game's
    // library confines its files to that folder, so its entries move to a
    // library made in code, which reads any path.
    void serveLevel(const std::string& path) {
        auto open = lang::make<platform::AssetLibrary>();
        for (const auto& id : library->list()) open->addEntry(*library->entry(id));
        platform::AssetEntry entry;
        entry.id = PlayState::MAP;
        entry.type = platform::AssetType::TEXT;
        entry.path = path;
        open->addEntry(entry);
        library = open;
        platform::Assets::registerLibrary("default", library);
    }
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

// A checkpoint does not wait for the disk: the save writer's thread writes
// the slot's file. Every later reader of the slot waits for that write and
// sees the new record: the title's slot list reading the file anew, and the
// exit write, after which the file holds the record whole.
TEST_F(PlayStateSave, ACheckpointIsWrittenInTheBackgroundAndEveryLaterReadWaitsForIt) {
    struct Case {
        const char* label;
        std::function<Dynamic()> read;  // the slot's record as the reader sees it
    };
    SlotRecords::setLevel(std::nullopt);
    const std::vector<Case> cases = {
        {"the title's slot list",
         [] {
             platform::SharedObject::forgetAll();
             return SlotRecords::read("player_data_1").record;
         }},
        {"the exit write",
         [this] {
             platform::SharedObject::flushAllOnExit();
             return lang::Unserializer::run(storedOnDisk("player_data_1").asString());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TearDown();
        SetUp();
        auto play = start();
        auto here = checkpoint(80, 112, 0);
        play->clock = 77;
        WriterGate gate;
        gate.hold(platform::SharedObject::getPath("", "player_data_1"));
        // Opens the gate once the save has returned, or after a bound: a
        // save that waited for the writer would only return then.
        std::promise<void> returned;
        std::atomic<bool> forced{false};
        std::thread safety([&gate, &forced, done = returned.get_future()] {
            if (done.wait_for(std::chrono::seconds(30)) == std::future_status::timeout) forced = true;
            gate.open();
        });
        play->doSave(here, true);
        EXPECT_FALSE(forced) << "the checkpoint waited for the disk";
        EXPECT_GT(platform::SaveWriter::pending(), 0) << "the file was written before the save returned";
        // The reader comes while the writer is still held.
        std::thread opener([&returned] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            returned.set_value();
        });
        const Dynamic seen = c.read();
        opener.join();
        safety.join();
        ASSERT_TRUE(seen.isObject());
        EXPECT_EQ(seen.field("x").asFloat(), 80);
        EXPECT_EQ(seen.field("clock").asFloat(), 77);
    }
    SlotRecords::setLevel(std::nullopt);
}

// A checkpoint whose file cannot be written says so in the log, keeps the
// record in memory and writes it at the next save once it can.
TEST_F(PlayStateSave, ACheckpointThatCannotBeWrittenIsReportedAndTheRecordKept) {
    auto play = start();
    const std::string path = platform::SharedObject::getPath("", "player_data_1");
    platform::SaveWriter::settleAll();
    // A folder where the write's temporary file goes.
    ASSERT_EQ(::mkdir((path + ".tmp").c_str(), 0700), 0);
    std::vector<std::string> lines;
    platform::Log::setSink([&](const std::string& line) { lines.push_back(line); });
    play->doSave(checkpoint(80, 112, 0), true);
    platform::SaveWriter::settleAll();
    platform::Log::setSink(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("save: cannot write " + path + ": ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("; the data stays in memory"), std::string::npos) << lines[0];
    EXPECT_EQ(stored(*play).field("x").asFloat(), 80) << "the record in memory";

    ASSERT_EQ(::rmdir((path + ".tmp").c_str()), 0);
    play->saving = 0;
    play->doSave(checkpoint(96, 112, 0), true);
    EXPECT_EQ(lang::Unserializer::run(storedOnDisk("player_data_1").asString()).field("x").asFloat(), 96);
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

// A level of `columns` x `rows` tiles written to a temporary file and
// served as the level: walls round the edge and along row 15, one region
// over all of it, the start at tile (4, 13).
std::string writeLevel(std::int32_t columns, std::int32_t rows) {
    std::string cells;
    cells.reserve(static_cast<std::size_t>(columns) * rows * 2);
    for (std::int32_t r = 0; r < rows; ++r) {
        for (std::int32_t c = 0; c < columns; ++c) {
            const bool wall = r == 0 || r == 15 || r == rows - 1 || c == 0 || c == columns - 1;
            cells += wall ? "1," : "0,";
        }
        cells += "\n";
    }
    cells.erase(cells.size() - 2, 1);  // the last ","
    const std::string size = "width=\"" + std::to_string(columns) + "\" height=\"" + std::to_string(rows) + "\"";
    const std::string path = testsupport::tempDir("qb-level") + "/level.tmx";
    std::ofstream out(path, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" " << size
        << " tilewidth=\"8\" tileheight=\"8\">\n"
        << " <properties><property name=\"player_x\" value=\"4\"/><property name=\"player_y\" value=\"13\"/>"
        << "</properties>\n"
        << " <tileset firstgid=\"1\" name=\"tiles\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"2\" columns=\"2\">"
        << "<image source=\"tileset.png\" width=\"16\" height=\"8\"/></tileset>\n";
    for (const char* layer : {"WALLS", "Breakable"})
        out << " <layer name=\"" << layer << "\" " << size << "><data encoding=\"csv\">\n" << cells << "</data></layer>\n";
    out << " <objectgroup name=\"Boundaries\"><object id=\"1\" name=\"caves\" x=\"0\" y=\"0\" width=\""
        << columns * 8 << "\" height=\"" << rows * 8 << "\"/></objectgroup>\n"
        << " <objectgroup name=\"Objects\"/>\n</map>\n";
    return path;
}

TEST_F(PlayStateSave, TheLargestLevelTheGameTakesSavesItsWholeGridAndReadsItBack) {
    using Level = SaveRecordCheck::Level;
    // As wide as a level may be, with as many rows as the tile count allows:
    // the most values a saved grid can hold.
    const std::int32_t columns = Level::MAX_SIDE;
    const auto rows = static_cast<std::int32_t>(Level::MAX_CELLS / Level::MAX_SIDE);
    serveLevel(writeLevel(columns, rows));

    // A new game saves the whole grid where it starts.
    auto play = start();
    ASSERT_EQ(game->_state, play);
    EXPECT_EQ(play->solids->columns(), columns);
    const Dynamic first = storedOnDisk("player_data_1");
    ASSERT_TRUE(first.isString()) << first.toString();
    const Dynamic written = SaveRecordCheck::read("player_data_1", first, play->levelFacts());
    EXPECT_EQ(written.field("solids").asArray()->size(), static_cast<std::size_t>(columns));
    EXPECT_EQ(written.field("solids").asArray()->back().asArray()->size(), static_cast<std::size_t>(rows));

    // Continuing reads it back, and the next save writes it again.
    play = start(true);
    ASSERT_EQ(game->_state, play);
    EXPECT_TRUE(play->load);
    EXPECT_EQ(play->player->x, 32);
    EXPECT_EQ(play->solids->columns(), columns);
    EXPECT_EQ(play->solids->cell(columns - 1, rows - 1), WallGrid::WALL);
    play->solids->set(columns - 2, rows - 2, WallGrid::EXPLORED);
    play->doSave(checkpoint(48, 104, 0), true);
    const Dynamic again = SaveRecordCheck::read("player_data_1", storedOnDisk("player_data_1"), play->levelFacts());
    EXPECT_EQ(again.field("solids").asArray()->at(columns - 2).asArray()->at(rows - 2), Dynamic(WallGrid::EXPLORED));
    EXPECT_EQ(again.field("total_solids").asInt(), written.field("total_solids").asInt());
}

TEST_F(PlayStateSave, ALevelPastTheLargestIsRefusedBeforeAnythingIsBuilt) {
    using Level = SaveRecordCheck::Level;
    struct Case {
        const char* label;
        std::int32_t columns, rows;
    };
    const std::vector<Case> cases = {
        {"one row more than the tiles allow", Level::MAX_SIDE, static_cast<std::int32_t>(Level::MAX_CELLS / Level::MAX_SIDE) + 1},
        {"a column more than a side may have", Level::MAX_SIDE + 1, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        serveLevel(writeLevel(c.columns, c.rows));
        auto play = lang::make<playtest::TestPlayState>();
        try {
            play->create();
            ADD_FAILURE() << "a level too large for its saves was played";
        } catch (const lang::DataError& e) {
            EXPECT_EQ(e.place(), "map");
            EXPECT_EQ(e.problem().rfind("found " + std::to_string(c.columns) + " x " + std::to_string(c.rows) +
                                            " tiles, allowed 1 to 2048 tiles a side and at most 524288 in all",
                                        0),
                      0u)
                << e.problem();
        }
        play->destroy();
        EXPECT_TRUE(storedOnDisk("player_data_1").isNull()) << "nothing saved";
    }
}

// A record at the bounds of its counts and play time plays on, and what
// the game writes from it stays within them, so that its own check takes
// every save back: the play time stops at its bound, the counts at the
// map's tiles (a grid saved empty counts the walls again as the map's
// walls come back). A death then restores the save.
TEST_F(PlayStateSave, RecordCountsAndPlayTimeAtTheirBoundsPlayAndSaveInRange) {
    // The level's 168 x 272 tiles.
    const std::int32_t cells = 168 * 272;
    struct GridCase {
        const char* label;
        bool wholeGrid;  // else an empty one
    };
    for (const GridCase& c : {GridCase{"a grid over every tile", true}, GridCase{"an empty grid", false}}) {
        SCOPED_TRACE(c.label);
        Dynamic saved = record();
        auto columns = saved.field("solids").asArray();
        if (c.wholeGrid) {
            for (auto& column : *columns) column.asArray()->resize(272, Dynamic(0));
            while (columns->size() < 168) columns->push_back(Dynamic::array(lang::Array(272, Dynamic(0))));
        } else {
            columns->clear();
        }
        saved.asObject()->set("total_solids", cells);
        saved.asObject()->set("explored", cells);
        saved.asObject()->set("clock", SaveRecordCheck::MAX_CLOCK);
        writeSlot("player_data_1", saved);
        auto play = start(true);
        ASSERT_EQ(game->_state, play);
        // The player sets off and explores walls the count held already.
        tap(PxKey::SPACE);
        frames(120);
        EXPECT_GT(play->clock, SaveRecordCheck::MAX_CLOCK) << "play time goes on";
        EXPECT_GT(play->player->explored, cells) << "so does the count";
        play->doSave(checkpoint(48, 112, 0), true);
        const Dynamic again = stored(*play);
        EXPECT_NO_THROW(SaveRecordCheck::check("player_data_1", again, play->levelFacts()));
        EXPECT_EQ(again.field("clock"), Dynamic(1000000000));
        EXPECT_EQ(again.field("total_solids"), Dynamic(cells));
        EXPECT_EQ(again.field("explored"), Dynamic(cells));

        play->restore();
        EXPECT_EQ(game->_state, play);
        EXPECT_EQ(play->clock, SaveRecordCheck::MAX_CLOCK);
        EXPECT_TRUE(play->player->alive);
    }

    // Past a bound, the record is refused before anything is played.
    struct Case {
        const char* label;
        const char* field;
        Dynamic value;
    };
    const std::vector<Case> cases = {
        {"a play time of 1e300", "clock", 1e300},
        {"the largest 32-bit count of walls", "total_solids", 2147483647},
        {"more explored than 32 bits hold", "explored", 4294967296.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Dynamic bad = record();
        bad.asObject()->set(c.field, c.value);
        writeSlot("player_data_2", bad);
        writeOptions(Dynamic::object({{"save_slot", "player_data_2"}}));
        auto refused = lang::make<playtest::TestPlayState>(true);
        try {
            refused->create();
            ADD_FAILURE() << "continued";
        } catch (const lang::DataError& e) {
            EXPECT_EQ(e.place(), std::string("player.") + c.field);
        }
        refused->destroy();
    }
}

// A restore whose record the check refuses (written by something else
// since the last save) ends nothing: it says so in one line and goes to the
// title, and the slot's file stays as it is, not written again at exit.
TEST_F(PlayStateSave, ARefusedRecordAtARestoreGoesBackToTheTitleAndIsKept) {
    std::vector<std::string> log;
    platform::Log::setSink([&log](const std::string& line) { log.push_back(line); });
    auto title = lang::make<PxState>();
    auto play = start(Dynamic(), [&](playtest::TestPlayState& s) { s.titleState = [title] { return title; }; });
    ASSERT_EQ(game->_state, play);
    Dynamic refused = record();
    refused.asObject()->set("clock", 1e300);
    writeSlot("player_data_1", refused);
    const std::string path = platform::SharedObject::getPath("", "player_data_1");
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);

    ASSERT_NO_THROW(play->restore());
    frames(2);
    EXPECT_EQ(game->_state, title);
    int lines = 0;
    for (const auto& line : log)
        if (line.find("player_data_1") != std::string::npos) {
            ++lines;
            EXPECT_NE(line.find("(player.clock): found 1e+300"), std::string::npos) << line;
            EXPECT_NE(line.find("goes back to the title"), std::string::npos) << line;
        }
    EXPECT_EQ(lines, 1);
    platform::SharedObject::flushAllOnExit();
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "not written again";
    platform::Log::setSink({});
}

// The game's own play states (made by the title's factory) have that way
// back: a refused record at a restore opens the title.
TEST_F(PlayStateSave, TheGamesPlayStatesGoBackToTheTitle) {
    gameRegisterStaticInit();
    lang::StaticInit::run();
    ASSERT_TRUE(MenuState::playStateFactory);
    for (bool load : {false, true}) {
        SCOPED_TRACE(load);
        auto play = std::dynamic_pointer_cast<PlayState>(MenuState::playStateFactory(load));
        ASSERT_TRUE(play);
        ASSERT_TRUE(play->titleState);
        EXPECT_TRUE(std::dynamic_pointer_cast<MenuState>(play->titleState()));
    }
    MenuState::playStateFactory = nullptr;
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

// A restore puts back the record the slot holds. The record the state
// wrote itself is taken as it is while the slot holds its text; a slot that
// holds another text is read again. A continued game that has not saved yet
// has no grid of its own to put back: the record's grid is rebuilt.
TEST_F(PlayStateSave, ARestorePutsBackTheRecordTheSlotHolds) {
    struct Case {
        const char* label;
        bool continued;
        // Done after the game's last save, before the restore; the x the
        // restore puts the player at.
        std::function<double(PlayState&)> meanwhile;
    };
    const std::vector<Case> cases = {
        {"the record saved at the checkpoint", false, [](PlayState&) { return 80.0; }},
        {"another record written to the slot since",
         false,
         [](PlayState& play) {
             play.save->data.asObject()->set(SaveRecordCheck::RECORD_FIELD, lang::Serializer::run(record(120, 112)));
             return 120.0;
         }},
        {"a continued game before its first save", true, [](PlayState&) { return 48.0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TearDown();
        SetUp();
        writeSlot("player_data_1", record());
        auto play = start(c.continued);
        if (!c.continued) play->doSave(checkpoint(80, 112, 0), true);
        const double x = c.meanwhile(*play);
        // A wall broken since: every record holds it.
        ASSERT_EQ(play->solids->cell(1, 0), WallGrid::WALL);
        play->solids->set(1, 0, WallGrid::EMPTY);
        play->player->x = 200;
        play->restore();
        EXPECT_EQ(play->player->x, x);
        EXPECT_EQ(play->solids->cell(1, 0), WallGrid::WALL);
        EXPECT_EQ(play->player->solids, play->solids);
    }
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
