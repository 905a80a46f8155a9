#pragma once

#include "lang/ClassInfo.h"
#include "lang/Object.h"
#include "pxl/PxBasic.h"

#include <memory>
#include <vector>

// Engine objects that the game loop updates and draws every frame,
// independently of the current state: the timer manager, then the global
// tween manager. Holds at most one plugin per class name.
class PluginFrontEnd : public lang::Object {
    LANG_CLASS(PluginFrontEnd, lang::Object)

public:
    // The plugins in update and draw order.
    std::vector<std::shared_ptr<PxBasic>> list;

    // Appends the plugin unless one of the same class name (without its
    // package) is listed. Returns the plugin given either way.
    template <class P>
    std::shared_ptr<P> add(const std::shared_ptr<P>& plugin) {
        addPlugin(plugin);
        return plugin;
    }
    // update(elapsed) of every plugin that exists and is active.
    void update(double elapsed);
    // draw() of every plugin that exists and is visible.
    void draw();

protected:
    PluginFrontEnd() = default;
    // Creates the timer manager, makes it PxTimer::globalManager and adds
    // it; then the same with a tween manager and PxTween::globalManager.
    void init();

private:
    bool addPlugin(const std::shared_ptr<PxBasic>& plugin);
};
