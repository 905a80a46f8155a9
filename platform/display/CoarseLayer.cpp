#include "platform/display/CoarseLayer.h"

#include "platform/display/BitmapData.h"
#include "platform/display/GraphicsShader.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

namespace platform {

bool CoarseLayer::enabled = true;
bool CoarseLayer::anyScale = true;
bool CoarseLayer::underlays = true;
bool CoarseLayer::hides = true;

namespace {

// How far (device pixels) an edge must stay from a pixel centre where the
// rasterisers' rounding may decide it (GL rounds vertex positions to a
// fraction of a pixel, and texture coordinates as the driver does).
constexpr double LAYER_EDGE_MARGIN = CoarseLayer::ROUNDED_EDGE_MARGIN;
// Texel positions closer than this to a whole number count as whole
// (texture coordinates reach the renderers as floats).
constexpr double LAYER_TEXEL_TOLERANCE = 1.0 / 512;
// The texel size may differ from the scale by this much over the whole
// rectangle (device pixels), so that no texel boundary drifts off its line.
constexpr double LAYER_DRIFT_TOLERANCE = 1.0 / 64;
// Occupancy cells, device pixels a side.
constexpr int LAYER_OCCUPANCY_CELL = 8;
// An edge this near a pixel centre (device pixels) may cover that pixel
// or not, by the rasterisers' rounding: the occupancy counts it covered.
constexpr double LAYER_OCCUPANCY_MARGIN = 1.0 / 16;
// Texels a side of the blocks whose transparency and colour are kept per
// bitmap.
constexpr int LAYER_OPACITY_BLOCK = 8;
// Rectangles smaller than this (device pixels) are never cut.
constexpr double LAYER_CUT_AREA = 128.0 * 128.0;
// Quads, and triangles in pairs, are the primitives.
constexpr std::size_t LAYER_TRIANGLE_FLOATS = 6;
// On a grid of other than whole pixels: how far (device pixels) an edge
// must stay from a pixel centre for the rasterisers to decide it without
// rounding (GL rounds vertex positions to 1/256 of a pixel, positions reach
// the renderers as floats); a line nearer a centre than this is decided
// by rounding, as one exactly on it.
constexpr double LAYER_FRACTION_MARGIN = 1.0 / 256;
// A line this near a pixel centre lies on it.
constexpr double LAYER_TIE = 1e-6;
// Cell sizes of two such grids closer than this are one (far below what
// would move a line by the margin across a window of 4096 pixels).
constexpr double LAYER_STEP_TOLERANCE = LAYER_DRIFT_TOLERANCE / 4096;
// Lines of two such grids closer than this are one.
constexpr double LAYER_LINE_TOLERANCE = 1.0 / 256;
// The largest cell, device pixels.
constexpr double LAYER_MAX_STEP = 4096;
// Opaque rectangles that hide what is drawn before them (joined where
// they meet along a whole side): the largest this many, of at least this
// many device pixels each.
constexpr std::size_t LAYER_COVERS = 16;
constexpr double LAYER_COVER_AREA = 32.0 * 32.0;
// Edges of two such rectangles this near (device pixels) are one, where
// no pixel centre lies between them.
constexpr double LAYER_COVER_TOLERANCE = 1.0 / 64;
// The most pieces a box is cut into while finding whether covers hide it.
constexpr int LAYER_COVER_BUDGET = 256;

// The offset of `e` from the grid line below it, in [0, scale).
double gridFromLine(double e, int offset, int scale) {
    const double d = e - offset;
    return d - std::floor(d / scale) * scale;
}

// Whether the edge `e` lies within half a device pixel (less `margin`)
// of a line of the grid: every pixel centre on one side of it is on the
// same side of the line.
bool gridNearLine(double e, int offset, int scale, double margin) {
    const double d = gridFromLine(e, offset, scale);
    return d < 0.5 - margin || d > scale - 0.5 + margin;
}

// The first device pixel whose centre lies at or after the edge `e`, when
// the rasterisers cannot decide it otherwise: `e` lies more than `margin`
// from every pixel centre, or exactly on one (which goes to what starts
// at `e`, the side after it).
std::optional<long> pixelAfter(double e, double margin) {
    const double c = e - 0.5;
    if (!(std::abs(c) < 1e9)) return std::nullopt;
    const double n = std::round(c);
    if (c == n) return static_cast<long>(n);
    if (std::abs(c - n) < margin) return std::nullopt;
    return static_cast<long>(std::ceil(c));
}

bool texelWhole(double v) { return std::abs(v - std::round(v)) < LAYER_TEXEL_TOLERANCE; }

bool texelSame(double a, double b) { return std::abs(a - b) < LAYER_TEXEL_TOLERANCE; }

// Blend modes that a blend equation expresses: each device pixel of a
// cell gets the same result from the same source and destination.
bool layerBlend(BlendMode mode) {
    switch (mode) {
        case BlendMode::NORMAL:
        case BlendMode::ADD:
        case BlendMode::MULTIPLY:
        case BlendMode::SCREEN:
        case BlendMode::SUBTRACT:
        case BlendMode::ERASE:
        case BlendMode::ALPHA:
            return true;
        default:
            return false;
    }
}

// A blend mode in which a fully transparent source leaves the destination
// as it is (every fill gives transparent black for a transparent texel).
bool transparentIsNothing(BlendMode mode) { return mode != BlendMode::ALPHA; }

RenderList::Clip clipIntersection(const RenderList::Clip& a, const RenderList::Clip& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// The part of a box inside a clip, as an area (0 when they miss).
double areaInClip(double x0, double y0, double x1, double y1, const RenderList::Clip& clip) {
    const double w = std::min<double>(x1, clip.x1) - std::max<double>(x0, clip.x0);
    const double h = std::min<double>(y1, clip.y1) - std::max<double>(y0, clip.y0);
    return w > 0 && h > 0 ? w * h : 0;
}

// Corners of a box as bits: 1 right, 2 bottom; -1 when a point is on no
// corner of it.
int boxCornerOf(float x, float y, float x0, float y0, float x1, float y1) {
    if ((x != x0 && x != x1) || (y != y0 && y != y1)) return -1;
    return (x == x1 ? 1 : 0) | (y == y1 ? 2 : 0);
}

// The texel range of a rectangle and the way back from texels to device
// pixels (the inverse of its axis-aligned, possibly turned map).
struct TexelMap {
    double u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    double x0 = 0, y0 = 0, tu0 = 0, tv0 = 0, ux = 0, vx = 0, uy = 0, vy = 0, det = 0;

    bool set(double rx0, double ry0, double rx1, double ry1, const double (&tu)[4], const double (&tv)[4]) {
        u0 = std::min({tu[0], tu[1], tu[2], tu[3]}), u1 = std::max({tu[0], tu[1], tu[2], tu[3]});
        v0 = std::min({tv[0], tv[1], tv[2], tv[3]}), v1 = std::max({tv[0], tv[1], tv[2], tv[3]});
        const double w = rx1 - rx0, h = ry1 - ry0;
        x0 = rx0, y0 = ry0, tu0 = tu[0], tv0 = tv[0];
        ux = (tu[1] - tu[0]) / w, vx = (tv[1] - tv[0]) / w;
        uy = (tu[2] - tu[0]) / h, vy = (tv[2] - tv[0]) / h;
        det = ux * vy - uy * vx;
        return u1 > u0 && v1 > v0 && det != 0 && std::isfinite(det);
    }
    // Inside the bitmap (a repeating fill reaches beyond it).
    bool within(const BitmapData& bitmap) const {
        return u0 > -LAYER_TEXEL_TOLERANCE && v0 > -LAYER_TEXEL_TOLERANCE &&
               u1 < bitmap.width() + LAYER_TEXEL_TOLERANCE && v1 < bitmap.height() + LAYER_TEXEL_TOLERANCE;
    }
    void device(double u, double v, double& x, double& y) const {
        const double du = u - tu0, dv = v - tv0;
        x = x0 + (du * vy - dv * uy) / det;
        y = y0 + (dv * ux - du * vx) / det;
    }
    void texel(double x, double y, double& u, double& v) const {
        u = tu0 + (x - x0) * ux + (y - y0) * uy;
        v = tv0 + (x - x0) * vx + (y - y0) * vy;
    }
    // Narrows the texel range to the texels under the device box (x0, y0,
    // x1, y1), whole texels, one more on every side; false when none is.
    bool narrowTo(double bx0, double by0, double bx1, double by1) {
        double nu0 = 1e300, nv0 = 1e300, nu1 = -1e300, nv1 = -1e300;
        for (double x : {bx0, bx1})
            for (double y : {by0, by1}) {
                const double u = tu0 + (x - x0) * ux + (y - y0) * uy, v = tv0 + (x - x0) * vx + (y - y0) * vy;
                nu0 = std::min(nu0, u), nu1 = std::max(nu1, u), nv0 = std::min(nv0, v), nv1 = std::max(nv1, v);
            }
        u0 = std::max(u0, std::floor(nu0) - 1), u1 = std::min(u1, std::ceil(nu1) + 1);
        v0 = std::max(v0, std::floor(nv0) - 1), v1 = std::min(v1, std::ceil(nv1) + 1);
        return u1 > u0 && v1 > v0;
    }
    // The device box of the texels [ua, ub) x [va, vb).
    void deviceBox(double ua, double va, double ub, double vb, double& bx0, double& by0, double& bx1,
                   double& by1) const {
        double ax, ay, bx, by;
        device(ua, va, ax, ay);
        device(ub, vb, bx, by);
        bx0 = std::min(ax, bx), bx1 = std::max(ax, bx), by0 = std::min(ay, by), by1 = std::max(ay, by);
    }
};

// Calls visit(run) for rectangles of texels that together make up
// [u0, u1) x [v0, v1), each of blocks of one kind: runs of such blocks
// along each row of blocks, a run the same as one that ends in the row
// above joined to it. `open` and `next` are scratch storage.
template <class Kind, class Visit>
void forBlockRuns(int columns, int rows, const TexelMap& m, int block, Kind&& kindOf, std::vector<CoarseLayer::Run>& open,
                  std::vector<CoarseLayer::Run>& next, Visit&& visit) {
    const int c0 = std::max(0, static_cast<int>(m.u0) / block);
    const int c1 = std::min(columns - 1, (static_cast<int>(std::ceil(m.u1)) - 1) / block);
    const int r0 = std::max(0, static_cast<int>(m.v0) / block);
    const int r1 = std::min(rows - 1, (static_cast<int>(std::ceil(m.v1)) - 1) / block);
    open.clear();
    for (int row = r0; row <= r1; ++row) {
        const double va = std::max(m.v0, static_cast<double>(row * block));
        const double vb = std::min(m.v1, static_cast<double>((row + 1) * block));
        next.clear();
        for (int column = c0; column <= c1;) {
            const int kind = kindOf(row, column);
            int end = column;
            while (end + 1 <= c1 && kindOf(row, end + 1) == kind) ++end;
            CoarseLayer::Run run{kind, std::max(m.u0, static_cast<double>(column * block)),
                                 std::min(m.u1, static_cast<double>((end + 1) * block)), va, vb};
            auto above = std::find_if(open.begin(), open.end(), [&](const CoarseLayer::Run& o) {
                return o.kind == run.kind && o.ua == run.ua && o.ub == run.ub && o.vb == va;
            });
            if (above != open.end()) {
                run.va = above->va;
                open.erase(above);
            }
            next.push_back(run);
            column = end + 1;
        }
        for (const CoarseLayer::Run& ended : open) visit(ended);
        open.swap(next);
    }
    for (const CoarseLayer::Run& ended : open) visit(ended);
}

}  // namespace

std::size_t CoarseLayer::primitiveCount(const RenderList::Batch& batch) {
    return batch.isQuads() ? batch.quads.count : batch.positions.size() / LAYER_TRIANGLE_FLOATS;
}

bool CoarseLayer::quadShape(const RenderList::Batch& b, std::size_t q, QuadShape& out) {
    const RenderList::Quads& quads = b.quads;
    if (!quads.rects || q >= quads.count) return false;
    std::size_t r = q;
    if (quads.indices && !quads.indices->empty()) {
        const int index = (*quads.indices)[q];
        if (index < 0) return false;
        r = static_cast<std::size_t>(index);
    }
    if (r * 4 + 3 >= quads.rects->size()) return false;
    double ta = 1, tb = 0, tc = 0, td = 1;
    if (quads.transformStride == 6) {
        const double* t = &(*quads.transforms)[q * 6];
        ta = t[0], tb = t[1], tc = t[2], td = t[3];
    }
    // The quad's own matrix, then the drawing object's (as quadCorners).
    const Matrix& m = quads.matrix;
    const double a = ta * m.a + tb * m.c, bb = ta * m.b + tb * m.d;
    const double c = tc * m.a + td * m.c, d = tc * m.b + td * m.d;
    const double w = (*quads.rects)[r * 4 + 2], h = (*quads.rects)[r * 4 + 3];
    out.area = std::abs(a * d - bb * c) * w * h;
    // Texels of 2 device pixels or more, whole ones unless any scale is
    // taken, axis-aligned (turned by quarter turns).
    auto scale = [](double v) {
        return std::abs(v) >= 2 - 1e-6 && (anyScale || std::abs(std::abs(v) - std::round(std::abs(v))) < 1e-6);
    };
    out.aligned = (bb == 0 && c == 0 && scale(a) && scale(d)) || (a == 0 && d == 0 && scale(bb) && scale(c));
    return std::isfinite(out.area);
}

std::span<const CoarseLayer::Part> CoarseLayer::parts(std::size_t batch, std::size_t q) const {
    if (flag(batch, q) != CUT) return {};
    const std::size_t primitive = _batches[batch].first + q;
    auto it = std::lower_bound(_cuts.begin(), _cuts.end(), primitive,
                               [](const Cut& c, std::size_t p) { return c.primitive < p; });
    if (it == _cuts.end() || it->primitive != primitive) return {};
    return {_parts.data() + it->first, it->count};
}

bool CoarseLayer::primitiveBox(const RenderList::Batch& b, std::size_t primitive, float& x0, float& y0, float& x1,
                               float& y1) {
    if (b.isQuads()) {
        RenderList::QuadCorners c;
        if (!RenderList::quadCorners(b, primitive, c)) return false;
        x0 = std::min({c.x[0], c.x[1], c.x[2], c.x[3]}), x1 = std::max({c.x[0], c.x[1], c.x[2], c.x[3]});
        y0 = std::min({c.y[0], c.y[1], c.y[2], c.y[3]}), y1 = std::max({c.y[0], c.y[1], c.y[2], c.y[3]});
        return true;
    }
    const float* xy = &b.positions[primitive * LAYER_TRIANGLE_FLOATS];
    x0 = std::min({xy[0], xy[2], xy[4]}), x1 = std::max({xy[0], xy[2], xy[4]});
    y0 = std::min({xy[1], xy[3], xy[5]}), y1 = std::max({xy[1], xy[3], xy[5]});
    return true;
}

bool CoarseLayer::batchTakesPart(const RenderList::Batch& b) {
    if (!layerBlend(b.blend)) return false;
    if (b.kind == RenderList::FillKind::SOLID) return true;
    if (!b.texture || b.texture->width() <= 0 || b.texture->height() <= 0 || b.smoothing) return false;
    if (b.kind == RenderList::FillKind::SHADER && b.shader && !b.shader->runsQuadBatchProgram() &&
        (!b.shader->glVertexSource.empty() || !b.shader->glFragmentSource.empty()))
        return false;
    return true;
}

bool CoarseLayer::quadRect(const RenderList::Batch& b, std::size_t q, Rect& out) {
    RenderList::QuadCorners c;
    if (!RenderList::quadCorners(b, q, c)) return false;
    out.x0 = std::min({c.x[0], c.x[1], c.x[2], c.x[3]});
    out.x1 = std::max({c.x[0], c.x[1], c.x[2], c.x[3]});
    out.y0 = std::min({c.y[0], c.y[1], c.y[2], c.y[3]});
    out.y1 = std::max({c.y[0], c.y[1], c.y[2], c.y[3]});
    if (!(out.x0 < out.x1 && out.y0 < out.y1)) return false;
    const double tw = b.texture ? b.texture->width() : 1, th = b.texture ? b.texture->height() : 1;
    int seen = 0;
    for (int k = 0; k < 4; ++k) {
        const int corner = boxCornerOf(c.x[k], c.y[k], out.x0, out.y0, out.x1, out.y1);
        if (corner < 0 || (seen & (1 << corner))) return false;
        seen |= 1 << corner;
        out.tu[corner] = static_cast<double>(c.u[k]) * tw;
        out.tv[corner] = static_cast<double>(c.v[k]) * th;
    }
    out.textured = b.kind != RenderList::FillKind::SOLID;
    return seen == 0xF;
}

bool CoarseLayer::triangleRect(const RenderList::Batch& b, std::size_t t, Rect& out) {
    const std::size_t first = t * LAYER_TRIANGLE_FLOATS;
    if (first + 2 * LAYER_TRIANGLE_FLOATS > b.positions.size()) return false;
    const float* xy = &b.positions[first];
    out.x0 = out.x1 = xy[0];
    out.y0 = out.y1 = xy[1];
    for (int i = 1; i < 6; ++i) {
        out.x0 = std::min(out.x0, xy[2 * i]), out.x1 = std::max(out.x1, xy[2 * i]);
        out.y0 = std::min(out.y0, xy[2 * i + 1]), out.y1 = std::max(out.y1, xy[2 * i + 1]);
    }
    if (!(out.x0 < out.x1 && out.y0 < out.y1)) return false;
    out.textured = b.kind != RenderList::FillKind::SOLID;
    const bool hasUV = out.textured && b.uvs.size() >= first + 2 * LAYER_TRIANGLE_FLOATS;
    if (out.textured && !hasUV) return false;
    const double tw = b.texture ? b.texture->width() : 1, th = b.texture ? b.texture->height() : 1;
    // Each triangle has three corners of the box; together all four, and
    // the two they share lie on a diagonal (their bits differ in both).
    int corners[2] = {0, 0};
    bool set[4] = {false, false, false, false};
    for (int i = 0; i < 6; ++i) {
        const int corner = boxCornerOf(xy[2 * i], xy[2 * i + 1], out.x0, out.y0, out.x1, out.y1);
        if (corner < 0 || (corners[i / 3] & (1 << corner))) return false;
        corners[i / 3] |= 1 << corner;
        if (!out.textured) continue;
        const double u = static_cast<double>(b.uvs[first + 2 * i]) * tw;
        const double v = static_cast<double>(b.uvs[first + 2 * i + 1]) * th;
        // A corner that both triangles use must take the same texel.
        if (set[corner] && (!texelSame(out.tu[corner], u) || !texelSame(out.tv[corner], v))) return false;
        out.tu[corner] = u;
        out.tv[corner] = v;
        set[corner] = true;
    }
    const int shared = corners[0] & corners[1];
    return (corners[0] | corners[1]) == 0xF && (shared == 0x9 || shared == 0x6);
}

bool CoarseLayer::evenlyShaded(const RenderList::Batch& b, std::size_t primitive, std::size_t span) {
    if (b.kind != RenderList::FillKind::SHADER || !b.shader) return true;
    // The vertices the primitive's corners take their values from.
    std::size_t vertices[6];
    std::size_t n = 0;
    if (b.isQuads()) {
        for (std::size_t k = 0; k < 4; ++k) vertices[n++] = primitive * 4 + k;
    } else {
        for (std::size_t k = primitive * 3; k < (primitive + span) * 3 && n < 6; ++k) {
            if (k >= b.sourceVertex.size() || b.sourceVertex[k] < 0) return false;
            vertices[n++] = static_cast<std::size_t>(b.sourceVertex[k]);
        }
    }
    for (const char* name : {"alpha", "colorMultiplier", "colorOffset"}) {
        auto it = b.shader->parameters().find(name);
        if (it == b.shader->parameters().end()) continue;
        const std::vector<double>& values = it->second.values();
        const std::size_t width = std::string_view(name) == "alpha" ? 1 : 4;
        auto value = [&](std::size_t vertex, std::size_t i) {
            const std::size_t at = vertex * width + i;
            return at < values.size() ? values[at] : 0.0;
        };
        for (std::size_t v = 1; v < n; ++v)
            for (std::size_t i = 0; i < width; ++i)
                if (value(vertices[v], i) != value(vertices[0], i)) return false;
    }
    return true;
}

bool CoarseLayer::gridOf(const Rect& r, Grid& out, int minScale) const {
    if (!r.textured) return false;
    const double w = static_cast<double>(r.x1) - r.x0, h = static_cast<double>(r.y1) - r.y0;
    // Texel steps along x (corner 0 to 1) and along y (corner 0 to 2); an
    // affine map gives the same steps at the opposite corner.
    const double ux = r.tu[1] - r.tu[0], vx = r.tv[1] - r.tv[0];
    const double uy = r.tu[2] - r.tu[0], vy = r.tv[2] - r.tv[0];
    if (!texelSame(r.tu[3] - r.tu[2], ux) || !texelSame(r.tv[3] - r.tv[2], vx)) return false;
    double texelsX = 0, texelsY = 0;
    if (texelSame(vx, 0) && texelSame(uy, 0)) {
        texelsX = std::abs(ux), texelsY = std::abs(vy);
    } else if (texelSame(ux, 0) && texelSame(vy, 0)) {
        texelsX = std::abs(vx), texelsY = std::abs(uy);
    } else {
        return false;
    }
    if (!(texelsX >= 1 - LAYER_TEXEL_TOLERANCE && texelsY >= 1 - LAYER_TEXEL_TOLERANCE)) return false;
    if (!texelWhole(texelsX) || !texelWhole(texelsY) || !texelWhole(r.tu[0]) || !texelWhole(r.tv[0])) return false;
    texelsX = std::round(texelsX), texelsY = std::round(texelsY);
    const double kx = w / texelsX, ky = h / texelsY;
    const double k = std::round(kx);
    if (k >= minScale && k <= LAYER_MAX_STEP && std::abs(kx - k) * texelsX <= LAYER_DRIFT_TOLERANCE &&
        std::abs(ky - k) * texelsY <= LAYER_DRIFT_TOLERANCE) {
        // Square texels of whole pixels; the grid's offset: the first pixel
        // column the left edge covers.
        const int scale = static_cast<int>(k);
        auto offset = [scale](double e) {
            const double first = std::ceil(e - 0.5);
            if (!(std::abs(first) < 1e9)) return -1;
            return static_cast<int>(first - std::floor(first / scale) * scale);
        };
        const int ox = offset(r.x0), oy = offset(r.y0);
        if (ox < 0 || oy < 0) return false;
        const double margin = wholeMargin(scale);
        if (!gridNearLine(r.x0, ox, scale, margin) || !gridNearLine(r.x1, ox, scale, margin) ||
            !gridNearLine(r.y0, oy, scale, margin) || !gridNearLine(r.y1, oy, scale, margin))
            return false;
        out.x = {k, static_cast<double>(ox), true};
        out.y = {k, static_cast<double>(oy), true};
        return true;
    }
    // Texels of another size: the lines through the texel boundaries, each
    // edge deciding every pixel without rounding.
    if (!anyScale || !(kx >= minScale - LAYER_TEXEL_TOLERANCE && ky >= minScale - LAYER_TEXEL_TOLERANCE) ||
        !(kx <= LAYER_MAX_STEP && ky <= LAYER_MAX_STEP))
        return false;
    for (double e : {static_cast<double>(r.x0), static_cast<double>(r.x1), static_cast<double>(r.y0),
                     static_cast<double>(r.y1)})
        if (!pixelAfter(e, LAYER_FRACTION_MARGIN)) return false;
    auto lineOf = [](double e, double step) { return e - std::floor(e / step) * step; };
    out.x = {kx, lineOf(r.x0, kx), false};
    out.y = {ky, lineOf(r.y0, ky), false};
    return true;
}

bool CoarseLayer::sameGrid(const Grid& a, const Grid& b) {
    auto same = [](const Axis& p, const Axis& q) {
        if (p.whole != q.whole) return false;
        if (p.whole) return p.step == q.step && p.line == q.line;
        if (std::abs(p.step - q.step) > LAYER_STEP_TOLERANCE) return false;
        const double d = std::abs(p.line - q.line);
        return std::min(d, p.step - d) <= LAYER_LINE_TOLERANCE;
    };
    return same(a.x, b.x) && same(a.y, b.y);
}

long CoarseLayer::cellEdge(const Axis& axis, long k) {
    const double line = axis.line + static_cast<double>(k) * axis.step;
    if (axis.whole) return static_cast<long>(std::llround(line));
    // A pixel centre on the line goes to the cell after it.
    const double c = line - 0.5, n = std::round(c);
    return static_cast<long>(std::abs(c - n) < LAYER_TIE ? n : std::ceil(c));
}

bool CoarseLayer::edgeOnLine(double e, const Axis& axis, double clearance, long& line) const {
    const double margin = axis.whole ? wholeMargin(axis.step) : LAYER_FRACTION_MARGIN;
    const double k = std::round((e - axis.line) / axis.step);
    if (!(std::abs(k) < 1e9)) return false;
    // Near enough that the texel boundaries that follow it at the texels'
    // size stay on the same side of every pixel centre as their lines.
    if (!(std::abs(e - (axis.line + k * axis.step)) < clearance - margin)) return false;
    const auto first = pixelAfter(e, margin);
    if (!first || *first != cellEdge(axis, static_cast<long>(k))) return false;
    line = static_cast<long>(k);
    return true;
}

bool CoarseLayer::fitsLayer(const Rect& r, const Grid& own) const {
    // Along one axis: texels of a whole number of cells, the edges on
    // lines, and the drift of the texel boundaries across the rectangle
    // within what keeps each on its line's side of the pixel centres.
    auto fits = [this](double e0, double e1, const Axis& o, const Axis& g, double clearance) {
        const double cells = std::round(o.step / g.step);
        if (!(cells >= 1)) return false;
        const double drift = std::abs(o.step - cells * g.step) * ((e1 - e0) / o.step);
        if (drift > LAYER_DRIFT_TOLERANCE) return false;
        long k0 = 0, k1 = 0;
        return edgeOnLine(e0, g, clearance - drift, k0) && edgeOnLine(e1, g, clearance, k1);
    };
    return fits(r.x0, r.x1, own.x, _grid.x, _clearanceX) && fits(r.y0, r.y1, own.y, _grid.y, _clearanceY);
}

bool CoarseLayer::onGrid(const Rect& r) const {
    if (r.textured) {
        Grid own;
        return gridOf(r, own, 1) && fitsLayer(r, own);
    }
    // A solid rectangle: each edge on a line, or beyond the region's side.
    long k = 0;
    return (edgeOnLine(r.x0, _grid.x, _clearanceX, k) || r.x0 <= _region.x0) &&
           (edgeOnLine(r.x1, _grid.x, _clearanceX, k) || r.x1 >= _region.x1) &&
           (edgeOnLine(r.y0, _grid.y, _clearanceY, k) || r.y0 <= _region.y0) &&
           (edgeOnLine(r.y1, _grid.y, _clearanceY, k) || r.y1 >= _region.y1);
}

const CoarseLayer::Opacity& CoarseLayer::opacityOf(const std::shared_ptr<BitmapData>& bitmap) {
    Opacity& o = _opacity[bitmap.get()];
    if (o.source.lock() == bitmap && o.version == bitmap->version()) return o;
    o.source = bitmap;
    o.version = bitmap->version();
    const int w = bitmap->width(), h = bitmap->height();
    o.columns = (w + LAYER_OPACITY_BLOCK - 1) / LAYER_OPACITY_BLOCK;
    o.rows = (h + LAYER_OPACITY_BLOCK - 1) / LAYER_OPACITY_BLOCK;
    o.kinds.assign(static_cast<std::size_t>(o.columns) * o.rows, 0);
    // Each block's first pixel, then whether the others are the same; the
    // colours of blocks of one colour numbered in the order found.
    const std::vector<std::uint32_t>& pixels = bitmap->pixels();
    std::vector<std::uint32_t> first(static_cast<std::size_t>(o.columns) * o.rows);
    std::vector<std::uint8_t> mixed(first.size(), 0);
    o.partial.assign(first.size(), 0);
    o.opaque.assign(first.size(), 1);
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y) * w;
        const std::size_t blocks = static_cast<std::size_t>(y / LAYER_OPACITY_BLOCK) * o.columns;
        for (int x = 0; x < w; ++x) {
            const std::size_t b = blocks + x / LAYER_OPACITY_BLOCK;
            // A fully transparent texel counts as one colour whatever its
            // other channels: every fill draws it as nothing.
            const std::uint32_t texel = row[x] >> 24 ? row[x] : 0;
            if (texel && (texel >> 24) != 0xFF) o.partial[b] = 1;
            if ((texel >> 24) != 0xFF) o.opaque[b] = 0;
            if (y % LAYER_OPACITY_BLOCK == 0 && x % LAYER_OPACITY_BLOCK == 0)
                first[b] = texel;
            else if (texel != first[b])
                mixed[b] = 1;
        }
    }
    std::vector<std::uint32_t> colours;
    for (std::size_t b = 0; b < first.size(); ++b) {
        if (mixed[b]) {
            o.kinds[b] = 1;
        } else if (first[b] != 0) {
            auto it = std::find(colours.begin(), colours.end(), first[b]);
            if (it == colours.end()) it = colours.insert(colours.end(), first[b]);
            o.kinds[b] = 2 + static_cast<std::int32_t>(it - colours.begin());
        }
    }
    return o;
}

bool CoarseLayer::opaqueShading(const RenderList::Batch& b, std::size_t primitive) {
    if (b.blend != BlendMode::NORMAL) return false;
    if (b.kind == RenderList::FillKind::SOLID) return b.color[3] >= 1.0f;
    double alpha = b.alpha;
    bool colorTransform = b.hasColorTransform;
    double alphaMultiplier = b.colorTransform.alphaMultiplier, alphaOffset = b.colorTransform.alphaOffset;
    if (b.kind == RenderList::FillKind::SHADER && b.shader) {
        const auto& parameters = b.shader->parameters();
        auto find = [&](const char* name) -> const std::vector<double>* {
            auto it = parameters.find(name);
            return it == parameters.end() ? nullptr : &it->second.values();
        };
        // The quad batch program's switches and per-vertex values, taken at
        // the primitive's first vertex (evenlyShaded: the same at all).
        if (const std::vector<double>* switches = find("hasTransform")) {
            if (switches->empty() || (*switches)[0] == 0) return true;
            const std::vector<double>* colorSwitch = find("hasColorTransform");
            colorTransform = colorSwitch && !colorSwitch->empty() && (*colorSwitch)[0] != 0;
            std::size_t vertex = primitive * 4;
            if (!b.isQuads()) {
                const std::size_t k = primitive * 3;
                if (k >= b.sourceVertex.size() || b.sourceVertex[k] < 0) return false;
                vertex = static_cast<std::size_t>(b.sourceVertex[k]);
            }
            auto value = [&](const char* name, std::size_t width, std::size_t i) {
                const std::vector<double>* values = find(name);
                const std::size_t at = vertex * width + i;
                return values && at < values->size() ? (*values)[at] : 0.0;
            };
            alpha *= value("alpha", 1, 0);
            alphaMultiplier = value("colorMultiplier", 4, 3);
            alphaOffset = value("colorOffset", 4, 3);
        }
    }
    if (static_cast<float>(alpha) != 1.0f) return false;
    return !colorTransform || (static_cast<float>(alphaMultiplier) == 1.0f && alphaOffset == 0);
}

std::optional<CoarseLayer::Blocks> CoarseLayer::blocksUnder(const Rect& r, const BitmapData& bitmap, double x0,
                                                             double y0, double x1, double y1, bool clamped) {
    TexelMap m;
    if (!m.set(r.x0, r.y0, r.x1, r.y1, r.tu, r.tv)) return std::nullopt;
    // The texels under the box, a texel more on every side.
    double u0 = 1e300, v0 = 1e300, u1 = -1e300, v1 = -1e300;
    for (double x : {x0, x1})
        for (double y : {y0, y1}) {
            const double fx = (x - r.x0) / (static_cast<double>(r.x1) - r.x0);
            const double fy = (y - r.y0) / (static_cast<double>(r.y1) - r.y0);
            const double u = r.tu[0] + fx * (r.tu[1] - r.tu[0]) + fy * (r.tu[2] - r.tu[0]);
            const double v = r.tv[0] + fx * (r.tv[1] - r.tv[0]) + fy * (r.tv[2] - r.tv[0]);
            u0 = std::min(u0, u), u1 = std::max(u1, u), v0 = std::min(v0, v), v1 = std::max(v1, v);
        }
    double first = std::floor(u0) - 1, top = std::floor(v0) - 1, last = std::ceil(u1) + 1, bottom = std::ceil(v1) + 1;
    if (clamped) {
        if (u0 < 0 || v0 < 0 || u1 > bitmap.width() || v1 > bitmap.height()) return std::nullopt;
        first = std::max(0.0, first), top = std::max(0.0, top);
        last = std::min<double>(bitmap.width(), last), bottom = std::min<double>(bitmap.height(), bottom);
    }
    if (!(first >= 0 && top >= 0 && last <= bitmap.width() && bottom <= bitmap.height() && first < last &&
          top < bottom))
        return std::nullopt;
    return Blocks{static_cast<int>(first) / LAYER_OPACITY_BLOCK, static_cast<int>(top) / LAYER_OPACITY_BLOCK,
                  (static_cast<int>(last) - 1) / LAYER_OPACITY_BLOCK, (static_cast<int>(bottom) - 1) / LAYER_OPACITY_BLOCK};
}

bool CoarseLayer::opaqueTexels(const RenderList::Batch& b, const Rect& r, double x0, double y0, double x1,
                               double y1) {
    if (!r.textured) return true;
    if (!b.texture) return false;
    // Texels outside the bitmap (a repeating fill) are not looked at.
    const auto blocks = blocksUnder(r, *b.texture, x0, y0, x1, y1, true);
    if (!blocks) return false;
    const Opacity& o = opacityOf(b.texture);
    for (int row = blocks->r0; row <= blocks->r1; ++row)
        for (int column = blocks->c0; column <= blocks->c1; ++column)
            if (o.partial[static_cast<std::size_t>(row) * o.columns + column]) return false;
    return true;
}

bool CoarseLayer::drawsNothing(const RenderList::Batch& b, const Rect& r, double x0, double y0, double x1,
                               double y1) {
    if (!r.textured || !b.texture || !transparentIsNothing(b.blend)) return false;
    // Outside the bitmap (a repeating fill) counts as drawn.
    const auto blocks = blocksUnder(r, *b.texture, x0, y0, x1, y1, false);
    if (!blocks) return false;
    const Opacity& o = opacityOf(b.texture);
    for (int row = blocks->r0; row <= blocks->r1; ++row)
        for (int column = blocks->c0; column <= blocks->c1; ++column)
            if (o.visible(row, column)) return false;
    return true;
}

bool CoarseLayer::drawsNothingAtAll(const RenderList::Batch& b, const Rect& r) {
    if (!r.textured || !b.texture || b.smoothing || !transparentIsNothing(b.blend)) return false;
    TexelMap m;
    if (!m.set(r.x0, r.y0, r.x1, r.y1, r.tu, r.tv) || !m.within(*b.texture)) return false;
    // Nearest sampling takes texels [floor(u0), ceil(u1)) across.
    const Opacity& o = opacityOf(b.texture);
    const int c0 = std::max(0, static_cast<int>(std::floor(m.u0 + LAYER_TEXEL_TOLERANCE)) / LAYER_OPACITY_BLOCK);
    const int r0 = std::max(0, static_cast<int>(std::floor(m.v0 + LAYER_TEXEL_TOLERANCE)) / LAYER_OPACITY_BLOCK);
    const int c1 = std::min(o.columns - 1, (static_cast<int>(std::ceil(m.u1 - LAYER_TEXEL_TOLERANCE)) - 1) / LAYER_OPACITY_BLOCK);
    const int r1 = std::min(o.rows - 1, (static_cast<int>(std::ceil(m.v1 - LAYER_TEXEL_TOLERANCE)) - 1) / LAYER_OPACITY_BLOCK);
    for (int row = r0; row <= r1; ++row)
        for (int column = c0; column <= c1; ++column)
            if (o.visible(row, column)) return false;
    return true;
}

bool CoarseLayer::cut(const RenderList::Batch& b, std::size_t q, std::size_t primitive, const Rect& r, bool layerAllowed,
                      double& layerArea) {
    if (!r.textured || !b.texture || !transparentIsNothing(b.blend) ||
        static_cast<double>(r.x1 - r.x0) * (r.y1 - r.y0) < LAYER_CUT_AREA)
        return false;
    Grid own;
    TexelMap m;
    const BitmapData& bitmap = *b.texture;
    if (!gridOf(r, own, 1) || !m.set(r.x0, r.y0, r.x1, r.y1, r.tu, r.tv) || !m.within(bitmap)) return false;
    RenderList::QuadCorners whole;
    if (!RenderList::quadCorners(b, q, whole)) return false;
    // Only the texels that show within the clip: the rest is cut away.
    const RenderList::Clip shown = b.clip ? clipIntersection(*b.clip, _device) : _device;
    const std::size_t first = _parts.size();
    if (shown.empty() || !m.narrowTo(shown.x0, shown.y0, shown.x1, shown.y1)) {
        _cuts.push_back({primitive, first, 0});
        return true;
    }
    const Opacity& o = opacityOf(b.texture);
    const double tw = bitmap.width(), th = bitmap.height();
    // The blocks under the shown texels.
    const int c0 = std::max(0, static_cast<int>(m.u0) / LAYER_OPACITY_BLOCK);
    const int c1 = std::min(o.columns - 1, (static_cast<int>(std::ceil(m.u1)) - 1) / LAYER_OPACITY_BLOCK);
    const int r0 = std::max(0, static_cast<int>(m.v0) / LAYER_OPACITY_BLOCK);
    const int r1 = std::min(o.rows - 1, (static_cast<int>(std::ceil(m.v1)) - 1) / LAYER_OPACITY_BLOCK);
    if (c0 > c1 || r0 > r1) {
        _cuts.push_back({primitive, first, 0});
        return true;
    }
    // Texels of whole pixels put every block boundary as far from the
    // pixel centres as the edges; others must each be checked, so that
    // each pixel goes to the part whose texel the whole rectangle gives it.
    if (!own.x.whole || !own.y.whole) {
        // (As the renderers will see them: floats.)
        auto clear = [&](double u, double v) {
            double x, y;
            m.device(u, v, x, y);
            return pixelAfter(static_cast<float>(x), LAYER_FRACTION_MARGIN) &&
                   pixelAfter(static_cast<float>(y), LAYER_FRACTION_MARGIN);
        };
        for (int column = c0 + 1; column <= c1; ++column)
            if (!clear(column * LAYER_OPACITY_BLOCK, m.v0)) return false;
        for (int row = r0 + 1; row <= r1; ++row)
            if (!clear(m.u0, row * LAYER_OPACITY_BLOCK)) return false;
    }
    // Its own texels lie on the layer's grid: parts keep the quad's mapping
    // there. Runs of one colour go there off the grid too.
    const bool mappedOnGrid = layerAllowed && fitsLayer(r, own);
    const bool uniformOffGrid = layerAllowed && anyScale && !mappedOnGrid;
    // Each block's kind, and whether it may go to the layer: on the grid or
    // of one colour, and nothing drawn before at the device's resolution
    // shows through it. Worked out before any part of this rectangle is
    // placed, so that its own parts keep none of the others out.
    const int blockColumns = c1 - c0 + 1;
    _blockKinds.assign(static_cast<std::size_t>(blockColumns) * (r1 - r0 + 1), 0);
    for (int row = r0; row <= r1; ++row)
        for (int column = c0; column <= c1; ++column) {
            const std::int32_t kind = o.kinds[static_cast<std::size_t>(row) * o.columns + column];
            if (kind == 0) continue;
            bool layer = mappedOnGrid || (uniformOffGrid && kind >= 2);
            if (layer) {
                double bx0, by0, bx1, by1;
                m.deviceBox(std::max(m.u0, static_cast<double>(column * LAYER_OPACITY_BLOCK)),
                            std::max(m.v0, static_cast<double>(row * LAYER_OPACITY_BLOCK)),
                            std::min(m.u1, static_cast<double>((column + 1) * LAYER_OPACITY_BLOCK)),
                            std::min(m.v1, static_cast<double>((row + 1) * LAYER_OPACITY_BLOCK)), bx0, by0, bx1, by1);
                layer = !occupied(static_cast<float>(bx0), static_cast<float>(by0), static_cast<float>(bx1),
                                  static_cast<float>(by1), b, r);
            }
            _blockKinds[static_cast<std::size_t>(row - r0) * blockColumns + (column - c0)] = kind * 2 + (layer ? 1 : 0);
        }
    auto kindOf = [&](int row, int column) {
        return _blockKinds[static_cast<std::size_t>(row - r0) * blockColumns + (column - c0)];
    };

    // A part over the device box (x0, y0, x1, y1) with the quad's mapping.
    auto part = [&](double x0, double y0, double x1, double y1, bool inLayer) {
        Part p;
        p.inLayer = inLayer;
        p.corners.vertex = whole.vertex;
        const double xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
        for (int k = 0; k < 4; ++k) {
            double u, v;
            m.texel(xs[k], ys[k], u, v);
            p.corners.x[k] = static_cast<float>(xs[k]);
            p.corners.y[k] = static_cast<float>(ys[k]);
            p.corners.u[k] = static_cast<float>(u / tw);
            p.corners.v[k] = static_cast<float>(v / th);
        }
        _parts.push_back(p);
        if (inLayer) {
            layerArea += areaInClip(x0, y0, x1, y1, _region);
        } else {
            occupyBox(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1), static_cast<float>(y1));
            _texturedDeviceArea += areaInClip(x0, y0, x1, y1, _device);
        }
    };
    // A run of one colour off the grid: the cells it covers whole within
    // the region in the layer, the bands around them at the device's
    // resolution (between pixels, so that no pixel is decided by rounding).
    auto offGrid = [&](double bx0, double by0, double bx1, double by1) {
        const auto px0 = pixelAfter(static_cast<float>(bx0), LAYER_FRACTION_MARGIN);
        const auto px1 = pixelAfter(static_cast<float>(bx1), LAYER_FRACTION_MARGIN);
        const auto py0 = pixelAfter(static_cast<float>(by0), LAYER_FRACTION_MARGIN);
        const auto py1 = pixelAfter(static_cast<float>(by1), LAYER_FRACTION_MARGIN);
        long ix0 = 0, ix1 = 0, iy0 = 0, iy1 = 0;
        auto inner = [](const Axis& a, long p0, long p1, long& e0, long& e1) {
            // The first line at or after p0 and the last at or before p1.
            long k0 = static_cast<long>(std::floor((p0 - a.line) / a.step)) - 1;
            while (cellEdge(a, k0) < p0) ++k0;
            long k1 = static_cast<long>(std::ceil((p1 - a.line) / a.step)) + 1;
            while (cellEdge(a, k1) > p1) --k1;
            if (k1 <= k0) return false;
            e0 = cellEdge(a, k0), e1 = cellEdge(a, k1);
            return true;
        };
        if (!px0 || !px1 || !py0 || !py1 ||
            !inner(_grid.x, std::max<long>(*px0, _region.x0), std::min<long>(*px1, _region.x1), ix0, ix1) ||
            !inner(_grid.y, std::max<long>(*py0, _region.y0), std::min<long>(*py1, _region.y1), iy0, iy1)) {
            part(bx0, by0, bx1, by1, false);
            return;
        }
        const double x0 = static_cast<double>(ix0), x1 = static_cast<double>(ix1);
        const double y0 = static_cast<double>(iy0), y1 = static_cast<double>(iy1);
        part(x0, y0, x1, y1, true);
        if (*py0 < iy0) part(bx0, by0, bx1, y0, false);
        if (*py1 > iy1) part(bx0, y1, bx1, by1, false);
        if (*px0 < ix0) part(bx0, y0, x0, y1, false);
        if (*px1 > ix1) part(x1, y0, bx1, y1, false);
    };
    forBlockRuns(o.columns, o.rows, m, LAYER_OPACITY_BLOCK, kindOf, _runsOpen, _runsNext, [&](const Run& run) {
        if (run.kind == 0) return;
        const bool layer = (run.kind & 1) != 0;
        double bx0, by0, bx1, by1;
        m.deviceBox(run.ua, run.va, run.ub, run.vb, bx0, by0, bx1, by1);
        if (layer && !mappedOnGrid)
            offGrid(bx0, by0, bx1, by1);
        else
            part(bx0, by0, bx1, by1, layer);
    });
    _cuts.push_back({primitive, first, _parts.size() - first});
    return true;
}

void CoarseLayer::clearOccupancy(int width, int height) {
    _occupancyColumns = (width + LAYER_OCCUPANCY_CELL - 1) / LAYER_OCCUPANCY_CELL;
    _occupancyRows = (height + LAYER_OCCUPANCY_CELL - 1) / LAYER_OCCUPANCY_CELL;
    _occupancy.assign(static_cast<std::size_t>(_occupancyColumns) * _occupancyRows, 0);
    _anyOccupied = false;
}

bool CoarseLayer::occupancyPixels(float x0, float y0, float x1, float y1, Pixels& out) const {
    const int width = _occupancyColumns * LAYER_OCCUPANCY_CELL, height = _occupancyRows * LAYER_OCCUPANCY_CELL;
    // A box holding a value that is not finite may cover anything.
    if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1))) {
        out = {0, 0, width - 1, height - 1};
        return width > 0 && height > 0;
    }
    // The pixels whose centres the box holds, and any whose centre an edge
    // comes so near (or lies on) that the rasterisers' rounding decides it.
    auto first = [](double e) { return std::ceil(e - 0.5 - LAYER_OCCUPANCY_MARGIN); };
    auto last = [](double e) { return std::floor(e - 0.5 + LAYER_OCCUPANCY_MARGIN); };
    auto clamped = [](double v, int count) { return static_cast<int>(std::clamp(v, -1.0, static_cast<double>(count))); };
    out = {std::max(0, clamped(first(x0), width)), std::max(0, clamped(first(y0), height)),
           std::min(width - 1, clamped(last(x1), width)), std::min(height - 1, clamped(last(y1), height))};
    return out.x0 <= out.x1 && out.y0 <= out.y1;
}

std::uint64_t CoarseLayer::cellMask(int column, int row, const Pixels& p) {
    static_assert(LAYER_OCCUPANCY_CELL == 8, "a cell's pixels are the 64 bits of a word");
    const int left = std::max(p.x0 - column * 8, 0), right = std::min(p.x1 - column * 8, 7);
    const int top = std::max(p.y0 - row * 8, 0), bottom = std::min(p.y1 - row * 8, 7);
    if (left > right || top > bottom) return 0;
    const std::uint64_t rowBits = ((std::uint64_t{1} << (right - left + 1)) - 1) << left;
    const int rows = bottom - top + 1;
    const std::uint64_t rowsMask = rows == 8 ? ~std::uint64_t{0} : ((std::uint64_t{1} << (8 * rows)) - 1) << (8 * top);
    return (rowBits * 0x0101010101010101ull) & rowsMask;
}

bool CoarseLayer::occupied(float x0, float y0, float x1, float y1, const RenderList::Batch& b, const Rect& r) {
    // Over an underlay, only what keeps each cell opaque or untouched.
    if (_placingUnder && !(_shadingOpaque && opaqueTexels(b, r, x0, y0, x1, y1)) && !drawsNothing(b, r, x0, y0, x1, y1))
        return true;
    if (!_anyOccupied) return false;
    Pixels p;
    if (!occupancyPixels(x0, y0, x1, y1, p)) return false;
    for (int row = p.y0 / LAYER_OCCUPANCY_CELL; row <= p.y1 / LAYER_OCCUPANCY_CELL; ++row)
        for (int column = p.x0 / LAYER_OCCUPANCY_CELL; column <= p.x1 / LAYER_OCCUPANCY_CELL; ++column) {
            if (!(_occupancy[static_cast<std::size_t>(row) * _occupancyColumns + column] & cellMask(column, row, p)))
                continue;
            const double cx0 = std::max<double>(x0, column * LAYER_OCCUPANCY_CELL);
            const double cy0 = std::max<double>(y0, row * LAYER_OCCUPANCY_CELL);
            const double cx1 = std::min<double>(x1, (column + 1) * LAYER_OCCUPANCY_CELL);
            const double cy1 = std::min<double>(y1, (row + 1) * LAYER_OCCUPANCY_CELL);
            if (cx0 < cx1 && cy0 < cy1 && !drawsNothing(b, r, cx0, cy0, cx1, cy1)) return true;
        }
    return false;
}

void CoarseLayer::occupy(float x0, float y0, float x1, float y1, const RenderList::Batch* b, const Rect* r) {
    if (b && r && r->textured && b->texture && transparentIsNothing(b->blend) &&
        (static_cast<double>(x1) - x0) * (static_cast<double>(y1) - y0) >= LAYER_CUT_AREA) {
        // Only the device boxes of a large rectangle's texels that draw
        // something, when the rectangle lies within its bitmap.
        TexelMap m;
        if (m.set(r->x0, r->y0, r->x1, r->y1, r->tu, r->tv) && m.within(*b->texture)) {
            const Opacity& o = opacityOf(b->texture);
            auto kindOf = [&](int row, int column) {
                return o.visible(row, column) ? 1 : 0;
            };
            forBlockRuns(o.columns, o.rows, m, LAYER_OPACITY_BLOCK, kindOf, _runsOpen, _runsNext, [&](const Run& run) {
                if (run.kind == 0) return;
                double bx0, by0, bx1, by1;
                m.deviceBox(run.ua, run.va, run.ub, run.vb, bx0, by0, bx1, by1);
                occupyBox(static_cast<float>(bx0), static_cast<float>(by0), static_cast<float>(bx1), static_cast<float>(by1));
            });
            return;
        }
    }
    occupyBox(x0, y0, x1, y1);
}

void CoarseLayer::occupyBox(float x0, float y0, float x1, float y1) {
    Pixels p;
    if (!occupancyPixels(x0, y0, x1, y1, p)) return;
    _anyOccupied = true;
    for (int row = p.y0 / LAYER_OCCUPANCY_CELL; row <= p.y1 / LAYER_OCCUPANCY_CELL; ++row)
        for (int column = p.x0 / LAYER_OCCUPANCY_CELL; column <= p.x1 / LAYER_OCCUPANCY_CELL; ++column)
            _occupancy[static_cast<std::size_t>(row) * _occupancyColumns + column] |= cellMask(column, row, p);
}

RenderList::Clip CoarseLayer::Cover::pixels() const {
    return {static_cast<int>(std::floor(x0 + LAYER_EDGE_MARGIN - 0.5)) + 1,
            static_cast<int>(std::floor(y0 + LAYER_EDGE_MARGIN - 0.5)) + 1,
            static_cast<int>(std::ceil(x1 - LAYER_EDGE_MARGIN - 0.5)), static_cast<int>(std::ceil(y1 - LAYER_EDGE_MARGIN - 0.5))};
}

bool CoarseLayer::opaqueCover(const RenderList::Batch& b, std::size_t primitive, std::size_t span, const Rect& r,
                              const RenderList::Clip& clip, Cover& out) {
    if (!evenlyShaded(b, primitive, span) || !opaqueShading(b, primitive)) return false;
    out = {std::max<double>(r.x0, clip.x0), std::max<double>(r.y0, clip.y0), std::min<double>(r.x1, clip.x1),
           std::min<double>(r.y1, clip.y1)};
    const RenderList::Clip pixels = out.pixels();
    if (pixels.empty()) return false;
    if (!r.textured) return true;
    if (!b.texture) return false;
    // Every texel those pixels and the ones on its edges may sample is
    // opaque (a texel more on every side; outside the bitmap, a repeating
    // fill, is not looked at).
    const auto blocks = blocksUnder(r, *b.texture, out.x0, out.y0, out.x1, out.y1, true);
    if (!blocks) return false;
    const Opacity& o = opacityOf(b.texture);
    for (int row = blocks->r0; row <= blocks->r1; ++row)
        for (int column = blocks->c0; column <= blocks->c1; ++column)
            if (!o.opaque[static_cast<std::size_t>(row) * o.columns + column]) return false;
    return true;
}

namespace {

// Whether the pixels of `box` all lie in the union of `covers`: the parts
// of it outside the first cover it meets must lie in the union of those
// after (the ones before do not meet it). `budget` bounds the work: false
// once it runs out.
bool coveredBy(const RenderList::Clip& box, std::span<const RenderList::Clip> covers, int& budget) {
    if (box.empty()) return true;
    if (--budget < 0) return false;
    for (std::size_t i = 0; i < covers.size(); ++i) {
        const RenderList::Clip& k = covers[i];
        if (k.x0 >= box.x1 || k.x1 <= box.x0 || k.y0 >= box.y1 || k.y1 <= box.y0) continue;
        const int y0 = std::max(box.y0, k.y0), y1 = std::min(box.y1, k.y1);
        const auto rest = covers.subspan(i + 1);
        return coveredBy({box.x0, box.y0, box.x1, y0}, rest, budget) &&
               coveredBy({box.x0, y1, box.x1, box.y1}, rest, budget) &&
               coveredBy({box.x0, y0, std::min(box.x1, k.x0), y1}, rest, budget) &&
               coveredBy({std::max(box.x0, k.x1), y0, box.x1, y1}, rest, budget);
    }
    return false;
}

}  // namespace

void CoarseLayer::findCovered(std::span<const RenderList::Batch> batches) {
    _coveredFirst.resize(batches.size() + 1);
    _coveredFirst[0] = 0;
    for (std::size_t i = 0; i < batches.size(); ++i) _coveredFirst[i + 1] = _coveredFirst[i] + primitiveCount(batches[i]);
    _covered.assign(_coveredFirst.back(), 0);
    _covers.clear();
    _coverPixels.clear();
    if (!hides) return;
    auto area = [](const Cover& c) { return (c.x1 - c.x0) * (c.y1 - c.y0); };
    // Two regions whose union is one region: one inside the other, or the
    // same span along one axis (to within float rounding: the narrower
    // span is kept) and meeting along the other, on one edge (a pixel
    // centre on it goes to one of them) or overlapping, or with a sliver
    // between them that no pixel centre comes near.
    auto meet = [](double end, double start) {
        if (start <= end) return true;
        if (start - end > LAYER_COVER_TOLERANCE) return false;
        const double centre = std::ceil(end - LAYER_EDGE_MARGIN - 0.5) + 0.5;
        return centre > start + LAYER_EDGE_MARGIN;
    };
    auto near = [](double a, double b) { return std::abs(a - b) <= LAYER_COVER_TOLERANCE; };
    auto join = [&](const Cover& a, const Cover& b, Cover& out) {
        if (a.x0 <= b.x0 && a.y0 <= b.y0 && a.x1 >= b.x1 && a.y1 >= b.y1) {
            out = a;
        } else if (b.x0 <= a.x0 && b.y0 <= a.y0 && b.x1 >= a.x1 && b.y1 >= a.y1) {
            out = b;
        } else if (near(a.x0, b.x0) && near(a.x1, b.x1) && meet(a.y1, b.y0) && meet(b.y1, a.y0)) {
            out = {std::max(a.x0, b.x0), std::min(a.y0, b.y0), std::min(a.x1, b.x1), std::max(a.y1, b.y1)};
        } else if (near(a.y0, b.y0) && near(a.y1, b.y1) && meet(a.x1, b.x0) && meet(b.x1, a.x0)) {
            out = {std::min(a.x0, b.x0), std::max(a.y0, b.y0), std::max(a.x1, b.x1), std::min(a.y1, b.y1)};
        } else {
            return false;
        }
        return true;
    };
    auto addCover = [&](Cover cover) {
        for (bool joined = true; joined;) {
            joined = false;
            for (std::size_t k = 0; k < _covers.size(); ++k) {
                if (join(_covers[k], cover, cover)) {
                    _covers.erase(_covers.begin() + static_cast<std::ptrdiff_t>(k));
                    joined = true;
                    break;
                }
            }
        }
        if (_covers.size() < LAYER_COVERS) {
            _covers.push_back(cover);
        } else {
            auto smallest = std::min_element(_covers.begin(), _covers.end(),
                                             [&](const auto& x, const auto& y) { return area(x) < area(y); });
            if (area(*smallest) >= area(cover)) return;
            *smallest = cover;
        }
        _coverPixels.clear();
        for (const auto& c : _covers) _coverPixels.push_back(c.pixels());
    };
    Rect r;
    for (std::size_t i = batches.size(); i-- > 0;) {
        const auto& b = batches[i];
        // A solid fill only covers: GL clears a whole one at once.
        if (!batchTakesPart(b)) continue;
        const RenderList::Clip clip = b.clip ? clipIntersection(*b.clip, _device) : _device;
        if (clip.empty()) continue;
        const bool solid = b.kind == RenderList::FillKind::SOLID;
        const bool quads = b.isQuads();
        for (std::size_t p = primitiveCount(b); p-- > 0;) {
            if (!solid && !_covers.empty()) {
                float x0, y0, x1, y1;
                const bool corners = primitiveBox(b, p, x0, y0, x1, y1);
                // Every pixel it may touch, with a pixel to spare.
                if (corners && std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1) &&
                    std::max({std::abs(x0), std::abs(y0), std::abs(x1), std::abs(y1)}) < 1e9f) {
                    RenderList::Clip box{static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
                                         static_cast<int>(std::ceil(x1)) + 1, static_cast<int>(std::ceil(y1)) + 1};
                    box = clipIntersection(box, clip);
                    int budget = LAYER_COVER_BUDGET;
                    if (!box.empty() && coveredBy(box, _coverPixels, budget)) {
                        _covered[_coveredFirst[i] + p] = 1;
                        continue;
                    }
                }
            }
            // A quad, or a pair of triangles from an even one, as a cover
            // (large enough before the clip: a picture in tiles has small
            // pieces of them along the clip's edges).
            Cover cover;
            if (quads) {
                QuadShape shape;
                if (!quadShape(b, p, shape) || shape.area < LAYER_COVER_AREA || !quadRect(b, p, r)) continue;
                if (opaqueCover(b, p, 1, r, clip, cover)) addCover(cover);
            } else if (p % 2 == 0 && triangleRect(b, p, r) &&
                       (static_cast<double>(r.x1) - r.x0) * (static_cast<double>(r.y1) - r.y0) >= LAYER_COVER_AREA &&
                       opaqueCover(b, p, 2, r, clip, cover)) {
                addCover(cover);
            }
        }
    }
}

void CoarseLayer::plan(const RenderList& list, int width, int height) {
    _active = false;
    _layerPlanned = false;
    _underlay = false;
    _coveredFirst.clear();
    const auto batches = list.batches();
    _batches.assign(batches.size(), BatchPlan{});
    _flags.clear();
    _cuts.clear();
    _parts.clear();
    std::erase_if(_opacity, [](const auto& entry) { return entry.second.source.expired(); });
    if (!enabled || width <= 0 || height <= 0) return;
    const RenderList::Clip device{0, 0, width, height};
    _device = device;
    findCovered(batches);

    // The grid (with the clip it is drawn in) on which most area lies.
    std::vector<Candidate>& candidates = _candidates;
    candidates.clear();
    auto vote = [&](const Grid& grid, const std::optional<RenderList::Clip>& clip, double area) {
        for (auto& c : candidates) {
            if (sameGrid(c.grid, grid) && c.clip == clip) {
                c.area += area;
                return;
            }
        }
        candidates.push_back({grid, clip, area});
    };
    Rect r;
    Grid grid;
    for (const auto& b : batches) {
        if (b.kind == RenderList::FillKind::SOLID || !batchTakesPart(b)) continue;
        const RenderList::Clip region = b.clip ? clipIntersection(*b.clip, device) : device;
        if (region.empty()) continue;
        const std::size_t n = primitiveCount(b);
        const bool quads = b.isQuads();
        const std::size_t index = static_cast<std::size_t>(&b - batches.data());
        for (std::size_t p = 0; p < n; p += quads ? 1 : 2) {
            QuadShape shape;
            if (covered(index, p) || (quads && (!quadShape(b, p, shape) || !shape.aligned))) continue;
            if (!(quads ? quadRect(b, p, r) : triangleRect(b, p, r)) || !gridOf(r, grid)) continue;
            const double area = areaInClip(r.x0, r.y0, r.x1, r.y1, region);
            if (area > 0) vote(grid, b.clip, area);
        }
    }
    const Candidate* best = nullptr;
    for (const auto& c : candidates)
        if (!best || c.area > best->area) best = &c;
    double regionArea = 0;
    std::optional<RenderList::Clip> layerClip;
    if (best) {
        const RenderList::Clip region = best->clip ? clipIntersection(*best->clip, device) : device;
        regionArea = static_cast<double>(region.x1 - region.x0) * (region.y1 - region.y0);
        // Not worth the copy of the region unless as much lies on the grid.
        if (best->area >= regionArea) {
            _layerPlanned = true;
            _grid = best->grid;
            _region = region;
            layerClip = best->clip;
            // How near the lines come to pixel centres within the device,
            // leaving out those decided by rounding (nearer than the
            // margin); on whole pixels they lie halfway between.
            auto clearance = [](const Axis& a, int size) {
                if (a.whole) return 0.5;
                double nearest = 0.5;
                const long first = static_cast<long>(std::floor(-a.line / a.step)) - 1;
                const long last = static_cast<long>(std::ceil((size - a.line) / a.step)) + 1;
                for (long k = first; k <= last; ++k) {
                    const double c = a.line + static_cast<double>(k) * a.step - 0.5;
                    const double d = std::abs(c - std::round(c));
                    if (d >= LAYER_FRACTION_MARGIN) nearest = std::min(nearest, d);
                }
                return nearest;
            };
            _clearanceX = clearance(_grid.x, width);
            _clearanceY = clearance(_grid.y, height);
            // The cells over the region: from the one holding its first
            // pixel to the one holding its last.
            auto cells = [](const Axis& a, int from, int to, long& first, double& origin, std::vector<int>& edges) {
                first = static_cast<long>(std::floor((from + 0.5 - a.line) / a.step)) + 1;
                while (cellEdge(a, first) > from) --first;
                while (cellEdge(a, first + 1) <= from) ++first;
                origin = a.line + static_cast<double>(first) * a.step;
                edges.clear();
                long k = first;
                edges.push_back(static_cast<int>(cellEdge(a, k)));
                while (edges.back() < to) edges.push_back(static_cast<int>(cellEdge(a, ++k)));
                return static_cast<int>(edges.size()) - 1;
            };
            _columns = cells(_grid.x, region.x0, region.x1, _firstColumn, _originX, _columnEdges);
            _rows = cells(_grid.y, region.y0, region.y1, _firstRow, _originY, _rowEdges);
        }
    }

    // What becomes of every primitive, in drawing order; then, where the
    // world lies off the grid of something drawn under it first, the same
    // with that drawn as an underlay, kept when less of the pictures is
    // then drawn at the device's resolution.
    double layerArea = place(batches, layerClip, false);
    if (_layerPlanned && _earlyDevice && underlays) {
        const double deviceArea = _texturedDeviceArea;
        // The first plan kept aside (in storage kept from frame to frame).
        _savedBatches = _batches;
        _savedFlags = _flags;
        _savedCuts = _cuts;
        _savedParts = _parts;
        const double underArea = place(batches, layerClip, true);
        if (underArea >= regionArea && _texturedDeviceArea < deviceArea) {
            _underlay = true;
            layerArea = underArea;
        } else {
            _batches.swap(_savedBatches);
            _flags.swap(_savedFlags);
            _cuts.swap(_savedCuts);
            _parts.swap(_savedParts);
        }
    }
    _active = _layerPlanned && layerArea >= regionArea && _columns > 0 && _rows > 0;
}

double CoarseLayer::place(std::span<const RenderList::Batch> batches, const std::optional<RenderList::Clip>& layerClip,
                          bool underlay) {
    clearOccupancy(_device.x1, _device.y1);
    _flags.clear();
    _cuts.clear();
    _parts.clear();
    _placingUnder = underlay;
    _shadingOpaque = false;
    _earlyDevice = false;
    _texturedDeviceArea = 0;
    // With an underlay: nothing has gone to the layer yet.
    bool prefix = underlay;
    bool texturedInLayer = false;
    double layerArea = 0;
    Rect r;
    for (std::size_t i = 0; i < batches.size(); ++i) {
        const auto& b = batches[i];
        BatchPlan& p = _batches[i];
        p = BatchPlan{};
        p.count = primitiveCount(b);
        p.first = _flags.size();
        _flags.resize(p.first + p.count, DEVICE);
        const bool takesPart = batchTakesPart(b);
        const bool layerBatch = _layerPlanned && takesPart && b.clip == layerClip;
        const bool quads = b.isQuads();
        bool anyLayer = false, allLayer = p.count > 0;
        for (std::size_t q = 0; q < p.count;) {
            // Covered whole by an opaque picture drawn later: not drawn.
            if (covered(i, q)) {
                _flags[p.first + q] = HIDDEN;
                ++q;
                continue;
            }
            // Without a layer only large quads (to be cut) need a look.
            if (!_layerPlanned) {
                QuadShape shape;
                if (!quads || !quadShape(b, q, shape) || shape.area < LAYER_CUT_AREA) {
                    allLayer = false;
                    ++q;
                    continue;
                }
            }
            // A quad, or a pair of triangles forming a rectangle, or one
            // triangle.
            std::size_t span = 1;
            bool isRect = false;
            if (quads) {
                isRect = quadRect(b, q, r);
            } else if (q + 1 < p.count && triangleRect(b, q, r)) {
                isRect = true;
                span = 2;
            }
            float x0, y0, x1, y1;
            if (isRect) {
                x0 = r.x0, y0 = r.y0, x1 = r.x1, y1 = r.y1;
            } else if (!primitiveBox(b, q, x0, y0, x1, y1)) {
                allLayer = false;
                ++q;
                continue;
            }
            const Rect* rect = isRect ? &r : nullptr;
            // A large picture whose texels are all transparent draws
            // nothing: cut into no part.
            if (quads && isRect && static_cast<double>(x1 - x0) * (y1 - y0) >= LAYER_CUT_AREA &&
                drawsNothingAtAll(b, r)) {
                _flags[p.first + q] = CUT;
                _cuts.push_back({p.first + q, _parts.size(), 0});
                ++q;
                continue;
            }
            const bool even = isRect && evenlyShaded(b, q, span);
            if (underlay) _shadingOpaque = even && opaqueShading(b, q);
            const bool solid = b.kind == RenderList::FillKind::SOLID;
            if (!(prefix && solid) && layerBatch && even && onGrid(r) && !occupied(x0, y0, x1, y1, b, r)) {
                std::fill_n(&_flags[p.first + q], span, LAYER);
                anyLayer = true;
                layerArea += areaInClip(x0, y0, x1, y1, _region);
                prefix = false;
                texturedInLayer = texturedInLayer || !solid;
            } else if (prefix) {
                // Before anything of the layer: drawn whole under it.
                std::fill_n(&_flags[p.first + q], span, UNDER);
                p.under += span;
                allLayer = false;
                if (!solid) _texturedDeviceArea += areaInClip(x0, y0, x1, y1, _device);
            } else {
                if (!underlay && !solid && !texturedInLayer) _earlyDevice = true;
                const std::size_t partsBefore = _parts.size();
                if (quads && takesPart && even && cut(b, q, p.first + q, r, layerBatch, layerArea)) {
                    _flags[p.first + q] = CUT;
                    for (std::size_t k = partsBefore; k < _parts.size(); ++k) anyLayer = anyLayer || _parts[k].inLayer;
                    texturedInLayer = texturedInLayer || anyLayer;
                } else {
                    occupy(x0, y0, x1, y1, &b, rect);
                    if (!solid) _texturedDeviceArea += areaInClip(x0, y0, x1, y1, _device);
                }
                allLayer = false;
            }
            q += span;
        }
        p.share = !anyLayer ? Share::NONE : allLayer ? Share::ALL : Share::SOME;
    }
    _placingUnder = false;
    return layerArea;
}

}  // namespace platform
