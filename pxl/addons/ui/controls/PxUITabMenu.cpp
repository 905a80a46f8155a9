/*
 * Builds a row of tabs on a back panel and switches content groups along with them. Names tie the
 * parts together: a click callback carries the tab's name to _onTabEvent, showTabId toggles the
 * matching tab, _showOnlyGroup shows the group of the same name, and stackTabs then renews the
 * drawing order. distributeTabs sorts the tabs, so an index counts in name order, and it also
 * places the back, which addGroup relies on to position new content.
 */
#include "pxl/addons/ui/controls/PxUITabMenu.h"

#include "lang/ClassInfo.h"
#include "lang/Std.h"
#include "platform/display/Rectangle.h"
#include "pxl/addons/ui/layout/PxUI.h"
#include "pxl/addons/ui/controls/PxUI9SliceSprite.h"
#include "pxl/addons/ui/controls/PxUIButton.h"
#include "pxl/addons/ui/text/PxUIText.h"
#include "pxl/addons/ui/interfaces/IPxUIClickable.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/math/PxPoint.h"
#include "pxl/ui/PxButtonEvent.h"
#include "pxl/util/PxStringUtil.h"

#include <algorithm>

namespace {

// Whether the sprite is a member of the group or of a group nested in it,
// at any depth (the group's own hasThis looks at its members only).
bool holdsAtAnyDepth(const PxUIGroup& group, const std::shared_ptr<PxSprite>& sprite) {
    if (group.hasThis(sprite)) return true;
    if (!group._sprites) return false;
    for (const auto& member : *group._sprites)
        if (auto inner = std::dynamic_pointer_cast<PxUIGroup>(member); inner && holdsAtAnyDepth(*inner, sprite))
            return true;
    return false;
}

}  // namespace

LANG_DEFINE_CLASS(PxUITabMenu, "pxl.addons.ui.PxUITabMenu", [](lang::ClassInfo& c) {
    c.property("selected_tab", &PxUITabMenu::_selected_tab, &PxUITabMenu::set_selected_tab);
    c.accessor("selected_tab_id", &PxUITabMenu::get_selected_tab_id);
})

void PxUITabMenu::init(const std::shared_ptr<PxSprite>& back,
                       const std::optional<std::vector<std::shared_ptr<PxUITypedButton>>>& tabs,
                       const std::optional<std::vector<lang::Dynamic>>& tabDefinitions,
                       const std::shared_ptr<PxPoint>& tabOffset, bool stretch, std::optional<double> spacing,
                       const std::optional<std::vector<std::string>>& stacking) {
    _selected_tab = -1;
    _selected_tab_id.clear();
    Super::init(0, 0);
    _back = back ? back
                 : lang::make<PxUI9SliceSprite>(0.0, 0.0, lang::Dynamic("pxl/pxl-ui/img/chrome_flat.png"),
                                                platform::Rectangle(0, 0, 200, 200));
    add(_back);
    _tabs.clear();
    if (tabs) {
        // Null entries are dropped here, since the loops over _tabs in layout and selection use
        // each tab without a test.
        for (const auto& tab : *tabs)
            if (tab) _tabs.push_back(tab);
    } else if (tabDefinitions) {
        for (const auto& definition : *tabDefinitions) _tabs.push_back(makeTab(definition));
    }
    _stretch_tabs = stretch;
    _tab_spacing = spacing;
    _tab_stacking = stacking.value_or(std::vector<std::string>{"front", "back"});
    _tab_offset = tabOffset;
    // The menu holds its tabs and each tab holds its callback, so a strong pointer in the callback
    // would form a cycle that keeps the menu alive. Once the menu is gone, a click does nothing.
    std::weak_ptr<PxUITabMenu> weak = lang::self(this);
    for (const auto& tab : _tabs) {
        add(tab);
        if (tab->onUp) {
            // The callback keeps a copy of the name and not an index, because distributeTabs below
            // may reorder the tabs. A tab renamed later still reports the name it had here.
            const std::string tabName = tab->name;
            tab->onUp->callback = [weak, tabName]() {
                if (auto menu = weak.lock()) menu->_onTabEvent(tabName);
            };
        }
    }
    distributeTabs();
    _tab_groups.clear();
}

std::shared_ptr<PxUITypedButton> PxUITabMenu::makeTab(const lang::Dynamic& definition) {
    auto tab = lang::make<PxUIButton>(0.0, 0.0, std::optional<std::string>(definition.field("label").toString()));
    const PxColor white(0xFFFFFF);
    tab->up_color = tab->down_color = tab->over_color = white;
    tab->up_toggle_color = tab->down_toggle_color = tab->over_toggle_color = white;
    if (auto label = tab->get_label()) {
        label->set_color(white);
        label->set_borderStyle(PxTextBorderStyle::OUTLINE);
        label->set_borderColor(PxColor(0));
        label->set_borderSize(1);
        label->set_borderQuality(1);
    }
    tab->name = definition.field("name").toString();
    const lang::Dynamic back("pxl/pxl-ui/img/tab_back.png"), front("pxl/pxl-ui/img/tab.png");
    auto assets = std::make_shared<std::vector<lang::Dynamic>>(std::vector<lang::Dynamic>{back, back, back, front, front, front});
    const auto slice = PxStringUtil::toIntArray("6,6,11,11");
    // One list of slice values is repeated six times, to go with the six images above.
    auto slices = std::make_shared<std::vector<std::optional<std::vector<std::int32_t>>>>(6, slice);
    tab->loadGraphicSlice9(assets, 0, 0, slices, 0, -1, true);
    return tab;
}

std::int32_t PxUITabMenu::set_selected_tab(std::int32_t index) {
    // The result is the selection actually reached, so an index out of range returns -1.
    showTabInt(index);
    return _selected_tab;
}

std::shared_ptr<PxUITypedButton> PxUITabMenu::getTab(const std::optional<std::string>& name,
                                                     std::optional<std::int32_t> index) const {
    // A name that no tab has falls through to the index.
    if (name)
        for (const auto& tab : _tabs)
            if (tab->name == *name) return tab;
    if (index && *index >= 0 && static_cast<std::size_t>(*index) < _tabs.size())
        return _tabs[static_cast<std::size_t>(*index)];
    return nullptr;
}

std::shared_ptr<PxUITypedButton> PxUITabMenu::getFirstTab() const {
    return _tabs.empty() ? nullptr : _tabs.front();
}

std::int32_t PxUITabMenu::sortTabs(const std::shared_ptr<PxUITypedButton>& a,
                                   const std::shared_ptr<PxUITypedButton>& b) {
    const int order = a->name.compare(b->name);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

void PxUITabMenu::distributeTabs(std::optional<double> w) {
    if (!w || *w == -1) w = _back ? _back->get_width() : 0;
    const double count = static_cast<double>(_tabs.size());
    double share = 0, leftover = 0;
    if (_stretch_tabs && count > 0) {
        // Tabs advance by whole pixels, and the pixels lost to rounding go one each to the first
        // tabs. A width of 200 for 3 tabs gives a share of 66.67, a whole total of 198 and a
        // leftover of 2, so the tabs advance by 67, 67 and 66, which is 200 again.
        share = *w / count;
        const double wholeTotal = lang::Std::toInt(share) * count;
        leftover = *w - wholeTotal > 0 ? *w - wholeTotal : 0;
    }
    // Equal names keep their order.
    std::stable_sort(_tabs.begin(), _tabs.end(), [](const auto& a, const auto& b) { return sortTabs(a, b) < 0; });

    double runX = 0, firstHeight = 0;
    for (std::size_t i = 0; i < _tabs.size(); ++i) {
        const auto& tab = _tabs[i];
        tab->set_x(x + runX);
        tab->set_y(y);
        if (_tab_offset) {
            tab->set_x(tab->x + _tab_offset->x);
            tab->set_y(tab->y + _tab_offset->y);
        }
        if (_stretch_tabs) {
            double wantedHeight = tab->get_height();
            if (i > 0) {
                // The first tab sets the height of the row. The later ones give up their own
                // ratio, so that they can take that height whatever their width.
                tab->resize_ratio = -1;
                wantedHeight = firstHeight;
            }
            if (leftover > 0) {
                tab->resize(share + 1, wantedHeight);
                runX += lang::Std::toInt(share) + 1;
                leftover -= 1;
            } else {
                tab->resize(share, wantedHeight);
                runX += lang::Std::toInt(share);
            }
        } else {
            runX += tab->get_width() + _tab_spacing.value_or(0);
        }
        // Read after the resize above, so the other tabs follow the height the first one really
        // got and not the one asked for.
        if (i == 0) firstHeight = tab->get_height();
    }
    if (auto first = getFirstTab(); first && _back) {
        // A first tab at y 5 and 20 high puts the back at 23. If that 5 came from the tab offset,
        // the next line takes it out again and the back ends at 18, so the offset moves the tabs
        // but not the back.
        _back->set_y(first->y + first->get_height() - 2);
        if (_tab_offset) _back->set_y(_back->y - _tab_offset->y);
    }
    calcBounds();
}

void PxUITabMenu::showTabId(const std::string& name) {
    // Cleared first, so that a name without a match ends with no selection.
    _selected_tab = -1;
    _selected_tab_id.clear();
    for (std::size_t i = 0; i < _tabs.size(); ++i) {
        const auto& tab = _tabs[i];
        tab->set_toggled(false);
        tab->forceStateHandler("out_button");
        if (!name.empty() && tab->name == name) {
            tab->set_toggled(true);
            _selected_tab_id = name;
            // The loop doesn't stop at a match: tabs sharing the name are all toggled, and the
            // index of the last one is kept.
            _selected_tab = static_cast<std::int32_t>(i);
        }
    }
    _showOnlyGroup(name);
    stackTabs();
}

void PxUITabMenu::showTabInt(std::int32_t index) {
    if (index >= 0 && static_cast<std::size_t>(index) < _tabs.size())
        showTabId(_tabs[static_cast<std::size_t>(index)]->name);
    else
        showTabId("");
}

void PxUITabMenu::_showOnlyGroup(const std::string& name) {
    for (const auto& tabGroup : _tab_groups) {
        // An empty name hides each group that has a name of its own.
        const bool shown = tabGroup->name == name;
        tabGroup->set_active(shown);
        tabGroup->set_visible(shown);
    }
}

void PxUITabMenu::stackTabs() {
    if (!group || !_back) return;
    const double backX = _back->x, backY = _back->y;
    // Later members draw over earlier ones, so the back is taken out and appended again after the
    // untoggled tabs, then the toggled tab after the back. This works on the inner group directly,
    // while the content groups below go through the menu's own remove and add.
    group->remove(_back, true);
    for (const auto& tab : _tabs)
        if (tab->toggled) group->remove(tab, true);
    group->add(_back);
    for (const auto& tab : _tabs)
        if (tab->toggled) group->add(tab);
    for (const auto& tabGroup : _tab_groups) {
        // Adding through the menu shifts a member by the menu's position, as addGroup relies on,
        // so the position is saved and written back; otherwise groups could drift with each
        // selection.
        const double groupX = tabGroup->x, groupY = tabGroup->y;
        remove(tabGroup, true);
        add(tabGroup);
        tabGroup->set_x(groupX);
        tabGroup->set_y(groupY);
    }
    _back->set_x(backX);
    _back->set_y(backY);
}

void PxUITabMenu::_onTabEvent(const std::string& name) {
    // The selection is complete before the event goes out, so a listener that asks the menu
    // already sees the new tab.
    showTabId(name);
    auto tab = getTab(name);
    auto tabParams = tab ? tab->params : nullptr;
    if (broadcastToPxUI) PxUI::event("tab_menu_click", lang::self(this), lang::Dynamic(name), tabParams);
}

void PxUITabMenu::addGroup(const std::shared_ptr<PxUIGroup>& tabGroup) {
    if (!tabGroup || tabGroup.get() == this) return;
    // A group already shown inside the menu, also inside one of its content
    // groups, is not added a second time.
    if (!holdsAtAnyDepth(*this, tabGroup)) {
        // The y is made relative because add puts the menu's own y back on: with the menu at 50
        // and the back at 78, the group gets 28 here and lands at 78, the top of the back.
        tabGroup->set_y((_back ? _back->y : y) - y);
        add(tabGroup);
        _tab_groups.push_back(tabGroup);
    }
    // Hides the groups first, then selects again, so that the new group shows only if its name
    // matches the selected tab. The first group moves the selection to the first tab, whatever was
    // selected before.
    _showOnlyGroup("");
    if (_tab_groups.size() == 1) showTabInt(0);
    if (_selected_tab != -1) showTabInt(_selected_tab);
}

void PxUITabMenu::resize(double w, double h) {
    // The cast also gives null when there is no back, so the code below can use it without another
    // test.
    auto resizable = std::dynamic_pointer_cast<IResizable>(_back);
    if (!resizable) {
        distributeTabs();
        return;
    }
    // The tabs go first, because resizing them can change the height that is taken off for the
    // back: a height of 300 with tabs 20 high leaves 280.
    distributeTabs(w);
    if (auto first = getFirstTab())
        resizable->resize(w, h - first->get_height());
    else
        resizable->resize(w, h);
}

double PxUITabMenu::get_width() const { return _back ? _back->get_width() : 0; }

double PxUITabMenu::get_height() const {
    if (!_back) return 0;
    // Measured between two edges instead of adding both heights, so the strip where tabs and back
    // overlap counts once.
    if (auto first = getFirstTab()) return _back->y + _back->get_height() - first->y;
    return _back->get_height();
}

bool PxUITabMenu::set_skipButtonUpdate(bool value) {
    skipButtonUpdate = value;
    for (const auto& tab : _tabs) tab->set_skipButtonUpdate(value);
    // Goes one level deep: a clickable inside a group nested in a content group is reached only if
    // that nested group passes the value on.
    for (const auto& tabGroup : _tab_groups) {
        auto members = tabGroup->_sprites;
        if (!members) continue;
        for (const auto& member : *members)
            if (auto clickable = std::dynamic_pointer_cast<IPxUIClickable>(member)) clickable->set_skipButtonUpdate(value);
    }
    return skipButtonUpdate;
}

void PxUITabMenu::getEvent(const std::string&, const std::shared_ptr<lang::Object>&, const lang::Dynamic&,
                           const std::shared_ptr<lang::Array>&) {}

lang::Dynamic PxUITabMenu::getRequest(const std::string&, const std::shared_ptr<lang::Object>&, const lang::Dynamic&,
                                      const std::shared_ptr<lang::Array>&) {
    return lang::Dynamic();
}

void PxUITabMenu::destroy() {
    Super::destroy();
    for (auto it = _tab_groups.rbegin(); it != _tab_groups.rend(); ++it)
        if (*it) (*it)->destroy();
    _tab_groups.clear();
    for (auto it = _tabs.rbegin(); it != _tabs.rend(); ++it)
        if (*it) (*it)->destroy();
    _tabs.clear();
    // With the back gone, the size getters return 0 and stackTabs returns at once.
    _back = nullptr;
}
