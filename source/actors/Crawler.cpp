/*
 * Moves a wall-walker by countdown: update runs `time` down, and at 0 or below step settles the
 * previous step, probes the grid through test and hands over to a corner, flat or jump method.
 * That method records the start through beginStep, sets `time` and starts tweens towards the
 * step's end. Tiles are worked out from `goal`, not from the live position, so a body still in
 * flight doesn't disturb them. pause and unpause leave flags that update acts on at a step
 * boundary, and prepare_jump leaves `jump_goal` for step to take.
 */
#include "source/actors/Crawler.h"

#include "lang/ClassInfo.h"
#include "pxl/PxG.h"
#include "pxl/PxSprite.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/effects/particles/PxEmitterMode.h"
#include "pxl/effects/particles/PxTypedEmitter.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/tweens/PxTween.h"
#include "pxl/tweens/PxTweenManager.h"
#include "pxl/tweens/misc/AngleTween.h"
#include "pxl/tweens/misc/VarTween.h"
#include "pxl/tweens/motion/LinearMotion.h"
#include "pxl/tweens/motion/QuadMotion.h"
#include "pxl/util/helpers/PxPointRangeBounds.h"
#include "source/Constants.h"
#include "source/actors/WallGrid.h"

#include <algorithm>
#include <cmath>
#include <numbers>

LANG_DEFINE_CLASS(Crawler, "Crawler", nullptr)

namespace {

constexpr double DEGREES = std::numbers::pi / 180;

// Halves go up for negative values too: -0.5 gives 0, where std::round would give -1. Tiles on
// both sides of zero thus split at the same point.
std::int32_t roundHalfUp(double v) { return static_cast<std::int32_t>(std::floor(v + 0.5)); }

// Tween options holding one completion callback.
lang::Dynamic completion(PxTween::Callback callback) {
    return lang::Dynamic::object({{"onComplete", PxTween::callback(std::move(callback))}});
}

}  // namespace

void Crawler::init(double x_, double y_, std::shared_ptr<WallGrid> solids_) {
    Super::init(x_, y_);
    solids = std::move(solids_);
}

double Crawler::cosDegrees(double degrees) {
    // The library gives -1 and 1 exactly at half and whole turns; only its
    // zeros are a hair off.
    const double turned = std::fabs(std::fmod(degrees, 360.0));
    if (turned == 90 || turned == 270) return 0;
    return std::cos(degrees * DEGREES);
}

double Crawler::sinDegrees(double degrees) {
    const double turned = std::fabs(std::fmod(degrees, 360.0));
    if (turned == 0 || turned == 180) return 0;
    return std::sin(degrees * DEGREES);
}

// On a floor (angle 0) this gives {0, 1}, down the screen; on a wall to the left (90) it gives
// {-1, 0}.
TilePoint Crawler::surfaceVector(double angle) {
    return {roundHalfUp(cosDegrees(angle + 90)), roundHalfUp(sinDegrees(angle + 90))};
}

TilePoint Crawler::toGrid(double px, double py) {
    return {roundHalfUp(px / Constants::TILESIZE), roundHalfUp(py / Constants::TILESIZE)};
}

PixelPoint Crawler::toCoord(std::int32_t tx, std::int32_t ty) {
    return {static_cast<double>(tx) * Constants::TILESIZE, static_cast<double>(ty) * Constants::TILESIZE};
}

std::string Crawler::getAnimationDirection() { return ""; }

std::string Crawler::getShielded() { return ""; }

std::string Crawler::animationName(const std::string& name) {
    return getShielded() + name + getAnimationDirection();
}

bool Crawler::hasItem(const std::string& name) const {
    return std::find(items.begin(), items.end(), name) != items.end();
}

// Without a grid no cell is a wall, so step would find neither a wall ahead nor a surface and take
// the outer corner.
bool Crawler::test(std::int32_t x_, std::int32_t y_) { return solids && solids->isWall(x_, y_); }

void Crawler::setTurn(std::int32_t turn_, double angle_) {
    _fromTurn = turn;
    turn = turn_;
    _fromFlipX = _flipX;
    set_angle(angle_);
    _flipX = turn_ == -1;
    // The angle gives the clockwise direction and `turn` its sign: on a floor, turn 1 gives {1, 0}
    // and turn -1 gives {-1, 0}.
    direction = {turn_ * roundHalfUp(cosDegrees(angle_)), turn_ * roundHalfUp(sinDegrees(angle_))};
}

bool Crawler::stepsAtOnce(double duration) const { return duration == 0 || !tweens(); }

// fmod keeps the sign, so 810 becomes 90 while -90 stays -90.
void Crawler::turnAtOnce(double toAngle) { set_angle(std::fmod(toAngle, 360.0)); }

void Crawler::update(double elapsed) {
    if (alive) {
        // Only a positive countdown is reduced, so a long stop doesn't pile up overshoot. From
        // 0.01 s, a 0.016 s frame leaves -0.006, and a 0.25 s flat step then lasts 0.244 s.
        if (time > 0) time -= elapsed;
        if (time <= 0 && !pausing) {
            step();
        } else if (time <= 0 && pausing && unpausing) {
            // The flags are cleared before `onstep` because the callback may call pause again.
            // That is why `pausing` is tested once more below before a step is taken.
            pausing = tryjump = unpausing = false;
            if (onstep) onstep();
            if (time <= 0 && !pausing)
                step();
            else if (time < 0 && pausing)
                showWaitingPose();
        } else if (time < 0 && pausing && !unpausing) {
            showWaitingPose();
        }
    }
    Super::update(elapsed);
}

void Crawler::showWaitingPose() {
    if (!sprite) return;
    const auto& animation = sprite->get_animation();
    if (!animation) return;
    const auto current = animation->get_name();
    const std::string wait = animationName("wait"), ready = animationName("ready");
    // A pose already showing is left alone. The names are rebuilt on each call, so a changed
    // shield or direction part still switches the animation.
    if (current && (*current == wait || *current == ready)) return;
    animation->play(jump_goal ? ready : wait);
}

// Must run while `goal`, `_toAngle` and the two flags still describe the old step, hence before
// step or beginStep overwrites them. The body is moved before land, so the landing sees the final
// position. For a gravity jump `goal` is already the take-off point, so a late hop ends there.
void Crawler::finishLateStep() {
    if (tween && tween->active) {
        tween->cancel();
        if (goal) setPosition(goal->x, goal->y);
        if (_motionLands) land();
    }
    if (angletween && angletween->active) {
        auto turning = angletween;
        turning->cancel();
        turnAtOnce(_toAngle);
        if (_turnDusts) dust(turning);
    }
}

void Crawler::step() {
    finishLateStep();
    _motionLands = _turnDusts = false;
    if (onstep) onstep();
    if (!goal) goal = PixelPoint{x, y};
    const TilePoint tile = toGrid(goal->x, goal->y);
    n = surfaceVector(angle);
    if (jumping && jump_goal) {
        // jump and gravity_jump read their target from `goal` and ignore their tile arguments, so
        // it has to be set before either is called.
        goal = jump_goal;
        if (gravity)
            gravity_jump(n, tile);
        else
            jump(n, tile);
        completeAtOnce();
        return;
    }
    if (sprite) {
        if (const auto& animation = sprite->get_animation()) animation->play(animationName("walk"));
    } else if (const auto& animation = get_animation()) {
        animation->play("walk");
    }
    // Moving right on a floor from tile (5, 3), direction is {1, 0} and n is {0, 1}. A wall at (6,
    // 3) makes an inner corner; otherwise a wall at (6, 4) allows a flat step; with neither, the
    // crawler goes round the edge into (6, 4). The order matters, since a blocked tile ahead often
    // has a wall below it as well.
    if (test(tile.x + direction.x, tile.y + direction.y))
        inner(n, tile);
    else if (test(tile.x + direction.x + n.x, tile.y + direction.y + n.y))
        flat(n, tile);
    else
        outer(n, tile);
}

// Call this before changing `direction`, the angle or `time`: it records the first two as the
// starting state and takes the overshoot from the third.
void Crawler::beginStep(double toAngle, double seconds) {
    _fromDirectionX = direction.x;
    _fromDirectionY = direction.y;
    _fromX = x;
    _fromY = y;
    _fromAngle = angle;
    _toAngle = toAngle;
    _currentInterval = seconds + time;
}

bool Crawler::madeAtOnce(bool turns) {
    if (!stepsAtOnce(_currentInterval)) return false;
    tween = nullptr;
    if (turns) angletween = nullptr;
    setPosition(goal->x, goal->y);
    if (turns) turnAtOnce(_toAngle);
    return true;
}

void Crawler::inner(TilePoint n_, TilePoint tile) {
    // Moving right on a floor, the angle goes from 0 to -90 and the direction becomes {0, -1}, up
    // the wall. The goal is the crawler's own tile, so it turns on the spot, for 0.1875 s at the
    // default interval.
    beginStep(angle - turn * 90, INNER * interval);
    direction = {-n_.x, -n_.y};
    goal = toCoord(tile.x, tile.y);
    time = _currentInterval;
    if (madeAtOnce(true)) return;
    auto manager = tweens();
    auto self = lang::self(this);
    tween = manager->linearMotion(self, x, y, goal->x, goal->y, _currentInterval);
    angletween = manager->angle(self, angle, _toAngle, _currentInterval);
}

void Crawler::flat(TilePoint, TilePoint tile) {
    goal = toCoord(tile.x + direction.x, tile.y + direction.y);
    beginStep(angle, FLAT * interval);
    time = _currentInterval;
    if (madeAtOnce(false)) return;
    tween = tweens()->linearMotion(lang::self(this), x, y, goal->x, goal->y, _currentInterval);
}

void Crawler::outer(TilePoint n_, TilePoint tile) {
    goal = toCoord(tile.x + direction.x + n_.x, tile.y + direction.y + n_.y);
    // The control point is the tile straight ahead, so the curve swings out past the edge before
    // dropping to the diagonal goal instead of cutting through the block's corner.
    const PixelPoint control = toCoord(tile.x + direction.x, tile.y + direction.y);
    beginStep(angle + turn * 90, OUTER * interval);
    direction = n_;
    time = _currentInterval;
    if (madeAtOnce(true)) return;
    auto manager = tweens();
    auto self = lang::self(this);
    tween = manager->quadMotion(self, x, y, control.x, control.y, goal->x, goal->y, _currentInterval);
    angletween = manager->angle(self, angle, _toAngle, _currentInterval);
}

void Crawler::pause() {
    // A repeated call changes nothing, not even a resume already asked for but not yet acted on.
    if (pausing) return;
    pausing = true;
    unpausing = false;
    if (canjump()) {
        tryjump = true;
        prepare_jump();
        return;
    }
    // With the boots, this is reached only when a gravity jump is already aimed; its indicator
    // stays as it is.
    if (hasItem("JumpyBoots")) return;
    indicate("1");
}

void Crawler::unpause() {
    unpausing = true;
    // An aimed jump keeps its indicator until take-off, when hideIndicator clears it.
    if (!jumping) fade_indicator(0);
}

bool Crawler::isjumping() {
    if (jumping) return true;
    if (!sprite || !sprite->madeAnimation()) return false;
    const auto name = sprite->madeAnimation()->get_name();
    return name && name->find("jump") != std::string::npos;
}

bool Crawler::canjump() const { return hasItem("JumpyBoots") && !gravity; }

void Crawler::prepare_jump() {
    if (!alive) return;
    jump_goal.reset();
    if (!goal) goal = PixelPoint{x, y};
    const TilePoint tile = toGrid(goal->x, goal->y);
    // The aim starts from `goal` and `_toAngle`, where the current step will end, because the live
    // position and angle may be halfway through a tween.
    const TilePoint m = surfaceVector(_toAngle);
    jumping = false;
    if (indicator) indicator->set_flipY(flipX);
    // With no extra strength three tiles are probed away from the surface. Standing at (5, 10)
    // with a wall at (5, 7), the third probe hits and the goal is (5, 8), the last tile before it.
    const std::int32_t range = static_cast<std::int32_t>(std::floor(jump_strength)) + 3;
    for (std::int32_t i = 1; i <= range; ++i) {
        if (test(tile.x - m.x * i, tile.y - m.y * i)) {
            jump_goal = toCoord(tile.x - m.x * (i - 1), tile.y - m.y * (i - 1));
            if (!unpausing) indicate(std::to_string(i % 6));
            jumping = true;
            return;
        }
    }
    if (hasItem("GravityBoots")) {
        jump_goal = toCoord(tile.x - 3 * m.x, tile.y - 3 * m.y);
        jumping = true;
        gravity = true;
        indicate("gravity");
        return;
    }
    if (!unpausing) indicate("nope");
}

void Crawler::indicate(const std::string& name) {
    if (!indicator) return;
    const PixelPoint at = goal ? *goal : PixelPoint{x, y};
    const double theta = _toAngle - 90;
    const double t = Constants::TILESIZE;
    // For a goal at (80, 80) and 8-pixel tiles, a floor puts the indicator at (64, 64) and a wall
    // to the left at (80, 80).
    indicator->set_x(at.x - 2 * t + 2 * t * cosDegrees(theta));
    indicator->set_y(at.y + 2 * t * sinDegrees(theta));
    indicator->set_angle(theta);
    if (const auto& animation = indicator->get_animation()) animation->play(name + getAnimationDirection());
    fade_indicator(1);
}

void Crawler::fade_indicator(double alpha_) {
    // The old fade is cancelled first so that two tweens don't drive the same alpha.
    if (indicator_fade) indicator_fade->cancel();
    indicator_fade = nullptr;
    if (!indicator) return;
    auto manager = tweens();
    if (!manager) {
        indicator->set_alpha(alpha_);
        return;
    }
    indicator_fade = manager->tween(lang::Dynamic(indicator), lang::Dynamic::object({{"alpha", alpha_}}), 0.1);
}

void Crawler::hideIndicator() {
    // A fade-in still under way (a stop released right after it was shown)
    // would raise the indicator again during the flight.
    if (indicator_fade) indicator_fade->cancel();
    indicator_fade = nullptr;
    if (indicator) indicator->set_alpha(0);
}

void Crawler::jump(TilePoint, TilePoint) {
    dust(nullptr);
    if (PxG::sound) PxG::sound->play(lang::Dynamic(std::string(JUMP_SOUND)));
    beginStep(angle - turn * 180, FLAT * interval);
    _fromTurn = turn;
    _fromFlipX = _flipX;
    const bool atOnce = stepsAtOnce(_currentInterval);
    if (atOnce) {
        tween = angletween = nullptr;
    } else {
        auto manager = tweens();
        auto self = lang::self(this);
        // The callbacks hold the crawler weakly, so they don't keep it alive and do nothing once
        // it is gone.
        std::weak_ptr<Crawler> weak = self;
        tween = manager->linearMotion(self, x, y, goal->x, goal->y, _currentInterval, true,
                                      completion([weak](std::shared_ptr<PxTween>) {
                                          if (auto crawler = weak.lock()) crawler->land();
                                      }));
        angletween = manager->angle(self, angle, _toAngle, _currentInterval,
                                    completion([weak](std::shared_ptr<PxTween> t) {
                                        if (auto crawler = weak.lock()) crawler->dust(t);
                                    }));
        _motionLands = _turnDusts = true;
    }
    // `direction` stays as it was: going right is clockwise on a floor but anticlockwise on a
    // ceiling, so only the sense flips.
    turn = -turn;
    _flipX = !_flipX;
    hideIndicator();
    if (sprite) {
        if (const auto& animation = sprite->get_animation()) animation->play(animationName("jump"));
    }
    jumping = false;
    time = _currentInterval;
    if (atOnce) {
        setPosition(goal->x, goal->y);
        turnAtOnce(_toAngle);
        _landAtOnce = _dustAtOnce = true;
    }
}

void Crawler::gravity_jump(TilePoint, TilePoint) {
    dust(nullptr);
    if (PxG::sound) PxG::sound->play(lang::Dynamic(std::string(JUMP_SOUND)));
    // Two full turns bring the body back to the angle it left, and `turn` and `direction` stay
    // unchanged.
    beginStep(angle + 720, 0.75);
    auto manager = tweens();
    auto self = lang::self(this);
    std::weak_ptr<Crawler> weak = self;
    const bool turnsAtOnce = stepsAtOnce(_currentInterval);
    if (turnsAtOnce) {
        angletween = nullptr;
    } else {
        angletween = manager->angle(self, angle, _toAngle, _currentInterval,
                                    completion([weak](std::shared_ptr<PxTween> t) {
                                        if (auto crawler = weak.lock()) crawler->dust(t);
                                    }));
        _turnDusts = true;
    }
    if (sprite) {
        if (const auto& animation = sprite->get_animation()) animation->play(animationName("spin"));
    }
    // Out in `interval` seconds, a pause, and back in `interval` seconds.
    const bool hopsAtOnce = stepsAtOnce(interval);
    if (hopsAtOnce) {
        tween = nullptr;
    } else {
        auto options = completion([weak](std::shared_ptr<PxTween> t) {
            // The callback runs at the end of each leg; the first is the far point, the second the
            // return, where the repeating tween has to be cancelled.
            if (!t || t->executions < 2) return;
            t->cancel();
            if (auto crawler = weak.lock()) crawler->land();
        });
        options.setField("type", PxTween::PINGPONG);
        // At the default interval the 0.75 s flight is 0.25 s out, 0.25 s waiting and 0.25 s back;
        // any overshoot shortens the wait.
        options.setField("loopDelay", _currentInterval - 2 * interval);
        tween = manager->tween(lang::Dynamic(self), lang::Dynamic::object({{"x", goal->x}, {"y", goal->y}}),
                               interval, options);
        _motionLands = true;
    }
    // Set only after the tween has taken the far point as its target, so that the next step reads
    // its tile from the take-off position.
    goal = PixelPoint{_fromX, _fromY};
    gravity = false;
    jumping = false;
    hideIndicator();
    time = _currentInterval;
    // A hop made at once is out and back on the spot.
    if (hopsAtOnce) _landAtOnce = true;
    if (turnsAtOnce) {
        turnAtOnce(_toAngle);
        _dustAtOnce = true;
    }
}

void Crawler::completeAtOnce() {
    if (_landAtOnce) {
        _landAtOnce = false;
        land();
    }
    if (_dustAtOnce) {
        _dustAtOnce = false;
        dust(nullptr);
    }
}

void Crawler::land() {}

void Crawler::dust(const std::shared_ptr<PxTween>&) {
    // Crawlers for which setup_particles was not called have no emitter and raise no dust.
    if (emitter) emitter->start(true);
}

void Crawler::setup_particles() {
    emitter = lang::make<PxTypedEmitter>(x + 8, y + 8, 1);
    emitter->loadParticles(lang::Dynamic(std::string(SMOKE_IMAGE)));
    emitter->launchMode = PxEmitterMode::CIRCLE;
    emitter->speed.set(25, 25);
    emitter->lifespan.set(0.1, 0.5);
    emitter->scale->set(2, 2, 1, 1, 0.5, 0.5, 0.25, 0.25);
}

void Crawler::stoptweens() {
    if (tween && tween->active) tween->cancel();
    if (angletween && angletween->active) angletween->cancel();
}

void Crawler::die() {
    set_alive(false);
    // Without a goal, a crawler made alive again starts its next step from its actual position.
    // The tweens need cancelling separately, since their manager moves the body whether or not
    // `alive` is set.
    goal.reset();
    tryjump = jumping = gravity = pausing = unpausing = false;
    time = 0;
    stoptweens();
    if (indicator) indicator->kill();
}

void Crawler::onpaused() {}

void Crawler::destroy() {
    stoptweens();
    if (indicator_fade) indicator_fade->cancel();
    tween = angletween = indicator_fade = nullptr;
    // Dropping the callback also releases whatever it captured, which could otherwise refer back
    // to the crawler and keep it alive.
    onstep = nullptr;
    Super::destroy();
}
