#pragma once

#include "pxl/PxBasic.h"
#include "pxl/math/PxPointField.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class PxCamera;
class PxPath;
class PxPoint;
class PxRect;

// A PxBasic with a box in world pixels, an angle and simple motion
// (velocity, acceleration, drag and a speed limit on both axes and for the
// angle), integrated once per update. It carries collision flags and a
// scroll factor and answers overlap questions against objects, groups,
// points and a camera's view. Nothing here pushes overlapping objects apart.
//
// Construction calls the virtual position and size setters and `initVars`,
// so a subclass's overrides run during `make<T>()`.
class PxObject : public PxBasic {
    LANG_CLASS(PxObject, PxBasic)

public:
    // Side masks: one bit per side, one side per hexadecimal digit.
    static constexpr std::int32_t NONE = 0;
    static constexpr std::int32_t ANY = 0x1111;

    // Copied into `pixelPerfectPosition` by `initVars`; `PxG.init` sets it
    // to true when drawing by blitting.
    static bool defaultPixelPerfectPosition;

    // Top-left corner in world pixels; writes in code go through set_x/set_y.
    double x = 0;
    double y = 0;
    // Box size in pixels; every test reads them through get_width/get_height.
    double width = 0;
    double height = 0;
    // Per-object rendering choice; empty defers to the camera.
    std::optional<bool> pixelPerfectRender;
    // Screen positions are floored to whole pixels when true.
    bool pixelPerfectPosition = true;
    // Degrees.
    double angle = 0;
    // `update` integrates motion only when true.
    bool moves = true;
    // Stored for subclasses.
    bool immovable = false;
    // How strongly camera scroll moves the object on screen; (1, 1).
    PxPointField scrollFactor;
    // Scratch point for screen positions (this object's screen-space tests
    // and the sprite's drawing write into it).
    PxPointField _point;
    // Pixels per second.
    PxPointField velocity;
    // Pixels per second squared.
    PxPointField acceleration;
    // Deceleration applied on an axis without acceleration.
    PxPointField drag;
    // Speed limit per axis; 0 means no limit.
    PxPointField maxVelocity;
    // Position at the start of the latest update.
    PxPointField last;
    // Degrees per second.
    double angularVelocity = 0;
    // Degrees per second squared.
    double angularAcceleration = 0;
    double angularDrag = 0;
    // Limit of angularVelocity; 0 means no limit.
    double maxAngular = 10000;
    // Sides touched in the current step, and in the previous one.
    std::int32_t touching = NONE;
    std::int32_t wasTouching = NONE;
    // Optional path follower; nothing attaches one by default.
    std::shared_ptr<PxPath> path;
    // The fields above are read by every update or draw; those below are
    // not, so they come last, and a frame touches fewer cache lines.
    double elasticity = 0;
    // Sides that may collide.
    std::int32_t allowCollisions = ANY;
    // Scratch rectangle for subclasses' tests; null until one takes it
    // (`PxRect::get()`), handed back by `destroy`.
    std::shared_ptr<PxRect> _rect;

    // Returns every pooled member to its pool and clears the fields; the
    // object must not be moved or tested afterwards (calls then do nothing).
    void destroy() override;
    // Records `last`, advances an active path, moves the object when `moves`
    // is set, then rolls `touching` into `wasTouching`.
    void update(double elapsed) override;
    void draw() override;

    // Sets the kind code, the pooled motion points and pixelPerfectPosition.
    virtual void initVars();
    // True when this object overlaps `objectOrGroup` (a group: any member;
    // a tilemap: its own test). Boxes that only share an edge do not
    // overlap. In screen space both boxes are placed by getScreenPosition
    // for `camera` (PxG.camera when null).
    virtual bool overlaps(const std::shared_ptr<PxBasic>& objectOrGroup, bool inScreenSpace = false,
                          const std::shared_ptr<PxCamera>& camera = nullptr);
    // True when `point` lies in [x, x + width) by [y, y + height); in screen
    // space the point is taken as a world point with scroll factor 1. A weak
    // point goes back to its pool.
    virtual bool overlapsPoint(const std::shared_ptr<PxPoint>& point, bool inScreenSpace = false,
                               const std::shared_ptr<PxCamera>& camera = nullptr);
    // The centre of the box, written into `point` (a new pooled one when null).
    virtual std::shared_ptr<PxPoint> getMidpoint(std::shared_ptr<PxPoint> point = nullptr);
    // Back into play at (x, y) at rest: side masks cleared, `last` and
    // position set, velocity zeroed, revived. Acceleration and drag stay.
    virtual void reset(double x, double y);
    // True when the box lies (partly) within the camera's visible area.
    virtual bool isOnScreen(const std::shared_ptr<PxCamera>& camera = nullptr);
    // set_x(x), then set_y(y).
    virtual void setPosition(double x = 0, double y = 0);
    // The plain accessors are inline so that a subclass's override calling
    // them (and a call the compiler can resolve) costs no call.
    virtual double set_x(double value) { return x = value; }
    virtual double set_y(double value) { return y = value; }
    virtual double set_width(double value);
    virtual double set_height(double value);
    virtual double get_width() const { return width; }
    virtual double get_height() const { return height; }
    // true sets allowCollisions to ANY, false to NONE (through the setter).
    virtual bool set_solid(bool value);
    virtual double set_angle(double value) { return angle = value; }
    virtual bool set_moves(bool value);
    virtual bool set_immovable(bool value);
    virtual std::int32_t set_allowCollisions(std::int32_t value);

    // Half-step motion: velocity averaged over the step, angle first, then
    // x, then y, each written through its setter.
    void updateMotion(double elapsed);
    // The per-member test handed to the group walk; `x` and `y` are ignored.
    bool overlapsCallback(const std::shared_ptr<PxBasic>& objectOrGroup, double x, double y,
                          bool inScreenSpace, const std::shared_ptr<PxCamera>& camera);
    // (x, y), floored when pixelPerfectPosition, minus the camera's scroll
    // times scrollFactor; written into `point` (a new pooled one when null).
    std::shared_ptr<PxPoint> getScreenPosition(const std::shared_ptr<PxPoint>& point = nullptr,
                                               const std::shared_ptr<PxCamera>& camera = nullptr);
    std::shared_ptr<PxPoint> getPosition(std::shared_ptr<PxPoint> point = nullptr);
    // pixelPerfectRender when set, else the camera's.
    bool isPixelPerfectRender(const std::shared_ptr<PxCamera>& camera = nullptr);
    // (x: .. | y: .. | w: .. | h: .. | visible: .. | velocity: ..)
    std::string toString() const override;

protected:
    // getScreenPosition into `point` on `camera` (null: the default
    // camera), without taking or handing out a point.
    void writeScreenPosition(PxPoint& point, const PxCamera* camera) const;
    // The same into a point field (one write, through `set`).
    void writeScreenPosition(PxPointField& point, const PxCamera* camera) const;
    PxObject() = default;
    void init(double x = 0, double y = 0, double width = 0, double height = 0);
};
