/*
 * Checks how a tooltip completes its style, sizes its box around a title and a body, and places
 * itself and its arrow beside an object. A style record is filled in from given defaults or from
 * the built-in values; show then lays out texts, box, arrow and arrow outline from that style and
 * an anchor. Most tests read the resulting positions and compare them with the object's edges. The
 * last one draws four tooltips and compares the picture with a stored reference.
 */
#include "pxl/addons/ui/text/PxUITooltip.h"

#include "platform/display/BitmapData.h"
#include "platform/text/TextField.h"
#include "pxl/PxObject.h"
#include "pxl/PxSprite.h"
#include "pxl/addons/ui/layout/Anchor.h"
#include "pxl/addons/ui/layout/BorderDef.h"
#include "pxl/addons/ui/layout/FontDef.h"
#include "pxl/addons/ui/text/PxUIText.h"
#include "pxl/animation/PxAnimation.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"
#include "tests/pxl/BlitGolden.h"
#include "tests/pxl/addons/ui/WidgetTestEnv.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

static_assert(!std::is_copy_constructible_v<PxUITooltip>);

namespace {

using Style = lang::Dynamic;

template <class T>
std::shared_ptr<T> as(const lang::Dynamic& value) {
    // Gives null both for a value that is no object and for an object of another class, so a test
    // can check the type with one assertion.
    return value.isInstance() ? std::dynamic_pointer_cast<T>(value.asInstance()) : nullptr;
}

std::string arrowDirection(const PxUITooltip& t) {
    // The arrow's direction is the name of its running animation; no animation reads as an empty
    // string.
    auto current = t._arrow->get_animation()->get_curAnim();
    return current ? current->name : "";
}

class PxUITooltipTest : public widgettest::WidgetTest {
protected:
    void TearDown() override {
        // Tooltips are destroyed before the base environment is taken down, also when a test has
        // stopped at a failed assertion.
        for (auto& t : _made) t->destroy();
        _made.clear();
        WidgetTest::TearDown();
    }
    std::shared_ptr<PxUITooltip> tooltip(const std::shared_ptr<Anchor>& anchor = nullptr,
                                         const Style& style = Style()) {
        // The 100 by 50 given here is the size an axis keeps when it is not fitted to the texts.
        auto t = lang::make<PxUITooltip>(100, 50, anchor, style);
        _made.push_back(t);
        return t;
    }
    // The default object spans 150 to 170 across and 60 to 70 down. The bare numbers 150, 170, 60
    // and 70 in the position checks are these edges.
    static std::shared_ptr<PxObject> object(double x = 150, double y = 60, double w = 20, double h = 10) {
        return lang::make<PxObject>(x, y, w, h);
    }

private:
    std::vector<std::shared_ptr<PxUITooltip>> _made;
};

}  // namespace

TEST_F(PxUITooltipTest, TheBuiltInStyle) {
    auto style = PxUITooltip::styleFix(Style(), Style());
    // With nothing given on either side, the result must still hold the full set of keys, so later
    // code can read a key without asking whether it is there.
    EXPECT_EQ(style.asObject()->size(), 18u);
    for (const char* key : {"titleFormat", "bodyFormat"}) {
        SCOPED_TRACE(key);
        auto font = as<FontDef>(style.field(key));
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->get_size(), 8);
        EXPECT_EQ(font->format.color, std::optional<std::uint32_t>(0xFF000000u));
        EXPECT_FALSE(font->format.bold.has_value()) << "only size and colour are set";
    }
    // Title and body need separate font objects, or changing the one would change the other.
    EXPECT_NE(style.field("titleFormat").identity(), style.field("bodyFormat").identity());
    for (const char* key : {"titleBorder", "bodyBorder"}) {
        auto border = as<BorderDef>(style.field(key));
        ASSERT_NE(border, nullptr);
        EXPECT_EQ(border->style, PxTextBorderStyle::NONE);
        EXPECT_EQ(border->size, 0);
    }
    EXPECT_EQ(as<PxPoint>(style.field("titleOffset"))->x, 0);
    EXPECT_EQ(style.field("background").asInt(), 0xFFFFCA);
    EXPECT_EQ(style.field("borderColor").asInt(), static_cast<std::int32_t>(0xFF000000u));
    EXPECT_EQ(style.field("arrow").toString(), "pxl/pxl-ui/img/tooltip_arrow.png");
    EXPECT_EQ(style.field("borderSize").asInt(), 1);
    EXPECT_EQ(style.field("titleWidth").asInt(), 100);
    EXPECT_EQ(style.field("bodyWidth").asInt(), 100);
    EXPECT_TRUE(style.field("autoSizeHorizontal").asBool());
    EXPECT_TRUE(style.field("autoSizeVertical").asBool());
    for (const char* key : {"leftPadding", "rightPadding", "topPadding", "bottomPadding"})
        EXPECT_EQ(style.field(key).asInt(), 0) << key;

    // The key joins width, height, background, border size and border colour. The background was
    // given without alpha, so its first two digits are 00.
    EXPECT_EQ(PxUITooltip::getStyleKey(100, 50, style), "100,50,0x00FFFFCA,1,0xFF000000");
}

// A key is replaced when its value means unset, and zero is not such a value. A border size of -3
// turns into the default's 3, or into the built-in 1 when there are no defaults, while a border
// size of 0 stays 0.
TEST_F(PxUITooltipTest, NumberKeysAreJudgedOneByOne) {
    auto defaults = PxUITooltip::styleFix(Style::object({{"titleWidth", 220}, {"borderSize", 3}}), Style());
    struct Case {
        const char* label;
        Style style;
        const char* key;
        lang::Dynamic withDefaults, without;
    } cases[] = {
        {"a border size of 0 is kept", Style::object({{"borderSize", 0}}), "borderSize", 0, 0},
        {"a negative border size is unset", Style::object({{"borderSize", -3}}), "borderSize", 3, 1},
        {"a padding of its own", Style::object({{"bottomPadding", 6}}), "bottomPadding", 6, 6},
        {"a missing padding", Style::object({{"bottomPadding", 6}}), "leftPadding", 0, 0},
        {"a width of -1 is unset", Style::object({{"titleWidth", -1}}), "titleWidth", 220, 100},
        {"a width of 0 is kept", Style::object({{"titleWidth", 0}}), "titleWidth", 0, 0},
        {"a text counts as set", Style::object({{"titleWidth", "wide"}}), "titleWidth", "wide", "wide"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // styleFix writes into the record it gets. Without the clone, the first call would fill in
        // the case's style and the second would find nothing left to complete.
        auto with = PxUITooltip::styleFix(PxUITooltip::cloneStyle(c.style), defaults);
        EXPECT_EQ(with.field(c.key), c.withDefaults);
        auto alone = PxUITooltip::styleFix(PxUITooltip::cloneStyle(c.style), Style());
        EXPECT_EQ(alone.field(c.key), c.without);
    }
}

TEST_F(PxUITooltipTest, StylesAreCompletedInPlaceFromTheirDefaults) {
    auto defaults = PxUITooltip::styleFix(Style(), Style());
    auto defaultFont = as<FontDef>(defaults.field("titleFormat"));
    defaultFont->name = "Pxl Debug";
    defaultFont->file = "pxl/fonts/pxl_debug.ttf";
    defaultFont->set_size(16);
    defaultFont->format.bold = true;

    platform::TextFormat own;
    own.color = 0x00FF00;
    // This font has a colour but no name, file, size or weight, so those must come from the
    // default font while the green stays.
    auto font = lang::make<FontDef>(std::string(), std::nullopt, std::nullopt, own);
    auto style = Style::object({{"titleFormat", lang::Dynamic(font)}});
    auto fixed = PxUITooltip::styleFix(style, defaults);
    // The pointers are compared, as callers may hold on to the record they passed in. The font
    // inside is completed in the same way, which is why it can be checked through its own pointer.
    EXPECT_EQ(fixed.asObject(), style.asObject()) << "the same record, completed";
    EXPECT_EQ(font->get_size(), 16);
    EXPECT_EQ(font->name, "Pxl Debug");
    EXPECT_EQ(font->file, "pxl/fonts/pxl_debug.ttf");
    EXPECT_EQ(font->format.bold, std::optional<bool>(true));
    EXPECT_EQ(font->format.color, std::optional<std::uint32_t>(0x00FF00u)) << "its own fields stay";

    // Values taken from the defaults are the same objects; a clone copies.
    EXPECT_EQ(fixed.field("titleOffset").identity(), defaults.field("titleOffset").identity());
    auto clone = PxUITooltip::cloneStyle(fixed);
    auto point = as<PxPoint>(clone.field("titleOffset"));
    EXPECT_NE(point, as<PxPoint>(fixed.field("titleOffset")));
    EXPECT_EQ(point->x, 0);
    EXPECT_NE(as<FontDef>(clone.field("titleFormat")), font);
    EXPECT_EQ(as<FontDef>(clone.field("titleFormat"))->get_size(), 16);
    EXPECT_EQ(clone.field("background"), fixed.field("background"));
    // These points belong to the clone alone, so handing them back does not touch the ones that
    // fixed and defaults share.
    point->put();
    as<PxPoint>(clone.field("bodyOffset"))->put();
}

TEST_F(PxUITooltipTest, TheDefaultTooltipStandsLeftOfTheObject) {
    auto t = tooltip();
    auto target = object();
    t->show(target, "Title", "Body text");

    // The box's right edge is measured and not assumed, because the box's place depends on the
    // width of the arrow between it and the object.
    const double right = t->_bkg->x + t->_bkg->get_width();
    // Box: left of the object, tops level; the arrow at its right edge,
    // over the 1-pixel border, 1 pixel below the top, its tip on the
    // object's left edge.
    EXPECT_EQ(t->_bkg->y, 60);
    EXPECT_EQ(t->_bkg->get_width(), 100);
    EXPECT_EQ(t->_arrow->x, right - 1);
    EXPECT_EQ(t->_arrow->y, 61);
    EXPECT_EQ(t->_arrow->x + t->_arrow->get_width(), 150);
    EXPECT_EQ(arrowDirection(*t), "right");
    EXPECT_EQ(t->_arrowBkg->x, t->_arrow->x - 1);
    EXPECT_EQ(t->_arrowBkg->y, t->_arrow->y - 1);
    // The numbers are the style's colours as signed decimals: 16777162 is 0xFFFFCA and -16777216
    // is 0xFF000000. Background, border size, border colour and direction all change the outline's
    // look, so all four are in the key.
    EXPECT_EQ(t->_arrowBkg->graphic->key, std::optional<std::string>("arrowBkg:16777162,1,-16777216,right"));
    EXPECT_EQ(t->x, t->_bkg->x);

    auto box = t->_bkg->get_pixels();
    // The corner pixel belongs to the one-pixel border; one step further in on both axes the fill
    // begins.
    EXPECT_EQ(box->getPixel32(0, 0), 0xFF000000u);
    EXPECT_EQ(box->getPixel32(1, 1), 0xFFFFFFCAu);
    EXPECT_EQ(t->_arrow->color.get_red(), 0xFF);
    EXPECT_EQ(t->_arrow->color.get_blue(), 0xCA);

    // The texts inside, the body under the title.
    EXPECT_EQ(t->_titleText->x, t->_bkg->x);
    // The text height plus 4 is cut to a whole number before it is added, so the check has to cut
    // at the same point to match.
    EXPECT_EQ(t->_bodyText->y, t->_titleText->y + static_cast<int>(t->_titleText->textField->textHeight() + 4));
    EXPECT_EQ(t->_bkg->get_height(), static_cast<int>(t->_bodyText->y + t->_bodyText->get_height() - 60));
}

TEST_F(PxUITooltipTest, ShowingAgainBuildsNoNewPicture) {
    auto t = tooltip();
    t->show(object(), "Title", "Body");
    // The count is taken after the first show, which may add pictures. The second show uses a new
    // object in the same place and must find everything in the cache.
    const auto pictures = PxG::bitmap->_cache.size();
    auto box = t->_bkg->graphic;
    t->show(object(), "Title", "Body");
    EXPECT_EQ(t->_bkg->graphic, box);
    EXPECT_EQ(PxG::bitmap->_cache.size(), pictures);
}

TEST_F(PxUITooltipTest, ATitleAloneIsCentredAndAnEmptyTextSitsOnTheBox) {
    auto t = tooltip();
    t->show(object(), "Only a title", "");
    const int titleHeight = static_cast<int>(t->_titleText->textField->textHeight() + 4);
    // The spare height is halved and cut: a box of 30 with a title of 17 would put the title 6
    // pixels down, not 6.5.
    EXPECT_EQ(t->_titleText->y, t->_bkg->y + static_cast<int>((t->_bkg->get_height() - titleHeight) * 0.5));
    EXPECT_EQ(t->_bodyText->x, t->_bkg->x);
    EXPECT_EQ(t->_bodyText->y, t->_bkg->y);
    EXPECT_EQ(t->_bodyText->width, t->_bkg->get_width());
}

TEST_F(PxUITooltipTest, EmptyTextsLeaveTheBoxItsPaddingsAndTheOutlineHeight) {
    auto t = tooltip(nullptr, Style::object({{"leftPadding", 3},
                                             {"rightPadding", 4},
                                             {"topPadding", 5},
                                             {"bottomPadding", 6}}));
    t->show(object(), "", "");
    // Without text the width is just the two paddings, 7. The height has a floor of 17, the arrow
    // with its outline, to which the paddings add 11 for 28.
    EXPECT_EQ(t->_bkg->get_width(), 3 + 4);
    EXPECT_EQ(t->_bkg->get_height(), 17 + 5 + 6) << "the 15-pixel arrow and its 1-pixel outline";
}

TEST_F(PxUITooltipTest, TheArrowFacesTheObject) {
    struct Case {
        const char* label;
        std::shared_ptr<Anchor> anchor;
        const char* direction;
        // The arrow against the box.
        std::function<void(const PxUITooltip&)> check;
    } cases[] = {
        {"above the object", lang::make<Anchor>(0.0, 0.0, "left", "top", "left", "bottom"), "down",
         [](const PxUITooltip& t) {
             // The arrow overlaps the box by the border's one pixel, so the border line does not
             // run between the two. The other directions repeat this with the axis or the sign
             // changed.
             EXPECT_EQ(t._arrow->y, t._bkg->y + t._bkg->get_height() - 1);
             EXPECT_EQ(t._arrow->x, t._bkg->x + 1);
             EXPECT_EQ(t._arrow->y + t._arrow->get_height(), 60) << "the tip on the object's top";
         }},
        {"right of the object", lang::make<Anchor>(0.0, 0.0, "right", "top", "left", "top"), "left",
         [](const PxUITooltip& t) {
             EXPECT_EQ(t._arrow->x, 170) << "the tip on the object's right edge";
             EXPECT_EQ(t._bkg->x, t._arrow->x + t._arrow->get_width() - 1);
             // The arrow is the leftmost part here, so the group's x is the arrow's and not the
             // box's.
             EXPECT_EQ(t.x, t._arrow->x) << "the group starts at the arrow";
         }},
        {"below the object", lang::make<Anchor>(0.0, 0.0, "right", "bottom", "right", "top"), "up",
         [](const PxUITooltip& t) {
             EXPECT_EQ(t._arrow->y, 70);
             EXPECT_EQ(t._bkg->y, t._arrow->y + t._arrow->get_height() - 1);
             // The anchor lines up the right edges, so the arrow sits at the box's right end, one
             // pixel in from the edge.
             EXPECT_EQ(t._arrow->x + t._arrow->get_width(), t._bkg->x + t._bkg->get_width() - 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto t = tooltip(c.anchor);
        t->show(object(), "Title", "Body");
        EXPECT_EQ(arrowDirection(*t), c.direction);
        c.check(*t);
        // The outline lies one border width around the arrow.
        EXPECT_EQ(t->_arrowBkg->x, t->_arrow->x - 1);
        // An outline one pixel wide on both sides makes it two pixels wider than the arrow.
        EXPECT_EQ(t->_arrowBkg->get_width(), t->_arrow->get_width() + 2);
    }
}

TEST_F(PxUITooltipTest, TheArrowAnchorIsTheTooltipsOwnAndNeverCreeps) {
    // Overlapping the object on both axes: no axis faces it.
    auto mine = lang::make<Anchor>(4.0, 5.0, "center", "center", "center", "center");
    auto t = tooltip(mine);
    EXPECT_NE(t->_anchorArrow, mine);
    t->show(object(), "Title", "Body");
    const double arrowX = t->_arrow->x - t->_bkg->x, arrowY = t->_arrow->y - t->_bkg->y;
    // Setting the anchor and showing again must start from the same values. If the arrow's
    // adjustment were added to its previous result, the distance to the box would grow with each
    // round.
    for (int i = 0; i < 3; ++i) {
        t->set_anchor(mine);
        t->show(object(), "Title", "Body");
    }
    EXPECT_EQ(t->_arrow->x - t->_bkg->x, arrowX);
    EXPECT_EQ(t->_arrow->y - t->_bkg->y, arrowY);
    EXPECT_EQ(mine->x->offset, 4) << "the caller's anchor is left alone";
    EXPECT_EQ(mine->y->offset, 5);
    EXPECT_EQ(mine->x->side, "center");
}

TEST_F(PxUITooltipTest, AnAxisWithoutAutosizeKeepsItsSize) {
    auto t = tooltip(nullptr, Style::object({{"leftPadding", 2}, {"rightPadding", 2}, {"topPadding", 1}}));
    // Repeated because the paddings are added to the base size on each show: 100 + 2 + 2 wide and
    // 50 + 1 high. Adding them to the last result instead would give 108 in the second round.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        t->show(object(), "Title", "Body", false, false);
        EXPECT_EQ(t->_bkg->get_width(), 100 + 4);
        EXPECT_EQ(t->_bkg->get_height(), 50 + 1);
    }
}

TEST_F(PxUITooltipTest, HiddenArrowsStillCountAndTextsNever) {
    auto t = tooltip();
    t->show(object(), "Title", "Body", true, true, false);
    EXPECT_FALSE(t->_arrow->visible);
    EXPECT_FALSE(t->_arrowBkg->visible);
    EXPECT_TRUE(t->_bkg->visible);
    // The width still runs from the box to the far edge of the hidden outline, so a tooltip takes
    // the same room with or without its arrow.
    EXPECT_EQ(t->get_width(), t->_arrowBkg->x + t->_arrowBkg->get_width() - t->_bkg->x);

    // A body much taller than the box does not count towards the height.
    t->show(object(), "Title", "Body");
    // Moves the body far below the box, where it would raise the height by well over 100 pixels if
    // texts were measured.
    t->_bodyText->set_y(t->_bodyText->y + 200);
    EXPECT_EQ(t->get_height(), t->_bkg->get_height());

    t->hide();
    EXPECT_FALSE(t->visible);
    EXPECT_FALSE(t->active);
    // Hiding must reach the parts as well as the group, since the parts carry visible flags of
    // their own.
    EXPECT_FALSE(t->_bkg->visible);
}

TEST_F(PxUITooltipTest, NoBorderNoOutline) {
    auto t = tooltip(nullptr, Style::object({{"borderSize", 0}}));
    ASSERT_NE(t->group, nullptr);
    // With a border size of 0 the outline is not part of the group, so the group's own drawing and
    // clean-up do not reach it.
    for (const auto& member : *t->group->members) EXPECT_NE(member, t->_arrowBkg);
    EXPECT_NO_THROW(t->show(object(), "Title", "Body"));
    ASSERT_NE(t->_arrowBkg, nullptr) << "made by show, outside the group";
    EXPECT_EQ(t->_bkg->get_pixels()->getPixel32(0, 0), 0xFFFFFFCAu);
    // No border means no overlap: the arrow starts exactly at the box's right edge, where a border
    // of 1 would pull it one pixel back.
    EXPECT_EQ(t->_arrow->x, t->_bkg->x + t->_bkg->get_width());
    // The outline is outside the group, so the test has to destroy it itself.
    t->_arrowBkg->destroy();
}

TEST_F(PxUITooltipTest, TooltipsMatchTheirPicture) {
    blitgolden::BlitScene scene(240, 135, 0xFF3A6EA5u);
    // The targets are spread out so that the four tooltips do not cover one another's squares,
    // which the pixel check at the end relies on.
    std::vector<std::shared_ptr<PxObject>> targets{object(120, 8, 16, 16), object(40, 100, 16, 16),
                                                   object(150, 100, 16, 16), object(150, 50, 16, 16)};
    auto plain = tooltip();
    plain->show(targets[0], "Tooltip", "The built-in look.");
    // The offset of -2 lifts the tooltip two pixels clear of the object's top.
    auto above = tooltip(lang::make<Anchor>(0.0, -2.0, "left", "top", "left", "bottom"));
    above->show(targets[1], "Above", "");
    auto right = tooltip(lang::make<Anchor>(0.0, 0.0, "right", "top", "left", "top"),
                         Style::object({{"background", static_cast<std::int32_t>(0xFF203040u)},
                                        {"borderColor", static_cast<std::int32_t>(0xFFFFC132u)},
                                        {"borderSize", 2},
                                        {"leftPadding", 3},
                                        {"rightPadding", 3},
                                        {"topPadding", 2},
                                        {"bottomPadding", 2},
                                        {"titleWidth", 60},
                                        {"bodyWidth", 60}}));
    // The fonts are changed after construction and before show, so the texts are laid out and
    // drawn in white from the start.
    for (const char* key : {"titleFormat", "bodyFormat"})
        as<FontDef>(right->style.field(key))->format.color = 0xFFFFFF;
    right->show(targets[2], "Dark", "Padded, wider border");
    auto bare = tooltip(lang::make<Anchor>(0.0, 0.0, "left", "bottom", "right", "bottom"),
                        Style::object({{"borderSize", 0}, {"titleWidth", 70}, {"bodyWidth", 70}}));
    bare->show(targets[3], "", "No border, no arrow", true, true, false);

    auto squares = std::vector<std::shared_ptr<PxSprite>>();
    for (const auto& target : targets) {
        auto s = lang::make<PxSprite>(target->x, target->y);
        s->makeGraphic(16, 16, PxColor(0xFF80C040u));
        squares.push_back(s);
    }
    auto picture = scene.draw([&] {
        // The squares are drawn first, so a badly placed tooltip would cover its target and be
        // noticed below.
        for (auto& s : squares) s->draw();
        for (auto& t : {plain, above, right, bare}) t->draw();
    });
    blitgolden::expectMatchesGolden(*picture, "ui/widgets/tooltips.png");
    // Independent of the reference: each tooltip is placed beside its
    // target, so every target square is still seen (but for its outer two
    // pixels, which an arrow's tip may reach).
    for (const auto& target : squares) {
        SCOPED_TRACE(testing::Message() << "target at " << target->x << "," << target->y);
        int covered = 0;
        // Looks at the inner 12 by 12 pixels of a 16-pixel square, from 2 to 13 on both axes, and
        // counts those that lost the square's colour.
        for (int y = 2; y < 14; ++y)
            for (int x = 2; x < 14; ++x)
                if (picture->getPixel32(static_cast<int>(target->x) + x, static_cast<int>(target->y) + y) != 0xFF80C040u)
                    ++covered;
        EXPECT_EQ(covered, 0);
    }
    for (auto& s : squares) s->destroy();
    // This tooltip has no border, so its outline lies outside the group and the fixture's clean-up
    // would miss it.
    bare->_arrowBkg->destroy();
}
