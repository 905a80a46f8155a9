/*
 * Implements the life flags and camera lookup of a basic object, and exposes its members for
 * access by name. `kill`, `revive` and `destroy` change the flags through the virtual setters, so
 * an override of a setter also runs for them. Camera lookup prefers the object's own list and
 * falls back on the static default list of PxCamera. Camera lists written by name are converted to
 * a new list first.
 */
#include "pxl/PxBasic.h"

#include "lang/Exception.h"
#include "pxl/PxCamera.h"

LANG_DEFINE_CLASS(PxBasic, "pxl.PxBasic", [](lang::ClassInfo& c) {
    c.field("ID", &PxBasic::ID);
    c.property("active", &PxBasic::active, &PxBasic::set_active);
    c.property("visible", &PxBasic::visible, &PxBasic::set_visible);
    c.property("alive", &PxBasic::alive, &PxBasic::set_alive);
    c.property("exists", &PxBasic::exists, &PxBasic::set_exists);
    c.field("pxlType", &PxBasic::pxlType);
    c.accessor("camera", &PxBasic::get_camera);
    c.accessor("cameras", &PxBasic::get_cameras, &PxBasic::set_cameras);
    // A plain field: writing it by this name stores the list without running `set_cameras`, unlike
    // a write to `cameras`.
    c.field("_cameras", &PxBasic::_cameras);
})

lang::Dynamic lang::DynamicConvert<std::shared_ptr<PxCameraList>>::to(const std::shared_ptr<PxCameraList>& list) {
    if (!list) return {};
    lang::Array items;
    for (const auto& camera : *list) items.push_back(lang::toDynamic(camera));
    return lang::Dynamic::array(std::move(items));
}

std::shared_ptr<PxCameraList> lang::DynamicConvert<std::shared_ptr<PxCameraList>>::from(const lang::Dynamic& v) {
    if (v.isNull()) return nullptr;
    if (!v.isArray()) throw lang::Exception("A camera list must be an array of cameras, not " + v.toString());
    auto list = std::make_shared<PxCameraList>();
    const auto& items = *v.asArray();
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto camera = lang::fromDynamic<std::shared_ptr<PxCamera>>(items[i]);
        // A null element is refused too, so a list built here holds no null camera.
        if (!camera)
            throw lang::Exception("A camera list holds only cameras: element " + std::to_string(i) + " is " +
                                  items[i].toString());
        list->push_back(std::move(camera));
    }
    return list;
}

void PxBasic::destroy() {
    set_exists(false);
    // Only this object's reference goes; another holder of the same list keeps it unchanged.
    _cameras = nullptr;
}

void PxBasic::kill() {
    set_alive(false);
    set_exists(false);
}

void PxBasic::revive() {
    set_alive(true);
    set_exists(true);
}

void PxBasic::update(double) {}

void PxBasic::draw() {}

bool PxBasic::set_visible(bool value) { return visible = value; }

bool PxBasic::set_active(bool value) { return active = value; }

bool PxBasic::set_exists(bool value) { return exists = value; }

bool PxBasic::set_alive(bool value) { return alive = value; }

std::shared_ptr<PxCameraList> PxBasic::set_cameras(std::shared_ptr<PxCameraList> list) {
    _cameras = std::move(list);
    return _cameras;
}

std::shared_ptr<PxCamera> PxBasic::get_camera() const {
    if (_cameras && !_cameras->empty()) return _cameras->front();
    const auto& defaults = PxCamera::defaultCameras;
    if (defaults && !defaults->empty()) return defaults->front();
    return nullptr;
}

std::shared_ptr<PxCameraList> PxBasic::get_cameras() const {
    // Hands out the list itself, not a copy: a change made to the default list through it reaches
    // each object that has no list of its own.
    return _cameras ? _cameras : PxCamera::defaultCameras;
}
