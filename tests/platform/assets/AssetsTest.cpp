#include "platform/assets/Assets.h"

#include "lang/Exception.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/BitmapData.h"
#include "platform/assets/BuiltinResources.h"
#include "platform/app/Log.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

using platform::AssetType;
using platform::Assets;

namespace {

const unsigned char kAssetsNote[] = {'b', 'u', 'i', 'l', 't', '-', 'i', 'n'};

class AssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::BuiltinResources::add("test/platform/note.txt", kAssetsNote, sizeof(kAssetsNote));
        Assets::unloadLibraries();
        platform::Log::setSink([this](const std::string& l) { log.push_back(l); });
    }
    void TearDown() override {
        platform::Log::setSink(nullptr);
        Assets::unloadLibraries();
    }
    void useManifest(const std::string& name, const std::string& library = "default") {
        Assets::libraryPaths()[library] = testsupport::dataPath("platform/manifest/" + name);
    }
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

TEST_F(AssetsTest, KnownAssetWithMissingFileIsAbsent) {
    useManifest("default.json");
    Assets::loadLibrary("default");
    EXPECT_EQ(Assets::getFont("gone.ttf"), nullptr);
    EXPECT_FALSE(Assets::getBytes("tune"));
    EXPECT_FALSE(log.empty());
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
    const Case cases[] = {
        {"missing file", "nothere.json", "Cannot parse asset manifest for library \"default\"", "cannot be opened"},
        {"empty file", "empty.json", "Cannot parse asset manifest for library \"default\"", "the manifest is empty"},
        {"unparsable", "broken.json", "Cannot parse asset manifest for library \"default\"", "not valid JSON"},
        {"library type", "libtype.json", "Cannot open library \"default\"", "Could not find library type"},
        {"unknown built-in", "badclass.json", "Cannot open library \"default\"", "not a resource built into"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Assets::unloadLibraries();
        log.clear();
        useManifest(c.manifest);
        EXPECT_EQ(failureOf([] { Assets::loadLibrary("default"); }), c.expected);
        ASSERT_FALSE(log.empty());
        EXPECT_NE(log.back().find(c.logged), std::string::npos) << log.back();
        if (c.manifest != "libtype.json") {
            EXPECT_NE(log.back().find("assets: " + testsupport::dataPath("platform/manifest/" + c.manifest)),
                      std::string::npos)
                << "names the file: " << log.back();
        }
        EXPECT_EQ(Assets::getLibrary("default"), nullptr);
    }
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
    EXPECT_EQ(library->bytesTotal(), 12);
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
    library->load([&](std::int64_t l, std::int64_t t) { progress.push_back({l, t}); });
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(progress[0], (std::pair<std::int64_t, std::int64_t>(12, 12)));
    EXPECT_TRUE(library->loaded());
}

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
    EXPECT_EQ(Assets::getBitmapData("tiny.png"), image) << "cached copy";
    Assets::removeBitmapData("tiny.png");
    EXPECT_FALSE(library->hasCachedImage("tiny.png"));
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
    EXPECT_NE(log[log.size() - 2].find("broken.png"), std::string::npos);
}

TEST_F(AssetsTest, BuiltinRegistrationByResourceId) {
    auto library = lang::make<platform::AssetLibrary>();
    library->registerBuiltin("test/platform/note.txt", AssetType::TEXT);
    Assets::registerLibrary("default", library);
    EXPECT_TRUE(Assets::exists("test/platform/note.txt", AssetType::TEXT));
    EXPECT_EQ(Assets::getText("test/platform/note.txt").value(), "built-in");
}
