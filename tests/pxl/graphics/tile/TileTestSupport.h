#pragma once

#include "../../DrawTestSupport.h"

#include "lang/Object.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "pxl/PxCamera.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/graphics/frames/PxFrame.h"
#include "pxl/math/PxRect.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

namespace tiletest {

// An uncached graphic over a `w` by `h` bitmap filled with `argb`.
inline std::shared_ptr<PxGraphic> graphicOf(int w, int h, std::uint32_t argb) {
    auto bitmap = lang::make<platform::BitmapData>(w, h, true, argb);
    return PxGraphic::fromBitmapData(bitmap, false, std::nullopt, false);
}

// A frame over (x, y, w, h) of `graphic`.
inline std::shared_ptr<PxFrame> frameOf(const std::shared_ptr<PxGraphic>& graphic, double x, double y, double w,
                                        double h) {
    auto f = lang::make<PxFrame>(graphic);
    f->set_frame(PxRect::get(x, y, w, h));
    return f;
}

// A tile-mode camera whose canvas stands at the origin unscaled, so the
// batches rendered into it draw in canvas space.
inline std::shared_ptr<PxCamera> tileCamera(bool antialiasing = false) {
    auto camera = lang::make<PxCamera>(0, 0, 64, 64, 1);
    camera->antialiasing = antialiasing;
    camera->canvas->setX(0);
    camera->canvas->setY(0);
    camera->canvas->setScaleX(1);
    camera->canvas->setScaleY(1);
    return camera;
}

using drawtest::commandsOf;
using drawtest::expectPixelNear;

}  // namespace tiletest
