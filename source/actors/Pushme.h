#pragma once

#include "lang/Dynamic.h"
#include "source/actors/Crawler.h"

#include <cstdint>
#include <memory>
#include <string>

// The block the player shoves along the walls, one crawler step per push,
// round inner and outer corners like the player (a "NoCorner" block
// refuses them). It never walks by itself. While it rests it occupies its
// tile in the wall grid, so the crawlers treat it as wall; while it moves
// its tile is free. Every write of its cell also records its pixel position
// in the play state's table of object locations, under its `ID`.
class Pushme : public Crawler {
    LANG_CLASS(Pushme, Crawler)

public:
    // The block rests and occupies its tile.
    bool paused = false;
    // "Normal", "OneWay", "NoCorner" or "Spikes"; only "NoCorner" changes
    // what the block does.
    std::string type;
    // The spikes carried by a "Spikes" block (made by the play state).
    std::shared_ptr<Mobile> spikes;
    // Object id -> record with number fields `x` and `y`, shared with the
    // play state.
    std::shared_ptr<lang::IntMap> locations;

    // One crawler step from the block's tile; it rests again when the
    // step's motion ends.
    void move();
    // Writes `value` (1 solid, 0 free) into the block's cell and records
    // its position under its ID in `locations`. A tile outside the grid's
    // columns or at a negative row writes no cell; an ID without an entry
    // records nothing.
    void doSolid(std::int32_t value);
    // The end of a step, or a refused corner: the block rests (once).
    void onpaused() override;
    // A push: frees the tile and steps.
    void unpause() override;
    // Only the step countdown and the spikes: the block neither steps by
    // itself nor animates.
    void update(double elapsed) override;
    // The crawler's corner steps; a "NoCorner" block rests instead.
    void inner(TilePoint n, TilePoint tile) override;
    void outer(TilePoint n, TilePoint tile) override;
    // Drops the spikes and the table, then the crawler's destroy.
    void destroy() override;

protected:
    Pushme() = default;
    // A block of kind `type` at pixel position (x, y) on the grid.
    void init(double x = 0, double y = 0, std::shared_ptr<WallGrid> solids = nullptr, std::string type = "Normal",
              std::shared_ptr<lang::IntMap> locations = nullptr);
};
