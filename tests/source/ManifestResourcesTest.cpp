/*
 * Runs ManifestResources::init on the source tree and on temporary game folders, then checks the
 * shared state it leaves behind. Init settles the root path, registers the fonts and notes where
 * the default library's manifest lies; Assets::loadLibrary then reads that manifest, and after
 * that asset ids can be resolved and loaded. The libraries and the font registry are shared by the
 * whole program, so they are emptied around each test, and loops that call init repeatedly clear
 * what they need between cases. The last test compares the manifest with the files on disk, so the
 * two have to change together.
 */
#include "source/ManifestResources.h"

#include "lang/Exception.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "platform/assets/DataFolder.h"
#include "platform/display/BitmapData.h"
#include "platform/text/Font.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using platform::AssetType;
using platform::Assets;

namespace {

class ManifestResourcesTest : public ::testing::Test {
protected:
    // A "default" library left by an earlier test would make init take it as already loaded, and
    // leftover fonts would upset the counts.
    void SetUp() override {
        Assets::unloadLibraries();
        platform::Font::clearRegistry();
    }
    // Later tests in the same program must not find this test's libraries or fonts.
    void TearDown() override {
        Assets::unloadLibraries();
        platform::Font::clearRegistry();
    }
    // The trailing slash is needed: paths are made by joining the root and a relative path as
    // plain text, as in root + "manifest/default.json".
    lang::Dynamic projectRoot() { return lang::Dynamic::object({{"rootPath", testsupport::sourceDir() + "/"}}); }
};

}  // namespace

TEST_F(ManifestResourcesTest, RegistersTheFourFontsInOrderAndNamesTheDefaultLibrary) {
    ManifestResources::init(projectRoot());
    EXPECT_EQ(ManifestResources::rootPath, testsupport::sourceDir() + "/");
    auto fonts = platform::Font::enumerateFonts();
    ASSERT_EQ(fonts.size(), 4u);
    EXPECT_EQ(fonts[0]->fontName, "Pennrook - Picory Regular");
    EXPECT_EQ(fonts[1]->fontName, "Pennrook - Little League Regular");
    EXPECT_EQ(fonts[2]->fontName, "Pxl Small");
    EXPECT_EQ(fonts[3]->fontName, "Pxl Debug");
    // Init records the manifest's path but does not load the library. Its name therefore goes into
    // preloadLibraryNames, and the list of loaded libraries stays empty.
    EXPECT_EQ(Assets::libraryPaths()["default"], testsupport::sourceDir() + "/manifest/default.json");
    EXPECT_EQ(ManifestResources::preloadLibraryNames, std::vector<std::string>{"default"});
    EXPECT_TRUE(ManifestResources::preloadLibraries.empty());
}

TEST_F(ManifestResourcesTest, AnAlreadyLoadedLibraryIsPreloadedAsIs) {
    // An empty library will do, since the test looks at which object is handed on and not at its
    // contents.
    auto library = lang::make<platform::AssetLibrary>();
    Assets::registerLibrary("default", library);
    ManifestResources::init(projectRoot());
    ASSERT_EQ(ManifestResources::preloadLibraries.size(), 1u);
    EXPECT_EQ(ManifestResources::preloadLibraries[0], library);
    // A library goes into one list or the other: as it is already loaded, its name must not be
    // queued for loading again.
    EXPECT_TRUE(ManifestResources::preloadLibraryNames.empty());
}

// The game runs from any folder: its root is the data folder found from
// where the program is (for this test program, the source tree), and a root
// given relative is taken there too, never in the working directory.
TEST_F(ManifestResourcesTest, TheRootIsTheDataFolderWhateverTheWorkingDirectory) {
    // Ends in a slash, as the expected paths below are joined straight onto it.
    const std::string folder = platform::DataFolder::path();
    struct Case {
        const char* label;
        lang::Dynamic config;
        std::string root;
    } cases[] = {
        {"no config", lang::Dynamic(), folder},
        {"a relative root", lang::Dynamic::object({{"rootPath", "./"}}), folder + "./"},
    };
    // The working directory belongs to the whole process, so it has to be put back for the tests
    // that follow.
    const auto previous = std::filesystem::current_path();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // SetUp runs once per test, not per case. Without this, the library loaded by the first
        // case would be taken as preloaded in the second, and the fonts would add up.
        Assets::unloadLibraries();
        platform::Font::clearRegistry();
        std::filesystem::current_path(testsupport::tempDir("manifest-root"));
        std::string error;
        std::shared_ptr<platform::AssetLibrary> library;
        // Exceptions are held as text so that the working directory is restored on failure too.
        // Loading the library belongs inside as well, because reading the manifest must not depend
        // on the working directory either.
        try {
            ManifestResources::init(c.config);
            library = Assets::loadLibrary("default");
        } catch (const lang::Exception& e) {
            error = e.what();
        }
        // Comes before the checks, since a failing ASSERT leaves the test at once.
        std::filesystem::current_path(previous);
        EXPECT_EQ(error, "");
        EXPECT_EQ(ManifestResources::rootPath, c.root);
        EXPECT_EQ(platform::Font::enumerateFonts().size(), 4u);
        EXPECT_EQ(Assets::libraryPaths()["default"], c.root + "manifest/default.json");
        ASSERT_NE(library, nullptr);
        // The root keeps its "./" as given, but the path of an asset comes out without it, the
        // same in both cases.
        EXPECT_EQ(Assets::getPath("assets/fonts/Picory.ttf"), folder + "assets/fonts/Picory.ttf");
    }
}

TEST_F(ManifestResourcesTest, TheTitleFontsAreReadOnlyFromInsideTheGameFolder) {
    // As every asset: a font file whose links lead outside the game folder
    // is not read, one whose links stay inside is.
    namespace fs = std::filesystem;
    // Made absolute because a relative link target is read from the link's own folder, not from
    // the working directory.
    const fs::path real = fs::absolute(fs::path(testsupport::sourceDir()) / "assets" / "fonts");
    struct Case {
        const char* label;
        bool linkLeavesTheFolder;
    };
    for (const Case& c : {Case{"a link to a font outside", true}, Case{"a link to a font inside", false}}) {
        SCOPED_TRACE(c.label);
        platform::Font::clearRegistry();
        // Must be an empty folder in both cases: copy_file and create_symlink throw when their
        // target already exists.
        const fs::path game = testsupport::tempDir("font-root");
        fs::create_directories(game / "assets" / "fonts");
        fs::create_directories(game / "shared");
        // A real copy, so the link for Picory.ttf is the one thing that differs between the cases.
        fs::copy_file(real / "LittleLeague.ttf", game / "assets" / "fonts" / "LittleLeague.ttf");
        fs::copy_file(real / "Picory.ttf", game / "shared" / "Picory.ttf");
        const fs::path picory = game / "assets" / "fonts" / "Picory.ttf";
        // The inner link is relative to assets/fonts, so "../../shared" climbs to the game folder
        // and goes down into shared without leaving it.
        fs::create_symlink(c.linkLeavesTheFolder ? real / "Picory.ttf" : fs::path("../../shared/Picory.ttf"), picory);
        const std::string root = game.string() + "/";
        try {
            ManifestResources::init(lang::Dynamic::object({{"rootPath", root}}));
            // Reached when init did not throw, which is right for the inside link alone. The catch
            // block makes the opposite check, so neither outcome can pass in the wrong case.
            EXPECT_FALSE(c.linkLeavesTheFolder) << "read through a link that leaves the game folder";
            EXPECT_NE(platform::Font::find("Pennrook - Picory Regular"), nullptr);
        } catch (const lang::DataError& e) {
            EXPECT_TRUE(c.linkLeavesTheFolder) << e.what();
            // The error names the file as it was asked for, through the link; where the link
            // really leads is in the problem text.
            EXPECT_EQ(e.file(), root + "assets/fonts/Picory.ttf");
            // The message gives paths with links followed, so the expected ones go through
            // canonical too. Otherwise a temporary folder that itself lies behind a link would not
            // match.
            EXPECT_EQ(e.problem(), "leads to \"" + fs::canonical(real / "Picory.ttf").string() +
                                       "\" once links are followed, outside the folder \"" +
                                       fs::canonical(game).string() + "\" it must lie in");
            EXPECT_TRUE(platform::Font::enumerateFonts().empty()) << "nothing registered";
        }
    }
}

TEST_F(ManifestResourcesTest, TheGameManifestResolvesItsAssets) {
    ManifestResources::init(projectRoot());
    auto library = Assets::loadLibrary("default");
    ASSERT_NE(library, nullptr);
    struct Case {
        const char* id;
        AssetType type;
    };
    const Case listed[] = {
        {"pxl/images/logo/default.png", AssetType::IMAGE}, {"pxl/images/ui/button.png", AssetType::IMAGE},
        {"pxl/sounds/beep.ogg", AssetType::SOUND},         {"pxl/sounds/pxl.ogg", AssetType::MUSIC},
        {"assets/fonts/LittleLeague.ttf", AssetType::FONT}, {"assets/fonts/Picory.ttf", AssetType::FONT},
    };
    for (const auto& c : listed) {
        SCOPED_TRACE(c.id);
        EXPECT_TRUE(Assets::exists(c.id, c.type));
        auto bytes = Assets::getBytes(c.id);
        ASSERT_NE(bytes, nullptr);
        EXPECT_FALSE(bytes->empty());
    }
    EXPECT_NE(Assets::getImage("pxl/images/logo/default.png"), nullptr);
    auto font = Assets::getFont("assets/fonts/LittleLeague.ttf");
    ASSERT_NE(font, nullptr);
    // Compares pointers: looking the font up by its own name must give the object the asset
    // library returned, not a second copy.
    EXPECT_EQ(platform::Font::find(font->fontName), font);
    EXPECT_EQ(Assets::getPath("assets/fonts/Picory.ttf"), testsupport::sourceDir() + "/assets/fonts/Picory.ttf");
}

// Every file built into the program (all of pxl/embedded/ but licence and
// read-me files, as the build embeds them) is listed under "pxl/" + its path
// with the type its users ask for and its built-in class, and loads through
// the asset library from the program's own copy.
TEST_F(ManifestResourcesTest, TheManifestListsEveryBuiltInFileAndEachLoads) {
    ManifestResources::init(projectRoot());
    auto library = Assets::loadLibrary("default");
    ASSERT_NE(library, nullptr);
    struct Kind {
        const char* extension;
        AssetType type;
    };
    const Kind kinds[] = {{".png", AssetType::IMAGE}, {".ttf", AssetType::FONT}, {".ogg", AssetType::SOUND},
                          {".xml", AssetType::TEXT}};
    namespace fs = std::filesystem;
    const fs::path embedded = fs::path(testsupport::sourceDir()) / "pxl" / "embedded";
    std::vector<std::string> ids;
    // Walks the folder instead of using a fixed list, so a newly added file is checked without a
    // change here.
    for (const auto& file : fs::recursive_directory_iterator(embedded)) {
        std::string base = file.path().filename().string();
        // rfind with position 0 tests for a prefix, so "LICENSE.txt" and "README.md" are both
        // skipped.
        if (!file.is_regular_file() || base.rfind("LICENSE", 0) == 0 || base.rfind("README", 0) == 0) continue;
        // For example, images/ui/button.png below the embedded folder becomes
        // "pxl/images/ui/button.png". generic_string keeps forward slashes on all platforms, as
        // the manifest's ids have them.
        ids.push_back("pxl/" + file.path().lexically_relative(embedded).generic_string());
    }
    // Directory iteration has no fixed order; sorting makes failures appear in the same order on
    // each run.
    std::sort(ids.begin(), ids.end());
    // Without this, an empty folder would pass with nothing checked.
    ASSERT_FALSE(ids.empty());
    for (const auto& id : ids) {
        SCOPED_TRACE(id);
        const Kind* kind = nullptr;
        // Compares the end of the id with each extension. The length test comes first because the
        // subtraction would wrap round for an id shorter than the extension.
        for (const auto& k : kinds)
            if (id.size() > std::strlen(k.extension) &&
                id.compare(id.size() - std::strlen(k.extension), std::string::npos, k.extension) == 0)
                kind = &k;
        // Stops the test here, as kind is dereferenced below. A new file type needs a row in kinds
        // and, unless its bytes start with "OggS", a case in the switch.
        ASSERT_NE(kind, nullptr) << "a built-in file of a kind the program does not load";
        const platform::AssetEntry* entry = library->entry(id);
        ASSERT_NE(entry, nullptr) << "not listed in manifest/default.json";
        EXPECT_EQ(entry->type, kind->type);
        EXPECT_EQ(entry->className, id);
        EXPECT_TRUE(Assets::exists(id, kind->type));
        // Being listed is not enough: the file is also loaded through the getter for its type, to
        // show that its contents can be used.
        switch (kind->type) {
            case AssetType::IMAGE: {
                auto image = Assets::getImage(id);
                ASSERT_NE(image, nullptr);
                EXPECT_GT(image->width() * image->height(), 0);
                break;
            }
            case AssetType::FONT:
                EXPECT_NE(Assets::getFont(id), nullptr);
                break;
            case AssetType::TEXT: {
                auto text = Assets::getText(id);
                ASSERT_TRUE(text.has_value());
                EXPECT_NE(text->find("<data>"), std::string::npos);
                break;
            }
            // Sounds end up here. An Ogg stream starts with the four letters "OggS"; the size is
            // asserted first so that begin() + 4 stays within the data.
            default: {
                auto bytes = Assets::getBytes(id);
                ASSERT_NE(bytes, nullptr);
                ASSERT_GE(bytes->size(), 4u);
                EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 4), "OggS");
            }
        }
    }
}
