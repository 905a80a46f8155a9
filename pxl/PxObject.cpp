/*
 * Gives a game object its position, box and motion, and answers overlap and visibility questions
 * about it. Each update records the old position, lets an active path act, integrates velocity
 * into position and shifts the contact flags. The tests work either on world coordinates or on
 * screen coordinates, which writeScreenPosition derives from the camera's scroll; they share the
 * scratch point `_point`, whose content holds only until the next such call. After destroy the
 * point fields are empty, and many methods check for that before using them.
 */
#include "pxl/PxObject.h"

#include "lang/ClassInfo.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/group/PxGroup.h"
#include "pxl/math/PxPoint.h"
#include "pxl/math/PxRect.h"
#include "pxl/math/PxVelocity.h"
#include "pxl/system/frontEnds/DebuggerFrontEnd.h"
#include "pxl/util/PxPath.h"
#include "pxl/util/LabelValuePair.h"
#include "pxl/util/PxDestroyUtil.h"
#include "pxl/util/PxStringUtil.h"

#include <cmath>

#include <vector>

namespace {

// `width` and `height` read by name go through the getters, written by name
// as a property through the setters; a plain field write stores directly.
lang::Property sizeProperty(double PxObject::*field, double (PxObject::*getter)() const,
                            double (PxObject::*setter)(double)) {
    lang::Property p;
    p.get = [getter](const lang::Object& o) {
        return lang::Dynamic((static_cast<const PxObject&>(o).*getter)());
    };
    p.set = [setter](lang::Object& o, const lang::Dynamic& v) {
        (static_cast<PxObject&>(o).*setter)(lang::fromDynamic<double>(v));
    };
    p.store = [field](lang::Object& o, const lang::Dynamic& v) {
        static_cast<PxObject&>(o).*field = lang::fromDynamic<double>(v);
    };
    return p;
}

}  // namespace

// Members listed with a setter go through it when set by name, while those listed as plain fields
// are written directly. A member whose setter gains side effects therefore has to be listed as a
// property.
LANG_DEFINE_CLASS(PxObject, "pxl.PxObject", [](lang::ClassInfo& c) {
    c.property("x", &PxObject::x, &PxObject::set_x);
    c.property("y", &PxObject::y, &PxObject::set_y);
    c.addProperty("width", sizeProperty(&PxObject::width, &PxObject::get_width, &PxObject::set_width));
    c.addProperty("height", sizeProperty(&PxObject::height, &PxObject::get_height, &PxObject::set_height));
    c.property("angle", &PxObject::angle, &PxObject::set_angle);
    c.property("moves", &PxObject::moves, &PxObject::set_moves);
    c.property("immovable", &PxObject::immovable, &PxObject::set_immovable);
    c.property("allowCollisions", &PxObject::allowCollisions, &PxObject::set_allowCollisions);
    // `solid` has a setter only: it cannot be read by name.
    lang::Property solid;
    solid.set = [](lang::Object& o, const lang::Dynamic& v) {
        static_cast<PxObject&>(o).set_solid(lang::fromDynamic<bool>(v));
    };
    c.addProperty("solid", std::move(solid));
    // Has three values: null by name stands for the unset optional, in which case
    // isPixelPerfectRender takes the camera's setting.
    lang::Property ppr;
    ppr.get = [](const lang::Object& o) {
        const auto& v = static_cast<const PxObject&>(o).pixelPerfectRender;
        return v ? lang::Dynamic(*v) : lang::Dynamic();
    };
    ppr.store = [](lang::Object& o, const lang::Dynamic& v) {
        auto& f = static_cast<PxObject&>(o).pixelPerfectRender;
        if (v.isNull())
            f.reset();
        else
            f = v.truthy();
    };
    ppr.set = ppr.store;
    c.addProperty("pixelPerfectRender", std::move(ppr));
    c.field("pixelPerfectPosition", &PxObject::pixelPerfectPosition);
    c.field("scrollFactor", &PxObject::scrollFactor);
    c.field("velocity", &PxObject::velocity);
    c.field("acceleration", &PxObject::acceleration);
    c.field("drag", &PxObject::drag);
    c.field("maxVelocity", &PxObject::maxVelocity);
    c.field("last", &PxObject::last);
    c.field("elasticity", &PxObject::elasticity);
    c.field("angularVelocity", &PxObject::angularVelocity);
    c.field("angularAcceleration", &PxObject::angularAcceleration);
    c.field("angularDrag", &PxObject::angularDrag);
    c.field("maxAngular", &PxObject::maxAngular);
    c.field("touching", &PxObject::touching);
    c.field("wasTouching", &PxObject::wasTouching);
    // Backed by a static, so writing it through one object changes the default for all. Objects
    // already initialised keep their own pixelPerfectPosition, since initVars copies the default
    // once.
    lang::Property dppp;
    dppp.get = [](const lang::Object&) { return lang::Dynamic(PxObject::defaultPixelPerfectPosition); };
    dppp.store = [](lang::Object&, const lang::Dynamic& v) { PxObject::defaultPixelPerfectPosition = v.truthy(); };
    dppp.set = dppp.store;
    c.addProperty("defaultPixelPerfectPosition", std::move(dppp));
})

bool PxObject::defaultPixelPerfectPosition = false;

void PxObject::init(double x, double y, double width, double height) {
    _point.setInPlace(0, 0);
    // Holds only while the base init and the setters below run; initVars then replaces it with the
    // shared default.
    pixelPerfectPosition = true;
    Super::init();
    set_x(x);
    set_y(y);
    set_width(width);
    set_height(height);
    // Comes last because it copies the position just set into `last`.
    initVars();
}

void PxObject::initVars() {
    pxlType = PxType::OBJECT;
    // Equal to the position, so a new object does not appear to have moved.
    last.setInPlace(x, y);
    scrollFactor.setInPlace(1, 1);
    pixelPerfectPosition = defaultPixelPerfectPosition;
    velocity.setInPlace(0, 0);
    acceleration.setInPlace(0, 0);
    drag.setInPlace(0, 0);
    maxVelocity.setInPlace(10000, 10000);
}

void PxObject::destroy() {
    Super::destroy();
    // Emptied fields are what marks the object as destroyed: update and updateMotion test them and
    // return.
    for (auto* point : {&velocity, &acceleration, &drag, &maxVelocity, &scrollFactor, &last, &_point})
        point->putAndClear();
    _rect = PxDestroyUtil::put(_rect);
}

void PxObject::update(double elapsed) {
    if (!last) return;  // destroyed
    // Taken before path and motion, so x - last.x is the distance covered in this step.
    last.set(x, y);
    // Runs before the motion, so a velocity that the path sets already moves the object in this
    // step.
    if (path && path->active) path->update(elapsed);
    if (moves) updateMotion(elapsed);
    // Contacts gathered since the previous update become the old ones, and collision checks after
    // this start from an empty set. Swapping the two lines would lose them.
    wasTouching = touching;
    touching = NONE;
}

// Adds half of the velocity change before moving and half after, so the object travels at the
// average velocity of the step. From rest, if computeVelocity returns 10 for a step of 0.1 s,
// delta is 5, the move is 5 * 0.1 = 0.5 and the velocity ends at 10. Adding it all first would
// move 1.0 and make the path depend on the frame rate.
void PxObject::updateMotion(double elapsed) {
    if (!velocity || !acceleration || !drag || !maxVelocity) return;  // destroyed

    // Without angular velocity or acceleration the angular velocity stays
    // as it is (drag has nothing to slow); the angle is still written.
    double delta = 0;
    if (angularVelocity != 0 || angularAcceleration != 0)
        delta = 0.5 * (PxVelocity::computeVelocity(angularVelocity, angularAcceleration, angularDrag, maxAngular,
                                                   elapsed) -
                       angularVelocity);
    angularVelocity += delta;
    set_angle(angle + angularVelocity * elapsed);
    angularVelocity += delta;

    delta = 0.5 * (PxVelocity::computeVelocity(velocity.x(), acceleration.x(), drag.x(), maxVelocity.x(), elapsed) -
                   velocity.x());
    velocity.set_x(velocity.x() + delta);
    double step = velocity.x() * elapsed;
    // The second half brings the velocity to its value at the end of the step; the distance above
    // already used the average.
    velocity.set_x(velocity.x() + delta);
    // Moves through the setter, so anything tied to a change of position also happens for motion.
    set_x(x + step);

    delta = 0.5 * (PxVelocity::computeVelocity(velocity.y(), acceleration.y(), drag.y(), maxVelocity.y(), elapsed) -
                   velocity.y());
    velocity.set_y(velocity.y() + delta);
    step = velocity.y() * elapsed;
    velocity.set_y(velocity.y() + delta);
    set_y(y + step);
}

void PxObject::draw() {}

bool PxObject::overlaps(const std::shared_ptr<PxBasic>& objectOrGroup, bool inScreenSpace,
                        const std::shared_ptr<PxCamera>& camera) {
    // For a group, the test is handed to PxGroup with overlapsCallback, which brings its members
    // back into this method.
    if (auto group = PxGroup::resolveGroup(objectOrGroup)) {
        return PxGroup::overlaps(PxGroup::OverlapCallback::method(this, &PxObject::overlapsCallback), group, 0, 0,
                                 inScreenSpace, camera);
    }
    if (!objectOrGroup) return false;
    auto other = std::dynamic_pointer_cast<PxObject>(objectOrGroup);
    if (objectOrGroup->pxlType == PxType::TILEMAP) {
        // The question is turned round so that the tilemap's own test decides, as its outer box
        // says nothing about single tiles.
        return other ? other->overlaps(lang::self(this), inScreenSpace, camera) : false;
    }
    // Only positioned objects have a box to test.
    if (!other) return false;

    if (!inScreenSpace) {
        // Strict comparisons: boxes that only share an edge do not overlap. With x 0 and width 10
        // against another at x 10, 0 + 10 > 10 is false.
        return other->x + other->get_width() > x && x + get_width() > other->x &&
               other->y + other->get_height() > y && y + get_height() > other->y;
    }

    auto cam = camera ? camera : PxG::camera;
    if (!cam || !_point) return false;
    // Both positions are needed at once, so the other's comes from the pool and this one's goes
    // into `_point`. Screen and world results can differ: with scroll 50, an object at 100 with
    // scroll factor 1 and one at 50 with factor 0 both land on 50.
    auto otherPos = other->getScreenPosition(nullptr, cam);
    writeScreenPosition(_point, cam.get());
    const double px = _point.x(), py = _point.y();
    const bool result = otherPos->x + other->get_width() > px && px + get_width() > otherPos->x &&
                        otherPos->y + other->get_height() > py && py + get_height() > otherPos->y;
    // The other object's screen position was taken for this test only.
    otherPos->put();
    return result;
}

// Fits overlaps to the group's callback signature; the two offsets are ignored because the box
// test uses absolute positions.
bool PxObject::overlapsCallback(const std::shared_ptr<PxBasic>& objectOrGroup, double, double, bool inScreenSpace,
                                const std::shared_ptr<PxCamera>& camera) {
    return overlaps(objectOrGroup, inScreenSpace, camera);
}

bool PxObject::overlapsPoint(const std::shared_ptr<PxPoint>& point, bool inScreenSpace,
                             const std::shared_ptr<PxCamera>& camera) {
    if (!point) return false;
    if (!inScreenSpace) {
        // The coordinates are copied out first, since a weak point may be reused once it is put
        // back. Each exit after the null check puts it back.
        const double px = point->x;
        const double py = point->y;
        point->putIfWeak();
        // The left and top edges count as inside, the right and bottom ones do not, so of two
        // boxes side by side only one claims a point on their common edge.
        return px >= x && px < x + get_width() && py >= y && py < y + get_height();
    }

    auto cam = camera ? camera : PxG::camera;
    if (!cam || !_point) {
        point->putIfWeak();
        return false;
    }
    // The point is taken as a world position and moves with the full scroll, while the object
    // follows its own scroll factor. With scroll 100, a point at 125 becomes 25 and hits an object
    // at 20, width 10, factor 0.
    const double px = point->x - cam->scroll->x;
    const double py = point->y - cam->scroll->y;
    writeScreenPosition(_point, cam.get());
    point->putIfWeak();
    const double sx = _point.x(), sy = _point.y();
    return px >= sx && px < sx + get_width() && py >= sy && py < sy + get_height();
}

bool PxObject::isOnScreen(const std::shared_ptr<PxCamera>& camera) {
    auto cam = camera ? camera : PxG::camera;
    if (!cam || !_point) return false;
    writeScreenPosition(_point, cam.get());
    const double sx = _point.x(), sy = _point.y();
    // `viewOffsetWidth` and `viewOffsetHeight` are compared as the right and bottom edges of the
    // view, not as lengths. An object that just touches an edge counts as off screen.
    return sx + get_width() > cam->viewOffsetX && sx < cam->viewOffsetWidth && sy + get_height() > cam->viewOffsetY &&
           sy < cam->viewOffsetHeight;
}

// A given point is overwritten and returned. Without one, the result comes from the pool and the
// caller has to put it back.
std::shared_ptr<PxPoint> PxObject::getScreenPosition(const std::shared_ptr<PxPoint>& point,
                                                     const std::shared_ptr<PxCamera>& camera) {
    std::shared_ptr<PxPoint> result = point ? point : PxPoint::get();
    writeScreenPosition(*result, camera.get());
    return result;
}

// Has to give the same result as the overload for PxPointField, because overlaps compares a
// position from one with a position from the other. With no camera at all, the world position is
// left, floored if asked for.
void PxObject::writeScreenPosition(PxPoint& point, const PxCamera* camera) const {
    if (!camera) camera = PxG::camera.get();
    point.set(x, y);
    // Floors the world position, not the result: x 10.7 with scroll 3.5 gives 10 - 3.5 = 6.5.
    if (pixelPerfectPosition) point.set(std::floor(point.x), std::floor(point.y));
    if (camera && camera->scroll) {
        const double fx = scrollFactor ? scrollFactor.x() : 1;
        const double fy = scrollFactor ? scrollFactor.y() : 1;
        point.set_x(point.x - camera->scroll->x * fx);
        point.set_y(point.y - camera->scroll->y * fy);
    }
}

void PxObject::writeScreenPosition(PxPointField& point, const PxCamera* camera) const {
    if (!camera) camera = PxG::camera.get();
    double sx = x, sy = y;
    if (pixelPerfectPosition) {
        sx = std::floor(sx);
        sy = std::floor(sy);
    }
    if (camera && camera->scroll) {
        // The factor scales how far the camera shifts the object: at x 150 with scroll 100, factor
        // 1 gives 50, 0.5 gives 100 and 0 leaves 150. A destroyed object, whose factor is gone,
        // counts as 1.
        sx -= camera->scroll->x * (scrollFactor ? scrollFactor.x() : 1);
        sy -= camera->scroll->y * (scrollFactor ? scrollFactor.y() : 1);
    }
    point.set(sx, sy);
}

std::shared_ptr<PxPoint> PxObject::getPosition(std::shared_ptr<PxPoint> point) {
    if (!point) point = PxPoint::get();
    point->set(x, y);
    return point;
}

std::shared_ptr<PxPoint> PxObject::getMidpoint(std::shared_ptr<PxPoint> point) {
    if (!point) point = PxPoint::get();
    // Not floored, even with pixelPerfectPosition: x 10 and width 5 give 12.5.
    point->set(x + get_width() * 0.5, y + get_height() * 0.5);
    return point;
}

void PxObject::reset(double x, double y) {
    touching = NONE;
    wasTouching = NONE;
    setPosition(x, y);
    // Reads the fields, not the parameters, so `last` matches whatever the setters stored, and the
    // jump does not count as movement.
    if (last) last.set(this->x, this->y);
    // Only the velocity is cleared; acceleration, drag and the angular values stay and act again
    // from the next update.
    if (velocity) velocity.set(0, 0);
    revive();
}

// Leaves `last` alone, so until the next update the jump looks like movement of this step; reset
// avoids that.
void PxObject::setPosition(double x, double y) {
    set_x(x);
    set_y(y);
}

bool PxObject::isPixelPerfectRender(const std::shared_ptr<PxCamera>& camera) {
    if (pixelPerfectRender) return *pixelPerfectRender;
    const PxCamera* cam = camera ? camera.get() : PxG::camera.get();
    return cam ? cam->pixelPerfectRender : false;
}

std::string PxObject::toString() const {
    std::vector<std::shared_ptr<LabelValuePair>> pairs{
        LabelValuePair::getWeak("x", x),
        LabelValuePair::getWeak("y", y),
        LabelValuePair::getWeak("w", get_width()),
        LabelValuePair::getWeak("h", get_height()),
        LabelValuePair::getWeak("visible", visible),
        LabelValuePair::getWeak("velocity", lang::toDynamic(velocity)),
    };
    // Uses the debugger's precision when there is one, and the formatter's own default otherwise.
    if (PxG::debugger) return PxStringUtil::getDebugString(pairs, PxG::debugger->precision);
    return PxStringUtil::getDebugString(pairs);
}

double PxObject::set_width(double value) { return width = value; }

double PxObject::set_height(double value) { return height = value; }

bool PxObject::set_solid(bool value) {
    // Overwrites the directions as a whole: an object that could be hit from one side only becomes
    // solid on all sides or on none.
    set_allowCollisions(value ? ANY : NONE);
    return value;
}

bool PxObject::set_moves(bool value) { return moves = value; }

bool PxObject::set_immovable(bool value) { return immovable = value; }

std::int32_t PxObject::set_allowCollisions(std::int32_t value) { return allowCollisions = value; }
