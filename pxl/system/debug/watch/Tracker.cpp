/*
 * Forwards all window arguments to Watch, which hands them on to Window; title, icon and bounds
 * are moved, not copied.
 */
#include "pxl/system/debug/watch/Tracker.h"

#include "lang/ClassInfo.h"

LANG_DEFINE_CLASS(Tracker, "pxl.system.debug.watch.Tracker", nullptr)

void Tracker::init(std::string title, std::shared_ptr<platform::BitmapData> icon, double width, double height,
                   bool resizable, std::shared_ptr<platform::Rectangle> bounds, bool closable, bool alwaysOnTop) {
    Super::init(std::move(title), std::move(icon), width, height, resizable, std::move(bounds), closable,
                alwaysOnTop);
}
