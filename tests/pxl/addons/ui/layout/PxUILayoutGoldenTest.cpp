// Layouts built with the real builders: the built-in layouts' widget trees
// (the popup and the loading screen in each of their modes, the sample:
// tests/data/ui/default*.tree), and a layout holding every element
// kind (tests/data/ui/every_element.xml) drawn headless in blit mode and
// compared pixel for pixel with tests/data/ui/widgets/every_element.png.
// QB_UPDATE_GOLDEN=1 rewrites both references; read the difference before
// committing it.

#include "platform/assets/AssetType.h"
#include "platform/display/BitmapData.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/addons/ui/layout/U.h"
#include "pxl/system/frontEnds/CameraFrontEnd.h"
#include "tests/TestSupport.h"
#include "tests/pxl/BlitGolden.h"
#include "tests/pxl/addons/ui/layout/BuilderTestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

class PxUILayoutGoldenTest : public buildertest::BuilderTest {
protected:
    void SetUp() override {
        BuilderTest::SetUp();
        // A 16 x 16 panel with a 4 pixel rim, and an 8 x 8 icon.
        addImage("assets/gfx/panel.png", 16, 16, [](int x, int y) {
            bool rim = x < 4 || y < 4 || x > 11 || y > 11;
            return rim ? 0xFF5060A0u : 0xFFD0D8F0u;
        });
        addImage("assets/gfx/icon.png", 8, 8, [](int x, int y) {
            return (x + y) % 4 < 2 ? 0xFFF0A030u : 0xFF803010u;
        });
    }

    std::shared_ptr<PxUI> loadEveryElement() {
        auto ui = lang::make<PxUI>(U::xml("every_element"), host);
        if (host->ui) host->ui->destroy();
        host->ui = ui;
        return ui;
    }
};

// The tree as one text; QB_UPDATE_GOLDEN=1 writes it to the file first.
void expectTreeMatches(const std::string& tree, const std::string& relative) {
    std::string path = testsupport::dataPath(relative);
    if (const char* update = std::getenv("QB_UPDATE_GOLDEN"); update && std::string(update) == "1")
        std::ofstream(path) << tree;
    std::ifstream file(path);
    ASSERT_TRUE(file) << "no expectation " << path << " (QB_UPDATE_GOLDEN=1 writes it)";
    std::stringstream expected;
    expected << file.rdbuf();
    EXPECT_EQ(tree, expected.str());
}

TEST_F(PxUILayoutGoldenTest, ThePopupBuildsItsExpectedTree) {
    auto ui = lang::make<PxUI>(U::xml("raw:pxl/pxl-ui/xml/default_popup"), host);
    host->ui = ui;
    EXPECT_FALSE(ui->failed);
    expectTreeMatches(treeOf(*ui), "ui/default_popup.tree");
}

// The popup's other modes: two and three buttons side by side, each mode
// from the built popup's default one.
TEST_F(PxUILayoutGoldenTest, ThePopupsButtonModesBuildTheirExpectedTrees) {
    for (const char* mode : {"2btn", "3btn"}) {
        SCOPED_TRACE(mode);
        auto ui = lang::make<PxUI>(U::xml("raw:pxl/pxl-ui/xml/default_popup"), host);
        if (host->ui) host->ui->destroy();
        host->ui = ui;
        ui->setMode(mode);
        expectTreeMatches(treeOf(*ui), std::string("ui/default_popup_") + mode + ".tree");
    }
}

// The other two built-in layouts, built by the real builders: the sample
// with its tab menu, and the loading screen in each of its modes.
TEST_F(PxUILayoutGoldenTest, TheOtherBuiltInLayoutsBuildTheirExpectedTrees) {
    library->registerBuiltin("pxl/pxl-ui/img/chrome_inset.png", platform::AssetType::IMAGE);
    struct Case {
        const char* layout;
        const char* mode;  // null: the default one
        const char* tree;
    } cases[] = {
        {"defaults", nullptr, "ui/defaults.tree"},
        {"default_loading_screen", nullptr, "ui/default_loading_screen.tree"},
        {"default_loading_screen", "no_cancel", "ui/default_loading_screen_no_cancel.tree"},
        {"default_loading_screen", "finished", "ui/default_loading_screen_finished.tree"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tree);
        auto ui = lang::make<PxUI>(U::xml(std::string("raw:pxl/pxl-ui/xml/") + c.layout), host);
        if (host->ui) host->ui->destroy();
        host->ui = ui;
        EXPECT_FALSE(ui->failed);
        if (c.mode) ui->setMode(c.mode);
        expectTreeMatches(treeOf(*ui), c.tree);
    }
}

TEST_F(PxUILayoutGoldenTest, EveryElementKindDrawsAsTheReference) {
    auto ui = loadEveryElement();
    PxG::cameras->lock();
    ui->draw();
    PxG::cameras->unlock();
    blitgolden::expectMatchesGolden(*PxG::camera->buffer, "ui/widgets/every_element.png");
    expectTreeMatches(treeOf(*ui), "ui/every_element.tree");

    // Checks that do not rest on the reference files: the shapes placed by
    // the layout's own numbers. The chrome is 4..113, so the frame starts at
    // 118 and is 50 x 30 with a rim of 2; the rule lies 3 below the frame, the
    // post 4 right of it; the bar sits 3 below the rule, 30 % full; the block
    // is 3 points (6 pixels) wide and raised to its 8-row minimum.
    const auto& picture = *PxG::camera->buffer;
    auto expectBox = [&](const char* what, int left, int top, int width, int height, std::uint32_t colour) {
        int wrong = 0;
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x) wrong += picture.getPixel32(x, y) != colour;
        EXPECT_EQ(wrong, 0) << what << " fills " << width << " x " << height << " at " << left << ", " << top;
        const int middleX = left + width / 2, middleY = top + height / 2;
        EXPECT_NE(picture.getPixel32(left - 1, middleY), colour) << what << " starts at x " << left;
        EXPECT_NE(picture.getPixel32(left + width, middleY), colour) << what << " ends at x " << left + width;
        EXPECT_NE(picture.getPixel32(middleX, top - 1), colour) << what << " starts at y " << top;
        EXPECT_NE(picture.getPixel32(middleX, top + height), colour) << what << " ends at y " << top + height;
    };
    constexpr std::uint32_t GOLD = 0xFFFFD040u, BLACK = 0xFF000000u;
    expectBox("the frame's top", 118, 4, 50, 2, GOLD);
    expectBox("the frame's bottom", 118, 32, 50, 2, GOLD);
    expectBox("the frame's left", 118, 4, 2, 30, GOLD);
    expectBox("the frame's right", 166, 4, 2, 30, GOLD);
    EXPECT_NE(picture.getPixel32(120, 6), GOLD) << "the frame is hollow";
    expectBox("the rule", 118, 37, 50, 1, 0xFFFFFFFFu);
    expectBox("the post", 172, 4, 3, 40, 0xFF40C0FFu);
    expectBox("the bar's top", 118, 41, 50, 1, BLACK);
    expectBox("the bar's bottom", 118, 46, 50, 1, BLACK);
    expectBox("the bar's filled part", 119, 42, 14, 4, 0xFF40D040u);  // 30 % of its 48 inner pixels
    expectBox("the bar's empty part", 133, 42, 34, 4, 0xFF602020u);
    expectBox("the block", 32, 8, 6, 8, 0xFFC04040u);
}

TEST_F(PxUILayoutGoldenTest, TileModeBuildsTheSameTree) {
    std::string blitTree = treeOf(*loadEveryElement());
    PxG::renderBlit = false;
    PxG::renderTile = true;
    PxG::bitmap->reset();
    clearNineSlices();
    std::string tileTree = treeOf(*loadEveryElement());
    PxG::renderTile = false;
    PxG::renderBlit = true;
    EXPECT_EQ(tileTree, blitTree);
}

}  // namespace
