#pragma once

#include "pxl/system/preloader/DefaultPreloader.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace lang {
class ClassInfo;
}
namespace platform {
class Bitmap;
}

// The skeleton of a loading screen: it counts as loaded from the moment it
// exists, stays up at least `minDisplayTime`, computes on every frame the
// fraction to show (elapsed / minimum time, or 1), calls the subclass's
// hooks, and hands over by dispatching "unload" and taking its display down.
class PxBasePreloader : public DefaultPreloader {
    LANG_CLASS(PxBasePreloader, DefaultPreloader)

public:
    // Seconds the screen stays up at least.
    double minDisplayTime = 0;
    // The loaded fraction, 0..1.
    double _percent = 0;
    // Size of the screen in the subclass's drawing units (set by it).
    std::int32_t _width = 0;
    std::int32_t _height = 0;
    bool _loaded = false;
    // The screen has handed over.
    bool _destroyed = false;
    // The program's millisecond clock when the screen was made.
    double _startTime = 0;

    // Hooks: build the display (once, on the stage), show a fraction (every
    // frame up to and including the hand-over), take it down (once).
    virtual void create();
    virtual void destroy();
    virtual void update(double percent);

    void onInit() override;
    void onUpdate(std::int32_t bytesLoaded, std::int32_t bytesTotal) override;
    // Marks the screen loaded (fraction 1); it does not hand over by itself.
    void onLoaded() override;
    void onEnterFrame(platform::Event& event);

    // An instance of the bitmap-data class (made with the size 0 x 0, which
    // an embedded image turns into its own) in a new bitmap, given to
    // `setup` before it is returned; the bitmap has no parent.
    std::shared_ptr<platform::Bitmap> createBitmap(const lang::ClassInfo& bitmapType,
                                                   const std::function<void(platform::Bitmap&)>& setup);

protected:
    PxBasePreloader() = default;
    void init(double minDisplayTime = 0);
};
