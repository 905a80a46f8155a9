// The game's own level played headless on the real manifest and assets: a
// new game enters every region of assets/data/map.tmx through the play
// state's own region check (the player is put inside the region and frames
// run), and nothing it asks for is missing.
//
// What "missing" looks like at run time:
// - the asset library logs "assets: ..." for a listed file it cannot read
//   or decode, and the sound front end "sound: there is no sound or music
//   asset ..." for a sound id it does not know; the play state traces
//   "level object N: no picture <id>" for a decor picture it does not find;
// - an image id the library does not know is silent by design: the sprite
//   keeps no picture until its first draw, which then shows the engine's
//   stand-in picture; a tilemap keeps no tile sheet; a loaded sound keeps no
//   sound; a text keeps the font id as its font name;
// - the level's own diagnostics are "NO OBJECT ID FOUND" (an object without
//   an id) and "FAILED TO SET BOUNDARY OBJECT DATA" (a start in no region,
//   which this play state refuses with a lang::DataError instead).
// A new game on the game's own level logs nothing at all, so every log line
// counts as a fault: those above, and any other complaint (a spawner's
// interval, a save that cannot be written).
#include "lang/Exception.h"
#include "platform/app/Log.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/AssetManifest.h"
#include "platform/assets/Assets.h"
#include "pxl/PxG.h"
#include "pxl/PxSprite.h"
#include "pxl/addons/display/PxTiledSprite.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/system/sound/PxSound.h"
#include "pxl/text/PxText.h"
#include "pxl/tile/PxTilemap.h"
#include "source/actors/Boundary.h"
#include "source/actors/Player.h"
#include "tests/TestSupport.h"
#include "tests/source/content/GameAssets.h"
#include "tests/source/play/PlayHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string place(const PxObject& o) {
    std::ostringstream s;
    s << "(" << o.x << ", " << o.y << ")";
    return s.str();
}

// What a drawn object shows in place of a missing picture or font; empty
// when it shows what it was given.
std::string missingPicture(const std::shared_ptr<PxBasic>& member) {
    const std::string what = member->classInfo().name();
    if (auto tilemap = std::dynamic_pointer_cast<PxTilemap>(member)) {
        if (tilemap->widthInTiles > 0 && !tilemap->graphic)
            return "a " + what + " at " + place(*tilemap) + " has no tile sheet";
        return "";
    }
    if (auto text = std::dynamic_pointer_cast<PxText>(member)) {
        // A font asset gives its font's name; an unknown id stays as given.
        if (text->get_font().find('/') != std::string::npos)
            return "a text \"" + text->text + "\" has the font id \"" + text->get_font() + "\", no font";
        return "";
    }
    auto sprite = std::dynamic_pointer_cast<PxSprite>(member);
    if (!sprite) return "";
    if (sprite->graphic && sprite->graphic->assetsKey == std::string(PxSprite::DEFAULT_GRAPHIC))
        return "a " + what + " at " + place(*sprite) + " shows the engine's stand-in picture";
    // Without a picture, not even the stand-in: a sprite is given the
    // stand-in only when it is first drawn, and a hidden one or a particle
    // not yet emitted is not drawn. (A destroyed sprite, which has let go of
    // its picture and its points, does not count.)
    if (!sprite->graphic && sprite->scale)
        return "a " + what + " at " + place(*sprite) + " has no picture";
    return "";
}

// Every drawable object under `root`: the members of groups and sprite
// groups (which draw nothing of their own), not the groups.
void walk(const std::shared_ptr<PxBasic>& root, std::vector<std::shared_ptr<PxBasic>>& out) {
    if (!root) return;
    if (auto group = PxTypedGroup<PxBasic>::resolveGroup(root)) {
        if (group->members)
            for (const auto& member : *group->members) walk(member, out);
        return;
    }
    out.push_back(root);
}

class LevelRegions : public playtest::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        faults.clear();
        // Graphics cached by an earlier test would hide a missing picture.
        PxG::bitmap->clearCache();
        useManifest(gameassets::manifest());
        platform::Log::setSink([this](const std::string& line) {
            note(line);
        });
    }
    void TearDown() override {
        platform::Log::setSink(nullptr);
        PlayTest::TearDown();
    }

    void useManifest(const platform::AssetManifest& manifest) {
        library = platform::AssetLibrary::fromManifest(manifest, gameassets::root() + "manifest/default.json");
        ASSERT_NE(library, nullptr);
        platform::Assets::registerLibrary("default", library);
    }

    // Serves `text` as the level, from a file of this test's storage folder
    // (outside the checkout: the library may read anywhere).
    void useLevelText(const std::string& text) {
        const std::string path = storage + "/map.tmx";
        std::ofstream(path, std::ios::binary) << text;
        auto manifest = gameassets::manifest();
        manifest.libraryRoot = manifest.gameFolder = "/";
        useManifest(manifest);
        platform::AssetEntry entry;
        entry.id = PlayState::MAP;
        entry.path = path;
        entry.type = platform::AssetType::TEXT;
        library->addEntry(entry);
    }

    // A fault, with the region the play state was in.
    void note(const std::string& what) {
        faults.push_back((state && !state->level.empty() ? "region " + state->level : "starting") + ": " + what);
    }

    // What the play state holds now that stands for a missing asset.
    void checkHeld() {
        std::vector<std::shared_ptr<PxBasic>> drawn;
        walk(state, drawn);
        for (const auto& member : drawn)
            if (auto fault = missingPicture(member); !fault.empty()) note(fault);
        if (PxG::sound && PxG::sound->list && PxG::sound->list->members)
            for (const auto& member : *PxG::sound->list->members) {
                auto sound = std::dynamic_pointer_cast<PxSound>(member);
                if (sound && sound->exists && !sound->_sound) note("a loaded sound holds no sound");
            }
        if (PxG::sound && PxG::sound->music && !PxG::sound->music->_sound)
            note("the song \"" + state->player->song + "\" holds no sound");
        // The zone's pattern: a missing one keeps the last zone's.
        const std::string pattern = "assets/images/bg_" + state->zone + ".png";
        if (!state->bg_parallax->graphic || state->bg_parallax->graphic->assetsKey != pattern)
            note("the zone's pattern \"" + pattern + "\" is not on show");
    }

    // Which regions a sweep enters besides the start region.
    using Pick = std::function<bool(const Boundary&)>;
    static bool everyRegion(const Boundary&) { return true; }
    static bool noOtherRegion(const Boundary&) { return false; }
    // The first region of `zone` (nearest to the start).
    static Pick firstOf(const std::string& zone) {
        auto taken = std::make_shared<bool>(false);
        return [zone, taken](const Boundary& region) {
            if (*taken || !region.name.starts_with(zone + "_")) return false;
            return *taken = true;
        };
    }

    // Starts a new game and enters each region `pick` accepts, nearest to
    // the start first, by putting the player in its middle and running
    // frames until the play state's own check enters it. Returns the
    // regions entered, the start region first; faults are noted.
    std::vector<std::string> sweep(const Pick& pick) {
        std::vector<std::string> entered;
        // With music and sounds on, as a player has them.
        writeOptions(lang::Dynamic::object({{"music", true}, {"sound", true}}));
        try {
            start();
        } catch (const lang::Exception& e) {
            note(std::string("the game does not start: ") + e.what());
            return entered;
        }
        frames(10);
        checkHeld();
        entered.push_back(state->level);
        std::vector<std::shared_ptr<Boundary>> regions;
        for (const auto& member : *state->boundaries->members)
            if (auto region = std::dynamic_pointer_cast<Boundary>(member))
                if (pick(*region))
                    regions.push_back(region);
        for (const auto& region : regions) {
            if (region->name == state->level) continue;
            auto& player = *state->player;
            for (int i = 0; i < 6 && state->level != region->name; ++i) {
                player.setPosition(region->x + (region->width - player.width) / 2,
                                   region->y + (region->height - player.height) / 2);
                frames(1);
            }
            if (state->level != region->name) {
                note("the player in the middle of " + region->name + " did not enter it");
                continue;
            }
            entered.push_back(region->name);
            // Enough frames for everything in view to be drawn once.
            frames(4);
            checkHeld();
        }
        return entered;
    }

    std::vector<std::string> faults;
};

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += "\n  " + line;
    return out;
}

TEST_F(LevelRegions, ANewGameEntersEveryRegionAndMissesNothing) {
    const auto level = gameassets::level();
    ASSERT_TRUE(level) << "no assets/data/map.tmx";
    const auto entered = sweep(everyRegion);
    EXPECT_TRUE(faults.empty()) << joined(faults);
    // Every region of the level, each once.
    EXPECT_EQ(entered.size(), level->regions.size()) << joined(entered);
    EXPECT_EQ(std::set<std::string>(entered.begin(), entered.end()).size(), entered.size()) << joined(entered);
}

// Every sheet the options can dress the player in is worn in the start
// region.
TEST_F(LevelRegions, EverySheetTheOptionsOfferIsWorn) {
    for (const auto& sheet : SaveRecordCheck::PLAYER_SPRITES) {
        SCOPED_TRACE(sheet);
        TearDown();
        SetUp();
        writeOptions(lang::Dynamic::object({{"player_sprite", sheet}}));
        sweep(noOtherRegion);
        EXPECT_TRUE(faults.empty()) << joined(faults);
        ASSERT_TRUE(state && state->player && state->player->sprite && state->player->sprite->graphic);
        EXPECT_EQ(state->player->sprite->graphic->assetsKey, "assets/images/" + sheet);
    }
}

// The check itself: each kind of missing asset is caught and named with the
// region where it first shows.
TEST_F(LevelRegions, AMissingAssetIsNamedWithTheRegionThatShowsIt) {
    struct Case {
        const char* label;
        const char* id;
        bool inStartRegion;  // else in the tribunal region nearest to the start
        const char* expected;
    };
    const Case cases[] = {
        {"a sprite's picture", "assets/images/checkpoint.png", true, "shows the engine's stand-in picture"},
        {"the tile sheet", "assets/images/tileset3.png", true, "has no tile sheet"},
        {"a decor picture", "assets/images/decor_portrait_a.png", false,
         "no picture assets/images/decor_portrait_a.png"},
        {"a zone pattern", "assets/images/bg_tribunal.png", false,
         "the zone's pattern \"assets/images/bg_tribunal.png\" is not on show"},
        {"a particle's picture", "assets/images/smoke_grey.png", true, "a pxl.effects.particles.PxParticle at"},
        {"a sound", "assets/sounds/surprise.wav", true, "a loaded sound holds no sound"},
        {"a song", "assets/music/venom gland and liberty.ogg", true,
         "the song \"venom gland and liberty\" holds no sound"},
        {"a font", "assets/fonts/LittleLeague.ttf", true, "has the font id \"assets/fonts/LittleLeague.ttf\", no font"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TearDown();
        SetUp();
        auto manifest = gameassets::manifest();
        ASSERT_EQ(std::erase_if(manifest.assets, [&](const platform::AssetEntry& e) { return e.id == c.id; }), 1u);
        useManifest(manifest);
        const auto entered = sweep(c.inStartRegion ? Pick(noOtherRegion) : firstOf("tribunal"));
        ASSERT_EQ(entered.size(), c.inStartRegion ? 1u : 2u) << joined(faults);
        const std::string where = "region " + entered[c.inStartRegion ? 0 : 1] + ": ";
        EXPECT_TRUE(std::any_of(faults.begin(), faults.end(), [&](const std::string& f) {
            return f.starts_with(where) && f.find(c.expected) != std::string::npos;
        })) << "expected in " << where << "\nfaults:" << joined(faults);
        // Nothing is blamed on a region where the asset is not asked for.
        if (!c.inStartRegion)
            EXPECT_FALSE(std::any_of(faults.begin(), faults.end(),
                                     [&](const std::string& f) { return f.starts_with("region " + entered[0]); }))
                << joined(faults);
    }
}

TEST_F(LevelRegions, AnUnreadableAssetFileIsNamed) {
    // Listed, but the file is not there: the library's own complaint.
    auto manifest = gameassets::manifest();
    for (auto& e : manifest.assets)
        if (e.id == "assets/images/frame_new.png") e.path = "assets/images/no_such_frame.png";
    useManifest(manifest);
    sweep(noOtherRegion);
    ASSERT_FALSE(faults.empty());
    EXPECT_TRUE(faults.front().starts_with("starting: assets: cannot read \"assets/images/no_such_frame.png\""))
        << joined(faults);
}

TEST_F(LevelRegions, TheLevelsDiagnosticsAreNamed) {
    std::string text = gameassets::readText(PlayState::MAP);
    ASSERT_FALSE(text.empty());
    // An object of the "Objects" layer without its id.
    const auto layer = text.find("name=\"Objects\"");
    ASSERT_NE(layer, std::string::npos);
    const auto object = text.find("<object id=\"", layer);
    ASSERT_NE(object, std::string::npos);
    // Takes out ` id="N"`.
    const auto idEnd = text.find('"', object + 12);
    text.erase(object + 7, idEnd + 1 - (object + 7));
    useLevelText(text);
    const auto entered = sweep(noOtherRegion);
    ASSERT_EQ(entered.size(), 1u) << joined(faults);
    ASSERT_EQ(faults.size(), 1u) << joined(faults);
    EXPECT_TRUE(faults.front().starts_with("region " + entered[0] + ": NO OBJECT ID FOUND")) << joined(faults);

    // A start tile in no region: the game refuses the level with an error
    // naming the tile, instead of going on with no region to enter.
    TearDown();
    SetUp();
    std::string noStart = gameassets::readText(PlayState::MAP);
    const std::string startProperty = "name=\"player_x\" value=\"";
    const auto property = noStart.find(startProperty);
    ASSERT_NE(property, std::string::npos);
    const auto value = property + startProperty.size();
    noStart.replace(value, noStart.find('"', value) - value, "100000");
    useLevelText(noStart);
    sweep(noOtherRegion);
    ASSERT_EQ(faults.size(), 1u) << joined(faults);
    EXPECT_TRUE(faults.front().starts_with("starting: the game does not start: ")) << joined(faults);
    EXPECT_NE(faults.front().find("start tile (100000,"), std::string::npos) << joined(faults);
}

}  // namespace
