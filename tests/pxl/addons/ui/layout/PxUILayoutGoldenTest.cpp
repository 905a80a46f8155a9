// Layouts built with the real builders: the built-in popup's widget tree
// (tests/data/ui/default_popup.tree), and a layout holding every element
// kind (tests/data/ui/every_element.xml) drawn headless in blit mode and
// compared pixel for pixel with tests/data/ui/widgets/every_element.png.
// QB_UPDATE_GOLDEN=1 rewrites both references; read the difference before
// committing it.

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

TEST_F(PxUILayoutGoldenTest, EveryElementKindDrawsAsTheReference) {
    auto ui = loadEveryElement();
    PxG::cameras->lock();
    ui->draw();
    PxG::cameras->unlock();
    blitgolden::expectMatchesGolden(*PxG::camera->buffer, "ui/widgets/every_element.png");
    expectTreeMatches(treeOf(*ui), "ui/every_element.tree");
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
