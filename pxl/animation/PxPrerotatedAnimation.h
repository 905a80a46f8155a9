#pragma once

#include "pxl/animation/PxBaseAnimation.h"

#include <cstdint>
#include <memory>

// Selects a frame from an angle, for a sprite whose frames are one
// pre-rendered image per rotation step. Named "prerotated_animation".
class PxPrerotatedAnimation : public PxBaseAnimation {
    LANG_CLASS(PxPrerotatedAnimation, PxBaseAnimation)

public:
    static constexpr const char* PREROTATED = "prerotated_animation";

    // Number of pre-rendered rotation frames: floor(360 / baked + 0.5).
    std::int32_t rotations = 0;
    // Degrees between two pre-rendered frames.
    double baked = 0;
    // The angle last set, in degrees.
    double angle = 0;

    // Selects the frame nearest to `value` degrees. Throws lang::Exception
    // for NaN and when there are no rotations.
    double set_angle(double value);
    // Stores the index and always pushes it to the parent's `frameIndex`.
    std::int32_t set_curIndex(std::int32_t value) override;

protected:
    PxPrerotatedAnimation() = default;
    void init(const std::shared_ptr<PxAnimationController>& parent, double baked);
};
