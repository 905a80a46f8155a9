// Enemies of the level objects: the creature an "Enemy" object names, with
// its picture, animations, hit box and tween manager; shooters keep a
// template of their shot and build each shot the same way.

#include "source/play/PlayState.h"

#include "lang/Std.h"
#include "pxl/PxSprite.h"
#include "pxl/addons/editors/tiled/TiledObject.h"
#include "pxl/addons/editors/tiled/TiledPropertySet.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/tile/PxTilemap.h"
#include "pxl/tweens/PxTween.h"
#include "pxl/tweens/PxTweenManager.h"
#include "source/Constants.h"
#include "pxl/effects/particles/PxTypedEmitter.h"
#include "pxl/util/helpers/PxPointRangeBounds.h"
#include "source/actors/Bird.h"
#include "source/actors/Crawler.h"
#include "source/actors/Facer.h"
#include "source/actors/Mobile.h"
#include "source/actors/Orbiter.h"
#include "source/actors/Player.h"
#include "source/actors/Projectile.h"
#include "source/actors/Smoke.h"
#include "source/actors/Spawner.h"
#include "source/actors/Surprise.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace playstate_enemies {

using Properties = PlayState::EnemyObject::Properties;

// Keeps a missing property apart from one whose text is unreadable, a difference that integer
// relies on.
std::optional<std::string> text(const Properties& p, const std::string& name) {
    auto found = p.find(name);
    if (found == p.end()) return std::nullopt;
    return found->second;
}

// The fallback covers only a missing property; text that is present goes through parseFloat, and
// the caller gets whatever that yields.
double number(const Properties& p, const std::string& name, double missing) {
    auto t = text(p, name);
    return t ? lang::Std::parseFloat(*t) : missing;
}

// Has two fallbacks: integer(p, "speed", 8, 0) gives 8 when speed is missing and 0 when its text
// is not a number.
std::int32_t integer(const Properties& p, const std::string& name, std::int32_t missing, std::int32_t bad) {
    auto t = text(p, name);
    return t ? lang::Std::parseInt(*t).value_or(bad) : missing;
}

// A number rounded halves up through the checked conversion (NaN gives 0).
std::int32_t rounded(double v) { return lang::Std::toInt(std::floor(v + 0.5)); }

// Level angles are in degrees, while the sine and cosine functions take radians.
double radians(double degrees) { return degrees * std::numbers::pi / 180; }

// An angle in whole degrees as the same direction from 0 to 359.
std::int32_t wholeTurnAngle(std::int32_t degrees) {
    // The remainder keeps the sign of its input, so negative results need a full turn added: -90
    // stays -90 and becomes 270, while 450 gives 90.
    const std::int32_t r = degrees % 360;
    return r < 0 ? r + 360 : r;
}

}  // namespace playstate_enemies

// Gives two frames to each interval: 0.25 seconds gives 8 frames a second. Long intervals round
// down to 0, as 5 does (0.4), while 4 gives 0.5 and so 1.
std::int32_t PlayState::walkRate(double interval) {
    // An interval of 0 or below, or one that does not parse, gives no
    // animation rather than an unbounded frame rate.
    if (!(interval > 0)) return 0;
    return playstate_enemies::rounded(2 / interval);
}

// Turns a level object into the plain form that shooters also use for their shots, so both go
// through the same builder. An object without properties gets an empty set and thus the defaults.
void PlayState::spawnEnemy(const TiledObject& o, const std::shared_ptr<PxTilemap>& tilemap) {
    EnemyObject object{o.name, static_cast<double>(o.x), static_cast<double>(o.y), {}};
    if (o.properties) object.properties.insert(o.properties->keys.begin(), o.properties->keys.end());
    spawnEnemy(object, tilemap);
}

// Picks the creature by the object's name; an unknown name builds nothing. Joining enemies is what
// makes a touch deadly in checkEnemies, and joining front is what puts the creature on show.
void PlayState::spawnEnemy(const EnemyObject& o, const std::shared_ptr<PxTilemap>& tilemap) {
    using namespace playstate_enemies;
    const auto& p = o.properties;
    // Called after the picture is loaded. The shared tween manager lets checkEnemies stop these
    // enemies all at once at a death.
    auto finish = [this](const std::shared_ptr<Mobile>& enemy) {
        enemy->setHitBox();
        enemy->TWEENS = ENEMY_TWEENS;
        enemies->add(enemy);
    };
    if (o.name == "Face" || o.name == "Ghost") {
        const bool face = o.name == "Face";
        // The cast is needed because the two branches of the choice would otherwise have different
        // pointer types.
        std::shared_ptr<Crawler> crawler = face ? std::static_pointer_cast<Crawler>(lang::make<Facer>(o.x, o.y, solids))
                                                : lang::make<Crawler>(o.x, o.y, solids);
        const double interval = number(p, "interval", 0.25);
        crawler->interval = interval;
        crawler->loadGraphic(lang::Dynamic(face ? "assets/images/facer.png" : "assets/images/slime.png"), true, 8, 8);
        crawler->get_animation()->add("walk", face ? std::vector<std::int32_t>{0, 1} : std::vector<std::int32_t>{0, 1, 2, 3, 4},
                                      walkRate(interval), true);
        crawler->get_animation()->play(std::string("walk"));
        // A missing turn counts as 1, an unreadable one as 0; the angle may be fractional in the
        // level and is rounded here.
        crawler->setTurn(integer(p, "turn", 1, 0), rounded(number(p, "angle", 0)));
        finish(crawler);
        // Comes after the hit box is set, as the trail is placed by the enemy's width and height,
        // and before the crawler joins front, so the puffs are drawn beneath it.
        enemyEffects(crawler, face ? 0.15 : 0.25);
        front->add(crawler);
    } else if (o.name == "Spikes") {
        // Spikes the player has stomped are not built again. They are known by their exact
        // position, so a spike moved in the level no longer matches an older entry.
        for (const auto& entry : player->stomped)
            if (entry.field("x").isNumber() && entry.field("y").isNumber() && entry.field("x").asFloat() == o.x &&
                entry.field("y").asFloat() == o.y)
                return;
        auto spike = lang::make<Mobile>(o.x, o.y);
        spike->loadGraphic(lang::Dynamic("assets/images/spikes.png"), true, 8, 8);
        spike->set_angle(number(p, "angle", 0));
        finish(spike);
        front->add(spike);
        spikes->add(spike);
    } else if (o.name == "Orbiter") {
        // Flies its circle through walls on its own clock: no tween manager.
        auto orbiter = lang::make<Orbiter>(o.x, o.y, number(p, "turnrate", 90), integer(p, "speed", 32, 0),
                                           number(p, "theta", 0));
        orbiter->loadGraphic(lang::Dynamic("assets/images/smoke.png"));
        orbiter->setHitBox();
        enemies->add(orbiter);
        enemyEffects(orbiter, 1);
        front->add(orbiter);
    } else if (o.name == "Bird") {
        auto bird = lang::make<Bird>(o.x, o.y, player, integer(p, "range", 0, 0));
        bird->speed = integer(p, "speed", 8, 0);
        bird->loadGraphic(lang::Dynamic("assets/images/bird.png"), true, Constants::TILESIZE, Constants::TILESIZE);
        bird->get_animation()->add(Bird::MAIN, {0, 1, 2, 3}, 10, true);
        bird->get_animation()->add(Bird::REST, {3}, 2, true);
        bird->get_animation()->play(std::string(Bird::REST));
        finish(bird);
        front->add(bird);
    } else if (o.name == "Fish") {
        const auto distanceText = text(p, "distance");
        // A missing or unreadable distance reaches the fish as an empty value, while the range
        // marks below take it as 0 and then share one spot.
        const std::optional<std::int32_t> distance = distanceText ? lang::Std::parseInt(*distanceText) : std::nullopt;
        auto fish = lang::make<Smoke>(o.x, o.y, distance ? lang::Dynamic(*distance) : lang::Dynamic(),
                                      lang::Dynamic(number(p, "duration", 1)), lang::Dynamic(number(p, "delay", 0)));
        const double a = number(p, "angle", 0);
        fish->set_angle(a);
        fish->loadGraphic(lang::Dynamic("assets/images/smoke.png"));
        const double reach = distance.value_or(0);
        // Marks both ends of the swim, the far one turned round. From x 16 with angle 0 and
        // distance 32, they stand at 16 and 48 with angles 0 and 180.
        for (const auto& [mx, my, ma] : {std::tuple{o.x, o.y, a},
                                         std::tuple{o.x + std::cos(radians(a)) * reach, o.y + std::sin(radians(a)) * reach, a + 180}}) {
            auto mark = lang::make<PxSprite>(mx, my, lang::Dynamic("assets/images/fish_range.png"));
            mark->set_angle(ma);
            front->add(mark);
        }
        fish->TWEENS = ENEMY_TWEENS;
        enemies->add(fish);
        enemyEffects(fish, 1);
        front->add(fish);
    } else if (o.name == "Projectile") {
        auto shot = lang::make<Projectile>(o.x, o.y, player, tilemap);
        shot->loadGraphic(lang::Dynamic("assets/images/projectile.png"), true, Constants::TILESIZE, Constants::TILESIZE);
        shot->get_animation()->add("main", {0, 1, 2, 3}, 6, true);
        shot->get_animation()->play(std::string("main"));
        const double a = radians(number(p, "angle", 0));
        // The speed is 32 pixels a second in any direction. As y grows downwards, an angle of 90
        // gives 0, 32, straight down.
        shot->velocity->set(std::cos(a) * 32, std::sin(a) * 32);
        shot->setHitBox(6, 6);
        // Shots use the general tween manager, so clearing the enemies' tweens does not affect
        // them.
        shot->TWEENS = TWEENS;
        // A shot belongs to these three groups, and checkProjectiles removes it from the same
        // three; a further group added here has to be added there too.
        projectiles->add(shot);
        enemies->add(shot);
        front->add(shot);
    } else if (o.name == "Spawner") {
        spawnShooter(o, tilemap);
    } else if (o.name == "Surprise") {
        // The warning goes in front first, hidden until the bomb flashes it.
        auto warning = lang::make<PxSprite>(o.x, o.y, lang::Dynamic("assets/images/warning.png"));
        warning->set_alpha(0);
        front->add(warning);
        // Missing times are passed as not-a-number, which keeps them distinct from a real 0.
        auto bomb = lang::make<Surprise>(o.x, o.y, number(p, "interval", std::nan("")), number(p, "delay", std::nan("")),
                                         warning, explosion_sound, player);
        bomb->loadGraphic(lang::Dynamic("assets/images/surprise.png"), true, Constants::TILESIZE, Constants::TILESIZE);
        bomb->get_animation()->add(Surprise::IDLE, {0}, 1, false);
        bomb->get_animation()->add(Surprise::EXPLODE, {1, 2, 3, 4, 5, 6}, 10, false);
        bomb->set_angle(integer(p, "angle", 0, 0));
        bomb->set_solid(false);
        bomb->setHitBox();
        enemies->add(bomb);
        front->add(bomb);
    }
}

// The amount acts as a switch: above 0 gives the same trail whatever its size, while 0, a negative
// or not-a-number gives none.
void PlayState::enemyEffects(const std::shared_ptr<Mobile>& enemy, double smoke) {
    if (!(smoke > 0)) return;
    // A trail of grey puffs that stay where they appear and shrink away; the
    // enemy keeps the emitter on its centre.
    auto trail = lang::make<PxTypedEmitter>(enemy->x + 0.5 * enemy->get_width(), enemy->y + 0.5 * enemy->get_height());
    enemy->emitter = trail;
    trail->loadParticles(lang::Dynamic(SMOKE_IMAGE));
    trail->launchMode = PxEmitterMode::SQUARE;
    trail->velocity->set(0);
    trail->lifespan.set(0.1, 0.5);
    trail->keepScaleRatio = true;
    // Puffs start at a scale between 1 and 1.25 and end between 0 and 0.5; keepScaleRatio keeps
    // the height in step with the width.
    trail->scale->set(1.25, 1.25, 1, 1, 0.5, 0.5, 0, 0);
    // Sends out one puff every 0.2 seconds, and the 0 sets no limit on their number.
    trail->start(false, 0.2, 0);
    front->add(trail);
}

// Prepares a template of the shot, a fire function that adjusts it and hands it to spawnEnemy, and
// the spawner that calls that function. The template is shared by all shots of this shooter, so a
// change made for one lasts until it is overwritten.
void PlayState::spawnShooter(const EnemyObject& o, const std::shared_ptr<PxTilemap>& tilemap) {
    using namespace playstate_enemies;
    const auto& p = o.properties;
    auto shotTemplate = std::make_shared<EnemyObject>();
    shotTemplate->name = text(p, "spawnType").value_or("Projectile");
    shotTemplate->x = o.x;
    shotTemplate->y = o.y;
    // The spread's base angle is kept as a whole angle of 0 to 359 degrees:
    // the same directions as the level's value, and no sum of a base near
    // the integer limit and the spread's steps can overflow.
    if (auto angle = text(p, "angle")) {
        const auto whole = lang::Std::parseInt(*angle);
        // "-90" is stored as "270". Text that is not a number is kept as it stands, and the volley
        // later reads it as 0.
        shotTemplate->properties["angle"] = whole ? std::to_string(wholeTurnAngle(*whole)) : *angle;
    }
    const std::string variant = text(p, "variant").value_or("");
    // The cap limits how many shots one firing can create. A negative count passes through and is
    // dealt with when firing.
    const std::int32_t count = std::min(integer(p, "count", 1, 0), MAX_VOLLEY);
    const std::int32_t range = integer(p, "range", 0, 0);
    // A missing interval reads as not-a-number: such a shooter never fires.
    const double interval = number(p, "interval", std::nan(""));
    auto weak = lang::weakSelf(this);
    // The spawner needs the fire function when it is made, and the function needs the spawner, so
    // this holder is filled in afterwards. It is weak because the spawner owns the function, and a
    // strong pointer back would keep both alive for good.
    auto spawnerRef = std::make_shared<std::weak_ptr<Spawner>>();
    const double ox = o.x, oy = o.y;
    auto fire = [weak, tilemap, shotTemplate, variant, count, range, spawnerRef, ox, oy](std::int32_t i) {
        auto self = weak.lock();
        auto spawner = spawnerRef->lock();
        if (!self || !spawner) return;
        // A bomber moves, so its shots start from where it is now, on whole pixels, and not from
        // its place in the level.
        if (variant == "bomber") {
            shotTemplate->x = std::floor(spawner->x + 0.5);
            shotTemplate->y = std::floor(spawner->y + 0.5);
        }
        if (variant == "aimer") {
            const auto& target = self->player;
            // Fires a single shot at the player, and only within range, the limit included; count
            // is not used. With the default range of 0 the player would have to be at the very
            // same position.
            if (Constants::distance(ox, oy, target->x, target->y) <= range) {
                self->dust(ox + 4, oy + 4);
                // The angle is converted to degrees because spawnEnemy reads it back as such;
                // fractions survive, so the aim is not rounded.
                shotTemplate->properties["angle"] =
                    lang::Std::floatToString(Constants::angle(ox, oy, target->x, target->y) * 180 / std::numbers::pi);
                self->spawnEnemy(*shotTemplate, tilemap);
            }
            return;
        }
        // A count of 0 (or below) fires nothing (no step of 360 / 0) but
        // still puffs its dust.
        if (count > 0) {
            // Spreads the shots over a full turn in whole degrees. A count of 4 gives steps of 90;
            // 7 gives 51, so the last gap is 54 instead.
            const std::int32_t step = rounded(360.0 / count);
            // On odd calls the "Alternate" pattern turns by half a step, so with 4 shots the
            // second volley goes out at 45 degrees between the first one's.
            const std::int32_t offset = variant == "Alternate" ? rounded((i % 2) * step * 0.5) : 0;
            const std::int32_t base =
                lang::Std::parseInt(text(shotTemplate->properties, "angle").value_or("")).value_or(0);
            for (std::int32_t k = 0; k < count; ++k) {
                shotTemplate->properties["angle"] = std::to_string(base + offset + k * step);
                self->spawnEnemy(*shotTemplate, tilemap);
            }
            // The loop has overwritten the angle, so the base is put back; otherwise the next
            // volley would start from the last shot's direction.
            shotTemplate->properties["angle"] = std::to_string(base);
        }
        self->dust(spawner->x + spawner->width / 2, spawner->y + spawner->height / 2);
    };
    auto spawner = lang::make<Spawner>(o.x, o.y, interval, fire);
    *spawnerRef = spawner;
    spawner->loadGraphic(lang::Dynamic(variant == "aimer" ? "assets/images/aimer.png" : "assets/images/spawner.png"),
                         true, 8, 8);
    if (variant == "bomber") {
        const std::int32_t distance = integer(p, "distance", 64, 0);
        const double theta = radians(integer(p, "theta", 0, 0));
        // The bomber goes back and forth between its place and a point distance away. With
        // distance 64 and theta 90 that point lies 64 below. On the enemies' manager, it also
        // stops at a death.
        ENEMY_TWEENS->linearMotion(spawner, o.x, o.y, o.x + distance * std::cos(theta),
                                   o.y + distance * std::sin(theta), number(p, "duration", 2), true,
                                   lang::Dynamic::object({{"type", PxTween::PINGPONG}}));
    }
    // At 2 frames a second the five frames reach the last one after 2 seconds and the three after
    // 1, which is why these are the limits. A shorter or missing interval gets no "ready"
    // animation.
    if (interval >= 2)
        spawner->get_animation()->add("ready", {0, 1, 2, 3, 4}, 2, false);
    else if (interval >= 1)
        spawner->get_animation()->add("ready", {2, 3, 4}, 2, false);
    spawner->get_animation()->add("idle", {4}, 1, false);
    spawner->get_animation()->play(std::string("idle"));
    // Sets the clock's starting value, so shooters with equal intervals need not fire together.
    spawner->time = number(p, "wait", 0);
    // The shooter does not join enemies, so touching it does not kill the player; its shots do.
    spawners->add(spawner);
    front->add(spawner);
}
