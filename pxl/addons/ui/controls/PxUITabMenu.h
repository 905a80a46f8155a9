#pragma once

#include "lang/Dynamic.h"
#include "pxl/addons/ui/layout/PxUIGroup.h"
#include "pxl/addons/ui/interfaces/IEventGetter.h"
#include "pxl/addons/ui/interfaces/IPxUIClickable.h"
#include "pxl/addons/ui/interfaces/IResizable.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PxPoint;
class PxSprite;
class PxUITypedButton;

// A tabbed panel: a row of toggle buttons (the tabs, always ordered by
// name, stably) standing on a back panel, and content groups laid over the
// back, one per tab (matched by name). Selecting a tab toggles it on and
// every other off, draws it in front of the back and the others behind,
// and shows only its group. A click on a tab selects it and reports
// "tab_menu_click" (data: the tab's name; params: the tab's) while
// `broadcastToPxUI` is true. The row can be stretched to share the back's
// width evenly.
class PxUITabMenu : public PxUIGroup, public IResizable, public IPxUIClickable, public IEventGetter {
    LANG_CLASS(PxUITabMenu, PxUIGroup)

public:
    // Write through set_skipButtonUpdate.
    bool skipButtonUpdate = false;
    std::shared_ptr<PxSprite> _back;
    // Members of the menu; sorted by name by every distributeTabs.
    std::vector<std::shared_ptr<PxUITypedButton>> _tabs;
    // In the order they were added; members of the menu.
    std::vector<std::shared_ptr<PxUIGroup>> _tab_groups;
    bool _stretch_tabs = false;
    // Gap after each tab when not stretched.
    std::optional<double> _tab_spacing;
    // Stored; nothing consults it.
    std::vector<std::string> _tab_stacking;
    // Offset of the tab row from the menu's position.
    std::shared_ptr<PxPoint> _tab_offset;
    // Empty and -1 while no tab is selected.
    std::string _selected_tab_id;
    std::int32_t _selected_tab = -1;

    std::int32_t get_selected_tab() const { return _selected_tab; }
    // Selects by index (in name order); out of range deselects everything.
    std::int32_t set_selected_tab(std::int32_t index);
    const std::string& get_selected_tab_id() const { return _selected_tab_id; }
    // The first tab of that name, else the tab at that index, else null.
    std::shared_ptr<PxUITypedButton> getTab(const std::optional<std::string>& name = std::nullopt,
                                            std::optional<std::int32_t> index = std::nullopt) const;
    std::shared_ptr<PxUITypedButton> getFirstTab() const;
    // Adds a content group (once: not when it is already in the menu, also
    // nested in a content group), shown only while its tab is selected; the
    // first one added selects the first tab.
    void addGroup(const std::shared_ptr<PxUIGroup>& group);
    // An empty name, or one no tab has, leaves no tab selected.
    void showTabId(const std::string& name);
    void showTabInt(std::int32_t index);
    void _showOnlyGroup(const std::string& name);
    // Drawing order: untoggled tabs, back, selected tab, content groups.
    void stackTabs();
    // -1, 0 or 1 as a's name sorts before, with or after b's (character
    // codes).
    static std::int32_t sortTabs(const std::shared_ptr<PxUITypedButton>& a, const std::shared_ptr<PxUITypedButton>& b);
    // Sorts the tabs, places them in a row from the menu's position (plus
    // the tab offset), stretched to share `width` (none or -1: the back's
    // width) when asked, and puts the back under them, overlapping by 2.
    void distributeTabs(std::optional<double> width = std::nullopt);
    // Lays the row out over `width` and gives the back the rest of the
    // height below the tabs (a back that is not resizable keeps its size).
    void resize(double width, double height) override;
    // The back's width.
    double get_width() const override;
    // From the top of the tab row to the bottom of the back.
    double get_height() const override;
    bool get_skipButtonUpdate() const override { return skipButtonUpdate; }
    // Passed on to the tabs and the clickable members of the groups.
    bool set_skipButtonUpdate(bool value) override;
    void getEvent(const std::string& name, const std::shared_ptr<lang::Object>& sender, const lang::Dynamic& data,
                  const std::shared_ptr<lang::Array>& params) override;
    lang::Dynamic getRequest(const std::string& name, const std::shared_ptr<lang::Object>& sender,
                             const lang::Dynamic& data, const std::shared_ptr<lang::Array>& params) override;
    void _onTabEvent(const std::string& name);
    // A second call does nothing more.
    void destroy() override;

protected:
    PxUITabMenu() = default;
    // (back (none: a 200 x 200 flat chrome panel), tab buttons, else tab
    // definitions (records with `name` and `label`; none of either: no
    // tabs), tab offset, stretch, spacing, stacking).
    void init(const std::shared_ptr<PxSprite>& back = nullptr,
              const std::optional<std::vector<std::shared_ptr<PxUITypedButton>>>& tabs = std::nullopt,
              const std::optional<std::vector<lang::Dynamic>>& tabDefinitions = std::nullopt,
              const std::shared_ptr<PxPoint>& tabOffset = nullptr, bool stretch = false,
              std::optional<double> spacing = std::nullopt,
              const std::optional<std::vector<std::string>>& stacking = std::nullopt);

private:
    std::shared_ptr<PxUITypedButton> makeTab(const lang::Dynamic& definition);
};
