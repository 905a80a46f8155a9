/*
 * Steps through a list of frame numbers by elapsed time. play picks direction and start, update
 * gathers time and moves on, and both go through set_curFrame, which settles the position, passes
 * its frame number to the base class and reports the end to the controller's finish callback.
 * Positions are stored in list order, so reversed play counts them down.
 */
#include "pxl/animation/PxAnimation.h"

#include "pxl/PxG.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/math/PxRandom.h"

LANG_DEFINE_CLASS(PxAnimation, "pxl.animation.PxAnimation", [](lang::ClassInfo& c) {
    c.property("frameRate", &PxAnimation::frameRate, &PxAnimation::set_frameRate);
    c.property("curFrame", &PxAnimation::curFrame, &PxAnimation::set_curFrame);
    c.field("finished", &PxAnimation::finished);
    c.field("paused", &PxAnimation::paused);
    c.field("looped", &PxAnimation::looped);
    c.field("reversed", &PxAnimation::reversed);
    c.field("flipX", &PxAnimation::flipX);
    c.field("flipY", &PxAnimation::flipY);
    c.accessor("numFrames", &PxAnimation::get_numFrames);
})

void PxAnimation::init(const std::shared_ptr<PxAnimationController>& parent_, std::string name_,
                       std::shared_ptr<FrameList> frames_, double frameRate_, bool looped_, bool flipX_,
                       bool flipY_) {
    Super::init(parent_, std::move(name_));
    set_frameRate(frameRate_);
    frames = std::move(frames_);
    looped = looped_;
    flipX = flipX_;
    flipY = flipY_;
}

std::int32_t PxAnimation::get_numFrames() const {
    return frames ? static_cast<std::int32_t>(frames->size()) : 0;
}

double PxAnimation::set_frameRate(double value) {
    delay = 0;
    frameRate = value;
    if (value > 0) delay = 1.0 / value;
    return value;
}

void PxAnimation::fireFinished() {
    if (!finished) return;
    auto p = parent.lock();
    if (p && p->finishCallback) p->finishCallback(name);
}

std::int32_t PxAnimation::set_curFrame(std::int32_t value) {
    std::int32_t last = get_numFrames() - 1;
    // `adjusted` is the distance from the start in playing direction. With 4 frames in reverse,
    // value 3 gives 0 and value 0 gives 3; the step to -1 gives 4, past the end, so an animation
    // without loop finishes on position 0. Reaching the last frame does not finish it yet: that
    // frame keeps its full delay.
    std::int32_t adjusted = reversed ? last - value : value;
    if (adjusted < 0) {
        curFrame = PxG::random->int_(0, last);
    } else if (!looped && adjusted > last) {
        finished = true;
        curFrame = reversed ? 0 : last;
    } else {
        curFrame = value;
    }
    // A looped animation moved beyond its end from outside reads frame 0.
    std::int32_t number = 0;
    if (frames && curFrame >= 0 && curFrame < static_cast<std::int32_t>(frames->size()))
        number = (*frames)[static_cast<std::size_t>(curFrame)];
    set_curIndex(number);
    fireFinished();
    return value;
}

void PxAnimation::play(bool force, bool reverse, std::int32_t frame) {
    if (!force && !finished && reverse == reversed) {
        paused = false;
        return;
    }
    reversed = reverse;
    paused = false;
    _frameTimer = 0;
    // A rate of 0 or less gives delay 0: the start frame is shown and the animation counts as
    // finished at once.
    finished = delay == 0;
    std::int32_t last = get_numFrames() - 1;
    if (frame < 0) {
        set_curFrame(PxG::random->int_(0, last));
    } else {
        if (frame > last) frame = last;
        // With 4 frames in reverse, position 1 becomes 2. Clamping comes first, so the result
        // stays in the list.
        if (reversed) frame = last - frame;
        set_curFrame(frame);
    }
    fireFinished();
}

void PxAnimation::restart() {
    play(true, reversed, 0);
}

void PxAnimation::stop() {
    // Set directly, so the finish callback is not called.
    finished = true;
    paused = true;
}

void PxAnimation::pause() {
    paused = true;
}

void PxAnimation::update(double elapsed) {
    if (delay == 0 || finished || paused) return;
    _frameTimer += elapsed;
    // A callback may change the frame rate or destroy the animation while
    // stepping; a rate dropped to 0 ends the loop instead of spinning on it.
    while (_frameTimer > delay && !finished && delay > 0 && frames) {
        // Time left over is kept: with a delay of 0.1, an update of 0.25 makes two steps and
        // leaves 0.05.
        _frameTimer -= delay;
        std::int32_t last = get_numFrames() - 1;
        std::int32_t next;
        if (reversed)
            next = (looped && curFrame == 0) ? last : curFrame - 1;
        else
            next = (looped && curFrame == last) ? 0 : curFrame + 1;
        set_curFrame(next);
    }
}

void PxAnimation::destroy() {
    frames.reset();
    name.clear();
    Super::destroy();
}
