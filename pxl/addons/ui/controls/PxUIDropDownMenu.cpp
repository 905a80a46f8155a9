/*
 * Runs a menu whose rows are built once and afterwards only shown, hidden and selected.
 * Construction takes the row size from the header's background, fills the list, places panel and
 * rows, and hooks the header button to onDropdown and the rows it makes to onClickItem. There is
 * no separate open flag: the panel's visibility answers that question, and showList changes it
 * together with the rows and the layout's focus. A selection is a name and a label, and the two
 * setters keep that pair and the header text in step.
 */
#include "pxl/addons/ui/controls/PxUIDropDownMenu.h"

#include "lang/ClassInfo.h"
#include "lang/Std.h"
#include "platform/display/Rectangle.h"
#include "pxl/PxG.h"
#include "pxl/addons/ui/layout/PxUI.h"
#include "pxl/addons/ui/controls/PxUI9SliceSprite.h"
#include "pxl/addons/ui/controls/PxUIButton.h"
#include "pxl/addons/ui/controls/PxUIDropDownHeader.h"
#include "pxl/addons/ui/controls/PxUISpriteButton.h"
#include "pxl/addons/ui/text/PxUIText.h"
#include "pxl/input/mouse/PxMouse.h"
#include "pxl/math/PxPoint.h"
#include "pxl/ui/PxButtonEvent.h"
#include "pxl/util/PxDestroyUtil.h"

#include <utility>

LANG_DEFINE_CLASS(PxUIDropDownMenu, "pxl.addons.ui.PxUIDropDownMenu", nullptr)

namespace {

// A missing button or a button without a label counts as empty text.
std::string textOf(const std::shared_ptr<PxUIButton>& button) {
    auto label = button ? button->get_label() : nullptr;
    return label ? label->text : "";
}

}  // namespace

void PxUIDropDownMenu::init(double x_, double y_, const std::optional<std::vector<StrNameLabel>>& dataList,
                            lang::Func<void(std::string)> callback_, const std::shared_ptr<PxUIDropDownHeader>& header_,
                            const std::shared_ptr<PxUI9SliceSprite>& dropPanel_,
                            const std::optional<std::vector<std::shared_ptr<PxUIButton>>>& buttonList) {
    dropDirection = PxUIDropDownMenuDropDirection::Automatic;
    list.clear();
    Super::init(x_, y_);
    header = header_ ? header_ : lang::make<PxUIDropDownHeader>();
    callback = std::move(callback_);
    dropPanel = dropPanel_;
    const double w = rowWidth(), h = rowHeight();
    if (!dropPanel)
        dropPanel = lang::make<PxUI9SliceSprite>(0.0, 0.0, lang::Dynamic("pxl/pxl-ui/img/box.png"),
                                                 platform::Rectangle(0, 0, w, h), std::vector<std::int32_t>{1, 1, 14, 14});
    // Entries win over ready-made buttons even when the entry list is empty. The first entry
    // starts out selected without a callback or an event; ready-made buttons start with no
    // selection, and null ones are dropped, so the loops over the list can use its buttons
    // unchecked.
    if (dataList) {
        for (std::size_t i = 0; i < dataList->size(); ++i)
            list.push_back(makeListButton(static_cast<std::int32_t>(i), (*dataList)[i].label, (*dataList)[i].name));
        if (!dataList->empty()) selectSomething(dataList->front().name, dataList->front().label);
    } else if (buttonList) {
        for (const auto& button : *buttonList) {
            if (!button) continue;
            list.push_back(button);
            button->resize(w, h);
            button->set_x(1);
        }
    }
    // The panel's height and the choice between up and down depend on the number of rows, so this
    // must come after the list is filled.
    updateButtonPositions();
    dropPanel->resize(w, getPanelHeight());
    dropPanel->set_visible(false);
    add(dropPanel);
    for (const auto& button : list) {
        add(button);
        button->set_visible(false);
    }
    // This replaces the release callback of the header's button, also on a supplied header.
    if (header->button && header->button->onUp)
        header->button->onUp->callback = lang::Func<void()>::method(this, &PxUIDropDownMenu::onDropdown);
    add(header);
}

double PxUIDropDownMenu::rowHeight() const {
    return header && header->background ? header->background->get_height() : 0;
}

double PxUIDropDownMenu::rowWidth() const {
    return header && header->background ? header->background->get_width() : 0;
}

std::shared_ptr<PxUIButton> PxUIDropDownMenu::makeListButton(std::int32_t index, const std::string& label,
                                                             const std::string& name) {
    const double w = rowWidth(), h = rowHeight();
    auto button = lang::make<PxUIButton>(0.0, 0.0, std::optional<std::string>(label));
    // The menu reports the choice itself as "click_dropdown", so the row's own broadcast is
    // switched off.
    button->broadcastToPxUI = false;
    // The menu owns the button through its list, so the handler holds the menu weakly; a shared
    // pointer here would keep the two alive in a ring.
    std::weak_ptr<PxUIDropDownMenu> weak = lang::self(this);
    if (button->onUp)
        button->onUp->callback = [weak, index]() {
            if (auto menu = weak.lock()) menu->onClickItem(index);
        };
    button->name = name;
    auto assets = std::make_shared<std::vector<lang::Dynamic>>(std::vector<lang::Dynamic>{
        lang::Dynamic("pxl/pxl-ui/img/invis.png"), lang::Dynamic("pxl/pxl-ui/img/hilight.png"),
        lang::Dynamic("pxl/pxl-ui/img/hilight.png")});
    auto slices = std::make_shared<std::vector<std::optional<std::vector<std::int32_t>>>>(
        std::vector<std::optional<std::vector<std::int32_t>>>{std::vector<std::int32_t>{1, 1, 14, 14},
                                                              std::vector<std::int32_t>{1, 1, 3, 3},
                                                              std::vector<std::int32_t>{1, 1, 3, 3}});
    button->loadGraphicSlice9(assets, lang::Std::toInt(w), lang::Std::toInt(h), slices, 0);
    if (button->labelOffsets.size() > 2 && button->labelOffsets[2])
        button->labelOffsets[2]->set_y(button->labelOffsets[2]->y + 1);
    button->up_color = PxColor(0xFF000000u);
    button->over_color = PxColor(0xFFFFFFFFu);
    button->down_color = PxColor(0xFFFFFFFFu);
    // With a 120 x 20 header the row becomes 118 x 19, and at x 1 it leaves one pixel of the panel
    // free on either side.
    button->resize(w - 2, h - 1);
    if (auto text = button->get_label()) text->set_alignment(std::string("left"));
    button->autoCenterLabel();
    button->set_x(1);
    for (auto& offset : button->labelOffsets)
        if (offset) offset->set_x(offset->x + 2);
    return button;
}

void PxUIDropDownMenu::showHeaderText(const std::string& text) {
    if (header && header->text) header->text->set_text(text);
}

std::string PxUIDropDownMenu::set_selectedId(const std::string& id) {
    // The current name returns early and leaves the header text as it is. The argument is returned
    // even when no entry matches, so the result does not tell whether the selection changed.
    if (_selectedId == id) return id;
    for (const auto& button : list) {
        if (!button || button->name != id) continue;
        _selectedId = id;
        _selectedLabel = textOf(button);
        showHeaderText(*_selectedLabel);
        break;
    }
    return id;
}

std::string PxUIDropDownMenu::set_selectedLabel(const std::string& label) {
    if (_selectedLabel == label) return label;
    for (const auto& button : list) {
        if (!button || textOf(button) != label) continue;
        _selectedId = button->name;
        _selectedLabel = label;
        showHeaderText(label);
        break;
    }
    return label;
}

// The text is shown even if no entry has this name. When two entries share a label, the name
// decides: set_selectedId stores the right entry's label, so set_selectedLabel finds it already
// current and does not jump to the first entry with that text.
void PxUIDropDownMenu::selectSomething(const std::string& name, const std::string& label) {
    showHeaderText(label);
    set_selectedId(name);
    set_selectedLabel(label);
}

void PxUIDropDownMenu::updateButtonPositions() {
    if (!dropPanel || !header || !header->background) return;
    const double h = rowHeight();
    const double n = static_cast<double>(list.size());
    // With three rows of 20 and the background at 0, a list opening down has its panel at 20 and
    // rows at 20, 40 and 60. Opening up, the panel is at -60 and the last row, at -20, ends where
    // the header begins.
    dropPanel->set_y(header->background->y + (dropsUp() ? -n * h : h));
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->set_y(dropPanel->y + static_cast<double>(i) * h);
}

bool PxUIDropDownMenu::dropsUp() const {
    return dropDirection == PxUIDropDownMenuDropDirection::Up ||
           (dropDirection == PxUIDropDownMenuDropDirection::Automatic && exceedsHeight());
}

bool PxUIDropDownMenu::exceedsHeight() const {
    // The header's own row counts too: at y 400 three rows of 20 reach 400 + 60 + 20 = 480, which
    // still fits a game height of 480 because the comparison is strict.
    return y + getPanelHeight() + rowHeight() > PxG::height;
}

double PxUIDropDownMenu::getPanelHeight() const { return static_cast<double>(list.size()) * rowHeight(); }

bool PxUIDropDownMenu::set_skipButtonUpdate(bool value) {
    skipButtonUpdate = value;
    if (header && header->button) header->button->set_skipButtonUpdate(value);
    return skipButtonUpdate;
}

void PxUIDropDownMenu::showList(bool open) {
    for (const auto& button : list) {
        button->set_visible(open);
        button->set_active(open);
    }
    if (dropPanel) dropPanel->set_visible(open);
    PxUI::forceFocus(open, lang::self(this));
}

void PxUIDropDownMenu::onDropdown() { showList(!(dropPanel && dropPanel->visible)); }

void PxUIDropDownMenu::onClickItem(std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return;
    // The button is held by value and its name copied, so both stay valid if the callback changes
    // the list.
    auto button = list[static_cast<std::size_t>(index)];
    const std::string name = button->name;
    selectSomething(name, textOf(button));
    // The list closes and gives up the focus before the callback runs, so the callback meets a
    // closed menu that already has its new selection.
    showList(false);
    if (callback) callback(name);
    if (broadcastToPxUI) PxUI::event("click_dropdown", lang::self(this), lang::Dynamic(name), params);
}

void PxUIDropDownMenu::update(double elapsed) {
    Super::update(elapsed);
    if (!dropPanel || !dropPanel->visible || !PxG::mouse || !PxG::mouse->get_justPressed()) return;
    // A press on the menu itself is left to the header and row buttons, which act on release.
    if (!PxG::mouse->overlaps(lang::self(this))) showList(false);
}

bool PxUIDropDownMenu::set_visible(bool value) {
    // The group's setter may overwrite the members' flags, so they are saved and put back. The
    // panel's flag matters most: left changed, it would make the next header click close the list
    // instead of opening it.
    const bool panelShown = dropPanel && dropPanel->visible;
    std::vector<bool> shown;
    for (const auto& button : list) shown.push_back(button->visible);
    Super::set_visible(value);
    if (dropPanel) dropPanel->set_visible(panelShown);
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->set_visible(shown[i]);
    return visible;
}

void PxUIDropDownMenu::destroy() {
    Super::destroy();
    dropPanel = PxDestroyUtil::destroy(dropPanel);
    for (auto& button : list)
        if (button) button->destroy();
    // With the list empty, a late onClickItem ends at its range check.
    list.clear();
    callback = nullptr;
}
