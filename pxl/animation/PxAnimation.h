#pragma once

#include "pxl/animation/PxBaseAnimation.h"

#include <cstdint>
#include <memory>
#include <vector>

// A list of frame numbers played at a frame rate, forwards or backwards,
// once or in a loop, optionally drawn mirrored. Made by the controller's
// `add`; advanced by the controller's `update`.
class PxAnimation : public PxBaseAnimation {
    LANG_CLASS(PxAnimation, PxBaseAnimation)

public:
    using FrameList = std::vector<std::int32_t>;

    // Frames per second; written through `set_frameRate`.
    double frameRate = 0;
    // Position in `frames` of the frame shown.
    std::int32_t curFrame = 0;
    // Seconds per frame: 1 / frameRate when the rate is above 0, else 0.
    double delay = 0;
    bool finished = true;
    bool paused = true;
    bool looped = true;
    bool reversed = false;
    bool flipX = false;
    bool flipY = false;
    // Frame numbers (positions in the sprite's collection) in playing order;
    // the list object given to the constructor, shared, not copied.
    std::shared_ptr<FrameList> frames;
    // Seconds gathered toward the next frame step.
    double _frameTimer = 0;

    // Starts the animation at `frame` (counted from the end when reversed; a
    // negative position picks one at random). Without `force`, an animation
    // that runs in the requested direction is only unpaused.
    void play(bool force = false, bool reverse = false, std::int32_t frame = 0);
    // `play` with force, the current direction and position 0.
    void restart();
    // Marks the animation finished and paused.
    void stop();
    void pause();
    // Advances by `elapsed` seconds, one frame step per whole delay gathered.
    void update(double elapsed);
    double set_frameRate(double value);
    // Moves to a position: see the class notes on reversed and finished
    // animations. Returns the requested position.
    std::int32_t set_curFrame(std::int32_t value);
    std::int32_t get_numFrames() const;
    // Drops the frame list and the name, then the base destroy.
    void destroy() override;

protected:
    PxAnimation() = default;
    void init(const std::shared_ptr<PxAnimationController>& parent, std::string name,
              std::shared_ptr<FrameList> frames, double frameRate = 0, bool looped = true,
              bool flipX = false, bool flipY = false);

private:
    void fireFinished();
};
