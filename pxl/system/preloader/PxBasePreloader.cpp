/*
 * Runs a loading screen by the clock: init notes the start time, onInit builds the display and
 * starts listening to frames, and onEnterFrame shows the elapsed fraction. Once the minimum time
 * is up, that same handler stops listening, announces the end and takes the display down.
 */
#include "pxl/system/preloader/PxBasePreloader.h"

#include "lang/ClassInfo.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/app/Clock.h"
#include "platform/events/Event.h"
#include "platform/display/Stage.h"

#include <algorithm>

LANG_DEFINE_CLASS(PxBasePreloader, "pxl.system.preloader.PxBasePreloader", nullptr)

namespace {
using Listener = lang::Func<void(platform::Event&)>;
}  // namespace

void PxBasePreloader::init(double minDisplayTime_) {
    _destroyed = false;
    _loaded = false;
    _percent = 0;
    Super::init();
    minDisplayTime = minDisplayTime_;
    // The program's monotonic clock: a wall clock set back or forward
    // would hold the screen up or cut it short.
    _startTime = platform::Clock::getTimer();
    // This override dispatches nothing, so from here on the minimum time alone holds the screen
    // up.
    onLoaded();
}

void PxBasePreloader::onInit() {
    Super::onInit();
    if (auto s = stage()) {
        // Set before create, so the subclass lays out its display under these stage settings.
        s->scaleMode = platform::Stage::SCALE_NO_SCALE;
        s->align = platform::Stage::ALIGN_TOP_LEFT;
    }
    create();
    // Registered after create, so the first update finds the display built.
    addEventListener(platform::Event::ENTER_FRAME, Listener::method(this, &PxBasePreloader::onEnterFrame));
}

void PxBasePreloader::onUpdate(std::int32_t bytesLoaded, std::int32_t bytesTotal) {
    Super::onUpdate(bytesLoaded, bytesTotal);
}

void PxBasePreloader::onLoaded() {
    _loaded = true;
    _percent = 1;
}

void PxBasePreloader::onEnterFrame(platform::Event&) {
    double time = platform::Clock::getTimer();
    double totalTime = minDisplayTime * 1000;
    double elapsed = time - _startTime;
    double percent = _percent;
    // With a minimum of 2 seconds, 500 ms after the start give 0.25; a late frame at 2100 ms is
    // capped at _percent, which is 1.
    if (totalTime > 0) percent = std::min(elapsed / totalTime, _percent);
    if (!_destroyed) update(percent);
    // A minimum of 0 is tested first and hands over on the first frame, without reaching the
    // division.
    if (_loaded && (totalTime <= 0 || elapsed / totalTime >= 1)) {
        removeEventListener(platform::Event::ENTER_FRAME, Listener::method(this, &PxBasePreloader::onEnterFrame));
        // Named with its class to get past the override above, which would set the fields again
        // and never dispatch "unload".
        DefaultPreloader::onLoaded();
        destroy();
        _destroyed = true;
    }
}

void PxBasePreloader::create() {}

void PxBasePreloader::destroy() {}

void PxBasePreloader::update(double) {}

std::shared_ptr<platform::Bitmap> PxBasePreloader::createBitmap(const lang::ClassInfo& bitmapType,
                                                                const std::function<void(platform::Bitmap&)>& setup) {
    auto data = std::dynamic_pointer_cast<platform::BitmapData>(bitmapType.create());
    auto bitmap = lang::make<platform::Bitmap>(data);
    if (setup) setup(*bitmap);
    return bitmap;
}
