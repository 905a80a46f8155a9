/*
 * Keeps a row of check boxes in line with a list of ids and lets one be selected at a time.
 * Radios, their active flags and the ids share one index, and _selected is an index into them too.
 * New ids or pictures lead to _refreshRadios, which reuses or creates radios, measures them and
 * sizes or lays out the list. A click travels from the radio's callback through _onCheckBoxEvent
 * to _onClick, which updates the selection before telling listeners.
 */
#include "pxl/addons/ui/controls/PxUIRadioGroup.h"

#include "lang/ClassInfo.h"
#include "platform/text/TextField.h"
#include "pxl/addons/ui/layout/BorderDef.h"
#include "pxl/addons/ui/layout/CheckStyle.h"
#include "pxl/addons/ui/layout/FontDef.h"
#include "pxl/addons/ui/layout/PxUI.h"
#include "pxl/addons/ui/controls/PxUIButton.h"
#include "pxl/addons/ui/controls/PxUICheckBox.h"
#include "pxl/addons/ui/controls/PxUIList.h"
#include "pxl/addons/ui/text/PxUIText.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/text/PxTextAlign.h"

#include <cmath>
#include <utility>

LANG_DEFINE_CLASS(PxUIRadioGroup, "pxl.addons.ui.PxUIRadioGroup", [](lang::ClassInfo& c) {
    c.field("fixedSize", &PxUIRadioGroup::fixedSize);
    c.field("_selected", &PxUIRadioGroup::_selected);
    c.field("_y_space", &PxUIRadioGroup::_y_space);
})

void PxUIRadioGroup::init(double x_, double y_, const std::vector<std::string>& ids,
                          const std::vector<std::string>& labels, lang::Func<void(std::string)> callback_,
                          double ySpace, std::int32_t width_, std::int32_t height_, std::int32_t labelWidth,
                          const std::string& moreString, const std::shared_ptr<PxPoint>& prevButtonOffset,
                          const std::shared_ptr<PxPoint>& nextButtonOffset, const std::shared_ptr<PxSprite>& prevButton,
                          const std::shared_ptr<PxSprite>& nextButton) {
    _clickable = true;
    _selected = 0;
    fixedSize = false;
    Super::init(0, 0);
    _y_space = ySpace;
    _width = width_;
    _height = height_;
    _label_width = labelWidth;
    callback = std::move(callback_);
    _list_radios.clear();
    _list_active.clear();
    _list = lang::make<PxUIList>(0.0, 0.0, std::vector<std::shared_ptr<PxSprite>>{}, 0.0, 0.0, moreString, 1, 0.0,
                                 prevButtonOffset, nextButtonOffset, prevButton, nextButton);
    add(_list);
    // The first radios are created before the pictures are known; loadGraphics then fills in their
    // box and dot and measures them again. The group is built at 0, 0 and moved to its place last.
    updateRadios(ids, labels);
    loadGraphics();
    set_x(x_);
    set_y(y_);
}

// Before a click this gives the first id, since _selected starts at 0 although no radio is
// checked. After the ids shrink the index can lie past the end: with _selected 4 and three ids the
// result is none.
std::optional<std::string> PxUIRadioGroup::get_selectedId() const {
    if (_selected < 0 || static_cast<std::size_t>(_selected) >= _ids.size()) return std::nullopt;
    return _ids[static_cast<std::size_t>(_selected)];
}

void PxUIRadioGroup::updateRadios(const std::vector<std::string>& ids, const std::vector<std::string>& labels) {
    _ids = ids;
    _labels = labels;
    // Hiding all radios first leaves the surplus ones hidden, because the refresh shows only as
    // many as there are ids.
    for (auto& radio : _list_radios) radio->set_visible(false);
    _refreshRadios();
}

void PxUIRadioGroup::_refreshRadios() {
    if (!_list) return;
    double runX = x, runY = y;
    // Holds back the list's layout pass while radios are added and sized; otherwise each add would
    // lay out a half-built list.
    _list->_skipRefresh = true;
    double right = 0, bottom = 0;
    for (std::size_t i = 0; i < _ids.size(); ++i) {
        const std::string id = _ids[i];
        const std::string label = i < _labels.size() ? _labels[i] : "<" + id + ">";
        std::shared_ptr<PxUICheckBox> radio;
        if (i < _list_radios.size()) {
            radio = _list_radios[i];
            radio->set_visible(true);
            radio->set_text(label);
            if (i == 0) {
                // A reused first radio stays where it is and the others line up from it: with a
                // spacing of 25 and the first at y 100, the next stand at 125 and 150.
                runX = radio->x;
                runY = radio->y;
            } else {
                radio->set_x(std::trunc(runX));
                // Only the placed position is cut to a whole pixel, while runY keeps its fraction
                // so errors do not add up: a spacing of 12.5 from 0 gives 0, 12, 25.
                radio->set_y(std::trunc(runY));
            }
        } else {
            auto params = std::make_shared<lang::Array>(lang::Array{lang::Dynamic(id), lang::Dynamic(false)});
            radio = lang::make<PxUICheckBox>(0.0, 0.0, _box_asset, _dot_asset, std::optional<std::string>(label),
                                             _label_width, params);
            // The group reports the click itself, so the radio must not report it as well.
            radio->broadcastToPxUI = false;
            // Both pointers are weak because the callback is stored in the radio, which the group
            // owns. A strong pointer to either would form a cycle and keep them alive.
            std::weak_ptr<PxUIRadioGroup> weakGroup = lang::self(this);
            std::weak_ptr<PxUICheckBox> weakRadio = radio;
            radio->callback = [weakGroup, weakRadio]() {
                auto group = weakGroup.lock();
                auto held = weakRadio.lock();
                if (group && held) group->_onCheckBoxEvent(held);
            };
            _list->add(radio);
            radio->set_x(std::trunc(runX));
            radio->set_y(std::trunc(runY));
            radio->set_text(label);
            if (!_list_radios.empty()) {
                const auto& first = _list_radios.front();
                if (radio->button && first->button) {
                    radio->button->copyStyle(first->button);
                    // Reached from the second radio on, when a first one exists to copy from. The
                    // new radio is not in _list_radios yet, so it gets the style from the
                    // updateActives call at the end. If no style could be made, the next new radio
                    // tries again.
                    if (!activeStyle) {
                        activeStyle = makeActiveStyle();
                        updateActives();
                    }
                    radio->button->set_width(first->button->get_width());
                    radio->button->set_height(first->button->get_height());
                }
                radio->set_textX(first->textX);
                radio->set_textY(first->textY);
            }
            _list_radios.push_back(radio);
            _list_active.push_back(true);
        }
        right = std::max(right, radio->get_width() + runX);
        bottom = std::max(bottom, radio->get_height() + runY);
        runY += _y_space;
    }
    if (fixedSize) {
        // The layout pass decides which radios fit, and it places them by the list's own spacing
        // of 0 instead of _y_space.
        _list->_skipRefresh = false;
        _list->refreshList();
    } else {
        right += 5;
        bottom += 5;
        // The list only grows. Three radios 20 high at 0, 25 and 50 end at 70, so the list becomes
        // 75 high and keeps that height when the ids shrink to one. Layout is still held back
        // here, which preserves the _y_space positions.
        if (_list->get_width() < right) _list->set_width(right);
        if (_list->get_height() < bottom) _list->set_height(bottom);
        set_width(right);
        set_height(bottom);
        _list->_skipRefresh = false;
    }
    updateActives();
}

// Stores the pictures as well as loading them, because radios created later are built from the
// stored assets.
void PxUIRadioGroup::loadGraphics(const lang::Dynamic& box, const lang::Dynamic& dot) {
    _box_asset = box.isNull() ? lang::Dynamic(RADIO) : box;
    _dot_asset = dot.isNull() ? lang::Dynamic(DOT) : dot;
    for (auto* asset : {&_box_asset, &_dot_asset}) {
        // A sprite is replaced by the key of its graphic, preferring assetsKey, so the radios load
        // by key. A sprite without a graphic stays as given.
        if (!asset->isInstance()) continue;
        auto sprite = std::dynamic_pointer_cast<PxSprite>(asset->asInstance());
        if (!sprite || !sprite->graphic) continue;
        const auto& g = sprite->graphic;
        *asset = lang::Dynamic(g->assetsKey ? *g->assetsKey : g->key.value_or(""));
    }
    for (auto& radio : _list_radios) {
        if (radio->box) radio->box->loadGraphic(_box_asset, true);
        if (radio->mark) radio->mark->loadGraphic(_dot_asset);
    }
    // New pictures can change the size of the radios, so the extents are measured again.
    _refreshRadios();
}

std::shared_ptr<CheckStyle> PxUIRadioGroup::set_activeStyle(const std::shared_ptr<CheckStyle>& style) {
    // With a null style, active radios keep the look they have, and the next radio created after
    // the first makes a new style from the first label.
    activeStyle = style;
    updateActives();
    return activeStyle;
}

// A change made directly in _list_active takes effect only once this runs. A radio without a flag
// counts as inactive.
void PxUIRadioGroup::updateActives() {
    for (std::size_t i = 0; i < _list_radios.size(); ++i) {
        const auto& radio = _list_radios[i];
        const bool isActive = i < _list_active.size() && _list_active[i];
        radio->set_active(isActive);
        if (const auto& style = isActive ? activeStyle : inactiveStyle) style->applyToCheck(radio);
    }
}

std::shared_ptr<CheckStyle> PxUIRadioGroup::makeActiveStyle() const {
    if (_list_radios.empty() || !_list_radios.front()->button) return nullptr;
    auto label = _list_radios.front()->button->get_label();
    if (!label) return nullptr;
    // The live text field knows the alignment in use; the default format stands in while there is
    // no text field.
    const auto align = label->textField ? label->textField->defaultTextFormat().align : label->_defaultFormat.align;
    return lang::make<CheckStyle>(PxColor(0xFFFFFF), FontDef::copyFromPxText(label),
                                  std::optional<std::string>(PxTextAlign::fromDisplayKit(align)),
                                  std::optional<PxColor>(label->color),
                                  lang::make<BorderDef>(label->borderStyle, label->borderColor, label->borderSize,
                                                        label->borderQuality));
}

bool PxUIRadioGroup::set_skipButtonUpdate(bool value) {
    skipButtonUpdate = value;
    for (auto& radio : _list_radios) radio->set_skipButtonUpdate(value);
    return skipButtonUpdate;
}

// Without fixedSize the value is returned unused. With it, the list lays out again at once, so the
// set of visible radios may change.
double PxUIRadioGroup::set_width(double value) {
    if (fixedSize && _list) _list->set_width(value);
    return value;
}

double PxUIRadioGroup::set_height(double value) {
    if (fixedSize && _list) _list->set_height(value);
    return value;
}

void PxUIRadioGroup::_onCheckBoxEvent(const std::shared_ptr<PxUICheckBox>& radio) { _onClick(radio, true); }

bool PxUIRadioGroup::_onClick(const std::shared_ptr<PxUICheckBox>& radio, bool runCallback) {
    if (!_clickable) return false;
    for (std::size_t i = 0; i < _list_radios.size(); ++i) {
        const auto& each = _list_radios[i];
        // Each radio is unchecked before the match is checked, so clicking the selected radio
        // again leaves it checked.
        each->set_checked(false);
        if (each == radio) {
            _selected = static_cast<std::int32_t>(i);
            each->set_checked(true);
        }
    }
    if (runCallback) {
        // The id is copied before the callback runs, so the event still carries the clicked id if
        // the callback replaces the ids. With an index outside the ids, the callback gets an empty
        // string and the event a null value.
        const auto id = get_selectedId();
        if (callback) callback(id.value_or(""));
        if (broadcastToPxUI)
            PxUI::event("click_radio_group", lang::self(this), id ? lang::Dynamic(*id) : lang::Dynamic(), params);
    }
    return true;
}

void PxUIRadioGroup::destroy() {
    for (auto it = _list_radios.rbegin(); it != _list_radios.rend(); ++it)
        if (*it) (*it)->destroy();
    _list_radios.clear();
    _list_active.clear();
    // This drops only the extra reference: the list is still a member of the group, and
    // Super::destroy handles it. With _list null, set_width, set_height and _refreshRadios no
    // longer touch the list.
    _list = nullptr;
    _ids.clear();
    _labels.clear();
    Super::destroy();
}
