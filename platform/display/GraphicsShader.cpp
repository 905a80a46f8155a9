/*
 * Holds a shader's source texts, bitmap input and named parameters, and copies that state so that
 * a recorded fill keeps the values it began with. snapshot() makes a new copy, while copyStateTo()
 * refills an old one that releaseReferences() has stripped of outside objects. The rest builds the
 * standard GLSL texts: the default declarations and vertex body are joined into the quad batch
 * program, whose exact text runsQuadBatchProgram() later looks for.
 */
#include "platform/display/GraphicsShader.h"

#include "lang/ClassInfo.h"

namespace platform {

LANG_DEFINE_CLASS(GraphicsShader, "platform.GraphicsShader", nullptr)

ShaderParameter& GraphicsShader::parameter(std::string_view name) {
    auto it = _parameters.find(name);
    if (it == _parameters.end()) {
        // Map nodes do not move when others are added, so references returned earlier remain
        // usable.
        it = _parameters.emplace(std::string(name), ShaderParameter{}).first;
        it->second.name = name;
    }
    return it->second;
}

std::shared_ptr<GraphicsShader> GraphicsShader::snapshot() const {
    // The copy is a plain GraphicsShader even when this object is of a subclass; fields that a
    // subclass adds are not carried over.
    auto copy = lang::make<GraphicsShader>();
    copyStateTo(*copy);
    return copy;
}

void GraphicsShader::copyStateTo(GraphicsShader& target) const {
    if (&target == this) return;
    target.glVertexSource = glVertexSource;
    target.glFragmentSource = glFragmentSource;
    // Copies the pointer and the two flags, so both shaders refer to the same bitmap and later
    // changes to its pixels reach both.
    target.bitmap = bitmap;
    // With the same names, each parameter is assigned in place, so that its
    // name and values reuse their storage; otherwise the map is copied.
    bool sameNames = target._parameters.size() == _parameters.size();
    // Maps iterate in key order, so equal sets of names line up pair by pair. Comparing the sizes
    // first keeps `b` from running past its end.
    auto b = target._parameters.begin();
    for (auto a = _parameters.begin(); sameNames && a != _parameters.end(); ++a, ++b) sameNames = a->first == b->first;
    if (!sameNames) {
        // This replaces the target's entries, so references taken from its parameter() before must
        // not be used afterwards.
        target._parameters = _parameters;
        return;
    }
    // The comparison above has moved `b` to the end, so it has to start again.
    b = target._parameters.begin();
    // Own values are copied number by number; a shared array is passed on by pointer.
    for (auto a = _parameters.begin(); a != _parameters.end(); ++a, ++b) b->second = a->second;
}

void GraphicsShader::releaseReferences() {
    bitmap.input.reset();
    // values() falls back to `value` from here on. The names stay, so that the next copyStateTo()
    // from a like shader can assign in place.
    for (auto& [name, p] : _parameters) p.sharedValue.reset();
}

const std::string& GraphicsShader::defaultVertexDeclarations() {
    static const std::string text = R"(attribute float kit_Alpha;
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
)";
    return text;
}

const std::string& GraphicsShader::defaultVertexBody() {
    // These lines have to be placed inside a main(). The varyings first get a multiplier of 1 and
    // an offset of 0, which change no colour; offsets come in as 0..255 and are scaled, so 255
    // becomes 1.0.
    static const std::string text = R"(    kit_Alphav = kit_Alpha;
    kit_TextureCoordv = kit_TextureCoord;
    kit_ColorMultiplierv = vec4(1.0);
    kit_ColorOffsetv = vec4(0.0);
    if (kit_HasColorTransform) {
        kit_ColorMultiplierv = kit_ColorMultiplier;
        kit_ColorOffsetv = kit_ColorOffset / 255.0;
    }
    gl_Position = kit_Matrix * kit_Position;
)";
    return text;
}

const std::string& GraphicsShader::defaultFragmentDeclarations() {
    // A varying must have the same type in both stages for the program to link, so change these
    // together with the vertex declarations.
    static const std::string text = R"(varying float kit_Alphav;
varying vec4 kit_ColorMultiplierv;
varying vec4 kit_ColorOffsetv;
varying vec2 kit_TextureCoordv;
uniform bool kit_HasColorTransform;
uniform vec2 kit_TextureSize;
)";
    return text;
}

const std::string& GraphicsShader::quadBatchVertexSource() {
    // The added code runs after the default body: alpha multiplies the default one, while the
    // colour transform replaces what the body has set.
    static const std::string text = defaultVertexDeclarations() + R"(attribute float alpha;
attribute vec4 colorMultiplier;
attribute vec4 colorOffset;
uniform bool hasColorTransform;
void main(void) {
)" + defaultVertexBody() + R"(    kit_Alphav = kit_Alpha * alpha;
    if (hasColorTransform) {
        kit_ColorOffsetv = colorOffset / 255.0;
        kit_ColorMultiplierv = colorMultiplier;
    }
}
)";
    return text;
}

const std::string& GraphicsShader::quadBatchFragmentSource() {
    // Texture colours arrive multiplied by alpha, so they are divided before the transform and
    // multiplied again after it: 0.25 at alpha 0.5 is transformed as 0.5. The early return for
    // zero alpha avoids dividing by zero.
    static const std::string text = defaultFragmentDeclarations() + R"(uniform sampler2D bitmap;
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
    return text;
}

bool GraphicsShader::runsQuadBatchProgram() const {
    // Both texts must match to the last character; even a changed space makes this false.
    return glFragmentSource == quadBatchFragmentSource() && glVertexSource == quadBatchVertexSource();
}

}  // namespace platform
