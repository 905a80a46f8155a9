#pragma once

#include "platform/display/Sprite.h"

#include <cstdint>
#include <memory>

namespace platform {
class DisplayObjectContainer;
}

// The game's root display object: picks the game height from the screen's
// aspect ratio and creates the game object as its child.
class Main : public platform::Sprite {
    LANG_CLASS(Main, platform::Sprite)
public:
    static constexpr std::int32_t GAME_WIDTH = 240;

    // The screen's aspect ratio in hundredths: floor(width * 100 / height
    // + 0.5) (so 1.78 is 178); 0 for a screen without height.
    static std::int32_t aspectRatioHundredths(std::int32_t screenWidth, std::int32_t screenHeight);
    // Game height for a screen size: 111 for ratio 2.17 or 2.16, 167 for
    // 1.44, 180 for 1.33, 160 for 1.5, 150 for 1.6, else 135 below 2.0 and
    // 120 from 2.0 on. A screen without height counts as 16:9.
    static std::int32_t gameHeightFor(std::int32_t screenWidth, std::int32_t screenHeight);

protected:
    // With a container, the sprite joins it before the game is created, so
    // the game object reaches the stage (and creates its first state) while
    // this runs.
    void init(const std::shared_ptr<platform::DisplayObjectContainer>& container = nullptr);
};
