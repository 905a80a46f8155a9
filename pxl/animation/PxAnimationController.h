#pragma once

#include "lang/ClassInfo.h"
#include "lang/Function.h"
#include "lang/Object.h"
#include "pxl/util/IPxDestroyable.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PxAnimation;
class PxPrerotatedAnimation;
class PxSprite;

// Every sprite's `animation`: keeps the sprite's named frame animations,
// plays one at a time, advances it each step and shows the frame it selects
// by setting `frameIndex`. Can also hold one angle-driven animation.
class PxAnimationController : public lang::Object, public IPxDestroyable {
    LANG_CLASS(PxAnimationController, lang::Object)

public:
    using AnimationMap = std::map<std::string, std::shared_ptr<PxAnimation>>;
    // (animation name or none, frame number in the animation, frame index)
    using FrameCallback = lang::Func<void(const std::optional<std::string>&, std::int32_t, std::int32_t)>;
    using FinishCallback = lang::Func<void(const std::string&)>;

    // Position in the sprite's frame collection of the frame last shown;
    // write it through `set_frameIndex`.
    std::int32_t frameIndex = -1;
    // Called after every accepted `frameIndex` write.
    FrameCallback callback;
    // Called by an animation that is finished.
    FinishCallback finishCallback;
    // The owning sprite, held weakly.
    std::weak_ptr<PxSprite> _sprite;
    std::shared_ptr<PxAnimation> _curAnim;
    // Animations by name (exact, case-sensitive); null after `destroy`.
    std::shared_ptr<AnimationMap> _animations;
    std::shared_ptr<PxPrerotatedAnimation> _prerotated;

    // Adds an animation of the frames below the sprite's frame count (the
    // caller's list is copied before anything is removed from it). Nothing is
    // added when no frame is left. Replaces an animation of the same name.
    void add(const std::string& name, std::shared_ptr<std::vector<std::int32_t>> frames,
             double frameRate = 30, bool looped = true, bool flipX = false, bool flipY = false);
    void add(const std::string& name, std::vector<std::int32_t> frames, double frameRate = 30,
             bool looped = true, bool flipX = false, bool flipY = false);
    void add(const std::string& name, std::initializer_list<std::int32_t> frames, double frameRate = 30,
             bool looped = true, bool flipX = false, bool flipY = false);
    // Plays the animation stored under `name`; none stops the current one.
    // An unknown name changes nothing.
    void play(const std::optional<std::string>& name, bool force = false, bool reverse = false,
              std::int32_t frame = 0);
    // Advances the current animation, or else sets the prerotated
    // animation's angle from the sprite.
    void update(double elapsed);
    // Shows frame `value` modulo the sprite's frame count (sign kept; a
    // negative index shows the sprite's first frame). Does nothing while the
    // sprite has no frames.
    std::int32_t set_frameIndex(std::int32_t value);

    // The stored animation of that name, or null.
    std::shared_ptr<PxAnimation> getByName(const std::string& name) const;
    const std::shared_ptr<PxAnimation>& get_curAnim() const { return _curAnim; }
    // The current animation's name; none without a current animation.
    std::optional<std::string> get_name() const;
    // True without a current animation.
    bool get_finished() const;
    // Pauses or resumes the current animation, if any.
    bool set_paused(bool value);
    // The sprite's frame count.
    std::int32_t get_frames() const;

    void clearAnimations();
    void clearPrerotated();
    void destroyAnimations();
    // Drops every animation, then makes a prerotated animation that reports
    // to `controller` (this one when null), stepped by the sprite's
    // `bakedRotationAngle`, at the sprite's angle.
    void createPrerotated(std::shared_ptr<PxAnimationController> controller = nullptr);
    void destroy() override;

protected:
    PxAnimationController() = default;
    void init(const std::shared_ptr<PxSprite>& sprite);
};
