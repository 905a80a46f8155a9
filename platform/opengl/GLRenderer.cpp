#include "platform/opengl/GLRenderer.h"

#include "platform/BitmapData.h"
#include "platform/GraphicsShader.h"
#include "platform/Log.h"
#include "platform/Stage.h"
#include "platform/RenderList.h"
#include "platform/opengl/GLBuffer.h"
#include "platform/opengl/GLFunctions.h"
#include "platform/opengl/GLProgram.h"
#include "platform/opengl/GLStateGuard.h"
#include "platform/opengl/GLTexture.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::opengl {

namespace {

const char* const DEFAULT_VERTEX = R"(attribute float kit_Alpha;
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
}
)";

const char* const DEFAULT_FRAGMENT = R"(varying float kit_Alphav;
varying vec4 kit_ColorMultiplierv;
varying vec4 kit_ColorOffsetv;
varying vec2 kit_TextureCoordv;
uniform bool kit_HasColorTransform;
uniform vec2 kit_TextureSize;
uniform bool kit_Repeat;
uniform sampler2D bitmap;
void main(void) {
    vec2 uv = kit_TextureCoordv;
    if (kit_Repeat) uv = fract(uv);
    vec4 c = texture2D(bitmap, uv);
    if (c.a == 0.0) {
        gl_FragColor = vec4(0.0);
    } else if (!kit_HasColorTransform) {
        gl_FragColor = c * kit_Alphav;
    } else {
        c = vec4(c.rgb / c.a, c.a);
        c = clamp(kit_ColorOffsetv + c * kit_ColorMultiplierv, 0.0, 1.0);
        if (c.a > 0.0) {
            gl_FragColor = vec4(c.rgb * c.a * kit_Alphav, c.a * kit_Alphav);
        } else {
            gl_FragColor = vec4(0.0);
        }
    }
}
)";

const char* const SOLID_VERTEX = R"(attribute vec4 kit_Position;
uniform mat4 kit_Matrix;
void main(void) {
    gl_Position = kit_Matrix * kit_Position;
}
)";

const char* const SOLID_FRAGMENT = R"(uniform vec4 kit_Color;
void main(void) {
    gl_FragColor = kit_Color;
}
)";

const ShaderParameter* findParam(const GraphicsShader* s, const std::string& name) {
    if (!s) return nullptr;
    auto it = s->parameters().find(name);
    return it == s->parameters().end() ? nullptr : &it->second;
}

}  // namespace

struct GLRenderer::Impl {
    explicit Impl(SDL_Window* window) : _window(window) {}
    [[nodiscard]] bool setUp();
    void render(const Stage& stage);
    std::shared_ptr<BitmapData> readPixels();
    GLTexture* texture(const std::shared_ptr<BitmapData>& bitmap);
    GLProgram* program(const std::string& vertexSource, const std::string& fragmentSource);
    void drawBatch(const RenderList::Batch& batch);
    void drawSolid(const RenderList::Batch& batch);
    void drawTextured(const RenderList::Batch& batch, GLProgram& program);
    void setBlend(BlendMode mode);
    void setClip(const std::optional<RenderList::Clip>& clip);

    struct TextureEntry {
        std::weak_ptr<BitmapData> source;
        std::uint64_t version = 0;
        GLTexture texture;
    };

    SDL_Window* _window = nullptr;
    GLFunctions _gl;
    GLProgram _solid;
    GLProgram _default;
    GLBuffer _buffer;
    std::unordered_map<const BitmapData*, TextureEntry> _textures;
    std::map<std::pair<std::string, std::string>, GLProgram> _programs;
    RenderList _list;
    int _stageWidth = 0, _stageHeight = 0;
    int _viewWidth = 0, _viewHeight = 0;
    int _drawCalls = 0;
    std::vector<float> _vertexData;
};

const char* GLRenderer::defaultVertexSource() { return DEFAULT_VERTEX; }
const char* GLRenderer::defaultFragmentSource() { return DEFAULT_FRAGMENT; }

GLRenderer::GLRenderer(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

GLRenderer::~GLRenderer() = default;

std::unique_ptr<GLRenderer> GLRenderer::create(SDL_Window* window) {
    if (!SDL_GL_GetCurrentContext()) {
        Log::warn("opengl: no current context, the software renderer draws instead");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>(window);
    if (!impl->setUp()) return nullptr;
    return std::unique_ptr<GLRenderer>(new GLRenderer(std::move(impl)));
}

bool GLRenderer::isES() const { return _impl->_gl.es; }
int GLRenderer::drawCalls() const { return _impl->_drawCalls; }
void GLRenderer::render(const Stage& stage) { _impl->render(stage); }
std::shared_ptr<BitmapData> GLRenderer::readPixels() { return _impl->readPixels(); }

void GLRenderer::present() {
    if (_impl->_window) SDL_GL_SwapWindow(_impl->_window);
}

bool GLRenderer::Impl::setUp() {
    if (!_gl.load()) return false;
    std::string error;
    _solid = GLProgram::build(_gl, SOLID_VERTEX, SOLID_FRAGMENT, error);
    if (_solid.valid()) _default = GLProgram::build(_gl, DEFAULT_VERTEX, DEFAULT_FRAGMENT, error);
    if (!_solid.valid() || !_default.valid()) {
        Log::error("opengl: built-in program failed (" + error + "), the software renderer draws instead");
        return false;
    }
    _buffer = GLBuffer(_gl);
    return true;
}

GLTexture* GLRenderer::Impl::texture(const std::shared_ptr<BitmapData>& bitmap) {
    if (!bitmap || bitmap->width() <= 0 || bitmap->height() <= 0) return nullptr;
    TextureEntry& e = _textures[bitmap.get()];
    if (e.source.lock() != bitmap || !e.texture.valid()) {
        e.source = bitmap;
        e.version = bitmap->version();
        e.texture = GLTexture(_gl, bitmap->width(), bitmap->height(), bitmap->premultipliedRGBA());
    } else if (e.version != bitmap->version()) {
        e.version = bitmap->version();
        e.texture.upload(bitmap->width(), bitmap->height(), bitmap->premultipliedRGBA());
    }
    return &e.texture;
}

GLProgram* GLRenderer::Impl::program(const std::string& vertexSource, const std::string& fragmentSource) {
    auto key = std::make_pair(vertexSource, fragmentSource);
    auto it = _programs.find(key);
    if (it == _programs.end()) {
        std::string error;
        GLProgram p = GLProgram::build(_gl, vertexSource, fragmentSource, error);
        if (!p.valid()) Log::error("opengl: shader fill not drawn, its program failed: " + error);
        it = _programs.emplace(std::move(key), std::move(p)).first;
    }
    return it->second.valid() ? &it->second : nullptr;
}

void GLRenderer::Impl::render(const Stage& stage) {
    GLStateGuard guard(_gl);
    _drawCalls = 0;
    _stageWidth = std::max(1, stage.stageWidth());
    _stageHeight = std::max(1, stage.stageHeight());
    _viewWidth = _stageWidth;
    _viewHeight = _stageHeight;
    if (_window) SDL_GL_GetDrawableSize(_window, &_viewWidth, &_viewHeight);
    _gl.glViewport(0, 0, _viewWidth, _viewHeight);
    _gl.glDisable(GL_SCISSOR_TEST);
    const std::uint32_t c = stage.color;
    _gl.glClearColor(((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f, 1.0f);
    _gl.glClear(GL_COLOR_BUFFER_BIT);
    _gl.glEnable(GL_BLEND);
    _gl.glActiveTexture(GL_TEXTURE0);

    _list.build(stage);
    for (const auto& b : _list.batches()) drawBatch(b);

    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second.source.expired())
            it = _textures.erase(it);
        else
            ++it;
    }
}


std::shared_ptr<BitmapData> GLRenderer::Impl::readPixels() {
    const int w = _viewWidth, h = _viewHeight;
    auto out = lang::make<BitmapData>(w, h, true, 0);
    if (w <= 0 || h <= 0) return out;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    GLint pack = 4;
    _gl.glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
    _gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    _gl.glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    _gl.glPixelStorei(GL_PACK_ALIGNMENT, pack);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = &rgba[static_cast<std::size_t>(h - 1 - y) * w * 4];
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = row + x * 4;
            std::uint32_t a = p[3];
            if (a == 0) continue;
            auto un = [a](std::uint32_t v) { return std::min<std::uint32_t>(255, (v * 255 + a / 2) / a); };
            out->setPixel32(x, y, (a << 24) | (un(p[0]) << 16) | (un(p[1]) << 8) | un(p[2]));
        }
    }
    return out;
}

void GLRenderer::Impl::setBlend(BlendMode mode) {
    switch (mode) {
        case BlendMode::ADD:
            _gl.glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
            _gl.glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ONE);
            break;
        case BlendMode::MULTIPLY:
            _gl.glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
            _gl.glBlendFuncSeparate(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::SCREEN:
            _gl.glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
            _gl.glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_COLOR, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::SUBTRACT:
            _gl.glBlendEquationSeparate(GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_ADD);
            _gl.glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
            break;
        default:
            _gl.glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
            _gl.glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
    }
}

void GLRenderer::Impl::setClip(const std::optional<RenderList::Clip>& clip) {
    if (!clip) {
        _gl.glDisable(GL_SCISSOR_TEST);
        return;
    }
    // Stage pixels to drawable pixels; GL counts rows from the bottom.
    const double sx = static_cast<double>(_viewWidth) / _stageWidth;
    const double sy = static_cast<double>(_viewHeight) / _stageHeight;
    const int x0 = static_cast<int>(clip->x0 * sx), x1 = static_cast<int>(clip->x1 * sx);
    const int y0 = static_cast<int>(clip->y0 * sy), y1 = static_cast<int>(clip->y1 * sy);
    _gl.glEnable(GL_SCISSOR_TEST);
    _gl.glScissor(x0, _viewHeight - y1, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

void GLRenderer::Impl::drawBatch(const RenderList::Batch& b) {
    if (b.positions.size() < 6) return;
    if (b.clip && b.clip->empty()) return;
    setBlend(b.blend);
    setClip(b.clip);
    if (b.kind == RenderList::FillKind::SOLID) {
        drawSolid(b);
        return;
    }
    GLProgram* p = &_default;
    if (b.kind == RenderList::FillKind::SHADER && b.shader &&
        (!b.shader->glVertexSource.empty() || !b.shader->glFragmentSource.empty())) {
        p = program(b.shader->glVertexSource.empty() ? DEFAULT_VERTEX : b.shader->glVertexSource,
                    b.shader->glFragmentSource.empty() ? DEFAULT_FRAGMENT : b.shader->glFragmentSource);
        if (!p) return;
    }
    drawTextured(b, *p);
}

namespace {

// Stage pixels to clip space, column-major.
std::array<float, 16> projection(int width, int height) {
    return {2.0f / width, 0, 0, 0, 0, -2.0f / height, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
}

}  // namespace

void GLRenderer::Impl::drawSolid(const RenderList::Batch& b) {
    _gl.glUseProgram(_solid.id());
    auto m = projection(_stageWidth, _stageHeight);
    _gl.glUniformMatrix4fv(_solid.uniform("kit_Matrix"), 1, GL_FALSE, m.data());
    _gl.glUniform4f(_solid.uniform("kit_Color"), b.color[0], b.color[1], b.color[2], b.color[3]);
    _buffer.upload(b.positions.data(), b.positions.size() * sizeof(float));
    std::vector<GLuint> enabled;
    for (const auto& a : _solid.attributes()) {
        if (a.name != "kit_Position") continue;
        _gl.glEnableVertexAttribArray(static_cast<GLuint>(a.location));
        _gl.glVertexAttribPointer(static_cast<GLuint>(a.location), 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        enabled.push_back(static_cast<GLuint>(a.location));
    }
    _gl.glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(b.positions.size() / 2));
    ++_drawCalls;
    for (GLuint loc : enabled) _gl.glDisableVertexAttribArray(loc);
}

void GLRenderer::Impl::drawTextured(const RenderList::Batch& b, GLProgram& p) {
    GLTexture* tex = texture(b.texture);
    if (!tex) return;
    _gl.glUseProgram(p.id());
    _gl.glActiveTexture(GL_TEXTURE0);
    tex->bind(b.smoothing);

    const GraphicsShader* shader = b.kind == RenderList::FillKind::SHADER ? b.shader.get() : nullptr;
    const ColorTransform& ct = b.colorTransform;
    const std::size_t vertices = b.positions.size() / 2;

    // One buffer: positions, texture coordinates, then each per-vertex
    // parameter of the shader, expanded from quad order to triangle order.
    _vertexData.assign(b.positions.begin(), b.positions.end());
    const std::size_t uvOffset = _vertexData.size();
    _vertexData.insert(_vertexData.end(), b.uvs.begin(), b.uvs.end());
    _vertexData.resize(uvOffset + vertices * 2, 0.0f);
    struct Array {
        GLuint location;
        int components;
        std::size_t offset;
    };
    std::vector<Array> arrays;
    std::vector<std::pair<GLuint, std::array<float, 4>>> constants;
    for (const auto& a : p.attributes()) {
        const GLuint loc = static_cast<GLuint>(a.location);
        if (a.name == "kit_Position") {
            arrays.push_back({loc, 2, 0});
        } else if (a.name == "kit_TextureCoord") {
            arrays.push_back({loc, 2, uvOffset});
        } else if (a.name == "kit_Alpha") {
            constants.push_back({loc, {static_cast<float>(b.alpha), 0, 0, 1}});
        } else if (a.name == "kit_ColorMultiplier") {
            constants.push_back({loc,
                                 {static_cast<float>(ct.redMultiplier), static_cast<float>(ct.greenMultiplier),
                                  static_cast<float>(ct.blueMultiplier), static_cast<float>(ct.alphaMultiplier)}});
        } else if (a.name == "kit_ColorOffset") {
            constants.push_back({loc,
                                 {static_cast<float>(ct.redOffset), static_cast<float>(ct.greenOffset),
                                  static_cast<float>(ct.blueOffset), static_cast<float>(ct.alphaOffset)}});
        } else {
            const int n = std::max(1, std::min(4, GLProgram::components(a.type)));
            const ShaderParameter* param = findParam(shader, a.name);
            const std::size_t offset = _vertexData.size();
            _vertexData.resize(offset + vertices * n, 0.0f);
            if (param) {
                for (std::size_t v = 0; v < vertices; ++v) {
                    const int src = v < b.sourceVertex.size() ? b.sourceVertex[v] : 0;
                    for (int i = 0; i < n; ++i) {
                        const std::size_t at = static_cast<std::size_t>(std::max(src, 0)) * n + i;
                        if (at < param->value.size()) _vertexData[offset + v * n + i] = static_cast<float>(param->value[at]);
                    }
                }
            }
            arrays.push_back({loc, n, offset});
        }
    }
    _buffer.upload(_vertexData.data(), _vertexData.size() * sizeof(float));
    for (const auto& a : arrays) {
        _gl.glEnableVertexAttribArray(a.location);
        _gl.glVertexAttribPointer(a.location, a.components, GL_FLOAT, GL_FALSE, 0,
                                  reinterpret_cast<const void*>(a.offset * sizeof(float)));
    }
    for (const auto& [loc, v] : constants) {
        _gl.glDisableVertexAttribArray(loc);
        _gl.glVertexAttrib4f(loc, v[0], v[1], v[2], v[3]);
    }

    const auto m = projection(_stageWidth, _stageHeight);
    for (const auto& u : p.uniforms()) {
        if (u.name == "kit_Matrix") {
            _gl.glUniformMatrix4fv(u.location, 1, GL_FALSE, m.data());
        } else if (u.name == "kit_HasColorTransform") {
            _gl.glUniform1i(u.location, b.hasColorTransform ? 1 : 0);
        } else if (u.name == "kit_TextureSize") {
            _gl.glUniform2f(u.location, static_cast<float>(tex->width()), static_cast<float>(tex->height()));
        } else if (u.name == "kit_Repeat") {
            _gl.glUniform1i(u.location, b.repeat ? 1 : 0);
        } else if (u.type == GL_SAMPLER_2D) {
            _gl.glUniform1i(u.location, 0);
        } else {
            const ShaderParameter* param = findParam(shader, u.name);
            float v[4] = {0, 0, 0, 0};
            if (param)
                for (std::size_t i = 0; i < 4 && i < param->value.size(); ++i) v[i] = static_cast<float>(param->value[i]);
            switch (u.type) {
                case GL_BOOL:
                case GL_INT:
                    _gl.glUniform1i(u.location, v[0] != 0 ? static_cast<GLint>(v[0]) : 0);
                    break;
                case GL_FLOAT:
                    _gl.glUniform1f(u.location, v[0]);
                    break;
                case GL_FLOAT_VEC2:
                    _gl.glUniform2f(u.location, v[0], v[1]);
                    break;
                case GL_FLOAT_VEC3:
                    _gl.glUniform3f(u.location, v[0], v[1], v[2]);
                    break;
                case GL_FLOAT_VEC4:
                    _gl.glUniform4f(u.location, v[0], v[1], v[2], v[3]);
                    break;
                default:
                    break;
            }
        }
    }
    _gl.glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices));
    ++_drawCalls;
    for (const auto& a : arrays) _gl.glDisableVertexAttribArray(a.location);
}

}  // namespace platform::opengl
