#pragma once

#include "lang/Exception.h"
#include "pxl/addons/ui/layout/PxUI.h"

#include <memory>
#include <string>

// The widget a screen cannot do without: `name` in the layout `layout`
// (looked up recursively), of class T. A layout that did not load, a missing
// widget or one of another class raises lang::DataError naming the layout
// file and the widget, so a broken layout never becomes a null dereference.
template <class T>
std::shared_ptr<T> requiredWidget(const std::shared_ptr<PxUI>& ui, const std::string& layout, const std::string& name,
                                  const std::string& className) {
    const std::string file = "assets/xml/" + layout + ".xml";
    const std::string place = "widget \"" + name + "\"";
    if (!ui) throw lang::DataError(file, place, "the layout is not loaded; a " + className + " is required");
    auto found = ui->getAsset(name);
    if (!found) throw lang::DataError(file, place, "missing; a " + className + " is required");
    auto typed = std::dynamic_pointer_cast<T>(found);
    if (!typed) throw lang::DataError(file, place, "of another class; a " + className + " is required");
    return typed;
}
