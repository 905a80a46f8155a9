/*
 * Keeps the input managers in order and passes resets, updates and focus changes to each. Managers
 * are stored as plain objects, so every pass reaches the input interface through asInput.
 */
#include "pxl/system/frontEnds/InputFrontEnd.h"

LANG_DEFINE_CLASS(InputFrontEnd, "pxl.system.frontEnds.InputFrontEnd", nullptr)

IPxInputManager* InputFrontEnd::asInput(const Manager& manager) {
    // Yields null for an empty entry or an object without the interface, which makes the loops
    // below skip it.
    return dynamic_cast<IPxInputManager*>(manager.get());
}

bool InputFrontEnd::addManager(const Manager& manager) {
    if (!manager) return false;
    auto name = manager->classInfo().shortName();
    for (const auto& m : list)
        if (m && m->classInfo().shortName() == name) return false;
    list.push_back(manager);
    return true;
}

bool InputFrontEnd::replaceManager(const Manager& oldManager, const Manager& newManager) {
    // Assigning through the reference keeps the slot, and so the update order. Unlike addManager,
    // this does not compare class names.
    for (auto& m : list) {
        if (m == oldManager) {
            m = newManager;
            return true;
        }
    }
    return false;
}

void InputFrontEnd::reset() {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (auto m = list[i]; auto* input = asInput(m)) input->reset();
}

void InputFrontEnd::onStateSwitch() {
    if (resetOnStateSwitch) reset();
}

void InputFrontEnd::update() {
    // The copied pointer keeps a manager alive even if its update replaces it in the list.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (auto m = list[i]; auto* input = asInput(m)) input->update();
}

void InputFrontEnd::onFocus() {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (auto m = list[i]; auto* input = asInput(m)) input->onFocus();
}

void InputFrontEnd::onFocusLost() {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (auto m = list[i]; auto* input = asInput(m)) input->onFocusLost();
}
