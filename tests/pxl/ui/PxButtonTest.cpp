/*
 * Checks the text label that a PxButton adds to the typed button. The label is made from an
 * optional text, centred over the button's width, shifted by an offset for each status and faded
 * by status. Its alpha follows the status during an update, while its position changes when the
 * button is next placed.
 */
#include "tests/pxl/ui/ButtonTestEnv.h"

#include "platform/display/BitmapData.h"
#include "platform/text/TextField.h"
#include "pxl/math/PxPoint.h"
#include "pxl/text/PxText.h"
#include "pxl/ui/PxButton.h"

using platform::MouseEvent;

namespace {

class PxButtonTest : public ButtonTest {};

}  // namespace

TEST_F(PxButtonTest, ItsLabelSitsBelowAndLeftOfTheButtonCentred) {
    auto b = button<PxButton>(std::optional<std::string>("Play"));
    auto label = b->get_label();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->x, 19);
    EXPECT_EQ(label->y, 23);
    EXPECT_EQ(label->get_fieldWidth(), 80);
    EXPECT_EQ(label->get_size(), 8);
    EXPECT_EQ(label->_defaultFormat.color, 0x333333u);
    EXPECT_EQ(label->get_alignment(), "center");
    EXPECT_DOUBLE_EQ(label->alpha, 0.8);
    EXPECT_FALSE(label->_regen);  // rendered by the constructor
    // Normal and highlight share an offset and pressed sits one pixel lower. The button at (20,
    // 20) therefore puts its label at (19, 23).
    const double offsets[3][2] = {{-1, 3}, {-1, 3}, {-1, 4}};
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(b->labelOffsets[static_cast<std::size_t>(s)]->x, offsets[s][0]);
        EXPECT_EQ(b->labelOffsets[static_cast<std::size_t>(s)]->y, offsets[s][1]);
    }
}

// Made directly because the fixture's helper fixes the position at (20, 20); such a button is not
// on the fixture's list and must be destroyed here.
TEST_F(PxButtonTest, ALabelAtTenTwentyIsAtNineTwentyThree) {
    auto b = lang::make<PxButton>(10.0, 20.0, std::optional<std::string>("Go"));
    EXPECT_EQ(b->get_label()->x, 9);
    EXPECT_EQ(b->get_label()->y, 23);
    b->destroy();
}

TEST_F(PxButtonTest, PressingAndHoveringMoveAndFadeTheLabel) {
    auto b = button<PxButton>(std::optional<std::string>("Play"));
    over();
    advance(b);
    EXPECT_DOUBLE_EQ(b->get_label()->alpha, 1.0);
    press();
    advance(b);
    EXPECT_DOUBLE_EQ(b->get_label()->alpha, 0.5);
    b->set_x(b->x);  // the next placement
    // Pressed uses the third offset: 20 + 4 = 24, and x stays at 20 - 1 = 19.
    EXPECT_EQ(b->get_label()->x, 19);
    EXPECT_EQ(b->get_label()->y, 24);
}

TEST_F(PxButtonTest, WithoutTextThereIsNoLabelButTheOffsetsStay) {
    auto b = button<PxButton>(std::optional<std::string>());
    EXPECT_EQ(b->label, nullptr);
    auto later = lang::make<PxText>(0, 0, 0, std::string("x"));
    b->set_label(later);
    EXPECT_EQ(later->x, 19);
    EXPECT_EQ(later->y, 23);
}

TEST_F(PxButtonTest, TheLabelFollowsTheWidthOfNewFrames) {
    auto b = button<PxButton>(std::optional<std::string>("Wide"));
    // The sheet of 120 by 60 is cut into three frames of 120 by 20, so the label must widen from
    // 80 to 120.
    b->loadGraphic(lang::Dynamic(lang::make<platform::BitmapData>(120, 60, true, 0xFFFFFFFFu)), true, 120, 20);
    EXPECT_EQ(b->get_label()->get_fieldWidth(), 120);
    EXPECT_EQ(b->get_label()->frameWidth, 120);
    EXPECT_EQ(b->get_label()->textField->width(), 120);
}

// An empty string counts as a text; only a missing one leaves the button without a label.
TEST_F(PxButtonTest, AnEmptyTextStillMakesALabel) {
    auto b = button<PxButton>(std::optional<std::string>(""));
    ASSERT_NE(b->get_label(), nullptr);
    EXPECT_EQ(b->get_label()->text, "");
}
