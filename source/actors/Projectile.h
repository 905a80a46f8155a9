#pragma once

#include "source/actors/Mobile.h"

#include <memory>

class PxTilemap;

// One shot: a sprite that flies at the velocity its creator gives it and
// destroys itself, with its halo, once it is more than 1000 pixels from its
// target. It flies through walls; the play state removes shots that meet a
// barrier or leave the world.
class Projectile : public Mobile {
    LANG_CLASS(Projectile, Mobile)

public:
    // Pixels: a shot whose distance to the target, truncated to an integer,
    // exceeds this destroys itself.
    static constexpr std::int32_t MAX_DISTANCE = 1000;

    // The sprite the distance is measured from (the player).
    std::shared_ptr<PxSprite> target;
    // The tilemap of the region the shot was fired in.
    std::shared_ptr<PxTilemap> walls;

    // The Mobile update (motion, animation, attached effects), then the
    // distance limit: the distance between the shot's point (x + origin.x,
    // y + origin.y) and the target's, taken the same way. Destroying itself
    // during its group's update is safe: the group keeps it until its walk
    // ends.
    void update(double elapsed) override;
    // Drops the target and the tilemap, then the Mobile destroy.
    void destroy() override;

protected:
    Projectile() = default;
    // A shot at pixel position (x, y).
    void init(double x = 0, double y = 0, std::shared_ptr<PxSprite> target = nullptr,
              std::shared_ptr<PxTilemap> walls = nullptr);
};
