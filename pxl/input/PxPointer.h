#pragma once

#include "lang/Object.h"

#include <cstdint>
#include <memory>

class PxBasic;
class PxCamera;
class PxPoint;

// The position part shared by the mouse and each touch point. The device
// code writes where the pointer is on the game's surface (game pixels) and
// calls updatePositions; the pointer turns that into a position on a
// camera's screen and in the world, and tests whether it lies over an
// object or any member of a group.
class PxPointer : public lang::Object {
    LANG_CLASS(PxPointer, lang::Object)

public:
    // World position for the main camera, truncated toward zero.
    std::int32_t x = 0;
    std::int32_t y = 0;
    // Position on the main camera's screen, truncated toward zero.
    std::int32_t screenX = 0;
    std::int32_t screenY = 0;
    // Position on the game's surface in game pixels, written by the device.
    std::int32_t _globalScreenX = 0;
    std::int32_t _globalScreenY = 0;

    // Scratch point shared by every pointer; made at start-up, never pooled.
    static std::shared_ptr<PxPoint> _cachedPoint;

    // The position on `camera`'s screen (null: the main camera), corrected
    // for the camera's position and zoom, written into `point` (null: a new
    // pooled point that the caller owns). With no camera at all, the
    // position on the game's surface.
    std::shared_ptr<PxPoint> getScreenPosition(const std::shared_ptr<PxCamera>& camera = nullptr,
                                               std::shared_ptr<PxPoint> point = nullptr) const;
    // The screen position plus the camera's scroll; `point` may be
    // _cachedPoint itself.
    std::shared_ptr<PxPoint> getWorldPosition(const std::shared_ptr<PxCamera>& camera = nullptr,
                                              std::shared_ptr<PxPoint> point = nullptr) const;
    // (x, y) of the last updatePositions, into `point` or a new pooled one.
    std::shared_ptr<PxPoint> getPosition(std::shared_ptr<PxPoint> point = nullptr) const;
    // Whether the pointer's world position (for the main camera) lies over
    // `target` in screen space for `camera`: a group (or sprite group) asks
    // every existing member, nested groups included; a positioned object
    // tests the point against its box; any other object gives false.
    bool overlaps(const std::shared_ptr<PxBasic>& target, const std::shared_ptr<PxCamera>& camera = nullptr) const;
    // Recomputes screenX, screenY, x and y from the global fields and the
    // main camera; takes no new point.
    void updatePositions();

    static void initStatics();

protected:
    PxPointer() = default;
    void init() { Super::init(); }
};
