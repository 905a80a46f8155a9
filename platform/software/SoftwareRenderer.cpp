#include "platform/software/SoftwareRenderer.h"

#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/GraphicsShader.h"
#include "platform/display/Stage.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <cmath>

namespace platform::software {

namespace {

using Color = std::array<float, 4>;

std::uint8_t toByte(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    // Rounded to nearest, halves up: the value is not negative, so
    // truncation is its floor.
    return static_cast<std::uint8_t>(static_cast<int>(v * 255.0f + 0.5f));
}

// Per-quad inputs of the fragment arithmetic.
struct ShadeInputs {
    bool hasTransform = true;
    bool hasColorTransform = false;
    std::array<float, 4> multiplier{1, 1, 1, 1};
    std::array<float, 4> offset{0, 0, 0, 0};  // 0..1 units
    float alpha = 1;
};

// The textured-fill arithmetic on a premultiplied texel: unchanged without
// transform; transparent texels stay transparent; otherwise the colour
// transform on the straight colour, clamped, premultiplied again, times the
// alpha.
Color shade(const Color& c, const ShadeInputs& in) {
    if (!in.hasTransform) return c;
    if (c[3] == 0.0f) return {0, 0, 0, 0};
    if (!in.hasColorTransform) return {c[0] * in.alpha, c[1] * in.alpha, c[2] * in.alpha, c[3] * in.alpha};
    Color s{c[0] / c[3], c[1] / c[3], c[2] / c[3], c[3]};
    for (int i = 0; i < 4; ++i) s[i] = std::clamp(in.offset[i] + s[i] * in.multiplier[i], 0.0f, 1.0f);
    if (!(s[3] > 0.0f)) return {0, 0, 0, 0};
    float k = s[3] * in.alpha;
    return {s[0] * k, s[1] * k, s[2] * k, s[3] * in.alpha};
}

ShadeInputs objectInputs(const RenderList::Batch& b) {
    ShadeInputs in;
    in.alpha = static_cast<float>(b.alpha);
    in.hasColorTransform = b.hasColorTransform;
    const ColorTransform& ct = b.colorTransform;
    in.multiplier = {static_cast<float>(ct.redMultiplier), static_cast<float>(ct.greenMultiplier),
                     static_cast<float>(ct.blueMultiplier), static_cast<float>(ct.alphaMultiplier)};
    in.offset = {static_cast<float>(ct.redOffset / 255.0), static_cast<float>(ct.greenOffset / 255.0),
                 static_cast<float>(ct.blueOffset / 255.0), static_cast<float>(ct.alphaOffset / 255.0)};
    return in;
}

const ShaderParameter* findParam(const GraphicsShader& s, const char* name) {
    auto it = s.parameters().find(name);
    return it == s.parameters().end() ? nullptr : &it->second;
}

float component(const ShaderParameter* p, int vertex, int n, int i) {
    if (!p || vertex < 0) return 0;
    const std::vector<double>& values = p->values();
    std::size_t at = static_cast<std::size_t>(vertex) * n + i;
    return at < values.size() ? static_cast<float>(values[at]) : 0.0f;
}

// The inputs of a shader fill for the quad vertex `vertex`: the quad-batch
// arithmetic when the shader declares its switches, else the default fill.
ShadeInputs shaderInputs(const RenderList::Batch& b, int vertex) {
    ShadeInputs in = objectInputs(b);
    const GraphicsShader& s = *b.shader;
    const ShaderParameter* hasTransform = findParam(s, "hasTransform");
    if (!hasTransform) return in;
    auto flag = [](const ShaderParameter* p) { return p && !p->values().empty() && p->values()[0] != 0; };
    in.hasTransform = flag(hasTransform);
    in.hasColorTransform = flag(findParam(s, "hasColorTransform"));
    in.alpha = static_cast<float>(b.alpha) * component(findParam(s, "alpha"), vertex, 1, 0);
    const ShaderParameter* mul = findParam(s, "colorMultiplier");
    const ShaderParameter* off = findParam(s, "colorOffset");
    for (int i = 0; i < 4; ++i) {
        in.multiplier[i] = component(mul, vertex, 4, i);
        in.offset[i] = component(off, vertex, 4, i) / 255.0f;
    }
    return in;
}

// The texel index under a coordinate in texels, kept within int range.
int floorIndex(float v) {
    if (!(v > -1e9f)) return -1000000000;
    if (!(v < 1e9f)) return 1000000000;
    int i = static_cast<int>(v);
    return static_cast<float>(i) > v ? i - 1 : i;
}

int wrapIndex(int i, int n, bool repeat) {
    if (repeat) {
        i %= n;
        return i < 0 ? i + n : i;
    }
    return std::clamp(i, 0, n - 1);
}

// A premultiplied R, G, B, A pixel as straight 0xAARRGGBB, rounded.
std::uint32_t straight(const std::uint8_t* p) {
    const std::uint32_t a = p[3];
    if (a == 0) return 0;
    auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (un(p[0]) << 16) | (un(p[1]) << 8) | un(p[2]);
}

// The blend of one channel (see BlendMode) of the straight source colour
// `s` over the straight destination colour `d`.
float blendChannel(BlendMode mode, float s, float d) {
    switch (mode) {
        case BlendMode::LIGHTEN: return std::max(s, d);
        case BlendMode::DARKEN: return std::min(s, d);
        case BlendMode::DIFFERENCE: return std::abs(d - s);
        case BlendMode::OVERLAY: return d < 0.5f ? 2 * d * s : 1 - 2 * (1 - d) * (1 - s);
        case BlendMode::HARDLIGHT: return s < 0.5f ? 2 * s * d : 1 - 2 * (1 - s) * (1 - d);
        case BlendMode::INVERT: return 1 - d;
        default: return s;
    }
}

// Premultiplied source `s` blended into the premultiplied pixel `d`.
// NORMAL, ADD, MULTIPLY, SCREEN and SUBTRACT are the blend equations of
// OpenGL; ERASE and ALPHA scale the destination by the source's alpha;
// the other modes blend the straight colours per channel and lay the
// result over the destination by the source's alpha, where the
// destination is transparent the source itself:
//   out = s (1 - da) + sa da B(s / sa, d / da) + d (1 - sa).
void blendInto(std::uint8_t* d, const Color& s, BlendMode mode) {
    Color dst{d[0] / 255.0f, d[1] / 255.0f, d[2] / 255.0f, d[3] / 255.0f};
    Color out;
    const float sa = s[3];
    switch (mode) {
        case BlendMode::ADD:
            for (int i = 0; i < 4; ++i) out[i] = s[i] + dst[i];
            break;
        case BlendMode::MULTIPLY:
            for (int i = 0; i < 3; ++i) out[i] = s[i] * dst[i] + dst[i] * (1 - sa);
            out[3] = sa + dst[3] * (1 - sa);
            break;
        case BlendMode::SCREEN:
            for (int i = 0; i < 3; ++i) out[i] = s[i] + dst[i] * (1 - s[i]);
            out[3] = sa + dst[3] * (1 - sa);
            break;
        case BlendMode::SUBTRACT:
            for (int i = 0; i < 3; ++i) out[i] = dst[i] - s[i];
            out[3] = dst[3];
            break;
        case BlendMode::ERASE:
            for (int i = 0; i < 4; ++i) out[i] = dst[i] * (1 - sa);
            break;
        case BlendMode::ALPHA:
            for (int i = 0; i < 4; ++i) out[i] = dst[i] * sa;
            break;
        case BlendMode::LIGHTEN:
        case BlendMode::DARKEN:
        case BlendMode::DIFFERENCE:
        case BlendMode::OVERLAY:
        case BlendMode::HARDLIGHT:
        case BlendMode::INVERT: {
            if (sa <= 0) return;
            const float da = dst[3];
            for (int i = 0; i < 3; ++i) {
                const float dc = da > 0 ? dst[i] / da : 0;
                out[i] = s[i] * (1 - da) + sa * da * blendChannel(mode, s[i] / sa, dc) + dst[i] * (1 - sa);
            }
            out[3] = sa + da * (1 - sa);
            break;
        }
        default:
            for (int i = 0; i < 4; ++i) out[i] = s[i] + dst[i] * (1 - sa);
            break;
    }
    for (int i = 0; i < 4; ++i) d[i] = toByte(out[i]);
}

}  // namespace

void SoftwareRenderer::overByte(const std::uint8_t* source, std::uint8_t* pixel) {
    // s + d (1 - sa) in bytes, rounded to nearest: d (255 - sa) / 255 is
    // never halfway between two whole numbers, and far enough from it that
    // the float arithmetic of blendInto rounds to the same byte for every
    // premultiplied source.
    const unsigned keep = 255u - source[3];
    for (int c = 0; c < 4; ++c) pixel[c] = static_cast<std::uint8_t>(std::min(255u, source[c] + (pixel[c] * keep + 127u) / 255u));
}

SoftwareRenderer::SoftwareRenderer(SDL_Window* window) : _window(window) {
    _layer.edgeMargin = CoarseLayer::EXACT_EDGE_MARGIN;
}

SoftwareRenderer::~SoftwareRenderer() = default;

void SoftwareRenderer::render(const Stage& stage) {
    _width = std::max(0, stage.stageWidth());
    _height = std::max(0, stage.stageHeight());
    _frame.resize(static_cast<std::size_t>(_width) * _height * 4);
    const std::uint8_t bg[4] = {static_cast<std::uint8_t>(stage.color >> 16), static_cast<std::uint8_t>(stage.color >> 8),
                                static_cast<std::uint8_t>(stage.color), 0xFF};
    _list.build(stage);
    _layer.plan(_list, _width, _height);
    const auto batches = _list.batches();
    if (!_layer.active()) {
        fill(_frame, _width, 0, 0, _width, _height, bg);
        rasterize(_list, _frame, _width, _height);
    } else {
        // The background where the layer does not replace it, the layer,
        // then everything else at the frame's resolution.
        const RenderList::Clip& region = _layer.region();
        if (_layer.underlay()) {
            // Over an underlay: the background everywhere, the underlay,
            // then the layer on top of them.
            fill(_frame, _width, 0, 0, _width, _height, bg);
            _pass = Pass::UNDER;
            for (std::size_t i = 0; i < batches.size(); ++i)
                if (_layer.underCount(i) > 0) drawBatch(batches[i], i, _frame, _width, _height);
            const std::uint8_t clear[4] = {0, 0, 0, 0};
            drawLayer(clear);
        } else {
            fill(_frame, _width, 0, 0, _width, region.y0, bg);
            fill(_frame, _width, 0, region.y0, region.x0, region.y1, bg);
            fill(_frame, _width, region.x1, region.y0, _width, region.y1, bg);
            fill(_frame, _width, 0, region.y1, _width, _height, bg);
            drawLayer(bg);
        }
        compositeLayer();
        _pass = Pass::DEVICE;
        for (std::size_t i = 0; i < batches.size(); ++i)
            if (_layer.share(i) != CoarseLayer::Share::ALL) drawBatch(batches[i], i, _frame, _width, _height);
        _pass = Pass::ALL;
    }
    // The drawing's snapshots and bitmaps are not held past the frame.
    _list.clear();
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second.source.expired())
            it = _textures.erase(it);
        else
            ++it;
    }
}

void SoftwareRenderer::present() {
    if (!_window) return;
    copyToWindow();
    SDL_UpdateWindowSurface(_window);
}

void SoftwareRenderer::copyToWindow() {
    if (!_window || _width == 0 || _height == 0) return;
    SDL_Surface* surface = SDL_GetWindowSurface(_window);
    if (!surface) return;
    // The frame is opaque where the stage background covers it, so the
    // premultiplied bytes are the colours.
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(_frame.data(), _width, _height, 32, _width * 4,
                                                            SDL_PIXELFORMAT_RGBA32);
    if (!frame) return;
    SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
    if (surface->w == _width && surface->h == _height) {
        SDL_BlitSurface(frame, nullptr, surface, nullptr);
    } else {
        SDL_BlitScaled(frame, nullptr, surface, nullptr);
    }
    SDL_FreeSurface(frame);
}

std::shared_ptr<BitmapData> SoftwareRenderer::readPixels() {
    auto out = lang::make<BitmapData>(_width, _height, true, 0);
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) {
            std::uint32_t argb = straight(&_frame[(static_cast<std::size_t>(y) * _width + x) * 4]);
            if (argb != 0) out->setPixel32(x, y, argb);
        }
    }
    return out;
}

void SoftwareRenderer::drawObject(BitmapData& target, const DisplayObject& source, const std::optional<Matrix>& matrix,
                                  const std::optional<ColorTransform>& colorTransform,
                                  const std::optional<Rectangle>& clipRect, OptionalBlendMode blendMode,
                                  bool smoothing) {
    const int w = target.width(), h = target.height();
    if (w <= 0 || h <= 0) return;
    std::optional<RenderList::Clip> clip;
    if (clipRect) {
        clip = RenderList::clipOf(*clipRect);
        if (clip->empty()) return;
    }
    RenderList list;
    list.build(source, matrix.value_or(Matrix()), colorTransform, clip, blendMode, smoothing);
    if (list.batches().empty()) return;
    const std::vector<std::uint8_t> before = target.premultipliedRGBA();
    std::vector<std::uint8_t> frame = before;
    SoftwareRenderer r;
    r.rasterize(list, frame, w, h);
    // Only pixels whose premultiplied bytes changed are written back, so
    // the rest do not go through a lossy premultiply and back.
    target.lock();
    for (std::size_t i = 0; i < frame.size(); i += 4) {
        if (std::equal(&frame[i], &frame[i] + 4, &before[i])) continue;
        const int x = static_cast<int>(i / 4 % w), y = static_cast<int>(i / 4 / w);
        target.setPixel32(x, y, straight(&frame[i]));
    }
    target.unlock();
}

void SoftwareRenderer::rasterize(const RenderList& list, std::vector<std::uint8_t>& frame, int width, int height) {
    const auto batches = list.batches();
    for (std::size_t i = 0; i < batches.size(); ++i) drawBatch(batches[i], i, frame, width, height);
}

void SoftwareRenderer::fill(std::vector<std::uint8_t>& frame, int width, int x0, int y0, int x1, int y1,
                            const std::uint8_t (&pixel)[4]) {
    if (x1 <= x0 || y1 <= y0) return;
    const std::size_t rowBytes = static_cast<std::size_t>(x1 - x0) * 4;
    std::uint8_t* first = &frame[(static_cast<std::size_t>(y0) * width + x0) * 4];
    for (std::size_t i = 0; i < rowBytes; i += 4) std::copy(pixel, pixel + 4, first + i);
    for (int y = y0 + 1; y < y1; ++y) std::copy(first, first + rowBytes, &frame[(static_cast<std::size_t>(y) * width + x0) * 4]);
}

void SoftwareRenderer::drawLayer(const std::uint8_t (&background)[4]) {
    const int columns = _layer.columns(), rows = _layer.rows();
    _cells.resize(static_cast<std::size_t>(columns) * rows * 4);
    fill(_cells, columns, 0, 0, columns, rows, background);
    _pass = Pass::LAYER;
    const auto batches = _list.batches();
    for (std::size_t i = 0; i < batches.size(); ++i)
        if (_layer.share(i) != CoarseLayer::Share::NONE) drawBatch(batches[i], i, _cells, columns, rows);
    _pass = Pass::ALL;
}

void SoftwareRenderer::compositeLayer() {
    const RenderList::Clip& region = _layer.region();
    const int columns = _layer.columns();
    const auto columnEdges = _layer.columnEdges(), rowEdges = _layer.rowEdges();
    const std::size_t rowBytes = static_cast<std::size_t>(region.x1 - region.x0) * 4;
    int cellRow = 0;
    for (int y = region.y0; y < region.y1; ++y) {
        std::uint8_t* out = &_frame[(static_cast<std::size_t>(y) * _width + region.x0) * 4];
        if (y > region.y0 && y < rowEdges[cellRow + 1] && !_layer.underlay()) {
            // The same cells as the row above.
            std::copy(out - static_cast<std::size_t>(_width) * 4, out - static_cast<std::size_t>(_width) * 4 + rowBytes, out);
            continue;
        }
        while (y >= rowEdges[cellRow + 1]) ++cellRow;
        const std::uint8_t* cells = &_cells[static_cast<std::size_t>(cellRow) * columns * 4];
        const bool under = _layer.underlay();
        for (int cell = 0, x = region.x0; cell < columns && x < region.x1; ++cell) {
            const int end = std::min(region.x1, columnEdges[cell + 1]);
            const std::uint8_t* pixel = cells + static_cast<std::size_t>(cell) * 4;
            // Over an underlay each cell is opaque or drew nothing.
            if (under && pixel[3] != 255) {
                if (pixel[3] != 0)
                    for (; x < end; ++x, out += 4) overByte(pixel, out);
                out += static_cast<std::size_t>(std::max(0, end - x)) * 4;
                x = std::max(x, end);
                continue;
            }
            for (; x < end; ++x, out += 4) std::copy(pixel, pixel + 4, out);
        }
    }
}

const SoftwareRenderer::Texture* SoftwareRenderer::texture(const std::shared_ptr<BitmapData>& bitmap) {
    if (!bitmap || bitmap->width() <= 0 || bitmap->height() <= 0) return nullptr;
    Texture& t = _textures[bitmap.get()];
    auto held = t.source.lock();
    if (held != bitmap || t.version != bitmap->version() || t.rgba.empty()) {
        t.source = bitmap;
        t.version = bitmap->version();
        t.width = bitmap->width();
        t.height = bitmap->height();
        t.rgba = bitmap->premultipliedRGBA();
    }
    return &t;
}

void SoftwareRenderer::drawBatch(const RenderList::Batch& b, std::size_t index, std::vector<std::uint8_t>& frame,
                                 int width, int height) {
    RenderList::Clip clip{0, 0, width, height};
    // The layer's batches share its region, which the composite clips to.
    if (b.clip && _pass != Pass::LAYER) {
        clip.x0 = std::max(clip.x0, b.clip->x0);
        clip.y0 = std::max(clip.y0, b.clip->y0);
        clip.x1 = std::min(clip.x1, b.clip->x1);
        clip.y1 = std::min(clip.y1, b.clip->y1);
    }
    if (clip.empty()) return;
    const Texture* tex = nullptr;
    if (b.kind != RenderList::FillKind::SOLID) {
        tex = texture(b.texture);
        if (!tex) return;
    }
    auto texel = [&](int x, int y) -> Color {
        x = wrapIndex(x, tex->width, b.repeat);
        y = wrapIndex(y, tex->height, b.repeat);
        const std::uint8_t* p = &tex->rgba[(static_cast<std::size_t>(y) * tex->width + x) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    };
    auto sample = [&](float u, float v) -> Color {
        if (!b.smoothing) {
            return texel(floorIndex(u * tex->width), floorIndex(v * tex->height));
        }
        float fx = u * tex->width - 0.5f, fy = v * tex->height - 0.5f;
        int x0 = floorIndex(fx), y0 = floorIndex(fy);
        float ax = fx - x0, ay = fy - y0;
        Color c00 = texel(x0, y0), c10 = texel(x0 + 1, y0), c01 = texel(x0, y0 + 1), c11 = texel(x0 + 1, y0 + 1);
        Color out;
        for (int i = 0; i < 4; ++i) {
            float top = c00[i] + (c10[i] - c00[i]) * ax;
            float bottom = c01[i] + (c11[i] - c01[i]) * ax;
            out[i] = top + (bottom - top) * ay;
        }
        return out;
    };

    const ShadeInputs objectIn = objectInputs(b);
    const bool normal = b.blend == BlendMode::NORMAL;
    std::uint8_t solid[4] = {0, 0, 0, 0};
    const bool solidOpaque = b.kind == RenderList::FillKind::SOLID && normal && b.color[3] >= 1.0f;
    if (solidOpaque)
        for (int i = 0; i < 4; ++i) solid[i] = toByte(b.color[i]);

    // One triangle: positions in device pixels and texture coordinates
    // (unused for SOLID) of its three corners, shaded with `in`.
    auto triangle = [&](const double (&px)[3], const double (&py)[3], const float (&uvIn)[3][2],
                        const ShadeInputs& in) {
        int v[3] = {0, 1, 2};
        double area = (px[1] - px[0]) * (py[2] - py[0]) - (py[1] - py[0]) * (px[2] - px[0]);
        if (area == 0 || !std::isfinite(area)) return;  // also drops NaN and infinite vertices
        if (area < 0) {
            std::swap(v[1], v[2]);
            area = -area;
        }
        // Edge k runs from vertex a to vertex c opposite vertex k:
        // E(x, y) = (xc - xa)(y - ya) - (yc - ya)(x - xa), >= 0 inside. A
        // pixel centre exactly on an edge belongs to the triangle when the
        // edge is a top edge (horizontal, triangle below) or a left edge.
        struct Edge {
            double ax, ay, dx, dy;
            bool owns;
            double at(double x, double y) const { return dx * (y - ay) - dy * (x - ax); }
            bool inside(double e) const { return e > 0 || (e == 0 && owns); }
        };
        auto makeEdge = [&](int a, int c) {
            double dx = px[c] - px[a], dy = py[c] - py[a];
            return Edge{px[a], py[a], dx, dy, dy < 0 || (dy == 0 && dx > 0)};
        };
        const Edge e0 = makeEdge(v[1], v[2]), e1 = makeEdge(v[2], v[0]), e2 = makeEdge(v[0], v[1]);
        auto bounded = [](double d) { return std::clamp(d, -1e9, 1e9); };
        double minX = bounded(std::min({px[0], px[1], px[2]}));
        double maxX = bounded(std::max({px[0], px[1], px[2]}));
        double minY = bounded(std::min({py[0], py[1], py[2]}));
        double maxY = bounded(std::max({py[0], py[1], py[2]}));
        int x0 = std::max(clip.x0, static_cast<int>(std::floor(minX - 0.5)));
        int x1 = std::min(clip.x1 - 1, static_cast<int>(std::ceil(maxX)));
        int y0 = std::max(clip.y0, static_cast<int>(std::floor(minY - 0.5)));
        int y1 = std::min(clip.y1 - 1, static_cast<int>(std::ceil(maxY)));
        if (x0 > x1 || y0 > y1) return;

        // Texels pass unchanged when nothing transforms them.
        const bool plainTexels = !in.hasTransform || (!in.hasColorTransform && in.alpha == 1.0f);
        const double invArea = 1.0 / area;
        float uv[3][2] = {};
        if (b.kind != RenderList::FillKind::SOLID) {
            for (int k = 0; k < 3; ++k) {
                uv[k][0] = uvIn[v[k]][0];
                uv[k][1] = uvIn[v[k]][1];
            }
        }

        auto insideAll = [&](int x, double cy) {
            const double cx = x + 0.5;
            return e0.inside(e0.at(cx, cy)) && e1.inside(e1.at(cx, cy)) && e2.inside(e2.at(cx, cy));
        };
        // d(weight k)/dx = -dy of edge k over the area.
        const double dudx = -(e0.dy * uv[0][0] + e1.dy * uv[1][0] + e2.dy * uv[2][0]) * invArea;
        const double dvdx = -(e0.dy * uv[0][1] + e1.dy * uv[1][1] + e2.dy * uv[2][1]) * invArea;
        for (int y = y0; y <= y1; ++y) {
            const double cy = y + 0.5;
            std::uint8_t* row = &frame[static_cast<std::size_t>(y) * width * 4];
            // Each edge's test is monotonic along the row, so the covered
            // centres form one span: narrow it from the edge crossings, then
            // settle both ends with the exact test.
            int lo = x0, hi = x1;
            bool empty = false;
            for (const Edge* e : {&e0, &e1, &e2}) {
                if (e->dy == 0) {
                    if (!e->inside(e->at(x0 + 0.5, cy))) empty = true;
                    continue;
                }
                const double xc = e->ax + e->dx * (cy - e->ay) / e->dy;
                if (!std::isfinite(xc)) continue;
                if (e->dy < 0)
                    lo = std::max(lo, static_cast<int>(std::clamp(std::floor(xc - 0.5), -1e9, 1e9)) - 1);
                else
                    hi = std::min(hi, static_cast<int>(std::clamp(std::ceil(xc - 0.5), -1e9, 1e9)) + 1);
            }
            if (empty) continue;
            while (lo <= hi && !insideAll(lo, cy)) ++lo;
            while (hi >= lo && !insideAll(hi, cy)) --hi;
            if (lo > hi) continue;
            if (b.kind == RenderList::FillKind::SOLID) {
                for (int x = lo; x <= hi; ++x) {
                    std::uint8_t* d = row + x * 4;
                    if (solidOpaque)
                        std::copy(solid, solid + 4, d);
                    else
                        blendInto(d, b.color, b.blend);
                }
                continue;
            }
            // Texture coordinates are linear along the span: from the
            // barycentric weights at its first centre, stepped per pixel.
            const double sx = lo + 0.5;
            const double l0 = e0.at(sx, cy) * invArea, l1 = e1.at(sx, cy) * invArea, l2 = e2.at(sx, cy) * invArea;
            const double us = l0 * uv[0][0] + l1 * uv[1][0] + l2 * uv[2][0];
            const double vs = l0 * uv[0][1] + l1 * uv[1][1] + l2 * uv[2][1];
            if (!b.smoothing && dvdx == 0.0) {
                // Nearest texels of one row (v does not change along the
                // span): runs of pixels on one texel, each found from the
                // texel column the pixels' own coordinates give, so every
                // pixel takes the texel it would alone; the texel read and
                // shaded once a run.
                const int ty = wrapIndex(floorIndex(static_cast<float>(vs) * tex->height), tex->height, b.repeat);
                const std::uint8_t* texels = &tex->rgba[static_cast<std::size_t>(ty) * tex->width * 4];
                auto column = [&](int i) { return floorIndex(static_cast<float>(us + dudx * i) * tex->width); };
                const int n = hi - lo + 1;
                if (plainTexels && normal && std::abs(dudx) * tex->width >= 0.5) {
                    // Texels of less than two pixels: pixel by pixel.
                    std::uint8_t* d = row + lo * 4;
                    // One texel a pixel (the layer's cells, pictures at
                    // their size), forwards or backwards: when the first
                    // and last pixel centres lie well inside their texels
                    // (a quarter texel or more from each side), every
                    // pixel's own coordinate falls in the texel that many
                    // steps on, so the texels are read in a row.
                    const double step = dudx * tex->width;
                    const int first = column(0), lastColumn = column(n - 1);
                    const int direction = step > 0 ? 1 : -1;
                    auto inside = [&](int i, int c) {
                        const double f = static_cast<double>(static_cast<float>(us + dudx * i) * tex->width) - c;
                        return f >= 0.25 && f <= 0.75;
                    };
                    if (std::abs(std::abs(step) - 1.0) * n < 0.125 && lastColumn - first == direction * (n - 1) &&
                        std::min(first, lastColumn) >= 0 && std::max(first, lastColumn) < tex->width && inside(0, first) &&
                        inside(n - 1, lastColumn)) {
                        const std::uint8_t* src = texels + static_cast<std::size_t>(first) * 4;
                        const std::ptrdiff_t next = direction * 4;
                        for (int i = 0; i < n; ++i, d += 4, src += next) {
                            if (src[3] == 255)
                                std::copy(src, src + 4, d);
                            else if (src[3] != 0)
                                overByte(src, d);
                        }
                        continue;
                    }
                    for (int i = 0; i < n; ++i, d += 4) {
                        const std::uint8_t* src = texels + static_cast<std::size_t>(wrapIndex(column(i), tex->width, b.repeat)) * 4;
                        if (src[3] == 255)
                            std::copy(src, src + 4, d);
                        else if (src[3] != 0)
                            overByte(src, d);
                    }
                    continue;
                }
                for (int i = 0; i < n;) {
                    const int fx = column(i);
                    const std::uint8_t* src = texels + static_cast<std::size_t>(wrapIndex(fx, tex->width, b.repeat)) * 4;
                    int end = n;
                    if (dudx != 0.0) {
                        // Texels alike (the same bytes) one after another
                        // draw as one run, whichever of them a pixel takes:
                        // the run goes on to the far side of the last of
                        // them (a row of them all alike to the span's end).
                        const int direction = dudx > 0 ? 1 : -1;
                        const double ahead = std::min(std::abs(dudx * tex->width) * (n - i) + 2.0,
                                                      static_cast<double>(tex->width));
                        int far = fx;
                        bool allAlike = true;
                        for (int k = 1; k <= ahead; ++k) {
                            const int next = fx + direction * k;
                            if (std::memcmp(texels + static_cast<std::size_t>(wrapIndex(next, tex->width, b.repeat)) * 4,
                                            src, 4) != 0) {
                                allAlike = false;
                                break;
                            }
                            far = next;
                        }
                        if (!allAlike || ahead < tex->width) {
                            // The pixels to the far side, estimated, then
                            // settled on the first pixel past it.
                            auto inRun = [&](int p) { return direction > 0 ? column(p) <= far : column(p) >= far; };
                            const double at = (us + dudx * i) * tex->width;
                            const double guess =
                                ((direction > 0 ? far + 1.0 : static_cast<double>(far)) - at) / (dudx * tex->width);
                            end = std::isfinite(guess) ? i + static_cast<int>(std::clamp(guess, 1.0, static_cast<double>(n - i))) : n;
                            while (end > i + 1 && !inRun(end - 1)) --end;
                            while (end < n && inRun(end)) ++end;
                        }
                    }
                    std::uint8_t* d = row + (lo + i) * 4;
                    std::uint8_t* const last = row + (lo + end) * 4;
                    if (plainTexels && normal) {
                        // Laid over by its own alpha: exact bytes.
                        if (src[3] == 255)
                            for (; d < last; d += 4) std::copy(src, src + 4, d);
                        else if (src[3] != 0)
                            for (; d < last; d += 4) overByte(src, d);
                    } else {
                        const Color c = shade({src[0] / 255.0f, src[1] / 255.0f, src[2] / 255.0f, src[3] / 255.0f}, in);
                        if (normal) {
                            // blendInto's NORMAL arithmetic, the colour's
                            // part worked out once.
                            const float keep = 1 - c[3];
                            for (; d < last; d += 4)
                                for (int k = 0; k < 4; ++k) d[k] = toByte(c[k] + d[k] / 255.0f * keep);
                        } else {
                            for (; d < last; d += 4) blendInto(d, c, b.blend);
                        }
                    }
                    i = end;
                }
                continue;
            }
            for (int x = lo; x <= hi; ++x) {
                std::uint8_t* d = row + x * 4;
                const int i = x - lo;
                const float u = static_cast<float>(us + dudx * i);
                const float vv = static_cast<float>(vs + dvdx * i);
                if (!b.smoothing && plainTexels && normal) {
                    // Nearest texel laid over by its own alpha: exact bytes.
                    const int tx = wrapIndex(floorIndex(u * tex->width), tex->width, b.repeat);
                    const int ty = wrapIndex(floorIndex(vv * tex->height), tex->height, b.repeat);
                    const std::uint8_t* src = &tex->rgba[(static_cast<std::size_t>(ty) * tex->width + tx) * 4];
                    if (src[3] == 255) {
                        std::copy(src, src + 4, d);
                        continue;
                    }
                    if (src[3] == 0) continue;
                    overByte(src, d);
                    continue;
                }
                blendInto(d, shade(sample(u, vv), in), b.blend);
            }
        }
    };

    // The primitives of this pass, and where a device position lies in
    // the target: itself, or (the layer) in cells.
    auto drawn = [&](std::size_t primitive) {
        // What an opaque picture drawn later covers is drawn in no pass.
        if (_layer.hidden(index, primitive)) return false;
        switch (_pass) {
            case Pass::ALL: return true;
            case Pass::LAYER: return _layer.inLayer(index, primitive);
            case Pass::UNDER: return _layer.under(index, primitive);
            case Pass::DEVICE: break;
        }
        return !_layer.inLayer(index, primitive) && !_layer.under(index, primitive);
    };
    const bool inCells = _pass == Pass::LAYER;
    const double cellX = inCells ? _layer.originX() : 0.0, cellY = inCells ? _layer.originY() : 0.0;
    const double stepX = inCells ? _layer.stepX() : 1.0, stepY = inCells ? _layer.stepY() : 1.0;
    // A solid fill in the layer reaches past the cells where it reaches
    // the region's side (CoarseLayer::solidX).
    const bool solidCells = inCells && b.kind == RenderList::FillKind::SOLID;
    auto mapX = [&](double x) {
        if (solidCells) x = _layer.solidX(static_cast<float>(x));
        return inCells ? (x - cellX) / stepX : x;
    };
    auto mapY = [&](double y) {
        if (solidCells) y = _layer.solidY(static_cast<float>(y));
        return inCells ? (y - cellY) / stepY : y;
    };

    auto drawQuad = [&](const RenderList::QuadCorners& q) {
        const ShadeInputs in = b.kind == RenderList::FillKind::SHADER ? shaderInputs(b, q.vertex) : objectIn;
        for (const auto& corner : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
            const double px[3] = {mapX(q.x[corner[0]]), mapX(q.x[corner[1]]), mapX(q.x[corner[2]])};
            const double py[3] = {mapY(q.y[corner[0]]), mapY(q.y[corner[1]]), mapY(q.y[corner[2]])};
            const float uv[3][2] = {{q.u[corner[0]], q.v[corner[0]]},
                                    {q.u[corner[1]], q.v[corner[1]]},
                                    {q.u[corner[2]], q.v[corner[2]]}};
            triangle(px, py, uv, in);
        }
    };
    if (b.isQuads()) {
        RenderList::QuadCorners q;
        for (std::size_t i = 0; i < b.quads.count; ++i) {
            // A cut quad: the parts of this pass.
            if (_layer.isCut(index, i)) {
                if (_pass == Pass::UNDER) continue;
                for (const auto& part : _layer.parts(index, i))
                    if (_pass == Pass::ALL || part.inLayer == (_pass == Pass::LAYER)) drawQuad(part.corners);
                continue;
            }
            if (!drawn(i)) continue;
            if (RenderList::quadCorners(b, i, q)) drawQuad(q);
        }
        return;
    }
    const std::size_t vertices = b.positions.size() / 2;
    for (std::size_t t = 0; t + 2 < vertices; t += 3) {
        if (!drawn(t / 3)) continue;
        double px[3], py[3];
        float uv[3][2] = {};
        for (int k = 0; k < 3; ++k) {
            px[k] = mapX(b.positions[2 * (t + k)]);
            py[k] = mapY(b.positions[2 * (t + k) + 1]);
            if (b.kind != RenderList::FillKind::SOLID) {
                uv[k][0] = b.uvs[2 * (t + k)];
                uv[k][1] = b.uvs[2 * (t + k) + 1];
            }
        }
        ShadeInputs in = objectIn;
        if (b.kind == RenderList::FillKind::SHADER)
            in = shaderInputs(b, b.sourceVertex.empty() ? 0 : b.sourceVertex[t]);
        triangle(px, py, uv, in);
    }
}

}  // namespace platform::software
