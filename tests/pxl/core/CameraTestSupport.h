#pragma once

#include "../DrawTestSupport.h"
#include "../EngineGlobals.h"

#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/graphics/tile/PxDrawBaseItem.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"
#include "pxl/system/frontEnds/CameraFrontEnd.h"
#include "pxl/system/scaleModes/BaseScaleMode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

namespace cameratest {

// Cameras on a 240 by 135 game at window scale 4 and default zoom 1, in tile
// mode unless a test switches, with empty batch free lists and no main
// camera. Everything it changes in PxG is put back afterwards.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        PxG::width = 240;
        PxG::height = 135;
        PxG::updateFramerate = 60;
        PxCamera::defaultZoom = 1;
        PxG::camera = nullptr;
        PxCamera::_storageTilesHead = nullptr;
        PxCamera::_storageTrianglesHead = nullptr;
        PxDrawBaseItem::drawCalls = 0;
        setWindowScale(4, 4);
        useBlit(false);
        PxG::bitmap->reset();
    }

    void TearDown() override {
        PxG::bitmap->reset();
        _saved.restore();
    }

    static void useBlit(bool blit) {
        PxG::renderBlit = blit;
        PxG::renderTile = !blit;
    }

    static void setWindowScale(double sx, double sy) {
        auto mode = lang::make<BaseScaleMode>();
        mode->scale->set(sx, sy);
        PxG::scaleMode = mode;
    }

    static std::shared_ptr<PxCamera> camera(std::int32_t w = 240, std::int32_t h = 135, double zoom = 1) {
        return lang::make<PxCamera>(0, 0, w, h, zoom);
    }

private:
    pxltest::EngineGlobals _saved;
};

using drawtest::commandsOf;
using drawtest::expectPixelNear;

}  // namespace cameratest
