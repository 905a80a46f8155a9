/*
 * Sets up the quad batches' shader: source texts are chosen before the base class initialises, and
 * the parameters are declared after it.
 */
#include "pxl/graphics/tile/PxGraphicsShader.h"

#include "lang/ClassInfo.h"

LANG_DEFINE_CLASS(PxGraphicsShader, "pxl.graphics.tile.PxGraphicsShader", nullptr)

const std::string PxGraphicsShader::VERTEX_SOURCE = platform::GraphicsShader::quadBatchVertexSource();
const std::string PxGraphicsShader::FRAGMENT_SOURCE = platform::GraphicsShader::quadBatchFragmentSource();

namespace {

void declare(platform::ShaderParameter& p, bool isAttribute, int components) {
    p.isAttribute = isAttribute;
    p.components = components;
}

}  // namespace

void PxGraphicsShader::init() {
    if (glFragmentSource.empty()) glFragmentSource = FRAGMENT_SOURCE;
    if (glVertexSource.empty()) glVertexSource = VERTEX_SOURCE;
    Super::init();
    declare(alpha(), true, 1);
    declare(colorMultiplier(), true, 4);
    declare(colorOffset(), true, 4);
    // Not attributes: one value serves the whole draw, which fits the one-element arrays that
    // PxDrawQuadsItem writes.
    declare(hasColorTransform(), false, 1);
    declare(hasTransform(), false, 1);
}
