#include "pxl/graphics/tile/PxDrawQuadsItem.h"

#include "lang/ClassInfo.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "pxl/PxCamera.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/graphics/frames/PxFrame.h"
#include "pxl/graphics/tile/PxGraphicsShader.h"
#include "pxl/math/PxMatrix.h"
#include "pxl/math/PxRect.h"

#include <algorithm>
#include <array>

LANG_DEFINE_CLASS(PxDrawQuadsItem, "pxl.graphics.tile.PxDrawQuadsItem", nullptr)

void PxDrawQuadsItem::init() {
    Super::init();
    type = PxDrawItemType::TILES;
}

namespace {

// Appends N values in place: the arrays keep their capacity from frame to
// frame, so this is a size change and N stores (a range insert would go
// through a generic copy for every quad).
template <std::size_t N>
void appendQuadValues(std::vector<double>& values, const std::array<double, N>& items) {
    const std::size_t at = values.size();
    values.resize(at + N);
    std::copy(items.begin(), items.end(), values.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

void PxDrawQuadsItem::addQuad(const PxFrame& frame, const platform::Matrix& matrix,
                              const platform::ColorTransform* transform) {
    const PxRect* r = frame.frame.get();
    appendQuadValues<4>(rects, {r ? r->x : 0, r ? r->y : 0, r ? r->width : 0, r ? r->height : 0});
    appendQuadValues<6>(transforms, {matrix.a, matrix.b, matrix.c, matrix.d, matrix.tx, matrix.ty});
    const double alpha = transform ? transform->alphaMultiplier : 1.0;
    appendQuadValues<4>(alphas, {alpha, alpha, alpha, alpha});

    if (!(colored || hasColorOffsets)) return;
    if (!colorMultipliers || !colorOffsets) {
        colorMultipliers.emplace();
        colorOffsets.emplace();
    }
    const platform::ColorTransform none;
    const platform::ColorTransform& ct = transform ? *transform : none;
    for (int i = 0; i < 4; ++i) {
        appendQuadValues<4>(*colorMultipliers, {ct.redMultiplier, ct.greenMultiplier, ct.blueMultiplier, 1.0});
        appendQuadValues<4>(*colorOffsets, {ct.redOffset, ct.greenOffset, ct.blueOffset, ct.alphaOffset});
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

    // The arrays go to the shader fill and the quads as they are, shared
    // with this batch rather than copied; the canvas's drawing reads them
    // when the stage is rendered, before the next frame resets the batch.
    const auto self = lang::self(this);
    auto share = [&self](const std::vector<double>& values) {
        return std::shared_ptr<const std::vector<double>>(self, &values);
    };
    s->bitmap.input = graphics->bitmap;
    s->bitmap.smoothing = camera.antialiasing || antialiasing;
    s->alpha().sharedValue = share(alphas);
    const bool withColor = colored || hasColorOffsets;
    if (withColor) {
        auto hand = [&](platform::ShaderParameter& p, const std::optional<std::vector<double>>& values) {
            if (values) {
                p.sharedValue = share(*values);
            } else {
                p.value.clear();
                p.sharedValue = nullptr;
            }
        };
        hand(s->colorMultiplier(), colorMultipliers);
        hand(s->colorOffset(), colorOffsets);
    }
    setSwitch(s->hasTransform(), true);
    setSwitch(s->hasColorTransform(), withColor);

    platform::Graphics& canvas = *camera.canvas->graphics();
    canvas.overrideBlendMode(blend);
    canvas.beginShaderFill(s);
    canvas.drawQuads(share(rects), nullptr, share(transforms));
    // The fill's snapshot holds the arrays now; the shader itself (which
    // this batch's graphic owns) does not keep them.
    s->alpha().sharedValue = nullptr;
    s->colorMultiplier().sharedValue = nullptr;
    s->colorOffset().sharedValue = nullptr;
    Super::render(camera);
}
