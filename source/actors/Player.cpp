/*
 * Extends the crawler with a visible sprite, an aim indicator, block pushing, exploration marks, a
 * shield and the save snapshot. The grid test decides whether a cell is wall and, on the way, may
 * push a block or mark the cell; the step overrides then add invulnerability. The shield is spent
 * by do_invulnerable and restored by save, both through `invulnerable_cooldown`. getShielded and
 * getAnimationDirection return the prefix and suffix of animation names registered in init, so
 * those texts must stay in step.
 */
#include "source/actors/Player.h"

#include "lang/ClassInfo.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/PxSprite.h"
#include "pxl/animation/PxAnimation.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/effects/particles/PxTypedEmitter.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/system/sound/PxSound.h"
#include "pxl/system/sound/PxSoundGroup.h"
#include "pxl/tweens/PxTween.h"
#include "source/actors/Pushme.h"
#include "source/actors/WallGrid.h"

#include <algorithm>
#include <cmath>

LANG_DEFINE_CLASS(Player, "Player", nullptr)

namespace {

// One frame of the indicator sheet per name, clockwise frames 0-6 and
// anticlockwise 7-13 ("cant" shows the "nope" frames).
struct IndicatorFrame {
    const char* name;
    std::int32_t frame;
};
// "2" is frame 3 clockwise and 3 + 7 = 10 anticlockwise.
constexpr IndicatorFrame INDICATOR_FRAMES[] = {
    {"5", 0}, {"4", 1}, {"3", 2}, {"2", 3}, {"1", 4}, {"gravity", 5}, {"nope", 6}, {"cant", 6},
};
constexpr std::int32_t ANTICLOCKWISE_INDICATOR_FRAMES = 7;

// The player sheet's animations: a base name, its rate and whether it
// loops; the clockwise frames start at `first`, the anticlockwise ones 8
// frames on, the shielded ones 16 frames on.
struct SpriteAnimation {
    const char* name;
    double frameRate;
    bool looped;
    std::int32_t first;
    std::int32_t count;
};
// Adding a row's `first` to the shifts in init gives its four variants: "jump" uses frames 6, 14,
// 22 and 30.
constexpr SpriteAnimation SPRITE_ANIMATIONS[] = {
    {"walk", 10, true, 0, 4}, {"ready", 16, false, 4, 1}, {"wait", 16, false, 5, 1},
    {"jump", 1, false, 6, 1}, {"spin", 1, false, 7, 1},
};

lang::Dynamic stringArray(const std::vector<std::string>& values) {
    lang::Array items;
    for (const auto& value : values) items.emplace_back(value);
    return lang::Dynamic::array(std::move(items));
}

}  // namespace

void Player::init(double x_, double y_, std::shared_ptr<WallGrid> solids_, const std::string& spriteName) {
    Super::init(x_, y_, std::move(solids_));
    setup_particles();

    indicator = lang::make<PxSprite>(0, 0);
    indicator->loadGraphic(lang::Dynamic(std::string(INDICATOR_IMAGE)), true, 40, 8);
    if (const auto& animation = indicator->get_animation()) {
        for (const auto& frame : INDICATOR_FRAMES) {
            animation->add(std::string(frame.name) + "_clockwise", {frame.frame}, 1, true);
            animation->add(std::string(frame.name) + "_counterclockwise",
                           {frame.frame + ANTICLOCKWISE_INDICATOR_FRAMES}, 1, true);
        }
    }
    // The indicator starts invisible, and test, die and cancel bring it back to that state.
    indicator->set_alpha(0);

    push_sound = lang::make<PxSound>();
    if (PxG::sound && PxG::sound->defaultSoundGroup) PxG::sound->defaultSoundGroup->add(push_sound);
    push_sound->loadEmbedded(lang::Dynamic(std::string(PUSH_SOUND)));

    // The player's own graphic is fully transparent and serves to give it an 8 x 8 frame; the
    // picture that is seen is `sprite`.
    makeGraphic(8, 8, PxColor(0u));

    // A 16 x 16 sprite placed 4 pixels up and left has its centre at (x + 4, y + 4), the centre of
    // the 8 x 8 frame. update repeats the same shift.
    sprite = lang::make<PxSprite>(x - 4, y - 4);
    sprite->loadGraphic(lang::Dynamic("assets/images/" + spriteName), true, 16, 16);
    if (const auto& animation = sprite->get_animation()) {
        for (const auto& a : SPRITE_ANIMATIONS) {
            const struct {
                const char* prefix;
                const char* suffix;
                std::int32_t shift;
            } variants[] = {{"", "_clockwise", 0},
                            {"", "_counterclockwise", 8},
                            {"shielded_", "_clockwise", 16},
                            {"shielded_", "_counterclockwise", 24}};
            for (const auto& v : variants) {
                std::vector<std::int32_t> frames;
                // For "walk" in the shielded anticlockwise variant this yields 0 + 24 + i, so
                // frames 24 to 27.
                for (std::int32_t i = 0; i < a.count; ++i) frames.push_back(a.first + v.shift + i);
                animation->add(std::string(v.prefix) + a.name + v.suffix, std::move(frames), a.frameRate, a.looped);
            }
        }
        animation->play("walk_clockwise");
    }

    // Must follow makeGraphic, because the inset is worked out from the frame size: (8 - 6) / 2 =
    // 1 pixel on each side.
    setHitBox(6, 6);
    is_player = true;
}

void Player::destroy() {
    // The front end is asked to destroy the sound when there is one, since init may have put it in
    // that front end's default group; otherwise the sound is destroyed directly.
    if (push_sound) {
        if (PxG::sound)
            PxG::sound->destroySound(push_sound);
        else
            push_sound->destroy();
        push_sound = nullptr;
    }
    pushable = nullptr;
    // Clearing the callbacks releases whatever they have captured.
    onland = onjump = cantpush = nullptr;
    Super::destroy();
}

void Player::update(double elapsed) {
    // Only the crawler's update depends on the mask: the sprite keeps following and the
    // invulnerability keeps running down while stepping is switched off.
    if (allowCollisions == PxObject::ANY) Super::update(elapsed);
    if (sprite) {
        sprite->set_angle(angle);
        sprite->setPosition(x - 4, y - 4);
    }
    if (invulnerable_duration > 0) invulnerable_duration -= elapsed;
}

std::shared_ptr<PxPoint> Player::getMidpoint(std::shared_ptr<PxPoint> point) {
    if (!point) point = PxPoint::get();
    const double ox = offset ? offset.x() : 0, oy = offset ? offset.y() : 0;
    // The inset has to be added here because (x, y) is the frame's corner: x + 1 + 6 / 2 = x + 4.
    point->set(x + ox + get_width() / 2, y + oy + get_height() / 2);
    return point;
}

std::string Player::getAnimationDirection() { return _flipX ? "_counterclockwise" : "_clockwise"; }

// The boots are not checked here. The cooldown starts at 1, and save, which lowers it to 0, does
// so only when the boots are owned.
std::string Player::getShielded() { return invulnerable_cooldown <= 0 ? "shielded_" : ""; }

// This and the other step overrides let the crawler act first, then renew the invulnerability
// window, so each step taken extends the protection.
void Player::inner(TilePoint n_, TilePoint tile) {
    Super::inner(n_, tile);
    do_i_frames();
}

void Player::flat(TilePoint n_, TilePoint tile) {
    Super::flat(n_, tile);
    do_i_frames();
}

void Player::outer(TilePoint n_, TilePoint tile) {
    Super::outer(n_, tile);
    do_i_frames();
}

void Player::gravity_jump(TilePoint n_, TilePoint tile) {
    Super::gravity_jump(n_, tile);
    do_i_frames();
}

void Player::jump(TilePoint n_, TilePoint tile) {
    Super::jump(n_, tile);
    if (onjump) onjump();
    do_i_frames();
}

// Replaces the crawler's landing instead of extending it, so it has to call onstep itself; onland
// runs before it.
void Player::land() {
    if (PxG::sound) PxG::sound->play(lang::Dynamic(std::string(LAND_SOUND)));
    if (PxG::camera) PxG::camera->shake(0.01, 0.15);
    if (onland) onland();
    if (onstep) onstep();
}

void Player::dust(const std::shared_ptr<PxTween>&) {
    if (!emitter) return;
    // The emitter is moved to the player before it starts, so the burst comes from the current
    // position.
    emitter->focusOn(lang::self(this));
    emitter->start(true, 1.0, 15);
}

std::shared_ptr<Pushme> Player::restingBlockAt(std::int32_t cx, std::int32_t cy) const {
    if (!pushable || !pushable->members) return nullptr;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(pushable->members->size()); ++i) {
        // Blocks are matched by the tile of their pixel position, and one in motion is passed
        // over. If several rest on one tile, the first in member order is returned.
        auto block = pushable->memberAt(i);
        if (block && block->ispaused() && toGrid(block->x, block->y) == TilePoint{cx, cy}) return block;
    }
    return nullptr;
}

bool Player::test(std::int32_t cx, std::int32_t cy) {
    if (indicator_fade) {
        // Cancelling a fade halfway would leave the indicator partly visible, so its alpha is set
        // to 0 as well.
        indicator_fade->cancel();
        if (indicator) indicator->set_alpha(0);
    }
    // Pushing is suspended while a jump is being aimed, so probing cells for the jump cannot shove
    // a block.
    if (!tryjump) {
        if (auto block = restingBlockAt(cx, cy)) {
            if (hasItem("PushyBoots")) {
                block->setTurn(turn, block->angle);
                block->interval = 0.66 * interval;
                // This must happen before the cell is read below. unpause frees the block's tile,
                // so after a successful push the cell reads as empty and the player may go on; a
                // block that refuses the corner rests again at once, its cell is solid again and
                // the test returns true.
                block->unpause();
                if (PxG::sound) PxG::sound->play(lang::Dynamic(std::string(PUSH_SOUND)), 1.0);
            } else if (cantpush) {
                cantpush();
            }
        }
    }
    if (!solids) return false;
    const auto value = solids->cell(cx, cy);
    // A cell outside the grid has no value and counts as open, not as wall.
    if (!value || *value == WallGrid::EMPTY) return false;
    if (*value == WallGrid::EXPLORED) return true;
    // A block's cell is a wall only while the block rests there.
    if (restingBlockAt(cx, cy)) return true;
    // Once marked, the cell leaves through the EXPLORED check above on later touches, so it is not
    // counted twice.
    solids->set(cx, cy, WallGrid::EXPLORED);
    explored += 1;
    return true;
}

void Player::die() {
    Super::die();
    fade_indicator(0);
}

// Taking the maximum keeps a longer window intact: a step made during the 0.5 seconds after the
// shield broke cannot shorten it.
void Player::do_i_frames() { invulnerable_duration = std::max(invulnerable_duration, Constants::I_FRAMES); }

void Player::cancel() {
    // Clearing `tryjump` also lets test push blocks again.
    jumping = gravity = tryjump = false;
    jump_goal.reset();
    fade_indicator(0);
}

bool Player::do_invulnerable() {
    if (!hasItem("SturdyBoots") || invulnerable_cooldown > 0) return false;
    if (PxG::sound) PxG::sound->play(lang::Dynamic(std::string(SHIELD_DOWN_SOUND)));
    invulnerable_duration = 0.5;
    // A positive cooldown makes the next call return false, so the shield absorbs one hit until
    // save sets the value back to 0.
    invulnerable_cooldown = 5;
    if (sprite) {
        if (const auto& animation = sprite->get_animation()) {
            static constexpr std::string_view SHIELDED = "shielded_";
            const auto current = animation->get_name();
            const std::int32_t frame = animation->get_curAnim() ? animation->get_curAnim()->curFrame : 0;
            const auto at = current ? current->find(SHIELDED) : std::string::npos;
            if (at == std::string::npos)
                animation->play(std::nullopt);
            else
                animation->play(current->substr(at + SHIELDED.size()), false, false, frame);
        }
    }
    return true;
}

std::size_t Player::probeState() {
    if (ispaused()) return 0;
    if (isjumping()) return 1;
    return 2;
}

std::shared_ptr<PxPoint> Player::getForwardMidPoint() {
    const std::size_t k = probeState();
    // A distance list shorter than the state index gives 0, which leaves the probe on the
    // midpoint.
    const double d = k < push_distances_mid.size() ? push_distances_mid[k] : 0;
    auto point = getMidpoint();
    // `turn` flips the heading: at angle 0 the probe lies to the right for 1 and to the left for
    // -1.
    point->set(point->x + turn * cosDegrees(angle) * d, point->y + turn * sinDegrees(angle) * d);
    return point;
}

std::shared_ptr<PxPoint> Player::getForwardDownPoint() {
    const std::size_t k = probeState();
    const double f = k < push_distances_down.size() ? push_distances_down[k] : 0;
    const double v = k < push_vertical_down.size() ? push_vertical_down[k] : 0;
    auto point = getMidpoint();
    // `n` points towards the surface. A jump probes along the flight direction and away from that
    // surface, hence the minus; walking probes ahead and into the surface. When paused, the
    // default distances are 0 and the midpoint is returned.
    if (k == 1) {
        point->set(point->x + direction.x * f - n.x * v, point->y + direction.y * f - n.y * v);
    } else {
        point->set(point->x + turn * cosDegrees(angle) * f + n.x * v,
                   point->y + turn * sinDegrees(angle) * f + n.y * v);
    }
    return point;
}

lang::Dynamic Player::save() {
    // Saving changes the player: a broken shield comes back here, with its sound, before the
    // record is built.
    if (hasItem("SturdyBoots") && invulnerable_cooldown > 0) {
        invulnerable_cooldown = 0;
        if (PxG::sound) PxG::sound->play(lang::Dynamic(std::string(SHIELD_UP_SOUND)));
    }
    const TilePoint tile = toGrid(x, y);
    // Going to the tile and back removes any partial step, so a save made between two tiles stores
    // a position on the grid.
    const PixelPoint snapped = toCoord(tile.x, tile.y);
    return lang::Dynamic::object({
        {"songs", stringArray(songs)},
        {"escaped_dungeon", escaped_dungeon},
        {"items", stringArray(items)},
        {"x", snapped.x},
        {"y", snapped.y},
        {"solids", solids ? solids->toDynamic() : lang::Dynamic()},
        {"showed_compass", showed_compass},
        {"stomped", lang::Dynamic::array(stomped)},
        {"song", song},
        {"turn", turn},
        {"explored", explored},
        {"showed_exit", showed_exit},
        {"smashed", lang::Dynamic::array(smashed)},
        {"showed_map", showed_map},
    });
}
