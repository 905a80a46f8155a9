#include "pxl/graphics/tile/PxDrawQuadsItem.h"

#include "lang/ClassInfo.h"
#include "platform/Graphics.h"
#include "platform/Sprite.h"
#include "pxl/PxCamera.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/graphics/frames/PxFrame.h"
#include "pxl/graphics/tile/PxGraphicsShader.h"
#include "pxl/math/PxMatrix.h"
#include "pxl/math/PxRect.h"

LANG_DEFINE_CLASS(PxDrawQuadsItem, "pxl.graphics.tile.PxDrawQuadsItem", nullptr)

void PxDrawQuadsItem::init() {
    Super::init();
    type = PxDrawItemType::TILES;
}

void PxDrawQuadsItem::addQuad(const PxFrame& frame, const platform::Matrix& matrix,
                              const platform::ColorTransform* transform) {
    const PxRect* r = frame.frame.get();
    rects.push_back(r ? r->x : 0);
    rects.push_back(r ? r->y : 0);
    rects.push_back(r ? r->width : 0);
    rects.push_back(r ? r->height : 0);

    transforms.push_back(matrix.a);
    transforms.push_back(matrix.b);
    transforms.push_back(matrix.c);
    transforms.push_back(matrix.d);
    transforms.push_back(matrix.tx);
    transforms.push_back(matrix.ty);

    const double alpha = transform ? transform->alphaMultiplier : 1.0;
    for (int i = 0; i < 4; ++i) alphas.push_back(alpha);

    if (!(colored || hasColorOffsets)) return;
    if (!colorMultipliers || !colorOffsets) {
        colorMultipliers.emplace();
        colorOffsets.emplace();
    }
    const platform::ColorTransform none;
    const platform::ColorTransform& ct = transform ? *transform : none;
    for (int i = 0; i < 4; ++i) {
        colorMultipliers->push_back(ct.redMultiplier);
        colorMultipliers->push_back(ct.greenMultiplier);
        colorMultipliers->push_back(ct.blueMultiplier);
        colorOffsets->push_back(ct.redOffset);
        colorOffsets->push_back(ct.greenOffset);
        colorOffsets->push_back(ct.blueOffset);
        colorOffsets->push_back(ct.alphaOffset);
        colorMultipliers->push_back(1.0);
    }
}

void PxDrawQuadsItem::reset() {
    Super::reset();
    rects.clear();
    transforms.clear();
    alphas.clear();
    if (colorMultipliers) colorMultipliers->clear();
    if (colorOffsets) colorOffsets->clear();
}

namespace {

void setSwitch(platform::ShaderParameter& p, bool on) {
    if (p.value.empty()) p.value.push_back(0);
    p.value[0] = on ? 1 : 0;
}

}  // namespace

void PxDrawQuadsItem::render(PxCamera& camera) {
    if (rects.empty() || !camera.canvas) return;
    // A batch that holds quads always has a graphic; without one there is
    // nothing to texture them with, so nothing is drawn.
    if (!graphics) return;
    std::shared_ptr<PxGraphicsShader> s = shader;
    if (!s) {
        if (!graphics->shader) graphics->shader = lang::make<PxGraphicsShader>();
        s = graphics->shader;
    }

    s->bitmap.input = graphics->bitmap;
    s->bitmap.smoothing = camera.antialiasing || antialiasing;
    s->alpha().value = alphas;
    const bool withColor = colored || hasColorOffsets;
    if (withColor) {
        s->colorMultiplier().value = colorMultipliers ? *colorMultipliers : std::vector<double>{};
        s->colorOffset().value = colorOffsets ? *colorOffsets : std::vector<double>{};
    }
    setSwitch(s->hasTransform(), true);
    setSwitch(s->hasColorTransform(), withColor);

    platform::Graphics& canvas = *camera.canvas->graphics();
    canvas.overrideBlendMode(blend);
    canvas.beginShaderFill(s);
    canvas.drawQuads(rects, {}, transforms);
    Super::render(camera);
}
