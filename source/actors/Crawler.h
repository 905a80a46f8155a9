#pragma once

#include "lang/Dynamic.h"
#include "lang/Function.h"
#include "source/actors/Mobile.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PxSprite;
class PxTween;
class WallGrid;

// A tile of the wall grid, or a unit step between tiles.
struct TilePoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const TilePoint&) const = default;
};

// A position in world pixels.
struct PixelPoint {
    double x = 0;
    double y = 0;
    bool operator==(const PixelPoint&) const = default;
};

// The wall-walker. It rests on a surface of the wall grid (a floor, a wall
// or a ceiling) and, by itself, advances one tile along it at a fixed
// cadence: up a wall that blocks its way (an inner corner), on along the
// surface (a flat step) or round the edge of the block it stands on (an
// outer corner), turning by 90 degrees at each corner. `turn` is its sense
// of travel round the surfaces: +1 clockwise, -1 anticlockwise. Its owner
// stops it (`pause`) and lets it go (`unpause`); with the jumping boots a
// stop also aims a jump straight away from the surface, taken at the next
// step instead of walking.
//
// Steps and jumps are tweens on TWEENS lasting exactly until the next step
// begins; the owner updates that manager before the crawler (the play
// state's order). A step or jump whose duration is 0 makes no tween: the
// crawler is put on its goal and angle at once, and the completion a tween
// would have run (the landing and the dust of a jump, a block's rest) runs
// once the step has been taken, after the take-off's own reports. A step's
// tweens that are still running when the next step begins (their clock can
// fall a frame behind the countdown: a ping-pong tween drops the overrun of
// each leg) are finished first, so every step starts from the tile and the
// angle the last one ended on.
//
// Angles are degrees on a screen whose y grows downwards: 0 stands on a
// floor, 90 on a wall to the left, 180 hangs from a ceiling, -90 (270) on a
// wall to the right. Positions are the top-left corner of the crawler's
// 8 x 8 tile.
class Crawler : public Mobile {
    LANG_CLASS(Crawler, Mobile)

public:
    using Callback = lang::Func<void()>;

    static constexpr const char* JUMP_SOUND = "assets/sounds/jump.wav";
    static constexpr const char* SMOKE_IMAGE = "assets/images/smoke_grey.png";

    bool is_player = false;
    // Duration factors of the steps: outer corner, inner corner, flat step
    // (and jump).
    double OUTER = 1.5;
    double INNER = 0.75;
    double FLAT = 1.0;
    // Names of the items owned (the boots), tested by exact name.
    std::vector<std::string> items;
    // Kept by the play state's jump and landing rules; records {x, y, id}
    // and {x, y}.
    lang::Array smashed;
    lang::Array stomped;
    // Unit step from the crawler's tile towards its surface, taken from the
    // angle at every step.
    TilePoint n;
    // A gravity jump is aimed.
    bool gravity = false;
    // Unit step taken along the surface.
    TilePoint direction{1, 0};
    // +1 clockwise, -1 anticlockwise.
    std::int32_t turn = 1;
    // Seconds to the next step; at 0 or below it holds the overshoot of the
    // step that ended (at most one frame), which the next step's duration
    // takes off.
    double time = 0;
    // Seconds of a flat step.
    double interval = 0.25;
    // Extra jump range in tiles.
    double jump_strength = 0;
    // A stop was asked for while a jump could be aimed.
    bool tryjump = false;
    // A jump is aimed and is taken at the next step.
    bool jumping = false;
    // Stopped or stopping.
    bool pausing = false;
    // A resume was asked for.
    bool unpausing = false;
    // The wall grid, shared with the play state (see WallGrid).
    std::shared_ptr<WallGrid> solids;
    // The motion and rotation tweens of the current step; `angletween`
    // keeps the last corner's or jump's on flat steps. Null after a step
    // made at once.
    std::shared_ptr<PxTween> tween;
    std::shared_ptr<PxTween> angletween;
    // Called at the start of every step, on a resume and on a landing of
    // the player.
    Callback onstep;
    // The step in progress: angles in degrees, positions in pixels,
    // durations in seconds.
    double _fromAngle = 0;
    double _toAngle = 0;
    double _fromX = 0;
    double _fromY = 0;
    std::int32_t _fromDirectionX = 0;
    std::int32_t _fromDirectionY = 0;
    std::int32_t _fromTurn = 1;
    // True while `turn` is -1.
    bool _flipX = false;
    bool _fromFlipX = false;
    double _currentInterval = 0;
    // Where the current step ends; none until the first step.
    std::optional<PixelPoint> goal;
    // Landing position of the aimed jump; kept after the jump.
    std::optional<PixelPoint> jump_goal;
    // The aim indicator, given by the owner.
    std::shared_ptr<PxSprite> indicator;
    std::shared_ptr<PxTween> indicator_fade;
    // The visible sprite when the crawler is drawn by a separate one.
    std::shared_ptr<PxSprite> sprite;

    // Cosine and sine of an angle in degrees, exact at every multiple of 90
    // (where the library's functions of the radian value are a hair off, and
    // a position placed with them would land a pixel short when floored).
    static double cosDegrees(double degrees);
    static double sinDegrees(double degrees);
    // The unit step towards the surface for a body angle in degrees:
    // (floor(cos(a + 90) + 0.5), floor(sin(a + 90) + 0.5)).
    static TilePoint surfaceVector(double angle);
    // The tile nearest to a pixel position.
    static TilePoint toGrid(double px, double py);
    // The pixel position of a tile.
    static PixelPoint toCoord(std::int32_t tx, std::int32_t ty);

    // Counts down to the next step and takes it, or holds the crawler while
    // it is stopped; then the Mobile update.
    void update(double elapsed) override;
    // Stops the crawler's tweens, then the Mobile destroy.
    void destroy() override;

    // getShielded() + name + getAnimationDirection().
    std::string animationName(const std::string& name);
    // Sets the sense of travel and the body angle together; `direction`
    // follows from both.
    void setTurn(std::int32_t turn, double angle);
    // `items` holds the name.
    bool hasItem(const std::string& name) const;
    // Requests a stop at the end of the current step (and aims a jump with
    // the jumping boots).
    void pause();
    // Stopped or stopping, and no resume asked for.
    bool ispaused() const { return pausing && !unpausing; }
    // The sprite shows a jump animation, or a jump is aimed.
    bool isjumping();
    // Owns "JumpyBoots" and no gravity jump is aimed.
    bool canjump() const;
    // Aims a jump from where the current step ends.
    void prepare_jump();
    // Places the indicator over the aim and plays name +
    // getAnimationDirection() on it, then fades it in.
    void indicate(const std::string& name);
    // Fades the indicator to `alpha` (0..1) in 0.1 s.
    void fade_indicator(double alpha);
    // Cancels the step's running tweens.
    void stoptweens();
    // Makes the dust emitter (the player's).
    void setup_particles();

    // Hooks and steps; `n` is the surface vector, `tile` the crawler's tile.
    virtual std::string getAnimationDirection();
    virtual std::string getShielded();
    // A jump ended (empty here).
    virtual void land();
    virtual void inner(TilePoint n, TilePoint tile);
    virtual void flat(TilePoint n, TilePoint tile);
    virtual void outer(TilePoint n, TilePoint tile);
    virtual void gravity_jump(TilePoint n, TilePoint tile);
    virtual void jump(TilePoint n, TilePoint tile);
    // A burst of dust; the tween is ignored.
    virtual void dust(const std::shared_ptr<PxTween>& tween);
    // Whether the cell is a wall.
    virtual bool test(std::int32_t x, std::int32_t y);
    // Stops the crawler for good.
    virtual void die();
    // Empty here; the pushable block rests in it.
    virtual void onpaused();
    // Requests a resume.
    virtual void unpause();

protected:
    Crawler() = default;
    // A crawler at pixel position (x, y) on the grid.
    void init(double x = 0, double y = 0, std::shared_ptr<WallGrid> solids = nullptr);

    // The manager of the step tweens; null when the owner gave none or it
    // is gone (steps are then made at once).
    std::shared_ptr<PxTweenManager> tweens() const { return TWEENS.lock(); }
    // Whether a step of this duration is made at once instead of by tweens.
    bool stepsAtOnce(double duration) const;

private:
    // One tile step (or the aimed jump), at a step boundary.
    void step();
    // The waiting pose of the sprite while stopped.
    void showWaitingPose();
    // The rotation of a step made at once: the angle as the rotation tween
    // leaves it at its end.
    void turnAtOnce(double toAngle);
    // Runs the completions of a jump made at once: the landing, then the
    // dust of the finished rotation.
    void completeAtOnce();
    // The start of every step and jump: notes where it starts from (the
    // direction along the surface, the position and the angle), the angle
    // it ends on, and its duration: `seconds` plus `time`, the overshoot
    // (0 or less) of the step that ended.
    void beginStep(double toAngle, double seconds);
    // A step whose duration is made at once (see stepsAtOnce) is carried
    // out now, without tweens: the crawler is put on the goal and, for a
    // step that `turns`, on the end angle (a flat step keeps the last
    // rotation tween). Returns whether it was.
    bool madeAtOnce(bool turns);
    // Takes off: the indicator is hidden at once and its fade, if any, is
    // cancelled.
    void hideIndicator();
    // Finishes the last step's tweens that still run: the crawler is put on
    // the step's goal and end angle, and a jump lands.
    void finishLateStep();

    // Completions owed by a jump made at once.
    bool _landAtOnce = false;
    bool _dustAtOnce = false;
    // The running motion ends with a landing, the rotation with dust (a
    // jump's tweens).
    bool _motionLands = false;
    bool _turnDusts = false;
};
