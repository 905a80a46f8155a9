/*
 * Shows a scrolling window onto a row or column of widgets, with an arrow at either end while more
 * widgets lie beyond it. Changes to the content, size, spacing or scroll position end in
 * refreshList, which works out the whole layout anew from scrollIndex and the member order. The
 * arrows are members of the group only while they are needed, so they are taken out before the
 * widgets are counted and put back afterwards. While _skipRefresh is set, refreshList does
 * nothing, which lets several changes share one layout pass.
 */
#include "pxl/addons/ui/controls/PxUIList.h"

#include "lang/ClassInfo.h"
#include "lang/Std.h"
#include "pxl/addons/ui/controls/PxUIButton.h"
#include "pxl/addons/ui/controls/PxUISpriteButton.h"
#include "pxl/addons/ui/text/PxUIText.h"
#include "pxl/math/PxPoint.h"
#include "pxl/ui/PxButtonEvent.h"

#include <cmath>

// Writes by name go through the setters and so lay the list out again. The two amounts are results
// of refreshList, and the next pass overwrites them.
LANG_DEFINE_CLASS(PxUIList, "pxl.addons.ui.PxUIList", [](lang::ClassInfo& c) {
    c.property("scrollIndex", &PxUIList::scrollIndex, &PxUIList::set_scrollIndex);
    c.property("stacking", &PxUIList::stacking, &PxUIList::set_stacking);
    c.property("spacing", &PxUIList::spacing, &PxUIList::set_spacing);
    c.field("amountPrevious", &PxUIList::amountPrevious);
    c.field("amountNext", &PxUIList::amountNext);
})

namespace {

lang::Func<void()> scrollBy(const std::shared_ptr<PxUIList>& list, std::int32_t by) {
    // The list holds the buttons that hold this handler, so the handler keeps only a weak
    // reference and does nothing once the list is gone.
    std::weak_ptr<PxUIList> weak = list;
    return [weak, by]() {
        if (auto held = weak.lock()) held->onClick(by);
    };
}

}  // namespace

void PxUIList::init(double x_, double y_, const std::vector<std::shared_ptr<PxSprite>>& widgets, double w, double h,
                    const std::string& moreString_, std::int32_t stacking_, double spacing_,
                    const std::shared_ptr<PxPoint>& prevOffset, const std::shared_ptr<PxPoint>& nextOffset,
                    const std::shared_ptr<PxSprite>& prev, const std::shared_ptr<PxSprite>& next) {
    scrollIndex = 0;
    // Layout is held back until the arrows and their offsets exist; setSize at the end then makes
    // the first pass. Stacking and moreString must be set before makeArrowButton, which reads
    // both.
    _skipRefresh = true;
    Super::init(x_, y_);
    set_stacking(stacking_);
    set_spacing(spacing_);
    for (const auto& widget : widgets) add(widget);
    moreString = moreString_;
    prevButton = prev;
    nextButton = next;
    if (prevButton)
        takeOverButton(prevButton, -1);
    else
        prevButton = makeArrowButton(true);
    if (nextButton)
        takeOverButton(nextButton, 1);
    else
        nextButton = makeArrowButton(false);
    // Only arrows made here count as the list's own; destroy uses this to decide about an arrow
    // that is outside the group at that moment.
    _ownPrev = !prev;
    _ownNext = !next;
    prevButtonOffset = prevOffset ? PxPoint::get(prevOffset->x, prevOffset->y) : PxPoint::get(0, 0);
    nextButtonOffset = nextOffset ? PxPoint::get(nextOffset->x, nextOffset->y) : PxPoint::get(0, 0);
    _skipRefresh = false;
    setSize(w, h);
}

void PxUIList::takeOverButton(const std::shared_ptr<PxSprite>& button, std::int32_t by) {
    // Only these two button types get the scroll handler, which replaces their release callback.
    // Another sprite is still shown as an arrow but does not scroll the list.
    if (std::dynamic_pointer_cast<PxUIButton>(button) || std::dynamic_pointer_cast<PxUISpriteButton>(button)) {
        auto typed = std::static_pointer_cast<PxUITypedButton>(button);
        if (typed->onUp) typed->onUp->callback = scrollBy(lang::self(this), by);
    }
}

std::shared_ptr<PxSprite> PxUIList::makeArrowButton(bool previous) {
    auto button = lang::make<PxUIButton>(0.0, 0.0, std::optional<std::string>(" "),
                                         scrollBy(lang::self(this), previous ? -1 : 1));
    // The picture and label placement are chosen once, from the stacking at construction; a later
    // set_stacking moves the arrows but keeps their pictures.
    const bool vertical = stacking != 0;
    const char* skin = vertical ? (previous ? "pxl/pxl-ui/img/button_arrow_up.png"
                                            : "pxl/pxl-ui/img/button_arrow_down.png")
                                : (previous ? "pxl/pxl-ui/img/button_arrow_left.png"
                                            : "pxl/pxl-ui/img/button_arrow_right.png");
    button->loadGraphicsUpOverDown(lang::Dynamic(skin));
    auto label = button->get_label();
    if (!label) return button;
    label->set_fieldWidth(100);
    label->set_width(100);
    label->set_text(getMoreString(0));
    if (vertical) {
        button->setAllLabelOffsets(0, 0);
        button->setCenterLabelOffset(button->get_width() + 2,
                                     previous ? button->get_height() - label->get_height() : 0);
        label->set_alignment(std::string("left"));
    } else if (previous) {
        // The label's right edge lines up with the button's: a button 10 wide with a label 100
        // wide gives an offset of -90, and -90 + 100 = 10.
        button->setAllLabelOffsets(button->get_width() - label->get_width(), button->get_height() + 2);
        label->set_alignment(std::string("right"));
    } else {
        button->setAllLabelOffsets(0, button->get_height() + 2);
        label->set_alignment(std::string("left"));
    }
    return button;
}

std::int32_t PxUIList::set_scrollIndex(std::int32_t value) {
    // The value is stored as given, without clamping. Clicks stay in range because an arrow is in
    // the group only while its amount is above zero.
    scrollIndex = value;
    refreshList();
    return scrollIndex;
}

std::int32_t PxUIList::set_stacking(std::int32_t value) {
    stacking = value;
    refreshList();
    return stacking;
}

double PxUIList::set_spacing(double value) {
    spacing = value;
    refreshList();
    return spacing;
}

const std::string& PxUIList::set_moreString(const std::string& value) {
    moreString = value;
    refreshList();
    return moreString;
}

double PxUIList::set_width(double value) {
    // The width is the size of the window that widgets must fit into, so only the field is written
    // and no widget is resized.
    width = value;
    refreshList();
    return width;
}

double PxUIList::set_height(double value) {
    height = value;
    refreshList();
    return height;
}

void PxUIList::setSize(double w, double h) {
    // The previous flag is restored rather than cleared, so a caller that already holds back the
    // layout keeps doing so and the last call returns at once.
    const bool held = _skipRefresh;
    _skipRefresh = true;
    set_width(w);
    set_height(h);
    _skipRefresh = held;
    refreshList();
}

std::string PxUIList::getMoreString(std::int32_t n) const {
    static const std::string token = "<X>";
    const std::string count = std::to_string(n);
    std::string text;
    std::size_t from = 0;
    // Each token is replaced in one pass, and inserted digits are not searched again: "<X> more"
    // with 3 gives "3 more". A string without the token comes back unchanged.
    for (auto at = moreString.find(token); at != std::string::npos; at = moreString.find(token, from)) {
        text.append(moreString, from, at - from);
        text += count;
        from = at + token.size();
    }
    return text + moreString.substr(from);
}

void PxUIList::onClick(std::int32_t by) {
    set_scrollIndex(scrollIndex + by);
    refreshList();
}

std::shared_ptr<PxSprite> PxUIList::add(const std::shared_ptr<PxSprite>& widget) {
    Super::add(widget);
    refreshList();
    return widget;
}

std::shared_ptr<PxSprite> PxUIList::safeAdd(const std::shared_ptr<PxSprite>& widget) {
    // refreshList adds the arrows through this method, since add would call refreshList again from
    // inside itself.
    return Super::add(widget);
}

bool PxUIList::set_visible(bool value) {
    PxTypedSpriteGroup<PxSprite>::set_visible(value);
    // The refresh sets each widget's own flag again from the window, so showing the list does not
    // uncover widgets that are scrolled out or do not fit.
    refreshList();
    return visible;
}

void PxUIList::hideWidget(const std::shared_ptr<PxSprite>& widget) {
    widget->set_y(0);
    widget->set_x(0);
    widget->set_active(false);
    widget->set_visible(false);
}

void PxUIList::refreshList() {
    if (_skipRefresh || !group) return;
    autoBounds = false;
    // With the arrows out of the group, the walk below sees only widgets, and their indexes match
    // scrollIndex.
    for (const auto& button : {prevButton, nextButton})
        if (button && hasThis(button)) remove(button, true);

    const bool vertical = stacking != 0;
    if (prevButton && prevButtonOffset) {
        const auto& p = *prevButtonOffset;
        if (vertical) {
            prevButton->set_x(p.x);
            prevButton->set_y(p.y - prevButton->get_height() - 2);
        } else {
            prevButton->set_x(p.x - prevButton->get_width() - 2);
            prevButton->set_y(p.y);
        }
    }
    if (nextButton && nextButtonOffset) {
        const auto& q = *nextButtonOffset;
        if (vertical) {
            nextButton->set_x(q.x);
            nextButton->set_y(height + q.y + 2);
        } else {
            // With width 100 and a zero offset the next arrow stands at 102, while a previous
            // arrow 10 wide stands at -12, so both keep a gap of 2 pixels.
            nextButton->set_x(width + q.x + 2);
            nextButton->set_y(q.y);
        }
    }
    for (const auto& button : {prevButton, nextButton})
        if (button) {
            // Truncation goes towards zero, so -12.5 becomes -12 and 102.7 becomes 102.
            button->set_x(std::trunc(button->x));
            button->set_y(std::trunc(button->y));
        }

    // The walk does not stop at a widget that does not fit: a smaller one
    // further on may still fit at the same place.
    const auto members = _sprites ? *_sprites : PxTypedSpriteGroup<PxSprite>::MemberList();
    double runX = 0, runY = 0;
    std::int32_t index = 0, lastShown = -1;
    for (const auto& member : members) {
        auto widget = std::dynamic_pointer_cast<PxSprite>(member);
        if (!widget) continue;
        const std::int32_t i = index++;
        if (i < scrollIndex) {
            hideWidget(widget);
            continue;
        }
        // A size of zero or less means no limit. With height 50, spacing 5 and widgets 20 high,
        // the first two end at 20 and 45 and fit; the third would end at 70 and is hidden. The
        // spacing after a widget does not count towards its own fit.
        const bool fits = stacking == 1 ? (runY + widget->get_height() <= height || height <= 0)
                                        : (runX + widget->get_width() <= width || width <= 0);
        if (!fits) {
            hideWidget(widget);
            continue;
        }
        widget->set_active(true);
        widget->set_visible(true);
        widget->set_x(x + runX);
        widget->set_y(y + runY);
        if (stacking == 1)
            runY += widget->get_height() + spacing;
        else
            runX += widget->get_width() + spacing;
        lastShown = i;
    }
    // A window that shows nothing counts what lies after its start.
    if (lastShown < 0) lastShown = std::max(scrollIndex, 0);
    amountPrevious = scrollIndex;
    // Five widgets with index 1 shown last leave 5 - 2 = 3. A widget passed over before the last
    // shown one is not counted.
    amountNext = std::max(0, index - (lastShown + 1));

    // The arrows go in after the walk, behind the widgets in member order. Only a PxUIButton has
    // its label updated; another supplied arrow keeps its look.
    if (amountPrevious > 0 && prevButton) {
        safeAdd(prevButton);
        if (auto button = std::dynamic_pointer_cast<PxUIButton>(prevButton))
            if (auto label = button->get_label()) label->set_text(getMoreString(amountPrevious));
    }
    if (amountNext > 0 && nextButton) {
        safeAdd(nextButton);
        if (auto button = std::dynamic_pointer_cast<PxUIButton>(nextButton))
            if (auto label = button->get_label()) label->set_text(getMoreString(amountNext));
    }
}

void PxUIList::destroy() {
    // An own arrow outside the group would be missed by the group's teardown, so it is destroyed
    // here, while hasThis can still tell. A supplied arrow that is outside the group is left to
    // its owner.
    for (auto [button, own] : {std::pair{prevButton, _ownPrev}, std::pair{nextButton, _ownNext}})
        if (button && own && !hasThis(button)) button->destroy();
    prevButton = nullptr;
    nextButton = nullptr;
    for (auto* point : {&prevButtonOffset, &nextButtonOffset}) {
        // Both points came from the pool through PxPoint::get, so they are handed back here and
        // then forgotten, which keeps a second call from returning them twice.
        if (*point) (*point)->put();
        *point = nullptr;
    }
    Super::destroy();
}
