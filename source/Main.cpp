/*
 * Chooses a game height that suits the screen's shape and starts the game at that size. The
 * resolution becomes a rounded ratio, the ratio selects a height, and init passes that height to
 * the new game object.
 */
#include "source/Main.h"

#include "lang/ClassRegistry.h"
#include "platform/app/Capabilities.h"
#include "platform/display/DisplayObjectContainer.h"
#include "pxl/PxGame.h"

#include <cmath>

LANG_DEFINE_CLASS(Main, "Main", nullptr)

std::int32_t Main::aspectRatioHundredths(std::int32_t screenWidth, std::int32_t screenHeight) {
    if (screenHeight == 0) return 0;
    // Computed in double, so neither the product overflows nor the quotient truncates: 1920 x 1080
    // gives 177.8, rounded to 178.
    double v = static_cast<double>(screenWidth) * 100.0 / static_cast<double>(screenHeight);
    return static_cast<std::int32_t>(std::floor(v + 0.5));
}

std::int32_t Main::gameHeightFor(std::int32_t screenWidth, std::int32_t screenHeight) {
    if (screenHeight == 0) return 135;
    std::int32_t ratio = aspectRatioHundredths(screenWidth, screenHeight);
    // The listed heights are close to 24000 / ratio, which fits the fixed width of 240: ratio 160
    // gives 150. A 2340 x 1080 screen gives 217 and so 111.
    if (ratio == 217 || ratio == 216) return 111;
    if (ratio == 144) return 167;
    if (ratio == 133) return 180;
    if (ratio == 150) return 160;
    if (ratio == 160) return 150;
    return ratio < 200 ? 135 : 120;
}

void Main::init(const std::shared_ptr<platform::DisplayObjectContainer>& container) {
    Super::init();
    if (container) container->addChild(lang::self(this));

    std::int32_t height =
        gameHeightFor(platform::Capabilities::screenResolutionX(), platform::Capabilities::screenResolutionY());
    // The title menu is the first state, found by its registered name
    // "MenuState" (the engine's empty state if none is registered).
    const lang::ClassInfo* firstState = lang::ClassRegistry::findClass("MenuState");
    auto game = lang::make<PxGame>(GAME_WIDTH, height, firstState, 1.0, 60, 60, true);
    addChild(game);
}
