#pragma once

#include "lang/Dynamic.h"
#include "pxl/addons/ui/text/PxInputText.h"
#include "pxl/addons/ui/interfaces/IPxUIWidget.h"
#include "pxl/addons/ui/interfaces/IResizable.h"

#include <string>

// The layout widget for text entry: a PxInputText that a layout can name and
// resize, and that reports every edit to the open screen through PxUI::event
// besides its own callback: "input_input_text" then "change_input_text" for
// typing, "delete_input_text" then "change_input_text" for Backspace and
// Delete, "enter_input_text" for Enter; each with the field as sender, the
// text after the edit as data and the field's params.
class PxUIInputText : public PxInputText, public IPxUIWidget, public IResizable {
    LANG_CLASS(PxUIInputText, PxInputText)
    PXUI_WIDGET_ACCESSORS

public:
    // Edits are sent as layout events only while this is true.
    bool broadcastToPxUI = true;

    // The box only (background, border, caret follow); the text field's
    // width and the font size stay.
    void resize(double width, double height) override;
    void onChange(const std::string& action) override;

protected:
    PxUIInputText() = default;
    // The arguments of PxInputText, each null for its default.
    void init(const lang::Dynamic& x = lang::Dynamic(), const lang::Dynamic& y = lang::Dynamic(),
              const lang::Dynamic& width = lang::Dynamic(), const lang::Dynamic& text = lang::Dynamic(),
              const lang::Dynamic& size = lang::Dynamic(), const lang::Dynamic& textColor = lang::Dynamic(),
              const lang::Dynamic& backgroundColor = lang::Dynamic(),
              const lang::Dynamic& embeddedFont = lang::Dynamic());
};
