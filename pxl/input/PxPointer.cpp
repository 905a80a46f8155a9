/*
 * Converts a device position in game pixels to screen and world positions for a camera and tests
 * it against objects and groups. The getters for screen and world compute afresh from the global
 * fields, while getPosition and overlaps use the x and y stored by the last updatePositions. The
 * methods overwrite the shared _cachedPoint, so initStatics must run first and no value in it
 * outlasts a call.
 */
#include "pxl/input/PxPointer.h"

#include "lang/ClassInfo.h"
#include "lang/Std.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/PxObject.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/math/PxPoint.h"

LANG_DEFINE_CLASS(PxPointer, "pxl.input.PxPointer", nullptr)

std::shared_ptr<PxPoint> PxPointer::_cachedPoint;

void PxPointer::initStatics() { _cachedPoint = lang::make<PxPoint>(0, 0); }

std::shared_ptr<PxPoint> PxPointer::getScreenPosition(const std::shared_ptr<PxCamera>& camera,
                                                      std::shared_ptr<PxPoint> point) const {
    auto cam = camera ? camera : PxG::camera;
    if (!point) point = PxPoint::get();
    if (!cam) {
        point->set(_globalScreenX, _globalScreenY);
        return point;
    }
    // Zoom works about the camera's centre: with x 0, width 640, initialZoom 1 and zoom 2, global
    // 320 gives (320 + 320) / 2 = 320, and global 0 gives 160.
    double offset = cam->zoom - cam->initialZoom;
    point->set((_globalScreenX - cam->x + 0.5 * cam->width * offset) / cam->zoom,
               (_globalScreenY - cam->y + 0.5 * cam->height * offset) / cam->zoom);
    return point;
}

std::shared_ptr<PxPoint> PxPointer::getWorldPosition(const std::shared_ptr<PxCamera>& camera,
                                                     std::shared_ptr<PxPoint> point) const {
    auto cam = camera ? camera : PxG::camera;
    if (!point) point = PxPoint::get();
    getScreenPosition(cam, _cachedPoint);
    double scrollX = cam && cam->scroll ? cam->scroll->x : 0;
    double scrollY = cam && cam->scroll ? cam->scroll->y : 0;
    point->set(_cachedPoint->x + scrollX, _cachedPoint->y + scrollY);
    return point;
}

std::shared_ptr<PxPoint> PxPointer::getPosition(std::shared_ptr<PxPoint> point) const {
    if (!point) point = PxPoint::get();
    point->set(x, y);
    return point;
}

bool PxPointer::overlaps(const std::shared_ptr<PxBasic>& target, const std::shared_ptr<PxCamera>& camera) const {
    if (auto group = PxTypedGroup<PxBasic>::resolveGroup(target)) {
        bool result = false;
        if (!group->members) return false;
        // Every existing member is asked, also after a hit; members added
        // meanwhile are reached, as in the group's own walks.
        for (std::size_t i = 0; i < group->members->size(); ++i) {
            auto member = (*group->members)[i];
            if (member && member->exists && overlaps(member, camera)) result = true;
        }
        return result;
    }
    auto object = std::dynamic_pointer_cast<PxObject>(target);
    if (!object) return false;
    getPosition(_cachedPoint);
    return object->overlapsPoint(_cachedPoint, true, camera);
}

void PxPointer::updatePositions() {
    // The screen values must be copied out before getWorldPosition overwrites the scratch point.
    // Scroll is added before truncation: screen 10.6 with scroll 0.6 gives screenX 10 but x 11.
    getScreenPosition(PxG::camera, _cachedPoint);
    screenX = lang::Std::toInt(_cachedPoint->x);
    screenY = lang::Std::toInt(_cachedPoint->y);
    getWorldPosition(PxG::camera, _cachedPoint);
    x = lang::Std::toInt(_cachedPoint->x);
    y = lang::Std::toInt(_cachedPoint->y);
}
