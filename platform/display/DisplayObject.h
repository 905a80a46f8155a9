#pragma once

#include "platform/display/BlendMode.h"
#include "platform/display/ColorTransform.h"
#include "platform/events/EventDispatcher.h"
#include "platform/display/Matrix.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class DisplayObjectContainer;
class Stage;

// A node of the display list: position, scale, rotation, opacity and
// visibility relative to its parent, a colour transform, an optional blend
// mode and scroll rectangle. A parent holds its children; a child refers to
// its parent weakly. Events dispatched on a display object travel through
// its ancestors (capture, target, bubble).
class DisplayObject : public EventDispatcher {
    LANG_CLASS(DisplayObject, EventDispatcher)
public:
    double x() const { return _matrix.tx; }
    void setX(double v) { _matrix.tx = v; }
    double y() const { return _matrix.ty; }
    void setY(double v) { _matrix.ty = v; }
    double scaleX() const { return _scaleX; }
    void setScaleX(double v);
    double scaleY() const { return _scaleY; }
    void setScaleY(double v);
    // Degrees, clockwise; kept in -180..180.
    double rotation() const { return _rotation; }
    void setRotation(double degrees);
    // 0..1; writes are clamped.
    double alpha() const { return _alpha; }
    void setAlpha(double v);
    bool visible() const { return _visible; }
    void setVisible(bool v) { _visible = v; }
    const std::string& name() const { return _name; }
    void setName(std::string v) { _name = std::move(v); }

    // Size of the bounds in the parent's coordinates. Setting it changes
    // the scale; an object without content ignores it (a text field sets
    // its box instead).
    double width() const;
    virtual void setWidth(double v);
    double height() const;
    virtual void setHeight(double v);

    // The position, scale and rotation as one matrix (to parent space).
    const Matrix& transformMatrix() const { return _matrix; }
    // Sets the matrix; position, scale and rotation are read back from it.
    void setTransformMatrix(const Matrix& m);
    // Local to stage (or to the root when off stage), scroll rectangles
    // included.
    Matrix concatenatedMatrix() const;

    const ColorTransform& colorTransform() const { return _colorTransform; }
    void setColorTransform(const ColorTransform& ct) { _colorTransform = ct; }
    // This object's transform under all its ancestors'.
    ColorTransform concatenatedColorTransform() const;
    // Product of this object's alpha and its ancestors'.
    double concatenatedAlpha() const;

    OptionalBlendMode blendMode() const { return _blendMode; }
    void setBlendMode(OptionalBlendMode m) { _blendMode = m; }

    // Shows only this rectangle of the object's own space, with the
    // rectangle's corner at the object's origin; none shows everything.
    const std::optional<Rectangle>& scrollRect() const { return _scrollRect; }
    void setScrollRect(std::optional<Rectangle> r) { _scrollRect = r; }

    std::shared_ptr<DisplayObjectContainer> parent() const { return _parent.lock(); }
    // The stage this object is on, or null when it is off the display list.
    std::shared_ptr<Stage> stage() const;
    // The topmost ancestor (this object when it has no parent).
    std::shared_ptr<DisplayObject> root() const;

    Point localToGlobal(const Point& p) const;
    Point globalToLocal(const Point& p) const;
    // The pointer position in this object's coordinates (0, 0 off stage).
    double mouseX() const;
    double mouseY() const;

    // Bounds of this object and its children in the space of
    // `targetSpace` (the stage space when null).
    Rectangle getBounds(const DisplayObject* targetSpace) const;
    // Whether the stage point lies within the object's bounds.
    bool hitTestPoint(double stageX, double stageY) const;

    // The bounds in this object's own space, children included; empty
    // (0, 0, 0, 0) for nothing.
    virtual Rectangle localBounds() const;

protected:
    void init() { Super::init(); }
    // Bounds of what this object draws itself, in its own space.
    virtual std::optional<Rectangle> contentBounds() const { return std::nullopt; }
    // Whether a point of this object's own space lies on what the object
    // draws itself, children aside (its content's bounds): what the pointer
    // can land on.
    virtual bool hitsOwnContent(double x, double y) const;
    std::vector<std::shared_ptr<EventDispatcher>> propagationPath() const override;
    // Matrix from this object's space to its parent's, scroll rectangle
    // included.
    Matrix toParentMatrix() const;

private:
    friend class DisplayObjectContainer;
    friend class Stage;
    void updateMatrixFromScaleRotation();

    Matrix _matrix;
    double _scaleX = 1;
    double _scaleY = 1;
    double _rotation = 0;
    double _alpha = 1;
    bool _visible = true;
    std::string _name;
    ColorTransform _colorTransform;
    OptionalBlendMode _blendMode;
    std::optional<Rectangle> _scrollRect;
    std::weak_ptr<DisplayObjectContainer> _parent;
};

}  // namespace platform
