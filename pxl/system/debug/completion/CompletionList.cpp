/*
 * Shows a scrolling popup of completion candidates, filtered by text and driven by the keyboard.
 * set_filter picks and ranks matches from originalItems, setItems installs them and resets the
 * position, and updateEntries redraws the rows, selection and scroll bar. A fixed set of row
 * objects is reused: the visible indices say which items they display. Keys arrive from the stage
 * and move those indices or close the list, and results leave through the completed, closed and
 * selectionChanged callbacks.
 */
#include "pxl/system/debug/completion/CompletionList.h"

#include "lang/ClassInfo.h"
#include "lang/Std.h"
#include "platform/app/Application.h"
#include "platform/display/Stage.h"
#include "platform/events/KeyboardEvent.h"
#include "pxl/addons/ui/layout/Regex.h"
#include "pxl/system/debug/completion/CompletionListEntry.h"
#include "pxl/system/debug/completion/CompletionListScrollBar.h"

#include <algorithm>
#include <cassert>
#include <cctype>

LANG_DEFINE_CLASS(CompletionList, "pxl.system.debug.completion.CompletionList", nullptr)

namespace {

// Key codes the list answers.
constexpr int KEY_ENTER = 13;
constexpr int KEY_ESCAPE = 27;
constexpr int KEY_UP = 38;
constexpr int KEY_DOWN = 40;

std::string lowerAscii(std::string text) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127 can be.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

void CompletionList::init(std::int32_t capacity) {
    assert(capacity >= 1);
    Super::init();
    selectedIndex = 0;
    lowerVisibleIndex = 0;
    setVisible(false);
    // The upper index is inclusive: 5 rows show items 0 to 4.
    upperVisibleIndex = capacity - 1;
    actualHeight = capacity * ROW_HEIGHT;
    _leadingUnderscores = lang::make<Regex>("^[_]+");
    // The rows and scroll bar must exist before any items are set, as updateEntries uses both.
    createPopupEntries(capacity);
    createScrollBar();
    updateSelectedItem();
    if (auto stage = platform::Application::currentStage()) {
        _stage = stage;
        stage->addEventListener(platform::KeyboardEvent::KEY_DOWN,
                                platform::EventListener::method(lang::self(this), &CompletionList::onKeyDown));
    }
}

void CompletionList::destroy() {
    if (auto stage = _stage.lock())
        stage->removeEventListener(platform::KeyboardEvent::KEY_DOWN,
                                   platform::EventListener::method(lang::self(this), &CompletionList::onKeyDown));
    _stage.reset();
}

void CompletionList::createPopupEntries(std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) {
        auto entry = lang::make<CompletionListEntry>();
        entries.push_back(entry);
        addChild(entry);
        entry->setY(ROW_HEIGHT * i);
    }
}

void CompletionList::createScrollBar() {
    scrollBar = lang::make<CompletionListScrollBar>(CompletionListEntry::WIDTH, 0, 5, actualHeight);
    addChild(scrollBar);
}

std::optional<std::string> CompletionList::set_filter(std::optional<std::string> value) {
    // An unchanged filter leaves the items, selection and scroll position alone.
    if (value == filter) return filter;
    // The items are installed before the new filter is stored, so callbacks fired on the way still
    // see the old one.
    setItems(filterItems(value));
    filter = std::move(value);
    return filter;
}

void CompletionList::setItems(std::shared_ptr<Items> newItems) {
    if (!newItems) return;
    // An empty result hides the list; a null one was ignored above and changes nothing.
    if (newItems->empty()) close();
    items = std::move(newItems);
    selectedIndex = 0;
    lowerVisibleIndex = 0;
    upperVisibleIndex = static_cast<std::int32_t>(entries.size()) - 1;
    updateEntries();
}

void CompletionList::close() {
    // Without candidates, resetting the filter installs no items, which
    // closes again: that inner close is part of this one.
    if (_closing) return;
    _closing = true;
    setVisible(false);
    try {
        set_filter(std::nullopt);
    } catch (...) {
        // The flag is cleared on failure too, or every later close would return without doing
        // anything.
        _closing = false;
        throw;
    }
    _closing = false;
    // Called last, with the flag cleared, so the callback may itself open or close the list.
    if (closed) closed();
}

void CompletionList::onKeyDown(platform::Event& event) {
    // The listener stays on the stage while the list is hidden, so keys must be ignored here.
    if (!visible()) return;
    switch (static_cast<platform::KeyboardEvent&>(event).keyCode) {
        case KEY_ENTER:
            // Reports the choice before closing, because close can reset the filter and with it
            // the items and selection. An empty list reports no item.
            if (completed) completed(itemAt(selectedIndex));
            close();
            return;
        case KEY_ESCAPE: close(); return;
        case KEY_UP: updateIndices(-1); break;
        case KEY_DOWN: updateIndices(1); break;
        default: break;
    }
    updateEntries();
}

// Limits an index to the items. An empty list gives -1, since the upper limit is applied last. The
// 64-bit parameter keeps index plus step from overflowing.
std::int32_t CompletionList::bound(std::int64_t index) const {
    const std::int64_t last = items ? static_cast<std::int64_t>(items->size()) - 1 : -1;
    if (index < 0) index = 0;
    if (index > last) index = last;
    return static_cast<std::int32_t>(index);
}

void CompletionList::updateIndices(std::int32_t step) {
    selectedIndex = bound(static_cast<std::int64_t>(selectedIndex) + step);
    // While the selection stays within the visible rows, nothing scrolls.
    if (selectedIndex >= lowerVisibleIndex && selectedIndex <= upperVisibleIndex) return;
    // With 20 items and rows showing 0 to 4, Down on item 4 selects 5 and shows 1 to 5.
    lowerVisibleIndex = bound(static_cast<std::int64_t>(lowerVisibleIndex) + step);
    upperVisibleIndex = bound(static_cast<std::int64_t>(upperVisibleIndex) + step);
    const std::int32_t count = items ? static_cast<std::int32_t>(items->size()) : 0;
    if (count == 0) return;
    const std::int32_t rows = static_cast<std::int32_t>(entries.size());
    // Clamping can shorten the visible range at either end of the list, so the opposite index is
    // recomputed to span all rows again.
    if (lowerVisibleIndex == 0)
        upperVisibleIndex = rows - 1;
    else if (upperVisibleIndex == count - 1)
        lowerVisibleIndex = count - rows;
}

void CompletionList::updateEntries() {
    updateLabels();
    updateSelectedItem();
    scrollBar->updateHandle(lowerVisibleIndex, items ? static_cast<std::int32_t>(items->size()) : 0,
                            static_cast<std::int32_t>(entries.size()));
}

void CompletionList::updateLabels() {
    // Rows beyond the last item get an empty text, which clears what they showed before.
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i]->setItem(itemAt(static_cast<std::int64_t>(lowerVisibleIndex) + static_cast<std::int64_t>(i))
                                .value_or(""));
}

void CompletionList::updateSelectedItem() {
    for (const auto& entry : entries) entry->set_selected(false);
    // Turns an item index into a row: item 7 with the first visible item 5 is row 2.
    const std::int64_t row = static_cast<std::int64_t>(selectedIndex) - lowerVisibleIndex;
    if (row >= 0 && row < static_cast<std::int64_t>(entries.size()))
        entries[static_cast<std::size_t>(row)]->set_selected(true);
    // Fires on every refresh, even if the selection is the same, and passes no item when the list
    // is empty.
    if (selectionChanged) selectionChanged(itemAt(selectedIndex));
}

std::optional<std::string> CompletionList::itemAt(std::int64_t index) const {
    if (!items || index < 0 || index >= static_cast<std::int64_t>(items->size())) return std::nullopt;
    return (*items)[static_cast<std::size_t>(index)];
}

std::shared_ptr<CompletionList::Items> CompletionList::filterItems(const std::optional<std::string>& value) {
    // No filter acts like an empty one, and an empty text is found in every candidate, so all of
    // them are kept.
    const std::string text = value.value_or("");
    const std::string lowered = lowerAscii(text);
    auto result = std::make_shared<Items>();
    if (originalItems)
        for (const auto& candidate : *originalItems)
            if (lowerAscii(candidate).find(lowered) != std::string::npos) result->push_back(candidate);
    return sortItems(text, result);
}

std::shared_ptr<CompletionList::Items> CompletionList::sortItems(const std::string& value,
                                                                 std::shared_ptr<Items> list) {
    // Without a search text the candidates keep their original order.
    if (value.empty() || !list) return list;
    struct Ranked {
        std::int32_t rank;
        std::size_t length;
        std::string item;
    };
    std::vector<Ranked> ranked;
    ranked.reserve(list->size());
    for (auto& item : *list)
        ranked.push_back({startsWithExt(item, value), lang::Std::charLength(item), std::move(item)});
    // Higher rank comes first, then shorter names; the stable sort keeps the original order for
    // ties. For "pos", the result is "posX", "position", "_position", "compose".
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (a.rank != b.rank) return a.rank > b.rank;
        return a.length < b.length;
    });
    for (std::size_t i = 0; i < ranked.size(); ++i) (*list)[i] = std::move(ranked[i].item);
    return list;
}

// Ranks a prefix match 2, a match after leading underscores 1 and others 0. Unlike the filter it
// is case-sensitive: "Pos" finds "position" but ranks it 0.
std::int32_t CompletionList::startsWithExt(const std::string& text, const std::string& start) const {
    if (text.starts_with(start)) return 2;
    if (_leadingUnderscores->replace(text, "").starts_with(start)) return 1;
    return 0;
}
