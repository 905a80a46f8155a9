#pragma once

// Runs a benchmark body in the engine set up as the game sets itself up:
// a GAME_WIDTH x GAME_HEIGHT game shown `scale` times enlarged in a window
// with OpenGL, tile mode, one camera.

#include "bench/BenchSupport.h"
#include "lang/StaticInit.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/app/Window.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/PxObject.h"
#include "pxl/PxStaticInit.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/frontEnds/CameraFrontEnd.h"
#include "pxl/system/scaleModes/BaseScaleMode.h"

#include <cstdint>
#include <cstdio>
#include <optional>

namespace bench {

// Opens the window titled `title` and sets the engine up; runs
// `body(window)` and returns its result after taking the camera down, or 1
// when no OpenGL context can be had. `background` is the camera's colour
// when given.
template <class Body>
int withEngine(const char* title, int gameWidth, int gameHeight, int scale, std::optional<std::uint32_t> background,
               Body&& body) {
    pxlRegisterStaticInit();
    lang::StaticInit::run();
    auto window = openGLWindow(title, gameWidth * scale, gameHeight * scale);
    if (!window) {
        std::fprintf(stderr, "%s: no OpenGL context (set DISPLAY to an X server with GLX, e.g. Xvfb)\n", title);
        return 1;
    }
    PxG::width = gameWidth;
    PxG::height = gameHeight;
    PxG::renderTile = true;
    PxG::renderBlit = false;
    PxObject::defaultPixelPerfectPosition = false;
    PxCamera::defaultZoom = 1;
    PxG::scaleMode->scale->set(scale, scale);
    auto camera = lang::make<PxCamera>(0, 0, gameWidth, gameHeight, 1);
    if (background) camera->bgColor = *background;
    PxG::cameras->reset(camera);
    window->stage()->addChild(camera->flashSprite);
    int result = body(*window);
    window->stage()->removeChild(camera->flashSprite);
    PxG::cameras->reset();
    return result;
}

}  // namespace bench
