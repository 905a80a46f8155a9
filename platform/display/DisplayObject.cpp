/*
 * Holds an object's placement both as a matrix and as separate scale and rotation values, and
 * answers questions about coordinates, bounds and opacity from them. The scale and rotation
 * setters rebuild the matrix, while setting a matrix recomputes the separate values. Results that
 * depend on ancestors are worked out on demand by climbing the parent chain, with nothing cached,
 * so a change higher up shows in the next query.
 */
#include "platform/display/DisplayObject.h"

#include "lang/ClassInfo.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

LANG_DEFINE_CLASS(DisplayObject, "platform.DisplayObject", [](lang::ClassInfo& c) {
    // Reached by name by the tweens that fade display objects.
    c.accessor("alpha", &DisplayObject::alpha, &DisplayObject::setAlpha);
})

void DisplayObject::setScaleX(double v) {
    _scaleX = v;
    updateMatrixFromScaleRotation();
}

void DisplayObject::setScaleY(double v) {
    _scaleY = v;
    updateMatrixFromScaleRotation();
}

void DisplayObject::setRotation(double degrees) {
    // fmod keeps the sign and leaves a value between -360 and 360, so one correction is enough:
    // 270 becomes -90, while -540 becomes -180 and stays there.
    double r = std::fmod(degrees, 360.0);
    if (r > 180) r -= 360;
    else if (r < -180) r += 360;
    _rotation = r;
    updateMatrixFromScaleRotation();
}

void DisplayObject::setAlpha(double v) {
    // std::clamp would let NaN through, and it would then spread into the concatenated alpha of
    // every descendant.
    if (std::isnan(v)) v = 0;
    _alpha = std::clamp(v, 0.0, 1.0);
}

// Writes only a, b, c and d, so the position in tx and ty survives. Skew that came in through
// setTransformMatrix is not held in the scale and rotation fields, so it is lost here.
void DisplayObject::updateMatrixFromScaleRotation() {
    if (_rotation == 0) {
        _matrix.a = _scaleX;
        _matrix.b = 0;
        _matrix.c = 0;
        _matrix.d = _scaleY;
        return;
    }
    double r = _rotation * std::numbers::pi / 180.0;
    double cs = std::cos(r);
    double sn = std::sin(r);
    _matrix.a = cs * _scaleX;
    _matrix.b = sn * _scaleX;
    _matrix.c = -sn * _scaleY;
    _matrix.d = cs * _scaleY;
}

void DisplayObject::setTransformMatrix(const Matrix& m) {
    _matrix = m;
    // Both scales are axis lengths and so never negative; the determinant's sign decides
    // mirroring. A horizontal flip with a = -1 and d = 1 reads back as scaleX 1, scaleY -1 and
    // rotation 180, which rebuilds the same matrix.
    _scaleX = std::sqrt(m.a * m.a + m.b * m.b);
    _scaleY = std::sqrt(m.c * m.c + m.d * m.d);
    // A mirrored matrix reads as a negative vertical scale.
    if (m.a * m.d - m.b * m.c < 0) _scaleY = -_scaleY;
    _rotation = (m.a == 0 && m.b == 0) ? 0 : std::atan2(m.b, m.a) * 180.0 / std::numbers::pi;
}

Matrix DisplayObject::toParentMatrix() const {
    if (!_scrollRect) return _matrix;
    // The scroll shift comes before the object's own matrix, so it is measured in unscaled local
    // units: with scaleX 2 and a rectangle at x = 30, local x = 40 lands 20 from the object's
    // position.
    Matrix m(1, 0, 0, 1, -_scrollRect->x, -_scrollRect->y);
    m.concat(_matrix);
    return m;
}

Matrix DisplayObject::concatenatedMatrix() const {
    Matrix m = toParentMatrix();
    for (auto p = parent(); p; p = p->parent()) m.concat(p->toParentMatrix());
    return m;
}

ColorTransform DisplayObject::concatenatedColorTransform() const {
    ColorTransform ct = _colorTransform;
    for (auto p = parent(); p; p = p->parent()) {
        // The parent's transform has to be the outer step, so a copy of it takes in the child's;
        // calling ct.concat on the parent's would reverse the order.
        ColorTransform outer = p->_colorTransform;
        outer.concat(ct);
        ct = outer;
    }
    return ct;
}

double DisplayObject::concatenatedAlpha() const {
    double a = _alpha;
    for (auto p = parent(); p; p = p->parent()) a *= p->_alpha;
    return a;
}

std::shared_ptr<DisplayObject> DisplayObject::root() const {
    auto obj = std::static_pointer_cast<DisplayObject>(
        std::const_pointer_cast<lang::Object>(shared_from_this()));
    while (auto p = obj->parent()) obj = p;
    return obj;
}

std::shared_ptr<Stage> DisplayObject::stage() const { return std::dynamic_pointer_cast<Stage>(root()); }

std::vector<std::shared_ptr<EventDispatcher>> DisplayObject::propagationPath() const {
    // Ancestors are listed nearest first, without the object itself. The strong pointers keep them
    // alive while the path is held, even if the tree changes.
    std::vector<std::shared_ptr<EventDispatcher>> path;
    for (auto p = parent(); p; p = p->parent()) path.push_back(p);
    return path;
}

Point DisplayObject::localToGlobal(const Point& p) const { return concatenatedMatrix().transformPoint(p); }

Point DisplayObject::globalToLocal(const Point& p) const {
    Matrix m = concatenatedMatrix();
    m.invert();
    return m.transformPoint(p);
}

double DisplayObject::mouseX() const {
    auto s = stage();
    return s ? globalToLocal({s->mouseX(), s->mouseY()}).x : 0;
}

double DisplayObject::mouseY() const {
    auto s = stage();
    return s ? globalToLocal({s->mouseX(), s->mouseY()}).y : 0;
}

Rectangle DisplayObject::localBounds() const {
    // A scroll rectangle replaces the content's bounds entirely, even when the content is smaller
    // or absent.
    if (_scrollRect) return *_scrollRect;
    return contentBounds().value_or(Rectangle());
}

Rectangle DisplayObject::getBounds(const DisplayObject* targetSpace) const {
    Rectangle local = localBounds();
    Matrix m = concatenatedMatrix();
    if (targetSpace) {
        // Goes by way of the root: local to root, then root to target, which relies on both
        // objects sharing a root.
        Matrix inv = targetSpace->concatenatedMatrix();
        inv.invert();
        m.concat(inv);
    }
    return m.transformRect(local);
}

bool DisplayObject::hitsOwnContent(double x, double y) const {
    auto own = contentBounds();
    return own && own->contains(x, y);
}

bool DisplayObject::hitTestPoint(double stageX, double stageY) const {
    Rectangle r = getBounds(nullptr);
    return !r.isEmpty() && r.contains(stageX, stageY);
}

double DisplayObject::width() const { return toParentMatrix().transformRect(localBounds()).width; }

double DisplayObject::height() const { return toParentMatrix().transformRect(localBounds()).height; }

void DisplayObject::setWidth(double v) {
    // The divisor is the unscaled width, so the old scale has no influence: a local width of 50
    // and v = 100 give scaleX 2. A zero width returns early to keep infinity or NaN out of the
    // matrix.
    double w = localBounds().width;
    if (w == 0) return;
    setScaleX(v / w);
}

void DisplayObject::setHeight(double v) {
    double h = localBounds().height;
    if (h == 0) return;
    setScaleY(v / h);
}

}  // namespace platform
