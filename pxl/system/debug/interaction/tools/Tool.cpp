/*
 * Binds a tool to its window through a weak reference and builds its button, tooltip and cursor. A
 * derived init runs the base step first, then sets name and shortcut, and only then calls
 * setButton and setCursor, which read them. A click goes back to the window, which keeps the
 * active tool.
 */
#include "pxl/system/debug/interaction/tools/Tool.h"

#include "lang/ClassInfo.h"
#include "platform/display/BitmapData.h"
#include "pxl/system/debug/Tooltip.h"
#include "pxl/system/debug/TooltipOverlay.h"
#include "pxl/system/debug/interaction/Interaction.h"
#include "pxl/system/ui/PxSystemButton.h"
#include "pxl/util/PxDestroyUtil.h"

LANG_DEFINE_CLASS(Tool, "pxl.system.debug.interaction.tools.Tool", nullptr)

std::shared_ptr<Tool> Tool::init(const std::shared_ptr<Interaction>& brain) {
    _brain = brain;
    return lang::self(this);
}

bool Tool::isActive() const {
    auto brain = _brain.lock();
    // A window that is gone or hidden makes every tool inactive.
    return brain && brain->activeTool.get() == this && brain->visible();
}

void Tool::setButton(const lang::ClassInfo& iconClass) {
    auto icon = std::dynamic_pointer_cast<platform::BitmapData>(iconClass.create());
    button = lang::make<PxSystemButton>(icon, PxSystemButton::Handler::method(lang::self(this), &Tool::onButtonClicked),
                                        true);
    button->set_toggled(true);
    std::string text = _name;
    // "Mover" with "Shift" gives "Mover (Shift)"; without a shortcut the name stands alone.
    if (_shortcut) text += " (" + *_shortcut + ")";
    _tooltip = Tooltip::add(button, text);
}

void Tool::setCursor(const std::shared_ptr<platform::BitmapData>& icon) {
    cursor = icon;
    if (auto brain = _brain.lock()) brain->registerCustomCursor(_name, icon);
}

void Tool::onButtonClicked() {
    if (auto brain = _brain.lock()) brain->setActiveTool(lang::self(this));
}

void Tool::destroy() {
    Tooltip::remove(_tooltip);
    _tooltip = nullptr;
    button = PxDestroyUtil::destroy(button);
}
