#pragma once

#include "pxl/PxSprite.h"

#include <cstdint>
#include <memory>
#include <vector>

// A sprite whose look is a textured triangle mesh instead of a frame. The
// mesh is drawn at the strip's screen position minus its offset on every
// camera; frames, animation, scale, angle, origin, flips and colour
// transform play no part. Whoever uses a strip fills the four lists.
class PxStrip : public PxSprite {
    LANG_CLASS(PxStrip, PxSprite)

public:
    // x, y pairs relative to the strip's screen position.
    std::shared_ptr<std::vector<double>> vertices = std::make_shared<std::vector<double>>();
    // Three per triangle, into the vertex pairs.
    std::shared_ptr<std::vector<int>> indices = std::make_shared<std::vector<int>>();
    // Texture coordinates per vertex, as fractions of the graphic's size.
    std::shared_ptr<std::vector<double>> uvtData = std::make_shared<std::vector<double>>();
    // Optional colour per vertex; a non-empty list asks for a coloured batch.
    std::shared_ptr<std::vector<std::int32_t>> colors = std::make_shared<std::vector<std::int32_t>>();
    // Texture wrapping when drawing into a bitmap; batched drawing always
    // wraps.
    bool repeat = false;

    // Nothing at alpha 0, without a graphic or without vertices; otherwise
    // the mesh on every visible, existing camera. Meshes outside a camera
    // are dropped by the camera.
    void draw() override;
    // Drops the four lists, then releases the sprite.
    void destroy() override;

protected:
    PxStrip() = default;
    void init(double x = 0, double y = 0, const lang::Dynamic& simpleGraphic = lang::Dynamic());
};
