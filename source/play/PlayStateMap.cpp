// Map marks: the walls and markers of an area revealed by a map or a
// compass.

#include "source/play/PlayState.h"

#include "pxl/group/PxTypedGroup.h"
#include "source/Constants.h"
#include "source/actors/Boundary.h"
#include "source/actors/WallGrid.h"

#include <algorithm>
#include <cmath>

// Builds one box, in tile units, around every boundary whose name contains area, then turns the
// WALL cells inside it to MAPPED. Because it is a single box, walls lying between two matching
// regions are marked too.
void PlayState::mapSolids(const std::string& area) {
    constexpr double TILE = Constants::TILESIZE;
    // The box starts inside out, so when no region matches, minX stays above maxX and the loops
    // below do nothing.
    double minX = 10000, minY = 10000, maxX = -10000, maxY = -10000;
    for (const auto& member : *boundaries->members) {
        auto region = std::dynamic_pointer_cast<Boundary>(member);
        if (!region || region->name.find(area) == std::string::npos) continue;
        // Lower edges round down and upper edges up, so a partly covered tile counts. If TILE were
        // 8, a region at x 12 with width 20 would give 1 and 4, and columns 1 to 3 are visited.
        minX = std::min(minX, std::floor(region->x / TILE));
        minY = std::min(minY, std::floor(region->y / TILE));
        maxX = std::max(maxX, std::ceil((region->x + region->width) / TILE));
        maxY = std::max(maxY, std::ceil((region->y + region->height) / TILE));
    }
    for (auto x = static_cast<std::int32_t>(minX); x < maxX; ++x)
        for (auto y = static_cast<std::int32_t>(minY); y < maxY; ++y)
            if (solids->cell(x, y) == WallGrid::WALL) solids->set(x, y, WallGrid::MAPPED);
}

// Works like mapSolids, but in pixels and on the marker table instead of the wall grid.
void PlayState::mapItems(const std::string& area, bool animate) {
    double minX = 10000, minY = 10000, maxX = -10000, maxY = -10000;
    for (const auto& member : *boundaries->members) {
        auto region = std::dynamic_pointer_cast<Boundary>(member);
        if (!region || region->name.find(area) == std::string::npos) continue;
        // The test uses the region's own edge; the box reaches a tile further.
        if (region->x < minX) minX = region->x - 8;
        if (region->y < minY) minY = region->y - 8;
        if (region->x + region->width + 8 > maxX) maxX = region->x + region->width + 8;
        if (region->y + region->height + 8 > maxY) maxY = region->y + region->height + 8;
    }
    // The table does not exist until the first loadObjects call, so there may be nothing to mark
    // yet.
    if (!item_locations) return;
    for (const auto& [id, marker] : item_locations->entries()) {
        if (!marker.isObject()) continue;
        const lang::Dynamic mx = marker.field("x"), my = marker.field("y");
        if (!mx.isNumber() || !my.isNumber()) continue;
        const double x = mx.asFloat(), y = my.asFloat();
        // The edges count as inside. If no region matched, the box is still inside out and no
        // marker passes.
        if (minX <= x && x <= maxX && minY <= y && y <= maxY) {
            marker.asObject()->set("mapped", true);
            // Written on every match, so a call with animate false also clears an earlier true.
            marker.asObject()->set("newmapped", animate);
        }
    }
}
