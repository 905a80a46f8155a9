#pragma once

#include "source/actors/Mappable.h"

#include <string>

// A collectable, identified by its name alone: the play state's pickup
// rules act on it ("Music" followed by the song's name for a song). Its
// loader gives it its picture and animations; `ID` carries the level
// object's id, by which the pickup finds its map marker.
class Item : public Mappable {
    LANG_CLASS(Item, Mappable)

public:
    std::string name;

protected:
    Item() = default;
    // An item called `name` at (x, y) pixels, with no picture yet.
    void init(const std::string& name = "", double x = 0, double y = 0);
};
