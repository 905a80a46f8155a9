#include "source/actors/Facer.h"

#include "lang/ClassInfo.h"

LANG_DEFINE_CLASS(Facer, "Facer", nullptr)

void Facer::inner(TilePoint n_, TilePoint tile) { turnBack(n_, tile); }

void Facer::outer(TilePoint n_, TilePoint tile) { turnBack(n_, tile); }

void Facer::turnBack(TilePoint n_, TilePoint tile) {
    goal = toCoord(tile.x, tile.y);
    // The reverse of the step along the surface, from the turn before it
    // changes.
    direction.x = -n_.y * turn;
    direction.y = n_.x * turn;
    turn = -turn;
    // The countdown restarts from one interval less the overshoot it holds.
    time = time + interval;
}
