#pragma once

#include "lang/ClassInfo.h"
#include "lang/Function.h"
#include "pxl/PxSprite.h"
#include "pxl/group/PxTypedGroup.h"

#include <cassert>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

class PxCamera;
class PxPoint;
class PxRect;

template <class T>
class PxTypedSpriteGroup;

// A sprite made of sprites. It draws nothing of its own: it holds a group of
// member sprites placed relative to it and behaves towards the rest of the
// system as one sprite. Adding a sprite shifts it by the group's position;
// later changes of the group's position, angle, alpha, colour, flags,
// cameras, offset, origin, scale and scroll factor are carried over to every
// member through the member's own setter (nested sprite groups pass them on
// down). Width and height are the members' extent and are never stored.
//
// This is the sprite group of PxSprite members, which carries all of the
// behaviour; PxTypedSpriteGroup<T> adds typed access for a narrower member
// type. Until `init` has finished (inside `initVars`) and after `destroy`,
// `group` is null and no change is carried over.
template <>
class PxTypedSpriteGroup<PxSprite> : public PxSprite {
    LANG_CLASS(PxTypedSpriteGroup, PxSprite)

public:
    template <class V>
    using Transform = lang::Func<void(std::shared_ptr<PxSprite>, V)>;
    using MemberList = PxTypedGroup<PxBasic>::MemberList;

    // The members; null after destroy.
    std::shared_ptr<PxTypedGroup<PxSprite>> group;
    // When true, a change of the group's alpha sets every member's alpha to
    // the new value instead of scaling it.
    bool directAlpha = false;
    // While true, set_x and set_y store without moving the members.
    bool _skipTransformChildren = false;
    // The inner group's member array itself (not a copy).
    std::shared_ptr<MemberList> _sprites;

    // Moves the sprite by the group's position, scales its alpha by the
    // group's, gives it the group's scroll factor, camera list and clip
    // rectangle, then hands it to the inner group. Returns what the inner
    // group returns; a null sprite gives null and changes nothing.
    virtual std::shared_ptr<PxSprite> add(const std::shared_ptr<PxSprite>& sprite);
    // Moves the sprite back by the group's position and clears its camera
    // list (even when it is not a member), then removes it from the inner
    // group. Alpha, scroll factor and clip rectangle are not restored.
    virtual std::shared_ptr<PxSprite> remove(const std::shared_ptr<PxSprite>& sprite, bool splice = false);
    // The preparation step of `add`.
    void preAdd(const std::shared_ptr<PxSprite>& sprite);
    // A reusable member from the inner group; a newly made one is prepared
    // as by `add`.
    std::shared_ptr<PxSprite> recycle(const lang::ClassInfo* objectClass = nullptr,
                                      lang::Func<std::shared_ptr<PxSprite>()> factory = nullptr, bool force = false,
                                      bool revive = true);
    // Empties the inner group; members are neither moved nor destroyed.
    void clear();

    std::shared_ptr<MemberList> get_members() const { return group ? group->members : nullptr; }
    std::int32_t get_length() const { return group ? group->length : 0; }
    std::int32_t get_maxSize() const { return group ? group->maxSize : 0; }
    std::int32_t set_maxSize(std::int32_t size) { return group ? group->set_maxSize(size) : size; }
    // The member at `index`, or null for a free slot or an index out of range.
    std::shared_ptr<PxSprite> memberAt(std::int32_t index) const { return group ? group->memberAt(index) : nullptr; }

    // Calls `function(member, value)` for every non-null member, existing or
    // not; nothing while `group` is null.
    template <class V>
    void transformChildren(const Transform<V>& function, V value) {
        if (!group) return;
        auto list = _sprites;
        if (!list) return;
        for (std::size_t i = 0; i < list->size(); ++i)
            if (auto m = (*list)[i]) function(std::static_pointer_cast<PxSprite>(m), value);
    }
    // Applies functions[i] with values[i], in order, to every existing
    // member; nothing when there are more functions than values.
    void multiTransformChildren(const std::vector<Transform<double>>& functions, const std::vector<double>& values);

    // Member transforms: each sets one property of `sprite` through its setter.
    void xTransform(std::shared_ptr<PxSprite> sprite, double dx);
    void yTransform(std::shared_ptr<PxSprite> sprite, double dy);
    void angleTransform(std::shared_ptr<PxSprite> sprite, double dAngle);
    // Scales the member's alpha by `factor`; a transparent member stays
    // transparent.
    void alphaTransform(std::shared_ptr<PxSprite> sprite, double factor);
    void directAlphaTransform(std::shared_ptr<PxSprite> sprite, double alpha);
    void gColorTransform(std::shared_ptr<PxSprite> sprite, PxColor color);
    void blendTransform(std::shared_ptr<PxSprite> sprite, platform::OptionalBlendMode blend);
    void flipXTransform(std::shared_ptr<PxSprite> sprite, bool flipX);
    void flipYTransform(std::shared_ptr<PxSprite> sprite, bool flipY);
    void movesTransform(std::shared_ptr<PxSprite> sprite, bool moves);
    void immovableTransform(std::shared_ptr<PxSprite> sprite, bool immovable);
    void visibleTransform(std::shared_ptr<PxSprite> sprite, bool visible);
    void activeTransform(std::shared_ptr<PxSprite> sprite, bool active);
    void solidTransform(std::shared_ptr<PxSprite> sprite, bool solid);
    void aliveTransform(std::shared_ptr<PxSprite> sprite, bool alive);
    void existsTransform(std::shared_ptr<PxSprite> sprite, bool exists);
    void camerasTransform(std::shared_ptr<PxSprite> sprite, std::shared_ptr<PxCameraList> cameras);
    // The member's point takes the group's point, x then y.
    void offsetTransform(std::shared_ptr<PxSprite> sprite, std::shared_ptr<PxPoint> offset);
    void originTransform(std::shared_ptr<PxSprite> sprite, std::shared_ptr<PxPoint> origin);
    void scaleTransform(std::shared_ptr<PxSprite> sprite, std::shared_ptr<PxPoint> scale);
    void scrollFactorTransform(std::shared_ptr<PxSprite> sprite, std::shared_ptr<PxPoint> scrollFactor);
    // The group's rectangle, relative to the group's position, re-expressed
    // relative to the member's position (a new pooled rectangle); null
    // clears the member's.
    void clipRectTransform(std::shared_ptr<PxSprite> sprite, std::shared_ptr<PxRect> rect);

    // Called by the group's callback points after every change.
    void offsetCallback(std::shared_ptr<PxPoint> point);
    void originCallback(std::shared_ptr<PxPoint> point);
    void scaleCallback(std::shared_ptr<PxPoint> point);
    void scrollFactorCallback(std::shared_ptr<PxPoint> point);

    // Lets PxTypedGroup::resolveGroup find a sprite group's inner group.
    static void installGroupResolver();

    void destroy() override;
    // The PxBasic kill (carried over), then the inner group's.
    void kill() override;
    void revive() override;
    // The members' update, then the group's own motion when `moves`.
    void update(double elapsed) override;
    // The members only.
    void draw() override;
    bool set_visible(bool value) override;
    bool set_active(bool value) override;
    bool set_exists(bool value) override;
    bool set_alive(bool value) override;
    std::shared_ptr<PxCameraList> set_cameras(std::shared_ptr<PxCameraList> list) override;

    void initVars() override;
    // True at the first existing, visible member that overlaps the point.
    bool overlapsPoint(const std::shared_ptr<PxPoint>& point, bool inScreenSpace = false,
                       const std::shared_ptr<PxCamera>& camera = nullptr) override;
    // Revives the group, moves it to (x, y), then resets every member there.
    void reset(double x, double y) override;
    // True when an existing, visible member is on screen.
    bool isOnScreen(const std::shared_ptr<PxCamera>& camera = nullptr) override;
    // Moves only the existing members by the change, then stores x and y.
    void setPosition(double x = 0, double y = 0) override;
    double set_x(double value) override;
    double set_y(double value) override;
    // Store nothing: the size is the members' extent.
    double set_width(double value) override;
    double set_height(double value) override;
    double get_width() const override;
    double get_height() const override;
    bool set_solid(bool value) override;
    double set_angle(double value) override;
    bool set_moves(bool value) override;
    bool set_immovable(bool value) override;

    // A sprite group has no picture of its own: these load, make, paint and
    // store nothing.
    PxSprite& loadGraphic(const lang::Dynamic& source, bool animated = false, std::int32_t frameWidth = 0,
                          std::int32_t frameHeight = 0, bool unique = false,
                          const std::optional<std::string>& key = std::nullopt) override;
    PxSprite& loadRotatedGraphic(const lang::Dynamic& source, std::int32_t rotations = 16, std::int32_t frame = -1,
                                 bool antialiasing = false, bool autoBuffer = false,
                                 const std::optional<std::string>& key = std::nullopt) override;
    PxSprite& makeGraphic(std::int32_t width, std::int32_t height, PxColor color = PxColor(0xFFFFFFFFu),
                          bool unique = false, const std::optional<std::string>& key = std::nullopt) override;
    void resetHelpers() override;
    void updateColorTransform() override;
    void calcFrame(bool runOnCpp = false) override;
    void stamp(const std::shared_ptr<PxSprite>& brush, std::int32_t x = 0, std::int32_t y = 0) override;
    std::shared_ptr<platform::BitmapData> get_pixels() const override;
    std::shared_ptr<platform::BitmapData> set_pixels(const std::shared_ptr<platform::BitmapData>& pixels) override;
    std::shared_ptr<PxFrame> set_frame(const std::shared_ptr<PxFrame>& value) override;
    std::shared_ptr<PxFramesCollection> set_frames(const std::shared_ptr<PxFramesCollection>& frames) override;

    // Alpha is clamped to 0..1; members are scaled by new / old, or all set
    // to the new value with `directAlpha` or when the old alpha was 0.
    double set_alpha(double value) override;
    PxColor set_color(PxColor value) override;
    platform::OptionalBlendMode set_blend(platform::OptionalBlendMode value) override;
    std::shared_ptr<PxRect> set_clipRect(const std::shared_ptr<PxRect>& rect) override;
    bool set_flipX(bool value) override;
    bool set_flipY(bool value) override;

protected:
    PxTypedSpriteGroup() = default;
    void init(double x = 0, double y = 0, std::int32_t maxSize = 0);

private:
    template <class V, class M>
    Transform<V> bound(M PxTypedSpriteGroup::*m) {
        return Transform<V>::method(this, m);
    }
    // Whether collisions are enabled (any side).
    bool isSolid() const;
};

// A sprite group whose members are all of type T (a PxSprite subclass); the
// typed operations go through the virtual ones of the base.
template <class T>
class PxTypedSpriteGroup : public PxTypedSpriteGroup<PxSprite> {
    static_assert(std::is_base_of_v<PxSprite, T>);
    friend struct ::lang::Access;

public:
    using Super = PxTypedSpriteGroup<PxSprite>;

    // All typed sprite groups share the runtime class of the sprite group.
    static lang::ClassInfo& staticClass() { return Super::staticClass(); }

    using Super::add;
    using Super::memberAt;
    using Super::remove;
    std::shared_ptr<T> add(const std::shared_ptr<T>& sprite) {
        return cast(static_cast<Super&>(*this).add(std::static_pointer_cast<PxSprite>(sprite)));
    }
    std::shared_ptr<T> remove(const std::shared_ptr<T>& sprite, bool splice = false) {
        return cast(static_cast<Super&>(*this).remove(std::static_pointer_cast<PxSprite>(sprite), splice));
    }
    std::shared_ptr<T> recycleTyped(const lang::ClassInfo* objectClass = nullptr,
                                    lang::Func<std::shared_ptr<T>()> factory = nullptr, bool force = false,
                                    bool revive = true) {
        assert(!objectClass || objectClass->isSubclassOf(T::staticClass()));
        lang::Func<std::shared_ptr<PxSprite>()> f;
        if (factory) f = [factory]() -> std::shared_ptr<PxSprite> { return factory(); };
        return cast(Super::recycle(objectClass, f, force, revive));
    }
    std::shared_ptr<T> memberAtTyped(std::int32_t index) const { return cast(Super::memberAt(index)); }

protected:
    PxTypedSpriteGroup() = default;
    void init(double x = 0, double y = 0, std::int32_t maxSize = 0) { Super::init(x, y, maxSize); }

private:
    static std::shared_ptr<T> cast(const std::shared_ptr<PxSprite>& m) {
        assert(!m || std::dynamic_pointer_cast<T>(m));
        return std::static_pointer_cast<T>(m);
    }
};
