#pragma once

#include "lang/Dynamic.h"
#include "source/Constants.h"
#include "source/actors/Crawler.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PxPoint;
class PxSound;
class Pushme;
template <class T>
class PxTypedGroup;

// The crawler the person playing steers. To the crawler it adds a separate
// 16 x 16 sprite with walking, waiting, jumping and spinning animations for
// both senses of travel and for the shielded state; the aim indicator; the
// boots' abilities; a one-hit shield and short invulnerability windows;
// pushing of resting blocks; the marking of every wall cell it touches as
// explored; three more callbacks for the play state; and the snapshot of its
// progress for the save record.
//
// While its collision mask is not ANY (the play state sets none while the
// player waits for the continue input) it does not step.
class Player : public Crawler {
    LANG_CLASS(Player, Crawler)

public:
    static constexpr const char* INDICATOR_IMAGE = "assets/images/indicator.png";
    static constexpr const char* PUSH_SOUND = "assets/sounds/push.wav";
    static constexpr const char* LAND_SOUND = "assets/sounds/land.wav";
    static constexpr const char* SHIELD_DOWN_SOUND = "assets/sounds/shield_down.wav";
    static constexpr const char* SHIELD_UP_SOUND = "assets/sounds/shield_up.wav";

    static constexpr double TILE = Constants::TILESIZE;

    // Seconds of invulnerability left; counts down in update.
    double invulnerable_duration = 0;
    // The shield is up at 0 or below; 5 after it broke, 1 before the first
    // save with the shield boots. Nothing counts it down.
    double invulnerable_cooldown = 1;
    // Wall cells this player has marked explored.
    std::int32_t explored = 0;
    // Called at every landing, at every jump take-off (not at gravity
    // jumps), and when the player runs into a resting block it cannot push.
    Callback onland;
    Callback onjump;
    Callback cantpush;
    bool escaped_dungeon = false;
    // Music tracks found, and the one chosen.
    std::vector<std::string> songs{"mothlight of freedom", "venom gland and liberty"};
    std::string song = "venom gland and liberty";
    // In the sound front end's default group; pushing plays its sound
    // through the front end.
    std::shared_ptr<PxSound> push_sound;
    bool showed_exit = false;
    bool showed_map = false;
    bool showed_compass = false;
    // Forward distances in pixels of the probe points, by state: paused,
    // jumping, walking.
    std::vector<double> push_distances_mid{0, TILE / 2, TILE};
    std::vector<double> push_distances_down{0, TILE / 2 + 1, TILE};
    // Distances towards the surface (walking) or away from it (jumping).
    std::vector<double> push_vertical_down{0, 3 * TILE / 4, TILE / 2 + 1};
    // The blocks this player can push; given by the play state.
    std::shared_ptr<PxTypedGroup<Pushme>> pushable;

    // Its crawler update while its mask is ANY; then its sprite follows its
    // position and angle, and the invulnerability runs down.
    void update(double elapsed) override;
    // The centre of the hit box, written into `point` (a pooled one when
    // null): (x + 4, y + 4) with the 6 x 6 box.
    std::shared_ptr<PxPoint> getMidpoint(std::shared_ptr<PxPoint> point = nullptr) override;
    // Releases the push sound, then the crawler's destroy.
    void destroy() override;

    // "_counterclockwise" while turn is -1, else "_clockwise".
    std::string getAnimationDirection() override;
    // "shielded_" while the shield is up, else "".
    std::string getShielded() override;
    // Plays the landing sound, shakes the camera, then onland and onstep.
    void land() override;
    // The crawler's steps, then at least I_FRAMES of invulnerability.
    void inner(TilePoint n, TilePoint tile) override;
    void flat(TilePoint n, TilePoint tile) override;
    void outer(TilePoint n, TilePoint tile) override;
    void gravity_jump(TilePoint n, TilePoint tile) override;
    // The crawler's jump, onjump, then the invulnerability.
    void jump(TilePoint n, TilePoint tile) override;
    // 15 smoke particles from the midpoint.
    void dust(const std::shared_ptr<PxTween>& tween) override;
    // The crawler's grid test, which also pushes a resting block at the
    // cell (or reports that it cannot) and marks a wall cell it meets for
    // the first time as explored. A resting block's cell is a wall but is
    // never marked or counted.
    bool test(std::int32_t x, std::int32_t y) override;
    // The crawler's death, then the indicator fades out.
    void die() override;

    // invulnerable_duration = max(invulnerable_duration, I_FRAMES).
    void do_i_frames();
    // Drops an aimed jump; the player stays stopped until unpause.
    void cancel();
    // The shield takes a hit: true when it was up (it breaks, giving 0.5 s
    // of invulnerability), false when there is none.
    bool do_invulnerable();
    // Probe points ahead of the player for the play state's pushing.
    std::shared_ptr<PxPoint> getForwardMidPoint();
    std::shared_ptr<PxPoint> getForwardDownPoint();
    // Re-arms a broken shield (with the shield boots), then returns the
    // player's part of the save record, its position snapped to its tile.
    lang::Dynamic save();

protected:
    Player() = default;
    // The player at pixel position (x, y) on the grid; `spriteName` is the
    // image file under "assets/images/" of the chosen player sprite.
    void init(double x = 0, double y = 0, std::shared_ptr<WallGrid> solids = nullptr,
              const std::string& spriteName = "small.png");

private:
    // The block resting at the cell, if any.
    std::shared_ptr<Pushme> restingBlockAt(std::int32_t x, std::int32_t y) const;
    // The state index of the probe distances: 0 paused, 1 jumping, 2 walking.
    std::size_t probeState();
};
