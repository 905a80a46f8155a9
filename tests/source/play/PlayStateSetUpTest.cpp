// The play state's set-up for a new and a continued game, the regions built
// from the level, entering a region, and the save record it writes and reads.

#include "tests/source/play/PlayHarness.h"

#include "lang/Exception.h"
#include "lang/Serializer.h"
#include "lang/Unserializer.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/PxSprite.h"
#include "pxl/PxState.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/graphics/frames/PxFramesCollection.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/math/PxRect.h"
#include "pxl/addons/editors/tiled/TiledMap.h"
#include "pxl/addons/editors/tiled/TiledObject.h"
#include "pxl/addons/editors/tiled/TiledObjectLayer.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/text/PxText.h"
#include "pxl/tile/PxTilemap.h"
#include "pxl/util/PxSave.h"
#include "source/Constants.h"
#include "source/actors/Boundary.h"
#include "source/actors/Player.h"
#include "source/actors/Pushme.h"
#include "source/actors/WallGrid.h"
#include "tests/platform/storage/SaveTestSupport.h"

#include <pugixml.hpp>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace {

using lang::Dynamic;
using playtest::PlayTest;
using playtest::TestPlayState;

std::vector<std::string> regionNames(const PlayState& play) {
    std::vector<std::string> names;
    for (const auto& member : *play.boundaries->members)
        if (auto region = std::dynamic_pointer_cast<Boundary>(member)) names.push_back(region->name);
    return names;
}

std::shared_ptr<Boundary> region(const PlayState& play, const std::string& name) {
    for (const auto& member : *play.boundaries->members)
        if (auto r = std::dynamic_pointer_cast<Boundary>(member); r && r->name == name) return r;
    return nullptr;
}

// The texts on show in the bubble layer.
std::vector<std::string> texts(const PlayState& play) {
    std::vector<std::string> out;
    for (const auto& member : *play.speech_bubble->members)
        if (auto text = std::dynamic_pointer_cast<PxText>(member)) out.push_back(text->text);
    return out;
}

// The world memory's record of the region entered last: "x y name".
std::string worldMemory(const PlayState& play) {
    const Dynamic entry = play.world->data.field("level");
    return std::to_string(entry.field("x").asInt()) + " " + std::to_string(entry.field("y").asInt()) + " " +
           entry.field("name").asString();
}

Dynamic storedRecord(const PlayState& play) {
    return lang::Unserializer::run(play.save->data.field("player").asString());
}

class PlayStateSetUp : public PlayTest {};

TEST_F(PlayStateSetUp, TheArgumentsThatStartANewGame) {
    struct Case {
        const char* label;
        Dynamic argument;
        bool continues;
    };
    writeSlot("player_data_1", record());
    const std::vector<Case> cases = {
        {"no argument", Dynamic(), false}, {"0", 0, false},   {"false", false, false},
        {"true", true, true},              {"1", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto made = c.argument.isNull() ? lang::make<TestPlayState>() : lang::make<TestPlayState>(c.argument);
        EXPECT_EQ(made->load, c.continues);
        EXPECT_EQ(made->first, !c.continues);
    }
}

TEST_F(PlayStateSetUp, ANewGameIsBuiltFromTheLevelAndSavedQuietlyWhereItStarts) {
    auto play = start();
    ASSERT_EQ(game->_state, play);
    EXPECT_FALSE(PxG::fixedTimestep);
    EXPECT_FALSE(play->loading);
    EXPECT_EQ(play->save_slot, "player_data_1");
    EXPECT_EQ(play->zone, "caves");
    EXPECT_EQ(play->level, "caves_0,0");
    EXPECT_EQ(PxG::camera->bgColor, Constants::CLOCKWISE);
    EXPECT_EQ(play->player->allowCollisions, PxObject::NONE);
    EXPECT_EQ(play->intro, (std::vector<std::string>{"ok", "time for me to go", "your walls can't hold me!"}));
    ASSERT_TRUE(play->control_icon);
    EXPECT_EQ(play->BLOCKS_X, 21);
    EXPECT_FALSE(play->map) << "the level file is dropped after the set-up";

    // The wall grid is the map's walls; total_solids counts them.
    EXPECT_EQ(play->solids->columns(), 168);
    EXPECT_EQ(play->solids->cell(5, 15), WallGrid::WALL);
    EXPECT_EQ(play->solids->cell(5, 14), WallGrid::EMPTY);
    EXPECT_EQ(play->solids->cell(167, 7), WallGrid::WALL);
    EXPECT_EQ(play->total_solids, 64 * 2 + 14 * 2 + 32 + 8);

    // A level without a "Player" object: the player stands on the start
    // tile (4, 13), and a death before any checkpoint finds it there.
    EXPECT_EQ(play->player->x, 32);
    EXPECT_EQ(play->player->y, 104);
    const Dynamic saved = storedRecord(*play);
    EXPECT_EQ(saved.field("x").asFloat(), 32);
    EXPECT_EQ(saved.field("y").asFloat(), 104);
    EXPECT_EQ(saved.field("angle").asFloat(), 0);
    EXPECT_EQ(saved.field("level").asString(), "caves_0,0");
    EXPECT_EQ(saved.field("total_solids").asInt(), play->total_solids);
    EXPECT_EQ(storedOnDisk("player_data_1").asString(), lang::Serializer::run(saved));
    EXPECT_NO_THROW(SaveRecordCheck::check("player_data_1", saved, play->levelFacts()));
    EXPECT_EQ(play->checkpoint_boundary, play->current_boundary);
    EXPECT_TRUE(texts(*play).empty()) << "quiet: no bubble";
}

// The level's "Player" object puts a new game's player on the ceiling at
// (64, 8), upside down, away from the map's start tile (4, 13): the quiet
// record takes place, angle and sense all from that one object.
TEST_F(PlayStateSetUp, ANewGameIsSavedWhereItsPlayerObjectPutsIt) {
    useLevel("turned_start.tmx");
    auto play = start();
    EXPECT_EQ(play->player->x, 64);
    EXPECT_EQ(play->player->y, 8);
    EXPECT_EQ(play->player->angle, 180);
    const Dynamic saved = storedRecord(*play);
    EXPECT_EQ(saved.field("x").asFloat(), 64);
    EXPECT_EQ(saved.field("y").asFloat(), 8);
    EXPECT_EQ(saved.field("angle").asFloat(), 180);
    EXPECT_EQ(saved.field("turn").asFloat(), -1);
    EXPECT_NO_THROW(SaveRecordCheck::check("player_data_1", saved, play->levelFacts()));
}

TEST_F(PlayStateSetUp, AContinuedGameRestoresTheRecord) {
    writeOptions(Dynamic::object({{"save_slot", "player_data_2"}, {"player_sprite", "small_wizard.png"}}));
    Dynamic saved = record(96, 112, 0, -1);
    // A wall cell of the map left smashed (0), one explored (3), and a wall
    // saved where the map has none.
    auto cells = saved.field("solids").asArray();
    cells->at(5).asArray()->at(15) = 0;
    cells->at(6).asArray()->at(15) = 3;
    cells->at(7).asArray()->at(5) = 1;
    writeSlot("player_data_2", saved);
    auto play = start(true);
    ASSERT_EQ(game->_state, play);
    EXPECT_TRUE(play->load);
    EXPECT_FALSE(play->first);
    EXPECT_EQ(play->save_slot, "player_data_2");
    EXPECT_NEAR(play->clock, 42, 0.02) << "restored, then one frame";
    EXPECT_EQ(play->player->x, 96);
    EXPECT_EQ(play->player->turn, -1);
    EXPECT_EQ(play->direction_ui->text, "ANTICLOCKWISE");
    EXPECT_EQ(play->player->explored, 3);
    EXPECT_EQ(play->player->song, "mothlight of freedom");
    EXPECT_EQ(play->player->items, std::vector<std::string>{"JumpyBoots"});
    EXPECT_EQ(play->player->solids, play->solids);
    EXPECT_EQ(play->solids->cell(5, 15), WallGrid::WALL);
    EXPECT_EQ(play->solids->cell(6, 15), WallGrid::EXPLORED);
    EXPECT_EQ(play->solids->cell(7, 5), WallGrid::EMPTY);
    // The saved grid had 64 x 16 cells; the rest come from the map.
    EXPECT_EQ(play->total_solids, 200 + 32 + 8);
    EXPECT_TRUE(play->intro.empty());
    EXPECT_FALSE(play->control_icon);
    EXPECT_NE(PxG::camera->bgColor, Constants::CLOCKWISE);
    EXPECT_EQ(play->level, "caves_0,0");
    // A continued game writes no record until its first checkpoint.
    EXPECT_EQ(storedOnDisk("player_data_2").asString(), lang::Serializer::run(saved));
}

TEST_F(PlayStateSetUp, AContinuedGameStandsOnTheNearestCheckpoint) {
    struct Case {
        const char* label;
        std::vector<std::pair<double, double>> checkpoints;
        double x;
    };
    const std::vector<Case> cases = {
        {"on one: stays", {{120, 112}, {48, 112}}, 48},
        {"the nearest of two", {{200, 112}, {80, 112}, {30, 112 - 40}}, 80},
        {"none within 1000 pixels", {{1100, 112}}, 48},
        {"none", {}, 48},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        writeSlot("player_data_1", record(48, 112, 0));
        auto play = lang::make<TestPlayState>(true);
        play->onLoadObjects = [&](TestPlayState& self, const std::shared_ptr<Boundary>&) {
            for (const auto& [x, y] : c.checkpoints) {
                auto checkpoint = lang::make<PxSprite>(x, y);
                checkpoint->makeGraphic(8, 8);
                self.checkpoints->add(checkpoint);
            }
        };
        play->create();
        EXPECT_EQ(play->player->x, c.x);
        EXPECT_EQ(play->player->y, 112);
        play->destroy();
    }
}

TEST_F(PlayStateSetUp, ContinuingAnEmptySlotStartsANewGame) {
    auto play = start(true);
    ASSERT_EQ(game->_state, play);
    EXPECT_FALSE(play->load);
    EXPECT_TRUE(play->first);
    EXPECT_EQ(play->zone, "caves");
    EXPECT_FALSE(storedOnDisk("player_data_1").isNull()) << "the new game saved where it starts";
}

TEST_F(PlayStateSetUp, ARecordThatFailsTheCheckIsRefusedAndTheSlotLeftAsItWas) {
    struct Case {
        const char* label;
        std::function<void(Dynamic&)> change;
        std::string place;
    };
    const std::vector<Case> cases = {
        {"a turn of 0", [](Dynamic& r) { r.asObject()->set("turn", 0); }, "player.turn"},
        {"a position in no region", [](Dynamic& r) { r.asObject()->set("x", 600.0); }, "player.x"},
        {"no songs", [](Dynamic& r) { r.asObject()->set("songs", Dynamic::array()); }, "player.songs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Dynamic bad = record();
        c.change(bad);
        writeSlot("player_data_1", bad);
        const Dynamic before = storedOnDisk("player_data_1");
        auto play = lang::make<TestPlayState>(true);
        try {
            play->create();
            ADD_FAILURE() << "continued";
        } catch (const lang::DataError& e) {
            EXPECT_EQ(e.file(), "player_data_1");
            EXPECT_EQ(e.place(), c.place);
        }
        play->destroy();
        EXPECT_EQ(storedOnDisk("player_data_1"), before);
    }
    writeSlotText("player_data_1", "not a record");
    auto play = lang::make<TestPlayState>(true);
    EXPECT_THROW(play->create(), lang::DataError);
    play->destroy();
    EXPECT_EQ(storedOnDisk("player_data_1").asString(), "not a record");
}

TEST_F(PlayStateSetUp, TheStartRegionAndTheOrderOfTheOthers) {
    auto play = start();
    EXPECT_EQ(regionNames(*play),
              (std::vector<std::string>{"caves_0,0", "caves_256,0", "courtyard_1280,0", "dungeon_1024,2048"}));
    EXPECT_TRUE(play->boundary_objects.empty());
    EXPECT_EQ(play->map_layers.size(), 1u);
    auto caves = region(*play, "caves_0,0");
    EXPECT_EQ(caves->x, 4);
    EXPECT_EQ(caves->width, 248);
    ASSERT_EQ(caves->tilemaps->size(), 1u);
    EXPECT_EQ(play->all_walls->members->at(0), caves->tilemaps->front());
    // The map's first column is inside: its walls are drawn.
    EXPECT_EQ(caves->tilemaps->front()->getTile(0, 5), 1);
    EXPECT_EQ(caves->tilemaps->front()->getTile(1, 5), 0);
}

TEST_F(PlayStateSetUp, AStartOnTheColumnPastARegionIsInTheNextOne) {
    useLevel("edge.tmx");
    auto play = start();
    EXPECT_EQ(play->level, "caves_256,0");
    EXPECT_EQ(regionNames(*play).front(), "caves_256,0");
}

TEST_F(PlayStateSetUp, AStartInNoRegionStopsWithTheTile) {
    useLevel("nostart.tmx");
    try {
        start();
        ADD_FAILURE() << "started";
    } catch (const lang::DataError& e) {
        EXPECT_EQ(e.place(), "start tile (100, 100)");
        EXPECT_NE(e.problem().find("no region"), std::string::npos) << e.problem();
    }
}

// A region whose overlap would take its tilemap's right edge past the
// 32-bit range: the level is refused, naming the object, before any region
// or tilemap is built.
TEST_F(PlayStateSetUp, AHostileRegionStopsTheLevelBeforeAnyRegionIsBuilt) {
    useLevel("hostile_region.tmx");
    try {
        start();
        ADD_FAILURE() << "started";
    } catch (const lang::DataError& e) {
        EXPECT_EQ(e.place().rfind("layer \"Boundaries\", object 5 (line ", 0), 0u) << e.place();
        EXPECT_EQ(e.problem(), "found overlap_right 2147483647, allowed -64 to 64 tiles");
    }
    ASSERT_TRUE(state);
    EXPECT_TRUE(!state->boundaries || !state->boundaries->members || state->boundaries->members->empty());
    EXPECT_TRUE(!state->all_walls || !state->all_walls->members || state->all_walls->members->empty());
}

TEST_F(PlayStateSetUp, RegionTilemapsAreCutWithTheirMarginsAndNothingFromOutsideTheMap) {
    auto play = start();
    auto dungeon = region(*play, "dungeon_1024,2048");
    ASSERT_TRUE(dungeon);
    EXPECT_EQ(dungeon->x, 1028);
    EXPECT_EQ(dungeon->y, 2052);
    EXPECT_EQ(dungeon->width, 248);
    EXPECT_EQ(dungeon->height, 120);
    auto tilemap = dungeon->tilemaps->front();
    EXPECT_EQ(tilemap->widthInTiles, 34);
    EXPECT_EQ(tilemap->heightInTiles, 17);
    EXPECT_EQ(tilemap->x, 1008);
    EXPECT_EQ(tilemap->y, 2048);
    EXPECT_FALSE(tilemap->active);
    EXPECT_EQ(tilemap->allowCollisions, PxObject::NONE);
    // Row 15 of the tilemap is the map's last row (walls from column 128);
    // row 16 lies below the map and is empty.
    EXPECT_EQ(tilemap->getTile(0, 15), 0);
    EXPECT_EQ(tilemap->getTile(2, 15), 1);
    EXPECT_EQ(tilemap->getTile(33, 15), 1);
    for (int c = 0; c < 34; ++c) EXPECT_EQ(tilemap->getTile(c, 16), 0) << "column " << c;

    // The courtyard reaches three columns past the right edge: empty, not
    // the next row's first cells (which hold the left wall).
    auto courtyard = region(*play, "courtyard_1280,0")->tilemaps->front();
    EXPECT_EQ(courtyard->widthInTiles, 11);
    EXPECT_EQ(courtyard->heightInTiles, 8);
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(courtyard->getTile(7, r), 1) << "row " << r;
        for (int c = 8; c < 11; ++c) EXPECT_EQ(courtyard->getTile(c, r), 0) << "row " << r << " column " << c;
    }
}

TEST_F(PlayStateSetUp, BoundsNamesAndTheRegionOrder) {
    auto play = start();
    play->setBounds(0, 240, 0, 160);
    EXPECT_EQ(PxG::worldBounds->x, -8);
    EXPECT_EQ(PxG::worldBounds->y, -8);
    EXPECT_EQ(PxG::worldBounds->width, 256);
    EXPECT_EQ(PxG::worldBounds->height, 176);

    struct NameCase {
        int bx, by;
        const char* name;
    };
    for (const auto& c : std::vector<NameCase>{{0, 0, "residence_[0,0]"},
                                               {3, 4, "dungeon_[3,4]"},
                                               {5, 5, "executions_[5,5]"},
                                               {1, 2, "entryway_[1,2]"},
                                               {4, 1, "library_[4,1]"},
                                               {6, 0, "_[6,0]"},
                                               {-1, 0, "_[-1,0]"}})
        EXPECT_EQ(PlayState::levelName(c.bx, c.by), c.name);

    // Distances in tiles from the start (0, 0): 10.375, 10, 10.25, 30,
    // 20.25. Less than half a tile apart compares equal and keeps the layer
    // order.
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(
        "<map width='40' height='40' tilewidth='8' tileheight='8'><objectgroup name='Boundaries'>"
        "<object name='a' x='81' y='0' width='4' height='0'/><object name='b' x='78' y='0' width='4' height='0'/>"
        "<object name='c' x='80' y='0' width='4' height='0'/><object name='far' x='236' y='0' width='8' height='0'/>"
        "<object name='mid' x='160' y='0' width='4' height='0'/></objectgroup></map>"));
    auto level = lang::make<TiledMap>(static_cast<pugi::xml_node>(document));
    auto layer = std::dynamic_pointer_cast<TiledObjectLayer>(level->getLayer("Boundaries"));
    ASSERT_TRUE(layer);
    std::vector<std::shared_ptr<TiledObject>> objects(layer->objects.begin(), layer->objects.end());
    PlayState::sortRegionObjects(objects, 0, 0);
    std::vector<std::string> order;
    for (const auto& o : objects) order.push_back(o->name);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "mid", "far"}));
}

TEST_F(PlayStateSetUp, EnteringARegion) {
    int shooterSteps = 0;
    double shooterTime = 0;
    bool loadingWhileBuilt = false;
    auto play = start(Dynamic(), [&](TestPlayState& s) {
        // A stand-in shooter counting the steps it is given on entry.
        s.onLoadObjects = [&](TestPlayState& self, const std::shared_ptr<Boundary>&) {
            loadingWhileBuilt = self.loading || loadingWhileBuilt;
            class Counter : public PxBasic {
            public:
                std::function<void(double)> counted;
                void update(double elapsed) override { counted(elapsed); }
            };
            auto counter = std::make_shared<Counter>();
            counter->counted = [&](double elapsed) {
                ++shooterSteps;
                shooterTime += elapsed;
            };
            self.spawners->add(counter);
        };
    });
    EXPECT_EQ(shooterSteps, 600);
    EXPECT_NEAR(shooterTime, 10, 1e-9);
    EXPECT_TRUE(loadingWhileBuilt) << "a region's objects are built while loading";
    EXPECT_FALSE(play->loading);
    EXPECT_EQ(worldMemory(*play), "-1 -1 caves_0,0");
    // The start region: no title; 5 x 3 background blocks.
    EXPECT_TRUE(texts(*play).empty());
    EXPECT_EQ(play->bg_images->length, 15);

    shooterSteps = 0;
    play->enemies->add(lang::make<PxSprite>());
    auto enemy = play->enemies->members->at(0);
    // The player stands in the dungeon, so that the frame's region check
    // does not take it back.
    play->player->setPosition(1100, 2100);
    play->loadBoundaryRegion(region(*play, "dungeon_1024,2048"));
    EXPECT_EQ(shooterSteps, 600);
    EXPECT_EQ(play->level, "dungeon_1024,2048");
    EXPECT_EQ(play->zone, "dungeon");
    EXPECT_EQ(worldMemory(*play), "1 3 dungeon_1024,2048");
    EXPECT_EQ(texts(*play), std::vector<std::string>{"Dungeon"});
    EXPECT_EQ(playing(PlayState::NEW_ZONE_SOUND), 1);
    EXPECT_TRUE(play->dungeon_emitter);
    EXPECT_EQ(play->enemies->length, 0);
    EXPECT_FALSE(enemy->exists) << "destroyed with the region";
    // Every block of the dungeon lies below the picture's three rows.
    EXPECT_EQ(play->bg_images->length, 0);
    EXPECT_EQ(play->all_walls->length, 1);
    EXPECT_EQ(PxG::worldBounds->x, 1000);

    // The title fades in for 0.75 s, stays 1 s, fades out for 0.75 s and goes.
    frames(120);
    EXPECT_EQ(texts(*play), std::vector<std::string>{"Dungeon"});
    frames(40);
    EXPECT_TRUE(texts(*play).empty());
    EXPECT_EQ(play->speech_bubble->length, 0);

    // The courtyard's blocks: column 20 only (column 21 would wrap into the
    // next row), rows 0 and 1.
    play->loadBoundaryRegion(region(*play, "courtyard_1280,0"), true);
    EXPECT_EQ(play->zone, "courtyard");
    EXPECT_TRUE(play->player->escaped_dungeon);
    EXPECT_TRUE(texts(*play).empty()) << "initial: no title";
    ASSERT_EQ(play->bg_images->length, 2);
    for (const auto& member : *play->bg_images->members) {
        auto block = std::dynamic_pointer_cast<PxSprite>(member);
        EXPECT_EQ(block->x, 1280);
        EXPECT_EQ(block->get_animation()->frameIndex, static_cast<int>(block->y / 64) * 21 + 20);
    }
}

// Entering a region keeps every picture the level has shown: the map
// picture stays the same graphic, pixels and all, while the dungeon shows
// none of it, and the courtyard's blocks show it again without its file
// being read again, from the same cut into blocks; the state holds it once,
// however many entries. The entry as it was before (quickRegionEntry false)
// freed it in the dungeon and read it anew for the courtyard. The state's
// end lets it go.
TEST_F(PlayStateSetUp, RegionEntryKeepsTheLevelsPicturesUntilTheStateEnds) {
    for (const bool quick : {true, false}) {
        SCOPED_TRACE(quick ? "now" : "before");
        TearDown();
        SetUp();
        auto play = start(Dynamic(), [&](TestPlayState& s) { s.quickRegionEntry = quick; });
        const auto picture = PxG::bitmap->getByKey(std::string(PlayState::MAP_PICTURE));
        ASSERT_TRUE(picture);
        const auto pixels = picture->bitmap;
        const std::weak_ptr<PxFramesCollection> cut =
            std::dynamic_pointer_cast<PxSprite>(play->bg_images->members->at(0))->frames;
        auto enter = [&](const std::string& name, double x, double y) {
            play->player->setPosition(x, y);
            play->loadBoundaryRegion(region(*play, name));
        };
        enter("dungeon_1024,2048", 1100, 2100);
        ASSERT_EQ(play->bg_images->length, 0);
        EXPECT_EQ(PxG::bitmap->getByKey(std::string(PlayState::MAP_PICTURE)) == picture, quick);
        enter("caves_256,0", 300, 50);
        enter("dungeon_1024,2048", 1100, 2100);
        enter("courtyard_1280,0", 1300, 30);
        ASSERT_EQ(play->bg_images->length, 2);
        auto block = std::dynamic_pointer_cast<PxSprite>(play->bg_images->members->at(0));
        EXPECT_EQ(block->graphic == picture, quick);
        EXPECT_EQ(block->graphic->bitmap == pixels, quick) << "read and decoded again";
        if (quick) {
            EXPECT_EQ(picture->get_useCount(), 3) << "the two blocks and the state";
            EXPECT_EQ(block->frames, cut.lock()) << "cut into blocks again";
        }

        game->_requestedState = lang::make<PxState>();
        step();
        EXPECT_FALSE(PxG::bitmap->hasKey(std::string(PlayState::MAP_PICTURE))) << "kept past the state's end";
    }
}

// A region entry holds each picture file in use (the file's own graphic,
// cached under its id) once, and nothing else: not a file's graphic that
// nothing uses (the next state switch frees it), nor a private copy of a
// file. A held picture that the cache replaced under its key meanwhile is
// given back at the state's end without touching what the cache holds
// under that key now.
TEST_F(PlayStateSetUp, RegionEntryHoldsOnlyThePictureFilesInUse) {
    auto play = start();
    const auto unused = PxG::bitmap->add(Dynamic("pxl/images/transitions/tile_circle.png"));
    const auto copy = PxG::bitmap->add(Dynamic("pxl/images/transitions/tile_circle.png"), true);
    ASSERT_TRUE(unused && copy);
    ASSERT_NE(copy->key, copy->assetsKey) << "a private copy has a key of its own";
    copy->set_useCount(1);
    const auto picture = PxG::bitmap->getByKey(std::string(PlayState::MAP_PICTURE));
    ASSERT_TRUE(picture);

    play->player->setPosition(1300, 30);
    play->loadBoundaryRegion(region(*play, "courtyard_1280,0"));
    ASSERT_EQ(play->bg_images->length, 2);
    EXPECT_EQ(picture->get_useCount(), 3) << "the two blocks and the state";
    EXPECT_EQ(unused->get_useCount(), 0) << "a picture nothing uses is held";
    EXPECT_EQ(copy->get_useCount(), 1) << "a private copy is held";

    // In the dungeon only the state holds the map picture; then the cache
    // takes another graphic under its key.
    play->player->setPosition(1100, 2100);
    play->loadBoundaryRegion(region(*play, "dungeon_1024,2048"));
    ASSERT_EQ(picture->get_useCount(), 1);
    auto replacement = PxGraphic::fromAssetKey(PlayState::MAP_PICTURE, false, std::nullopt, false);
    ASSERT_TRUE(replacement);
    replacement->key = std::string(PlayState::MAP_PICTURE);
    PxG::bitmap->storeGraphic(replacement);
    replacement->set_useCount(1);

    game->_requestedState = lang::make<PxState>();
    step();
    EXPECT_EQ(PxG::bitmap->getByKey(std::string(PlayState::MAP_PICTURE)), replacement)
        << "the state's end dropped the graphic cached under the replaced picture's key";
    EXPECT_EQ(picture->get_useCount(), 0) << "the state's use of the replaced picture is not given back";
    EXPECT_EQ(copy->get_useCount(), 1);
}

// The entry does not wait for the world memory's file: it returns while the
// save writer is busy, and the file holds the region once the writer is
// free.
TEST_F(PlayStateSetUp, TheWorldMemoryIsWrittenWithoutWaiting) {
    auto play = start();
    WriterGate gate;
    gate.hold(platform::SharedObject::getPath("", PlayState::WORLD_SAVE));
    std::atomic<bool> opened{false};
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        opened = true;
        gate.open();
    });
    play->player->setPosition(1100, 2100);
    play->loadBoundaryRegion(region(*play, "dungeon_1024,2048"));
    EXPECT_FALSE(opened) << "the entry waited for the disk";
    opener.join();
    EXPECT_EQ(storedOnDisk(PlayState::WORLD_SAVE, "level").field("name"), Dynamic("dungeon_1024,2048"));
}

}  // namespace
