/*
 * Turns the pointer's rest on registered sprites into one shared tooltip. Each update lays the
 * cover buttons over their objects, adds up rest time and calls show or hide by list index;
 * `current` names the entry that has the tooltip. show completes the style, sets look and anchor,
 * adds the tooltip to the screen, fills and places it, then corrects the placement if it leaves
 * the screen. The screen is held weakly, so it has to be locked before use. The argument-less init
 * comes after construction and puts the layout's default style in place of the built-in one.
 */
#include "pxl/addons/ui/text/PxUITooltipManager.h"

#include "lang/ClassInfo.h"
#include "pxl/PxG.h"
#include "pxl/PxState.h"
#include "pxl/PxSubState.h"
#include "pxl/addons/ui/layout/Anchor.h"
#include "pxl/addons/ui/layout/PxUI.h"
#include "pxl/addons/ui/controls/PxUIButton.h"
#include "pxl/addons/ui/text/PxUITooltip.h"
#include "pxl/addons/ui/interfaces/IPxUIButton.h"
#include "pxl/addons/ui/interfaces/IPxUITooltipHost.h"
#include "pxl/math/PxPoint.h"
#include "pxl/util/PxDestroyUtil.h"

LANG_DEFINE_CLASS(PxUITooltipEntry, "pxl.addons.ui._PxUITooltipManager.PxUITooltipEntry", nullptr)
LANG_DEFINE_CLASS(PxUITooltipManager, "pxl.addons.ui.PxUITooltipManager", [](lang::ClassInfo& c) {
    c.field("delay", &PxUITooltipManager::delay);
    c.field("autoFlipAnchor", &PxUITooltipManager::autoFlipAnchor);
    c.field("showTooltipArrow", &PxUITooltipManager::showTooltipArrow);
})

namespace {

IPxUIButton* asButton(const std::shared_ptr<PxSprite>& sprite) { return dynamic_cast<IPxUIButton*>(sprite.get()); }

template <class T>
std::shared_ptr<T> managedInstanceOf(const lang::Dynamic& value) {
    return value.isInstance() ? std::dynamic_pointer_cast<T>(value.asInstance()) : nullptr;
}

double numberOr(const lang::Dynamic& value, double def) { return value.isNumber() ? value.asFloat() : def; }

std::string textOf(const lang::Dynamic& value) { return value.isNull() ? std::string() : value.toString(); }

}  // namespace

void PxUITooltipEntry::init(const std::shared_ptr<PxSprite>& btn_, const lang::Dynamic& data_,
                            const std::shared_ptr<PxObject>& obj_) {
    Super::init();
    sticky = false;
    btn = btn_;
    count = 0;
    enabled = true;
    data = data_;
    obj = obj_;
    if (data.isObject()) {
        if (data.field("delay").isNull()) data.setField("delay", -1);
        if (data.field("moving").isNull()) data.setField("moving", false);
    }
}

// Lets go of the button and the object without destroying them. The anchor and style keys are
// nulled in the record itself, so they are gone for a caller who kept it.
void PxUITooltipEntry::destroy() {
    count = 0;
    obj = nullptr;
    btn = nullptr;
    if (data.isObject()) {
        data.setField("anchor", lang::Dynamic());
        data.setField("style", lang::Dynamic());
    }
    data = lang::Dynamic();
}

void PxUITooltipManager::init(const std::shared_ptr<PxState>& state_, const std::shared_ptr<PxSubState>& subState_) {
    Super::init();
    autoFlipAnchor = true;
    delay = 0.1;
    showTooltipArrow = false;
    _init = false;
    current = -1;
    if (state_)
        state = state_;
    else
        subState = subState_;
    list.clear();
    tooltip = lang::make<PxUITooltip>(100, 50, nullptr, lang::Dynamic());
    lastPosition = lang::make<PxPoint>(0.0, 0.0);
    defaultAnchor = tooltip->anchor ? tooltip->anchor->clone() : nullptr;
    defaultStyle = PxUITooltip::cloneStyle(tooltip->style);
}

std::shared_ptr<PxState> PxUITooltipManager::owner() const {
    if (auto s = state.lock()) return s;
    return subState.lock();
}

std::shared_ptr<IPxUITooltipHost> PxUITooltipManager::host() const {
    return std::dynamic_pointer_cast<IPxUITooltipHost>(owner());
}

void PxUITooltipManager::init() {
    auto screen = host();
    if (!screen || !tooltip) return;
    auto ui = screen->get_ui();
    if (!ui) return;
    auto definition = ui->getDefinition("default:tooltip");
    if (!definition) return;
    const lang::Dynamic data = ui->_loadTooltipData(definition);
    if (data.isNull()) return;
    defaultStyle = PxUITooltip::cloneStyle(data.field("style"));
    tooltip->set_style(defaultStyle);
}

void PxUITooltipManager::add(const std::shared_ptr<PxObject>& object, const lang::Dynamic& data) {
    if (!object) return;
    // Completing here needs the final defaultStyle: styleFix fills unset keys for good, so a later
    // change of the defaults no longer reaches this record. With `_init` false the first show does
    // it.
    if (_init && data.isObject()) data.setField("style", PxUITooltip::styleFix(data.field("style"), defaultStyle));

    auto sprite = std::dynamic_pointer_cast<PxSprite>(object);
    if (sprite && asButton(sprite)) {
        const std::int32_t i = findBtn(sprite);
        if (i >= 0) {
            list[static_cast<std::size_t>(i)]->data = data;
            // The rest time starts again, but enabled and sticky keep their values, and so does
            // the entry's index, which `current` may refer to.
            list[static_cast<std::size_t>(i)]->count = 0;
            return;
        }
        list.push_back(lang::make<PxUITooltipEntry>(sprite, data, nullptr));
        return;
    }

    const std::int32_t i = findObj(object);
    if (i >= 0) {
        auto& entry = *list[static_cast<std::size_t>(i)];
        entry.data = data;
        entry.count = 0;
        if (entry.btn) {
            entry.btn->set_x(object->x);
            entry.btn->set_y(object->y);
            entry.btn->set_width(object->get_width());
            entry.btn->set_height(object->get_height());
            if (entry.btn->scrollFactor && object->scrollFactor)
                entry.btn->scrollFactor.set(object->scrollFactor.x(), object->scrollFactor.y());
        }
        return;
    }

    // A blank button over the object watches the pointer for it.
    auto button = lang::make<PxUIButton>(0.0, 0.0, std::optional<std::string>(""), nullptr, false, true);
    button->resize(object->get_width(), object->get_height());
    button->set_x(object->x);
    button->set_y(object->y);
    button->set_width(object->get_width());
    button->set_height(object->get_height());
    // update repeats the position and size but not the scroll factor, so a later change of the
    // object's factor needs another add to reach the button.
    if (button->scrollFactor && object->scrollFactor)
        button->scrollFactor.set(object->scrollFactor.x(), object->scrollFactor.y());
    if (auto s = state.lock())
        s->add(button);
    else if (auto sub = subState.lock())
        sub->add(button);
    list.push_back(lang::make<PxUITooltipEntry>(button, data, object));
}

void PxUITooltipManager::update(double elapsed) {
    // The loop goes by index and rereads the size, and `entry` holds its own reference, because
    // show calls out to the screen, which may add registrations meanwhile.
    for (std::size_t n = 0; n < list.size(); ++n) {
        const auto i = static_cast<std::int32_t>(n);
        auto entry = list[n];
        if (!entry) continue;
        if (!entry->enabled) {
            if (i == current) hide(i);
            entry->count = 0;
            continue;
        }
        auto* button = asButton(entry->btn);
        if (!button) continue;
        // Mirroring comes before the pointer test, so an object that turned invisible loses its
        // tooltip in this same update, unless the entry is sticky.
        if (entry->obj) {
            entry->btn->set_x(entry->obj->x);
            entry->btn->set_y(entry->obj->y);
            entry->btn->set_width(entry->obj->get_width());
            entry->btn->set_height(entry->obj->get_height());
            entry->btn->set_visible(entry->obj->visible);
        }
        // While the pointer is away the count is held at 0, so the next visit waits the full delay
        // again. A sticky entry skips this branch and stays due once its count has passed the
        // delay.
        if (!entry->sticky &&
            (!entry->btn->visible || button->get_justMousedOut() || button->get_mouseIsOut())) {
            entry->count = 0;
            if (i == current) hide(i);
        } else if (button->get_justMousedOver() || button->get_mouseIsOver()) {
            if (button->get_mouseIsOver()) entry->count += elapsed;
        }
        // A record given on re-registration has not passed through the entry's init, so a missing
        // delay is read as -1 here too. Either limit is enough: with the shared delay at 0.1 and
        // an own delay of 0.05, a count of 0.06 is due.
        const double own = numberOr(entry->data.field("delay"), -1);
        const bool due = entry->count > delay || (own >= 0 && entry->count > own);
        if (!due) continue;
        if (i != current)
            show(i);
        else if (entry->data.field("moving").truthy())
            show(i);
    }
}

void PxUITooltipManager::showTooltipFor(const PxUITooltipEntry& entry, bool autoSizeVertical,
                                        bool autoSizeHorizontal, bool showArrow) {
    tooltip->show(entry.btn, textOf(entry.data.field("title")), textOf(entry.data.field("body")), autoSizeVertical,
                  autoSizeHorizontal, showArrow);
}

void PxUITooltipManager::show(std::int32_t index) {
    if (!tooltip || index < 0 || index >= static_cast<std::int32_t>(list.size())) return;
    auto entry = list[static_cast<std::size_t>(index)];
    // These tests come before `current` is changed, so a refused show leaves the tooltip with the
    // entry that has it.
    if (!entry || !entry->btn || !entry->btn->visible) return;
    if (entry->obj && !entry->obj->visible) return;

    // Already showing: the button's movement since the last call is added, with no new layout or
    // flip test. A button that went from x 100 to 104 moves the tooltip by 4, so the offset from a
    // flip or a fixed position survives.
    if (index == current) {
        const double dx = entry->btn->x - lastPosition->x;
        const double dy = entry->btn->y - lastPosition->y;
        lastPosition->set(entry->btn->x, entry->btn->y);
        tooltip->set_x(tooltip->x + dx);
        tooltip->set_y(tooltip->y + dy);
        return;
    }
    current = index;

    lang::Dynamic& data = entry->data;
    if (data.isObject() && !data.field("init").truthy()) {
        data.setField("style", PxUITooltip::styleFix(data.field("style"), defaultStyle));
        data.setField("init", true);
    }
    bool autoSizeVertical = true, autoSizeHorizontal = true;
    const lang::Dynamic style = data.field("style");
    if (!style.isNull()) {
        tooltip->set_style(style);
        autoSizeVertical = style.field("autoSizeVertical").truthy();
        autoSizeHorizontal = style.field("autoSizeHorizontal").truthy();
    }
    if (auto anchor = managedInstanceOf<Anchor>(data.field("anchor")))
        tooltip->set_anchor(anchor);
    else if (defaultAnchor)
        tooltip->set_anchor(defaultAnchor);

    addToOwners(tooltip);
    showTooltipFor(*entry, autoSizeVertical, autoSizeHorizontal, true);

    auto fixedAnchor = managedInstanceOf<Anchor>(fixedPosition.field("anchor"));
    auto fixedObject = managedInstanceOf<PxObject>(fixedPosition.field("object"));
    // This placement replaces the one against the button and needs the final size, so it must
    // follow showTooltipFor. A flipped anchor is applied again, since flipping alone moves
    // nothing.
    if (fixedAnchor && fixedObject) {
        fixedAnchor->anchorThing(tooltip, fixedObject);
        if (autoFlipAnchor && checkAutoFlip(tooltip, fixedAnchor)) fixedAnchor->anchorThing(tooltip, fixedObject);
    } else if (autoFlipAnchor && checkAutoFlip(tooltip, nullptr)) {
        // The arrow follows the flipped anchor.
        tooltip->set_anchor(tooltip->anchor);
        showTooltipFor(*entry, autoSizeVertical, autoSizeHorizontal, showTooltipArrow);
    }
    // Base for the shifts of a moving entry; without it the first shift would be measured from the
    // previous tooltip's button.
    lastPosition->set(entry->btn->x, entry->btn->y);
    if (auto screen = host()) screen->onShowTooltip(tooltip);
}

void PxUITooltipManager::hide(std::int32_t index) {
    // An index that is not current is ignored: once another entry has taken the tooltip over, the
    // pointer leaving the old one must not hide it.
    if (index != current || !tooltip) return;
    tooltip->hide();
    removeFromOwners(tooltip);
    current = -1;
}

void PxUITooltipManager::addToOwners(const std::shared_ptr<PxSprite>& sprite) {
    if (auto s = state.lock()) s->add(sprite);
    if (auto sub = subState.lock()) sub->add(sprite);
}

void PxUITooltipManager::removeFromOwners(const std::shared_ptr<PxSprite>& sprite) {
    if (auto s = state.lock()) s->remove(sprite, true);
    if (auto sub = subState.lock()) sub->remove(sprite, true);
}

std::int32_t PxUITooltipManager::findBtn(const std::shared_ptr<PxSprite>& button) const {
    if (!button) return -1;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] && list[i]->btn == button) return static_cast<std::int32_t>(i);
    return -1;
}

std::int32_t PxUITooltipManager::findObj(const std::shared_ptr<PxObject>& object) const {
    if (!object) return -1;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] && list[i]->obj == object) return static_cast<std::int32_t>(i);
    return -1;
}

// Each axis flips when either of its edges is outside; touching the edge is still inside. On a
// screen 640 wide, a tooltip 100 wide stays at x 540 and flips at x 541. The tooltip itself is not
// moved, so the caller has to place it again, and the new place is not tested a second time.
bool PxUITooltipManager::checkAutoFlip(const std::shared_ptr<PxUITooltip>& t, std::shared_ptr<Anchor> anchor) {
    if (!t) return false;
    const double x = t->x, y = t->y, w = t->get_width(), h = t->get_height();
    bool flipX = false, flipY = false;
    if (x < 0) {
        flipX = true;
        flipY = y < 0 || y + h > PxG::height;
    } else {
        flipX = x + w > PxG::width;
        flipY = y < 0 || y + h > PxG::height;
        if (!flipX && !flipY) return false;
    }
    if (!anchor) anchor = t->anchor;
    if (!anchor) return false;
    anchor->getFlipped(flipX, flipY, anchor);
    return true;
}

void PxUITooltipManager::destroy() {
    PxDestroyUtil::destroyArray(list);
    // The tooltip belongs to the manager; while it shows it is also a member
    // of the owner, which must not destroy it a second time.
    if (tooltip) {
        removeFromOwners(tooltip);
        tooltip->destroy();
    }
    tooltip = nullptr;
    current = -1;
    lastPosition = nullptr;
    // Dropped only now, because removeFromOwners above needs them to reach the screen.
    state.reset();
    subState.reset();
    defaultAnchor = nullptr;
    defaultStyle = lang::Dynamic();
}
