#pragma once

#include <cstdint>
#include <string>

// The layout of the game's tileset "tileset3.png" as the map generator and
// the art generator use it (tools/tileset_table.py): 16 columns by 30 rows
// of 8x8 tiles, six blocks of five rows, one per area. Row by row within a
// block: three rows of wall tiles, one of damaged walls, then eight solid
// props and eight decorations that are drawn but not solid.
class TilesetTable {
public:
    static constexpr int COLUMNS = 16;
    static constexpr int ROWS = 30;
    static constexpr int TILE_COUNT = COLUMNS * ROWS;
    static constexpr int WIDTH = COLUMNS * 8;
    static constexpr int HEIGHT = ROWS * 8;
    static constexpr int FIRST_GID = 1;

    enum class Kind { NONE, WALL, DAMAGED, PROP, DECORATION };

    // The kind of a gid without flag bits; NONE for 0 and for gids past the
    // sheet.
    static Kind kindOf(std::uint32_t gid);
    // Whether the crawler treats a drawn tile of this gid as wall.
    static bool isSolid(std::uint32_t gid);
    // The area of the block holding the gid ("Dungeon" ...), "" for none.
    static std::string areaOf(std::uint32_t gid);
};
