#pragma once

#include "lang/Object.h"

#include <map>
#include <memory>
#include <string>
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

    // The parameter of that name, made empty on first use.
    ShaderParameter& parameter(const std::string& name);
    const std::map<std::string, ShaderParameter>& parameters() const { return _parameters; }

    // A copy of the sources, input and parameter values as they are now.
    std::shared_ptr<GraphicsShader> snapshot() const;

protected:
    void init() { Super::init(); }

private:
    std::map<std::string, ShaderParameter> _parameters;
};

}  // namespace platform
