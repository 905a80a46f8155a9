/*
 * Works out a gid's kind and area purely from its position in the sheet; kindOf's range check also
 * covers isSolid and areaOf.
 */
#include "tests/source/content/TilesetTable.h"

namespace {

const char* const SHEET_AREAS[] = {"Dungeon", "Courtyard", "Entryway", "Archive", "Gallery", "Tribunal"};

}  // namespace

TilesetTable::Kind TilesetTable::kindOf(std::uint32_t gid) {
    if (gid < FIRST_GID || gid >= FIRST_GID + static_cast<std::uint32_t>(TILE_COUNT)) return Kind::NONE;
    const int index = static_cast<int>(gid) - FIRST_GID;
    // Gid 129 has index 128, so sheet row 8 and row 3 of its block: DAMAGED.
    const int row = index / COLUMNS % 5;
    const int column = index % COLUMNS;
    if (row < 3) return Kind::WALL;
    if (row == 3) return Kind::DAMAGED;
    return column < 8 ? Kind::PROP : Kind::DECORATION;
}

bool TilesetTable::isSolid(std::uint32_t gid) {
    const Kind kind = kindOf(gid);
    return kind == Kind::WALL || kind == Kind::DAMAGED || kind == Kind::PROP;
}

std::string TilesetTable::areaOf(std::uint32_t gid) {
    // Keeps the array index within 0 to 5: the last gid, 480, gives 479 / 16 / 5 = 5.
    if (kindOf(gid) == Kind::NONE) return "";
    return SHEET_AREAS[(static_cast<int>(gid) - FIRST_GID) / COLUMNS / 5];
}
