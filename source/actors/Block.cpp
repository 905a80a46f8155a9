/*
 * Stores a block's data and picks its sound: a missing material becomes glass in init, while a
 * given one other than glass selects brick.
 */
#include "source/actors/Block.h"

#include "lang/ClassInfo.h"
#include "pxl/tile/PxTilemap.h"

LANG_DEFINE_CLASS(Block, "Block", nullptr)

void Block::init(double x_, double y_, std::shared_ptr<PxTilemap> walls_, const std::optional<std::string>& sound_) {
    Super::init(x_, y_);
    walls = std::move(walls_);
    sound = sound_.value_or(GLASS);
}

std::string Block::breakSound() const { return sound == GLASS ? GLASS_SOUND : BRICK_SOUND; }

void Block::destroy() {
    walls = nullptr;
    Super::destroy();
}
