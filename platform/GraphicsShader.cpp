/*
 * Looks up shader parameters by name and copies a shader's state for later use.
 */
#include "platform/GraphicsShader.h"

#include "lang/ClassInfo.h"

namespace platform {

LANG_DEFINE_CLASS(GraphicsShader, "platform.GraphicsShader", nullptr)

ShaderParameter& GraphicsShader::parameter(const std::string& name) {
    auto& p = _parameters[name];
    p.name = name;
    return p;
}

std::shared_ptr<GraphicsShader> GraphicsShader::snapshot() const {
    auto copy = lang::make<GraphicsShader>();
    copy->glVertexSource = glVertexSource;
    copy->glFragmentSource = glFragmentSource;
    // Copies the pointer, not the pixels: later changes to the bitmap show in the snapshot.
    copy->bitmap = bitmap;
    copy->_parameters = _parameters;
    return copy;
}

}  // namespace platform
