#pragma once

#include "tests/source/content/LevelModel.h"

#include <map>
#include <string>
#include <vector>

// Small levels drawn as pictures for the rule and solver tests: '#' wall,
// '%' breakable block, '.' open; any other character places the object its
// marker names on an open tile. One region covers the picture.
struct LevelFixture {
    struct Marker {
        std::string type;
        std::string name;
        std::map<std::string, std::string> properties;
        // Rectangle in pixels from the tile's corner (0: a point object).
        int width = 0;
        int height = 0;
        // Design notes (Gate, Hazard) go to that layer.
        bool design = false;
    };

    static LevelModel make(const std::vector<std::string>& rows, const std::map<char, Marker>& markers = {}) {
        LevelModel level;
        level.height = static_cast<int>(rows.size());
        level.width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
        level.tileWidth = level.tileHeight = LevelModel::TILE;
        level.walls.assign(static_cast<std::size_t>(level.width) * level.height, 0);
        level.drawn = level.walls;
        LevelModel::Object region;
        region.id = 9000;
        region.name = "dungeon";
        region.type = "Boundary";
        region.width = level.width * LevelModel::TILE;
        region.height = level.height * LevelModel::TILE;
        region.properties["room"] = "Test Room";
        level.regions.push_back(region);
        int id = 1;
        for (int y = 0; y < level.height; ++y)
            for (int x = 0; x < level.width; ++x) {
                const char c = rows[y][x];
                const std::size_t i = level.index(x, y);
                if (c == '#') {
                    level.walls[i] = level.drawn[i] = 1;  // a Dungeon wall tile
                } else if (c == '%') {
                    level.walls[i] = 1;
                    level.drawn[i] = 49;  // a Dungeon damaged wall
                    level.objects.push_back(object(id++, "Breakable", "", x, y, {}));
                } else if (c != '.') {
                    auto it = markers.find(c);
                    if (it == markers.end()) continue;
                    const Marker& m = it->second;
                    auto o = object(id++, m.type, m.name, x, y, m.properties);
                    o.width = m.width;
                    o.height = m.height;
                    (m.design ? level.design : level.objects).push_back(o);
                }
            }
        return level;
    }

    static LevelModel::Object object(int id, const std::string& type, const std::string& name, int x, int y,
                                     const std::map<std::string, std::string>& properties) {
        LevelModel::Object o;
        o.id = id;
        o.type = type;
        o.name = name;
        o.x = x * LevelModel::TILE;
        o.y = y * LevelModel::TILE;
        o.properties = properties;
        return o;
    }
};
