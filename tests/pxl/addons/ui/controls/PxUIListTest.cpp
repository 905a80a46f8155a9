#include "pxl/addons/ui/controls/PxUIList.h"

#include "pxl/addons/ui/controls/PxUIButton.h"
#include "pxl/addons/ui/text/PxUIText.h"
#include "pxl/math/PxPoint.h"
#include "tests/pxl/addons/ui/ControlTestEnv.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

class PxUIListTest : public controltest::ControlTest {
protected:
    // Plain sprites of the given sizes.
    std::vector<std::shared_ptr<PxSprite>> widgets(const std::vector<std::pair<int, int>>& sizes) {
        std::vector<std::shared_ptr<PxSprite>> out;
        for (auto [w, h] : sizes) {
            auto s = lang::make<PxSprite>();
            s->makeGraphic(w, h);
            out.push_back(s);
        }
        return out;
    }
    static std::string labelOf(const std::shared_ptr<PxSprite>& button) {
        auto text = std::dynamic_pointer_cast<PxUIButton>(button)->get_label();
        return text ? text->text : "";
    }
    // Which widgets are shown, as "i@x,y" relative to the list.
    static std::vector<std::string> shown(const PxUIList& list, const std::vector<std::shared_ptr<PxSprite>>& items) {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i]->visible)
                out.push_back(std::to_string(i) + "@" + std::to_string(static_cast<int>(items[i]->x - list.x)) + "," +
                              std::to_string(static_cast<int>(items[i]->y - list.y)));
        return out;
    }
};

TEST_F(PxUIListTest, PagesThroughFiveWidgetsInAWindowOfThree) {
    auto items = widgets({{40, 30}, {40, 30}, {40, 30}, {40, 30}, {40, 30}});
    auto list = keep(lang::make<PxUIList>(20.0, 30.0, items, 0.0, 100.0));
    EXPECT_EQ(shown(*list, items), (std::vector<std::string>{"0@0,0", "1@0,30", "2@0,60"}));
    EXPECT_EQ(list->amountPrevious, 0);
    EXPECT_EQ(list->amountNext, 2);
    EXPECT_FALSE(list->hasThis(list->prevButton));
    ASSERT_TRUE(list->hasThis(list->nextButton));
    EXPECT_EQ(labelOf(list->nextButton), "2 more...");
    // The next button stands just below the window, its label right of it.
    EXPECT_EQ(list->nextButton->y, 30 + 100 + 2);
    EXPECT_EQ(list->nextButton->x, 20);

    // Clicked with the pointer, it scrolls by one.
    const std::vector<std::shared_ptr<PxBasic>> updated{list};
    clickAt(list->nextButton->x + 5, list->nextButton->y + 5, updated);
    EXPECT_EQ(list->scrollIndex, 1);
    EXPECT_EQ(shown(*list, items), (std::vector<std::string>{"1@0,0", "2@0,30", "3@0,60"}));
    ASSERT_TRUE(list->hasThis(list->prevButton));
    EXPECT_EQ(labelOf(list->prevButton), "1 more...");
    EXPECT_EQ(labelOf(list->nextButton), "1 more...");
    EXPECT_EQ(list->prevButton->y, 30 - list->prevButton->get_height() - 2);
    EXPECT_FALSE(items[0]->visible);
    EXPECT_FALSE(items[0]->active);

    list->onClick(1);
    EXPECT_EQ(shown(*list, items), (std::vector<std::string>{"2@0,0", "3@0,30", "4@0,60"}));
    EXPECT_FALSE(list->hasThis(list->nextButton));
    EXPECT_EQ(list->amountNext, 0);

    // Showing the list again keeps what lies outside the window hidden.
    list->set_visible(false);
    list->set_visible(true);
    EXPECT_EQ(shown(*list, items).size(), 3u);
}

// The list's own arrow buttons: the arrow's skin, where each stands against
// the window, and where its label stands against the arrow (the offsets of
// every status and the centring offset), by stacking.
TEST_F(PxUIListTest, ArrowButtonsStandAtTheWindowsEdgesWithTheirLabels) {
    using XY = std::pair<double, double>;
    struct Button {
        const char* skin;
        const char* text;
        // From the button's width and height and the label's height (the
        // label is 100 wide): the button's place relative to the list, the
        // label offsets, and the centring offset (none: as the button made
        // it).
        std::function<XY(double w, double h)> place;
        std::function<XY(double w, double h)> offsets;
        std::function<std::optional<XY>(double w, double h, double labelHeight)> center;
        const char* alignment;
    };
    struct Case {
        const char* label;
        std::int32_t stacking;
        Button prev, next;
    } cases[] = {
        // A window two widgets high, showing widgets 1 and 2 of five.
        {"vertical: above and below, labels to the right", 1,
         {"button_arrow_up", "1 more...", [](double, double h) { return XY{0, -h - 2}; },
          [](double, double) { return XY{0, 0}; },
          [](double w, double h, double lh) { return std::optional<XY>({w + 2, h - lh}); }, "left"},
         {"button_arrow_down", "2 more...", [](double, double) { return XY{0, 60 + 2}; },
          [](double, double) { return XY{0, 0}; },
          [](double w, double, double) { return std::optional<XY>({w + 2, 0}); }, "left"}},
        // A window three widgets wide, showing widgets 1 to 3 of five.
        {"horizontal: left and right, labels below", 0,
         {"button_arrow_left", "1 more...", [](double w, double) { return XY{-w - 2, 0}; },
          [](double w, double h) { return XY{w - 100, h + 2}; },
          [](double, double, double) { return std::optional<XY>(); }, "right"},
         {"button_arrow_right", "1 more...", [](double, double) { return XY{120 + 2, 0}; },
          [](double, double h) { return XY{0, h + 2}; }, [](double, double, double) { return std::optional<XY>(); },
          "left"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto items = widgets({{40, 30}, {40, 30}, {40, 30}, {40, 30}, {40, 30}});
        auto list = keep(lang::make<PxUIList>(20.0, 30.0, items, 120.0, 60.0, "<X> more...", c.stacking));
        list->set_scrollIndex(1);
        for (const auto& [which, expected] : {std::pair{list->prevButton, c.prev}, std::pair{list->nextButton, c.next}}) {
            SCOPED_TRACE(expected.skin);
            auto button = std::dynamic_pointer_cast<PxUIButton>(which);
            ASSERT_TRUE(button);
            ASSERT_TRUE(list->hasThis(button)) << "shown: a widget lies on its side";
            // The skin: the arrow image's states.
            auto arrow = keep(lang::make<PxUIButton>(0.0, 0.0, std::optional<std::string>(" ")));
            arrow->loadGraphicsUpOverDown(lang::Dynamic(std::string("pxl/pxl-ui/img/") + expected.skin + ".png"));
            ASSERT_TRUE(button->graphic && arrow->graphic);
            EXPECT_EQ(button->graphic->bitmap->pixels(), arrow->graphic->bitmap->pixels());

            const double w = button->get_width(), h = button->get_height();
            auto [px, py] = expected.place(w, h);
            EXPECT_EQ(button->x - list->x, px);
            EXPECT_EQ(button->y - list->y, py);
            auto label = button->get_label();
            ASSERT_TRUE(label);
            EXPECT_EQ(label->text, expected.text);
            EXPECT_EQ(label->get_fieldWidth(), 100);
            EXPECT_EQ(label->get_alignment(), expected.alignment);
            auto [ox, oy] = expected.offsets(w, h);
            for (const auto& offset : button->labelOffsets) {
                EXPECT_EQ(offset->x, ox);
                EXPECT_EQ(offset->y, oy);
            }
            if (auto center = expected.center(w, h, label->get_height())) {
                auto made = button->getCenterLabelOffset();
                EXPECT_EQ(made->x, center->first);
                EXPECT_EQ(made->y, center->second);
                made->put();
            }
        }
    }
}

TEST_F(PxUIListTest, SizesAndFits) {
    // No size: no limit.
    auto items = widgets({{10, 30}, {10, 30}, {10, 30}});
    auto open = keep(lang::make<PxUIList>(0.0, 0.0, items));
    EXPECT_EQ(shown(*open, items), (std::vector<std::string>{"0@0,0", "1@0,30", "2@0,60"}));
    EXPECT_EQ(open->amountNext, 0);

    // A widget fits when its far edge meets the list's edge exactly.
    auto exact = widgets({{10, 50}, {10, 50}, {10, 1}});
    auto fitted = keep(lang::make<PxUIList>(0.0, 0.0, exact, 0.0, 100.0));
    EXPECT_EQ(shown(*fitted, exact), (std::vector<std::string>{"0@0,0", "1@0,50"}));
    EXPECT_EQ(fitted->amountNext, 1);

    // Horizontal: a smaller widget further on still fits where a larger one
    // did not, and the larger cannot be paged to.
    auto row = widgets({{30, 10}, {80, 10}, {30, 10}});
    auto horizontal = keep(lang::make<PxUIList>(0.0, 0.0, row, 100.0, 0.0, "<X> more...", 0));
    EXPECT_EQ(shown(*horizontal, row), (std::vector<std::string>{"0@0,0", "2@30,0"}));
    EXPECT_EQ(horizontal->amountNext, 0);

    // Any other stacking lays out horizontally with vertical buttons.
    auto other = widgets({{30, 10}, {30, 10}, {30, 10}, {30, 10}});
    auto odd = keep(lang::make<PxUIList>(0.0, 0.0, other, 70.0, 40.0, "<X> more...", 2, 4.0));
    EXPECT_EQ(shown(*odd, other), (std::vector<std::string>{"0@0,0", "1@34,0"}));
    ASSERT_TRUE(odd->hasThis(odd->nextButton));
    EXPECT_EQ(odd->nextButton->y, 40 + 2);

    // A window that shows nothing: nothing after the end to page to.
    auto few = widgets({{10, 10}, {10, 10}});
    auto past = keep(lang::make<PxUIList>(0.0, 0.0, few, 0.0, 100.0));
    past->set_scrollIndex(5);
    EXPECT_TRUE(shown(*past, few).empty());
    EXPECT_EQ(past->amountNext, 0);
    EXPECT_EQ(past->amountPrevious, 5);
}

TEST_F(PxUIListTest, MoreTextTemplatesAndOwnButtons) {
    struct Case {
        const char* label;
        std::string templ;
        std::string expected;
    } cases[] = {
        {"the default", "<X> more...", "3 more..."},
        {"no count", "more", "more"},
        {"two counts", "<X> of <X>", "3 of 3"},
        {"empty", "", ""},
    };
    auto list = keep(lang::make<PxUIList>());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        list->moreString = c.templ;
        EXPECT_EQ(list->getMoreString(3), c.expected);
    }

    // A supplied text button pages back on release and shows the count.
    auto back = keep(lang::make<PxUIButton>(0.0, 0.0, std::string("back")));
    auto items = widgets({{10, 30}, {10, 30}, {10, 30}});
    auto paged = keep(lang::make<PxUIList>(0.0, 40.0, items, 0.0, 30.0, "<X> before", 1, 0.0,
                                           PxPoint::getWeak(50, 0), nullptr, back));
    paged->set_scrollIndex(2);
    ASSERT_TRUE(paged->hasThis(back));
    EXPECT_EQ(labelOf(back), "2 before");
    EXPECT_EQ(back->x, 50);
    back->forceStateHandler("click_button");
    EXPECT_EQ(paged->scrollIndex, 1);
    EXPECT_EQ(labelOf(back), "1 before");

    paged->destroy();
    paged->destroy();
}

}  // namespace
