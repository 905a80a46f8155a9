#pragma once

#include "pxl/addons/ui/layout/PxUIGroup.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PxPoint;
class PxSprite;

// A widget group that shows a window onto its widgets: from `scrollIndex`
// on, it lays them out one after another (top to bottom with stacking 1,
// left to right otherwise), `spacing` pixels apart, shows those that fit
// into its height (vertical) or width (horizontal) and hides the rest (a
// size of 0 or less sets no limit). A previous and a next button page by
// one widget; each is shown only while widgets lie on its side, labelled
// with `moreString` where every "<X>" stands for their number.
//
// The list keeps its own width and height (not its members' bounds). Every
// change of scrollIndex, stacking, spacing, moreString, size or visibility,
// every `add` and every page click lays it out again; `remove` (with
// splicing: every member slot must hold a sprite), a widget's own resize
// and moving the list do not.
class PxUIList : public PxUIGroup {
    LANG_CLASS(PxUIList, PxUIGroup)

public:
    // Write through set_scrollIndex; never clamped.
    std::int32_t scrollIndex = 0;
    // 0 horizontal, 1 vertical (any other value lays out horizontally but
    // places the buttons as for vertical). Write through set_stacking.
    std::int32_t stacking = 1;
    // Write through set_spacing.
    double spacing = 0;
    // Where the buttons stand, relative to the list's edges (pooled, owned).
    std::shared_ptr<PxPoint> prevButtonOffset;
    std::shared_ptr<PxPoint> nextButtonOffset;
    // Layout widgets; members of the list only while shown.
    std::shared_ptr<PxSprite> prevButton;
    std::shared_ptr<PxSprite> nextButton;
    // Write through set_moreString.
    std::string moreString = "<X> more...";
    // After each layout pass: widgets before the window, and after the last
    // one shown.
    std::int32_t amountPrevious = 0;
    std::int32_t amountNext = 0;
    // While true, refreshList does nothing.
    bool _skipRefresh = true;

    std::int32_t set_scrollIndex(std::int32_t value);
    std::int32_t set_stacking(std::int32_t value);
    double set_spacing(double value);
    const std::string& set_moreString(const std::string& value);
    // Both sizes with one layout pass.
    void setSize(double width, double height);
    // `moreString` with every "<X>" replaced by n.
    std::string getMoreString(std::int32_t n) const;
    // Scrolls by `by` widgets.
    void onClick(std::int32_t by);
    // The layout pass.
    void refreshList();
    // Adds without a layout pass; null when the result is no sprite.
    std::shared_ptr<PxSprite> safeAdd(const std::shared_ptr<PxSprite>& widget);

    // Adds, then lays out.
    std::shared_ptr<PxSprite> add(const std::shared_ptr<PxSprite>& widget) override;
    // Every member takes the flag, then the layout hides what lies outside
    // the window again.
    bool set_visible(bool value) override;
    double get_width() const override { return width; }
    double set_width(double value) override;
    double get_height() const override { return height; }
    double set_height(double value) override;
    // Lets the buttons go (destroying those the list made that are not
    // members), puts the offset points back, then destroys the members.
    void destroy() override;

protected:
    PxUIList() = default;
    // (x, y, widgets, width, height, more text, stacking, spacing, offsets
    // of the previous and next buttons (copied), previous and next buttons
    // (none: the list makes arrow buttons)).
    void init(double x = 0, double y = 0, const std::vector<std::shared_ptr<PxSprite>>& widgets = {}, double w = 0,
              double h = 0, const std::string& moreString = "<X> more...", std::int32_t stacking = 1,
              double spacing = 0, const std::shared_ptr<PxPoint>& prevButtonOffset = nullptr,
              const std::shared_ptr<PxPoint>& nextButtonOffset = nullptr,
              const std::shared_ptr<PxSprite>& prevButton = nullptr,
              const std::shared_ptr<PxSprite>& nextButton = nullptr);

private:
    std::shared_ptr<PxSprite> makeArrowButton(bool previous);
    void takeOverButton(const std::shared_ptr<PxSprite>& button, std::int32_t by);
    void hideWidget(const std::shared_ptr<PxSprite>& widget);

    // The buttons the list made itself.
    bool _ownPrev = false;
    bool _ownNext = false;
};
