/*
 * Moves an object from node to node by setting its velocity on each update. An update measures the
 * object's reference point, asks advancePath for the next node when the current one is within one
 * frame's travel, then measures again and aims with calculateVelocity. Reaching a stopping end
 * goes through onEnd, and update then calls cancel to halt the object. The measured point is one
 * static shared by all paths, so it must be recomputed before each use.
 */
#include "pxl/util/PxPath.h"

#include "lang/ClassInfo.h"
#include "pxl/PxObject.h"
#include "pxl/math/PxPoint.h"
#include "pxl/util/PxDestroyUtil.h"

#include <cmath>
#include <utility>

LANG_DEFINE_CLASS(PxPath, "pxl.util.PxPath", [](lang::ClassInfo& c) {
    c.field("speed", &PxPath::speed);
    c.field("angle", &PxPath::angle);
    c.field("autoCenter", &PxPath::autoCenter);
    c.field("active", &PxPath::active);
    c.field("nodeIndex", &PxPath::nodeIndex);
    c.field("finished", &PxPath::finished);
})

std::shared_ptr<PxPoint> PxPath::_point;

void PxPath::init(std::vector<std::shared_ptr<PxPoint>> nodes) {
    Super::init();
    _nodes = std::move(nodes);
}

std::shared_ptr<PxPoint> PxPath::nodeAt(std::int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= _nodes.size()) return nullptr;
    return _nodes[static_cast<std::size_t>(index)];
}

void PxPath::computeReferencePoint(const PxObject& obj) {
    if (!_point) _point = PxPoint::get();
    if (autoCenter)
        _point->set(obj.x + obj.get_width() * 0.5, obj.y + obj.get_height() * 0.5);
    else
        _point->set(obj.x, obj.y);
}

void PxPath::update(double elapsed) {
    auto obj = object.lock();
    if (!obj) return;
    if (_firstUpdate) {
        // Saved before it is overwritten, because onEnd restores the flag from this copy.
        _wasObjectImmovable = obj->immovable;
        obj->set_immovable(true);
        _firstUpdate = false;
    }

    // A path with no node at its index has nothing to steer to.
    auto node = nodeAt(nodeIndex);
    if (!node) return;
    computeReferencePoint(*obj);
    // Arrival means strictly less than one frame's travel: at speed 100 and 0.02 seconds the step
    // is 2, so a distance of 1.5 arrives and 2 does not.
    double step = speed * elapsed;
    bool arrived;
    if (_mode & X_ONLY)
        arrived = std::fabs(node->x - _point->x) < step;
    else if (_mode & Y_ONLY)
        arrived = std::fabs(node->y - _point->y) < step;
    else
        arrived = _point->distanceTo(node) < step;
    if (arrived) node = advancePath();

    // onComplete may have detached the object or changed the speed, so both are checked again; the
    // snap may also have moved the object, which makes the earlier reference point stale.
    obj = object.lock();
    if (!obj || speed == 0 || !node || !obj->velocity) return;

    computeReferencePoint(*obj);
    if (std::fabs(_point->x - node->x) <= 1e-7 && std::fabs(_point->y - node->y) <= 1e-7)
        obj->velocity.set(0, 0);
    else
        calculateVelocity(node, (_mode & X_ONLY) != 0, (_mode & Y_ONLY) != 0);

    if (_autoRotate) {
        obj->angularVelocity = 0;
        obj->angularAcceleration = 0;
        obj->set_angle(angle);
    }
    // Read after the callback, so an onComplete that clears finished keeps the path from being
    // cancelled.
    if (finished) cancel();
}

void PxPath::calculateVelocity(const std::shared_ptr<PxPoint>& node, bool xOnly, bool yOnly) {
    auto obj = object.lock();
    if (!obj || !obj->velocity || !node) return;
    if (!_point) _point = PxPoint::get();
    auto& velocity = *obj->velocity;
    if (xOnly || _point->y == node->y) {
        velocity.set_x(_point->x < node->x ? speed : -speed);
        angle = velocity.x < 0 ? -90 : 90;
        if (!xOnly) velocity.set_y(0);
    } else if (yOnly || _point->x == node->x) {
        velocity.set_y(_point->y < node->y ? speed : -speed);
        angle = velocity.y < 0 ? 0 : 180;
        if (!yOnly) velocity.set_x(0);
    } else {
        angle = _point->angleBetween(node);
        // Starts straight up, the direction of angle 0, and turns about the origin, so the length
        // stays equal to the speed.
        velocity.set(0, -speed);
        velocity.rotate(PxPoint::getWeak(0, 0), angle);
    }
}

std::shared_ptr<PxPoint> PxPath::advancePath(bool snap) {
    if (snap) {
        auto obj = object.lock();
        auto node = nodeAt(nodeIndex);
        if (obj && node) {
            if (!(_mode & Y_ONLY)) {
                obj->set_x(node->x);
                if (autoCenter) obj->set_x(obj->x - obj->get_width() * 0.5);
            }
            if (!(_mode & X_ONLY)) {
                obj->set_y(node->y);
                if (autoCenter) obj->set_y(obj->y - obj->get_height() * 0.5);
            }
        }
    }

    nodeIndex += _inc;
    auto n = static_cast<std::int32_t>(_nodes.size());
    bool completed = false;
    if (_mode & STOP_AT_FIRST) {
        if (nodeIndex < 0) {
            nodeIndex = 0;
            onEnd();
            completed = true;
        }
    } else if (_mode & WRAP_TO_FIRST) {
        if (nodeIndex >= n) {
            nodeIndex = 0;
            completed = true;
        }
    } else if (_mode & WRAP_TO_LAST) {
        if (nodeIndex < 0) {
            nodeIndex = n - 1 < 0 ? 0 : n - 1;
            completed = true;
        }
    } else if (_mode & BOUNCE) {
        if (_inc > 0 && nodeIndex >= n) {
            // The end node was just visited, so travel resumes at its neighbour: with 3 nodes
            // index 3 becomes 1, and on the way back -1 becomes 1.
            nodeIndex = n - 2 < 0 ? 0 : n - 2;
            _inc = -_inc;
            completed = true;
        } else if (_inc <= 0 && nodeIndex < 0) {
            nodeIndex = n <= 1 ? 0 : 1;
            _inc = -_inc;
            completed = true;
        }
    } else if (nodeIndex >= n) {
        nodeIndex = n - 1;
        onEnd();
        completed = true;
    }
    if (completed && onComplete) {
        // The copy keeps the callable alive if the callback clears or replaces onComplete, as
        // destroy does.
        auto callback = onComplete;
        callback(lang::self(this));
    }
    return nodeAt(nodeIndex);
}

void PxPath::onEnd() {
    finished = true;
    active = false;
    if (_wasObjectImmovable) {
        if (auto obj = object.lock()) obj->set_immovable(*_wasObjectImmovable);
    }
    // Emptied so that a second onEnd, such as the one cancel makes after a finished path, leaves a
    // later immovable setting alone.
    _wasObjectImmovable.reset();
}

std::shared_ptr<PxPath> PxPath::cancel() {
    onEnd();
    if (auto obj = object.lock())
        if (obj->velocity) obj->velocity.set(0, 0);
    return lang::self(this);
}

void PxPath::destroy() {
    // The nodes are the same point objects that were given to init, so put() reaches them even if
    // other code still holds them.
    PxDestroyUtil::putArray(_nodes);
    object.reset();
    onComplete = nullptr;
}
