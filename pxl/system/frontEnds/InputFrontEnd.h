#pragma once

#include "lang/ClassInfo.h"
#include "lang/Object.h"
#include "pxl/input/IPxInputManager.h"

#include <memory>
#include <vector>

// The input managers (keyboard, mouse, touch, gamepads in that order), which
// the game loop updates every step, tells about focus and resets at state
// switches. Holds at most one manager per class name.
class InputFrontEnd : public lang::Object {
    LANG_CLASS(InputFrontEnd, lang::Object)

public:
    using Manager = std::shared_ptr<lang::Object>;

    // The managers in the order added; each is a lang::Object implementing
    // IPxInputManager.
    std::vector<Manager> list;
    bool resetOnStateSwitch = true;

    // Appends the manager unless one of the same class name (without its
    // package) is listed. Returns the manager given either way.
    template <class M>
    std::shared_ptr<M> add(const std::shared_ptr<M>& manager) {
        static_assert(std::is_base_of_v<IPxInputManager, M> && std::is_base_of_v<lang::Object, M>);
        addManager(manager);
        return manager;
    }
    // Puts `newManager` in the place of `oldManager` and returns it; null and
    // no change when `oldManager` is not listed. Destroys nothing.
    template <class M>
    std::shared_ptr<M> replace(const std::shared_ptr<M>& oldManager, const std::shared_ptr<M>& newManager) {
        static_assert(std::is_base_of_v<IPxInputManager, M> && std::is_base_of_v<lang::Object, M>);
        return replaceManager(oldManager, newManager) ? newManager : nullptr;
    }

    void reset();
    // Resets the managers when `resetOnStateSwitch`.
    void onStateSwitch();
    void update();
    void onFocus();
    void onFocusLost();

protected:
    InputFrontEnd() = default;
    void init() { Super::init(); }

private:
    bool addManager(const Manager& manager);
    bool replaceManager(const Manager& oldManager, const Manager& newManager);
    static IPxInputManager* asInput(const Manager& manager);
};
