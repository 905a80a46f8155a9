#pragma once

#include "lang/Function.h"
#include "lang/Object.h"
#include "pxl/util/IPxDestroyable.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class PxObject;
class PxPoint;

// Steers a PxObject along a list of points: each frame it sets the object's
// velocity towards the current node and moves on to the next node when the
// object is close enough. The owning object calls `update` while `active`.
// The path holds its object weakly (the object holds the path).
class PxPath : public lang::Object, public IPxDestroyable {
    LANG_CLASS(PxPath, lang::Object)
public:
    // What happens at the ends of the list.
    static constexpr std::int32_t STOP_AT_LAST = 0;
    static constexpr std::int32_t STOP_AT_FIRST = 0x1;
    static constexpr std::int32_t WRAP_TO_FIRST = 0x10;
    static constexpr std::int32_t WRAP_TO_LAST = 0x100;
    static constexpr std::int32_t BOUNCE = 0x1000;
    // Restrict steering and snapping to one axis; combine with the above.
    static constexpr std::int32_t X_ONLY = 0x10000;
    static constexpr std::int32_t Y_ONLY = 0x100000;

    using Callback = lang::Func<void(std::shared_ptr<PxPath>)>;

    // One frame of steering; `elapsed` in seconds. Does nothing without an
    // object or without a node at `nodeIndex`.
    void update(double elapsed);
    // Snaps the object onto the current node (when `snap`), steps
    // `nodeIndex` and handles the ends per mode; returns the new node, or
    // null when the index lies outside the list.
    std::shared_ptr<PxPoint> advancePath(bool snap = true);
    // Sets the object's velocity and `angle` towards `node`.
    void calculateVelocity(const std::shared_ptr<PxPoint>& node, bool xOnly, bool yOnly);
    // Marks the path finished and inactive and gives the object back its
    // `immovable` flag (once).
    void onEnd();
    // Ends the path and stops the object.
    std::shared_ptr<PxPath> cancel();
    // Returns every node point to its pool and drops the references.
    void destroy() override;

    std::vector<std::shared_ptr<PxPoint>> _nodes;
    // Pixels per second.
    double speed = 0;
    // Degrees: 0 up, 90 right, 180 down, -90 left.
    double angle = 0;
    // Steer the object's centre, not its top-left corner, onto the nodes.
    bool autoCenter = true;
    bool active = false;
    // Called whenever the path reaches an end.
    Callback onComplete;
    std::int32_t nodeIndex = 0;
    bool finished = false;
    std::int32_t _mode = STOP_AT_LAST;
    std::int32_t _inc = 1;
    bool _autoRotate = false;
    std::optional<bool> _wasObjectImmovable;
    bool _firstUpdate = false;
    std::weak_ptr<PxObject> object;

    // The object's reference position during an update (class-wide).
    static std::shared_ptr<PxPoint> _point;

protected:
    PxPath() = default;
    // A path over a copy of `nodes` (the same point objects).
    void init(std::vector<std::shared_ptr<PxPoint>> nodes = {});

private:
    std::shared_ptr<PxPoint> nodeAt(std::int32_t index) const;
    void computeReferencePoint(const PxObject& obj);
};
