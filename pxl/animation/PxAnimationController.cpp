/*
 * Holds a sprite's named animations, lets one of them be current and turns frame numbers into the
 * sprite's frame. add checks against the sprite's frame count, so the frames must be loaded before
 * it. play picks the current animation by name, and update steps it or, with none current, passes
 * the sprite's angle to the pre-rotated one. set_frameIndex writes the frame to the sprite and
 * then informs `callback`. The sprite is held weakly and may be gone.
 */
#include "pxl/animation/PxAnimationController.h"

#include "pxl/PxSprite.h"
#include "pxl/animation/PxAnimation.h"
#include "pxl/animation/PxPrerotatedAnimation.h"
#include "pxl/graphics/frames/PxFrame.h"
#include "pxl/graphics/frames/PxFramesCollection.h"

LANG_DEFINE_CLASS(PxAnimationController, "pxl.animation.PxAnimationController", [](lang::ClassInfo& c) {
    c.property("frameIndex", &PxAnimationController::frameIndex, &PxAnimationController::set_frameIndex);
    c.accessor("finished", &PxAnimationController::get_finished);
    c.accessor("frames", &PxAnimationController::get_frames);
})

void PxAnimationController::init(const std::shared_ptr<PxSprite>& sprite) {
    Super::init();
    _sprite = sprite;
    frameIndex = -1;
    _animations = std::make_shared<AnimationMap>();
}

void PxAnimationController::add(const std::string& name, std::vector<std::int32_t> frames, double frameRate,
                                bool looped, bool flipX, bool flipY) {
    add(name, std::make_shared<std::vector<std::int32_t>>(std::move(frames)), frameRate, looped, flipX, flipY);
}

void PxAnimationController::add(const std::string& name, std::initializer_list<std::int32_t> frames,
                                double frameRate, bool looped, bool flipX, bool flipY) {
    add(name, std::vector<std::int32_t>(frames), frameRate, looped, flipX, flipY);
}

void PxAnimationController::add(const std::string& name, std::shared_ptr<std::vector<std::int32_t>> frames,
                                double frameRate, bool looped, bool flipX, bool flipY) {
    auto sprite = _sprite.lock();
    std::int32_t numFrames = sprite ? sprite->numFrames : 0;
    if (!frames) return;
    bool copied = false;
    // Backwards, so an erase does not shift the entries still to visit. The first number out of
    // range swaps in a copy, which leaves the caller's list untouched; with 4 frames, {0, 5, 2}
    // becomes {0, 2}. Without a sprite the count is 0, so frame numbers from 0 up are all dropped.
    for (std::size_t i = frames->size(); i-- > 0;) {
        if ((*frames)[i] >= numFrames) {
            if (!copied) {
                frames = std::make_shared<std::vector<std::int32_t>>(*frames);
                copied = true;
            }
            frames->erase(frames->begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // An empty list registers nothing, and an earlier animation of that name stays. Otherwise the
    // map entry is replaced, while a current animation of that name goes on with its old object
    // until the next play.
    if (frames->empty() || !_animations) return;
    (*_animations)[name] =
        lang::make<PxAnimation>(lang::self(this), name, std::move(frames), frameRate, looped, flipX, flipY);
}

std::shared_ptr<PxAnimation> PxAnimationController::getByName(const std::string& name) const {
    if (!_animations) return nullptr;
    auto it = _animations->find(name);
    return it == _animations->end() ? nullptr : it->second;
}

void PxAnimationController::play(const std::optional<std::string>& name, bool force, bool reverse,
                                 std::int32_t frame) {
    if (!name) {
        if (_curAnim) {
            _curAnim->stop();
            _curAnim.reset();
        }
        return;
    }
    auto anim = getByName(*name);
    // An unknown name changes nothing: the current animation plays on.
    if (!anim) return;
    // These stay false when nothing was current or the same name is played again, so a mirrored
    // animation then marks the sprite dirty each time.
    bool oldFlipX = false;
    bool oldFlipY = false;
    if (_curAnim && _curAnim->name != *name) {
        oldFlipX = _curAnim->flipX;
        oldFlipY = _curAnim->flipY;
        _curAnim->stop();
    }
    // Set before play, which may call the finish callback: the callback then finds the new
    // animation as the current one.
    _curAnim = anim;
    anim->play(force, reverse, frame);
    // A finish callback may have switched or cleared the current animation.
    if (_curAnim && (_curAnim->flipX != oldFlipX || _curAnim->flipY != oldFlipY)) {
        if (auto sprite = _sprite.lock()) sprite->dirty = true;
    }
}

void PxAnimationController::update(double elapsed) {
    if (_curAnim) {
        auto anim = _curAnim;  // kept alive while it steps
        anim->update(elapsed);
    } else if (_prerotated) {
        if (auto sprite = _sprite.lock()) _prerotated->set_angle(sprite->angle);
    }
}

std::int32_t PxAnimationController::set_frameIndex(std::int32_t value) {
    auto sprite = _sprite.lock();
    if (!sprite || !sprite->frames || sprite->numFrames <= 0) return frameIndex;
    // Numbers past the end wrap: with 4 frames, 6 shows frame 2.
    std::int32_t index = value % sprite->numFrames;
    const auto& list = sprite->frames->frames;
    std::shared_ptr<PxFrame> frame;
    if (index >= 0 && static_cast<std::size_t>(index) < list.size()) frame = list[static_cast<std::size_t>(index)];
    sprite->set_frame(frame);
    frameIndex = index;
    if (callback) {
        std::optional<std::string> animName;
        std::int32_t frameNumber = index;
        // With a current animation the callback gets the position in its list beside the sprite's
        // frame index; without one, both numbers are the index and the name is empty.
        if (_curAnim) {
            animName = _curAnim->name;
            frameNumber = _curAnim->curFrame;
        }
        callback(animName, frameNumber, index);
    }
    return frameIndex;
}

std::optional<std::string> PxAnimationController::get_name() const {
    if (!_curAnim) return std::nullopt;
    return _curAnim->name;
}

bool PxAnimationController::get_finished() const {
    return _curAnim ? _curAnim->finished : true;
}

// Clearing the flag does not revive a finished animation; that takes another play.
bool PxAnimationController::set_paused(bool value) {
    if (_curAnim) {
        if (value)
            _curAnim->pause();
        else
            _curAnim->paused = false;
    }
    return value;
}

std::int32_t PxAnimationController::get_frames() const {
    auto sprite = _sprite.lock();
    return sprite ? sprite->numFrames : 0;
}

void PxAnimationController::clearAnimations() {
    if (_animations) {
        for (auto& [name, anim] : *_animations) {
            if (anim) anim->destroy();
        }
    }
    _animations = std::make_shared<AnimationMap>();
    _curAnim.reset();
}

void PxAnimationController::clearPrerotated() {
    if (_prerotated) _prerotated->destroy();
    _prerotated.reset();
}

void PxAnimationController::destroyAnimations() {
    clearAnimations();
    clearPrerotated();
}

void PxAnimationController::createPrerotated(std::shared_ptr<PxAnimationController> controller) {
    // The named animations have to go first: update prefers a current one and would not pass the
    // angle on.
    destroyAnimations();
    if (!controller) controller = lang::self(this);
    auto controllerSprite = controller->_sprite.lock();
    double baked = controllerSprite ? controllerSprite->bakedRotationAngle : 0;
    _prerotated = lang::make<PxPrerotatedAnimation>(controller, baked);
    if (auto sprite = _sprite.lock()) _prerotated->set_angle(sprite->angle);
}

void PxAnimationController::destroy() {
    destroyAnimations();
    // destroyAnimations left a fresh map; with null in its place, add registers nothing and
    // getByName finds nothing from here on.
    _animations.reset();
    callback = nullptr;
    // Not used again: dropping the finish callback too lets closures that
    // hold the owner go.
    finishCallback = nullptr;
    _sprite.reset();
}
