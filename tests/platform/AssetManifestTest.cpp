/*
 * Checks how manifest paths are joined and cleaned up, how entries and their defaults come out of
 * the JSON, and what a failed read reports. parse takes the text together with the path it counts
 * as read from, so the path rules can be checked without a file, while fromFile reads fixtures
 * found through testsupport::dataPath. In both, asset paths come back already resolved.
 */
#include "platform/AssetManifest.h"

#include "lang/Exception.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

using platform::AssetManifest;
using platform::AssetType;

TEST(AssetManifest, NormalisesPaths) {
    struct Case {
        const char* label;
        std::string root, path, expected;
    };
    // A ".." removes the part before it, so "./a/b" with "../../c" loses b, then a, and leaves
    // "./c". With no part left to remove, or another ".." before it, the ".." stays. A leading
    // "./" of the root survives unless the result starts with "..", and the two slashes after
    // http: or https: are not collapsed.
    const Case cases[] = {
        {"plain", "./manifest", "a/b.png", "./manifest/a/b.png"},
        {"root up one", "./manifest/../", "assets/images/bird.png", "./assets/images/bird.png"},
        {"backslashes", "./lib", "assets\\images\\bird.png", "./lib/assets/images/bird.png"},
        {"double slashes", "lib//x", "a//b", "lib/x/a/b"},
        {"slash runs", "lib", "a////b", "lib/a/b"},
        {"dot parts dropped", "./lib", "./a/./b", "./lib/a/b"},
        {"dot dot removes part", "./a/b", "../../c", "./c"},
        {"dot dot kept when nothing before", "..", "../x", "../../x"},
        {"dot dot after dot dot kept", "../..", "./x", "../../x"},
        {"leading dot dot then part", "./", "../x", "../x"},
        {"no dot slash keeps dots", "lib", "a..b/c.d", "lib/a..b/c.d"},
        {"empty root", "", "a/b", "a/b"},
        {"http keeps scheme slashes", "http://host//dir", "a//b", "http://host/dir/a/b"},
        {"https keeps scheme slashes", "https://h", "x", "https://h/x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(AssetManifest::resolvePath(c.root, c.path), c.expected);
    }
}

TEST(AssetManifest, RootPathIsRelativeToTheManifestDirectory) {
    auto m = AssetManifest::parse(
        R"({"rootPath": "../", "assets": [{"id": "assets/images/bird.png", "path": "assets/images/bird.png", "type": "IMAGE"}]})",
        "./manifest/default.json");
    // The root is the manifest's directory and rootPath joined as they stand; the ".." is worked
    // out when an asset path is resolved, which turns "./manifest/../" into "./".
    EXPECT_EQ(m.libraryRoot, "./manifest/../");
    ASSERT_EQ(m.assets.size(), 1u);
    EXPECT_EQ(m.assets[0].path, "./assets/images/bird.png");
}

TEST(AssetManifest, ReadsEntriesAndDefaults) {
    auto m = AssetManifest::fromFile(testsupport::dataPath("platform/manifest/default.json"));
    EXPECT_EQ(m.name, "default");
    ASSERT_EQ(m.assets.size(), 10u);
    const auto& hello = m.assets[0];
    EXPECT_EQ(hello.id, "assets/text/hello.txt");
    EXPECT_EQ(hello.type, AssetType::TEXT);
    EXPECT_EQ(hello.size, 12);
    EXPECT_TRUE(hello.preload);
    EXPECT_EQ(hello.path, testsupport::dataPath("platform/assets/text/hello.txt"));
    const auto& map = m.assets[1];
    EXPECT_EQ(map.id, "assets/text/map.tmx") << "an entry without id is known by its path";
    EXPECT_EQ(map.size, 100);
    EXPECT_FALSE(map.preload);
    const auto& builtin = m.assets[7];
    // This entry has a className and no path; the path must stay empty rather than be resolved to
    // the root directory.
    EXPECT_TRUE(builtin.path.empty());
    EXPECT_EQ(builtin.className, "test/platform/note.txt");
}

TEST(AssetManifest, BadFilesNameTheFileAndTheProblem) {
    struct Case {
        const char* label;
        std::string file;
        std::vector<std::string> mentions;
    };
    const Case cases[] = {
        {"missing", "platform/manifest/nothere.json", {"nothere.json", "missing"}},
        {"empty", "platform/manifest/empty.json", {"empty.json", "empty"}},
        {"blank", "platform/manifest/blank.json", {"blank.json", "empty"}},
        {"unparsable", "platform/manifest/broken.json", {"broken.json", "not valid JSON"}},
        {"not an object", "platform/manifest/notobject.json", {"notobject.json", "found an array, expected a JSON object"}},
        {"unknown type", "platform/manifest/badtype.json", {"badtype.json", "assets[1].type", "\"PICTURE\"", "IMAGE"}},
        {"no id nor path", "platform/manifest/noid.json", {"noid.json", "assets[0]", "neither \"id\" nor \"path\""}},
        {"size not a number", "platform/manifest/badsize.json", {"badsize.json", "assets[0].size", "found a string"}},
        {"serialized assets", "platform/manifest/serialized.json", {"serialized.json", "not supported"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        try {
            AssetManifest::fromFile(testsupport::dataPath(c.file));
            // Reached when fromFile returns normally. The failure is recorded and the loop goes
            // on, while an exception other than DataError is not caught here and ends the test.
            ADD_FAILURE() << "no error";
        } catch (const lang::DataError& e) {
            std::string text = e.what();
            // Each fragment is searched for by itself, so the wording around it may change as long
            // as the file name and the cause stay in the message.
            for (const auto& m : c.mentions) EXPECT_NE(text.find(m), std::string::npos) << text << " lacks " << m;
        }
    }
}

TEST(AssetManifest, LibraryTypeAndArgumentsAreRead) {
    auto m = AssetManifest::fromFile(testsupport::dataPath("platform/manifest/libtype.json"));
    EXPECT_EQ(m.libraryType, "game.CustomLibrary");
    ASSERT_EQ(m.libraryArgs.size(), 1u);
    EXPECT_EQ(m.libraryArgs[0], "x");
}
