#include "pxl/graphics/tile/PxGraphicsShader.h"

#include "lang/ClassInfo.h"

LANG_DEFINE_CLASS(PxGraphicsShader, "pxl.graphics.tile.PxGraphicsShader", nullptr)

const std::string PxGraphicsShader::VERTEX_SOURCE = R"(attribute float kit_Alpha;
attribute vec4 kit_ColorMultiplier;
attribute vec4 kit_ColorOffset;
attribute vec4 kit_Position;
attribute vec2 kit_TextureCoord;
varying float kit_Alphav;
varying vec4 kit_ColorMultiplierv;
varying vec4 kit_ColorOffsetv;
varying vec2 kit_TextureCoordv;
uniform mat4 kit_Matrix;
uniform bool kit_HasColorTransform;
uniform vec2 kit_TextureSize;
attribute float alpha;
attribute vec4 colorMultiplier;
attribute vec4 colorOffset;
uniform bool hasColorTransform;
void main(void) {
    kit_Alphav = kit_Alpha;
    kit_TextureCoordv = kit_TextureCoord;
    kit_ColorMultiplierv = vec4(1.0);
    kit_ColorOffsetv = vec4(0.0);
    if (kit_HasColorTransform) {
        kit_ColorMultiplierv = kit_ColorMultiplier;
        kit_ColorOffsetv = kit_ColorOffset / 255.0;
    }
    gl_Position = kit_Matrix * kit_Position;
    kit_Alphav = kit_Alpha * alpha;
    if (hasColorTransform) {
        kit_ColorOffsetv = colorOffset / 255.0;
        kit_ColorMultiplierv = colorMultiplier;
    }
}
)";

const std::string PxGraphicsShader::FRAGMENT_SOURCE = R"(varying float kit_Alphav;
varying vec4 kit_ColorMultiplierv;
varying vec4 kit_ColorOffsetv;
varying vec2 kit_TextureCoordv;
uniform bool kit_HasColorTransform;
uniform vec2 kit_TextureSize;
uniform sampler2D bitmap;
uniform bool hasTransform;
uniform bool hasColorTransform;
vec4 pxl_texture2D(sampler2D bitmap, vec2 coord) {
    vec4 color = texture2D(bitmap, coord);
    if (!hasTransform) {
        return color;
    }
    if (color.a == 0.0) {
        return vec4(0.0, 0.0, 0.0, 0.0);
    }
    if (!hasColorTransform) {
        return color * kit_Alphav;
    }
    color = vec4(color.rgb / color.a, color.a);
    mat4 colorMultiplier = mat4(0.0);
    colorMultiplier[0][0] = kit_ColorMultiplierv.x;
    colorMultiplier[1][1] = kit_ColorMultiplierv.y;
    colorMultiplier[2][2] = kit_ColorMultiplierv.z;
    colorMultiplier[3][3] = kit_ColorMultiplierv.w;
    color = clamp(kit_ColorOffsetv + (color * colorMultiplier), 0.0, 1.0);
    if (color.a > 0.0) {
        return vec4(color.rgb * color.a * kit_Alphav, color.a * kit_Alphav);
    }
    return vec4(0.0, 0.0, 0.0, 0.0);
}
void main(void) {
    gl_FragColor = pxl_texture2D(bitmap, kit_TextureCoordv);
}
)";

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
    declare(hasColorTransform(), false, 1);
    declare(hasTransform(), false, 1);
}
