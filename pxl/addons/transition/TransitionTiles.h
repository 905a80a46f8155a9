#pragma once

#include "pxl/addons/transition/TransitionEffect.h"
#include "pxl/group/PxTypedSpriteGroup.h"

#include <cstdint>
#include <memory>

class PxTransitionSprite;

// The transition effect of type "tiles": a grid of animated tiles over the
// settings' region, each growing (IN) or shrinking (OUT) after a delay that
// grows with its column and row in proportion to the direction, so the
// cover sweeps across; with no direction all play at once. Done when every
// tile shows the end status. Tile settings come from the settings'
// `tileData` ("asset", "width", "height", "frameRate"; a default record of
// 32 by 32 built-in diamonds when null).
class TransitionTiles : public TransitionEffect {
    LANG_CLASS(TransitionTiles, TransitionEffect)

public:
    // The grid, itself a member of the effect; null after destroy.
    std::shared_ptr<PxTypedSpriteGroup<PxTransitionSprite>> _grpSprites;
    // Whether the direction is (0, 0).
    bool _isCenter = false;

    // The base start, then every tile's start.
    void start(std::int32_t status) override;
    // Every tile shows `status` at once.
    void setStatus(std::int32_t status) override;
    // The tiles' update, then (while started) the completion test.
    void update(double elapsed) override;
    void destroy() override;

protected:
    TransitionTiles() = default;
    void init(std::shared_ptr<TransitionData> data);

private:
    template <class F>
    void forEachTile(F fn);
};
