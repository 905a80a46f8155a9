// Every id the game can ask for is in the manifest and loads through the
// asset library; every file under assets/ is in the manifest as it is.
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/text/Font.h"
#include "tests/source/content/GameAssets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

using platform::AssetType;
using platform::Assets;

namespace {

// Checks the manifest from both sides: against the files on disk, and against the ids that code,
// layouts and run-time composition ask for. SetUp builds a new library from the manifest for each
// fixture test and registers it as the default, and the tests query it through the shared library
// pointer. The expected ids come from the gameassets helpers. The two scanner tests pin down what
// those helpers extract, because the last test is only as good as the ids they find.
class AssetIdsTest : public ::testing::Test {
protected:
    // Libraries and fonts are cleared before loading as well as in TearDown, so nothing registered
    // earlier in the same process can answer for this manifest. The fatal assertion on the library
    // makes gtest skip the test body when loading fails, which is why the tests dereference it
    // without a check.
    void SetUp() override {
        Assets::unloadLibraries();
        platform::Font::clearRegistry();
        auto m = gameassets::manifest();
        library = platform::AssetLibrary::fromManifest(m, gameassets::root() + "manifest/default.json");
        ASSERT_NE(library, nullptr);
        Assets::registerLibrary("default", library);
    }
    void TearDown() override {
        Assets::unloadLibraries();
        platform::Font::clearRegistry();
    }
    std::shared_ptr<platform::AssetLibrary> library;
};

// Works out the expected type from the path alone, so the manifest's own type is never compared
// with itself. An .ogg depends on its folder: under assets/music/ it is MUSIC, elsewhere SOUND.
// Any ending not named here counts as TEXT, so a new kind of binary asset needs its own line.
AssetType typeOfFile(const std::string& file) {
    if (file.ends_with(".png")) return AssetType::IMAGE;
    if (file.ends_with(".ttf")) return AssetType::FONT;
    if (file.ends_with(".wav")) return AssetType::SOUND;
    if (file.ends_with(".ogg")) return file.starts_with("assets/music/") ? AssetType::MUSIC : AssetType::SOUND;
    return AssetType::TEXT;
}

}  // namespace

TEST_F(AssetIdsTest, EveryFileUnderAssetsIsListedWithItsTypeAndTrueSize) {
    const auto files = gameassets::filesUnder("assets");
    // With no files the loop below would pass without checking anything.
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        SCOPED_TRACE(file);
        const auto* e = library->entry(file);
        // Fatal because the next lines dereference the entry; a wrong type or size is only
        // recorded and the loop goes on.
        ASSERT_NE(e, nullptr) << "not in the manifest";
        EXPECT_EQ(e->type, typeOfFile(file));
        EXPECT_EQ(e->size, static_cast<std::int64_t>(std::filesystem::file_size(gameassets::root() + file)));
    }
    // The opposite direction: an entry left behind after its file was deleted or renamed. Ids
    // outside assets/ are skipped, as in the load test below.
    for (const auto& id : library->list()) {
        if (!id.starts_with("assets/")) continue;
        EXPECT_TRUE(std::filesystem::exists(gameassets::root() + id)) << id << " is listed but has no file";
    }
}

TEST_F(AssetIdsTest, EveryListedGameAssetLoads) {
    for (const auto& id : library->list()) {
        if (!id.starts_with("assets/")) continue;
        SCOPED_TRACE(id);
        // The ids come from the library's own list, so the entry is used without a null check. The
        // listed type picks the loader, so a wrong type in the manifest can show up here as a
        // failed load.
        switch (library->entry(id)->type) {
        case AssetType::IMAGE: EXPECT_NE(library->getImage(id, false), nullptr); break;
        case AssetType::FONT: EXPECT_NE(library->getFont(id), nullptr); break;
        case AssetType::SOUND:
        case AssetType::MUSIC: EXPECT_NE(library->getSound(id, false), nullptr); break;
        // Asks only that a value came back, whatever the text holds.
        default: EXPECT_TRUE(library->getText(id).has_value()); break;
        }
    }
}

// The ids the game composes at run time.
TEST_F(AssetIdsTest, ComposedIdsAreListed) {
    struct Case {
        std::string id;
        AssetType type;
    };
    // Collected first and checked in one loop, so each source of names only has to build its ids.
    // A name that occurs twice is merely looked up twice.
    std::vector<Case> cases;
    for (const auto& s : gameassets::playerSheets()) cases.push_back({"assets/images/" + s + ".png", AssetType::IMAGE});
    for (const auto& z : gameassets::zones()) cases.push_back({"assets/images/bg_" + z + ".png", AssetType::IMAGE});
    for (const auto& s : gameassets::songs()) cases.push_back({"assets/music/" + s + ".ogg", AssetType::MUSIC});
    // Two devices by two actions give four ids, such as assets/gfx/ui/gamepad_jump.png.
    for (const char* device : {"gamepad_", "keyboard_"})
        for (const char* icon : {"jump", "cancel"})
            cases.push_back({std::string("assets/gfx/ui/") + device + icon + ".png", AssetType::IMAGE});
    for (const auto& d : gameassets::decorNames())
        cases.push_back({"assets/images/decor_" + d + ".png", AssetType::IMAGE});
    // When no level is available its sprites are left out and the other cases still run.
    if (auto level = gameassets::level())
        for (const auto& a : level->sprites) cases.push_back({"assets/images/" + a + ".png", AssetType::IMAGE});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_NE(library->entry(c.id), nullptr) << "not in the manifest";
        EXPECT_EQ(library->entry(c.id)->type, c.type);
    }
}

// What the scanners below take from code and layouts.
TEST(AssetIdScannerTest, FindsWholeIdsAndSkipsPrefixes) {
    struct Case {
        std::string label, text;
        std::vector<std::string> expected;
    };
    // An empty expected list means the text must yield nothing. The last two rows mark the
    // boundaries: "assets are fine" has no slash after the word, and "data/assets/x.png" holds the
    // folder but does not start with it.
    const std::vector<Case> cases = {
        {"plain literal", R"(play("assets/sounds/jump.wav");)", {"assets/sounds/jump.wav"}},
        {"two on a line", R"(a("assets/a.png"); b("assets/b.png");)", {"assets/a.png", "assets/b.png"}},
        {"prefix completed by +", R"(load("assets/images/bg_" + zone + ".png");)", {}},
        {"prefix with space before +", R"(x = "assets/images/" + name;)", {}},
        {"folder literal", R"(root = "assets/music/";)", {}},
        {"not an asset", R"(log("assets are fine");)", {}},
        {"other folders", R"(open("data/assets/x.png");)", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Vector equality, so the order of the ids and their number count too.
        EXPECT_EQ(gameassets::literalIds(c.text), c.expected);
    }
}

TEST_F(AssetIdsTest, LayoutScannerAppliesTheLayoutPathRules) {
    // One element for each rule. A picture path goes under assets/gfx/, is lower-cased and gains
    // .png, so ui/Splash becomes assets/gfx/ui/splash.png. A font keeps its capitals and gains
    // .ttf. A raw: path loses that prefix and gains only .png.
    const auto ids = gameassets::layoutIds(
        R"(<data><sprite id="a" src="ui/Splash"/><button><graphic image="ui/buttons/button_secondary"/></button>)"
        R"(<font id="f" font="Picory"/><graphic src="raw:assets/images/level"/></data>)");
    // The flag is true for a font; the pairs stand in document order.
    const std::vector<std::pair<std::string, bool>> expected = {{"assets/gfx/ui/splash.png", false},
                                                                {"assets/gfx/ui/buttons/button_secondary.png", false},
                                                                {"assets/fonts/Picory.ttf", true},
                                                                {"assets/images/level.png", false}};
    EXPECT_EQ(ids, expected);
}

// Every whole id written in the game's code and every picture and font its
// layouts name is in the manifest.
TEST_F(AssetIdsTest, IdsInTheGameCodeAndLayoutsAreListed) {
    for (const auto& file : gameassets::filesUnder("source")) {
        // Other files under source/ are not scanned for ids.
        if (!file.ends_with(".cpp") && !file.ends_with(".h")) continue;
        for (const auto& id : gameassets::literalIds(gameassets::readText(file))) {
            SCOPED_TRACE(file + ": " + id);
            EXPECT_NE(library->entry(id), nullptr) << "not in the manifest";
        }
    }
    for (const auto& file : gameassets::filesUnder("assets/xml")) {
        // The flag from the scanner decides which type the manifest must give, so a font listed as
        // a picture fails too.
        for (const auto& [id, isFont] : gameassets::layoutIds(gameassets::readText(file))) {
            SCOPED_TRACE(file + ": " + id);
            ASSERT_NE(library->entry(id), nullptr) << "not in the manifest";
            EXPECT_EQ(library->entry(id)->type, isFont ? AssetType::FONT : AssetType::IMAGE);
        }
    }
}
