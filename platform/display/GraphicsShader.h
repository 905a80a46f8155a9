#pragma once

#include "lang/Object.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class BitmapData;

// One input array of a shader: a per-vertex attribute (`components`
// numbers per vertex) or a uniform. Booleans are stored as 0 and 1.
struct ShaderParameter {
    std::string name;
    bool isAttribute = false;
    int components = 1;
    std::vector<double> value;
    // Values owned by someone else, read instead of `value` while set: a
    // large per-vertex array handed over without copying it. Its owner
    // keeps it unchanged until the drawing that uses it is rendered.
    std::shared_ptr<const std::vector<double>> sharedValue;

    const std::vector<double>& values() const { return sharedValue ? *sharedValue : value; }
};

// The texture a shader samples.
struct ShaderInput {
    std::shared_ptr<BitmapData> input;
    bool smoothing = false;
    bool repeat = false;
};

// A GPU program used as a fill (Graphics::beginShaderFill): its vertex and
// fragment source texts, its bitmap input and its parameters by name. The
// renderer supplies the standard inputs of every shader; a subclass adds
// its own parameters with `parameter(name)`, whose references stay valid
// for the shader's life.
class GraphicsShader : public lang::Object {
    LANG_CLASS(GraphicsShader, lang::Object)
public:
    std::string glVertexSource;
    std::string glFragmentSource;
    ShaderInput bitmap;

    // Parameters by name; the comparison takes texts of any kind, so that
    // finding one makes no string.
    using Parameters = std::map<std::string, ShaderParameter, std::less<>>;

    // The parameter of that name, made empty on first use.
    ShaderParameter& parameter(std::string_view name);
    const Parameters& parameters() const { return _parameters; }

    // A copy of the sources, input and parameter values as they are now.
    std::shared_ptr<GraphicsShader> snapshot() const;
    // Makes `target` such a copy, reusing its storage: no allocation when
    // `target` held a copy of this shader before.
    void copyStateTo(GraphicsShader& target) const;
    // Drops what a copy holds of other objects (the bitmap input and shared
    // parameter values), keeping the rest for reuse.
    void releaseReferences();

    // The texts of the quad batch program: the default textured fill plus a
    // per-vertex alpha, colour multiplier and colour offset (0..255) and the
    // switches `hasTransform` and `hasColorTransform` (GLSL ES 1.00 style,
    // no version line). A renderer may draw a fill that runs exactly these
    // texts with programs of its own that compute the same, chosen per draw
    // by what the draw needs.
    static const std::string& quadBatchVertexSource();
    // What every program's texts start from: the vertex shader's inputs,
    // varyings and uniforms that a renderer feeds, the body of the default
    // vertex `main`, and the fragment shader's varyings and uniforms.
    static const std::string& defaultVertexDeclarations();
    static const std::string& defaultVertexBody();
    static const std::string& defaultFragmentDeclarations();
    static const std::string& quadBatchFragmentSource();
    bool runsQuadBatchProgram() const;

protected:
    void init() { Super::init(); }

private:
    Parameters _parameters;
};

}  // namespace platform
