#pragma once

#include "source/actors/Mobile.h"

#include <cstdint>
#include <memory>

class PxPoint;

// An enemy that sits on its perch until its target's midpoint comes within
// `range` of the perch's centre, then gives an alarm call and flies at the
// target along a smoothed heading; once the target is out of range it flies
// home and settles. It flies through walls (plain velocity, no grid). Its
// creator gives it the animations "main" (flying) and "rest" (perched) and
// starts it in "rest".
class Bird : public Mobile {
    LANG_CLASS(Bird, Mobile)

public:
    static constexpr const char* ALERT_SOUND = "assets/sounds/alert.wav";
    // The animations its creator defines: flying and perched.
    static constexpr const char* MAIN = "main";
    static constexpr const char* REST = "rest";

    // What the bird watches and chases (the player).
    std::shared_ptr<PxSprite> target;
    // Pixels per second.
    std::int32_t speed = 8;
    // Degrees, 0 pointing right, growing clockwise (screen y grows
    // downwards). Never wrapped: it follows the target round and round.
    double theta = 0;
    // The perch: the bird's top-left position at home.
    std::shared_ptr<PxPoint> start;
    // The perch's centre, (start.x + 4, start.y + 4), from which the range
    // is measured.
    std::shared_ptr<PxPoint> offset_start;
    // Watch radius in pixels; the target must be strictly nearer.
    std::int32_t range = 0;

    // Turns the heading half-way towards the direct heading to the point
    // (px, py) from the bird's position and sets the velocity along it. The
    // turn is the shorter way round, so a target passing straight below a
    // diving bird does not turn it back up; straight behind it turns a
    // quarter clockwise.
    void headTowards(double px, double py);
    // Chases, flies home or settles (see the class); while the target is
    // not alive the bird neither turns nor stops. Then the Mobile update,
    // which moves it by its velocity.
    void update(double elapsed) override;
    // Drops the target, then the Mobile destroy.
    void destroy() override;

protected:
    Bird() = default;
    // A bird perched at pixel position (x, y).
    void init(double x = 0, double y = 0, std::shared_ptr<PxSprite> target = nullptr, std::int32_t range = 0);

private:
    void playAnimation(const char* name);
};
