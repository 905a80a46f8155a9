#pragma once

#include "source/actors/Crawler.h"

#include <memory>

class WallGrid;

// The crawling enemy: it walks along a wall like the player, tile by tile,
// but wherever the crawler would go round an inner or an outer corner it
// turns back instead, waits one step interval on its tile and walks the
// other way. It thus patrols the straight stretch of surface it was put on
// and never leaves it. Its angle never changes.
class Facer : public Crawler {
    LANG_CLASS(Facer, Crawler)

public:
    // The corner steps, both replaced by the turn-back: the enemy stays on
    // `tile` for one interval (no tween), with `turn` and `direction`
    // reversed.
    void inner(TilePoint n, TilePoint tile) override;
    void outer(TilePoint n, TilePoint tile) override;

protected:
    Facer() = default;
    // An enemy at pixel position (x, y) on the wall grid, with the
    // crawler's defaults.
    void init(double x = 0, double y = 0, std::shared_ptr<WallGrid> solids = nullptr) {
        Super::init(x, y, std::move(solids));
    }

private:
    void turnBack(TilePoint n, TilePoint tile);
};
