/*
 * Runs objects that are independent of the current state, starting with the timer and tween
 * managers it creates. The global manager pointers and the list share the same two objects.
 */
#include "pxl/system/frontEnds/PluginFrontEnd.h"

#include "pxl/tweens/PxTween.h"
#include "pxl/tweens/PxTweenManager.h"
#include "pxl/util/PxTimer.h"
#include "pxl/util/PxTimerManager.h"

LANG_DEFINE_CLASS(PluginFrontEnd, "pxl.system.frontEnds.PluginFrontEnd", nullptr)

void PluginFrontEnd::init() {
    Super::init();
    PxTimer::globalManager = lang::make<PxTimerManager>();
    // List order is update order, so timers advance before tweens within a frame.
    add(PxTimer::globalManager);
    PxTween::globalManager = lang::make<PxTweenManager>();
    add(PxTween::globalManager);
}

bool PluginFrontEnd::addPlugin(const std::shared_ptr<PxBasic>& plugin) {
    if (!plugin) return false;
    auto name = plugin->classInfo().shortName();
    // Short names leave out the package, so equally named classes from different packages also
    // exclude each other.
    for (const auto& p : list)
        if (p && p->classInfo().shortName() == name) return false;
    list.push_back(plugin);
    return true;
}

void PluginFrontEnd::update(double elapsed) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto plugin = list[i];
        // A plugin can be paused through active and still draw, since draw tests visible instead.
        if (plugin && plugin->exists && plugin->active) plugin->update(elapsed);
    }
}

void PluginFrontEnd::draw() {
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto plugin = list[i];
        if (plugin && plugin->exists && plugin->visible) plugin->draw();
    }
}
