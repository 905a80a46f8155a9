#pragma once

#include "lang/ClassInfo.h"
#include "lang/Object.h"
#include "pxl/PxBasic.h"
#include "pxl/util/PxSignal1.h"

#include <cstdint>
#include <memory>

class PxCamera;

// The cameras (PxG.cameras): puts them into the game object's display list
// and takes them out, numbers them, announces additions and removals, sets
// the background colour of all of them, and runs the per-frame camera work
// of the game loop.
class CameraFrontEnd : public lang::Object {
    LANG_CLASS(CameraFrontEnd, lang::Object)

public:
    using CameraSignal = PxSignal1<std::shared_ptr<PxCamera>>;

    // The cameras in the order added (= drawing order). Also the default
    // camera list of objects without their own.
    std::shared_ptr<PxCameraList> list;
    std::shared_ptr<CameraSignal> cameraAdded;
    std::shared_ptr<CameraSignal> cameraRemoved;
    std::shared_ptr<CameraSignal> cameraResized;
    // Blitting only: lock each buffer while the frame is drawn.
    bool useBufferLocking = false;

    // Inserts the camera's display container just below the game's input
    // container, appends it and numbers it by its index.
    std::shared_ptr<PxCamera> add(const std::shared_ptr<PxCamera>& camera);
    // Takes a listed camera out (display list too), destroys it when asked,
    // then announces it. An unlisted camera changes nothing.
    void remove(const std::shared_ptr<PxCamera>& camera, bool destroy = true);
    // Removes every camera, then adds `camera` (a new game-sized one when
    // null) as the main camera with ID 0.
    void reset(std::shared_ptr<PxCamera> camera = nullptr);
    // onResize of every camera.
    void resize();
    // The main camera's background colour; opaque black without one.
    std::uint32_t get_bgColor() const;
    // Sets the colour on every listed camera.
    std::uint32_t set_bgColor(std::uint32_t color);
    // update of every camera that exists and is active.
    void update(double elapsed);
    // Prepares and fills every drawn camera before the state draws.
    void lock();
    // Tile mode: renders the drawn cameras' batched items.
    void render();
    // Draws the effect overlays of every drawn camera.
    void unlock();

protected:
    CameraFrontEnd() = default;
    void init();
};
