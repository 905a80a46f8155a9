/*
 * Turns key presses, pad input and mouse motion into a selected widget, and the click input into
 * mouse events on the stage. The selection is the pair listIndex and location; their setters end
 * in _updateCursor, which rereads _widgets from _lists and then places or hides the sprite, so
 * _widgets can lag behind _lists until that call. On each step update looks for a pad if it has
 * none, lets a moved mouse pick a widget, then has _checkKeys run the direction steps and the
 * click. Lists are sorted by position as widgets come and go, because a step left or right is just
 * a step in index.
 */
#include "pxl/addons/ui/screens/PxUICursor.h"

#include "lang/ClassInfo.h"
#include "lang/Std.h"
#include "platform/app/Application.h"
#include "platform/events/MouseEvent.h"
#include "platform/display/Stage.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/PxGame.h"
#include "pxl/addons/ui/layout/Anchor.h"
#include "pxl/addons/ui/layout/AnchorPoint.h"
#include "pxl/addons/ui/input/PxMultiGamepad.h"
#include "pxl/addons/ui/input/PxMultiGamepadAnalogStick.h"
#include "pxl/addons/ui/input/PxMultiKey.h"
#include "pxl/addons/ui/layout/PxUI.h"
#include "pxl/addons/ui/controls/PxUICheckBox.h"
#include "pxl/addons/ui/layout/PxUIGroup.h"
#include "pxl/addons/ui/screens/PxUIMouse.h"
#include "pxl/addons/ui/interfaces/ICursorPointable.h"
#include "pxl/input/gamepad/PxGamepad.h"
#include "pxl/input/gamepad/PxGamepadInputCode.h"
#include "pxl/input/gamepad/PxGamepadManager.h"
#include "pxl/input/keyboard/PxKey.h"
#include "pxl/input/keyboard/PxKeyboard.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/scaleModes/BaseScaleMode.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>

LANG_DEFINE_CLASS(PxUICursor, "pxl.addons.ui.PxUICursor", nullptr)

namespace {

using Widget = PxUICursor::Widget;
using Codes = PxBaseMultiInput::Codes;

// Key codes of the default key sets.
constexpr std::int32_t CODE_TAB = 9, CODE_ENTER = 13, CODE_SHIFT = 16, CODE_CONTROL = 17, CODE_ALT = 18;
constexpr std::int32_t CODE_LEFT = 37, CODE_UP = 38, CODE_RIGHT = 39, CODE_DOWN = 40;
constexpr std::int32_t CODE_A = 65, CODE_D = 68, CODE_S = 83, CODE_W = 87;
constexpr std::int32_t CODE_NUMPAD_2 = 98, CODE_NUMPAD_4 = 100, CODE_NUMPAD_6 = 102, CODE_NUMPAD_8 = 104;

struct Position {
    std::int32_t x;
    std::int32_t y;
};

Position positionOf(const Widget& widget) {
    return {lang::Std::toInt(widget->get_x()), lang::Std::toInt(widget->get_y())};
}

// The nearest element strictly above (dy < 0) or below the reference in
// another row: nearest row first, then nearest horizontally, then the lowest
// index; -1 for none (also without a reference element).
std::int32_t findNextY(std::int32_t dy, std::int32_t index, const std::vector<Position>& items) {
    // The cursor's location is -1 while nothing is selected, so the index has to be checked before
    // it is used.
    if (index < 0 || index >= static_cast<std::int32_t>(items.size())) return -1;
    const Position c = items[static_cast<std::size_t>(index)];
    std::int32_t best = -1;
    // The distances are 64-bit because the difference of two 32-bit coordinates may not fit in 32
    // bits.
    std::int64_t bestDy = 0, bestDx = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Position p = items[i];
        // Elements in the reference's own row fail both tests, the reference included, so a
        // vertical step can't land in the row it started from.
        if (dy < 0 ? !(p.y < c.y) : !(p.y > c.y)) continue;
        std::int64_t ddy = std::abs(static_cast<std::int64_t>(p.y) - c.y);
        std::int64_t ddx = std::abs(static_cast<std::int64_t>(p.x) - c.x);
        // With (0,0), (40,0), (0,20), (40,20) and dy -1 from index 3, indexes 0 and 1 are both 20
        // away vertically; index 1 wins with a horizontal distance of 0 against 40. The strict
        // comparisons leave an equal later element out.
        if (best < 0 || ddy < bestDy || (ddy == bestDy && ddx < bestDx)) {
            best = static_cast<std::int32_t>(i);
            bestDy = ddy;
            bestDx = ddx;
        }
    }
    return best;
}

// The farthest row on the other side of the reference (where a move that
// wraps around lands), then nearest horizontally, then the lowest index;
// `index` itself for none.
std::int32_t wrapY(std::int32_t dy, std::int32_t index, const std::vector<Position>& items) {
    if (index < 0 || index >= static_cast<std::int32_t>(items.size())) return index;
    const Position c = items[static_cast<std::size_t>(index)];
    std::int32_t best = -1;
    std::int64_t bestDy = 0, bestDx = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Position p = items[i];
        // The test is the reverse of the one in findNextY: moving up past the top row looks at the
        // rows below, moving down past the bottom row at those above.
        if (dy < 0 ? !(p.y > c.y) : !(p.y < c.y)) continue;
        std::int64_t ddy = std::abs(static_cast<std::int64_t>(p.y) - c.y);
        std::int64_t ddx = std::abs(static_cast<std::int64_t>(p.x) - c.x);
        // The larger vertical distance wins here. From y 0 with dy -1 and other rows at 20 and 60,
        // the row at 60 is taken, which is the bottom one.
        if (best < 0 || ddy > bestDy || (ddy == bestDy && ddx < bestDx)) {
            best = static_cast<std::int32_t>(i);
            bestDy = ddy;
            bestDx = ddx;
        }
    }
    return best < 0 ? index : best;
}

std::vector<Position> positionsOf(const std::vector<Widget>& widgets) {
    std::vector<Position> out;
    out.reserve(widgets.size());
    // A null entry still gets a position, so that an index into the result is also an index into
    // the widget list.
    for (const auto& w : widgets) out.push_back(w ? positionOf(w) : Position{0, 0});
    return out;
}

std::vector<Position> positionsOf(const std::vector<std::shared_ptr<CursorList>>& lists) {
    std::vector<Position> out;
    out.reserve(lists.size());
    // A list is represented by its stored corner, which lets the same two searches move between
    // lists as well as between widgets.
    for (const auto& l : lists) out.push_back({l->x, l->y});
    return out;
}

Codes codes(std::initializer_list<std::int32_t> list) { return std::make_shared<std::vector<std::int32_t>>(list); }

// Gives -1 for an empty list as well as for a missing one, which set_location stores as no
// selection.
std::int32_t lastIndex(const std::shared_ptr<std::vector<Widget>>& widgets) {
    return widgets ? static_cast<std::int32_t>(widgets->size()) - 1 : -1;
}

bool keyHeld(std::int32_t code) { return PxG::keys && PxG::keys->checkStatus(code, 1); }

// Falls back to 1 without a scale mode, so that the divisions in _doMouseMove and _doRelease leave
// the coordinates as they are.
double scaleX() { return PxG::scaleMode && PxG::scaleMode->scale ? PxG::scaleMode->scale->x : 1; }
double scaleY() { return PxG::scaleMode && PxG::scaleMode->scale ? PxG::scaleMode->scale->y : 1; }

}  // namespace

void PxUICursor::init(Callback callback_, std::int32_t inputMethod_, std::int32_t defaultKeys,
                      const lang::Dynamic& asset) {
    lang::Dynamic graphic = asset;
    if (graphic.isNull()) graphic = lang::Dynamic(std::string(PxG::height < 400 ? IMAGE_SMALL : IMAGE_BIG));
    Super::init(0, 0, graphic);
    inputMethod = inputMethod_;
    // One empty list exists from the start, since addWidget puts widgets into the list at
    // listIndex and does nothing when there is none.
    auto first = std::make_shared<CursorList>();
    first->widgets = std::make_shared<std::vector<Widget>>();
    _lists.push_back(first);
    _widgets = first->widgets;
    anchor = lang::make<Anchor>(-2, 0, Anchor::LEFT, Anchor::CENTER, Anchor::RIGHT, Anchor::CENTER);
    setDefaultKeys(defaultKeys);
    callback = std::move(callback_);
    // Keeps the sprite fixed on the screen until _updateCursor copies the scroll factor of a
    // selected sprite.
    if (scrollFactor) scrollFactor.set(0, 0);
    // Nothing is selected yet: hidden.
    _updateCursor();

    // The type of the installed mouse tells whether an earlier cursor has already replaced it.
    // Otherwise the replacement takes over the old mouse's cursor container before it becomes the
    // engine mouse.
    if (auto mouse = std::dynamic_pointer_cast<PxUIMouse>(PxG::mouse)) {
        _newMouse = mouse;
    } else if (PxG::mouse) {
        _newMouse = lang::make<PxUIMouse>(PxG::mouse->cursorContainer);
        PxG::set_mouse(_newMouse);
    }
}

// Lists and ordering

void PxUICursor::sortWidgets(std::vector<Widget>& widgets) {
    // Hidden widgets sort behind the visible ones, because false orders before true; then y
    // decides, then x. Visible widgets at (10,20) and (0,20) and a hidden one at (0,0) end up as
    // (0,20), (10,20), hidden. The comparison uses untruncated coordinates and dereferences both
    // entries, so the list must hold no null.
    std::stable_sort(widgets.begin(), widgets.end(), [](const Widget& a, const Widget& b) {
        return std::make_tuple(!a->get_visible(), a->get_y(), a->get_x()) <
               std::make_tuple(!b->get_visible(), b->get_y(), b->get_x());
    });
}

void PxUICursor::sortLists() {
    // Reorders the lists without touching listIndex, so a caller that needs a certain list
    // selected has to select it afterwards, as addWidgetsFromUI does.
    std::stable_sort(_lists.begin(), _lists.end(), [](const auto& a, const auto& b) {
        return std::make_pair(a->y, a->x) < std::make_pair(b->y, b->x);
    });
}

void PxUICursor::addWidgetTo(CursorList& list, const Widget& widget) {
    if (!widget) return;
    // Pointable is tested before group, so a group that is itself pointable becomes a single entry
    // and its members are not visited.
    if (std::dynamic_pointer_cast<ICursorPointable>(widget)) {
        list.widgets->push_back(widget);
    } else if (auto group = std::dynamic_pointer_cast<PxUIGroup>(widget)) {
        if (auto members = group->_sprites) {
            // Walks a copy of the member vector, so the loop does not depend on the group's own
            // vector staying unchanged.
            auto copy = *members;
            for (const auto& member : copy)
                if (auto w = std::dynamic_pointer_cast<IPxUIWidget>(member)) addWidgetTo(list, w);
        }
    }
}

void PxUICursor::addWidget(const Widget& widget) {
    if (listIndex < 0 || listIndex >= static_cast<std::int32_t>(_lists.size())) return;
    auto& list = *_lists[static_cast<std::size_t>(listIndex)];
    addWidgetTo(list, widget);
    sortWidgets(*list.widgets);
}

void PxUICursor::addWidgetList(const std::vector<Widget>& widgets) {
    // Vector equality compares the pointers position by position. An empty argument equals the
    // initial empty list and returns here.
    for (const auto& existing : _lists)
        if (*existing->widgets == widgets) return;

    // A list without any widget keeps (0, 0).
    double left = 0, top = 0;
    bool any = false;
    // The corner is taken from the widgets as passed, before groups are unfolded, so a group
    // counts with its own position. The first non-null widget sets both values, since starting the
    // minimum from 0 would hide positive coordinates.
    for (const auto& w : widgets) {
        if (!w) continue;
        left = any ? std::min(left, w->get_x()) : w->get_x();
        top = any ? std::min(top, w->get_y()) : w->get_y();
        any = true;
    }

    std::shared_ptr<CursorList> list;
    // Fills the initial empty list instead of adding a second one; otherwise an empty list at (0,
    // 0) would remain as a stop when moving between lists.
    if (_lists.size() == 1 && _lists[0]->widgets->empty()) {
        list = _lists[0];
    } else {
        list = std::make_shared<CursorList>();
        _lists.push_back(list);
    }
    // The list gets a new vector, so a _widgets that pointed at the old one is out of date until
    // _updateCursor runs.
    list->widgets = std::make_shared<std::vector<Widget>>();
    list->x = lang::Std::toInt(left);
    list->y = lang::Std::toInt(top);
    for (const auto& w : widgets) addWidgetTo(*list, w);

    sortLists();
    for (auto& l : _lists) sortWidgets(*l->widgets);
}

void PxUICursor::addWidgetsFromUI(const std::shared_ptr<PxUI>& ui) {
    if (!ui) return;
    // Without cursor lists the members join the current list and the selection is left alone; with
    // them, the first widget of the first list becomes selected.
    if (!ui->cursorLists) {
        if (auto members = ui->_sprites) {
            auto copy = *members;
            for (const auto& member : copy) {
                auto widget = std::dynamic_pointer_cast<IPxUIWidget>(member);
                if (widget && (std::dynamic_pointer_cast<ICursorPointable>(widget) ||
                               std::dynamic_pointer_cast<PxUIGroup>(widget)))
                    addWidget(widget);
            }
        }
        return;
    }
    for (const auto& list : *ui->cursorLists) addWidgetList(list);
    auto first = _lists.empty() ? nullptr : _lists[0]->widgets;
    // _widgets has to point at the first list before set_listIndex(0), because set_location limits
    // the index by the size of _widgets before _updateCursor rereads it.
    _widgets = first;
    location = first && !first->empty() ? 0 : -1;
    _updateCursor();
    set_listIndex(0);
}

void PxUICursor::clearWidgets() {
    _lists.clear();
    // Puts an empty list back at once, so that index 0 remains valid for addWidget and for the
    // reuse test in addWidgetList.
    auto first = std::make_shared<CursorList>();
    first->widgets = std::make_shared<std::vector<Widget>>();
    _lists.push_back(first);
    listIndex = 0;
    location = -1;
    _updateCursor();
}

bool PxUICursor::removeWidget(const Widget& widget, const std::shared_ptr<std::vector<Widget>>& list) {
    auto target = list ? list : _widgets;
    if (!target) return false;
    auto it = std::find(target->begin(), target->end(), widget);
    if (it == target->end()) return false;
    target->erase(it);
    // Erasing keeps the order, but positions or visibility may have changed since the last sort,
    // so the order is brought up to date here.
    sortWidgets(*target);
    return true;
}

// Selection

std::int32_t PxUICursor::set_location(std::int32_t value) {
    std::int32_t count = _widgets ? static_cast<std::int32_t>(_widgets->size()) : 0;
    // Limits the upper end only: 7 in a list of three becomes 2, and any index from 0 up in an
    // empty list becomes -1. A negative value passes through and means no selection.
    if (value >= count) value = count - 1;
    location = value;
    _updateCursor();
    return location;
}

std::int32_t PxUICursor::set_listIndex(std::int32_t value) {
    std::int32_t count = static_cast<std::int32_t>(_lists.size());
    // std::clamp needs an upper bound that is not below the lower one, so the bound stays at 0
    // when there are no lists.
    listIndex = std::clamp(value, 0, std::max(0, count - 1));
    set_location(0);
    _updateCursor();
    return listIndex;
}

Widget PxUICursor::selected() const {
    // The range is checked on every read because removeWidget can shorten the list while location
    // stays as it was.
    if (!_widgets || location < 0 || location >= static_cast<std::int32_t>(_widgets->size())) return nullptr;
    return (*_widgets)[static_cast<std::size_t>(location)];
}

void PxUICursor::_updateCursor() {
    // Reads the list again instead of trusting _widgets, since the lists may have been sorted,
    // replaced or cleared since the last placement.
    _widgets = listIndex >= 0 && listIndex < static_cast<std::int32_t>(_lists.size())
                   ? _lists[static_cast<std::size_t>(listIndex)]->widgets
                   : nullptr;
    if (location < 0 || !_widgets) {
        set_visible(false);
        return;
    }
    set_active(true);
    set_visible(true);
    auto widget = selected();
    if (!widget) return;
    auto target = std::dynamic_pointer_cast<PxObject>(widget);
    if (!target) return;
    if (auto sprite = std::dynamic_pointer_cast<PxSprite>(widget)) {
        // The cursor takes over the widget's scroll factor, so both move alike when the camera
        // scrolls.
        if (sprite->scrollFactor && scrollFactor) scrollFactor.set(sprite->scrollFactor.x(), sprite->scrollFactor.y());
    }
    if (auto checkBox = std::dynamic_pointer_cast<PxUICheckBox>(widget)) {
        // A check box is pointed at by its box, when it has one, and not by the bounds of the
        // whole widget.
        if (checkBox->box) target = checkBox->box;
    }
    auto self = lang::self(this);
    if (anchor) anchor->anchorThing(self, target);

    bool flipHorizontal = false;
    // These tests read the position that anchorThing has just set, so they have to follow it.
    if (x < 0) {
        _flipAnchor(Anchor::LEFT, target);
        flipHorizontal = true;
    } else if (x > PxG::width + get_width()) {
        _flipAnchor(Anchor::RIGHT, target);
        flipHorizontal = true;
    }
    bool flipVertical = false;
    if (y < 0) {
        _flipAnchor(Anchor::TOP, target);
        flipVertical = true;
    } else if (y > PxG::height + get_height()) {
        _flipAnchor(Anchor::BOTTOM, target);
        flipVertical = true;
    }
    // Both flips are written on every placement, which also undoes a flip left over from an
    // earlier widget.
    set_flipX(flipHorizontal);
    set_flipY(flipVertical);
}

void PxUICursor::_flipAnchor(const std::string& side, const std::shared_ptr<PxObject>& target) {
    if (!anchor || !anchor->x || !anchor->y) return;
    bool horizontal = side == Anchor::LEFT || side == Anchor::RIGHT;
    // Does nothing unless the anchor is attached on the side that was crossed; the position
    // already set then stays.
    if ((horizontal ? anchor->x->side : anchor->y->side) != side) return;
    // Picks the member that keeps the mirrored anchor for this side, so the copy made here is
    // handed to getFlipped again next time.
    std::shared_ptr<Anchor>* kept = side == Anchor::LEFT    ? &_leftAnchor
                                    : side == Anchor::RIGHT ? &_rightAnchor
                                    : side == Anchor::TOP   ? &_topAnchor
                                                            : &_bottomAnchor;
    *kept = anchor->getFlipped(true, false, *kept);
    (*kept)->anchorThing(lang::self(this), target);
}

void PxUICursor::findVisibleLocation(std::int32_t value, bool forward, bool wrapAround) {
    // set_location limits the start index first; an empty list gives -1 and ends the search at
    // once.
    set_location(value);
    if (location < 0) return;
    bool wrapped = false;
    while (true) {
        auto widget = selected();
        // With three widgets of which only index 0 is visible, a forward search from 1 tries 1 and
        // 2, wraps, and stops at 0.
        if (widget && widget->get_visible()) return;
        std::int32_t last = lastIndex(_widgets);
        std::int32_t next;
        if (forward) {
            if (location >= last) {
                // The second arrival at the end stops the loop, which otherwise would not finish
                // in a list of hidden widgets.
                if (!wrapAround || wrapped) break;
                wrapped = true;
                next = 0;
            } else {
                next = location + 1;
            }
        } else {
            if (location <= 0) {
                if (!wrapAround || wrapped) break;
                wrapped = true;
                next = last;
            } else {
                next = location - 1;
            }
        }
        set_location(next);
    }
    // No visible widget was found, so the selection is dropped and the placement hides the cursor.
    location = -1;
    _updateCursor();
}

bool PxUICursor::jumpToXY(double px, double py) {
    std::int32_t bestList = -1, bestIndex = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (std::size_t l = 0; l < _lists.size(); ++l) {
        const auto& widgets = *_lists[l]->widgets;
        for (std::size_t i = 0; i < widgets.size(); ++i) {
            const auto& w = widgets[i];
            if (!w || !w->get_visible()) continue;
            double wx = w->get_x(), wy = w->get_y(), ww = w->get_width(), wh = w->get_height();
            // The edges count as inside, so a point on a border shared by two widgets matches both
            // and the centre distance decides.
            if (!(wx <= px && px <= wx + ww && wy <= py && py <= wy + wh)) continue;
            double cx = wx + ww / 2 - px, cy = wy + wh / 2 - py;
            // The squared distance is enough for comparing. For the point (10,10), a 40 by 40 box
            // at (0,0) gives 200 and a 12 by 12 box at (5,5) gives 2, so the small one wins.
            double distance = cx * cx + cy * cy;
            if (bestList < 0 || distance < bestDistance) {
                bestList = static_cast<std::int32_t>(l);
                bestIndex = static_cast<std::int32_t>(i);
                bestDistance = distance;
            }
        }
    }
    if (bestList < 0) return false;
    // The list has to come first: set_listIndex resets location to 0 and makes _widgets refer to
    // the new list, which set_location then measures against.
    set_listIndex(bestList);
    set_location(bestIndex);
    return true;
}

// Direction steps

void PxUICursor::_doInput(std::int32_t dx, std::int32_t dy, std::int32_t depth) {
    // A swallowed direction changes nothing and sends no "cursor_jump".
    if (ignoreNextInput) {
        ignoreNextInput = false;
        return;
    }
    const std::int32_t lists = static_cast<std::int32_t>(_lists.size());
    std::int32_t count = _widgets ? static_cast<std::int32_t>(_widgets->size()) : 0;
    bool hasWidget = true;

    if (dy == 0) {
        std::int32_t n = location + dx;
        if (n >= 0 && n < count) {
            set_location(n);
        } else if (!wrap) {
            // Stays where it is.
        } else if (lists <= 1) {
            // In a single list of three, a step right from 2 gives 3 and becomes 0; a step left
            // from 0 gives -1 and becomes 2.
            if (n < 0) n += count;
            else if (n >= count) n -= count;
            set_location(std::min(n, count - 1));
        } else {
            // With several lists, running off the end enters the neighbouring list, itself
            // wrapping around: with two lists, right from list 1 gives 2 and becomes 0. Moving
            // left enters at the last widget, so that stepping back retraces the path.
            std::int32_t next = listIndex + dx;
            if (next < 0) next += lists;
            else if (next >= lists) next -= lists;
            set_listIndex(next);
            if (dx == -1) set_location(lastIndex(_widgets));
        }
    } else {
        std::int32_t i = _widgets ? findNextY(dy, location, positionsOf(*_widgets)) : -1;
        if (i != -1) {
            set_location(std::min(i, count - 1));
        } else if (!wrap) {
            // The selection stays, and the callback gets a null widget to show that the step led
            // nowhere. A blocked horizontal step reports the current widget instead.
            hasWidget = false;
        } else if (lists <= 1) {
            std::int32_t j = _widgets ? wrapY(dy, location, positionsOf(*_widgets)) : location;
            set_location(std::min(j, count - 1));
        } else {
            // No further row exists in this list, so the search goes on among the list corners:
            // the nearest row of lists in that direction, else the farthest on the other side. If
            // every list has the same y, the current one is entered again.
            auto positions = positionsOf(_lists);
            std::int32_t j = findNextY(dy, listIndex, positions);
            if (j == -1) j = wrapY(dy, listIndex, positions);
            set_listIndex(j);
            if (dy == -1) set_location(lastIndex(_widgets));
        }
    }

    Widget widget = hasWidget ? selected() : nullptr;
    std::int32_t newCount = _widgets ? static_cast<std::int32_t>(_widgets->size()) : 0;
    // Repeats the step while it lands on a hidden widget. The depth limit ends this when all are
    // hidden: with three widgets it repeats at depths 0, 1 and 2 and stops at 3. The early return
    // keeps the callback to one call per input.
    if (widget && !widget->get_visible() && depth < newCount) {
        _doInput(dx, dy, depth + 1);
        return;
    }
    if (callback) callback("cursor_jump", widget);
}

// Per-step work

void PxUICursor::update(double elapsed) {
    // Runs until a pad is attached, then stops, because attaching rebuilds every input.
    if (!_gamepad) {
        if (auto pad = getGamepad(false)) set_gamepad(pad);
    }

    if (PxG::mouse) {
        double mx = PxG::mouse->x, my = PxG::mouse->y;
        // Reacts to movement only; a resting mouse would otherwise take the selection back from
        // the keyboard on the next step.
        if (mx != lastMouseX || my != lastMouseY) {
            bool wasVisible = visible;
            jumpToXY(mx, my);
            // jumpToXY shows the cursor through the setters. Restoring the old state lets the
            // mouse change the selection without revealing a hidden cursor.
            set_visible(wasVisible);
            lastMouseX = mx;
            lastMouseY = my;
        }
    }

    _checkKeys();
    // Added after the keys are checked, so a press made in this step still has time 0 there and
    // its release waits for a later step.
    _clickTime += elapsed;
    Super::update(elapsed);
}

bool PxUICursor::anyJustPressed(const Inputs& keys) {
    for (const auto& input : keys)
        if (input && input->justPressed()) return true;
    return false;
}

bool PxUICursor::anyPressed(const Inputs& keys) {
    for (const auto& input : keys)
        if (input && input->pressed()) return true;
    return false;
}

void PxUICursor::_checkKeys() {
    // Both values are taken before the direction steps, which may change them. A hidden cursor at
    // 2 that steps to 3 is then put back to 2.
    bool wasVisible = visible;
    std::int32_t oldLocation = location;

    if (anyJustPressed(keysUp)) _doInput(0, -1);
    if (anyJustPressed(keysDown)) _doInput(0, 1);
    if (anyJustPressed(keysLeft)) _doInput(-1, 0);
    if (anyJustPressed(keysRight)) _doInput(1, 0);

    // The first press on a hidden cursor shows it where it was.
    if (!wasVisible && visible && oldLocation != -1) set_location(oldLocation);

    if (anyJustPressed(keysClick)) {
        if (ignoreNextInput) {
            ignoreNextInput = false;
        } else {
            _clickPressed = true;
            _clickTime = 0;
            _doPress();
        }
    }
    // Repeated on every step while the input is held, so the faked mouse keeps following the
    // selected widget.
    if (anyPressed(keysClick)) {
        _clickPressed = true;
        _doMouseMove();
    } else if (_clickTime > 0 && _clickPressed) {
        // The flag is cleared after this call because _doRelease reads it to decide whether to
        // send the click event.
        _doRelease();
        _clickPressed = false;
    }
}

// Bindings and gamepads

void PxUICursor::_clearKeys() {
    // Loops over pointers to the five members; a list of the vectors themselves would copy them,
    // and the members would not be emptied.
    for (Inputs* keys : {&keysUp, &keysDown, &keysLeft, &keysRight, &keysClick}) {
        for (auto it = keys->rbegin(); it != keys->rend(); ++it)
            if (*it) (*it)->destroy();
        keys->clear();
    }
}

void PxUICursor::_addToKeys(Inputs& keys, const std::shared_ptr<PxBaseMultiInput>& input) {
    // Several key sets bind the same click input, Enter or the pad's A button, so combining sets
    // would otherwise store it more than once.
    for (const auto& existing : keys)
        if (existing && existing->equals(input)) return;
    keys.push_back(input);
}

void PxUICursor::setDefaultKeys(std::int32_t code) {
    // The code is stored first so that set_gamepad can rebuild the same bindings. Every input
    // goes, including any put into the lists directly.
    _defaultCode = code;
    _clearKeys();

    auto key = [](std::int32_t k, Codes combos = nullptr, Codes forbiddens = nullptr) {
        return lang::make<PxMultiKey>(k, std::move(combos), std::move(forbiddens));
    };
    if (code & NAV_TAB) {
        // Shift is a forbidden key for the step right and a required one for the step left, so
        // Shift with Tab does not trigger both.
        _addToKeys(keysRight, key(CODE_TAB, nullptr, codes({CODE_SHIFT})));
        _addToKeys(keysLeft, key(CODE_TAB, codes({CODE_SHIFT})));
        _addToKeys(keysClick, key(CODE_ENTER));
    }
    // Right, left, down, up, click.
    const std::int32_t sets[][5] = {
        {CODE_RIGHT, CODE_LEFT, CODE_DOWN, CODE_UP, NAV_ARROWS},
        {CODE_D, CODE_A, CODE_S, CODE_W, NAV_WASD},
        {CODE_NUMPAD_6, CODE_NUMPAD_4, CODE_NUMPAD_2, CODE_NUMPAD_8, NAV_NUMPAD},
    };
    for (const auto& set : sets) {
        // The last column is the bit that enables the row. A code of 0x110 enables the arrows and
        // WASD rows and skips the numpad.
        if (!(code & set[4])) continue;
        _addToKeys(keysRight, key(set[0]));
        _addToKeys(keysLeft, key(set[1]));
        _addToKeys(keysDown, key(set[2]));
        _addToKeys(keysUp, key(set[3]));
        _addToKeys(keysClick, key(CODE_ENTER));
    }

    // Has to precede the pad bindings below, which receive _gamepad as it is now. It may still be
    // null; set_gamepad rebuilds them once update finds a pad.
    if (!_gamepad) _gamepad = getGamepad(true);

    auto button = [this](std::int32_t c) { return lang::make<PxMultiGamepad>(_gamepad, c); };
    using Code = PxGamepadInputCode;
    if (code & NAV_PAD_DPAD) {
        _addToKeys(keysLeft, button(Code::DPAD_LEFT));
        _addToKeys(keysRight, button(Code::DPAD_RIGHT));
        _addToKeys(keysDown, button(Code::DPAD_DOWN));
        _addToKeys(keysUp, button(Code::DPAD_UP));
        _addToKeys(keysClick, button(Code::A));
    }
    if (code & NAV_PAD_SHOULDERS) {
        _addToKeys(keysLeft, button(Code::LEFT_SHOULDER));
        _addToKeys(keysRight, button(Code::RIGHT_SHOULDER));
        _addToKeys(keysClick, button(Code::A));
    }
    for (auto [bit, stickId] : {std::pair{NAV_PAD_LEFT_STICK, Code::LEFT_ANALOG_STICK},
                                std::pair{NAV_PAD_RIGHT_STICK, Code::RIGHT_ANALOG_STICK}}) {
        if (!(code & bit)) continue;
        // The id is copied with its own capture, because a structured binding cannot be captured
        // by name in older language standards. The negative direction of an axis means left or up.
        auto stick = [this, id = stickId](XY axis, bool positive) {
            return lang::make<PxMultiGamepadAnalogStick>(_gamepad,
                                                         PxMultiGamepadAnalogStick::StickInput{id, axis, positive});
        };
        _addToKeys(keysLeft, stick(XY::X, false));
        _addToKeys(keysRight, stick(XY::X, true));
        _addToKeys(keysUp, stick(XY::Y, false));
        _addToKeys(keysDown, stick(XY::Y, true));
        _addToKeys(keysClick, button(Code::A));
    }
}

std::shared_ptr<PxGamepad> PxUICursor::getGamepad(bool exhaustive) const {
    auto manager = PxG::gamepads;
    if (!manager) return nullptr;
    std::shared_ptr<PxGamepad> pad;
    using Kind = GamepadAutoConnectPreference::Kind;
    switch (gamepadAutoConnect.kind) {
        // Leaves the pad null, so a result is possible only through the exhaustive search below.
        case Kind::Never: break;
        case Kind::FirstActive: pad = manager->getFirstActiveGamepad(); break;
        case Kind::LastActive: pad = manager->lastActive; break;
        case Kind::GamepadID: {
            // The id serves as an index into the active pads and is checked, since that pad may
            // not be there.
            std::int32_t id = gamepadAutoConnect.id;
            if (id >= 0 && id < static_cast<std::int32_t>(manager->_activeGamepads.size()))
                pad = manager->_activeGamepads[static_cast<std::size_t>(id)];
            break;
        }
    }
    if (!pad && exhaustive) {
        std::int32_t n = std::min<std::int32_t>(manager->get_numActiveGamepads(),
                                                static_cast<std::int32_t>(manager->_activeGamepads.size()));
        // Skips empty slots and stops at the first pad found.
        for (std::int32_t i = 0; i < n && !pad; ++i) pad = manager->_activeGamepads[static_cast<std::size_t>(i)];
    }
    return pad;
}

std::shared_ptr<PxGamepad> PxUICursor::set_gamepad(const std::shared_ptr<PxGamepad>& gamepad) {
    _gamepad = gamepad;
    // Has to follow the assignment, because the rebuilt inputs are made with the stored pad.
    setDefaultKeys(_defaultCode);
    for (Inputs* keys : {&keysUp, &keysDown, &keysLeft, &keysRight, &keysClick})
        for (const auto& input : *keys)
            if (auto pad = std::dynamic_pointer_cast<PxMultiGamepad>(input)) pad->gamepad = _gamepad;
    return gamepad;
}

// Faked mouse events

std::shared_ptr<PxPoint> PxUICursor::_getWidgetPoint(std::shared_ptr<PxCamera> camera) const {
    if (!camera) camera = PxG::camera;
    auto widget = selected();
    auto object = std::dynamic_pointer_cast<PxObject>(widget);
    if (!object || !camera) return nullptr;
    auto point = object->getScreenPosition(nullptr, camera);
    // The position is scaled but the half size is added as it is: a screen position of (100,50), a
    // scale of 2 and a widget of 40 by 20 give (220,110).
    point->x *= camera->totalScaleX;
    point->y *= camera->totalScaleY;
    point->x += widget->get_width() / 2;
    point->y += widget->get_height() / 2;
    return point;
}

void PxUICursor::dispatchMouse(const char* type, double px, double py) {
    auto stage = platform::Application::currentStage();
    if (!stage) return;
    // The modifier keys are read from the keyboard at this moment, so pressing Enter with Shift
    // held reaches the controls as a click with Shift.
    auto event = lang::make<platform::MouseEvent>(type, true, false, px, py, stage, keyHeld(CODE_CONTROL),
                                                  keyHeld(CODE_ALT), keyHeld(CODE_SHIFT));
    stage->dispatchEvent(event);
}

void PxUICursor::_doPress() {
    auto widget = selected();
    if (!widget) return;
    auto point = _getWidgetPoint();
    if (!point) return;
    if (dispatchEvents) {
        double zoom = PxG::camera ? PxG::camera->zoom : 1;
        dispatchMouse(platform::MouseEvent::MOUSE_DOWN, point->x * zoom, point->y * zoom);
    }
    // The callback runs after the stage event and also when dispatchEvents is off, so a menu can
    // work from callbacks alone.
    if (callback) callback("cursor_down", widget);
    // The point goes back to its pool last, after its coordinates have been used; the early
    // returns above hold no point.
    point->put();
}

void PxUICursor::_doMouseMove() {
    if (!dispatchEvents) return;
    auto point = _getWidgetPoint();
    if (!point) return;
    if (auto mouse = PxG::mouse) {
        // The game position is divided by the display scale to get the mouse's global position,
        // then updatePositions derives the rest from it.
        mouse->_globalScreenX = lang::Std::toInt(point->x / scaleX());
        mouse->_globalScreenY = lang::Std::toInt(point->y / scaleY());
        mouse->updatePositions();
    }
    // Stays off while the click is held; _doRelease turns it on again.
    if (_newMouse) _newMouse->updateGlobalScreenPosition = false;
    dispatchMouse(platform::MouseEvent::MOUSE_MOVE, point->x, point->y);
    point->put();
}

void PxUICursor::_doRelease() {
    auto widget = selected();
    if (!widget) return;
    auto point = _getWidgetPoint();
    if (!point) return;
    if (dispatchEvents) {
        double zoom = PxG::camera ? PxG::camera->zoom : 1;
        dispatchMouse(platform::MouseEvent::MOUSE_UP, point->x * zoom, point->y * zoom);
        // Sent after the mouse up event, and only for a press that _checkKeys has recorded.
        if (_clickPressed) dispatchMouse(platform::MouseEvent::CLICK, point->x * zoom, point->y * zoom);
    }
    if (callback) callback("cursor_click", widget);
    point->put();
    if (_newMouse) {
        _newMouse->updateGlobalScreenPosition = true;
        // Reads the real mouse from the game and applies the same division as _doMouseMove, so the
        // engine mouse leaves the widget and returns to where the pointer is.
        double mouseX = PxG::game ? lang::Std::toInt(PxG::game->mouseX()) : 0;
        double mouseY = PxG::game ? lang::Std::toInt(PxG::game->mouseY()) : 0;
        _newMouse->_globalScreenX = lang::Std::toInt(mouseX / scaleX());
        _newMouse->_globalScreenY = lang::Std::toInt(mouseY / scaleY());
        _newMouse->updatePositions();
    }
}

void PxUICursor::destroy() {
    Super::destroy();
    // Drops this cursor's reference only; PxG::mouse still holds the object.
    if (_newMouse && PxG::mouse == _newMouse) _newMouse = nullptr;
    _clearKeys();
    if (anchor) anchor->destroy();
    anchor = nullptr;
    for (auto& list : _lists)
        if (list->widgets) list->widgets->clear();
    _lists.clear();
    _widgets = nullptr;
}
