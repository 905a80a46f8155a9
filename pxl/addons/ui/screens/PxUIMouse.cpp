/*
 * Runs the base mouse's whole update, then, while updateGlobalScreenPosition is false, puts back
 * the global screen position saved beforehand; init turns the flag on.
 */
#include "pxl/addons/ui/screens/PxUIMouse.h"

#include "lang/ClassInfo.h"

LANG_DEFINE_CLASS(PxUIMouse, "pxl.addons.ui.PxUIMouse", nullptr)

void PxUIMouse::init(std::shared_ptr<platform::Sprite> container) {
    updateGlobalScreenPosition = true;
    Super::init(std::move(container));
}

void PxUIMouse::update() {
    std::int32_t parkedX = _globalScreenX;
    std::int32_t parkedY = _globalScreenY;
    Super::update();
    if (!updateGlobalScreenPosition) {
        _globalScreenX = parkedX;
        _globalScreenY = parkedY;
    }
}
