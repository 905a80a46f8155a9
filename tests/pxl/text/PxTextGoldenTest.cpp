// Texts in the engine's and the game's fonts, with shadows and outlines,
// drawn headless in blit mode and compared pixel for pixel with a committed
// reference. QB_UPDATE_GOLDEN=1 rewrites tests/data/text/golden.png; look at
// it before committing it.

#include "platform/display/BitmapData.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/system/frontEnds/CameraFrontEnd.h"
#include "pxl/text/PxText.h"
#include "pxl/text/PxTextFormat.h"
#include "tests/pxl/EngineGlobals.h"
#include "tests/pxl/text/TextTestEnv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The size of the camera, and also the size the reference picture must have.
constexpr int WIDTH = 240;
constexpr int HEIGHT = 135;

std::string goldenPath() { return testsupport::dataPath("text/golden.png"); }

std::shared_ptr<PxText> text(double x, double y, const std::string& s, const std::string& font, int size,
                             std::uint32_t color, double fieldWidth = 0) {
    // The font is set by setFormat() after construction, together with the size and colour. A
    // fieldWidth of 0 lets the field fit its text; the wrapped text passes 96 to get line breaks.
    auto t = lang::make<PxText>(x, y, fieldWidth, s, size);
    t->setFormat(font, size, PxColor(color));
    return t;
}

// The texts of the picture, made in the render mode in force.
std::vector<std::shared_ptr<PxText>> makeTexts() {
    // Both golden tests draw this list, and the reference depends on each position, colour and
    // font, so a change here calls for a new reference.
    std::vector<std::shared_ptr<PxText>> texts;
    texts.push_back(text(2, 2, "Pxl Small: The quick brown fox, 0123!", "Pxl Small", 8, 0xFFFFFFFF));
    texts.push_back(text(2, 14, "Pxl Debug: Hello, World 42", "pxl/fonts/pxl_debug.ttf", 8, 0xFFFFE060));

    auto shadowed = text(2, 28, "Little League: small text, shadowed", "assets/fonts/LittleLeague.ttf", 5,
                         0xFFFFFFFF);
    shadowed->set_borderStyle(PxTextBorderStyle::SHADOW);
    shadowed->set_borderColor(PxColor(0xFF000000u));
    texts.push_back(shadowed);

    auto outlined = text(2, 40, "Picory 8: outlined", "assets/fonts/Picory.ttf", 8, 0xFFFFFFFF);
    outlined->set_borderStyle(PxTextBorderStyle::OUTLINE);
    outlined->set_borderColor(PxColor(0xFFC42273u));
    texts.push_back(outlined);

    auto big = text(2, 54, "Picory 16", "assets/fonts/Picory.ttf", 16, 0xFFFFC132);
    big->set_borderStyle(PxTextBorderStyle::SHADOW);
    big->set_borderColor(PxColor(0xFF102040u));
    big->set_borderSize(2);
    texts.push_back(big);

    auto huge = text(2, 78, "Big 32", "assets/fonts/Picory.ttf", 32, 0xFF04CDFB);
    huge->set_borderStyle(PxTextBorderStyle::OUTLINE_FAST);
    huge->set_borderColor(PxColor(0xFF000000u));
    huge->set_borderSize(2);
    texts.push_back(huge);

    auto marked = text(2, 120, "", "Pxl Small", 8, 0xFFFFFFFF);
    // The text starts empty because applyMarkup() supplies it. Without the markers NEW covers 8 to
    // 11 in its own colour, and " game" 11 to 16 in another one and bold.
    marked->applyMarkup("Start a <m>NEW<m><w> game<w>",
                        {{lang::make<PxTextFormat>(PxColor(0xFFF5274Eu)), "<m>"},
                         {lang::make<PxTextFormat>(PxColor(0xFF00B922u), true), "<w>"}});
    texts.push_back(marked);

    auto wrapped = text(140, 40, "A centred text that wraps over three lines", "Pxl Small", 8, 0xFFFFFFFF, 96);
    wrapped->set_alignment(std::string("center"));
    wrapped->set_borderStyle(PxTextBorderStyle::OUTLINE);
    // Alpha 0x80 lets the camera's background show through, so this text also covers the blending
    // of borders.
    wrapped->set_borderColor(PxColor(0x80FF00FFu));  // translucent outline
    texts.push_back(wrapped);

    auto thick = text(140, 82, "Rings", "assets/fonts/Picory.ttf", 16, 0xFFFFFFFF);
    thick->set_borderStyle(PxTextBorderStyle::OUTLINE);
    thick->set_borderColor(PxColor(0xFF3641FFu));
    thick->set_borderSize(4);
    // Size 4 at quality 0.5 makes two passes, which gives separate rings at 2 and 4 instead of a
    // filled border.
    thick->set_borderQuality(0.5);
    texts.push_back(thick);
    return texts;
}

class PxTextGoldenTest : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        // makeTexts() asks for this font by its asset path, so it has to be in the library before
        // a test builds the texts.
        library->registerBuiltin("pxl/fonts/pxl_debug.ttf", platform::AssetType::FONT);
        PxG::width = WIDTH;
        PxG::height = HEIGHT;
        PxCamera::defaultZoom = 1;
    }
    void TearDown() override {
        _saved.restore();
        PxG::cameras->reset();
        TextTest::TearDown();
    }

    // Constructed with the fixture, so before SetUp changes the width, height and default zoom
    // that TearDown restores.
    pxltest::EngineGlobals _saved;
};

}  // namespace

TEST_F(PxTextGoldenTest, BlitModeMatchesTheReference) {
    // The mode is chosen before the camera and the texts are made, since the texts are created for
    // the mode in force.
    useTileMode(false);
    PxObject::defaultPixelPerfectPosition = true;
    auto camera = lang::make<PxCamera>(0, 0, WIDTH, HEIGHT, 1);
    camera->bgColor = 0xFF283848u;
    PxG::cameras->reset(camera);
    auto texts = makeTexts();
    // The drawing happens between lock() and unlock(), and the buffer is copied after unlock(),
    // when the frame is complete.
    PxG::cameras->lock();
    for (auto& t : texts) t->draw();
    PxG::cameras->unlock();
    auto picture = camera->buffer->clone();
    for (auto& t : texts) t->destroy();

    // Just the value 1 rewrites the reference. The test then goes on and compares the picture with
    // the file it has written, which also checks that the PNG reads back with the same pixels.
    if (const char* update = std::getenv("QB_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        auto bytes = picture->encodePNG();
        // The stream closes at the end of this block, so the file is complete when it is opened
        // again below.
        std::ofstream out(goldenPath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good()) << "cannot write " << goldenPath();
        std::printf("wrote %s\n", goldenPath().c_str());
    }
    // Opened first just to give a helpful message when there is no reference.
    std::ifstream probe(goldenPath());
    ASSERT_TRUE(probe.good()) << "no reference " << goldenPath() << " (QB_UPDATE_GOLDEN=1 writes it)";
    auto golden = platform::BitmapData::loadPNG(goldenPath());
    // The loops below read the reference at each position of the picture, so its size has to match
    // first.
    ASSERT_EQ(golden->width(), WIDTH);
    ASSERT_EQ(golden->height(), HEIGHT);
    // Counts all differing pixels, but lists the positions of the first five alone, which keeps
    // the message short.
    int differences = 0;
    std::string report;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            if (picture->getPixel32(x, y) != golden->getPixel32(x, y) && ++differences <= 5)
                report += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
    EXPECT_EQ(differences, 0) << "pixels differ:" << report;
}

TEST_F(PxTextGoldenTest, TileModeRendersTheSameTextPictures) {
    useTileMode(false);
    auto blit = makeTexts();
    std::vector<std::shared_ptr<platform::BitmapData>> pictures;
    for (auto& t : blit) {
        t->get_width();
        // Cloned because the text is destroyed on the next line; the pictures have to outlast the
        // blit texts until the tile texts exist.
        pictures.push_back(t->graphic->bitmap->clone());
        t->destroy();
    }
    useTileMode(true);
    auto tile = makeTexts();
    // The loop pairs the two lists by index, so both must have the same length.
    ASSERT_EQ(tile.size(), pictures.size());
    for (std::size_t i = 0; i < tile.size(); ++i) {
        SCOPED_TRACE(tile[i]->text);
        tile[i]->get_width();
        // Compares the bitmaps the texts render for themselves, not a camera's picture, so it says
        // nothing about how tile mode puts them on screen.
        EXPECT_EQ(tile[i]->graphic->bitmap->pixels(), pictures[i]->pixels());
        tile[i]->destroy();
    }
}
