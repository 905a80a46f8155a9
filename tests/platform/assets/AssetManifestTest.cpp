/*
 * Feeds manifests, as text or as files, to the parser and checks the entries, the library root and
 * the errors that come out. A manifest's folder is joined with its rootPath to give the library
 * root, and each asset path is then resolved against that root, so the path tests build on one
 * another. Bad input has to surface as a lang::DataError that carries the file, the place inside
 * the JSON and the problem. The tables run row by row and go on after a failed row, with its label
 * in the trace.
 */
#include "platform/assets/AssetManifest.h"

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
    // A ".." removes the part before it and stays when there is none: "./a/b" with "../../c" drops
    // b, then a, and gives "./c", while ".." with "../x" has nothing to drop and gives "../../x".
    // A leading "./" is kept except where the result starts with "..", as in "./" with "../x".
    // Runs of slashes shrink to one, but the two after "http:" or "https:" stay.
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
    // The root is the manifest's folder and the rootPath joined as written; only the asset's path
    // is normalised, which takes "manifest/.." out of it.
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
    // The size is the figure the manifest declares, not a measurement: AssetsTest reads this asset
    // as "<map/>" and a newline, which is 7 bytes.
    EXPECT_EQ(map.size, 100);
    EXPECT_FALSE(map.preload);
    // An entry with a className is a built-in resource, so it has no path on disk.
    const auto& builtin = m.assets[7];
    EXPECT_TRUE(builtin.path.empty());
    EXPECT_EQ(builtin.className, "test/platform/note.txt");
}

TEST(AssetManifest, BadFilesNameTheFileAndTheProblem) {
    struct Case {
        const char* label;
        std::string file;
        // Each of these must occur somewhere in the error text; the wording around them is free.
        std::vector<std::string> mentions;
    };
    const Case cases[] = {
        {"missing", "platform/manifest/nothere.json", {"nothere.json", "cannot be opened"}},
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
            // Reached only when no error was thrown. It does not end the test, so the remaining
            // rows still run.
            ADD_FAILURE() << "no error";
        } catch (const lang::DataError& e) {
            std::string text = e.what();
            for (const auto& m : c.mentions) EXPECT_NE(text.find(m), std::string::npos) << text << " lacks " << m;
        }
    }
}

// Paths stay inside the library root: an absolute path, or ".." parts that
// climb above it, are refused with the entry named; sizes are whole numbers
// whose preloaded total stays a 64-bit count.
TEST(AssetManifest, RefusesPathsOutsideTheRootAndSizesPastTheRange) {
    // Puts the entries into a minimal manifest. The text may hold several entries separated by
    // commas, as the row on the preloaded total does.
    auto entry = [](const std::string& fields) { return "{\"assets\": [" + fields + "]}"; };
    // The depth below the root is followed part by part, and going under zero is refused even if
    // an earlier part went down: "a/./../../x" runs 1, 1, 0, -1. Back slashes separate parts as
    // well, so "a\..\..\x" runs 1, 0, -1. The paths in a pathGroup are held to the same rule and
    // named by their own index.
    struct Case {
        const char* label;
        std::string text;
        std::string place;
        std::string problemPart;
    } cases[] = {
        {"parent of the root", entry(R"({"path": "../secret.txt", "type": "TEXT"})"), "assets[0].path",
         "found \"../secret.txt\", which leads outside the library root"},
        {"absolute", entry(R"({"path": "/etc/passwd", "type": "TEXT"})"), "assets[0].path", "leads outside"},
        {"back slashes", entry(R"({"path": "a\\..\\..\\x", "type": "TEXT"})"), "assets[0].path", "leads outside"},
        {"climbs after descending", entry(R"({"path": "a/./../../x", "type": "TEXT"})"), "assets[0].path",
         "leads outside"},
        {"path group", entry(R"({"id": "t", "path": "ok.txt", "pathGroup": ["b.txt", "../../b.txt"], "type": "TEXT"})"),
         "assets[0].pathGroup[1]", "leads outside"},
        {"negative size", entry(R"({"path": "a", "type": "TEXT", "size": -1})"), "assets[0].size",
         "found an integer -1, expected a whole number from 0 to 9223372036854775807"},
        {"size past 64 bits", entry(R"({"path": "a", "type": "TEXT", "size": 18446744073709551615})"),
         "assets[0].size", "expected a whole number from 0"},
        {"fractional size", entry(R"({"path": "a", "type": "TEXT", "size": 1.5})"), "assets[0].size",
         "found a number 1.5"},
        {"preloaded total past 64 bits",
         entry(R"({"id": "a", "path": "a", "type": "TEXT", "size": 9223372036854775807, "preload": true},
                  {"id": "b", "path": "b", "type": "TEXT", "size": 5},
                  {"id": "c", "path": "c", "type": "TEXT", "size": 1, "preload": true})"),
         "assets[2].size", "found 1, which takes the total size of the preloaded assets past 9223372036854775807"},
        {"number past the range of a double", R"({"version": 444444E444444, "assets": []})", "",
         "not valid JSON: [json.exception.out_of_range.406] number overflow"},
    };
    // In the row on the total, a brings the sum to 9223372036854775807, b is not preloaded and
    // adds nothing, and c's single byte goes past the range, so the error names assets[2]. The
    // last row fails inside the JSON library, before there is an entry to name, so its place is
    // empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        try {
            AssetManifest::parse(c.text, "lib/manifest.json");
            ADD_FAILURE() << "parsed";
        } catch (const lang::DataError& e) {
            // The text comes from memory; the name passed to parse is what the error reports.
            EXPECT_EQ(e.file(), "lib/manifest.json");
            EXPECT_EQ(e.place(), c.place);
            EXPECT_NE(e.problem().find(c.problemPart), std::string::npos) << e.problem();
        }
    }

    // "a/../b.txt" returns to the root without going below it, so it is accepted. The largest
    // 64-bit size is accepted too, as the limit itself is still in range.
    auto inside = AssetManifest::parse(
        entry(R"({"path": "a/../b.txt", "type": "TEXT"}, {"path": "./c/./d.txt", "type": "TEXT", "size": 9223372036854775807, "preload": true})"),
        "lib/manifest.json");
    ASSERT_EQ(inside.assets.size(), 2u);
    EXPECT_EQ(inside.assets[0].path, "lib/b.txt");
    EXPECT_EQ(inside.assets[1].path, "lib/c/d.txt");
    EXPECT_EQ(inside.assets[1].size, INT64_MAX);
}

// The library root may climb out of the manifest's folder into the game
// folder that holds it (as "../" does for "manifest/default.json"), no
// further; an absolute root is refused.
TEST(AssetManifest, TheRootPathStaysInTheGameFolder) {
    // Seen from game/manifest, one ".." reaches the game folder and is allowed. "../assets/../"
    // goes up, down and up again and ends there too, while "../assets/../../" ends one level above
    // and is refused. An accepted root is kept as joined, not normalised.
    struct Case {
        const char* rootPath;
        std::string root;  // empty: refused
    } cases[] = {
        {"", "game/manifest"},
        {"../", "game/manifest/../"},
        {"assets", "game/manifest/assets"},
        {"../assets/../", "game/manifest/../assets/../"},
        {"../../", ""},
        {"..\\..\\", ""},
        {"../assets/../../", ""},
        {"/etc", ""},
        {"\\etc", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rootPath);
        std::string json;  // the root path as a JSON string
        // Doubles each back slash, because a single one starts an escape in JSON: \etc is written
        // as \\etc and parsed back to \etc.
        for (const char* ch = c.rootPath; *ch; ++ch) json += *ch == '\\' ? std::string("\\\\") : std::string(1, *ch);
        const std::string text = R"({"rootPath": ")" + json + R"(", "assets": []})";
        try {
            auto m = AssetManifest::parse(text, "game/manifest/default.json");
            // A row that should be refused but parses fails here, since its expected root is the
            // empty string.
            EXPECT_EQ(m.libraryRoot, c.root);
            // The game folder is the parent of the manifest's folder, whatever the root path says.
            EXPECT_EQ(m.gameFolder, "game/manifest/..");
        } catch (const lang::DataError& e) {
            // Getting here with a row that expects a root is the failure; the error text then says
            // why it was refused.
            EXPECT_EQ(c.root, "") << e.what();
            EXPECT_EQ(e.place(), "rootPath");
            EXPECT_NE(e.problem().find("which leads outside the game folder \"game/manifest/..\""), std::string::npos)
                << e.problem();
        }
    }
}

// Parsing only records the type and its arguments. Whether the type exists is found out when the
// library is opened, which AssetsTest checks with this same manifest.
TEST(AssetManifest, LibraryTypeAndArgumentsAreRead) {
    auto m = AssetManifest::fromFile(testsupport::dataPath("platform/manifest/libtype.json"));
    EXPECT_EQ(m.libraryType, "game.CustomLibrary");
    ASSERT_EQ(m.libraryArgs.size(), 1u);
    EXPECT_EQ(m.libraryArgs[0], "x");
}
