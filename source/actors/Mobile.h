#pragma once

#include "pxl/PxSprite.h"

#include <memory>

class PxCamera;
class PxTweenManager;
class PxTypedEmitter;

// The base of every actor of the world that moves or can be touched. For a
// Mobile, (x, y) is the top-left corner of the drawn frame and `offset` the
// inset of its hit box inside that frame: the hit box is (x + offset.x,
// y + offset.y, width, height). Only `overlaps` applies the hit box; the
// engine's PxG.overlap uses the plain box at (x, y).
class Mobile : public PxSprite {
    LANG_CLASS(Mobile, PxSprite)

public:
    // The tween manager that runs this actor's own tweens, owned by whoever
    // built the actor (the play state), which assigns it before the first
    // update.
    std::weak_ptr<PxTweenManager> TWEENS;
    // Optional particle emitter kept on the hit box's centre.
    std::shared_ptr<PxTypedEmitter> emitter;
    // Optional sprite kept one tile up and one tile left of the actor and
    // killed with it.
    std::shared_ptr<PxSprite> halo;

    // Shrinks the hit box to w x h pixels and centres it in the frame as the
    // actor's size is now (the frame size after a graphic is loaded).
    void setHitBox(double w = 6, double h = 6);
    // Hit-box overlap with a sprite, a group or sprite group (any non-null
    // member, in order, by this same test) or a tilemap (the tilemap's own
    // test, which uses this actor's plain box). A sprite counts only when
    // its collision mask has a side; neither this actor's own mask nor any
    // life flag enters the test. Boxes that only share an edge do not
    // overlap. Objects that are none of these never overlap.
    bool overlaps(const std::shared_ptr<PxBasic>& objectOrGroup, bool inScreenSpace = false,
                  const std::shared_ptr<PxCamera>& camera = nullptr) override;
    // The sprite update (motion, animation), then the emitter and the halo
    // follow.
    void update(double elapsed) override;
    // Draws the frame at (x, y): the offset is not subtracted.
    void draw() override;
    // Kills the halo, then the actor; the emitter is left alone.
    void kill() override;
    // Drops the emitter, the halo and the tween manager, then the sprite's
    // destroy.
    void destroy() override;

protected:
    Mobile() = default;
    // A sprite at (x, y) without a graphic.
    void init(double x = 0, double y = 0) { Super::init(x, y); }
};
