#pragma once

#include "lang/Dynamic.h"
#include "lang/Function.h"
#include "pxl/addons/ui/layout/PxUIGroup.h"
#include "pxl/addons/ui/interfaces/ICursorPointable.h"
#include "pxl/addons/ui/interfaces/IHasParams.h"
#include "pxl/addons/ui/interfaces/ILabeled.h"
#include "pxl/addons/ui/interfaces/IPxUIClickable.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class PxSprite;
class PxUIButton;

// The toolkit's check box: a box, a check mark over it (visible exactly
// while checked) and a text button with a transparent skin that carries
// the label and is the clickable area (box, gap and label). A release over
// the button flips the check box, calls `callback` and reports
// "click_check_box" (data: the new state; params: the check box's) while
// `broadcastToPxUI` is true. The inner button keeps its own button events.
class PxUICheckBox : public PxUIGroup,
                     public IPxUIClickable,
                     public ILabeled,
                     public IHasParams,
                     public ICursorPointable {
    LANG_CLASS(PxUICheckBox, PxUIGroup)

public:
    static constexpr const char* BOX = "pxl/pxl-ui/img/check_box.png";
    static constexpr const char* MARK = "pxl/pxl-ui/img/check_mark.png";

    std::shared_ptr<PxSprite> box;
    std::shared_ptr<PxSprite> mark;
    std::shared_ptr<PxUIButton> button;
    // Write through set_checked.
    bool checked = false;
    // The label text changed; the clickable width follows at the next update.
    bool checkbox_dirty = false;
    // Extra horizontal offset of the label; write through set_textX.
    double textX = 0;
    // Extra vertical offset of button and label; write through set_textY.
    double textY = 0;
    // Gap between box and label.
    double box_space = 2;
    // Write through set_skipButtonUpdate.
    bool skipButtonUpdate = false;
    // Called after every flip by a click.
    lang::Func<void()> callback;

    // Shows or hides the mark; sends nothing and calls nothing.
    bool set_checked(bool value);
    // Sets the label's text; the clickable width follows at the next update.
    std::string set_text(const std::string& value);
    double set_textX(double value);
    double set_textY(double value);
    bool get_skipButtonUpdate() const override { return skipButtonUpdate; }
    // Passed on to the button.
    bool set_skipButtonUpdate(bool value) override;
    // Keeps a copy of the list (a new one for null) with one more record
    // {name: "checked", value: false}; the caller's list is not changed.
    std::shared_ptr<lang::Array> set_params(std::shared_ptr<lang::Array> value) override;
    std::shared_ptr<PxText> getLabel() override;
    // The label is drawn (box width + box_space + textX) right of the
    // button's left edge.
    void anchorLabelX();
    // The button is centred on the box vertically, then moved by textY.
    void anchorLabelY();

    // Stores the check box's own flag only: the members keep theirs, so the
    // mark shows the state again when the check box is shown.
    bool set_visible(bool value) override;
    // The label's colour, then the tint of box, mark and button.
    PxColor set_color(PxColor value) override;
    // The members' update, then, after a text change, the clickable width
    // follows the text.
    void update(double elapsed) override;
    // A second call does nothing more.
    void destroy() override;

protected:
    PxUICheckBox() = default;
    // (x, y, box and mark: a sprite, an asset id or null for the built-in
    // pictures; label text (none: an empty label), label width, params,
    // callback).
    void init(double x = 0, double y = 0, const lang::Dynamic& box = lang::Dynamic(),
              const lang::Dynamic& mark = lang::Dynamic(), const std::optional<std::string>& text = std::nullopt,
              std::int32_t labelWidth = 100, const std::shared_ptr<lang::Array>& params = nullptr,
              lang::Func<void()> callback = nullptr);

    // The click: flips the check box (a hidden one ignores it), calls the
    // callback, reports the event.
    void _clickCheck();
};
