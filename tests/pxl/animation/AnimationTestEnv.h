#pragma once

#include "lang/Dynamic.h"
#include "pxl/PxSprite.h"
#include "pxl/animation/PxAnimation.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/graphics/frames/PxFrame.h"
#include "pxl/graphics/frames/PxFramesCollection.h"
#include "tests/pxl/graphics/GraphicsTestEnv.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Animation tests run on a sprite whose sheet holds `count` frames of 16 by
// 16 in one row, and record what the controller's callbacks see.
class AnimationTest : public GraphicsTest {
protected:
    std::shared_ptr<PxSprite> spriteWithFrames(std::int32_t count) {
        auto sprite = lang::make<PxSprite>();
        if (count > 0) {
            auto sheet = PxG::bitmap->create(16 * count, 16, PxColor(0xFFFFFFFFu), true);
            sprite->loadGraphic(lang::Dynamic(sheet), true, 16, 16);
        }
        return sprite;
    }

    // Index in the sprite's collection of the frame it shows.
    static std::int32_t shownIndex(const PxSprite& sprite) {
        const auto& list = sprite.frames->frames;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] == sprite.frame) return static_cast<std::int32_t>(i);
        return -1;
    }

    void recordFinishes(PxAnimationController& controller) {
        controller.finishCallback = [this](const std::string& name) { finished.push_back(name); };
    }

    std::vector<std::string> finished;
};
