/*
 * Paints the dimming and the triangle into the sprite's own graphics, which each `draw` clears
 * first, while the logo is a separate child that `init` adds once and no redraw touches.
 */
#include "pxl/system/ui/PxFocusLostScreen.h"

#include "lang/ClassInfo.h"
#include "platform/display/Graphics.h"
#include "platform/display/Stage.h"
#include "pxl/PxG.h"
#include "pxl/PxGame.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/PxAssets.h"
#include "pxl/system/scaleModes/BaseScaleMode.h"
#include "pxl/system/ui/OverlayStage.h"

#include <algorithm>

LANG_DEFINE_CLASS(PxFocusLostScreen, "pxl.system.ui.PxFocusLostScreen", nullptr)

void PxFocusLostScreen::init() {
    Super::init();
    draw();
    auto logo = lang::make<platform::Sprite>();
    PxAssets::drawLogo(*logo->graphics());
    logo->setScaleX(0.2);
    logo->setScaleY(0.2);
    logo->setX(5);
    logo->setY(5);
    logo->setAlpha(0.35);
    addChild(logo);
    setVisible(false);
}

void PxFocusLostScreen::draw() {
    auto [w, h] = OverlayStage::size(*this);
    auto& g = *graphics();
    g.clear();
    g.moveTo(0, 0);
    g.beginFill(0x000000, 0.5);
    g.drawRect(0, 0, w, h);
    g.endFill();

    std::int32_t halfWidth = static_cast<std::int32_t>(w * 0.5);
    std::int32_t halfHeight = static_cast<std::int32_t>(h * 0.5);
    // A 640 x 480 stage gives halves 320 and 240 and s = 80, so the triangle runs (240,160),
    // (400,240), (240,320).
    std::int32_t s = std::min(halfWidth, halfHeight) / 3;
    g.moveTo(halfWidth - s, halfHeight - s);
    g.beginFill(0xFFFFFF, 0.65);
    g.lineTo(halfWidth + s, halfHeight);
    g.lineTo(halfWidth - s, halfHeight + s);
    g.lineTo(halfWidth - s, halfHeight - s);
    g.endFill();

    // The negated offset cancels the parent's shift; without a scale mode the position stays as it
    // is.
    if (PxG::scaleMode && PxG::scaleMode->offset) {
        setX(-PxG::scaleMode->offset->x);
        setY(-PxG::scaleMode->offset->y);
    }
}
