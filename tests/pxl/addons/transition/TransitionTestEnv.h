#pragma once

#include "pxl/PxG.h"
#include "pxl/addons/transition/TransitionData.h"
#include "pxl/math/PxPoint.h"
#include "tests/pxl/EngineGlobals.h"
#include "tests/pxl/graphics/GraphicsTestEnv.h"
#include "tests/pxl/tweens/TweenTestEnv.h"

#include <memory>
#include <optional>
#include <string>

// Transition tests: the graphics set-up (tile mode, empty cache), a game of
// 240 by 135, and fresh global timer and tween managers stepped by hand.
class TransitionEnv : public GraphicsTest {
protected:
    static constexpr std::int32_t W = 240;
    static constexpr std::int32_t H = 135;

    void SetUp() override {
        GraphicsTest::SetUp();
        PxG::width = W;
        PxG::height = H;
        _managers = std::make_unique<tweentest::GlobalManagers>();
    }
    void TearDown() override {
        _managers.reset();
        _saved.restore();
        GraphicsTest::TearDown();
    }

    // Settings of a transition of `type` in `direction`.
    static std::shared_ptr<TransitionData> data(const std::string& type, double dx = 0, double dy = 0,
                                                double duration = 1, PxColor color = PxColor(PxColor::WHITE)) {
        return lang::make<TransitionData>(type, color, duration, lang::make<PxPoint>(dx, dy));
    }

    // One game step of the global managers: timers, then tweens.
    static void step(double elapsed) { tweentest::GlobalManagers::step(elapsed); }

private:
    pxltest::EngineGlobals _saved;
    std::unique_ptr<tweentest::GlobalManagers> _managers;
};
