/*
 * Looks the stage up anew on each call and caches nothing, so an overlay measured before it is
 * added uses its own stage once it has one.
 */
#include "pxl/system/ui/OverlayStage.h"

#include "platform/app/Application.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Stage.h"
#include "platform/app/Window.h"
#include "pxl/PxG.h"
#include "pxl/PxGame.h"

#include <utility>

std::shared_ptr<platform::Stage> OverlayStage::of(const platform::DisplayObject& overlay) {
    if (auto stage = overlay.stage()) return stage;
    if (PxG::game)
        if (auto stage = PxG::game->stage()) return stage;
    auto app = platform::Application::current();
    if (app && app->window) return app->window->stage();
    return nullptr;
}

std::pair<int, int> OverlayStage::size(const platform::DisplayObject& overlay) {
    auto stage = of(overlay);
    // Callers can compute with the zeros without testing for a stage.
    if (!stage) return {0, 0};
    return {stage->stageWidth(), stage->stageHeight()};
}
