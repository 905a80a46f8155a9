/*
 * Loads asset libraries from manifests and reads text, bytes, images and sounds through the static
 * Assets calls. A test first records where a library's manifest lies, then loadLibrary parses and
 * opens it, and load() on the result reads the entries marked for preloading. Libraries and their
 * paths are shared by the whole process, so the fixture unloads them around each test and collects
 * the log for the checks. GameFolder builds a real folder tree with links, for the rules on
 * staying inside the library root and on how much may be read.
 */
#include "platform/assets/Assets.h"

#include "lang/Exception.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/BitmapData.h"
#include "platform/assets/BuiltinResources.h"
#include "platform/assets/FileInput.h"
#include "platform/app/Log.h"
#include "tests/TestSupport.h"
#include "tests/platform/display/AllocationPeak.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using platform::AssetType;
using platform::Assets;

namespace {

// There is no terminating zero, so the length of 8 bytes has to be passed along with the data.
const unsigned char kAssetsNote[] = {'b', 'u', 'i', 'l', 't', '-', 'i', 'n'};

class AssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::BuiltinResources::add("test/platform/note.txt", kAssetsNote, sizeof(kAssetsNote));
        Assets::unloadLibraries();
        // Set after the unloading, so that nothing logged by that ends up in the test's log.
        platform::Log::setSink([this](const std::string& l) { log.push_back(l); });
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture and must be gone before the fixture is
        // destroyed.
        platform::Log::setSink(nullptr);
        Assets::unloadLibraries();
    }
    // Only records the path. The manifest is read when loadLibrary is called, so a bad one fails
    // there and not here.
    void useManifest(const std::string& name, const std::string& library = "default") {
        Assets::libraryPaths()[library] = testsupport::dataPath("platform/manifest/" + name);
    }
    // Returns the error's text so that a test can compare it whole, or a marker that matches no
    // expected text when nothing was thrown. Other exception types pass through and fail the test.
    std::string failureOf(const std::function<void()>& fn) {
        try {
            fn();
        } catch (const lang::Exception& e) {
            return e.what();
        }
        return "<no error>";
    }
    std::vector<std::string> log;
};

}  // namespace

TEST_F(AssetsTest, LoadsTheDefaultLibrary) {
    useManifest("default.json");
    EXPECT_EQ(Assets::getLibrary("default"), nullptr);
    auto library = Assets::loadLibrary("default");
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(Assets::getLibrary("default"), library);
    EXPECT_EQ(Assets::getText("assets/text/hello.txt").value(), "hello world\n");
    EXPECT_EQ(Assets::getText("assets/text/map.tmx").value(), "<map/>\n");
    EXPECT_EQ(Assets::getText("builtin/note.txt").value(), "built-in");
    // The part before the colon names the library; without it the id is looked up in "default".
    EXPECT_EQ(Assets::getText("default:builtin/note.txt").value(), "built-in");
    auto bytes = Assets::getBytes("data");
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes->size(), 9u);
    EXPECT_EQ((*bytes)[1], 1);
}

TEST_F(AssetsTest, TypeMatching) {
    useManifest("default.json");
    Assets::loadLibrary("default");
    struct Case {
        const char* label;
        std::string id;
        AssetType asked;
        bool expected;
    };
    // Sound and music stand in for each other, binary data may be read as text, and asking for
    // BINARY or NONE takes an entry of another type. An image does not pass as a font, nor text as
    // an image. The answer comes from the manifest and not the disk: gone.png exists here although
    // getImage finds no picture for it in a later test.
    const Case cases[] = {
        {"same type", "beep", AssetType::SOUND, true},
        {"sound asked as music", "beep", AssetType::MUSIC, true},
        {"music asked as sound", "tune", AssetType::SOUND, true},
        {"anything asked as binary", "beep", AssetType::BINARY, true},
        {"no type asked", "gone.png", AssetType::NONE, true},
        {"binary asked as text", "data", AssetType::TEXT, true},
        {"text asked as binary", "assets/text/hello.txt", AssetType::BINARY, true},
        {"text asked as image", "assets/text/hello.txt", AssetType::IMAGE, false},
        {"binary asked as image", "data", AssetType::IMAGE, false},
        {"sound asked as text", "beep", AssetType::TEXT, false},
        {"image asked as font", "gone.png", AssetType::FONT, false},
        {"unknown id", "nothing", AssetType::NONE, false},
        {"other library not loaded", "ui:button", AssetType::NONE, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Assets::exists(c.id, c.asked), c.expected);
    }
}

// An id that is known but has the wrong type gives the same message as an unknown id, naming the
// type that was asked for. A prefix that names no loaded library has a message of its own.
TEST_F(AssetsTest, UnknownIdsAndMismatchedTypesThrowTheAssetsError) {
    useManifest("default.json");
    Assets::loadLibrary("default");
    EXPECT_EQ(failureOf([] { Assets::getImage("x"); }),
              "[platformkit.utils.Assets] ERROR: There is no IMAGE asset with an ID of \"x\"");
    EXPECT_EQ(failureOf([] { Assets::getFont("assets/text/hello.txt"); }),
              "[platformkit.utils.Assets] ERROR: There is no FONT asset with an ID of \"assets/text/hello.txt\"");
    EXPECT_EQ(failureOf([] { Assets::getText("beep"); }),
              "[platformkit.utils.Assets] ERROR: There is no TEXT asset with an ID of \"beep\"");
    EXPECT_EQ(failureOf([] { Assets::getBytes("nothing"); }),
              "[platformkit.utils.Assets] ERROR: There is no BINARY asset with an ID of \"nothing\"");
    EXPECT_EQ(failureOf([] { Assets::getText("ui:layout"); }),
              "[platformkit.utils.Assets] ERROR: There is no asset library named \"ui\"");
}

// A known id whose file cannot be read gives null and a log line, where an unknown id throws.
// Callers therefore have to check the result as well.
TEST_F(AssetsTest, KnownAssetWithMissingFileIsAbsent) {
    useManifest("default.json");
    Assets::loadLibrary("default");
    EXPECT_EQ(Assets::getFont("gone.ttf"), nullptr);
    EXPECT_FALSE(Assets::getBytes("tune"));
    EXPECT_FALSE(log.empty());
    // The path comes from the manifest, so it is given even though the file could not be read. A
    // built-in resource has none.
    EXPECT_EQ(Assets::getPath("tune"), testsupport::dataPath("platform/assets/sounds/tune.ogg"));
    EXPECT_EQ(Assets::getPath("builtin/note.txt"), "");
}

// The failure texts are exactly the system's; what is wrong with which file
// is logged just before.
TEST_F(AssetsTest, LibraryLoadFailures) {
    struct Case {
        const char* label;
        std::string manifest;
        std::string expected;
        std::string logged;
    };
    // Two stages can fail: reading the manifest gives "Cannot parse", and setting up the library
    // from a manifest that did parse gives "Cannot open". The log line holds the detail that the
    // thrown text leaves out.
    const Case cases[] = {
        {"missing file", "nothere.json", "Cannot parse asset manifest for library \"default\"", "cannot be opened"},
        {"empty file", "empty.json", "Cannot parse asset manifest for library \"default\"", "the manifest is empty"},
        {"unparsable", "broken.json", "Cannot parse asset manifest for library \"default\"", "not valid JSON"},
        {"library type", "libtype.json", "Cannot open library \"default\"", "Could not find library type"},
        {"unknown built-in", "badclass.json", "Cannot open library \"default\"", "not a resource built into"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The log is emptied as well for each row, or a message left by the row before could
        // satisfy the checks.
        Assets::unloadLibraries();
        log.clear();
        useManifest(c.manifest);
        EXPECT_EQ(failureOf([] { Assets::loadLibrary("default"); }), c.expected);
        ASSERT_FALSE(log.empty());
        EXPECT_NE(log.back().find(c.logged), std::string::npos) << log.back();
        // The message for an unknown library type names the type and not the file.
        if (c.manifest != "libtype.json") {
            EXPECT_NE(log.back().find("assets: " + testsupport::dataPath("platform/manifest/" + c.manifest)),
                      std::string::npos)
                << "names the file: " << log.back();
        }
        // A load that fails must leave no half-made library registered.
        EXPECT_EQ(Assets::getLibrary("default"), nullptr);
    }
    // No path was recorded for "music", so this fails before any manifest is looked at, with a
    // third message.
    EXPECT_EQ(failureOf([] { Assets::loadLibrary("music"); }), "There is no asset library with an ID of \"music\"");
}

TEST_F(AssetsTest, UnknownLibraryTypeWarns) {
    useManifest("libtype.json");
    failureOf([] { Assets::loadLibrary("default"); });
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Could not find library type: game.CustomLibrary");
}

TEST_F(AssetsTest, PreloadCountsSizesAndKeepsTheLoadedCopy) {
    useManifest("default.json");
    auto library = Assets::loadLibrary("default");
    // Only preloaded entries count: hello.txt adds its 12 bytes, while map.tmx declares 100 but is
    // not preloaded.
    EXPECT_EQ(library->bytesTotal(), 12);
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
    library->load([&](std::int64_t l, std::int64_t t) { progress.push_back({l, t}); });
    // The single report comes once the file is in, so the loaded and total figures are already
    // equal at 12.
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(progress[0], (std::pair<std::int64_t, std::int64_t>(12, 12)));
    EXPECT_TRUE(library->loaded());
}

// Opening the library succeeds, because preloaded files are read by load() and not before. A
// missing one then throws, where the same gap on a later read would give null.
TEST_F(AssetsTest, PreloadOfAMissingFileFailsNamingIt) {
    useManifest("sub/preloadmissing.json");
    auto library = Assets::loadLibrary("default");
    std::string text = failureOf([&] { library->load(); });
    EXPECT_NE(text.find("missing.txt"), std::string::npos) << text;
    EXPECT_FALSE(library->loaded());
}

TEST_F(AssetsTest, ImagesDecodeAndAreCached) {
    useManifest("default.json");
    auto library = Assets::loadLibrary("default");
    auto image = Assets::getImage("tiny.png");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 2);
    EXPECT_EQ(image->height(), 2);
    // Compares the objects and not their pixels: both calls must hand out the same decoded image.
    EXPECT_EQ(Assets::getBitmapData("tiny.png"), image) << "cached copy";
    Assets::removeBitmapData("tiny.png");
    EXPECT_FALSE(library->hasCachedImage("tiny.png"));
    // With false as the second argument the image is decoded anew and left out of the cache.
    auto fresh = Assets::getImage("tiny.png", false);
    EXPECT_NE(fresh, image);
    EXPECT_FALSE(library->hasCachedImage("tiny.png")) << "not cached when asked not to";
}

TEST_F(AssetsTest, UnreadableImagesAreAbsent) {
    useManifest("default.json");
    Assets::loadLibrary("default");
    EXPECT_EQ(Assets::getImage("broken.png"), nullptr);
    EXPECT_EQ(Assets::getImage("gone.png"), nullptr);
    ASSERT_GE(log.size(), 2u);
    // Relies on gone.png logging a single line, which leaves the message about broken.png second
    // from the end.
    EXPECT_NE(log[log.size() - 2].find("broken.png"), std::string::npos);
}

// A library can also be filled in code, without a manifest. The resource's name then serves as the
// asset's id.
TEST_F(AssetsTest, BuiltinRegistrationByResourceId) {
    auto library = lang::make<platform::AssetLibrary>();
    library->registerBuiltin("test/platform/note.txt", AssetType::TEXT);
    Assets::registerLibrary("default", library);
    EXPECT_TRUE(Assets::exists("test/platform/note.txt", AssetType::TEXT));
    EXPECT_EQ(Assets::getText("test/platform/note.txt").value(), "built-in");
}

namespace {

// A game folder in a temporary directory: "manifest/<name>" and the files
// and links the test puts beside it, and a folder "outside" next to it.
class GameFolder {
public:
    // The folder "outside" is made beside "game" and not in it, so a link to it really leaves the
    // game folder.
    GameFolder() : _top(testsupport::tempDir("qb-game")) {
        ::mkdir(game().c_str(), 0700);
        ::mkdir((game() + "/manifest").c_str(), 0700);
        ::mkdir((game() + "/assets").c_str(), 0700);
        ::mkdir(outside().c_str(), 0700);
    }
    std::string game() const { return _top + "/game"; }
    std::string outside() const { return _top + "/outside"; }
    void write(const std::string& path, const std::string& text) const { std::ofstream(path) << text; }
    // `at` is relative to the game folder, but the target is stored as given, and a relative
    // target is resolved from the folder that holds the link. A failed assertion leaves only this
    // method, which has to return void for that, and not the test.
    void link(const std::string& target, const std::string& at) const {
        ASSERT_EQ(::symlink(target.c_str(), (game() + "/" + at).c_str()), 0) << at;
    }
    // Registers the manifest `text` as library "default".
    void useManifest(const std::string& text) const {
        write(game() + "/manifest/default.json", text);
        Assets::libraryPaths()["default"] = game() + "/manifest/default.json";
    }

private:
    std::string _top;
};

}  // namespace

// Files are read only from inside the library root once links are
// followed: a link in the game folder that leads out of it reads as a
// missing file, logged, whether the link is the file or a folder on its
// path; a link that stays inside is read. A music file is streamed only on
// the same terms.
TEST_F(AssetsTest, LinksOutOfTheLibraryRootAreNotFollowed) {
    GameFolder folder;
    folder.write(folder.outside() + "/secret.txt", "secret");
    folder.write(folder.outside() + "/song.ogg", "not read");
    folder.write(folder.game() + "/assets/ok.txt", "ok");
    folder.link(folder.outside() + "/secret.txt", "assets/out.txt");
    folder.link("ok.txt", "assets/in.txt");
    // From game/assets, "../../outside" leads to the folder beside the game, so the link stands
    // for a whole folder on the path of an asset.
    folder.link("../../outside", "assets/away");
    folder.link(folder.outside() + "/song.ogg", "assets/song.ogg");
    folder.useManifest(R"({"rootPath": "../", "assets": [
        {"id": "ok", "path": "assets/ok.txt", "type": "TEXT"},
        {"id": "in", "path": "assets/in.txt", "type": "TEXT"},
        {"id": "out", "path": "assets/out.txt", "type": "TEXT"},
        {"id": "away", "path": "assets/away/secret.txt", "type": "TEXT"},
        {"id": "group", "path": "assets/out.txt", "pathGroup": ["assets/away/secret.txt", "assets/ok.txt"], "type": "TEXT"},
        {"id": "song", "path": "assets/song.ogg", "type": "MUSIC"}]})");
    Assets::loadLibrary("default");
    // For "group" the path itself leads out, as does the first file of its pathGroup, so the
    // reading moves on to assets/ok.txt and gives "ok". One refused candidate does not end the
    // search.
    struct Case {
        const char* id;
        std::optional<std::string> text;
    } cases[] = {{"ok", "ok"}, {"in", "ok"}, {"out", std::nullopt}, {"away", std::nullopt}, {"group", "ok"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        log.clear();
        EXPECT_EQ(Assets::getText(c.id), c.text);
        // The call with a size limit has to refuse the same links. The limit of 100 is well above
        // these texts, so it plays no part.
        EXPECT_EQ(Assets::getText(c.id, 100, "a test file"), c.text);
        if (!c.text) {
            ASSERT_FALSE(log.empty());
            EXPECT_NE(log.front().find("once links are followed, outside the folder"), std::string::npos) << log.front();
        }
    }
    log.clear();
    // The file holds no real audio and would fail to decode anyway, so the log is what shows that
    // the link was the reason.
    EXPECT_EQ(Assets::getSound("song"), nullptr);
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.front().find("outside the folder"), std::string::npos) << log.front();

    // Marked for preloading, the same refused file makes load() throw instead of reading as
    // missing.
    folder.useManifest(R"({"rootPath": "../", "assets": [{"id": "out", "path": "assets/out.txt", "type": "TEXT", "preload": true}]})");
    auto library = Assets::loadLibrary("default");
    EXPECT_NE(failureOf([&] { library->load(); }).find("Cannot load asset \"out\""), std::string::npos);
}

// The library root itself must lie in the game folder once links are
// followed: a root path that stays inside as written but leads through a
// link to elsewhere is refused when the library is opened.
TEST_F(AssetsTest, ARootPathLeadingOutThroughALinkIsRefused) {
    GameFolder folder;
    folder.write(folder.outside() + "/passwd", "secret");
    folder.link(folder.outside(), "escape");
    // As written, "../escape/" is game/escape and passes the check made on the text of the path.
    // Only following the link shows that it ends outside, so the manifest parses and the opening
    // fails.
    folder.useManifest(R"({"rootPath": "../escape/", "assets": [{"id": "p", "path": "passwd", "type": "TEXT"}]})");
    EXPECT_EQ(failureOf([] { Assets::loadLibrary("default"); }), "Cannot open library \"default\"");
    ASSERT_FALSE(log.empty());
    // The expected path goes through realPath because the temporary folder may itself lie behind a
    // link.
    EXPECT_NE(log.back().find("(rootPath): found \"../escape/\", which leads to \"" +
                              platform::FileInput::realPath(folder.outside()) + "\" once links are followed"),
              std::string::npos)
        << log.back();

    // This one climbs out as written, so it is refused while parsing and the message is the other
    // one.
    folder.useManifest(R"({"rootPath": "../../outside/", "assets": []})");
    EXPECT_EQ(failureOf([] { Assets::loadLibrary("default"); }), "Cannot parse asset manifest for library \"default\"");
    EXPECT_NE(log.back().find("leads outside the game folder"), std::string::npos) << log.back();
}

// Entries that name one file share one preloaded copy: 1500 entries of a
// 1 MiB file cost 1 MiB, not 1.5 GB. Distinct files may hold at most
// MAX_PRELOAD_BYTES together, checked before each is read.
TEST_F(AssetsTest, PreloadingReadsEachFileOnceAndBoundsTheTotal) {
    GameFolder folder;
    folder.write(folder.game() + "/assets/big.bin", std::string(std::size_t(1) << 20, 'x'));
    folder.link("big.bin", "assets/again.bin");
    std::string entries;
    // The entries take turns with three spellings of one file: the plain path, one with "./" in
    // it, and the link. Sharing by the written path alone would keep more than one copy.
    for (int i = 0; i < 1500; ++i)
        entries += std::string(i ? "," : "") + R"({"id": "b)" + std::to_string(i) + R"(", "path": "assets/)" +
                   (i % 3 == 2 ? "again.bin" : i % 3 == 1 ? "./big.bin" : "big.bin") +
                   R"(", "type": "BINARY", "size": 1048576, "preload": true})";
    folder.useManifest(R"({"rootPath": "../", "assets": [)" + entries + "]}");
    auto library = Assets::loadLibrary("default");
    // Reset after the library is opened, so that parsing 1500 entries does not count towards the
    // growth.
    allocationpeak::reset();
    library->load();
    // One copy takes 1 MiB and the rest is room for bookkeeping. A copy for each of the three
    // spellings would already reach the limit.
    EXPECT_LT(allocationpeak::growth(), std::size_t(3) << 20);
    ASSERT_TRUE(library->loaded());
    // b0 uses the plain path and b1499 the link, as 1499 % 3 is 2. They must be the same object,
    // not just equal bytes.
    EXPECT_EQ(Assets::getBytes("b0"), Assets::getBytes("b1499"));
    EXPECT_EQ(Assets::getBytes("b0")->size(), std::size_t(1) << 20);

    // A one-byte file, then one (with nothing on disk) of the whole bound.
    folder.write(folder.game() + "/assets/small.bin", "s");
    folder.write(folder.game() + "/assets/hole.bin", "");
    // Extending an empty file this way sets its length without writing data, so the test needs no
    // 256 MiB on disk.
    ASSERT_EQ(::truncate((folder.game() + "/assets/hole.bin").c_str(), platform::AssetLibrary::MAX_PRELOAD_BYTES), 0);
    folder.useManifest(R"({"rootPath": "../", "assets": [
        {"id": "small", "path": "assets/small.bin", "type": "BINARY", "preload": true},
        {"id": "hole", "path": "assets/hole.bin", "type": "BINARY", "preload": true}]})");
    library = Assets::loadLibrary("default");
    allocationpeak::reset();
    // The sum is 1 + 268435456 = 268435457, one byte over. The manifest declares no sizes here, so
    // the figure has to come from the files.
    EXPECT_EQ(failureOf([&] { library->load(); }),
              "Cannot load asset \"hole\" of library \"default\" from \"" + Assets::getPath("hole") +
                  "\": the preloaded files would hold 268435457 bytes, more than the "
                  "268435456 they may hold together");
    // Growth under 1 MiB shows that the large file was refused before memory was taken for it.
    EXPECT_LT(allocationpeak::growth(), std::size_t(1) << 20);
    EXPECT_FALSE(library->loaded());
}

// A reader that asks for at most some bytes gets an error naming the file
// and the bound for larger data, from a file, a preloaded copy or a
// built-in resource alike.
TEST_F(AssetsTest, AReaderBoundRefusesLargerDataNamingTheFile) {
    GameFolder folder;
    folder.write(folder.game() + "/assets/ten.txt", "0123456789");
    folder.useManifest(R"({"rootPath": "../", "assets": [
        {"id": "file", "path": "assets/ten.txt", "type": "TEXT"},
        {"id": "copy", "path": "assets/ten.txt", "type": "TEXT", "preload": true},
        {"id": "note", "className": "test/platform/note.txt", "type": "TEXT"}]})");
    Assets::loadLibrary("default")->load();
    const std::string path = Assets::getPath("file");
    // The built-in resource has no path, so its error names the asset by its id, "note". It holds
    // 8 bytes, and the text file holds 10 digits.
    struct Case {
        const char* id;
        std::string file;
        std::size_t size;
    } cases[] = {{"file", path, 10}, {"copy", path, 10}, {"note", "note", 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Data of exactly the allowed size is still read; the limit one byte lower, just below, is
        // the first to refuse it.
        EXPECT_EQ(Assets::getText(c.id, c.size, "a test file")->size(), c.size);
        try {
            (void)Assets::getText(c.id, c.size - 1, "a test file");
            ADD_FAILURE() << "read";
        } catch (const lang::DataError& e) {
            EXPECT_EQ(e.file(), c.file);
            const std::string bound =
                "is larger than " + std::to_string(c.size - 1) + " bytes, the most a test file may hold";
            // Only the start of the message is compared, so text may follow it.
            EXPECT_EQ(e.problem().substr(0, bound.size()), bound);
        }
    }
}
