#pragma once

#include "lang/ClassInfo.h"
#include "lang/Object.h"

#include <cstdint>

// One decoded cell of a base-64 tile layer: the global tile id as stored,
// with its flip flags read as flips and quarter turns.
class TiledTile : public lang::Object {
    LANG_CLASS(TiledTile, lang::Object)

public:
    // Flag bits of a global tile id.
    static constexpr std::uint32_t FLIPPED_HORIZONTALLY = 0x80000000u;
    static constexpr std::uint32_t FLIPPED_VERTICALLY = 0x40000000u;
    static constexpr std::uint32_t FLIPPED_DIAGONALLY = 0x20000000u;

    // The gid as stored, flag bits included.
    std::uint32_t tileID = 0;
    // The gid without its three flag bits: the global tile id.
    std::int32_t tilesetID = 0;
    bool isFlipHorizontally = false;
    bool isFlipVertically = false;
    // 0 none, 1 a quarter turn clockwise, 2 anticlockwise; applied before
    // the flips, this gives the picture the three flag bits describe.
    std::int32_t rotate = 0;

    // Sets the flips and the turn from the flag bits of tileID.
    void resolveFlipAndRotation();

protected:
    TiledTile() = default;
    void init(std::uint32_t gid);
};
