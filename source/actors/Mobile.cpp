/*
 * Separates a sprite's hit box from its drawn frame, tests overlaps with that box and drags an
 * optional emitter and halo along. setHitBox stores the inset in `offset`, overlaps adds it to the
 * positions of both sprites, and update moves the attachments once the sprite's own motion is
 * done.
 */
#include "source/actors/Mobile.h"

#include "lang/ClassInfo.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/PxType.h"
#include "pxl/effects/particles/PxTypedEmitter.h"
#include "pxl/group/PxGroup.h"
#include "pxl/math/PxPoint.h"
#include "source/Constants.h"

LANG_DEFINE_CLASS(Mobile, "Mobile", nullptr)

void Mobile::setHitBox(double w, double h) {
    // The inset comes from the current size, so it is computed before the size changes: an 8 x 8
    // frame with a 6 x 6 box gives (8 - 6) * 0.5 = 1 on both axes. A second call with the same
    // size would measure the shrunken box and give 0.
    const double ox = (get_width() - w) * 0.5;
    const double oy = (get_height() - h) * 0.5;
    set_width(w);
    set_height(h);
    offset.set(ox, oy);
}

bool Mobile::overlaps(const std::shared_ptr<PxBasic>& objectOrGroup, bool inScreenSpace,
                      const std::shared_ptr<PxCamera>& camera) {
    if (!objectOrGroup) return false;
    // Members go back through this method, so nested groups are searched too and the first hit
    // ends the walk.
    if (auto group = PxGroup::resolveGroup(objectOrGroup)) {
        if (!group->members) return false;
        // By index, reading the length again: a test never changes the
        // group, but a member list may be shared.
        for (std::size_t i = 0; i < group->members->size(); ++i) {
            const auto& member = (*group->members)[i];
            if (member && overlaps(member, inScreenSpace, camera)) return true;
        }
        return false;
    }
    if (objectOrGroup->pxlType == PxType::TILEMAP) {
        auto tilemap = std::dynamic_pointer_cast<PxObject>(objectOrGroup);
        return tilemap && tilemap->overlaps(lang::self(this), inScreenSpace, camera);
    }
    auto other = std::dynamic_pointer_cast<PxSprite>(objectOrGroup);
    if (!other || (other->allowCollisions & PxObject::ANY) == 0) return false;
    if (!other->offset || !offset) return false;

    double otherLeft, otherTop, left, top;
    if (!inScreenSpace) {
        otherLeft = other->x + other->offset.x();
        otherTop = other->y + other->offset.y();
        left = x + offset.x();
        top = y + offset.y();
    } else {
        // Without a camera argument the global one is used; with neither, nothing overlaps.
        auto cam = camera ? camera : PxG::camera;
        if (!cam) return false;
        auto otherPosition = other->getScreenPosition(nullptr, cam);
        auto position = getScreenPosition(nullptr, cam);
        otherLeft = otherPosition->x + other->offset.x();
        otherTop = otherPosition->y + other->offset.y();
        left = position->x + offset.x();
        top = position->y + offset.y();
        // Both points go back to their pool, which is possible because the coordinates are already
        // copied into locals.
        otherPosition->put();
        position->put();
    }
    const double otherWidth = other->get_width(), otherHeight = other->get_height();
    const double w = get_width(), h = get_height();
    // The comparisons are strict: a box from 0 to 6 and one starting at 6 give 6 > 6, which is
    // false.
    return otherLeft + otherWidth > left && otherLeft < left + w && otherTop + otherHeight > top &&
           otherTop < top + h;
}

void Mobile::update(double elapsed) {
    Super::update(elapsed);
    if (emitter) {
        emitter->x = x + get_width() * 0.5;
        emitter->y = y + get_height() * 0.5;
    }
    if (halo) halo->setPosition(x - Constants::TILESIZE, y - Constants::TILESIZE);
}

void Mobile::draw() { drawOnCameras(false); }

void Mobile::kill() {
    if (halo) halo->kill();
    Super::kill();
}

void Mobile::destroy() {
    // These lines drop references without destroying the objects; a caller that wants the halo
    // destroyed must keep its own pointer first, as Projectile::update does.
    emitter = nullptr;
    halo = nullptr;
    TWEENS.reset();
    Super::destroy();
}
