#pragma once

#include "lang/Function.h"
#include "platform/display/Sprite.h"
#include "pxl/util/IPxDestroyable.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Event;
class Stage;
}  // namespace platform
class CompletionListEntry;
class CompletionListScrollBar;
class Regex;

// The debugger's pop-up list of completions for a text input. Its owner
// gives it the candidate words (`originalItems`) and the text to complete
// (`filter`); the list keeps the candidates that contain the filter
// (ignoring case), ranks those that begin with it first, shows `capacity`
// of them in rows of 150 x 20 with one selected and a scroll bar, moves the
// selection with Up and Down (following it with its window of rows) and
// reports the chosen word on Enter. Enter and Escape close it.
//
// The list only hides itself; the owner places and shows it. It listens to
// the stage's key downs from construction to `destroy`, and ignores keys
// while hidden. It neither stops nor cancels a key, so the owner's text
// input gets it too.
class CompletionList : public platform::Sprite, public IPxDestroyable {
    LANG_CLASS(CompletionList, platform::Sprite)

public:
    using Items = std::vector<std::string>;
    // An item, or none when no item is there.
    using ItemCallback = lang::Func<void(std::optional<std::string>)>;

    static constexpr int ROW_HEIGHT = 20;

    // Raised with the selected item when Enter is pressed.
    ItemCallback completed;
    // Raised with the selected item at every refresh of the rows.
    ItemCallback selectionChanged;
    // Raised at the end of every close.
    lang::Func<void()> closed;
    // The current filter; write through set_filter. None at first.
    std::optional<std::string> filter;
    // The items on show: the candidates that passed the filter, ranked.
    // None until the first setItems.
    std::shared_ptr<Items> items;
    // One row per visible slot, made once.
    std::vector<std::shared_ptr<CompletionListEntry>> entries;
    // Every candidate, in the owner's order; the owner assigns it before
    // the first filter, the list never changes it.
    std::shared_ptr<Items> originalItems;
    // Index in `items` of the selected item (-1 with no items after a move),
    // and of the items shown in the first and last rows.
    std::int32_t selectedIndex = 0;
    std::int32_t lowerVisibleIndex = 0;
    std::int32_t upperVisibleIndex = 0;
    std::shared_ptr<CompletionListScrollBar> scrollBar;
    // capacity x 20.
    std::int32_t actualHeight = 0;

    // A value different from the current one re-filters the candidates and
    // shows the result (callbacks raised meanwhile still read the old
    // filter), then stores it. None counts as the empty text for filtering.
    std::optional<std::string> set_filter(std::optional<std::string> value);
    // Shows these items from the top; none changes nothing; an empty list
    // closes the list first.
    void setItems(std::shared_ptr<Items> newItems);
    // Hides the list, resets the filter (re-filtering the full list when
    // there was one) and raises `closed`, once per call from outside: a close
    // reached again from inside its own filter reset does nothing.
    void close();
    // Stops listening to the stage: afterwards keys do nothing.
    void destroy() override;

    void createPopupEntries(std::int32_t count);
    void createScrollBar();
    void onKeyDown(platform::Event& event);
    // Moves the selection by `step` (-1 or +1) without wrapping, and the
    // window of rows with it when it leaves the window.
    void updateIndices(std::int32_t step);
    // `index` kept within the items (-1 with none).
    std::int32_t bound(std::int64_t index) const;
    void updateEntries();
    void updateLabels();
    void updateSelectedItem();
    // The candidates containing `value` (any case), in their order, ranked.
    std::shared_ptr<Items> filterItems(const std::optional<std::string>& value);
    // Ranks in place, stably: items starting with `value` (2), then those
    // starting with it once their leading underscores are dropped (1), then
    // the rest (0); shorter first within a rank. The empty text keeps the
    // order. Both tests compare letters exactly.
    std::shared_ptr<Items> sortItems(const std::string& value, std::shared_ptr<Items> list);
    // 2, 1 or 0 as sortItems ranks `text` for `start`.
    std::int32_t startsWithExt(const std::string& text, const std::string& start) const;

protected:
    CompletionList() = default;
    // `capacity` rows, at least 1; hidden, with row 0 selected.
    void init(std::int32_t capacity);

private:
    // The item at `index`, none outside the items.
    std::optional<std::string> itemAt(std::int64_t index) const;

    std::weak_ptr<platform::Stage> _stage;
    std::shared_ptr<Regex> _leadingUnderscores;
    bool _closing = false;
};
