/*
 * Tests the screen shown when the game loses focus, both by reading back its drawing commands and
 * by rendering it. Drawing takes the size from the stage and the position from the scale mode's
 * offset, so a test adds the screen to a stage and sets the offset before it draws. The offset is
 * a global point shared with the engine, which the fixture zeroes and later restores.
 */
#include "pxl/system/ui/PxFocusLostScreen.h"

#include "platform/display/Graphics.h"
#include "platform/display/Stage.h"
#include "pxl/PxG.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/scaleModes/BaseScaleMode.h"
#include "tests/pxl/system/ui/OverlayTestSupport.h"

#include <algorithm>
#include <variant>
#include <vector>

static_assert(!std::is_copy_constructible_v<PxFocusLostScreen>);

namespace {

using platform::Graphics;

// Compares exactly, which suits corners that are whole pixels.
struct Pt {
    double x, y;
    bool operator==(const Pt&) const = default;
};

// The screen's drawing as the dimming rectangle and the triangle's corners.
struct Drawing {
    Graphics::DrawRect dim{};
    Graphics::BeginFill dimFill{}, triangleFill{};
    std::vector<Pt> triangle;
};

// Tells the shapes apart by counting fills: the first belongs to the dimming rectangle, the next
// to the triangle. It therefore depends on the screen drawing them in that order.
Drawing read(const Graphics& g) {
    Drawing d;
    int fills = 0;
    for (const auto& cmd : g.commands()) {
        if (auto* f = std::get_if<Graphics::BeginFill>(&cmd)) (++fills == 1 ? d.dimFill : d.triangleFill) = *f;
        if (auto* r = std::get_if<Graphics::DrawRect>(&cmd)) d.dim = *r;
        // The triangle starts at the pen's last move, before its fill.
        if (auto* m = std::get_if<Graphics::MoveTo>(&cmd); m && fills == 1) d.triangle = {{m->x, m->y}};
        // Lines count after the second fill, so the start point and three lines make four points.
        if (auto* l = std::get_if<Graphics::LineTo>(&cmd); l && fills == 2) d.triangle.push_back({l->x, l->y});
    }
    return d;
}

class PxFocusLostScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        offset = PxG::scaleMode->offset;
        // Copies the numbers, not the pointer, since the tests change the shared point in place.
        _saved = {offset->x, offset->y};
        offset->set(0, 0);
    }
    void TearDown() override { offset->set(_saved.x, _saved.y); }

    std::shared_ptr<PxPoint> offset;

private:
    Pt _saved{};
};

}  // namespace

TEST_F(PxFocusLostScreenTest, DimsTheStageAndCentresATriangle) {
    struct Case {
        int width, height;
        // Three corners plus the return to the first. The corners lie a third of the smaller
        // half-size from the middle, in whole pixels: for 400 by 900 that is 200 / 3, cut to 66,
        // so x runs from 200 - 66 = 134 to 266 and y from 384 to 516.
        std::vector<Pt> triangle;
    } cases[] = {
        {960, 540, {{390, 180}, {570, 270}, {390, 360}, {390, 180}}},
        {961, 541, {{390, 180}, {570, 270}, {390, 360}, {390, 180}}},
        {1000, 300, {{450, 100}, {550, 150}, {450, 200}, {450, 100}}},
        {400, 900, {{134, 384}, {266, 450}, {134, 516}, {134, 384}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        auto stage = lang::make<platform::Stage>(c.width, c.height);
        auto screen = lang::make<PxFocusLostScreen>();
        // Has to come before the draw, which takes its measurements from the stage.
        stage->addChild(screen);
        screen->draw();
        Drawing d = read(*screen->graphics());
        EXPECT_EQ(d.dim.x, 0);
        EXPECT_EQ(d.dim.y, 0);
        EXPECT_EQ(d.dim.width, c.width);
        EXPECT_EQ(d.dim.height, c.height);
        EXPECT_EQ(d.dimFill.color, 0x000000u);
        EXPECT_EQ(d.dimFill.alpha, 0.5);
        EXPECT_EQ(d.triangleFill.color, 0xFFFFFFu);
        EXPECT_EQ(d.triangleFill.alpha, 0.65);
        EXPECT_EQ(d.triangle, c.triangle);
    }
}

TEST_F(PxFocusLostScreenTest, StartsHiddenWithTheLogoSmallAndFaint) {
    auto screen = lang::make<PxFocusLostScreen>();
    EXPECT_FALSE(screen->visible());
    ASSERT_EQ(screen->numChildren(), 1);
    auto logo = screen->getChildAt(0);
    EXPECT_EQ(logo->scaleX(), 0.2);
    EXPECT_EQ(logo->scaleY(), 0.2);
    EXPECT_EQ(logo->x(), 5);
    EXPECT_EQ(logo->y(), 5);
    EXPECT_EQ(logo->alpha(), 0.35);
    // The scale of 0.2 is not exact in binary, so the scaled width gets a small tolerance.
    EXPECT_NEAR(logo->width(), 20, 1e-9);
}

TEST_F(PxFocusLostScreenTest, StaysAnchoredAtTheStagesCornerAfterAResize) {
    auto stage = lang::make<platform::Stage>(960, 540);
    auto screen = lang::make<PxFocusLostScreen>();
    stage->addChild(screen);
    // Changed after the screen was added, so the draw has to read the offset afresh.
    offset->set(40, 12);
    stage->setSize(1280, 600);
    screen->draw();
    // The negated offset moves the screen back to the stage's corner when its parent is shifted by
    // (40, 12).
    EXPECT_EQ(screen->x(), -40);
    EXPECT_EQ(screen->y(), -12);
    Drawing d = read(*screen->graphics());
    EXPECT_EQ(d.dim.width, 1280);
    EXPECT_EQ(d.dim.height, 600);
    // Half of 1280 by 600 is 640 by 300, and a third of 300 is 100, so the first corner is (640 -
    // 100, 300 - 100).
    EXPECT_EQ(d.triangle.front(), (Pt{540, 200}));
}

TEST_F(PxFocusLostScreenTest, LooksAsCommitted) {
    auto stage = lang::make<platform::Stage>(960, 540);
    auto screen = lang::make<PxFocusLostScreen>();
    stage->addChild(screen);
    screen->draw();
    // The screen starts hidden and has to be shown before it is rendered.
    screen->setVisible(true);
    auto picture = overlaytest::picture(*screen, 960, 540, 0xFF2E6FB0);
    overlaytest::expectGolden(*picture, "focus_lost");
    // Independent of the reference: the play sign's colour (read at the
    // window's middle) fills a box centred on the window.
    const std::uint32_t sign = picture->getPixel32(480, 270);
    // The box starts inside out, so the first matching pixel sets all four sides. The scan skips
    // the outer columns, which keeps the logo in the corner out of it.
    int x0 = 960, x1 = -1, y0 = 540, y1 = -1;
    for (int y = 0; y < 540; y += 1)
        for (int x = 200; x < 760; ++x)
            if (picture->getPixel32(x, y) == sign) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    ASSERT_GE(x1, 0);
    EXPECT_NEAR((x0 + x1) * 0.5, 480, 1.0);
    EXPECT_NEAR((y0 + y1) * 0.5, 270, 1.0);
    // The triangle is 180 wide at this size, so a few stray matching pixels would not pass.
    EXPECT_GT(x1 - x0, 100);
}
