#pragma once

#include "lang/ClassInfo.h"
#include "lang/Exception.h"
#include "lang/Object.h"
#include "pxl/addons/ui/layout/PxUI.h"

#include <memory>
#include <string>

// Looks up the widgets a screen cannot do without. A widget that is missing
// from the layout, or is not of the class the screen uses it as, is a
// lang::DataError naming the layout file and the widget, never a null the
// screen would later dereference.
namespace LayoutWidgets {

// The file a layout id is read from, as errors name it.
inline std::string layoutFile(const std::string& layout) { return "assets/xml/" + layout + ".xml"; }

// The widget `name` of `ui` as a `T`; `what` names the class in the error.
template <class T>
std::shared_ptr<T> require(const std::shared_ptr<PxUI>& ui, const std::string& layout, const std::string& name,
                           const char* what) {
    if (!ui) throw lang::DataError(layoutFile(layout), name, "the layout was not built");
    PxUI::Widget widget = ui->getAsset(name);
    if (!widget) throw lang::DataError(layoutFile(layout), name, "the widget is missing, expected a " + std::string(what));
    if (auto typed = std::dynamic_pointer_cast<T>(widget)) return typed;
    std::string found = "a widget of another class";
    if (auto object = std::dynamic_pointer_cast<lang::Object>(widget)) found = object->classInfo().shortName();
    throw lang::DataError(layoutFile(layout), name, "found " + found + ", expected a " + what);
}

}  // namespace LayoutWidgets
