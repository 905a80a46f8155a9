#pragma once

#include "tests/pxl/EngineGlobals.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PxCamera;
class PxSprite;
class PxStrip;
class BaseScaleMode;

namespace platform {
class BitmapData;
}

namespace rendertest {

// The engine settings of the comparison: a 240x135 game shown at x4 in a
// 960x540 window, in the given render mode. Restores what it changed.
class RenderModeScope {
public:
    explicit RenderModeScope(bool tile);
    ~RenderModeScope();
    RenderModeScope(const RenderModeScope&) = delete;
    RenderModeScope& operator=(const RenderModeScope&) = delete;

private:
    pxltest::EngineGlobals _saved;
};

// The fixed world the two render modes are compared on: one game-sized
// camera and, on the sheet tests/data/render/sheet.png, an animated sprite
// advanced to a known frame, flipped, rotated, scaled (x2 and x1.5),
// tinted, half-transparent and translucent-textured sprites, a textured
// strip, and a fade stopped half-way. No randomness, no clock: the same
// calls give the same picture.
class GoldenScene {
public:
    // Builds the scene in the render mode in force (PxG.renderTile or
    // PxG.renderBlit) and resets the camera front end to the scene's camera.
    GoldenScene();
    ~GoldenScene();
    GoldenScene(const GoldenScene&) = delete;
    GoldenScene& operator=(const GoldenScene&) = delete;

    // One drawn frame as the game loop draws it: the cameras' background,
    // every object, then (tile mode) the batches, and the fade overlay.
    void drawFrame();

    std::shared_ptr<PxCamera> camera;
    // Drawing order.
    std::vector<std::shared_ptr<PxSprite>> objects;
    std::shared_ptr<PxSprite> animated;
    std::shared_ptr<PxStrip> strip;

    static constexpr int WIDTH = 240;
    static constexpr int HEIGHT = 135;
    static constexpr int WINDOW_SCALE = 4;
    static constexpr std::uint32_t BACKGROUND = 0xFF283848u;
    static constexpr std::uint32_t FADE_COLOR = 0xFF102040u;
    // The game pixels the rotated sprite can touch (x0, y0, x1, y1, the
    // ends excluded): its only edges that are not on whole pixels.
    static constexpr int ROTATED_AREA[4] = {87, 5, 112, 30};
    // The animated sprite shows this frame after the scene's steps.
    static constexpr std::int32_t ANIMATED_FRAME = 2;
};

// Path of the sheet and of the committed reference picture.
std::string sheetPath();
std::string goldenPath();

}  // namespace rendertest
