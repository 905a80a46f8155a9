/*
 * Moves a block by single steps and keeps the wall grid in line with it. unpause frees the tile
 * and calls move, which picks a corner or flat step; when its tween completes, or at once if there
 * is none, onpaused makes the new tile solid.
 */
#include "source/actors/Pushme.h"

#include "lang/ClassInfo.h"
#include "pxl/tweens/PxTween.h"
#include "source/Constants.h"
#include "source/actors/WallGrid.h"


LANG_DEFINE_CLASS(Pushme, "Pushme", nullptr)

void Pushme::init(double x_, double y_, std::shared_ptr<WallGrid> solids_, std::string type_,
                  std::shared_ptr<lang::IntMap> locations_) {
    Super::init(x_, y_, std::move(solids_));
    type = std::move(type_);
    locations = std::move(locations_);
    OUTER = 1.2;
    INNER = 0.6;
    FLAT = 0.8;
}

void Pushme::doSolid(std::int32_t value) {
    // The cell comes from the current position, so a tile must be freed before the block moves and
    // filled after it has arrived.
    const TilePoint tile = toGrid(x, y);
    if (solids) (void)solids->set(tile.x, tile.y, value);
    if (!locations || !locations->has(ID)) return;
    const lang::Dynamic entry = locations->get(ID);
    if (!entry.isObject()) return;
    entry.setField("x", x);
    entry.setField("y", y);
}

void Pushme::move() {
    const TilePoint tile = toGrid(x, y);
    n = surfaceVector(angle);
    // A step made at once leaves no tween: the block then rests at once.
    tween = nullptr;
    // The order decides the step. From tile (5, 3) with direction (1, 0) and n (0, 1), a wall at
    // (6, 3) means an inner corner, otherwise a wall at (6, 4) means flat ground, otherwise it is
    // an outer corner.
    if (test(tile.x + direction.x, tile.y + direction.y))
        inner(n, tile);
    else if (test(tile.x + direction.x + n.x, tile.y + direction.y + n.y))
        flat(n, tile);
    else
        outer(n, tile);
    if (tween) {
        // A weak pointer keeps the tween's callback from holding the block alive.
        std::weak_ptr<Pushme> weak = lang::self(this);
        tween->onComplete = PxTween::callback([weak](std::shared_ptr<PxTween>) {
                                if (auto block = weak.lock()) block->onpaused();
                            }).asFunction();
    } else {
        onpaused();
    }
}

void Pushme::inner(TilePoint n_, TilePoint tile) {
    if (type == "NoCorner") {
        onpaused();
        return;
    }
    Super::inner(n_, tile);
}

void Pushme::outer(TilePoint n_, TilePoint tile) {
    if (type == "NoCorner") {
        onpaused();
        return;
    }
    Super::outer(n_, tile);
}

void Pushme::onpaused() {
    // A refused corner calls this from inner or outer and again from move; the second call stops
    // here.
    if (paused) return;
    doSolid(1);
    paused = true;
    unpausing = false;
    pausing = true;
}

void Pushme::unpause() {
    pausing = false;
    unpausing = true;
    // Must be cleared before move, or onpaused would return early and leave the cell free.
    paused = false;
    doSolid(0);
    move();
}

void Pushme::update(double elapsed) {
    // The crawler's update is not called, which is why the block never walks unprompted.
    if (time > 0) time -= elapsed;
    if (spikes) {
        const double ahead = 3.0 * Constants::TILESIZE / 4;
        spikes->setPosition(x + turn * cosDegrees(angle) * ahead, y + turn * sinDegrees(angle) * ahead);
        // With turn 1 and angle 0 the spikes sit three quarters of a tile to the right, rotated by
        // 90 degrees; turn -1 mirrors both.
        spikes->set_angle(turn * 90 + angle);
    }
}

void Pushme::destroy() {
    spikes = nullptr;
    locations = nullptr;
    Super::destroy();
}
