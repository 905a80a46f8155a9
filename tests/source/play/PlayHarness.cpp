/*
 * Builds a headless game for each play-state test and takes it down again. SetUp mixes two asset
 * manifests into one library and points storage at a fresh folder; a test may then swap the level
 * or write save files, and start() creates the state and switches the game to it. From there
 * frames() and tap() advance the fake clock, while the state's overrides log the order of its
 * checks. Clock, storage, assets and sound are shared by the whole process, so TearDown puts back
 * what a test changed before the next one runs.
 */
#include "tests/source/play/PlayHarness.h"

#include "lang/Serializer.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/AssetManifest.h"
#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "platform/audio/SoundMixer.h"
#include "platform/storage/SharedObject.h"
#include "platform/storage/Storage.h"
#include "pxl/PxG.h"
#include "pxl/PxSprite.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/text/PxText.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/system/sound/PxSound.h"
#include "pxl/tweens/PxTween.h"
#include "pxl/tweens/PxTweenManager.h"
#include "pxl/util/PxSave.h"
#include "source/actors/Boundary.h"
#include "tests/TestSupport.h"

#include <algorithm>

LANG_DEFINE_CLASS(playtest::TestPlayState, "test.play.TestPlayState", nullptr)

namespace playtest {

// Keeps the layer's member order and skips members that are not text, such as the box.
std::vector<std::string> bubbleTexts(const PlayState& play) {
    std::vector<std::string> out;
    for (const auto& member : *play.speech_bubble->members)
        if (auto text = std::dynamic_pointer_cast<PxText>(member)) out.push_back(text->text);
    return out;
}

// Relies on the box being the layer's first member; null when the layer is empty or that member is
// no sprite.
std::shared_ptr<PxSprite> bubbleBox(const PlayState& play) {
    if (play.speech_bubble->members->empty()) return nullptr;
    return std::dynamic_pointer_cast<PxSprite>(play.speech_bubble->members->at(0));
}

void TestPlayState::loadObjects(const std::shared_ptr<Boundary>& region) {
    if (onLoadObjects) onLoadObjects(*this, region);
    Super::loadObjects(region);
}

// The name is noted before the real check runs, so a check called from inside another would be
// listed after it. Simulated calls still do their work but leave no entry.
void TestPlayState::checkProjectiles(bool simulate) {
    if (!simulate) checks.push_back("projectiles");
    Super::checkProjectiles(simulate);
}
void TestPlayState::checkEnemies() {
    checks.push_back("enemies");
    Super::checkEnemies();
}
void TestPlayState::checkItems() {
    checks.push_back("items");
    Super::checkItems();
}
void TestPlayState::checkFragile() {
    checks.push_back("fragile");
    Super::checkFragile();
}

// Matches sounds by their asset object, not by name, and counts each playing instance, so one
// effect started twice gives 2. Gives 0 while there is no sound list.
int PlayTest::playing(const std::string& id) const {
    if (!PxG::sound || !PxG::sound->list || !PxG::sound->list->members) return 0;
    auto asset = platform::Assets::getSound(id);
    int count = 0;
    for (const auto& member : *PxG::sound->list->members) {
        auto sound = std::dynamic_pointer_cast<PxSound>(member);
        if (sound && sound->get_playing() && sound->_sound == asset) ++count;
    }
    return count;
}

void PlayTest::SetUp() {
    // Chosen before the window is made, which would otherwise start opening
    // the sound device in the background, only for it to be closed unused.
    platform::SoundMixer::setOutput(platform::SoundMixer::Output::EMULATED);
    InputTest::SetUp();
    storage = testsupport::tempDir("qb-play");
    platform::Storage::setRoot(storage);
    // Drops save objects still cached from an earlier root, so that binding a save reads the new
    // folder.
    platform::SharedObject::forgetAll();
    // The fixture's files lie inside the game's folder, so both lists can be
    // read from the game's root.
    const std::string gameManifest = testsupport::sourceDir() + "/manifest/default.json";
    const std::string fixtureManifest = testsupport::dataPath("play/manifest.json");
    const auto game = platform::AssetManifest::fromFile(gameManifest);
    const auto fixture = platform::AssetManifest::fromFile(fixtureManifest);
    const std::vector<std::string> fixtureIds{PlayState::MAP, "assets/data/map.png"};
    const std::vector<std::string> gameIds{"assets/xml/playstate.xml", "assets/gfx/ui/buttons/button_secondary.png",
                                           "assets/gfx/ui/buttons/button_on.png",
                                           "assets/gfx/ui/buttons/button_off.png"};
    // One manifest is taken whole and the listed ids are replaced from the other: with gameArt the
    // game's list gets the fixture's two map entries, otherwise the fixture's list gets the game's
    // layout and three button pictures.
    auto mixed = gameArt ? game : fixture;
    mixed.libraryRoot = game.libraryRoot;
    mixed.gameFolder = game.gameFolder;
    const auto& from = gameArt ? fixture : game;
    const auto& ids = gameArt ? fixtureIds : gameIds;
    for (const auto& entry : from.assets) {
        if (std::find(ids.begin(), ids.end(), entry.id) == ids.end()) continue;
        // Removes the entry of the same id first, so that each replaced id is listed once.
        std::erase_if(mixed.assets, [&](const platform::AssetEntry& e) { return e.id == entry.id; });
        mixed.assets.push_back(entry);
    }
    library = platform::AssetLibrary::fromManifest(mixed, gameManifest);
    platform::Assets::registerLibrary("default", library);
}

void PlayTest::TearDown() {
    if (state) {
        // Detached here because the state is destroyed on the next line; otherwise the check of
        // game->_state further down would destroy it a second time. A different state the game has
        // moved on to stays attached and is destroyed there.
        if (game->_state == state) game->_state = nullptr;
        state->destroy();
        state = nullptr;
    }
    if (PxTween::globalManager) PxTween::globalManager->clear();
    if (game->_state) game->_state->destroy();
    if (PxG::sound) PxG::sound->destroy(true);
    platform::SharedObject::forgetAll();
    platform::Assets::registerLibrary("default", nullptr);
    platform::Storage::setRoot("");
    platform::SoundMixer::setOutput(platform::SoundMixer::Output::AUTO);
    PxG::fixedTimestep = true;
    InputTest::TearDown();
}

// Needs the library made by SetUp, and only affects levels read after the call.
void PlayTest::useLevel(const std::string& file) {
    platform::AssetEntry entry;
    entry.id = PlayState::MAP;
    entry.path = testsupport::dataPath("play/" + file);
    entry.type = platform::AssetType::TEXT;
    library->addEntry(entry);
}

void PlayTest::writeOptions(const lang::Dynamic& values) {
    auto save = lang::make<PxSave>();
    ASSERT_TRUE(save->bind(PlayState::OPTIONS_SAVE));
    // Sets only the given keys; others already in the save stay.
    for (const auto& [key, value] : values.asObject()->fields()) save->data.asObject()->set(key, value);
    ASSERT_TRUE(save->flush());
}

// Stores the value exactly as given, so a test can also write a damaged record or one that is not
// text.
void PlayTest::writeSlotText(const std::string& slot, const lang::Dynamic& stored) {
    auto save = lang::make<PxSave>();
    ASSERT_TRUE(save->bind(slot));
    save->data.asObject()->set(SaveRecordCheck::RECORD_FIELD, stored);
    ASSERT_TRUE(save->flush());
}

void PlayTest::writeSlot(const std::string& slot, const lang::Dynamic& value) {
    writeSlotText(slot, lang::Serializer::run(value));
}

lang::Dynamic PlayTest::storedOnDisk(const std::string& name, const std::string& key) {
    platform::SharedObject::forgetAll();
    auto save = lang::make<PxSave>();
    // A failed bind comes back as text with the reason, so a comparison in a test fails showing it
    // instead of seeing a plain null.
    if (!save->bind(name)) return lang::Dynamic("unreadable: " + save->bindError);
    return save->data.field(key);
}

std::shared_ptr<TestPlayState> PlayTest::start(const lang::Dynamic& loadArgument,
                                               const std::function<void(TestPlayState&)>& configure) {
    state = loadArgument.isNull() ? lang::make<TestPlayState>() : lang::make<TestPlayState>(loadArgument);
    if (configure) configure(*state);
    // Only requests the switch; the step that follows carries it out, so the hooks set by
    // `configure` are in place before loading begins.
    game->_requestedState = state;
    step();
    return state;
}

lang::Dynamic PlayTest::record(double x, double y, double angle, std::int32_t turn) {
    lang::Array columns;
    for (int c = 0; c < 64; ++c) {
        lang::Array cells;
        // Cells are stored column by column, with a solid border around an empty room: column 0 is
        // 16 ones, column 1 has ones only in rows 0 and 15.
        for (int r = 0; r < 16; ++r) cells.emplace_back(r == 0 || r == 15 || c == 0 || c == 63 ? 1 : 0);
        columns.push_back(lang::Dynamic::array(std::move(cells)));
    }
    return lang::Dynamic::object({
        {"songs", lang::Dynamic::array({"mothlight of freedom"})},
        {"escaped_dungeon", false},
        {"items", lang::Dynamic::array({"JumpyBoots"})},
        {"x", x},
        {"y", y},
        {"angle", angle},
        {"solids", lang::Dynamic::array(std::move(columns))},
        {"showed_compass", false},
        {"stomped", lang::Dynamic::array()},
        {"song", "mothlight of freedom"},
        {"turn", turn},
        {"explored", 3},
        {"showed_exit", false},
        {"smashed", lang::Dynamic::array()},
        {"showed_map", false},
        {"level", "caves_0,0"},
        {"total_solids", 200},
        {"pushable", lang::Dynamic(std::make_shared<lang::StringMap>())},
        {"clock", 42},
    });
}

void PlayTest::frames(int count) {
    for (int i = 0; i < count; ++i) {
        // Three frames last 17 + 17 + 16 = 50 ms, exactly 60 a second on a clock of whole
        // milliseconds. The counter carries on between calls, so frames(1) three times gives the
        // same times as frames(3).
        now += (_frame++ % 3 == 2) ? 16 : 17;
        stage->broadcastEnterFrame();
    }
}

// The key stays down for a whole frame so the game sees the press, and the second frame lets it
// see the release before the next tap.
void PlayTest::tap(int keyCode) {
    keyDown(keyCode, 0);
    frames(1);
    keyUp(keyCode, 0);
    frames(1);
}

}  // namespace playtest
