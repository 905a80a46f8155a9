#pragma once

#include "pxl/system/preloader/PxBasePreloader.h"

#include <memory>

namespace platform {
class Bitmap;
class Sprite;
class TextField;
}  // namespace platform

// The engine's loading screen: on dark blue, the logo flickering in and
// glowing as the shown fraction rises, a thin progress bar along the bottom
// with the engine's version and the percentage above it, a soft light behind
// the logo, dark corners and faint scanlines, all drawn at half the window's
// resolution into one container scaled by 2. Above 90 % the whole screen
// fades out.
class PxPreloader : public PxBasePreloader {
    LANG_CLASS(PxPreloader, PxBasePreloader)

public:
    // Holds every element; scale 2.
    std::shared_ptr<platform::Sprite> _buffer;
    std::shared_ptr<platform::Bitmap> _bmpBar;
    std::shared_ptr<platform::TextField> _text;
    std::shared_ptr<platform::Sprite> _logo;
    std::shared_ptr<platform::Sprite> _logoGlow;

    void create() override;
    void destroy() override;
    void update(double percent) override;

protected:
    PxPreloader() = default;
    void init(double minDisplayTime = 0) { Super::init(minDisplayTime); }
};
