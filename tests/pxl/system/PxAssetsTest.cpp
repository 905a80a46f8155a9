/*
 * Turns the commands that PxAssets::drawLogo records in a Graphics into polygons and checks their
 * colours, order and shape without drawing a pixel. polygonsOf reads the command list and fails
 * the test on a sequence it does not expect; inside then answers whether a point lies in one of
 * the polygons. The font names are checked on their own.
 */
#include "pxl/system/PxAssets.h"

#include "platform/display/Graphics.h"

#include <gtest/gtest.h>

#include <variant>
#include <vector>

namespace {

using platform::Graphics;

// The closing point is stored as well, so a closed shape with n corners has n + 1 points.
struct Polygon {
    std::uint32_t color = 0;
    double alpha = 0;
    std::vector<std::pair<double, double>> points;
};

// The filled polygons recorded in a drawing list; each must be begun by a
// fill, start with a move and be closed by an end of fill.
std::vector<Polygon> polygonsOf(const Graphics& g) {
    std::vector<Polygon> out;
    // True between a BeginFill and its EndFill. The checks on it reject nested fills, points
    // outside a fill and, after the loop, a fill that was left open.
    bool open = false;
    for (const auto& cmd : g.commands()) {
        if (auto* f = std::get_if<Graphics::BeginFill>(&cmd)) {
            EXPECT_FALSE(open);
            out.push_back({f->color, f->alpha, {}});
            open = true;
        } else if (auto* m = std::get_if<Graphics::MoveTo>(&cmd)) {
            EXPECT_TRUE(open && out.back().points.empty());
            out.back().points.push_back({m->x, m->y});
        } else if (auto* l = std::get_if<Graphics::LineTo>(&cmd)) {
            EXPECT_TRUE(open && !out.back().points.empty());
            out.back().points.push_back({l->x, l->y});
        } else if (std::holds_alternative<Graphics::EndFill>(cmd)) {
            EXPECT_TRUE(open);
            open = false;
        } else {
            // Any other command fails the test instead of being skipped, since the polygons would
            // no longer describe the whole drawing.
            ADD_FAILURE() << "unexpected drawing command";
        }
    }
    EXPECT_FALSE(open);
    return out;
}

// Even-odd test: counts the edges met by a ray going right from the point. In a square from 0 to
// 10, the point (5, 5) meets only the edge at x 10, an odd count, so it is inside.
bool inside(const Polygon& p, double x, double y) {
    bool in = false;
    const auto& v = p.points;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        // False for horizontal edges and for the zero-length edge made by a repeated closing
        // point, so the division below never has a zero divisor.
        bool crosses = (v[i].second > y) != (v[j].second > y);
        if (crosses && x < (v[j].first - v[i].first) * (y - v[i].second) / (v[j].second - v[i].second) + v[i].first)
            in = !in;
    }
    return in;
}

}  // namespace

TEST(PxAssets, DefaultFontNames) {
    EXPECT_EQ(PxAssets::FONT_DEFAULT, "Pxl Small");
    EXPECT_EQ(PxAssets::FONT_DEBUGGER, "Pxl Debug");
}

TEST(PxAssets, LogoIsFiveClosedFillsInOrder) {
    auto g = lang::make<Graphics>();
    PxAssets::drawLogo(*g);
    auto polygons = polygonsOf(*g);
    ASSERT_EQ(polygons.size(), 5u);
    const std::uint32_t colors[] = {0x00B922, 0xFFC132, 0xF5274E, 0x3641FF, 0x04CDFB};
    // Closing points included: the first shape has 8 corners, the others 5 each.
    const std::size_t sizes[] = {9, 6, 6, 6, 6};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(polygons[i].color, colors[i]);
        EXPECT_EQ(polygons[i].alpha, 1.0);
        // A wrong size ends the test here, before front() and back() could be called on an empty
        // list.
        ASSERT_EQ(polygons[i].points.size(), sizes[i]);
        EXPECT_EQ(polygons[i].points.front(), polygons[i].points.back()) << "closed";
        for (const auto& [x, y] : polygons[i].points) {
            EXPECT_GE(x, 0);
            EXPECT_LE(x, 100);
            EXPECT_GE(y, 0);
            EXPECT_LE(y, 100);
        }
    }
}

TEST(PxAssets, LogoCoversCornersAndCentreButNotEdgeMiddles) {
    auto g = lang::make<Graphics>();
    PxAssets::drawLogo(*g);
    auto polygons = polygonsOf(*g);
    // Gives the last polygon that holds the point, as later fills are painted over earlier ones,
    // or -1 when none does.
    auto covering = [&](double x, double y) {
        int n = -1;
        for (std::size_t i = 0; i < polygons.size(); ++i)
            if (inside(polygons[i], x, y)) n = static_cast<int>(i);
        return n;
    };
    struct Case {
        const char* label;
        double x, y;
        int polygon;  // -1: uncovered
    };
    const Case cases[] = {
        {"centre", 50, 50, 0},      {"top left", 3, 3, 1},       {"top right", 97, 3, 2},
        {"bottom left", 3, 97, 3},  {"bottom right", 97, 97, 4}, {"top middle", 50, 5, -1},
        {"left middle", 5, 50, -1}, {"right middle", 95, 50, -1}, {"bottom middle", 50, 95, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(covering(c.x, c.y), c.polygon);
    }
}
