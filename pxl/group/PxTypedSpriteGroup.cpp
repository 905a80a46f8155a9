/*
 * Makes one sprite stand for many by turning changes made to it into calls on each member's own
 * setters. A typical setter compares the new value with the stored one, runs a transform over the
 * member array and stores last, so the old value is still there to work out a difference or ratio.
 * Members keep absolute positions, so preAdd shifts a sprite into the group's space and remove
 * shifts it back. The inner group and this object share one member array through `_sprites`, which
 * makes additions and removals visible to both. That array is set only once the base init has
 * ended, so starting values reach no member.
 */
#include "pxl/group/PxTypedSpriteGroup.h"

#include "pxl/PxCamera.h"
#include "pxl/math/PxCallbackPoint.h"
#include "pxl/math/PxPoint.h"
#include "pxl/math/PxRect.h"
#include "pxl/util/PxDestroyUtil.h"

#include <algorithm>
#include <limits>

using SpriteGroup = PxTypedSpriteGroup<PxSprite>;

LANG_DEFINE_CLASS(PxTypedSpriteGroup<PxSprite>, "pxl.group.PxTypedSpriteGroup", [](lang::ClassInfo& c) {
    c.field("directAlpha", &SpriteGroup::directAlpha);
    // Scripts can read `length` but not assign it, because it is registered with a getter alone,
    // while `maxSize` passes assignments on to the inner group.
    c.accessor("length", &SpriteGroup::get_length);
    c.accessor("maxSize", &SpriteGroup::get_maxSize, &SpriteGroup::set_maxSize);
})

namespace {
// Gives null for an object that is not a sprite group and for a sprite group whose inner group is
// gone, so callers must handle null. The cast also accepts the typed variants, since they derive
// from this class.
std::shared_ptr<PxTypedGroup<PxBasic>> innerGroupOf(std::shared_ptr<PxBasic> object) {
    auto spriteGroup = std::dynamic_pointer_cast<SpriteGroup>(object);
    return spriteGroup ? spriteGroup->group : nullptr;
}
}  // namespace

void SpriteGroup::installGroupResolver() {
    // The resolver is a static shared by all groups, so it is set once and a resolver already in
    // place is kept. Repeating the call with every init is harmless.
    if (!PxTypedGroup<PxBasic>::spriteGroupResolver) PxTypedGroup<PxBasic>::spriteGroupResolver = &innerGroupOf;
}

void SpriteGroup::init(double x_, double y_, std::int32_t maxSize_) {
    // Both flags are set before the base init because that call can already reach the overridden
    // setters, which read them.
    _skipTransformChildren = false;
    directAlpha = false;
    Super::init(x_, y_);
    installGroupResolver();
    group = lang::make<PxTypedGroup<PxSprite>>(maxSize_);
    // This shares the array rather than copying it. If the inner group were ever given another
    // array, this pointer would have to be renewed, or the transforms would walk the old one.
    _sprites = group->members;
}

void SpriteGroup::initVars() {
    pxlType = PxType::SPRITEGROUP;
    // Each point reports its changes to a method of this group, which is how writing to a point's
    // x or y reaches the members without a setter on the group.
    offset = lang::make<PxCallbackPoint>(PxCallbackPoint::Callback::method(this, &SpriteGroup::offsetCallback));
    origin = lang::make<PxCallbackPoint>(PxCallbackPoint::Callback::method(this, &SpriteGroup::originCallback));
    scale = lang::make<PxCallbackPoint>(PxCallbackPoint::Callback::method(this, &SpriteGroup::scaleCallback));
    scrollFactor =
        lang::make<PxCallbackPoint>(PxCallbackPoint::Callback::method(this, &SpriteGroup::scrollFactorCallback));
    // The points must exist before they are given values. The callbacks this sets off find no
    // inner group yet and do nothing.
    scale.set(1, 1);
    scrollFactor.set(1, 1);
    velocity.setInPlace(0, 0);
    acceleration.setInPlace(0, 0);
    drag.setInPlace(0, 0);
    maxVelocity.setInPlace(10000, 10000);
}

void SpriteGroup::destroy() {
    offset.destroyAndClear();
    origin.destroyAndClear();
    scale.destroyAndClear();
    scrollFactor.destroyAndClear();
    // Dropping the inner group before the base destroy means that setters run from there no longer
    // reach members, because transformChildren stops at a null group.
    group = PxDestroyUtil::destroy(group);
    _sprites = nullptr;
    Super::destroy();
}

// Members

void SpriteGroup::preAdd(const std::shared_ptr<PxSprite>& sprite) {
    // Turns a position relative to the group into an absolute one: with the group at x 100, a
    // sprite at x 5 lands at 105.
    sprite->set_x(sprite->x + x);
    sprite->set_y(sprite->y + y);
    // Multiplying keeps the sprite's own transparency in proportion: a sprite at 0.8 added to a
    // group at 0.5 ends at 0.4.
    sprite->set_alpha(sprite->alpha * alpha);
    if (scrollFactor && sprite->scrollFactor) {
        sprite->scrollFactor.set_x(scrollFactor.x());
        sprite->scrollFactor.set_y(scrollFactor.y());
    }
    sprite->set_cameras(_cameras);
    // Must follow the position change, because the rectangle is worked out from the sprite's
    // absolute position. With the group at 100, the sprite now at 105 and a clip x of 10, the
    // sprite gets 10 - 105 + 100 = 5.
    if (clipRect) clipRectTransform(sprite, clipRect);
}

std::shared_ptr<PxSprite> SpriteGroup::add(const std::shared_ptr<PxSprite>& sprite) {
    if (!sprite || !group) return nullptr;
    // The preparation comes before the hand-over, so the inner group receives a sprite that
    // already has its absolute position, alpha and cameras.
    preAdd(sprite);
    return group->add(sprite);
}

std::shared_ptr<PxSprite> SpriteGroup::remove(const std::shared_ptr<PxSprite>& sprite, bool splice) {
    if (!sprite || !group) return nullptr;
    // Undoes the shift made by preAdd, using the group's present position: a member at 105 in a
    // group at 100 returns to 5. If both have moved by 20 since, 125 - 120 still gives 5.
    sprite->set_x(sprite->x - x);
    sprite->set_y(sprite->y - y);
    sprite->set_cameras(nullptr);
    return group->remove(sprite, splice);
}

std::shared_ptr<PxSprite> SpriteGroup::recycle(const lang::ClassInfo* objectClass,
                                               lang::Func<std::shared_ptr<PxSprite>()> factory, bool force,
                                               bool revive) {
    if (!group) return nullptr;
    // Stays empty when the caller names neither a factory nor a class, which leaves the choice of
    // what to do to the inner group.
    PxTypedGroup<PxSprite>::TypedFactory maker;
    if (factory || objectClass) {
        // A new member is prepared as `add` would before the inner group takes it.
        std::weak_ptr<SpriteGroup> weak = std::static_pointer_cast<SpriteGroup>(shared_from_this());
        // The closure holds the group weakly, so keeping the closure does not keep the group
        // alive. If the group has gone by the time it runs, the sprite is returned unprepared.
        maker = [weak, factory, objectClass]() -> std::shared_ptr<PxSprite> {
            // A factory takes precedence over the class. Without one, `objectClass` cannot be null
            // here because of the outer test, and a created object that is not a sprite becomes
            // null through the cast.
            std::shared_ptr<PxSprite> sprite =
                factory ? factory() : std::dynamic_pointer_cast<PxSprite>(objectClass->create());
            auto self = weak.lock();
            if (sprite && self) self->preAdd(sprite);
            return sprite;
        };
    }
    return group->recycle(objectClass, maker, force, revive);
}

void SpriteGroup::clear() {
    if (group) group->clear();
}

void SpriteGroup::multiTransformChildren(const std::vector<Transform<double>>& functions,
                                         const std::vector<double>& values) {
    // Every function needs a value at the same index, so a shorter value list stops the whole call
    // before any member is touched. Surplus values are ignored.
    if (!group || functions.size() > values.size()) return;
    auto list = _sprites;
    if (!list) return;
    // Walking by index and reading the size on each pass tolerates a transform that changes the
    // array, where an iterator could become invalid.
    for (std::size_t i = 0; i < list->size(); ++i) {
        auto m = (*list)[i];
        // Existence is tested once per member, before its first function, so a member gets either
        // all the functions or none.
        if (!m || !m->exists) continue;
        auto sprite = std::static_pointer_cast<PxSprite>(m);
        for (std::size_t f = 0; f < functions.size(); ++f) functions[f](sprite, values[f]);
    }
}

// Transforms

void SpriteGroup::xTransform(std::shared_ptr<PxSprite> sprite, double dx) { sprite->set_x(sprite->x + dx); }
void SpriteGroup::yTransform(std::shared_ptr<PxSprite> sprite, double dy) { sprite->set_y(sprite->y + dy); }
// Turns each member by the same amount but leaves its position alone, so members spin in place and
// do not orbit the group.
void SpriteGroup::angleTransform(std::shared_ptr<PxSprite> sprite, double dAngle) {
    sprite->set_angle(sprite->angle + dAngle);
}

void SpriteGroup::alphaTransform(std::shared_ptr<PxSprite> sprite, double factor) {
    // A member at alpha 0 has been hidden on purpose: scaling keeps it at 0
    // rather than making it visible.
    sprite->set_alpha(sprite->alpha * factor);
}

void SpriteGroup::directAlphaTransform(std::shared_ptr<PxSprite> sprite, double value) { sprite->set_alpha(value); }
void SpriteGroup::gColorTransform(std::shared_ptr<PxSprite> sprite, PxColor value) { sprite->set_color(value); }
void SpriteGroup::blendTransform(std::shared_ptr<PxSprite> sprite, platform::OptionalBlendMode value) {
    sprite->set_blend(value);
}
void SpriteGroup::flipXTransform(std::shared_ptr<PxSprite> sprite, bool value) { sprite->set_flipX(value); }
void SpriteGroup::flipYTransform(std::shared_ptr<PxSprite> sprite, bool value) { sprite->set_flipY(value); }
void SpriteGroup::movesTransform(std::shared_ptr<PxSprite> sprite, bool value) { sprite->set_moves(value); }
void SpriteGroup::immovableTransform(std::shared_ptr<PxSprite> sprite, bool value) { sprite->set_immovable(value); }
void SpriteGroup::visibleTransform(std::shared_ptr<PxSprite> sprite, bool value) { sprite->set_visible(value); }
void SpriteGroup::activeTransform(std::shared_ptr<PxSprite> sprite, bool value) { sprite->set_active(value); }
void SpriteGroup::solidTransform(std::shared_ptr<PxSprite> sprite, bool value) { sprite->set_solid(value); }
void SpriteGroup::aliveTransform(std::shared_ptr<PxSprite> sprite, bool value) { sprite->set_alive(value); }
void SpriteGroup::existsTransform(std::shared_ptr<PxSprite> sprite, bool value) { sprite->set_exists(value); }
void SpriteGroup::camerasTransform(std::shared_ptr<PxSprite> sprite, std::shared_ptr<PxCameraList> value) {
    sprite->set_cameras(std::move(value));
}

namespace {
// Writes through the member's field, so that no point is made for it.
void copyPoint(PxPointField& target, const std::shared_ptr<PxPoint>& source) {
    // Either side can be missing, and then the member keeps what it has. Only the coordinates are
    // copied, so the group and its members keep separate point objects.
    if (!target || !source) return;
    target.set_x(source->x);
    target.set_y(source->y);
}
}  // namespace

void SpriteGroup::offsetTransform(std::shared_ptr<PxSprite> sprite, std::shared_ptr<PxPoint> point) {
    copyPoint(sprite->offset, point);
}
void SpriteGroup::originTransform(std::shared_ptr<PxSprite> sprite, std::shared_ptr<PxPoint> point) {
    copyPoint(sprite->origin, point);
}
// The member's scale is replaced, not multiplied: when the group's scale becomes 2, a member at 3
// also becomes 2.
void SpriteGroup::scaleTransform(std::shared_ptr<PxSprite> sprite, std::shared_ptr<PxPoint> point) {
    copyPoint(sprite->scale, point);
}
void SpriteGroup::scrollFactorTransform(std::shared_ptr<PxSprite> sprite, std::shared_ptr<PxPoint> point) {
    copyPoint(sprite->scrollFactor, point);
}

void SpriteGroup::clipRectTransform(std::shared_ptr<PxSprite> sprite, std::shared_ptr<PxRect> rect) {
    if (!rect) {
        sprite->set_clipRect(nullptr);
        return;
    }
    // The group's position plus the rectangle's gives an absolute place, and subtracting the
    // member's position makes it relative to the member. With the group at 100, the member at 130
    // and a rectangle x of 10, the result is -20. Each member gets its own rectangle, since the
    // offsets differ.
    sprite->set_clipRect(PxRect::get(rect->x - sprite->x + x, rect->y - sprite->y + y, rect->width, rect->height));
}

void SpriteGroup::offsetCallback(std::shared_ptr<PxPoint> point) {
    transformChildren(bound<std::shared_ptr<PxPoint>>(&SpriteGroup::offsetTransform), point);
}
void SpriteGroup::originCallback(std::shared_ptr<PxPoint> point) {
    transformChildren(bound<std::shared_ptr<PxPoint>>(&SpriteGroup::originTransform), point);
}
void SpriteGroup::scaleCallback(std::shared_ptr<PxPoint> point) {
    transformChildren(bound<std::shared_ptr<PxPoint>>(&SpriteGroup::scaleTransform), point);
}
void SpriteGroup::scrollFactorCallback(std::shared_ptr<PxPoint> point) {
    transformChildren(bound<std::shared_ptr<PxPoint>>(&SpriteGroup::scrollFactorTransform), point);
}

// Life cycle, update and drawing

void SpriteGroup::kill() {
    Super::kill();
    // The inner group is not in its own member array, so no transform reaches its state and it has
    // to be told directly. The same holds for revive.
    if (group) group->kill();
}

void SpriteGroup::revive() {
    Super::revive();
    if (group) group->revive();
}

// The inner group is held while it walks its members: a member may destroy
// this sprite group (which lets go of the inner group) from its own update.
void SpriteGroup::update(double elapsed) {
    if (auto inner = group) inner->update(elapsed);
    // Read after the members have updated, so a member that changes `moves` affects this same
    // call.
    if (moves) updateMotion(elapsed);
}

void SpriteGroup::draw() {
    if (auto inner = group) inner->draw();
}

bool SpriteGroup::isOnScreen(const std::shared_ptr<PxCamera>& camera) {
    auto list = _sprites;
    // A group with no array, no members or only hidden ones counts as off screen.
    if (!list) return false;
    for (std::size_t i = 0; i < list->size(); ++i) {
        auto m = (*list)[i];
        if (m && m->exists && m->visible && std::static_pointer_cast<PxSprite>(m)->isOnScreen(camera)) return true;
    }
    return false;
}

bool SpriteGroup::overlapsPoint(const std::shared_ptr<PxPoint>& point, bool inScreenSpace,
                                const std::shared_ptr<PxCamera>& camera) {
    // A weak point goes back to its pool after the first test that reads it;
    // the members are asked with a private copy, and the point itself is
    // returned once at the end.
    std::shared_ptr<PxPoint> asked = point;
    if (point && point->_weak) asked = PxPoint::get(point->x, point->y);
    bool result = false;
    if (auto list = _sprites) {
        for (std::size_t i = 0; i < list->size() && !result; ++i) {
            auto m = (*list)[i];
            if (m && m->exists && m->visible &&
                std::static_pointer_cast<PxSprite>(m)->overlapsPoint(asked, inScreenSpace, camera))
                result = true;
        }
    }
    // The pointers differ only when a copy was taken, so a point that is not weak stays with the
    // caller.
    if (asked != point) {
        asked->put();
        point->putIfWeak();
    }
    return result;
}

void SpriteGroup::reset(double x_, double y_) {
    // Reviving comes first because setPosition passes over members that do not exist.
    revive();
    setPosition(x_, y_);
    auto list = _sprites;
    if (!list) return;
    for (std::size_t i = 0; i < list->size(); ++i)
        if (auto m = (*list)[i]) std::static_pointer_cast<PxSprite>(m)->reset(x_, y_);
}

void SpriteGroup::setPosition(double x_, double y_) {
    // Both differences are taken before anything is stored. Going from x 10 to 25 gives 15, which
    // moves a member from 40 to 55.
    const double dx = x_ - x;
    const double dy = y_ - y;
    multiTransformChildren({bound<double>(&SpriteGroup::xTransform), bound<double>(&SpriteGroup::yTransform)},
                           {dx, dy});
    // The members have already moved, so the setters may only store; without the flag they would
    // shift the members a second time.
    _skipTransformChildren = true;
    set_x(x_);
    set_y(y_);
    _skipTransformChildren = false;
}

// Setters that carry changes over

double SpriteGroup::set_x(double value) {
    // While the group does not exist, the new x is stored and the members stay where they are.
    // Otherwise members that do not exist themselves are moved too, unlike in setPosition.
    if (!_skipTransformChildren && exists && value != x)
        transformChildren(bound<double>(&SpriteGroup::xTransform), value - x);
    return x = value;
}

double SpriteGroup::set_y(double value) {
    if (!_skipTransformChildren && exists && value != y)
        transformChildren(bound<double>(&SpriteGroup::yTransform), value - y);
    return y = value;
}

double SpriteGroup::set_angle(double value) {
    // Carries the difference, so members keep their angles relative to each other: from 30 to 45,
    // each gains 15.
    if (exists && value != angle) transformChildren(bound<double>(&SpriteGroup::angleTransform), value - angle);
    return angle = value;
}

double SpriteGroup::set_alpha(double value) {
    // Clamping before the comparison means that assigning 1.5 to a group at 1 counts as no change.
    const double next = std::clamp(value, 0.0, 1.0);
    if (exists && next != alpha) {
        // An old alpha of 0 cannot serve as a divisor, so the members take the new value outright
        // and lose their differences. Otherwise they are scaled: from 0.5 to 0.25 the factor is
        // 0.5, and a member at 0.8 goes to 0.4.
        if (directAlpha || alpha == 0)
            transformChildren(bound<double>(&SpriteGroup::directAlphaTransform), next);
        else
            transformChildren(bound<double>(&SpriteGroup::alphaTransform), next / alpha);
    }
    return alpha = next;
}

PxColor SpriteGroup::set_color(PxColor value) {
    if (exists && static_cast<std::int32_t>(value) != static_cast<std::int32_t>(color))
        transformChildren(bound<PxColor>(&SpriteGroup::gColorTransform), value);
    return color = value;
}

platform::OptionalBlendMode SpriteGroup::set_blend(platform::OptionalBlendMode value) {
    if (exists && value != blend)
        transformChildren(bound<platform::OptionalBlendMode>(&SpriteGroup::blendTransform), value);
    return blend = value;
}

bool SpriteGroup::set_flipX(bool value) {
    // Members are set to the value, not toggled. Assigning the value the group already has carries
    // nothing over, so a member that was changed on its own keeps its setting.
    if (exists && value != flipX) transformChildren(bound<bool>(&SpriteGroup::flipXTransform), value);
    return flipX = value;
}

bool SpriteGroup::set_flipY(bool value) {
    if (exists && value != flipY) transformChildren(bound<bool>(&SpriteGroup::flipYTransform), value);
    return flipY = value;
}

bool SpriteGroup::set_moves(bool value) {
    if (exists && value != moves) transformChildren(bound<bool>(&SpriteGroup::movesTransform), value);
    return moves = value;
}

bool SpriteGroup::set_immovable(bool value) {
    if (exists && value != immovable) transformChildren(bound<bool>(&SpriteGroup::immovableTransform), value);
    return immovable = value;
}

bool SpriteGroup::set_visible(bool value) {
    if (exists && value != visible) transformChildren(bound<bool>(&SpriteGroup::visibleTransform), value);
    return PxBasic::set_visible(value);
}

bool SpriteGroup::set_active(bool value) {
    if (exists && value != active) transformChildren(bound<bool>(&SpriteGroup::activeTransform), value);
    return PxBasic::set_active(value);
}

// One enabled side is enough to count as solid, and bits outside ANY are ignored.
bool SpriteGroup::isSolid() const { return (allowCollisions & ANY) > NONE; }

bool SpriteGroup::set_solid(bool value) {
    // A group with only some sides enabled already counts as solid, so setting true passes nothing
    // to the members.
    if (exists && value != isSolid()) transformChildren(bound<bool>(&SpriteGroup::solidTransform), value);
    return PxObject::set_solid(value);
}

bool SpriteGroup::set_exists(bool value) {
    // There is no test of `exists` here, unlike in most setters: with one, a group that had been
    // switched off could not switch its members back on.
    if (value != exists) transformChildren(bound<bool>(&SpriteGroup::existsTransform), value);
    return PxBasic::set_exists(value);
}

bool SpriteGroup::set_alive(bool value) {
    if (value != alive) transformChildren(bound<bool>(&SpriteGroup::aliveTransform), value);
    return PxBasic::set_alive(value);
}

std::shared_ptr<PxCameraList> SpriteGroup::set_cameras(std::shared_ptr<PxCameraList> list) {
    // Lists are compared by pointer, so editing the current list in place and assigning it again
    // is not seen as a change. The list is moved from only in the return, because the transform
    // still needs it.
    if (list != get_cameras())
        transformChildren(bound<std::shared_ptr<PxCameraList>>(&SpriteGroup::camerasTransform), list);
    return PxBasic::set_cameras(std::move(list));
}

std::shared_ptr<PxRect> SpriteGroup::set_clipRect(const std::shared_ptr<PxRect>& rect) {
    // No comparison with the old rectangle is made, so assigning the same one again after editing
    // it recomputes the members' rectangles.
    if (exists) transformChildren(bound<std::shared_ptr<PxRect>>(&SpriteGroup::clipRectTransform), rect);
    return PxSprite::set_clipRect(rect);
}

// Size: the members' extent

double SpriteGroup::set_width(double value) { return value; }
// The argument is handed back although nothing is stored, so a later get_height can return a
// different number.
double SpriteGroup::set_height(double value) { return value; }

namespace {
// (largest start + size) - (smallest start) over the non-null members.
template <class Start, class Size>
double extent(const std::shared_ptr<PxTypedGroup<PxBasic>::MemberList>& list, std::int32_t length, Start start,
              Size size) {
    // An empty group has size 0. For members at 10 with width 20 and at 50 with width 5, `lo` is
    // 10 and `hi` is 55, which gives 45. Members that do not exist or are hidden count as well.
    if (!list || length == 0) return 0;
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    for (const auto& m : *list) {
        if (!m) continue;
        const auto& sprite = static_cast<const PxSprite&>(*m);
        lo = std::min(lo, start(sprite));
        hi = std::max(hi, start(sprite) + size(sprite));
    }
    // If every slot is null, `lo` is still plus infinity and `hi` minus infinity, and the test
    // turns that into 0.
    return lo <= hi ? hi - lo : 0;
}
}  // namespace

double SpriteGroup::get_width() const {
    return extent(_sprites, get_length(), [](const PxSprite& s) { return s.x; },
                  [](const PxSprite& s) { return s.get_width(); });
}

double SpriteGroup::get_height() const {
    return extent(_sprites, get_length(), [](const PxSprite& s) { return s.y; },
                  [](const PxSprite& s) { return s.get_height(); });
}

// No picture of its own

PxSprite& SpriteGroup::loadGraphic(const lang::Dynamic&, bool, std::int32_t, std::int32_t, bool,
                                   const std::optional<std::string>&) {
    // Returning the group itself lets chained calls go on working although nothing was loaded.
    return *this;
}

PxSprite& SpriteGroup::loadRotatedGraphic(const lang::Dynamic&, std::int32_t, std::int32_t, bool, bool,
                                          const std::optional<std::string>&) {
    return *this;
}

PxSprite& SpriteGroup::makeGraphic(std::int32_t, std::int32_t, PxColor, bool, const std::optional<std::string>&) {
    return *this;
}

// The empty bodies keep the base class's picture handling from running on a group that has no
// frame or pixels.
void SpriteGroup::resetHelpers() {}
void SpriteGroup::updateColorTransform() {}
void SpriteGroup::calcFrame(bool) {}
void SpriteGroup::stamp(const std::shared_ptr<PxSprite>&, std::int32_t, std::int32_t) {}
std::shared_ptr<platform::BitmapData> SpriteGroup::get_pixels() const { return nullptr; }
std::shared_ptr<platform::BitmapData> SpriteGroup::set_pixels(const std::shared_ptr<platform::BitmapData>& pixels) {
    // Handing the argument back gives the assignment its usual value, while get_pixels goes on
    // returning null.
    return pixels;
}
std::shared_ptr<PxFrame> SpriteGroup::set_frame(const std::shared_ptr<PxFrame>& value) { return value; }
std::shared_ptr<PxFramesCollection> SpriteGroup::set_frames(const std::shared_ptr<PxFramesCollection>& value) {
    return value;
}
