#pragma once

#include "platform/display/Sprite.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {
class Bitmap;
class TextField;
}  // namespace platform

// The volume tray: a small overlay that drops in at the top of the window
// when the volume keys change the volume or the mute state. It shows
// "VOLUME" and ten bars lit up to the volume, beeps, stays one second,
// then slides up out of view and writes the volume and mute state into the
// engine save "pxl". A child of the game sprite, driven by the game object
// with real milliseconds (also while the game is paused).
class PxSoundTray : public platform::Sprite {
    LANG_CLASS(PxSoundTray, platform::Sprite)

public:
    // True from `show` until the tray has slid out; the game updates it only then.
    bool active = false;
    // Seconds the tray still stays before it slides.
    double _timer = 0;
    // The ten bars, leftmost and shortest first.
    std::vector<std::shared_ptr<platform::Bitmap>> _bars;
    // Width of the background in tray units, and the tray's scale.
    std::int32_t _width = 80;
    double _defaultScale = 2.0;

    // Puts the tray at the top with the bars for the current volume; beeps
    // unless `silent`.
    void show(bool silent = false);
    // `ms`: real milliseconds since the previous frame. Holds, slides, then
    // hides and saves.
    void update(double ms);
    // Reapplies the scale and centres the tray horizontally on the stage.
    void screenCenter();

protected:
    PxSoundTray() = default;
    void init();
};
