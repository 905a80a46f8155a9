/*
 * Drives the completion list through key events and direct setters, then checks its rows,
 * selection, scroll bar and callbacks. The fixture gives each test a fresh list of five rows whose
 * three callbacks append to one log, so the order of reports can be compared as text. Keys arrive
 * through the stage and work only while the list is shown, so tests make it visible before
 * expecting a key to act. A changed filter rebuilds the items from the candidates, puts the
 * selection back at the top and reports it. Closing resets the filter and so takes the same path.
 */
#include "pxl/system/debug/completion/CompletionList.h"

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/text/TextField.h"
#include "pxl/system/debug/completion/CompletionListEntry.h"
#include "pxl/system/debug/completion/CompletionListScrollBar.h"
#include "tests/pxl/system/debug/DebugTestEnv.h"

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

// Checked at compile time: a copy constructor added to the list breaks the build here instead of
// failing in a test.
static_assert(!std::is_copy_constructible_v<CompletionList>);

namespace {

using Items = CompletionList::Items;

constexpr int ENTER = 13, ESCAPE = 27, UP = 38, DOWN = 40;

// A list of capacity 5 on the stage whose callbacks write to a log.
class CompletionListTest : public debugtest::DebugTest {
protected:
    // The callbacks are installed last, so nothing the list does while being built or added to the
    // stage ends up in the log.
    void SetUp() override {
        DebugTest::SetUp();
        list = lang::make<CompletionList>(5);
        stage->addChild(list);
        list->completed = [this](std::optional<std::string> item) { log.push_back("completed " + text(item)); };
        list->selectionChanged = [this](std::optional<std::string> item) { log.push_back("selected " + text(item)); };
        list->closed = [this] { log.push_back("closed"); };
    }

    // A missing item is logged as "null", which keeps it apart from an empty item, logged as
    // nothing after the verb.
    static std::string text(const std::optional<std::string>& item) { return item ? *item : "null"; }

    // Candidates "item0" .. "itemN-1", shown from the top.
    void numbered(int n) {
        auto items = std::make_shared<Items>();
        for (int i = 0; i < n; ++i) items->push_back("item" + std::to_string(i));
        list->originalItems = items;
        // The candidates go in first because the filter call is what turns them into items. It
        // works on a fresh list since its filter is null, which differs from ""; with the filter
        // already at "" the call would do nothing and the old items would stay.
        list->set_filter("");
        list->setVisible(true);
        // Drops the "selected item0" that the filter call has just reported, so tests see only
        // what they cause themselves.
        log.clear();
    }

    // One text per row, not per item: with five rows the result has five entries, and rows past
    // the last item give "".
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (const auto& e : list->entries) out.push_back(e->label->text());
        return out;
    }
    // The row on screen that is highlighted, which is selectedIndex minus lowerVisibleIndex, not
    // the index of the item. It is -1 if no row is highlighted.
    int selectedRow() const {
        for (std::size_t i = 0; i < list->entries.size(); ++i)
            if (list->entries[i]->selected) return static_cast<int>(i);
        return -1;
    }

    std::shared_ptr<CompletionList> list;
    std::vector<std::string> log;
};

}  // namespace

TEST_F(CompletionListTest, ConstructionMakesHiddenRowsAndABar) {
    EXPECT_FALSE(list->visible());
    // Five rows of 20 pixels each. The last visible index follows as 0 + 5 - 1 = 4, even though
    // there are no items yet.
    EXPECT_EQ(list->actualHeight, 100);
    EXPECT_EQ(list->selectedIndex, 0);
    EXPECT_EQ(list->lowerVisibleIndex, 0);
    EXPECT_EQ(list->upperVisibleIndex, 4);
    EXPECT_FALSE(list->filter);
    EXPECT_EQ(list->items, nullptr);
    ASSERT_EQ(list->entries.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list->entries[static_cast<std::size_t>(i)]->y(), 20 * i);
        EXPECT_EQ(list->getChildIndex(list->entries[static_cast<std::size_t>(i)]), i);
    }
    EXPECT_EQ(selectedRow(), 0);
    EXPECT_EQ(list->getChildIndex(list->scrollBar), 5) << "on top of the rows";
    // The bar starts where the 150-pixel-wide rows end and is as high as all of them together.
    EXPECT_EQ(list->scrollBar->x(), 150);
    EXPECT_EQ(list->scrollBar->height(), 100);
    EXPECT_EQ(list->scrollBar->handle->height(), 1);
    // Row 0 is selected from the start and so has the highlight colour, while row 1 holds the
    // shared normal picture itself, not a copy of it.
    EXPECT_EQ(list->entries[0]->background->bitmapData()->getPixel32(0, 0), 0xFF6D6D6Du);
    EXPECT_EQ(list->entries[1]->background->bitmapData(), CompletionListEntry::normalBitmapData);
    EXPECT_EQ(CompletionListEntry::normalBitmapData->getPixel32(149, 19), 0xFF5F5F5Fu);
    EXPECT_EQ(list->entries[1]->label->x(), 4);
    EXPECT_TRUE(stage->hasEventListener(platform::KeyboardEvent::KEY_DOWN));
}

// Candidates containing the filter in any case, ranked: starting with it
// (2), starting with it after leading underscores (1), the rest (0);
// shorter first within a rank, else the candidates' order.
TEST_F(CompletionListTest, FilteringKeepsMatchesAndRanksThem) {
    struct Case {
        const char* label;
        Items candidates;
        const char* filter;
        Items expected;
    };
    // In the "AB" case all three candidates match when case is ignored, but none starts with
    // exactly "AB", so all rank 0 and only length counts: "Abc" and "xab" (3) keep their order
    // before "abcd" (4). In the first case "Close" ranks 0 for "cl" for the same reason.
    const Case cases[] = {
        {"clear 2, _close 1, Close 0", {"clear", "_close", "Close", "log"}, "cl", {"clear", "_close", "Close"}},
        {"rank 2 by length, then rank 1", {"abcd", "ab", "abc", "_ab"}, "ab", {"ab", "abc", "abcd", "_ab"}},
        {"equal rank and length keep their order", {"bx", "ax", "cx", "bxx"}, "x", {"bx", "ax", "cx", "bxx"}},
        {"the empty filter: everything, unranked", {"abcd", "ab", "_ab"}, "", {"abcd", "ab", "_ab"}},
        {"case-blind filtering, exact ranking", {"Abc", "abcd", "xab"}, "AB", {"Abc", "xab", "abcd"}},
        {"duplicates stay", {"ab", "x", "ab"}, "a", {"ab", "ab"}},
        {"many underscores", {"__ab", "ab_"}, "ab", {"ab_", "__ab"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        list->originalItems = std::make_shared<Items>(c.candidates);
        // Going through null makes the next call a real change even if two neighbouring cases use
        // the same filter; otherwise the new candidates would not be filtered.
        list->set_filter(std::nullopt);
        list->set_filter(std::string(c.filter));
        ASSERT_NE(list->items, nullptr);
        EXPECT_EQ(*list->items, c.expected);
        EXPECT_EQ(*list->originalItems, c.candidates) << "the candidates are never changed";
    }
}

TEST_F(CompletionListTest, SettingTheSameFilterDoesNothing) {
    list->originalItems = std::make_shared<Items>(Items{"ab", "b"});
    list->set_filter(std::nullopt);
    EXPECT_TRUE(log.empty()) << "null to null";
    // Null and "" are different filters although both let everything through, so this step
    // rebuilds the items and reports the first one.
    list->set_filter("");
    EXPECT_EQ(log, (std::vector<std::string>{"selected ab"})) << "null to empty re-filters";
    EXPECT_EQ(list->filter, "");
    log.clear();
    auto items = list->items;
    list->set_filter("");
    EXPECT_TRUE(log.empty());
    // Compares the pointers, not the contents: an equal filter must not even build a new vector.
    EXPECT_EQ(list->items, items);
}

TEST_F(CompletionListTest, SetItemsIgnoresNullAndStartsFromTheTop) {
    numbered(12);
    // Moves the selection off 0, so that the next two checks can tell "left alone" from "reset".
    keyDown(DOWN);
    list->setItems(nullptr);
    EXPECT_EQ(list->selectedIndex, 1);
    list->setItems(std::make_shared<Items>(Items{"a", "b"}));
    EXPECT_EQ(list->selectedIndex, 0);
    EXPECT_EQ(list->upperVisibleIndex, 4) << "the window is as tall as the list, whatever the items";
    // The rows left without an item are blanked; otherwise they would still show texts of the
    // twelve earlier items.
    EXPECT_EQ(labels(), (std::vector<std::string>{"a", "b", "", "", ""}));
}

// Down six times over twelve items with five rows: the window follows the
// selection; at the last item Down changes nothing but still reports it.
TEST_F(CompletionListTest, UpAndDownMoveTheSelectionAndTheWindow) {
    numbered(12);
    struct Step {
        int key, times;
        int selected, lower, upper;
        int row;
    };
    // The steps build on each other. Five Ups from item 11 pass 10, 9, 8 and 7 inside the window 7
    // to 11 and move it only for item 6, giving 6 to 10 with the selection in row 0. Of the seven
    // Ups after that, six reach item 0 and the last is absorbed.
    const Step steps[] = {
        {DOWN, 4, 4, 0, 4, 4},  {DOWN, 2, 6, 2, 6, 4},   {DOWN, 5, 11, 7, 11, 4},
        {DOWN, 1, 11, 7, 11, 4}, {UP, 5, 6, 6, 10, 0},   {UP, 7, 0, 0, 4, 0},
        {UP, 1, 0, 0, 4, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::to_string(s.key) + " x" + std::to_string(s.times) + " -> " + std::to_string(s.selected));
        for (int i = 0; i < s.times; ++i) keyDown(s.key);
        EXPECT_EQ(list->selectedIndex, s.selected);
        EXPECT_EQ(list->lowerVisibleIndex, s.lower);
        EXPECT_EQ(list->upperVisibleIndex, s.upper);
        EXPECT_EQ(selectedRow(), s.row);
        EXPECT_EQ(labels()[0], "item" + std::to_string(s.lower));
        EXPECT_EQ(log.back(), "selected item" + std::to_string(s.selected));
    }
}

TEST_F(CompletionListTest, FewerItemsThanRowsKeepTheWindowAtTheTop) {
    numbered(3);
    // The selection goes 1, 2, 2, 2: it stops at the last item, not at the last row.
    for (int i = 0; i < 4; ++i) keyDown(DOWN);
    EXPECT_EQ(list->selectedIndex, 2);
    EXPECT_EQ(list->lowerVisibleIndex, 0);
    // The upper index can lie past the last item, here 4 with a last index of 2, so it has to be
    // checked against the item count before it is used to read one.
    EXPECT_EQ(list->upperVisibleIndex, 4);
    EXPECT_EQ(labels(), (std::vector<std::string>{"item0", "item1", "item2", "", ""}));
    keyDown(UP);
    EXPECT_EQ(list->selectedIndex, 1);
}

// The handle is rows / items of the track high (at most all of it) and
// lies first / items of the way down.
TEST_F(CompletionListTest, TheHandleShowsTheWindowsPartOfTheItems) {
    struct Case {
        const char* label;
        int first, count;
        double y, height;
    };
    // On the 100-pixel track, 5 rows of 20 items give 5 / 20 * 100 = 25 high, and item 10 gives 10
    // / 20 * 100 = 50 down. Item 18 would give 90, so it is held at 100 - 25 = 75 to keep the
    // handle's lower end on the track. With no items the division would be 0 / 0, so both values
    // are expected to be plain zeros.
    const Case cases[] = {
        {"20 items from the top", 0, 20, 0, 25},
        {"20 items from item 10", 10, 20, 50, 25},
        {"20 items from item 15", 15, 20, 75, 25},
        {"3 items: the whole track", 0, 3, 0, 100},
        {"kept on the track", 18, 20, 75, 25},
        {"no items: 0 high at the top", 0, 0, 0, 0},
        {"no items from -1", -1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        list->scrollBar->updateHandle(c.first, c.count, 5);
        EXPECT_EQ(list->scrollBar->handle->y(), c.y);
        EXPECT_EQ(list->scrollBar->handle->height(), c.height);
    }
    numbered(20);
    // Fourteen Downs select item 14 in the bottom row, so the window starts at 14 - 4 = 10,
    // halfway through the 20 items.
    for (int i = 0; i < 14; ++i) keyDown(DOWN);
    EXPECT_EQ(list->lowerVisibleIndex, 10);
    EXPECT_EQ(list->scrollBar->handle->y(), 50) << "the list moves it with its window";
}

TEST_F(CompletionListTest, EnterReportsTheSelectionThenCloses) {
    list->originalItems = std::make_shared<Items>(Items{"xab", "abc", "ab"});
    // Ranked, the items are "ab", "abc", "xab", so one Down selects "abc".
    list->set_filter("ab");
    list->setVisible(true);
    keyDown(DOWN);
    log.clear();
    keyDown(ENTER);
    // The completion is reported while the filtered items still stand. Closing then resets the
    // filter, which brings back the candidates in their own order and reports their first, "xab",
    // before `closed`. An owner must therefore expect a selection report after the completion.
    EXPECT_EQ(log, (std::vector<std::string>{"completed abc", "selected xab", "closed"}));
    EXPECT_FALSE(list->visible());
    EXPECT_FALSE(list->filter);
    EXPECT_EQ(*list->items, *list->originalItems);
    log.clear();
    keyDown(ENTER);
    EXPECT_TRUE(log.empty()) << "hidden: keys do nothing";
}

TEST_F(CompletionListTest, EscapeAndOtherKeys) {
    numbered(4);
    keyDown(65);
    EXPECT_EQ(log, (std::vector<std::string>{"selected item0"})) << "another key only refreshes";
    list->completed = nullptr;
    log.clear();
    keyDown(ENTER);
    EXPECT_EQ(log, (std::vector<std::string>{"selected item0", "closed"})) << "no completion callback: closing only";
    list->set_filter("1");
    // Enter has hidden the list, and a hidden list would ignore Escape.
    list->setVisible(true);
    log.clear();
    keyDown(ESCAPE);
    EXPECT_EQ(log, (std::vector<std::string>{"selected item0", "closed"}));
    EXPECT_FALSE(list->visible());
}

// A filter that matches nothing closes the list (re-filtering the full
// list on the way), then installs the empty items and keeps the filter.
TEST_F(CompletionListTest, AFilterMatchingNothingClosesTheList) {
    list->originalItems = std::make_shared<Items>(Items{"alpha", "beta"});
    list->set_filter("a");
    list->setVisible(true);
    log.clear();
    list->set_filter("zzz");
    // The first two reports come from closing, which goes back to the full list and selects
    // "alpha"; the last comes from installing the empty items. `closed` is therefore not the final
    // report here.
    EXPECT_EQ(log, (std::vector<std::string>{"selected alpha", "closed", "selected null"}));
    EXPECT_FALSE(list->visible());
    EXPECT_EQ(list->filter, "zzz");
    EXPECT_TRUE(list->items->empty());
    EXPECT_EQ(labels(), (std::vector<std::string>(5, "")));
    // The first row stays highlighted even though it is blank.
    EXPECT_EQ(selectedRow(), 0);
    EXPECT_FALSE(std::isnan(list->scrollBar->handle->y()));
    EXPECT_EQ(list->scrollBar->handle->height(), 0);
}

// Without candidates, closing re-enters itself through the filter reset;
// it ends after one pass, hidden, empty, and raises `closed` once.
TEST_F(CompletionListTest, ClosingWithoutCandidatesRunsOnce) {
    list->originalItems = std::make_shared<Items>();
    // A filter other than null is needed here: it makes the reset inside close() a real change,
    // which again matches nothing and so asks to close once more.
    list->set_filter("x");
    EXPECT_EQ(list->filter, "x");
    list->setVisible(true);
    log.clear();
    list->close();
    EXPECT_EQ(log, (std::vector<std::string>{"selected null", "closed"}));
    EXPECT_FALSE(list->visible());
    EXPECT_FALSE(list->filter);
    EXPECT_TRUE(list->items->empty());
}

// A callback that throws while the list closes reaches the caller, and the
// list can still close afterwards.
TEST_F(CompletionListTest, ACallbackThrowingWhileClosingLeavesTheListClosable) {
    numbered(3);
    list->set_filter("item2");
    bool fail = true;
    // Takes the place of the logging callback, so selections no longer appear in the log. The flag
    // is captured by reference so that the test can stop the throwing later.
    list->selectionChanged = [&](std::optional<std::string>) {
        if (fail) throw std::runtime_error("owner failed");
    };
    EXPECT_THROW(list->close(), std::runtime_error);
    fail = false;
    log.clear();
    // A close left half done by the exception would show up here as a missing `closed`.
    list->close();
    EXPECT_EQ(log, (std::vector<std::string>{"closed"}));
    EXPECT_FALSE(list->filter);
}

// With no items Up and Down keep the selection at -1 and read no row or
// item outside the lists.
TEST_F(CompletionListTest, AnEmptyListKeepsItsSelectionAtMinusOne) {
    list->originalItems = std::make_shared<Items>(Items{"a"});
    list->set_filter("zz");
    list->setVisible(true);
    log.clear();
    // The last index of an empty list is 0 - 1 = -1. Repeated Downs must neither raise the
    // selection to 0 nor lower it further, and Up must not lift it to 0.
    for (int key : {DOWN, DOWN, UP}) {
        SCOPED_TRACE(key);
        keyDown(key);
        EXPECT_EQ(list->selectedIndex, -1);
        EXPECT_EQ(log.back(), "selected null");
        EXPECT_EQ(list->scrollBar->handle->height(), 0);
        EXPECT_EQ(list->scrollBar->handle->y(), 0);
    }
    EXPECT_EQ(labels(), (std::vector<std::string>(5, "")));
    log.clear();
    keyDown(ENTER);
    // Enter on an empty list still completes, with null, so the completion callback has to cope
    // with having no item.
    EXPECT_EQ(log.front(), "completed null");
}

TEST_F(CompletionListTest, ALongItemIsCutAndTheRowKeepsThatWidth) {
    auto entry = list->entries[0];
    entry->setItem("short");
    // The label grows with its text until that is wider than the row; then the automatic size is
    // turned off and the width fixed at 150.
    EXPECT_EQ(entry->label->autoSize(), platform::TextFieldAutoSize::LEFT);
    entry->setItem("a very long completion entry");
    EXPECT_EQ(entry->label->width(), 150);
    EXPECT_EQ(entry->label->autoSize(), platform::TextFieldAutoSize::NONE);
    entry->setItem("ab");
    EXPECT_EQ(entry->label->width(), 150) << "the fixed width stays";
}

TEST_F(CompletionListTest, RowsSwapTheSharedBackgrounds) {
    auto entry = lang::make<CompletionListEntry>();
    EXPECT_FALSE(entry->selected);
    EXPECT_EQ(entry->background->bitmapData(), CompletionListEntry::normalBitmapData);
    // The checks compare pointers: selecting a row only exchanges which shared picture it shows,
    // so drawing into one of the two would change the rows that show it.
    entry->set_selected(true);
    EXPECT_EQ(entry->background->bitmapData(), CompletionListEntry::highlightBitmapData);
    entry->set_selected(true);
    EXPECT_EQ(entry->background->bitmapData(), CompletionListEntry::highlightBitmapData);
    entry->set_selected(false);
    EXPECT_EQ(entry->background->bitmapData(), CompletionListEntry::normalBitmapData);
}

TEST_F(CompletionListTest, DestroyedItIgnoresKeys) {
    numbered(6);
    // The fixture still holds the list, so what silences it is the removed stage listener and not
    // the end of the object.
    list->destroy();
    EXPECT_FALSE(stage->hasEventListener(platform::KeyboardEvent::KEY_DOWN));
    keyDown(DOWN);
    EXPECT_EQ(list->selectedIndex, 0);
    EXPECT_TRUE(log.empty());
    // A second destroy() must be harmless.
    list->destroy();
}
