/*
 * Moves a shot as a Mobile and removes it once it is too far from its target.
 */
#include "source/actors/Projectile.h"

#include "lang/ClassInfo.h"
#include "lang/Std.h"
#include "pxl/tile/PxTilemap.h"

#include <cmath>

LANG_DEFINE_CLASS(Projectile, "Projectile", nullptr)

void Projectile::init(double x_, double y_, std::shared_ptr<PxSprite> target_, std::shared_ptr<PxTilemap> walls_) {
    Super::init(x_, y_);
    target = std::move(target_);
    walls = std::move(walls_);
}

void Projectile::update(double elapsed) {
    Super::update(elapsed);
    // Without a target, or with an origin missing on either side, no distance limit applies.
    if (!target || !origin || !target->origin) return;
    const double dx = (target->x + target->origin.x()) - (x + origin.x());
    const double dy = (target->y + target->origin.y()) - (y + origin.y());
    // Truncation makes the limit slightly loose: 1000.9 becomes 1000 and stays, 1001 is removed.
    if (lang::Std::toInt(std::sqrt(dx * dx + dy * dy)) <= MAX_DISTANCE) return;
    // destroy drops the halo: keep it for its own destroy.
    auto attached = halo;
    destroy();
    if (attached) attached->destroy();
}

void Projectile::destroy() {
    // Only this shot's references go; the target and tilemap are not destroyed.
    target = nullptr;
    walls = nullptr;
    Super::destroy();
}
