/*
 * Connects a text input to the layout toolkit: script arguments are turned into typed ones for the
 * base input, and edits pass on to PxUI::event. An edit reaches onChange, which runs the base
 * handling first and then sends the named events if broadcasting is on.
 */
#include "pxl/addons/ui/text/PxUIInputText.h"

#include "lang/ClassInfo.h"
#include "pxl/addons/ui/layout/PxUI.h"

LANG_DEFINE_CLASS(PxUIInputText, "pxl.addons.ui.PxUIInputText", [](lang::ClassInfo& c) {
    c.field("broadcastToPxUI", &PxUIInputText::broadcastToPxUI);
})

namespace {

// Null, a string or a boolean all give def; nothing is parsed.
double number(const lang::Dynamic& value, double def) { return value.isNumber() ? value.asFloat() : def; }

}  // namespace

void PxUIInputText::init(const lang::Dynamic& x_, const lang::Dynamic& y_, const lang::Dynamic& width_,
                         const lang::Dynamic& text_, const lang::Dynamic& size, const lang::Dynamic& textColor,
                         const lang::Dynamic& backgroundColor_, const lang::Dynamic& embeddedFont) {
    broadcastToPxUI = true;
    auto color = [](const lang::Dynamic& value, std::uint32_t def) {
        return value.isNumber() ? PxColor(value.asInt()) : PxColor(def);
    };
    // Any non-null text is turned into a string, so the number 5 shows as "5", while null stays
    // "no text" rather than "".
    Super::init(number(x_, 0), number(y_, 0), number(width_, 150),
                text_.isNull() ? std::nullopt : std::optional<std::string>(text_.toString()),
                size.isNumber() ? size.asInt() : 8, color(textColor, 0xFF000000u),
                color(backgroundColor_, 0xFFFFFFFFu), embeddedFont.isBool() ? embeddedFont.asBool() : true);
}

void PxUIInputText::resize(double width_, double height_) {
    set_width(width_);
    set_height(height_);
    calcFrame();
}

void PxUIInputText::onChange(const std::string& action) {
    Super::onChange(action);
    if (!broadcastToPxUI) return;
    auto self = lang::self(this);
    auto send = [&](const char* name) { PxUI::event(name, self, lang::Dynamic(text), params); };
    // The specific event goes out before the general one; an action not named here sends nothing.
    if (action == "backspace" || action == "delete") {
        send("delete_input_text");
        send("change_input_text");
    } else if (action == "enter") {
        send("enter_input_text");
    } else if (action == "input") {
        send("input_input_text");
        send("change_input_text");
    }
}
