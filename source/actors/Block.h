#pragma once

#include "source/actors/Mobile.h"

#include <memory>
#include <optional>
#include <string>

class PxTilemap;

// A breakable block of the world. It only carries data for the play state,
// which does all the breaking, chaining and sound playing: the tilemap of
// breakable walls that a smash also clears, and the material that picks the
// breaking sound.
class Block : public Mobile {
    LANG_CLASS(Block, Mobile)

public:
    static constexpr const char* GLASS = "glass";
    static constexpr const char* GLASS_SOUND = "assets/sounds/glass_break.wav";
    static constexpr const char* BRICK_SOUND = "assets/sounds/brick_break.wav";

    // The breakable-walls tilemap of the block's region.
    std::shared_ptr<PxTilemap> walls;
    // The material: "glass", or anything else for brick.
    std::string sound = GLASS;

    // The asset id of the breaking sound: the glass sound for "glass", the
    // brick sound for any other material.
    std::string breakSound() const;
    // Drops the tilemap, then the Mobile destroy.
    void destroy() override;

protected:
    Block() = default;
    // A block at pixel position (x, y); no material is "glass".
    void init(double x = 0, double y = 0, std::shared_ptr<PxTilemap> walls = nullptr,
              const std::optional<std::string>& sound = std::nullopt);
};
