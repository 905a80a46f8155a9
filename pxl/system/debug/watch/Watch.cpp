/*
 * Forwards all arguments to Window; title, icon and bounds arrive by value and are moved on, which
 * avoids a second copy.
 */
#include "pxl/system/debug/watch/Watch.h"

#include "lang/ClassInfo.h"

LANG_DEFINE_CLASS(Watch, "pxl.system.debug.watch.Watch", nullptr)

void Watch::init(std::string title, std::shared_ptr<platform::BitmapData> icon, double width, double height,
                 bool resizable, std::shared_ptr<platform::Rectangle> bounds, bool closable, bool alwaysOnTop) {
    Super::init(std::move(title), std::move(icon), width, height, resizable, std::move(bounds), closable, alwaysOnTop);
}
