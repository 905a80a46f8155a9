// Size and position expressions, rounding, point sizes, placement, size
// bounds, alignment and compass points of the layout engine.

#include "pxl/addons/ui/layout/PxUI.h"

#include "pxl/addons/ui/layout/Anchor.h"
#include "pxl/addons/ui/layout/AnchorPoint.h"
#include "pxl/addons/ui/layout/PxUIRegion.h"
#include "pxl/addons/ui/layout/PxUIXml.h"
#include "pxl/math/PxPoint.h"
#include "tests/pxl/addons/ui/layout/BuilderTestEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Xml = PxUI::Xml;

using buildertest::element;

class PxUIExpressionsTest : public buildertest::BuilderTest {
protected:
    // A widget "back" at (10, 20), 100 x 50, and "footer" at y 100.
    std::shared_ptr<PxUI> withBack() {
        // Back ends at 110 across and 70 down, and these edges are the source of many expected
        // numbers below. The footer starts at 100, which leaves a gap of 30 under back for the
        // stretch case to measure.
        return load(R"(<data>
            <region id="back" x="10" y="20" width="100" height="50"/>
            <region id="footer" x="0" y="100" width="10" height="10"/>
        </data>)");
    }
};

// The target picks the axis a text is measured on. "w" takes 50% of the 240 wide screen, giving
// 120, "h" takes it of the 135 high one, giving 67.5, and "scale" keeps the bare fraction 0.5.
// With an empty target back.centerx is a place, 10 + 100 / 2 = 60, while the same text gives 0 as
// a width.
TEST_F(PxUIExpressionsTest, ExpressionsEvaluateAgainstWidgetsAndTheScreen) {
    auto ui = withBack();
    const double inf = std::numeric_limits<double>::infinity();
    // The default is mostly 5 or 7 so that a fallback can be told from a computed number.
    // Unreadable text, a negative percentage and a stretch with an unknown end give the default.
    // An unknown widget gives -1, and an unknown property of a known widget gives 0.
    struct Case {
        const char* target;
        const char* text;
        double def;
        double pointX;
        double expected;
        // Standing last with a default lets most rows leave it out. The rows that set 5 beside a
        // pointX of 3 show which axis was used: back.bottom+2pt is 70 + 2 * 5 = 80, where the x
        // size would give 76.
        double pointY = 1;
    } cases[] = {
        {"w", "12", 0, 1, 12},
        {"w", "-3.5", 0, 1, -3.5},
        {"w", "50%", 0, 1, 120},
        {"h", "50%", 0, 1, 67.5},
        {"w", "-10%", 7, 1, 7},
        {"scale", "50%", 0, 1, 0.5},
        {"w", "back.width", 0, 1, 100},
        {"w", "back.right", 0, 1, 110},
        {"h", "back.center", 0, 1, 45},
        {"w", "back.centerx", 0, 1, 0},
        {"", "back.centerx", 0, 1, 60},
        {"w", "back.right+4", 0, 1, 114},
        {"w", "back.right*2", 0, 1, 220},
        {"w", "back.right-2pt", 0, 3, 104},
        // A point operand counts in the target's own axis.
        {"h", "back.bottom+2pt", 0, 3, 80, 5},
        {"h", "3pt", 0, 3, 15, 5},
        {"w", "back.x+5+3", 0, 1, 15},
        {"w", "back.right-back.width", 0, 1, 10},
        {"h", "stretch:back,footer", 0, 1, 30},
        {"h", "stretch:back,missing", 7, 1, 7},
        {"h", "asset:back", 0, 1, 20},
        {"h", "asset:missing", 7, 1, -1},
        {"w", "missing.right", 7, 1, -1},
        {"w", "3pt", 0, 2, 6},
        {"h", "3pt", 5, 2, 3},
        {"w", "1.5pt", 0, 2, 3},
        {"w", "pt", 5, 2, 5},
        {"w", "abc", 5, 1, 5},
        {"w", "back.bogus", 5, 1, 0},
        // Nothing that is not finite is a size.
        {"w", "back.right/0", 7, 1, 7},
        {"w", "back.width^999", 7, 1, 7},
        {"w", "", inf, 1, inf},
    };
    // One operator with its operand is applied: back.x+5+3 gives 10 + 5 = 15, not 18. The operand
    // may itself name a widget, as in back.right-back.width, 110 - 100 = 10. Dividing by 0 or
    // raising 100 to the power 999 leaves the finite range, so those rows expect the default 7.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " " + c.text);
        // The rows share one layout, so both point sizes are set again for each row. A size left
        // by the row before would change the results in pt.
        ui->_pointX = c.pointX;
        ui->_pointY = c.pointY;
        EXPECT_EQ(ui->_getDataSize(c.target, c.text, c.def), c.expected);
    }
}

TEST_F(PxUIExpressionsTest, SizeAttributesAreLowerCasedAndRounded) {
    auto ui = withBack();
    // The widget is indexed as "back", so finding 100 through "Back.width" shows that the text is
    // lower-cased before the lookup.
    EXPECT_EQ(ui->_loadWidth(element(R"(<e width="Back.width"/>)")), 100);
    // A missing width attribute falls back to 10 when the caller passes no default.
    EXPECT_EQ(ui->_loadWidth(element("<e/>")), 10);
    // Half of 135 is 67.5. The element's own round attribute takes it down to 67, and on the next
    // line, where the element has none, the rounding passed by the caller takes it up to 68.
    EXPECT_EQ(ui->_loadHeight(element(R"(<e height="50%" round="floor"/>)")), 67);
    EXPECT_EQ(ui->_loadHeight(element(R"(<e height="50%"/>)"), 10, "height", "ceil"), 68);
    EXPECT_EQ(ui->_loadScale(element(R"(<e scale="2.5"/>)")), 2.5);

    const double inf = std::numeric_limits<double>::infinity();
    // Halves round towards positive infinity, so 2.5 becomes 3 but -2.5 becomes -2. Floor also
    // goes down below zero, from -2.1 to -3, and "-1" acts as floor. Infinities must come through
    // unchanged, because an infinite maximum is how an open size bound is written.
    struct Case {
        const char* round;
        double value;
        double expected;
    } cases[] = {
        {"up", 2.1, 3},      {"ceiling", 2.1, 3}, {"round", 2.5, 3},   {"round", -2.5, -2},
        {"true", 2.4, 2},    {"floor", -2.1, -3}, {"-1", 2.9, 2},      {"none", 2.1, 2.1},
        {"", 2.1, 2.1},      {"floor", inf, inf}, {"round", -inf, -inf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.round) + " " + std::to_string(c.value));
        Rounding round = PxUI::getRound(element(std::string("<e round=\"") + c.round + "\"/>"));
        EXPECT_EQ(PxUI::doRound(c.value, round), c.expected);
    }
}

// A point size given on one axis leaves the other alone, so x="2" keeps y at 1, while value sets
// both. The later calls work on the same layout and start from what the earlier ones left.
TEST_F(PxUIExpressionsTest, PointSizesComeFromTheirOwnElement) {
    auto ui = load("<data><point_size x=\"2\"/></data>");
    EXPECT_EQ(ui->_pointX, 2);
    EXPECT_EQ(ui->_pointY, 1);
    ui->_loadPointSize(element(R"(<data><point_size value="4"/></data>)"));
    EXPECT_EQ(ui->_pointX, 4);
    EXPECT_EQ(ui->_pointY, 4);
    // Zero and negative sizes are refused, and both axes keep the 4 set before.
    ui->_loadPointSize(element(R"(<data><point_size x="0" y="-3"/></data>)"));
    EXPECT_EQ(ui->_pointX, 4);
    EXPECT_EQ(ui->_pointY, 4);
}

TEST_F(PxUIExpressionsTest, PositionsCentreAnchorAndOffset) {
    auto ui = withBack();
    // The size of 40 x 10 enters the expected places. Centred on the 240 x 135 game with an offset
    // of 5, x is (240 - 40) / 2 + 5 = 105 and y is (135 - 10) / 2 = 62.5.
    auto thing = lang::make<PxUIRegion>(0, 0, 40, 10);
    // Flush names the edge of the thing that is laid on the anchor. Right on right with -2 gives
    // 240 - 40 - 2 = 198, and centre on back's centre gives 60 - 20 = 40. Unlike size attributes,
    // these names keep their case: "Back.left" is an unknown widget and gives -1, and
    // center_on="Back" moves nothing.
    struct Case {
        const char* label;
        const char* element;
        double x, y;
    } cases[] = {
        {"offsets", R"(<e x="5" y="back.bottom"/>)", 5, 70},
        {"centred on the game", R"(<e x="5" center_x="true" center_y="true"/>)", 105, 62.5},
        {"right edge on the screen's", R"(<e x="-2"><anchor x="right" x-flush="right"/></e>)", 198, 0},
        {"below a widget, centred", R"(<e><anchor x="back.center" x-flush="center" y="back.bottom" y-flush="top"/></e>)",
         40, 70},
        {"bottom flush", R"(<e><anchor y="bottom" y-flush="bottom"/></e>)", 0, 125},
        {"percent", R"(<e><anchor x="25%" y="center"/></e>)", 60, 67.5},
        {"names as written", R"(<e><anchor x="Back.left"/></e>)", -1, 0},
        {"centred on a widget", R"(<e center_on="back"/>)", 40, 40},
        {"centred on x only", R"(<e center_on_x="back" center_on_y="missing"/>)", 40, 0},
        {"centre names as written", R"(<e center_on="Back"/>)", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The rows share one thing, and its place before the call counts towards the result, so it
        // goes back to 0, 0 first.
        thing->set_x(0);
        thing->set_y(0);
        ui->_loadPosition(element(c.element), thing);
        EXPECT_EQ(thing->get_x(), c.x);
        EXPECT_EQ(thing->get_y(), c.y);
    }
    // Offsets are relative: placing twice moves twice.
    thing->set_x(0);
    ui->_loadPosition(element(R"(<e x="5"/>)"), thing);
    ui->_loadPosition(element(R"(<e x="5"/>)"), thing);
    EXPECT_EQ(thing->get_x(), 10);
}

// Repeated bounds combine to the tightest: of the minimum widths 50 and 80 the larger stays, of
// the maximum widths 60 and 90 the smaller. An exact size sets minimum and maximum alike, so a
// height of 30 gives 30 for both. A side without a bound is 0 for the minimum and infinite for the
// maximum.
TEST_F(PxUIExpressionsTest, SizeBoundsAndResizing) {
    auto ui = withBack();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* element;
        double minW, minH, maxW, maxH;
    } cases[] = {
        {R"(<e><exact_size height="30"/></e>)", 0, 30, 0, 30},
        {R"(<e><min_size width="50"/><min_size width="80" height="5"/></e>)", 80, 5, inf, inf},
        {R"(<e><max_size width="60"/><max_size width="90" height="0"/></e>)", 0, 0, 60, inf},
        {R"(<e><max_size width="back.width" round="floor"/></e>)", 0, 0, 100, inf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        lang::Dynamic bounds = ui->calcMaxMinSize(element(c.element));
        // The field reads below need an object, so a null result ends the test here.
        ASSERT_TRUE(bounds.isObject());
        EXPECT_EQ(bounds.field("min_width").asFloat(), c.minW);
        EXPECT_EQ(bounds.field("min_height").asFloat(), c.minH);
        // An exact size of 0 leaves no maximum.
        double maxW = c.maxW == 0 ? inf : c.maxW, maxH = c.maxH;
        EXPECT_EQ(bounds.field("max_width").asFloat(), maxW);
        EXPECT_EQ(bounds.field("max_height").asFloat(), maxH);
    }
    // With no size elements at all the result is null, not an object of open bounds, so callers
    // must be ready for null.
    EXPECT_TRUE(ui->calcMaxMinSize(element("<e/>")).isNull());

    auto thing = lang::make<PxUIRegion>(0, 0, 100, 10);
    // A height of 10 is raised to the minimum 20, and the width lies within its open bounds and
    // stays 100.
    ui->_resizeThing(thing, ui->calcMaxMinSize(element(R"(<e><min_size height="20"/></e>)")));
    EXPECT_EQ(thing->get_width(), 100);
    EXPECT_EQ(thing->get_height(), 20);
    // This works on the 100 x 20 left by the call before and cuts the width to the maximum of 60.
    ui->_resizeThing(thing, ui->calcMaxMinSize(element(R"(<e><max_size width="60"/></e>)")));
    EXPECT_EQ(thing->get_width(), 60);
}

TEST_F(PxUIExpressionsTest, ResizeRatiosAndCompassPoints) {
    auto ui = withBack();
    // The returned point is not a pair of ratios. Its x carries the ratio, 2, and its y is 1 when
    // the ratio came from resize_ratio_y.
    auto y = ui->getResizeRatio(element(R"(<e resize_ratio_y="2"/>)"));
    EXPECT_EQ(y->x, 2);
    EXPECT_EQ(y->y, 1);
    // Without a ratio attribute the -1 passed in comes back in both fields.
    auto none = ui->getResizeRatio(element("<e/>"), -1);
    EXPECT_EQ(none->x, -1);
    EXPECT_EQ(none->y, -1);

    // A compass point is a fraction of the size on each axis, with 0, 0 at the top left: "SE" is
    // 1, 1 and "w" is 0, 0.5. Capitals are accepted, and a missing or unknown name falls back to
    // 0, 0.
    struct Case {
        const char* element;
        double x, y;
    } cases[] = {{R"(<e resize_point="SE"/>)", 1, 1},
                 {R"(<e resize_point="w"/>)", 0, 0.5},
                 {R"(<e resize_point="mid"/>)", 0.5, 0.5},
                 {R"(<e/>)", 0, 0},
                 {R"(<e resize_point="sideways"/>)", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        auto point = ui->_loadCompass(element(c.element));
        EXPECT_EQ(point->x, c.x);
        EXPECT_EQ(point->y, c.y);
    }
}

TEST_F(PxUIExpressionsTest, AnchorsReadFromAnElement) {
    auto ui = withBack();
    // An offset alone makes no anchor. Without an <anchor> child the result is null.
    EXPECT_EQ(ui->_loadAnchor(element(R"(<e x="3"/>)")), nullptr);
    // An empty <anchor/> is enough to get the defaults, which differ by axis: x lays the left edge
    // on the right side, y the top edge on the top side. The offsets come from the outer element,
    // and back.y is evaluated to 20.
    auto anchor = ui->_loadAnchor(element(R"(<e x="3" y="back.y"><anchor/></e>)"));
    ASSERT_TRUE(anchor);
    EXPECT_EQ(anchor->x->side, "right");
    EXPECT_EQ(anchor->x->flush, "left");
    EXPECT_EQ(anchor->x->offset, 3);
    EXPECT_EQ(anchor->y->side, "top");
    EXPECT_EQ(anchor->y->flush, "top");
    EXPECT_EQ(anchor->y->offset, 20);
}

// Without resizing, the space left over is shared as gaps: (100 - 3 * 20) / 2 = 20, so the widgets
// start 40 apart. With resizing, the gaps are taken off first and the rest is divided: (100 - 2 *
// 10) / 3 is cut to 26, and the step is 26 + 10 = 36.
TEST_F(PxUIExpressionsTest, AlignmentSpreadsOrResizesBetweenBounds) {
    // Three widgets 20 wide.
    struct Case {
        // The label names the row in a failure, and attributes and bounds are pasted into the
        // <align> element. When resizing without a spacing attribute, -1 is used as a real gap:
        // (100 + 2) / 3 = 34 wide, stepping by 33, so neighbours overlap by one pixel.
        const char* label;
        const char* attributes;
        const char* bounds;
        double x0, x1, x2;
        double width;
    } cases[] = {
        {"spaced", "", R"(<bounds left="0" right="100"/>)", 0, 40, 80, 20},
        {"spacing truncated", "", R"(<bounds left="0" right="101"/>)", 0, 40, 80, 20},
        {"resized", R"(resize="true" spacing="10")", R"(<bounds left="0" right="100"/>)", 0, 36, 72, 26},
        {"resized, spacing -1", R"(resize="true")", R"(<bounds left="0" right="100"/>)", 0, 33, 66, 34},
        // Without growing, narrow widgets keep their width but take their
        // places; without shrinking, wide ones do.
        {"resized, no growing", R"(resize="true" spacing="10" grow="false")", R"(<bounds left="0" right="100"/>)", 0,
         36, 72, 20},
        {"resized, shrinking", R"(resize="true" spacing="10")", R"(<bounds left="0" right="50"/>)", 0, 20, 40, 10},
        {"resized, no shrinking", R"(resize="true" spacing="10" shrink="false")", R"(<bounds left="0" right="50"/>)",
         0, 20, 40, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Aligning happens during the load and changes the widgets, so each row builds a fresh
        // layout.
        auto ui = load(std::string(R"(<data>
            <region id="a" width="20" height="5"/><region id="b" width="20" height="5"/>
            <region id="c" width="20" height="5"/>
            <align axis="horizontal" )") + c.attributes + ">" + c.bounds +
                       R"(<objects value="a,b,c"/></align></data>)");
        EXPECT_EQ(get<PxUIRegion>(*ui, "a")->x, c.x0);
        EXPECT_EQ(get<PxUIRegion>(*ui, "b")->x, c.x1);
        EXPECT_EQ(get<PxUIRegion>(*ui, "c")->x, c.x2);
        // With grow or shrink off, the width stays 20 although the places follow the computed one.
        // For bounds 0 to 50 that is (50 - 20) / 3 = 10 wide and a step of 20, so the unshrunk
        // widgets touch.
        for (const char* name : {"a", "b", "c"}) EXPECT_EQ(get<PxUIRegion>(*ui, name)->get_width(), c.width) << name;
    }
}

TEST_F(PxUIExpressionsTest, AlignmentOfThreeAndOfOne) {
    auto ui = load(R"(<data>
        <region id="a" width="20" height="5"/><region id="b" width="20" height="5"/>
        <region id="c" width="20" height="5"/><region id="solo" width="20" height="5"/>
        <align axis="horizontal"><bounds left="0" right="100"/><objects value="a,b,c"/></align>
        <align axis="vertical" x="5"><bounds top="10" bottom="50"/><objects value="solo,missing"/></align>
    </data>)");
    EXPECT_EQ(get<PxUIRegion>(*ui, "a")->x, 0);
    EXPECT_EQ(get<PxUIRegion>(*ui, "b")->x, 40);
    EXPECT_EQ(get<PxUIRegion>(*ui, "c")->x, 80);
    // A single widget starts on the start bound, the alignment's own x
    // places it across, and a name that finds nothing is passed over.
    auto solo = get<PxUIRegion>(*ui, "solo");
    EXPECT_EQ(solo->y, 10);
    EXPECT_EQ(solo->x, 5);

    // Start bound 30 is also the expected x, so a lone widget is not centred. Centring would give
    // 30 + (60 - 20) / 2 = 50.
    auto across = load(R"(<data><region id="solo" width="20" height="5" y="7"/>
        <align axis="horizontal"><bounds left="30" right="90"/><objects value="solo"/></align></data>)");
    EXPECT_EQ(get<PxUIRegion>(*across, "solo")->x, 30);
    EXPECT_EQ(get<PxUIRegion>(*across, "solo")->y, 7) << "without an offset of its own the other axis stays";
}

TEST_F(PxUIExpressionsTest, AlignmentErrorsEndTheLoad) {
    // Each row has one mistake: the first has a valid axis but no objects, the second has objects
    // but an unknown axis.
    struct Case {
        const char* align;
        const char* message;
    } cases[] = {
        {R"(<align axis="horizontal"/>)", "PxUI._alignThing(): <objects> node not found!"},
        {R"(<align axis="diagonal"><objects value="a"/></align>)",
         "PxUI._alignThing(): axis must be \"horizontal\" or \"vertical\"!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.align);
        // The exception is caught by hand because its text is checked as well as its type.
        // Reaching the line after the load means that nothing was thrown, and that is a failure
        // too.
        try {
            load(std::string("<data><region id=\"a\"/>") + c.align + "</data>");
            ADD_FAILURE() << "no error";
        } catch (const lang::DataError& error) {
            // A substring is enough, so the error may carry more text around the message.
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

}  // namespace
