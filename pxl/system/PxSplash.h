#pragma once

#include "pxl/PxState.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace lang {
class ClassInfo;
}
namespace platform {
class Graphics;
class Sprite;
class TextField;
}  // namespace platform
class PxTimer;
class PxTween;

// The engine's start-up splash: on black, the logo assembled from five
// coloured pieces in about two thirds of a second with a short jingle, the
// engine's name below it in the colour of the latest piece; both fade out
// over three seconds, then the game switches to `nextState`. The game
// object shows it at most once, and only when it is not told to skip it.
class PxSplash : public PxState {
    LANG_CLASS(PxSplash, PxState)

public:
    // The state after the splash; null until the game object sets it.
    static const lang::ClassInfo* nextState;
    // No jingle when true.
    static bool muted;

    // The logo's drawing; on the stage itself, above the cameras.
    std::shared_ptr<platform::Sprite> _sprite;
    std::shared_ptr<platform::Graphics> _gfx;
    // The engine's name; on the stage.
    std::shared_ptr<platform::TextField> _text;
    // When each piece is drawn (seconds after create), its colour, its drawing.
    std::vector<double> _times;
    std::vector<std::uint32_t> _colors;
    std::vector<void (PxSplash::*)()> _functions;
    // The next piece.
    std::int32_t _curPart = 0;
    std::uint32_t _cachedBgColor = 0;
    bool _cachedTimestep = false;
    bool _cachedAutoPause = false;

    void create() override;
    void destroy() override;
    // Places and scales the logo and the name for the stage size.
    void onResize(std::int32_t width, std::int32_t height) override;
    // A timer fired: draws the next piece; after the last, starts the fade.
    void timerCallback(std::shared_ptr<PxTimer> timer);
    // The fade has ended: settings back, overlays off, switch requested.
    void onComplete(std::shared_ptr<PxTween> tween);
    void drawGreen();
    void drawYellow();
    void drawRed();
    void drawBlue();
    void drawLightBlue();

protected:
    PxSplash() = default;
    void init(std::int32_t maxSize = 0);
};
