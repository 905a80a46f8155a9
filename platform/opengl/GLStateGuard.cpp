/*
 * Reads a set of GL state values in the constructor and writes the same values back in the
 * destructor, so the scope of the object marks the stretch in which GL state may be changed
 * freely. Both ends call through the function table held by reference, so that table must outlive
 * the guard, and the same context must be current at both ends.
 */
#include "platform/opengl/GLStateGuard.h"

namespace platform::opengl {

GLStateGuard::GLStateGuard(const GLFunctions& gl) : _gl(gl) {
    _gl.glGetIntegerv(GL_CURRENT_PROGRAM, &_program);
    _gl.glGetIntegerv(GL_ACTIVE_TEXTURE, &_activeTexture);
    // GL_TEXTURE_BINDING_2D answers for the active unit, so the caller's active unit is read
    // before this switch. Unit 0 is left active when the constructor ends.
    _gl.glActiveTexture(GL_TEXTURE1);
    _gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &_texture1);
    _gl.glActiveTexture(GL_TEXTURE0);
    _gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &_texture);
    _gl.glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &_arrayBuffer);
    _gl.glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &_elementBuffer);
    _blend = _gl.glIsEnabled(GL_BLEND);
    _gl.glGetIntegerv(GL_BLEND_SRC_RGB, &_blendSrcRGB);
    _gl.glGetIntegerv(GL_BLEND_DST_RGB, &_blendDstRGB);
    _gl.glGetIntegerv(GL_BLEND_SRC_ALPHA, &_blendSrcAlpha);
    _gl.glGetIntegerv(GL_BLEND_DST_ALPHA, &_blendDstAlpha);
    _gl.glGetIntegerv(GL_BLEND_EQUATION_RGB, &_blendEqRGB);
    _gl.glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &_blendEqAlpha);
    _scissor = _gl.glIsEnabled(GL_SCISSOR_TEST);
    _gl.glGetIntegerv(GL_SCISSOR_BOX, _scissorBox);
    _gl.glGetIntegerv(GL_VIEWPORT, _viewport);
    _gl.glGetIntegerv(GL_UNPACK_ALIGNMENT, &_unpackAlignment);
    // Records only whether each array is enabled. OpenGL ES 2 guarantees at least 8 attributes, so
    // these indices are valid.
    for (int i = 0; i < ATTRIBUTES; ++i)
        _gl.glGetVertexAttribiv(static_cast<GLuint>(i), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &_attribEnabled[i]);
}

GLStateGuard::~GLStateGuard() {
    for (int i = 0; i < ATTRIBUTES; ++i) {
        if (_attribEnabled[i])
            _gl.glEnableVertexAttribArray(static_cast<GLuint>(i));
        else
            _gl.glDisableVertexAttribArray(static_cast<GLuint>(i));
    }
    _gl.glUseProgram(static_cast<GLuint>(_program));
    _gl.glActiveTexture(GL_TEXTURE1);
    _gl.glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(_texture1));
    _gl.glActiveTexture(GL_TEXTURE0);
    _gl.glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(_texture));
    // Comes after both rebinds, since each of them had to change the active unit.
    _gl.glActiveTexture(static_cast<GLenum>(_activeTexture));
    _gl.glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(_arrayBuffer));
    _gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(_elementBuffer));
    if (_blend)
        _gl.glEnable(GL_BLEND);
    else
        _gl.glDisable(GL_BLEND);
    // Factors and equations are kept by GL even while blending is off, so they are restored in
    // either case.
    _gl.glBlendFuncSeparate(static_cast<GLenum>(_blendSrcRGB), static_cast<GLenum>(_blendDstRGB),
                            static_cast<GLenum>(_blendSrcAlpha), static_cast<GLenum>(_blendDstAlpha));
    _gl.glBlendEquationSeparate(static_cast<GLenum>(_blendEqRGB), static_cast<GLenum>(_blendEqAlpha));
    if (_scissor)
        _gl.glEnable(GL_SCISSOR_TEST);
    else
        _gl.glDisable(GL_SCISSOR_TEST);
    _gl.glScissor(_scissorBox[0], _scissorBox[1], _scissorBox[2], _scissorBox[3]);
    _gl.glViewport(_viewport[0], _viewport[1], _viewport[2], _viewport[3]);
    _gl.glPixelStorei(GL_UNPACK_ALIGNMENT, _unpackAlignment);
}

}  // namespace platform::opengl
