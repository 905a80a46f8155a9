#pragma once

#include "lang/ClassInfo.h"
#include "lang/Object.h"
#include "pxl/PxType.h"
#include "pxl/util/IPxDestroyable.h"

#include <cstdint>
#include <memory>
#include <vector>

class PxCamera;

// A camera list shared by reference (an object's own list, the default list).
using PxCameraList = std::vector<std::shared_ptr<PxCamera>>;

namespace lang {
// By-name access reads a camera list as an array of its cameras (a new array
// at each read) and writes an array of cameras as a new list; null is no
// list. Writing an array that holds anything but cameras raises an error.
template <>
struct DynamicConvert<std::shared_ptr<PxCameraList>> {
    static Dynamic to(const std::shared_ptr<PxCameraList>& list);
    static std::shared_ptr<PxCameraList> from(const Dynamic& v);
};
}  // namespace lang

// Root of every object that takes part in the frame loop: four life flags
// that groups and the loop consult, a free identifier, a kind code and the
// cameras the object draws to. `update` and `draw` are empty hooks.
class PxBasic : public lang::Object, public IPxDestroyable {
    LANG_CLASS(PxBasic, lang::Object)

public:
    // Free for the owner's use; never assigned here.
    std::int32_t ID = -1;
    // Updated by its group (with `exists`).
    bool active = true;
    // Drawn by its group (with `exists`).
    bool visible = true;
    // In play; `kill` clears it, `revive` sets it.
    bool alive = true;
    // When false the object is neither updated nor drawn.
    bool exists = true;
    std::int32_t pxlType = PxType::NONE;
    // The cameras this object draws to; null means the default cameras.
    std::shared_ptr<PxCameraList> _cameras;

    // Marks the object as not existing and drops its camera list; the other
    // flags keep their values.
    void destroy() override;
    // set_alive(false), then set_exists(false).
    virtual void kill();
    // set_alive(true), then set_exists(true).
    virtual void revive();
    // `elapsed`: step length in seconds.
    virtual void update(double elapsed);
    virtual void draw();
    virtual bool set_visible(bool value);
    virtual bool set_active(bool value);
    virtual bool set_exists(bool value);
    virtual bool set_alive(bool value);
    // Stores the list reference itself (no copy); null returns the object to
    // the default cameras.
    virtual std::shared_ptr<PxCameraList> set_cameras(std::shared_ptr<PxCameraList> list);

    // The first camera of the own list when it is non-empty, else the first
    // default camera, else null.
    std::shared_ptr<PxCamera> get_camera() const;
    // The own list when set (even empty), else the default camera list.
    std::shared_ptr<PxCameraList> get_cameras() const;

    bool get_active() const { return active; }
    bool get_visible() const { return visible; }

protected:
    PxBasic() = default;
    void init() { Super::init(); }
};
