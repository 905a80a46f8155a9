/*
 * Checks the text button's skin, its label and the look it takes in each state, and how an icon
 * button places and tints its picture. Most tests skip the mouse and call forceStateHandler with a
 * state's event name, then read the label or icon that the handler changed. The button helper
 * makes a button with or without a label, and style makes a label style with just a colour and a
 * border, so that a test can show what an absent field does.
 */
#include "pxl/addons/ui/controls/PxUIButton.h"

#include "platform/text/TextField.h"
#include "pxl/addons/ui/layout/BorderDef.h"
#include "pxl/addons/ui/layout/ButtonLabelStyle.h"
#include "pxl/addons/ui/controls/PxUISpriteButton.h"
#include "pxl/addons/ui/text/PxUIText.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/group/PxSpriteGroup.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"
#include "pxl/text/PxTextBorderStyle.h"
#include "tests/pxl/addons/ui/ControlTestEnv.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

class PxUIButtonTest : public controltest::ControlTest {
protected:
    // Passing std::nullopt makes a button without a label, which is different from an empty text.
    std::shared_ptr<PxUIButton> button(const std::optional<std::string>& text = std::string("Go")) {
        return keep(lang::make<PxUIButton>(0.0, 0.0, text));
    }
    static std::shared_ptr<ButtonLabelStyle> style(std::optional<PxColor> color,
                                                   std::shared_ptr<BorderDef> border = nullptr) {
        return lang::make<ButtonLabelStyle>(nullptr, std::nullopt, color, border);
    }
};

TEST_F(PxUIButtonTest, ANewButtonHasTheDefaultSkinAndAButtonWideLabel) {
    auto b = button();
    EXPECT_EQ(b->get_width(), 80);
    EXPECT_EQ(b->get_height(), 20);
    // The skin is found under a key that spells out the image, its slices, the 18x18 source frame,
    // the 80x20 result and the three frames, so a change to one of these defaults fails here.
    EXPECT_TRUE(PxG::bitmap->getByKey("[pxl/pxl-ui/img/button.png]_slice9=[[6,6,11,11]]_src=18x18_final=80x20"
                                      "_fi=[0,1,2]_all_multiframe"));
    auto label = b->get_label();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text, "Go");
    EXPECT_EQ(label->get_fieldWidth(), 80);
    EXPECT_EQ(label->get_width(), 80);
    EXPECT_EQ(label->get_size(), 8);
    EXPECT_EQ(label->get_alignment(), "center");
    EXPECT_EQ(b->getLabel(), label);

    // Resized to 123.7, the label takes the whole pixels.
    b->resize(123.7, 20);
    // The fraction is cut off and not rounded: 123.7 gives 123. The field and the label follow, so
    // no gap is left to centre.
    EXPECT_EQ(b->get_width(), 123);
    EXPECT_EQ(label->get_width(), 123);
    EXPECT_EQ(label->get_fieldWidth(), 123);
    EXPECT_EQ(label->x, 0) << "centred: as wide as the button";
}

TEST_F(PxUIButtonTest, ButtonsWithoutALabelOrASkin) {
    auto bare = button(std::nullopt);
    EXPECT_EQ(bare->get_label(), nullptr);
    EXPECT_EQ(bare->getLabel(), nullptr);
    EXPECT_EQ(bare->setLabelFormat(std::nullopt, 12), nullptr);
    EXPECT_TRUE(bare->graphic) << "the skin still loads";
    // State changes must work with no label to style, first without a style set and then with one
    // for the up state.
    bare->forceStateHandler("click_button");
    bare->up_style = style(PxColor(0xFF00FF00u));
    bare->forceStateHandler("out_button");

    auto none = keep(lang::make<PxUIButton>(0.0, 0.0, std::string("x"), nullptr, false, false));
    EXPECT_EQ(none->graphic, nullptr) << "no default skin and not blank: no graphic at all";

    // The last two arguments choose between the default skin and a blank one. Blank means a fully
    // transparent graphic that still gives the button its 80-pixel width.
    auto blank = keep(lang::make<PxUIButton>(0.0, 0.0, std::string("x"), nullptr, false, true));
    ASSERT_TRUE(blank->graphic);
    EXPECT_TRUE(blank->_no_graphic);
    EXPECT_EQ(blank->get_width(), 80);
    EXPECT_EQ(blank->graphic->bitmap->getPixel32(40, 10), 0u);
    blank->resize(30, 10);
    EXPECT_EQ(blank->get_width(), 30);
    // The bitmap is three times the button's height of 10, so it is checked on the graphic and not
    // on the button.
    EXPECT_EQ(blank->graphic->bitmap->height(), 30);

    auto tinted = keep(lang::make<PxUIButton>(0.0, 0.0, std::string("x"), nullptr, true, false, PxColor(0xFF808080u)));
    EXPECT_EQ(tinted->color, PxColor(0xFF808080u));
}

TEST_F(PxUIButtonTest, LabelStylesPerStateWithoutFallback) {
    auto b = button();
    // The final argument makes this a toggle button; the click below relies on it to flip toggled.
    b->loadGraphicSlice9(nullptr, 80, 20, nullptr, 0, -1, true);
    auto label = b->get_label();
    label->set_color(PxColor(0xFF333333u));
    auto outline = lang::make<BorderDef>(PxTextBorderStyle::OUTLINE, PxColor(0xFF0000FFu), 2.0, 0.5);
    b->over_style = style(PxColor(0xFFFF0000u), outline);
    b->up_style = style(std::nullopt);
    b->up_toggle_style = style(PxColor(0xFF00FF00u));

    b->forceStateHandler("over_button");
    EXPECT_EQ(label->color, PxColor(0xFFFF0000u));
    EXPECT_EQ(label->borderStyle, PxTextBorderStyle::OUTLINE);
    EXPECT_EQ(label->borderColor, PxColor(0xFF0000FFu));
    EXPECT_EQ(label->borderSize, 2);
    EXPECT_EQ(label->borderQuality, 0.5);

    b->forceStateHandler("out_button");
    // The up style was made with no colour and no border, and the two gaps act differently: the
    // colour is overwritten with 0, the outline from the over state stays.
    EXPECT_EQ(label->color, PxColor(0)) << "a style without colour gives colour 0";
    EXPECT_EQ(label->borderStyle, PxTextBorderStyle::OUTLINE) << "and without border leaves the border";

    b->forceStateHandler("click_button");
    ASSERT_TRUE(b->toggled);
    EXPECT_EQ(label->color, PxColor(0xFF00FF00u)) << "the toggled style after the flip";
    // The button is toggled now and has no toggled over style. The plain over style is not used in
    // its place, or the label would turn red.
    b->forceStateHandler("over_button");
    EXPECT_EQ(label->color, PxColor(0xFF00FF00u)) << "no toggled over style: nothing changes";
}

TEST_F(PxUIButtonTest, CopyStyleTakesTheLook) {
    auto from = button();
    from->setLabelFormat(std::nullopt, 16, PxColor(0xFF112233u), std::string("right"), PxTextBorderStyle::SHADOW,
                         PxColor(0xFF445566u));
    from->over_style = style(PxColor(0xFF010101u));
    from->up_color = PxColor(0xFF0000AAu);
    auto to = button(std::string("To"));
    to->copyStyle(from);
    auto label = to->get_label();
    // Compares pointers, so a later change to the style object itself would reach both buttons.
    EXPECT_EQ(to->over_style, from->over_style) << "styles are shared";
    EXPECT_EQ(to->up_color, PxColor(0xFF0000AAu));
    EXPECT_EQ(label->get_size(), 16);
    EXPECT_EQ(label->get_alignment(), "right");
    EXPECT_EQ(label->borderStyle, PxTextBorderStyle::SHADOW);
    EXPECT_EQ(label->borderColor, PxColor(0xFF445566u));
    // The mask compares red, green and blue and leaves the alpha byte out.
    EXPECT_EQ(static_cast<std::int32_t>(label->color) & 0xFFFFFF, 0x112233);
    EXPECT_EQ(label->text, "To");

    // From an icon button only the typed button's part is copied.
    auto icon = keep(lang::make<PxUISpriteButton>());
    // The icon button has no label styles to give, so up_color changes while the over style and
    // text size taken earlier stay.
    icon->up_color = PxColor(0xFF00AA00u);
    to->copyStyle(icon);
    EXPECT_EQ(to->up_color, PxColor(0xFF00AA00u));
    EXPECT_EQ(to->over_style, from->over_style);
    EXPECT_EQ(label->get_size(), 16);

    // A side without a label is skipped.
    auto bare = button(std::nullopt);
    // Tried in both directions: a target without a label and a source without one. Neither may
    // touch the other's label format.
    bare->copyStyle(from);
    to->copyStyle(bare);
    EXPECT_EQ(label->get_size(), 16);
}

TEST_F(PxUIButtonTest, IconButtonsCentreTheirPicturesAndTintThemWhite) {
    auto icon = keep(lang::make<PxSprite>());
    icon->makeGraphic(10, 6, PxColor(0xFFFF0000u));
    auto b = keep(lang::make<PxUISpriteButton>(20.0, 30.0, icon));
    b->loadGraphicSlice9();
    b->resize(40, 20);
    b->update(1.0 / 60);
    // The 10 x 6 icon in a 40 x 20 button leaves (40 - 10) / 2 = 15 on each side and (20 - 6) / 2
    // = 7 above and below, added to the button's position.
    EXPECT_EQ(icon->x, 20 + 15);
    EXPECT_EQ(icon->y, 30 + 7);
    // Any colour but white would do here: the state handler must replace it for the next check to
    // mean something.
    icon->set_color(PxColor(0xFF00FF00u));
    b->forceStateHandler("over_button");
    EXPECT_EQ(icon->color, PxColor(0xFFFFFFFFu));

    // A group's members share one centre in a box as large as the largest.
    auto group = keep(lang::make<PxSpriteGroup>());
    auto wide = lang::make<PxSprite>();
    wide->makeGraphic(12, 4);
    auto tall = lang::make<PxSprite>();
    tall->makeGraphic(4, 8);
    group->add(wide);
    group->add(tall);
    auto composite = keep(lang::make<PxUISpriteButton>(0.0, 0.0, group));
    composite->resize(40, 20);
    EXPECT_EQ(group->get_width(), 12);
    EXPECT_EQ(group->get_height(), 8);
    // Half of each member's own size is added to compare centres: 12 x 4 has its centre at (6, 2)
    // and 4 x 8 at (2, 4).
    EXPECT_EQ(wide->x + 6, tall->x + 2);
    EXPECT_EQ(wide->y + 2, tall->y + 4);

    auto empty = keep(lang::make<PxUISpriteButton>());
    // With no picture there is nothing to centre, and the call must return without creating one.
    empty->autoCenterLabel();
    EXPECT_EQ(empty->label, nullptr);
}

}  // namespace
