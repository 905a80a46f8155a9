#include "platform/opengl/GLRenderer.h"

#include "platform/display/BitmapData.h"
#include "platform/display/CoarseLayer.h"
#include "platform/display/GraphicsShader.h"
#include "platform/app/Log.h"
#include "platform/display/RenderList.h"
#include "platform/display/Stage.h"
#include "platform/opengl/GLBuffer.h"
#include "platform/opengl/GLFramebuffer.h"
#include "platform/opengl/GLFunctions.h"
#include "platform/opengl/GLProgram.h"
#include "platform/opengl/GLStateGuard.h"
#include "platform/opengl/GLTexture.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::opengl {

namespace {

// The default program: the renderer's inputs passed on, and the texel
// through the colour transform when there is one.
const std::string& defaultVertex() {
    static const std::string text = GraphicsShader::defaultVertexDeclarations() + "void main(void) {\n" +
                                    GraphicsShader::defaultVertexBody() + "}\n";
    return text;
}

const std::string& defaultFragment() {
    static const std::string text = GraphicsShader::defaultFragmentDeclarations() + R"(uniform bool kit_Repeat;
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
    return text;
}

// How a built-in program colours a fragment: one colour, the texel as it
// is, the texel times the vertex's alpha, or the texel through the
// vertex's colour transform and alpha (the quad batch arithmetic).
enum class Shade { SOLID, PLAIN, ALPHA, TRANSFORM };
constexpr int SHADES = 4;

// Floats per vertex: position, then texture coordinate, alpha, colour
// multiplier and colour offset as the shade needs them.
int floatsPerVertex(Shade shade) {
    switch (shade) {
        case Shade::SOLID: return 2;
        case Shade::PLAIN: return 4;
        case Shade::ALPHA: return 5;
        case Shade::TRANSFORM: return 13;
    }
    return 2;
}

// The blend modes that read the destination in the program: their number
// (1 ...), 0 for every mode that a blend equation expresses.
constexpr int DESTINATION_MODES = 7;
int destinationMode(BlendMode mode) {
    switch (mode) {
        case BlendMode::LIGHTEN: return 1;
        case BlendMode::DARKEN: return 2;
        case BlendMode::DIFFERENCE: return 3;
        case BlendMode::OVERLAY: return 4;
        case BlendMode::HARDLIGHT: return 5;
        case BlendMode::INVERT: return 6;
        default: return 0;
    }
}

// The per-channel blend B(s, d) of straight colours (see BlendMode).
const char* blendExpression(int destination) {
    switch (destination) {
        case 1: return "max(s, d)";
        case 2: return "min(s, d)";
        case 3: return "abs(d - s)";
        case 4: return "mix(2.0 * d * s, vec3(1.0) - 2.0 * (vec3(1.0) - d) * (vec3(1.0) - s), step(0.5, d))";
        case 5: return "mix(2.0 * s * d, vec3(1.0) - 2.0 * (vec3(1.0) - s) * (vec3(1.0) - d), step(0.5, s))";
        case 6: return "vec3(1.0) - d";
        default: return "s";
    }
}

std::string vertexText(Shade shade) {
    std::string t = "attribute vec2 a_position;\nuniform vec4 u_projection;\n";
    std::string body;
    if (shade != Shade::SOLID) {
        t += "attribute vec2 a_uv;\nvarying vec2 v_uv;\n";
        body += "    v_uv = a_uv;\n";
    }
    if (shade == Shade::ALPHA || shade == Shade::TRANSFORM) {
        t += "attribute float a_alpha;\nvarying float v_alpha;\n";
        body += "    v_alpha = a_alpha;\n";
    }
    if (shade == Shade::TRANSFORM) {
        t += "attribute vec4 a_multiplier;\nattribute vec4 a_offset;\nvarying vec4 v_multiplier;\nvarying vec4 v_offset;\n";
        body += "    v_multiplier = a_multiplier;\n    v_offset = a_offset;\n";
    }
    return t + "void main(void) {\n" + body +
           "    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);\n}\n";
}

// The fragment program: the source colour (premultiplied), and either that
// colour for the blend equations or, with `destination`, the blended
// result of source and the copy of the pixels below.
std::string fragmentText(Shade shade, bool repeat, int destination) {
    std::string t;
    const std::string uv = repeat ? "fract(v_uv)" : "v_uv";
    if (shade == Shade::SOLID) {
        t += "uniform vec4 u_color;\n";
    } else {
        t += "uniform sampler2D u_bitmap;\nvarying vec2 v_uv;\n";
    }
    if (shade == Shade::ALPHA || shade == Shade::TRANSFORM) t += "varying float v_alpha;\n";
    if (shade == Shade::TRANSFORM) t += "varying vec4 v_multiplier;\nvarying vec4 v_offset;\n";
    std::string source;
    switch (shade) {
        case Shade::SOLID:
            source = "u_color";
            break;
        case Shade::PLAIN:
            source = "texture2D(u_bitmap, " + uv + ")";
            break;
        case Shade::ALPHA:
            source = "texture2D(u_bitmap, " + uv + ") * v_alpha";
            break;
        case Shade::TRANSFORM:
            t += "vec4 transformed() {\n"
                 "    vec4 c = texture2D(u_bitmap, " + uv + ");\n"
                 "    if (c.a == 0.0) return vec4(0.0);\n"
                 "    c = clamp(v_offset + vec4(c.rgb / c.a, c.a) * v_multiplier, 0.0, 1.0);\n"
                 "    if (c.a > 0.0) return vec4(c.rgb * c.a * v_alpha, c.a * v_alpha);\n"
                 "    return vec4(0.0);\n"
                 "}\n";
            source = "transformed()";
            break;
    }
    if (destination == 0) return t + "void main(void) {\n    gl_FragColor = " + source + ";\n}\n";
    return t +
           "uniform sampler2D u_destination;\n"
           "uniform vec4 u_destinationArea;\n"
           "vec3 blended(vec3 s, vec3 d) {\n    return " + blendExpression(destination) + ";\n}\n"
           "void main(void) {\n"
           "    vec4 s = " + source + ";\n"
           "    vec4 d = texture2D(u_destination, (gl_FragCoord.xy - u_destinationArea.xy) * u_destinationArea.zw);\n"
           "    if (s.a <= 0.0) {\n        gl_FragColor = d;\n        return;\n    }\n"
           "    vec3 dc = d.a > 0.0 ? d.rgb / d.a : vec3(0.0);\n"
           "    vec3 b = blended(s.rgb / s.a, dc);\n"
           "    gl_FragColor = vec4(s.rgb * (1.0 - d.a) + s.a * d.a * b + d.rgb * (1.0 - s.a), s.a + d.a * (1.0 - s.a));\n"
           "}\n";
}

const ShaderParameter* findParam(const GraphicsShader* s, const char* name) {
    if (!s) return nullptr;
    auto it = s->parameters().find(name);
    return it == s->parameters().end() ? nullptr : &it->second;
}

bool flagOf(const GraphicsShader* s, const char* name) {
    const ShaderParameter* p = findParam(s, name);
    return p && !p->values().empty() && p->values()[0] != 0;
}

// Value `i` of a parameter's array, 0 past its end.
float valueOf(const std::vector<double>* values, std::size_t i) {
    return values && i < values->size() ? static_cast<float>((*values)[i]) : 0.0f;
}

// Quads per indexed draw: their vertices must be numbered in 16 bits.
constexpr std::size_t QUADS_PER_DRAW = 16384;
// Primitives a batch hands to the driver at a time (see drawBuiltIn).
constexpr std::size_t PRIMITIVES_PER_PIECE = 4096;
// Primitives drawn together at most by a blend mode that reads the
// destination, and the margin (pixels) kept around each one's box.
constexpr std::size_t PRIMITIVES_PER_RUN = 64;
constexpr int RUN_MARGIN = 1;
// The vertex buffer's first size and its growth.
constexpr std::size_t MIN_STREAM_BYTES = 64 * 1024;

}  // namespace

struct GLRenderer::Impl {
    explicit Impl(SDL_Window* window) : _window(window) {}
    [[nodiscard]] bool setUp();
    void render(const Stage& stage);
    std::shared_ptr<BitmapData> readPixels();

    struct TextureEntry {
        std::weak_ptr<BitmapData> source;
        std::uint64_t version = 0;
        GLTexture texture;
        bool opaque = false;  // every texel has alpha 255
    };
    struct BuiltIn {
        GLProgram program;
        bool tried = false;
        GLint position = -1, uv = -1, alpha = -1, multiplier = -1, offset = -1;
        GLint projection = -1, color = -1, bitmap = -1, destination = -1, destinationArea = -1;
    };
    struct CustomProgram {
        std::string vertex, fragment;
        GLProgram program;
    };
    // Where a vertex's alpha and colour transform come from: the drawn
    // object's, or (quad batch program) the shader's per-vertex values.
    struct VertexValues {
        float alpha = 1;
        const std::vector<double>* alphas = nullptr;
        const std::vector<double>* multipliers = nullptr;
        const std::vector<double>* offsets = nullptr;
        std::array<float, 4> multiplier{1, 1, 1, 1};
        std::array<float, 4> offset{0, 0, 0, 0};  // 0..1
    };
    // A run of a batch's primitives (quads or triangles) drawn together by
    // a blend mode that reads the destination, with the window pixels they
    // cover (GL rows, bottom first; x1, y1 exclusive).
    struct Run {
        std::size_t first = 0, count = 0;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    struct Box {
        int x0, y0, x1, y1;
    };

    // Which primitives drawBatch draws: all of them, those of the coarse
    // layer (into its target), or the others (at the window's resolution).
    enum class Pass { ALL, LAYER, WINDOW, UNDER };

    TextureEntry* texture(const std::shared_ptr<BitmapData>& bitmap);
    // Draws the planned layer into its target; false when the target
    // cannot be drawn into (the frame is then drawn without it).
    [[nodiscard]] bool drawLayer(std::uint32_t background);
    // Scales the layer's target onto its region of the window.
    void compositeLayer();
    // The composite's blend: none, or over an underlay the layer's cells
    // laid over by their alpha (opaque or transparent).
    void setCompositeBlend();
    // The same for cells of other than whole pixels.
    void compositeStretched(const BuiltIn& p);
    BuiltIn* builtIn(Shade shade, bool repeat, int destination);
    GLProgram* customProgram(const std::string& vertexSource, const std::string& fragmentSource);
    void drawBatch(const RenderList::Batch& batch, std::size_t index);
    // Draws an opaque solid rectangle on whole pixels, in NORMAL mode, as
    // a clear of the pixels it covers (the same pixels, without
    // rasterising); false when the batch is not one.
    bool clearRectangle(const RenderList::Batch& batch);
    void drawBuiltIn(const RenderList::Batch& batch, Shade shade, TextureEntry* texture,
                     const GraphicsShader* quadShader);
    void drawCustom(const RenderList::Batch& batch, GLTexture& texture, GLProgram& program);
    void setBlend(BlendMode mode);
    void setClip(const std::optional<RenderList::Clip>& clip);
    // Writes `bytes` of vertex data after what this frame wrote before and
    // returns where they start in the vertex buffer.
    std::size_t stream(const void* data, std::size_t bytes);
    void bindQuadIndices();
    void setPointers(const BuiltIn& p, Shade shade, std::size_t byteOffset);
    // The window pixels (GL rows) covering a box of stage pixels, with a
    // margin, within the view.
    Box windowBox(float x0, float y0, float x1, float y1) const;
    void startRun(std::size_t first);
    void addToRun(std::size_t primitive, float x0, float y0, float x1, float y1);
    void copyDestination(const Run& run, const BuiltIn& p);

    SDL_Window* _window = nullptr;
    GLFunctions _gl;
    std::array<BuiltIn, SHADES * 2 * DESTINATION_MODES> _builtIns;
    GLBuffer _vertices;
    std::size_t _vertexOffset = 0;
    // Desktop compatibility contexts draw quads as they are (GL_QUADS, four
    // vertices each, which Mesa's rasteriser takes faster than indexed
    // triangles); the others index them through _quadIndices.
    bool _drawQuads = false;
    GLBuffer _quadIndices;
    GLTexture _destination;
    int _destinationWidth = 0, _destinationHeight = 0;
    std::unordered_map<const BitmapData*, TextureEntry> _textures;
    std::vector<CustomProgram> _programs;
    RenderList _list;
    // The part of the frame drawn at a coarser resolution, its target,
    // the pass under way and the batch drawn.
    CoarseLayer _layer;
    GLFramebuffer _layerTarget;
    // The layer stretched across to the region's width, for cells of
    // other than whole pixels.
    GLFramebuffer _layerStretch;
    Pass _pass = Pass::ALL;
    std::size_t _batchIndex = 0;
    // Stage pixels to clip coordinates of the target drawn into:
    // position * xy + zw.
    std::array<float, 4> _projection{0, 0, 0, 0};
    int _stageWidth = 0, _stageHeight = 0;
    int _viewWidth = 0, _viewHeight = 0;
    int _drawCalls = 0;
    std::size_t _uploaded = 0;
    // Scratch kept between frames: vertex data of the batch being drawn,
    // the runs and boxes of a destination-reading blend, and the expanded
    // triangles of a quad batch drawn by a custom program.
    std::vector<float> _vertexData;
    std::vector<Run> _runs;
    std::vector<Box> _runBoxes;
    std::vector<float> _triangleXY, _triangleUV;
    std::vector<int> _triangleSources;
    struct Array {
        GLuint location;
        int components;
        std::size_t offset;
    };
    std::vector<Array> _arrays;
    std::vector<std::pair<GLuint, std::array<float, 4>>> _constants;
};

const char* GLRenderer::defaultVertexSource() { return defaultVertex().c_str(); }
const char* GLRenderer::defaultFragmentSource() { return defaultFragment().c_str(); }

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
std::size_t GLRenderer::uploadedBytes() const { return _impl->_uploaded; }
void GLRenderer::render(const Stage& stage) { _impl->render(stage); }
std::shared_ptr<BitmapData> GLRenderer::readPixels() { return _impl->readPixels(); }

void GLRenderer::present() {
    if (_impl->_window) SDL_GL_SwapWindow(_impl->_window);
}

bool GLRenderer::Impl::setUp() {
    if (!_gl.load()) return false;
    // The programs every frame needs must build; the others are built when
    // first drawn.
    for (Shade shade : {Shade::SOLID, Shade::PLAIN, Shade::ALPHA, Shade::TRANSFORM}) {
        if (!builtIn(shade, false, 0)) {
            Log::error("opengl: a built-in program failed, the software renderer draws instead");
            return false;
        }
    }
    _vertices = GLBuffer(_gl, GL_ARRAY_BUFFER);
    _quadIndices = GLBuffer(_gl, GL_ELEMENT_ARRAY_BUFFER);
    if (!_gl.es) {
        int major = 0;
        if (const auto* version = reinterpret_cast<const char*>(_gl.glGetString(GL_VERSION))) major = std::atoi(version);
        GLint profile = 0;
        if (major >= 3) _gl.glGetIntegerv(0x9126 /* GL_CONTEXT_PROFILE_MASK */, &profile);
        _drawQuads = major > 0 && (major < 3 || (profile & 0x2 /* compatibility */) != 0);
        _gl.glGetError();
    }
    _destination = GLTexture(_gl);
    if (_gl.framebuffers) {
        _layerTarget = GLFramebuffer(_gl);
        _layerStretch = GLFramebuffer(_gl);
    }
    return true;
}

GLRenderer::Impl::TextureEntry* GLRenderer::Impl::texture(const std::shared_ptr<BitmapData>& bitmap) {
    if (!bitmap || bitmap->width() <= 0 || bitmap->height() <= 0) return nullptr;
    TextureEntry& e = _textures[bitmap.get()];
    const bool fresh = e.source.lock() != bitmap || !e.texture.valid();
    if (!fresh && e.version == bitmap->version()) return &e;
    const std::vector<std::uint8_t> rgba = bitmap->premultipliedRGBA();
    if (fresh) {
        e.source = bitmap;
        e.texture = GLTexture(_gl, bitmap->width(), bitmap->height(), rgba);
    } else {
        e.texture.upload(bitmap->width(), bitmap->height(), rgba);
    }
    e.version = bitmap->version();
    e.opaque = true;
    for (std::size_t i = 3; i < rgba.size() && e.opaque; i += 4) e.opaque = rgba[i] == 255;
    return &e;
}

GLRenderer::Impl::BuiltIn* GLRenderer::Impl::builtIn(Shade shade, bool repeat, int destination) {
    if (shade == Shade::SOLID) repeat = false;
    BuiltIn& p = _builtIns[(static_cast<int>(shade) * 2 + (repeat ? 1 : 0)) * DESTINATION_MODES + destination];
    if (!p.tried) {
        p.tried = true;
        std::string error;
        p.program = GLProgram::build(_gl, vertexText(shade), fragmentText(shade, repeat, destination), error);
        if (!p.program.valid()) {
            Log::error("opengl: built-in program failed to build: " + error);
        } else {
            const GLuint id = p.program.id();
            p.position = _gl.glGetAttribLocation(id, "a_position");
            p.uv = _gl.glGetAttribLocation(id, "a_uv");
            p.alpha = _gl.glGetAttribLocation(id, "a_alpha");
            p.multiplier = _gl.glGetAttribLocation(id, "a_multiplier");
            p.offset = _gl.glGetAttribLocation(id, "a_offset");
            p.projection = p.program.uniform("u_projection");
            p.color = p.program.uniform("u_color");
            p.bitmap = p.program.uniform("u_bitmap");
            p.destination = p.program.uniform("u_destination");
            p.destinationArea = p.program.uniform("u_destinationArea");
        }
    }
    return p.program.valid() ? &p : nullptr;
}

GLProgram* GLRenderer::Impl::customProgram(const std::string& vertexSource, const std::string& fragmentSource) {
    for (auto& entry : _programs)
        if (entry.vertex == vertexSource && entry.fragment == fragmentSource)
            return entry.program.valid() ? &entry.program : nullptr;
    std::string error;
    GLProgram p = GLProgram::build(_gl, vertexSource, fragmentSource, error);
    if (!p.valid()) Log::error("opengl: shader fill not drawn, its program failed: " + error);
    _programs.push_back({vertexSource, fragmentSource, std::move(p)});
    return _programs.back().program.valid() ? &_programs.back().program : nullptr;
}

void GLRenderer::Impl::render(const Stage& stage) {
    GLStateGuard guard(_gl);
    _drawCalls = 0;
    _uploaded = 0;
    // Every frame writes the vertex buffer again from its start.
    _vertexOffset = 0;
    _stageWidth = std::max(1, stage.stageWidth());
    _stageHeight = std::max(1, stage.stageHeight());
    _viewWidth = _stageWidth;
    _viewHeight = _stageHeight;
    if (_window) SDL_GL_GetDrawableSize(_window, &_viewWidth, &_viewHeight);
    _gl.glActiveTexture(GL_TEXTURE0);
    _list.build(stage);

    // The layer is planned in stage pixels, which must be the window's.
    bool layered = false;
    if (_layerTarget.valid() && _viewWidth == _stageWidth && _viewHeight == _stageHeight) {
        _layer.plan(_list, _stageWidth, _stageHeight);
        layered = _layer.active() && drawLayer(stage.color);
    } else {
        // No plan for this frame: the last frame's (its cut pictures) must
        // not be applied to this one's batches.
        _layer.plan(_list, 0, 0);
    }

    _gl.glViewport(0, 0, _viewWidth, _viewHeight);
    _gl.glDisable(GL_SCISSOR_TEST);
    const std::uint32_t c = stage.color;
    _gl.glClearColor(((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f, 1.0f);
    // The layer replaces its region: only the rest needs the background.
    const RenderList::Clip view{0, 0, _viewWidth, _viewHeight};
    const bool underlay = layered && _layer.underlay();
    if (!layered || underlay || !(_layer.region() == view)) _gl.glClear(GL_COLOR_BUFFER_BIT);
    _projection = {2.0f / static_cast<float>(_stageWidth), -2.0f / static_cast<float>(_stageHeight), -1.0f, 1.0f};
    const auto batches = _list.batches();
    if (underlay) {
        // The underlay first, the layer over it.
        _pass = Pass::UNDER;
        for (std::size_t i = 0; i < batches.size(); ++i)
            if (_layer.underCount(i) > 0) drawBatch(batches[i], i);
    }
    if (layered) compositeLayer();
    _projection = {2.0f / static_cast<float>(_stageWidth), -2.0f / static_cast<float>(_stageHeight), -1.0f, 1.0f};
    _pass = layered ? Pass::WINDOW : Pass::ALL;
    for (std::size_t i = 0; i < batches.size(); ++i) {
        if (layered && _layer.share(i) == CoarseLayer::Share::ALL) continue;
        drawBatch(batches[i], i);
    }
    _pass = Pass::ALL;
    // The drawing's snapshots and bitmaps are not held past the frame.
    _list.clear();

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
    _gl.glEnable(GL_BLEND);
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
        case BlendMode::ERASE:
            _gl.glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
            _gl.glBlendFuncSeparate(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::ALPHA:
            _gl.glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
            _gl.glBlendFuncSeparate(GL_ZERO, GL_SRC_ALPHA, GL_ZERO, GL_SRC_ALPHA);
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

std::size_t GLRenderer::Impl::stream(const void* data, std::size_t bytes) {
    const std::size_t aligned = (bytes + 15) / 16 * 16;
    if (_vertexOffset + aligned > _vertices.capacity()) {
        // New storage (the old one may still be read by earlier draws,
        // the driver keeps it until they are done), written from its start.
        std::size_t capacity = std::max(_vertices.capacity(), MIN_STREAM_BYTES);
        while (capacity < aligned) capacity += capacity / 2;
        _vertices.upload(nullptr, capacity);
        _vertexOffset = 0;
    }
    const std::size_t at = _vertexOffset;
    _vertices.write(at, data, bytes);
    _vertexOffset += aligned;
    _uploaded += bytes;
    return at;
}

void GLRenderer::Impl::bindQuadIndices() {
    if (_quadIndices.capacity() == 0) {
        // Two triangles per quad, (0, 1, 2) and (0, 2, 3) of its corners,
        // for as many quads as one draw takes; made once.
        std::vector<GLushort> indices(QUADS_PER_DRAW * 6);
        for (std::size_t q = 0; q < QUADS_PER_DRAW; ++q) {
            const auto base = static_cast<GLushort>(q * 4);
            const GLushort quad[6] = {base, static_cast<GLushort>(base + 1), static_cast<GLushort>(base + 2),
                                      base, static_cast<GLushort>(base + 2), static_cast<GLushort>(base + 3)};
            std::copy(quad, quad + 6, &indices[q * 6]);
        }
        _quadIndices.upload(indices.data(), indices.size() * sizeof(GLushort), GL_STATIC_DRAW);
        _uploaded += indices.size() * sizeof(GLushort);
        return;
    }
    _quadIndices.bind();
}

void GLRenderer::Impl::setPointers(const BuiltIn& p, Shade shade, std::size_t byteOffset) {
    const GLsizei stride = static_cast<GLsizei>(floatsPerVertex(shade) * sizeof(float));
    auto at = [byteOffset](std::size_t floats) { return reinterpret_cast<const void*>(byteOffset + floats * sizeof(float)); };
    auto pointer = [&](GLint location, GLint components, std::size_t floats) {
        if (location < 0) return;
        _gl.glEnableVertexAttribArray(static_cast<GLuint>(location));
        _gl.glVertexAttribPointer(static_cast<GLuint>(location), components, GL_FLOAT, GL_FALSE, stride, at(floats));
    };
    pointer(p.position, 2, 0);
    if (shade == Shade::SOLID) return;
    pointer(p.uv, 2, 2);
    if (shade == Shade::PLAIN) return;
    pointer(p.alpha, 1, 4);
    if (shade == Shade::ALPHA) return;
    pointer(p.multiplier, 4, 5);
    pointer(p.offset, 4, 9);
}

GLRenderer::Impl::Box GLRenderer::Impl::windowBox(float x0, float y0, float x1, float y1) const {
    const double sx = static_cast<double>(_viewWidth) / _stageWidth;
    const double sy = static_cast<double>(_viewHeight) / _stageHeight;
    auto bounded = [](double v, int hi) { return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(hi))); };
    Box b;
    b.x0 = bounded(std::floor(x0 * sx) - RUN_MARGIN, _viewWidth);
    b.x1 = bounded(std::ceil(x1 * sx) + RUN_MARGIN, _viewWidth);
    // Rows from the bottom.
    b.y0 = bounded(_viewHeight - (std::ceil(y1 * sy) + RUN_MARGIN), _viewHeight);
    b.y1 = bounded(_viewHeight - (std::floor(y0 * sy) - RUN_MARGIN), _viewHeight);
    return b;
}

void GLRenderer::Impl::startRun(std::size_t first) {
    _runs.push_back({first, 0, 0, 0, 0, 0});
    _runBoxes.clear();
}

void GLRenderer::Impl::addToRun(std::size_t primitive, float x0, float y0, float x1, float y1) {
    if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1))) {
        x0 = y0 = 0;
        x1 = static_cast<float>(_stageWidth);
        y1 = static_cast<float>(_stageHeight);
    }
    const Box box = windowBox(x0, y0, x1, y1);
    // Each run is drawn over one copy of what is below, so no primitive of
    // a run may cover a pixel another one of it covers.
    bool overlaps = _runs.empty() || _runs.back().count >= PRIMITIVES_PER_RUN;
    for (std::size_t i = 0; i < _runBoxes.size() && !overlaps; ++i) {
        const Box& o = _runBoxes[i];
        overlaps = box.x0 < o.x1 && o.x0 < box.x1 && box.y0 < o.y1 && o.y0 < box.y1;
    }
    if (overlaps) startRun(primitive);
    Run& run = _runs.back();
    if (run.count == 0) {
        run.x0 = box.x0, run.y0 = box.y0, run.x1 = box.x1, run.y1 = box.y1;
    } else {
        run.x0 = std::min(run.x0, box.x0), run.y0 = std::min(run.y0, box.y0);
        run.x1 = std::max(run.x1, box.x1), run.y1 = std::max(run.y1, box.y1);
    }
    ++run.count;
    _runBoxes.push_back(box);
}

void GLRenderer::Impl::copyDestination(const Run& run, const BuiltIn& p) {
    if (_destinationWidth != _viewWidth || _destinationHeight != _viewHeight) {
        _gl.glActiveTexture(GL_TEXTURE1);
        _destination.upload(_viewWidth, _viewHeight, nullptr);
        _destination.bind(false);
        _destinationWidth = _viewWidth;
        _destinationHeight = _viewHeight;
    }
    _gl.glActiveTexture(GL_TEXTURE1);
    _destination.bind(false);
    const int w = run.x1 - run.x0, h = run.y1 - run.y0;
    if (w > 0 && h > 0) _gl.glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, run.x0, run.y0, w, h);
    _gl.glActiveTexture(GL_TEXTURE0);
    _gl.glUniform1i(p.destination, 1);
    _gl.glUniform4f(p.destinationArea, static_cast<float>(run.x0), static_cast<float>(run.y0),
                    1.0f / static_cast<float>(_destinationWidth), 1.0f / static_cast<float>(_destinationHeight));
}

bool GLRenderer::Impl::clearRectangle(const RenderList::Batch& b) {
    if (b.blend != BlendMode::NORMAL || b.color[3] < 1.0f || b.positions.size() != 12) return false;
    if (_viewWidth != _stageWidth || _viewHeight != _stageHeight) return false;
    const float* xy = b.positions.data();
    float x0 = xy[0], x1 = xy[0], y0 = xy[1], y1 = xy[1];
    for (int i = 0; i < 6; ++i) {
        if (xy[2 * i] != std::floor(xy[2 * i]) || xy[2 * i + 1] != std::floor(xy[2 * i + 1])) return false;
        x0 = std::min(x0, xy[2 * i]), x1 = std::max(x1, xy[2 * i]);
        y0 = std::min(y0, xy[2 * i + 1]), y1 = std::max(y1, xy[2 * i + 1]);
    }
    if (!(x0 < x1 && y0 < y1) || std::abs(x0) > 1e7f || std::abs(x1) > 1e7f || std::abs(y0) > 1e7f ||
        std::abs(y1) > 1e7f)
        return false;
    // Corners as bits (1: right, 2: bottom); every vertex must be one. Two
    // triangles of three corners each cover the rectangle when they share
    // a diagonal: together they use all four corners, and the two corners
    // they share differ in both bits.
    int corners[2] = {0, 0};
    for (int t = 0; t < 2; ++t) {
        for (int k = 0; k < 3; ++k) {
            const float x = xy[(t * 3 + k) * 2], y = xy[(t * 3 + k) * 2 + 1];
            if ((x != x0 && x != x1) || (y != y0 && y != y1)) return false;
            corners[t] |= 1 << ((x == x1 ? 1 : 0) | (y == y1 ? 2 : 0));
        }
    }
    const int shared = corners[0] & corners[1];
    if (std::popcount(static_cast<unsigned>(corners[0])) != 3 || std::popcount(static_cast<unsigned>(corners[1])) != 3 ||
        (corners[0] | corners[1]) != 0xF || (shared != 0x9 && shared != 0x6))
        return false;
    // The covered pixels: centres inside [x0, x1) x [y0, y1), within the
    // clip and the view.
    int cx0 = std::max(0, static_cast<int>(x0)), cy0 = std::max(0, static_cast<int>(y0));
    int cx1 = std::min(_viewWidth, static_cast<int>(x1)), cy1 = std::min(_viewHeight, static_cast<int>(y1));
    if (b.clip) {
        cx0 = std::max(cx0, b.clip->x0), cy0 = std::max(cy0, b.clip->y0);
        cx1 = std::min(cx1, b.clip->x1), cy1 = std::min(cy1, b.clip->y1);
    }
    if (cx0 < cx1 && cy0 < cy1) {
        _gl.glEnable(GL_SCISSOR_TEST);
        _gl.glScissor(cx0, _viewHeight - cy1, cx1 - cx0, cy1 - cy0);
        _gl.glClearColor(b.color[0], b.color[1], b.color[2], b.color[3]);
        _gl.glClear(GL_COLOR_BUFFER_BIT);
    }
    return true;
}

bool GLRenderer::Impl::drawLayer(std::uint32_t background) {
    const GLuint window = GLFramebuffer::bound(_gl);
    const int columns = _layer.columns(), rows = _layer.rows();
    if (!_layerTarget.bind(columns, rows)) {
        GLFramebuffer::bindWindow(_gl, window);
        return false;
    }
    _gl.glViewport(0, 0, columns, rows);
    _gl.glDisable(GL_SCISSOR_TEST);
    // Over an underlay the cells start transparent: those that draw
    // nothing leave the pixels below at the composite.
    if (_layer.underlay())
        _gl.glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    else
        _gl.glClearColor(((background >> 16) & 0xFF) / 255.0f, ((background >> 8) & 0xFF) / 255.0f,
                         (background & 0xFF) / 255.0f, 1.0f);
    _gl.glClear(GL_COLOR_BUFFER_BIT);
    // Stage pixels to cells: (x - originX) / stepX, then to clip
    // coordinates with the top row of cells at the top, as on the window.
    const double kx = _layer.stepX(), ky = _layer.stepY();
    _projection = {static_cast<float>(2.0 / (kx * columns)), static_cast<float>(-2.0 / (ky * rows)),
                   static_cast<float>(-2.0 * _layer.originX() / (kx * columns) - 1.0),
                   static_cast<float>(2.0 * _layer.originY() / (ky * rows) + 1.0)};
    _pass = Pass::LAYER;
    const auto batches = _list.batches();
    for (std::size_t i = 0; i < batches.size(); ++i)
        if (_layer.share(i) != CoarseLayer::Share::NONE) drawBatch(batches[i], i);
    _pass = Pass::ALL;
    // Cells of other than whole pixels are stretched across first (see
    // compositeLayer).
    const RenderList::Clip& region = _layer.region();
    const bool stretched = _layer.whole() || (_layerStretch.valid() && _layerStretch.bind(region.x1 - region.x0, rows));
    GLFramebuffer::bindWindow(_gl, window);
    return stretched;
}

void GLRenderer::Impl::compositeLayer() {
    BuiltIn* p = builtIn(Shade::PLAIN, false, 0);
    if (!p) return;
    const RenderList::Clip& region = _layer.region();
    if (!_layer.whole()) {
        compositeStretched(*p);
        return;
    }
    setClip(region);
    // The region's corners, with the texture coordinates of the cells
    // under them (texture rows from the bottom, cell rows from the top).
    const double width = _layer.stepX() * _layer.columns(), height = _layer.stepY() * _layer.rows();
    auto u = [&](double x) { return static_cast<float>((x - _layer.originX()) / width); };
    auto v = [&](double y) { return static_cast<float>(1.0 - (y - _layer.originY()) / height); };
    const float x0 = static_cast<float>(region.x0), x1 = static_cast<float>(region.x1);
    const float y0 = static_cast<float>(region.y0), y1 = static_cast<float>(region.y1);
    const float corners[6][4] = {{x0, y0, u(x0), v(y0)}, {x1, y0, u(x1), v(y0)}, {x1, y1, u(x1), v(y1)},
                                 {x0, y0, u(x0), v(y0)}, {x1, y1, u(x1), v(y1)}, {x0, y1, u(x0), v(y1)}};
    const std::size_t base = stream(corners, sizeof corners);
    _gl.glUseProgram(p->program.id());
    _gl.glUniform4f(p->projection, 2.0f / static_cast<float>(_stageWidth), -2.0f / static_cast<float>(_stageHeight),
                    -1.0f, 1.0f);
    _gl.glActiveTexture(GL_TEXTURE0);
    _layerTarget.texture().bind(false);
    _gl.glUniform1i(p->bitmap, 0);
    // The layer replaces the region's pixels: it holds the background
    // below everything it drew; over an underlay its cells are opaque or
    // transparent, laid over exactly by their alpha.
    setCompositeBlend();
    setPointers(*p, Shade::PLAIN, base);
    _gl.glDrawArrays(GL_TRIANGLES, 0, 6);
    ++_drawCalls;
    for (GLint location : {p->position, p->uv})
        if (location >= 0) _gl.glDisableVertexAttribArray(static_cast<GLuint>(location));
}

void GLRenderer::Impl::setCompositeBlend() {
    if (!_layer.underlay()) {
        _gl.glDisable(GL_BLEND);
        return;
    }
    setBlend(BlendMode::NORMAL);
}

void GLRenderer::Impl::compositeStretched(const BuiltIn& p) {
    // Each device pixel must show the cell its centre lies in, exactly, as
    // the rows and columns of the plan give them: the texture coordinates
    // of one quad over the region would be decided by interpolation where
    // a centre lies on a line between cells. So the cells go across in
    // strips of whole device columns, each taking one column of cells at
    // its centre, into a target of the region's width and the layer's rows;
    // then down in strips of whole device rows, each taking one row of
    // that target at its centre.
    const RenderList::Clip& region = _layer.region();
    const int columns = _layer.columns(), rows = _layer.rows();
    const int width = region.x1 - region.x0;
    const auto columnEdges = _layer.columnEdges(), rowEdges = _layer.rowEdges();
    auto strip = [this](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
        const float corners[6][4] = {{x0, y0, u0, v0}, {x1, y0, u1, v0}, {x1, y1, u1, v1},
                                     {x0, y0, u0, v0}, {x1, y1, u1, v1}, {x0, y1, u0, v1}};
        _vertexData.insert(_vertexData.end(), &corners[0][0], &corners[0][0] + 24);
    };
    auto draw = [&](GLTexture& texture, std::size_t quads) {
        const std::size_t base = stream(_vertexData.data(), _vertexData.size() * sizeof(float));
        _gl.glActiveTexture(GL_TEXTURE0);
        texture.bind(false);
        _gl.glUniform1i(p.bitmap, 0);
        setPointers(p, Shade::PLAIN, base);
        _gl.glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(quads * 6));
        ++_drawCalls;
        _vertexData.clear();
    };
    _gl.glUseProgram(p.program.id());
    _gl.glDisable(GL_BLEND);
    // Across, in the target's pixels (rows from the bottom, as the layer's).
    const GLuint window = GLFramebuffer::bound(_gl);
    if (!_layerStretch.bind(width, rows)) {
        GLFramebuffer::bindWindow(_gl, window);
        return;
    }
    _gl.glViewport(0, 0, width, rows);
    _gl.glDisable(GL_SCISSOR_TEST);
    _gl.glUniform4f(p.projection, 2.0f / static_cast<float>(width), 2.0f / static_cast<float>(rows), -1.0f, -1.0f);
    _vertexData.clear();
    for (int c = 0; c < columns; ++c) {
        const float x0 = static_cast<float>(std::max(0, columnEdges[c] - region.x0));
        const float x1 = static_cast<float>(std::min(width, columnEdges[c + 1] - region.x0));
        const float u = static_cast<float>((c + 0.5) / columns);
        strip(x0, 0, x1, static_cast<float>(rows), u, 0, u, 1);
    }
    draw(_layerTarget.texture(), static_cast<std::size_t>(columns));
    GLFramebuffer::bindWindow(_gl, window);
    // Down, onto the window (stage pixels, rows from the top; the target's
    // rows from the bottom).
    _gl.glViewport(0, 0, _viewWidth, _viewHeight);
    setClip(region);
    setCompositeBlend();
    _gl.glUniform4f(p.projection, 2.0f / static_cast<float>(_stageWidth), -2.0f / static_cast<float>(_stageHeight),
                    -1.0f, 1.0f);
    for (int r = 0; r < rows; ++r) {
        const float y0 = static_cast<float>(std::max(region.y0, rowEdges[r]));
        const float y1 = static_cast<float>(std::min(region.y1, rowEdges[r + 1]));
        const float v = static_cast<float>((rows - 1 - r + 0.5) / rows);
        strip(static_cast<float>(region.x0), y0, static_cast<float>(region.x1), y1, 0, v, 1, v);
    }
    draw(_layerStretch.texture(), static_cast<std::size_t>(rows));
    for (GLint location : {p.position, p.uv})
        if (location >= 0) _gl.glDisableVertexAttribArray(static_cast<GLuint>(location));
}

void GLRenderer::Impl::drawBatch(const RenderList::Batch& b, std::size_t index) {
    if (b.clip && b.clip->empty()) return;
    if (!b.isQuads() && b.positions.size() < 6) return;
    _batchIndex = index;
    // The layer's batches share its region, which the composite clips to.
    if (_pass == Pass::LAYER)
        _gl.glDisable(GL_SCISSOR_TEST);
    else
        setClip(b.clip);
    if (b.kind == RenderList::FillKind::SOLID) {
        // A clear covers window pixels, and only a batch drawn whole.
        const std::size_t under = _layer.underCount(index);
        const bool whole = _pass == Pass::ALL ||
                           (_pass == Pass::WINDOW && _layer.share(index) == CoarseLayer::Share::NONE && under == 0) ||
                           (_pass == Pass::UNDER && under == CoarseLayer::primitiveCount(b));
        if (!whole || !clearRectangle(b)) drawBuiltIn(b, Shade::SOLID, nullptr, nullptr);
        return;
    }
    TextureEntry* tex = texture(b.texture);
    if (!tex) return;
    const GraphicsShader* shader = b.kind == RenderList::FillKind::SHADER ? b.shader.get() : nullptr;
    const bool quadProgram = shader && shader->runsQuadBatchProgram();
    if (shader && !quadProgram && (!shader->glVertexSource.empty() || !shader->glFragmentSource.empty())) {
        GLProgram* p = customProgram(shader->glVertexSource.empty() ? defaultVertex() : shader->glVertexSource,
                                     shader->glFragmentSource.empty() ? defaultFragment() : shader->glFragmentSource);
        if (!p) return;
        setBlend(b.blend);
        drawCustom(b, tex->texture, *p);
        return;
    }
    // The arithmetic of the default fill (the object's alpha and colour
    // transform) or of the quad batch program (its switches and per-vertex
    // values), with the least work that computes it.
    Shade shade = Shade::PLAIN;
    if (quadProgram) {
        if (flagOf(shader, "hasTransform")) {
            if (flagOf(shader, "hasColorTransform")) {
                shade = Shade::TRANSFORM;
            } else {
                const ShaderParameter* alphas = findParam(shader, "alpha");
                const std::vector<double>* values = alphas ? &alphas->values() : nullptr;
                bool allOne = static_cast<float>(b.alpha) == 1.0f;
                if (b.isQuads()) {
                    for (std::size_t i = 0; i < b.quads.count * 4 && allOne; ++i) allOne = valueOf(values, i) == 1.0f;
                } else {
                    for (std::size_t i = 0; i < b.sourceVertex.size() && allOne; ++i)
                        allOne = b.sourceVertex[i] >= 0 && valueOf(values, static_cast<std::size_t>(b.sourceVertex[i])) == 1.0f;
                }
                shade = allOne ? Shade::PLAIN : Shade::ALPHA;
            }
        }
    } else if (b.hasColorTransform) {
        shade = Shade::TRANSFORM;
    } else if (static_cast<float>(b.alpha) != 1.0f) {
        shade = Shade::ALPHA;
    }
    drawBuiltIn(b, shade, tex, quadProgram ? shader : nullptr);
}

void GLRenderer::Impl::drawBuiltIn(const RenderList::Batch& b, Shade shade, TextureEntry* tex,
                                   const GraphicsShader* quadShader) {
    const int destination = destinationMode(b.blend);
    BuiltIn* p = builtIn(shade, b.repeat, destination);
    if (!p) return;

    VertexValues values;
    values.alpha = static_cast<float>(b.alpha);
    if (quadShader) {
        auto valuesOf = [&](const char* name) -> const std::vector<double>* {
            const ShaderParameter* param = findParam(quadShader, name);
            return param ? &param->values() : nullptr;
        };
        values.alphas = valuesOf("alpha");
        values.multipliers = valuesOf("colorMultiplier");
        values.offsets = valuesOf("colorOffset");
    } else {
        const ColorTransform& ct = b.colorTransform;
        values.multiplier = {static_cast<float>(ct.redMultiplier), static_cast<float>(ct.greenMultiplier),
                             static_cast<float>(ct.blueMultiplier), static_cast<float>(ct.alphaMultiplier)};
        values.offset = {static_cast<float>(ct.redOffset / 255.0), static_cast<float>(ct.greenOffset / 255.0),
                         static_cast<float>(ct.blueOffset / 255.0), static_cast<float>(ct.alphaOffset / 255.0)};
    }
    const int floats = floatsPerVertex(shade);
    // Appends one vertex: position, texture coordinate and the colour
    // values of per-vertex index `source`.
    // A solid fill in the layer reaches past the cells where it reaches
    // the region's side (CoarseLayer::solidX).
    const bool solidCells = _pass == Pass::LAYER && b.kind == RenderList::FillKind::SOLID;
    auto vertex = [&](float x, float y, float u, float v, int source) {
        if (solidCells) {
            x = _layer.solidX(x);
            y = _layer.solidY(y);
        }
        _vertexData.push_back(x);
        _vertexData.push_back(y);
        if (shade == Shade::SOLID) return;
        _vertexData.push_back(u);
        _vertexData.push_back(v);
        if (shade == Shade::PLAIN) return;
        const std::size_t at = static_cast<std::size_t>(std::max(source, 0));
        _vertexData.push_back(values.alphas ? values.alpha * valueOf(values.alphas, at) : values.alpha);
        if (shade == Shade::ALPHA) return;
        for (int i = 0; i < 4; ++i)
            _vertexData.push_back(values.multipliers ? valueOf(values.multipliers, at * 4 + i) : values.multiplier[i]);
        for (int i = 0; i < 4; ++i)
            _vertexData.push_back(values.offsets ? valueOf(values.offsets, at * 4 + i) / 255.0f : values.offset[i]);
    };

    _vertexData.clear();
    _runs.clear();
    std::size_t primitives = 0;
    const bool quads = b.isQuads();
    const std::size_t vertexBytes = floats * sizeof(float);
    std::size_t base = 0;
    bool started = false;

    // The program, its inputs and the blending, set once before the first
    // draw.
    auto start = [&] {
        started = true;
        _gl.glUseProgram(p->program.id());
        _gl.glUniform4f(p->projection, _projection[0], _projection[1], _projection[2], _projection[3]);
        if (shade == Shade::SOLID) {
            _gl.glUniform4f(p->color, b.color[0], b.color[1], b.color[2], b.color[3]);
        } else {
            _gl.glActiveTexture(GL_TEXTURE0);
            tex->texture.bind(b.smoothing);
            _gl.glUniform1i(p->bitmap, 0);
        }
        // Blending: none where the destination is read by the program, none
        // either where NORMAL drawing is opaque throughout (the same pixels,
        // without reading the ones below).
        const bool opaque = b.blend == BlendMode::NORMAL &&
                            ((shade == Shade::SOLID && b.color[3] >= 1.0f) || (shade == Shade::PLAIN && tex->opaque));
        if (destination || opaque)
            _gl.glDisable(GL_BLEND);
        else
            setBlend(b.blend);
    };
    // Draws primitives [first, first + count) of the vertices at `base`:
    // quads through the shared index buffer, a draw per QUADS_PER_DRAW, or
    // triangles as they are.
    auto draw = [&](std::size_t first, std::size_t count) {
        if (!quads) {
            setPointers(*p, shade, base);
            _gl.glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first * 3), static_cast<GLsizei>(count * 3));
            ++_drawCalls;
            return;
        }
        if (_drawQuads) {
            setPointers(*p, shade, base);
            _gl.glDrawArrays(GL_QUADS, static_cast<GLint>(first * 4), static_cast<GLsizei>(count * 4));
            ++_drawCalls;
            return;
        }
        bindQuadIndices();
        for (std::size_t at = first; at < first + count; at += QUADS_PER_DRAW) {
            const std::size_t n = std::min(QUADS_PER_DRAW, first + count - at);
            setPointers(*p, shade, base + at * 4 * vertexBytes);
            _gl.glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, nullptr);
            ++_drawCalls;
        }
    };
    // Draws what has been written and starts over. A large batch goes in
    // pieces, the driver told to get on with each (`more`): what it keeps
    // of a draw until the frame is done stays bounded.
    auto drawWritten = [&](bool more) {
        if (primitives == 0) return;
        if (!started) start();
        base = stream(_vertexData.data(), _vertexData.size() * sizeof(float));
        if (destination) {
            for (const Run& run : _runs) {
                copyDestination(run, *p);
                draw(run.first, run.count);
            }
        } else {
            draw(0, primitives);
        }
        _vertexData.clear();
        _runs.clear();
        primitives = 0;
        if (more) _gl.glFlush();
    };

    // The primitives of this pass.
    auto drawn = [this](std::size_t primitive) {
        // What an opaque picture drawn later covers is drawn in no pass.
        if (_layer.hidden(_batchIndex, primitive)) return false;
        switch (_pass) {
            case Pass::ALL: return true;
            case Pass::LAYER: return _layer.inLayer(_batchIndex, primitive);
            case Pass::UNDER: return _layer.under(_batchIndex, primitive);
            case Pass::WINDOW: break;
        }
        return !_layer.inLayer(_batchIndex, primitive) && !_layer.under(_batchIndex, primitive);
    };
    auto emitQuad = [&](const RenderList::QuadCorners& q) {
        for (int k = 0; k < 4; ++k) vertex(q.x[k], q.y[k], q.u[k], q.v[k], q.vertex + k);
        if (destination) {
            addToRun(primitives, std::min({q.x[0], q.x[1], q.x[2], q.x[3]}), std::min({q.y[0], q.y[1], q.y[2], q.y[3]}),
                     std::max({q.x[0], q.x[1], q.x[2], q.x[3]}), std::max({q.y[0], q.y[1], q.y[2], q.y[3]}));
        }
        // Runs of a blend mode that reads the destination stay whole.
        if (++primitives == PRIMITIVES_PER_PIECE && !destination) drawWritten(true);
    };
    if (quads) {
        _vertexData.reserve(std::min(b.quads.count, PRIMITIVES_PER_PIECE) * 4 * floats);
        RenderList::QuadCorners q;
        for (std::size_t i = 0; i < b.quads.count; ++i) {
            // A cut quad: the parts of this pass.
            if (_layer.isCut(_batchIndex, i)) {
                if (_pass == Pass::UNDER) continue;
                for (const auto& part : _layer.parts(_batchIndex, i))
                    if (_pass == Pass::ALL || part.inLayer == (_pass == Pass::LAYER)) emitQuad(part.corners);
                continue;
            }
            if (!drawn(i)) continue;
            if (!RenderList::quadCorners(b, i, q)) continue;
            emitQuad(q);
        }
    } else {
        const std::size_t count = b.positions.size() / 6;
        _vertexData.reserve(std::min(count, PRIMITIVES_PER_PIECE) * 3 * floats);
        for (std::size_t t = 0; t < count; ++t) {
            if (!drawn(t)) continue;
            for (std::size_t k = t * 3; k < t * 3 + 3; ++k) {
                const bool textured = shade != Shade::SOLID && k * 2 + 1 < b.uvs.size();
                vertex(b.positions[k * 2], b.positions[k * 2 + 1], textured ? b.uvs[k * 2] : 0.0f,
                       textured ? b.uvs[k * 2 + 1] : 0.0f, k < b.sourceVertex.size() ? b.sourceVertex[k] : 0);
            }
            if (destination) {
                const float* xy = &b.positions[t * 6];
                addToRun(primitives, std::min({xy[0], xy[2], xy[4]}), std::min({xy[1], xy[3], xy[5]}),
                         std::max({xy[0], xy[2], xy[4]}), std::max({xy[1], xy[3], xy[5]}));
            }
            if (++primitives == PRIMITIVES_PER_PIECE && !destination) drawWritten(true);
        }
    }
    drawWritten(false);
    if (!started) return;
    for (GLint location : {p->position, p->uv, p->alpha, p->multiplier, p->offset})
        if (location >= 0) _gl.glDisableVertexAttribArray(static_cast<GLuint>(location));
}

void GLRenderer::Impl::drawCustom(const RenderList::Batch& b, GLTexture& tex, GLProgram& p) {
    // The shader's own texts read per-vertex values by triangle vertex:
    // quads are expanded into their two triangles here.
    const std::vector<float>* positions = &b.positions;
    const std::vector<float>* uvs = &b.uvs;
    const std::vector<int>* sources = &b.sourceVertex;
    if (b.isQuads()) {
        _triangleXY.clear();
        _triangleUV.clear();
        _triangleSources.clear();
        RenderList::QuadCorners q;
        for (std::size_t i = 0; i < b.quads.count; ++i) {
            if (!RenderList::quadCorners(b, i, q)) continue;
            for (int k : {0, 1, 2, 0, 2, 3}) {
                _triangleXY.push_back(q.x[k]);
                _triangleXY.push_back(q.y[k]);
                _triangleUV.push_back(q.u[k]);
                _triangleUV.push_back(q.v[k]);
                _triangleSources.push_back(q.vertex + k);
            }
        }
        positions = &_triangleXY;
        uvs = &_triangleUV;
        sources = &_triangleSources;
    }
    const std::size_t vertices = positions->size() / 2;
    if (vertices < 3) return;
    _gl.glUseProgram(p.id());
    _gl.glActiveTexture(GL_TEXTURE0);
    tex.bind(b.smoothing);

    const GraphicsShader* shader = b.shader.get();
    const ColorTransform& ct = b.colorTransform;

    // One buffer: positions, texture coordinates, then each per-vertex
    // parameter of the shader, taken by each vertex's source vertex.
    _vertexData.assign(positions->begin(), positions->end());
    const std::size_t uvOffset = _vertexData.size();
    _vertexData.insert(_vertexData.end(), uvs->begin(), uvs->end());
    _vertexData.resize(uvOffset + vertices * 2, 0.0f);
    _arrays.clear();
    _constants.clear();
    for (const auto& a : p.attributes()) {
        const GLuint loc = static_cast<GLuint>(a.location);
        if (a.name == "kit_Position") {
            _arrays.push_back({loc, 2, 0});
        } else if (a.name == "kit_TextureCoord") {
            _arrays.push_back({loc, 2, uvOffset});
        } else if (a.name == "kit_Alpha") {
            _constants.push_back({loc, {static_cast<float>(b.alpha), 0, 0, 1}});
        } else if (a.name == "kit_ColorMultiplier") {
            _constants.push_back({loc,
                                  {static_cast<float>(ct.redMultiplier), static_cast<float>(ct.greenMultiplier),
                                   static_cast<float>(ct.blueMultiplier), static_cast<float>(ct.alphaMultiplier)}});
        } else if (a.name == "kit_ColorOffset") {
            _constants.push_back({loc,
                                  {static_cast<float>(ct.redOffset), static_cast<float>(ct.greenOffset),
                                   static_cast<float>(ct.blueOffset), static_cast<float>(ct.alphaOffset)}});
        } else {
            const int n = std::max(1, std::min(4, GLProgram::components(a.type)));
            const ShaderParameter* param = shader ? findParam(shader, a.name.c_str()) : nullptr;
            const std::vector<double>* values = param ? &param->values() : nullptr;
            const std::size_t offset = _vertexData.size();
            _vertexData.resize(offset + vertices * n, 0.0f);
            if (values) {
                for (std::size_t v = 0; v < vertices; ++v) {
                    const int src = v < sources->size() ? (*sources)[v] : 0;
                    for (int i = 0; i < n; ++i)
                        _vertexData[offset + v * n + i] =
                            valueOf(values, static_cast<std::size_t>(std::max(src, 0)) * n + i);
                }
            }
            _arrays.push_back({loc, n, offset});
        }
    }
    const std::size_t base = stream(_vertexData.data(), _vertexData.size() * sizeof(float));
    for (const auto& a : _arrays) {
        _gl.glEnableVertexAttribArray(a.location);
        _gl.glVertexAttribPointer(a.location, a.components, GL_FLOAT, GL_FALSE, 0,
                                  reinterpret_cast<const void*>(base + a.offset * sizeof(float)));
    }
    for (const auto& [loc, v] : _constants) {
        _gl.glDisableVertexAttribArray(loc);
        _gl.glVertexAttrib4f(loc, v[0], v[1], v[2], v[3]);
    }

    // Stage pixels to clip space, column-major.
    const float m[16] = {2.0f / _stageWidth, 0, 0, 0, 0, -2.0f / _stageHeight, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
    for (const auto& u : p.uniforms()) {
        if (u.name == "kit_Matrix") {
            _gl.glUniformMatrix4fv(u.location, 1, GL_FALSE, m);
        } else if (u.name == "kit_HasColorTransform") {
            _gl.glUniform1i(u.location, b.hasColorTransform ? 1 : 0);
        } else if (u.name == "kit_TextureSize") {
            _gl.glUniform2f(u.location, static_cast<float>(tex.width()), static_cast<float>(tex.height()));
        } else if (u.name == "kit_Repeat") {
            _gl.glUniform1i(u.location, b.repeat ? 1 : 0);
        } else if (u.type == GL_SAMPLER_2D) {
            _gl.glUniform1i(u.location, 0);
        } else {
            const ShaderParameter* param = shader ? findParam(shader, u.name.c_str()) : nullptr;
            const std::vector<double>* values = param ? &param->values() : nullptr;
            float v[4] = {0, 0, 0, 0};
            for (std::size_t i = 0; i < 4; ++i) v[i] = valueOf(values, i);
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
    for (const auto& a : _arrays) _gl.glDisableVertexAttribArray(a.location);
}

}  // namespace platform::opengl
