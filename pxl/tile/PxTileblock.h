#pragma once

#include "pxl/PxSprite.h"

#include <cstdint>
#include <memory>

// An inactive, immovable sprite with its own transparent bitmap of a given
// size; a placeholder block nothing draws tiles into.
class PxTileblock : public PxSprite {
    LANG_CLASS(PxTileblock, PxSprite)

public:
    // Never set by the engine.
    std::shared_ptr<PxSprite> tileSprite;

    // Destroys tileSprite, then PxSprite::destroy.
    void destroy() override;

protected:
    PxTileblock() = default;
    void init(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
};
