/*
 * Runs Preloader against libraries given as objects and by name, checking the progress it reports
 * and the errors it throws. Names are resolved through the paths registered in Assets, which is
 * static state, so the fixture unloads it before and after each test.
 */
#include "platform/app/Preloader.h"

#include "lang/Exception.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "platform/assets/BuiltinResources.h"
#include "platform/app/Log.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

using platform::Assets;
using platform::Preloader;

namespace {

// A single byte with no terminator, so its length has to be passed along with it. It sits at
// namespace scope and outlives every test that uses the resource.
const unsigned char kPreloaderNote[] = {'n'};

class PreloaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::BuiltinResources::add("test/platform/note.txt", kPreloaderNote, sizeof(kPreloaderNote));
        Assets::unloadLibraries();
        // Swallows log output, which the failing loads would otherwise mix into the test report.
        platform::Log::setSink([](const std::string&) {});
    }
    void TearDown() override {
        platform::Log::setSink(nullptr);
        Assets::unloadLibraries();
    }
};

}  // namespace

TEST_F(PreloaderTest, LoadsNamedLibrariesReportingProgressThenCompletes) {
    Assets::libraryPaths()["default"] = testsupport::dataPath("platform/manifest/default.json");
    auto extra = lang::make<platform::AssetLibrary>();
    platform::AssetEntry e;
    e.id = "extra.txt";
    e.path = testsupport::dataPath("platform/assets/text/hello.txt");
    e.type = platform::AssetType::TEXT;
    // The size declared here is what progress counts for this entry.
    e.size = 30;
    e.preload = true;
    extra->addEntry(e);

    auto preloader = lang::make<Preloader>();
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
    int completions = 0;
    preloader->onProgress.add([&](std::int64_t l, std::int64_t t) { progress.push_back({l, t}); });
    preloader->onComplete.add([&] { ++completions; });
    preloader->addLibrary(extra);
    preloader->addLibraryName("default");
    preloader->load();

    EXPECT_TRUE(preloader->complete());
    EXPECT_EQ(completions, 1);
    ASSERT_NE(Assets::getLibrary("default"), nullptr);
    EXPECT_TRUE(Assets::getLibrary("default")->loaded());
    // The extra library brings 30 and the default one the other 12, making 42. The total is
    // already 42 in the first report, so the named library's sizes must be known before any
    // progress is sent.
    const std::vector<std::pair<std::int64_t, std::int64_t>> expected = {{30, 42}, {42, 42}};
    EXPECT_EQ(progress, expected);
}

// Each row makes load() throw for a different reason: a manifest that does not parse, a library
// that cannot be opened, and a name with no path registered.
TEST_F(PreloaderTest, FailuresCarryThePreloaderPrefixAndDoNotComplete) {
    struct Case {
        const char* label;
        std::string manifest;
        std::string expectedStart;
    };
    const Case cases[] = {
        {"unparsable", "broken.json",
         "[platformkit.utils.Preloader] ERROR: Cannot parse asset manifest for library \"default\""},
        {"library type", "libtype.json", "[platformkit.utils.Preloader] ERROR: Cannot open library \"default\""},
        {"no path", "", "[platformkit.utils.Preloader] ERROR: There is no asset library with an ID of \"default\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Also drops the path set by the previous row; the "no path" row depends on finding none.
        Assets::unloadLibraries();
        if (!c.manifest.empty())
            Assets::libraryPaths()["default"] = testsupport::dataPath("platform/manifest/" + c.manifest);
        auto preloader = lang::make<Preloader>();
        int completions = 0;
        preloader->onComplete.add([&] { ++completions; });
        preloader->addLibraryName("default");
        try {
            preloader->load();
            // Reached only if load() returned normally, which is itself a failure here.
            ADD_FAILURE() << "no error";
        } catch (const lang::Exception& e) {
            // A find() result of 0 means the message starts with the expected text; whatever
            // follows it may vary.
            EXPECT_EQ(std::string(e.what()).find(c.expectedStart), 0u) << e.what();
        }
        EXPECT_EQ(completions, 0);
        EXPECT_FALSE(preloader->complete());
    }
}
