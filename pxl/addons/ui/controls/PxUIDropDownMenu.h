#pragma once

#include "lang/Function.h"
#include "pxl/addons/ui/controls/PxUIDropDownMenuDropDirection.h"
#include "pxl/addons/ui/layout/PxUIGroup.h"
#include "pxl/addons/ui/controls/StrNameLabel.h"
#include "pxl/addons/ui/interfaces/IHasParams.h"
#include "pxl/addons/ui/interfaces/IPxUIDropDown.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PxUI9SliceSprite;
class PxUIButton;
class PxUIDropDownHeader;

// A drop-down menu: a header showing the selected entry's label; clicking
// it opens a panel with one button per entry (rows as high as the header),
// and clicking an entry selects it, closes the panel, calls `callback` with
// its name and reports "click_dropdown" (data: the name; params: the
// menu's) while `broadcastToPxUI` is true. A press outside the menu closes
// the panel too. While the panel is open the menu holds the focus of the
// open layout, so every other clickable widget there ignores the pointer.
class PxUIDropDownMenu : public PxUIGroup, public IPxUIDropDown, public IHasParams {
    LANG_CLASS(PxUIDropDownMenu, PxUIGroup)

public:
    // Write through set_skipButtonUpdate.
    bool skipButtonUpdate = false;
    std::optional<std::string> _selectedId;
    std::optional<std::string> _selectedLabel;
    std::shared_ptr<PxUIDropDownHeader> header;
    // One button per entry, in entry order; a button's `name` is its entry's.
    std::vector<std::shared_ptr<PxUIButton>> list;
    // Behind the open list; its visibility is the menu's open state.
    std::shared_ptr<PxUI9SliceSprite> dropPanel;
    PxUIDropDownMenuDropDirection dropDirection = PxUIDropDownMenuDropDirection::Automatic;
    lang::Func<void(std::string)> callback;

    const std::optional<std::string>& get_selectedId() const { return _selectedId; }
    const std::optional<std::string>& get_selectedLabel() const { return _selectedLabel; }
    // Selects the first entry of that name (an unknown name changes nothing).
    std::string set_selectedId(const std::string& id);
    // Selects the first entry showing that text (an unknown one changes
    // nothing).
    std::string set_selectedLabel(const std::string& label);
    // Header text, then selectedId, then selectedLabel.
    void selectSomething(const std::string& name, const std::string& label);
    // Opens (true) or closes the list and takes or releases the layout's
    // focus.
    void showList(bool open);
    // The header button: closes an open list, opens a closed one.
    void onDropdown();
    void onClickItem(std::int32_t index);
    std::shared_ptr<PxUIButton> makeListButton(std::int32_t index, const std::string& label, const std::string& name);
    // Places the panel and the rows above or below the header (from the
    // menu's current position; called by the constructor only).
    void updateButtonPositions();
    bool dropsUp() const;
    // The open list would reach below the game's height.
    bool exceedsHeight() const;
    double getPanelHeight() const;
    bool get_skipButtonUpdate() const override { return skipButtonUpdate; }
    // Passed on to the header's button only.
    bool set_skipButtonUpdate(bool value) override;

    // After the members' update: a press outside an open menu closes it.
    void update(double elapsed) override;
    // Shows or hides the header only: the list stays open or closed.
    bool set_visible(bool value) override;
    // A second call does nothing more.
    void destroy() override;

protected:
    PxUIDropDownMenu() = default;
    // (x, y, entries (preferred) or ready-made buttons, callback, header and
    // panel (none: made here)). Ready-made buttons are sized and placed but
    // report through their own events.
    void init(double x = 0, double y = 0, const std::optional<std::vector<StrNameLabel>>& dataList = std::nullopt,
              lang::Func<void(std::string)> callback = nullptr,
              const std::shared_ptr<PxUIDropDownHeader>& header = nullptr,
              const std::shared_ptr<PxUI9SliceSprite>& dropPanel = nullptr,
              const std::optional<std::vector<std::shared_ptr<PxUIButton>>>& buttonList = std::nullopt);

private:
    double rowHeight() const;
    double rowWidth() const;
    void showHeaderText(const std::string& text);
};
