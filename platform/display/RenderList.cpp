/*
 * Flattens a tree of display objects into a list of batches in drawing order. build clears the
 * list and walk goes down the tree, handing on a State of matrix, colour, alpha, clip and blend
 * mode folded from the ancestors. Bitmaps and text fields become one textured batch each. A
 * sprite's drawing commands are replayed by drawGraphics, which gathers paths and strokes and
 * turns them into triangles when the fill changes or ends. Batches, paths and index arrays are
 * reused from build to build, so a new build replaces the result of the last one.
 */
#include "platform/display/RenderList.h"

#include "lang/Object.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Graphics.h"
#include "platform/display/GraphicsShader.h"
#include "platform/display/Sprite.h"
#include "platform/text/TextField.h"
#include "platform/display/Stage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

// Boxes that do not meet give an x1 below x0 or a y1 below y0; walk drops such a clip through its
// empty() test.
RenderList::Clip intersect(const RenderList::Clip& a, const RenderList::Clip& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// A missing mode, LAYER and SHADER all become NORMAL. newBatch and solidBatch both go through
// here, so the modes they compare are of the same kind.
BlendMode supportedBlend(std::optional<BlendMode> m) {
    if (!m) return BlendMode::NORMAL;
    switch (*m) {
        case BlendMode::LAYER:
        case BlendMode::SHADER:
            return BlendMode::NORMAL;
        default:
            return *m;
    }
}

// The matrix from an object's space to its parent's, its scroll rectangle
// included (the rectangle's corner sits at the object's origin).
Matrix localMatrix(const DisplayObject& obj) {
    // The scroll shift comes first, in the object's own units: a scroll rectangle at (10, 20)
    // takes the local point (10, 20) to (0, 0) before the object's transform acts.
    Matrix m;
    if (const auto& sr = obj.scrollRect()) m.translate(-sr->x, -sr->y);
    m.concat(obj.transformMatrix());
    return m;
}

// Shoelace sum over the ring, the last point joined to the first. Its sign tells the winding:
// (0,0), (1,0), (1,1), (0,1) gives 2, and the same square in reverse order gives -2.
double twiceSignedArea(const std::vector<Point>& pts) {
    double a = 0;
    for (std::size_t i = 0, n = pts.size(); i < n; ++i) {
        const Point& p = pts[i];
        const Point& q = pts[(i + 1) % n];
        a += p.x * q.y - q.x * p.y;
    }
    return a;
}

// Positive when o, a, b turn the way a ring of positive area does, negative for the other way, and
// 0 when the three lie on one line.
double cross(const Point& o, const Point& a, const Point& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Needs a, b, c wound with positive area. Points on an edge or corner count as inside, so
// triangulate refuses an ear that touches another vertex.
bool insideTriangle(const Point& p, const Point& a, const Point& b, const Point& c) {
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

// Triangles (index triples, into `out`) covering a simple polygon, by ear
// clipping; `ring` is working storage. A polygon that is not simple still
// gives triangles: when no ear is left the rest is fanned.
void triangulate(const std::vector<Point>& pts, std::vector<int>& out, std::vector<int>& ring) {
    out.clear();
    const int n = static_cast<int>(pts.size());
    if (n < 3) return;
    ring.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) ring[i] = i;
    // The corner tests below assume positive winding, so a ring wound the other way is walked
    // backwards; the indices still name the caller's points.
    if (twiceSignedArea(pts) < 0) std::reverse(ring.begin(), ring.end());
    // Each pass cuts off one corner until three are left. The square (0,0), (1,0), (1,1), (0,1)
    // loses corner 0 first, giving {3, 0, 1}, and the line after the loop adds {1, 2, 3}.
    while (ring.size() > 3) {
        const int m = static_cast<int>(ring.size());
        bool clipped = false;
        for (int i = 0; i < m; ++i) {
            int ia = ring[(i + m - 1) % m], ib = ring[i], ic = ring[(i + 1) % m];
            const Point &a = pts[ia], &b = pts[ib], &c = pts[ic];
            double turn = cross(a, b, c);
            if (turn < 0) continue;  // reflex corner
            bool ear = true;
            // A corner with turn 0 lies on one line with its neighbours. It needs no test against
            // other points and is removed below without a triangle, which would have no area.
            if (turn > 0) {
                for (int j = 0; j < m && ear; ++j) {
                    int k = ring[j];
                    if (k == ia || k == ib || k == ic) continue;
                    if (insideTriangle(pts[k], a, b, c)) ear = false;
                }
            }
            if (!ear) continue;
            if (turn > 0) out.insert(out.end(), {ia, ib, ic});
            // Erasing shifts the positions after i, so the scan starts again on the smaller ring.
            ring.erase(ring.begin() + i);
            clipped = true;
            break;
        }
        // No corner qualified, as can happen when the outline crosses itself. Without this exit
        // the loop would never end.
        if (!clipped) {
            for (std::size_t i = 1; i + 1 < ring.size(); ++i) out.insert(out.end(), {ring[0], ring[i], ring[i + 1]});
            return;
        }
    }
    out.insert(out.end(), {ring[0], ring[1], ring[2]});
}

// Triangles covering the even-odd interior of several closed paths that
// may overlap: the plane is cut into horizontal slabs at every vertex and
// every edge crossing, so no two edges cross inside a slab; in each slab
// the edges spanning it, ordered by x, bound the inside spans in pairs,
// each a trapezoid of two triangles. Slab corners are computed once per
// edge and height, so neighbouring trapezoids share their corners exactly.
// Appends the corners to `pts` and returns index triples into it.
std::vector<int> evenOddTriangles(const std::vector<std::vector<Point>>& paths, std::vector<Point>& pts) {
    // A non-horizontal edge, turned so that `a` is the end with the smaller y. That order keeps
    // xAt from dividing by zero, and at or past an end xAt returns that end's exact x.
    struct Edge {
        Point a, b;  // a.y < b.y
        double xAt(double y) const {
            if (y <= a.y) return a.x;
            if (y >= b.y) return b.x;
            return a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
        }
    };
    std::vector<Edge> edges;
    std::vector<double> ys;
    for (const auto& path : paths) {
        for (std::size_t i = 0, n = path.size(); i < n; ++i) {
            Point p = path[i], q = path[(i + 1) % n];
            // A NaN or infinite point would spoil the sorting of heights, so edges that touch one
            // are left out.
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(q.x) || !std::isfinite(q.y)) continue;
            ys.push_back(p.y);
            // A horizontal edge spans no slab and so bounds no span; its height has already been
            // recorded.
            if (p.y == q.y) continue;
            if (p.y > q.y) std::swap(p, q);
            edges.push_back({p, q});
        }
    }
    for (std::size_t i = 0; i < edges.size(); ++i) {
        for (std::size_t j = i + 1; j < edges.size(); ++j) {
            const Edge &e = edges[i], &f = edges[j];
            const double lo = std::max(e.a.y, f.a.y), hi = std::min(e.b.y, f.b.y);
            if (!(lo < hi)) continue;
            // The horizontal gap between the edges is taken at both ends of the heights they
            // share, and a change of sign means they cross between. Gaps of -2 at height 0 and 2
            // at height 10 put the crossing at 0 + 10 * -2 / -4 = 5.
            const double d0 = e.xAt(lo) - f.xAt(lo), d1 = e.xAt(hi) - f.xAt(hi);
            if ((d0 < 0 && d1 > 0) || (d0 > 0 && d1 < 0)) ys.push_back(lo + (hi - lo) * d0 / (d0 - d1));
        }
    }
    std::sort(ys.begin(), ys.end());
    // Repeated heights would make slabs with no height.
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::vector<int> out;
    std::vector<std::pair<double, const Edge*>> spanning;
    for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
        // Edges are picked and ordered at the middle of the slab. As no two cross inside it, that
        // order holds from y0 to y1.
        const double y0 = ys[k], y1 = ys[k + 1], mid = (y0 + y1) / 2;
        spanning.clear();
        for (const auto& e : edges)
            if (e.a.y < mid && mid < e.b.y) spanning.emplace_back(e.xAt(mid), &e);
        std::sort(spanning.begin(), spanning.end(),
                  [](const auto& l, const auto& r) { return l.first < r.first; });
        // Taking the edges two by two is the even-odd rule. A square from 0 to 10 with another
        // from 3 to 7 inside it has edges at 0, 3, 7 and 10 in the middle slab, which gives the
        // spans 0 to 3 and 7 to 10 and leaves the hole open.
        for (std::size_t i = 0; i + 1 < spanning.size(); i += 2) {
            const Edge &l = *spanning[i].second, &r = *spanning[i + 1].second;
            // Read before the corners are added, so the indices are right even when `pts` already
            // holds points.
            const int base = static_cast<int>(pts.size());
            pts.insert(pts.end(), {{l.xAt(y0), y0}, {r.xAt(y0), y0}, {r.xAt(y1), y1}, {l.xAt(y1), y1}});
            out.insert(out.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    }
    return out;
}

// Whether the bounding boxes of any two of the paths `which` overlap.
bool pathsOverlap(const std::vector<std::vector<Point>>& paths, const std::vector<std::size_t>& which) {
    // Each box is tested against those before it, and touching boxes do not count. Each path named
    // must have at least one point; flushFill lists only paths of three or more. Boxes can overlap
    // where the shapes do not, which merely sends the fill through the slab method.
    std::vector<Rectangle> boxes;
    for (std::size_t index : which) {
        const auto& path = paths[index];
        double x0 = path[0].x, y0 = path[0].y, x1 = x0, y1 = y0;
        for (const auto& p : path) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        for (const auto& b : boxes)
            if (x0 < b.right() && b.x < x1 && y0 < b.bottom() && b.y < y1) return true;
        boxes.emplace_back(x0, y0, x1 - x0, y1 - y0);
    }
    return false;
}

// A 256 x 1 straight-alpha colour ramp of a gradient fill.
std::shared_ptr<BitmapData> gradientRamp(const Graphics::BeginGradientFill& g) {
    auto ramp = lang::make<BitmapData>(256, 1, true, 0);
    // The shortest of the three lists sets the number of stops, so no index below runs past any of
    // them. With no stops the ramp stays as it was made.
    const std::size_t n = std::min({g.colors.size(), g.alphas.size(), g.ratios.size()});
    if (n == 0) return ramp;
    for (int x = 0; x < 256; ++x) {
        // i becomes the last stop at or before x, or stays 0 ahead of the first stop. Ahead of the
        // first stop and past the last one j equals i, so the colour is constant there.
        std::size_t i = 0;
        while (i + 1 < n && g.ratios[i + 1] <= x) ++i;
        double t = 0;
        std::size_t j = i;
        if (x >= g.ratios[i] && i + 1 < n) {
            j = i + 1;
            // With stops at 0 and 255, x = 51 gives t = 0.2, so a ramp from black to white has
            // channels of 51 at that pixel.
            double span = g.ratios[j] - g.ratios[i];
            t = span > 0 ? (x - g.ratios[i]) / span : 0;
        }
        auto ch = [&](int shift) {
            double a = (g.colors[i] >> shift) & 0xFF, b = (g.colors[j] >> shift) & 0xFF;
            return static_cast<std::uint32_t>(std::lround(a + (b - a) * t));
        };
        double alpha = g.alphas[i] + (g.alphas[j] - g.alphas[i]) * t;
        auto a8 = static_cast<std::uint32_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
        ramp->setPixel32(x, 0, (a8 << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0));
    }
    return ramp;
}

}  // namespace

// Pixels whose centres lie inside [left, right) x [top, bottom); bounds far
// outside any bitmap are held within int range, a NaN bound is 0.
RenderList::Clip RenderList::clipOf(const Rectangle& r) {
    auto edge = [](double v) {
        if (std::isnan(v)) return 0;
        // Pixel n has its centre at n + 0.5, so the first one at or past v is ceil(v - 0.5): 10.5
        // gives 10 and 10.6 gives 11. For right and bottom the same formula gives the first pixel
        // left out. The clamp must come before the cast, because converting a double that does not
        // fit an int is undefined.
        return static_cast<int>(std::ceil(std::clamp(v - 0.5, -1e9, 1e9)));
    };
    return {edge(r.x), edge(r.y), edge(r.right()), edge(r.bottom())};
}

std::array<float, 4> RenderList::premultipliedColor(std::uint32_t rgb, double alpha, const ColorTransform& ct,
                                                    double objectAlpha) {
    // A channel of 0 to 255 goes through multiplier and offset, is clamped, and comes out as 0 to
    // 1. objectAlpha is multiplied in after that clamp. 0xFF8000 at alpha 0.5, with an identity
    // colour transform and objectAlpha 1, gives about (0.5, 0.25, 0, 0.5).
    auto ch = [](double v, double m, double o) { return std::clamp(v * m + o, 0.0, 255.0) / 255.0; };
    double r = ch((rgb >> 16) & 0xFF, ct.redMultiplier, ct.redOffset);
    double g = ch((rgb >> 8) & 0xFF, ct.greenMultiplier, ct.greenOffset);
    double b = ch(rgb & 0xFF, ct.blueMultiplier, ct.blueOffset);
    double a = ch(std::clamp(alpha, 0.0, 1.0) * 255.0, ct.alphaMultiplier, ct.alphaOffset) * objectAlpha;
    return {static_cast<float>(r * a), static_cast<float>(g * a), static_cast<float>(b * a), static_cast<float>(a)};
}

void RenderList::clear() {
    // Only the first _used batches can hold shared data, so the rest need no visit. Letting go of
    // textures, shaders and quads here keeps a cleared list from holding them alive, while the
    // vertex arrays keep their storage.
    for (std::size_t i = 0; i < _used; ++i) {
        Batch& b = _batches[i];
        b.texture.reset();
        b.shader.reset();
        b.quads = Quads{};
    }
    _used = 0;
}

// The stage is walked like any other object, so its own transform, alpha and visibility count.
void RenderList::build(const Stage& stage) {
    clear();
    walk(stage, State{}, false);
}

// The arguments take the place of the root's own transform, colour transform and blend mode, which
// are not read; neither are its alpha and visibility. Its scroll rectangle still applies. Without
// `clip` the drawing starts unbounded.
void RenderList::build(const DisplayObject& root, const Matrix& matrix,
                       const std::optional<ColorTransform>& colorTransform, std::optional<Clip> clip,
                       OptionalBlendMode blendMode, bool smoothing) {
    clear();
    State s;
    s.matrix = matrix;
    if (colorTransform) s.colorTransform = *colorTransform;
    s.clip = clip;
    s.blend = blendMode;
    s.smoothing = smoothing;
    walk(root, s, true);
}

// Adds the batches of one object, then those of its children. The State is copied at each level,
// so what one child changes does not reach its siblings.
void RenderList::walk(const DisplayObject& obj, const State& parent, bool isRoot) {
    State s = parent;
    if (!isRoot) {
        if (!obj.visible()) return;
        s.matrix = localMatrix(obj);
        // concat applies its argument last, so points go from the object to its parent and on
        // through the parent's matrix.
        s.matrix.concat(parent.matrix);
        ColorTransform ct = parent.colorTransform;
        ct.concat(obj.colorTransform());
        s.colorTransform = ct;
        s.alpha = parent.alpha * obj.alpha();
        // An object without a mode of its own keeps the inherited one.
        if (obj.blendMode()) s.blend = obj.blendMode();
    } else if (const auto& sr = obj.scrollRect()) {
        // The scroll shift has to act before the given matrix, as it is measured in the root's own
        // space.
        Matrix m(1, 0, 0, 1, -sr->x, -sr->y);
        m.concat(parent.matrix);
        s.matrix = m;
    }
    // This hides the children too, since their alpha would be multiplied by this one.
    if (s.alpha <= 0) return;
    if (const auto& sr = obj.scrollRect()) {
        // s.matrix already holds the scroll shift, so a rectangle (10, 20, 100, 50) under an
        // otherwise identity matrix clips to (0, 0, 100, 50). The clip is an upright box: for a
        // rotated object it is the bounding box of the turned rectangle. Nested clips can only
        // shrink it.
        Clip c = clipOf(s.matrix.transformRect(*sr));
        s.clip = s.clip ? intersect(*s.clip, c) : c;
    }
    if (s.clip && s.clip->empty()) return;

    if (auto* bmp = dynamic_cast<const Bitmap*>(&obj)) {
        drawBitmap(bmp->bitmapData(), bmp->smoothing || s.smoothing, s);
        return;
    }
    if (auto* field = dynamic_cast<const TextField*>(&obj)) {
        drawBitmap(field->pixels(), s.smoothing, s);
        return;
    }
    // The sprite's own drawing goes into the list ahead of its children, so they are painted over
    // it.
    if (auto* sprite = dynamic_cast<const Sprite*>(&obj)) drawGraphics(*sprite->graphics(), s);
    if (auto* container = dynamic_cast<const DisplayObjectContainer*>(&obj)) {
        // By index: no copy of the child list is made.
        for (int i = 0; i < container->numChildren(); ++i)
            if (const auto child = container->getChildAt(i)) walk(*child, s, false);
    }
}

void RenderList::drawBitmap(const std::shared_ptr<BitmapData>& data, bool smoothing, const State& s) {
    if (!data || data->width() <= 0 || data->height() <= 0) return;
    Batch& b = newBatch(FillKind::TEXTURE, s, std::nullopt);
    b.texture = data;
    b.smoothing = smoothing;
    const double w = data->width(), h = data->height();
    const Point corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Two triangles, (0, 1, 2) and (0, 2, 3), with the shared corners written out twice.
    // sourceVertex records which corner each vertex came from.
    for (int k : {0, 1, 2, 0, 2, 3}) {
        Point p = s.matrix.transformPoint(corners[k]);
        b.positions.insert(b.positions.end(), {static_cast<float>(p.x), static_cast<float>(p.y)});
        b.uvs.insert(b.uvs.end(), {uv[k][0], uv[k][1]});
        b.sourceVertex.push_back(k);
    }
}

// Hands out the batch at _used and grows the array only when none is left from earlier use. A
// reused batch still has its old values, so each field has to be reset or set here; a field added
// to Batch needs the same. An override wins over the mode in `s`.
RenderList::Batch& RenderList::newBatch(FillKind kind, const State& s, std::optional<BlendMode> overrideBlend) {
    if (_used == _batches.size()) _batches.emplace_back();
    Batch& b = _batches[_used++];
    // A reused batch keeps its arrays' storage; everything else starts anew.
    b.positions.clear();
    b.uvs.clear();
    b.sourceVertex.clear();
    b.quads = Quads{};
    b.color = {0, 0, 0, 0};
    b.texture.reset();
    b.smoothing = false;
    b.repeat = false;
    b.shader.reset();
    b.kind = kind;
    b.blend = supportedBlend(overrideBlend ? overrideBlend : s.blend);
    b.clip = s.clip;
    b.alpha = s.alpha;
    b.colorTransform = s.colorTransform;
    b.hasColorTransform = !s.colorTransform.isIdentity();
    return b;
}

// Takes back the newest batch. It must let go of the shared data itself, because clear visits only
// batches below _used.
void RenderList::dropLastBatch() {
    if (_used == 0) return;
    Batch& b = _batches[--_used];
    b.texture.reset();
    b.shader.reset();
    b.quads = Quads{};
}

// Growing _paths can move its elements, so a reference from an earlier call must not be used after
// this one. The path comes back empty but with its old storage.
std::vector<Point>& RenderList::newPath() {
    if (_pathCount == _paths.size()) _paths.emplace_back();
    auto& path = _paths[_pathCount++];
    path.clear();
    return path;
}

// Works out the positions and texture coordinates of quad q from the arrays kept in the batch.
// Returns false, leaving `out` untouched, when q is out of range, its index is negative or its
// rectangle lies past the end of the array.
bool RenderList::quadCorners(const Batch& batch, std::size_t q, QuadCorners& out) {
    const Quads& quads = batch.quads;
    if (!quads.rects || q >= quads.count) return false;
    const std::vector<double>& rects = *quads.rects;
    std::size_t r = q;
    if (quads.indices && !quads.indices->empty()) {
        const int index = (*quads.indices)[q];
        if (index < 0) return false;
        r = static_cast<std::size_t>(index);
    }
    if (r * 4 + 3 >= rects.size()) return false;
    const double rx = rects[r * 4], ry = rects[r * 4 + 1];
    const double rw = rects[r * 4 + 2], rh = rects[r * 4 + 3];
    Matrix m;
    // Transforms are looked up by the quad's place q, not by its rectangle r, so one rectangle can
    // be drawn in several places. drawGraphics picks a stride for which the array is long enough
    // for all quads.
    if (quads.transformStride == 6) {
        const double* t = &(*quads.transforms)[q * 6];
        m = Matrix(t[0], t[1], t[2], t[3], t[4], t[5]);
    } else if (quads.transformStride == 2) {
        m.translate((*quads.transforms)[q * 2], (*quads.transforms)[q * 2 + 1]);
    }
    m.concat(quads.matrix);
    // Corners are offsets from the rectangle's own corner: positions leave out rx and ry, while
    // texture coordinates add them. A rectangle at x 32 and 16 wide in a texture 64 wide has u
    // from 0.5 to 0.75.
    const double cx[4] = {0, rw, rw, 0}, cy[4] = {0, 0, rh, rh};
    const double tw = batch.texture ? batch.texture->width() : 1, th = batch.texture ? batch.texture->height() : 1;
    for (int k = 0; k < 4; ++k) {
        const Point p = m.transformPoint({cx[k], cy[k]});
        out.x[k] = static_cast<float>(p.x);
        out.y[k] = static_cast<float>(p.y);
        out.u[k] = static_cast<float>((rx + cx[k]) / tw);
        out.v[k] = static_cast<float>((ry + cy[k]) / th);
    }
    out.vertex = static_cast<int>(q * 4);
    return true;
}

namespace {

using Fill = std::variant<std::monostate, Graphics::BeginFill, Graphics::BeginBitmapFill,
                          Graphics::BeginGradientFill, Graphics::BeginShaderFill>;

}  // namespace

// Replays the commands with a current fill, line style and pen. Paths and strokes wait in local
// space in _paths and _strokes until flushFill turns them into batches; the DrawTriangles and
// DrawQuads commands add theirs directly. The working arrays are members, so their storage lasts
// from one call to the next.
void RenderList::drawGraphics(const Graphics& g, const State& s) {
    Fill fill;
    std::shared_ptr<BitmapData> ramp;  // the texture of the current gradient fill
    Graphics::LineStyle line;
    std::optional<BlendMode> blendOverride;
    bool overridden = false;
    // Subpaths of the current fill, local space: the first _pathCount of
    // _paths.
    _pathCount = 0;
    _strokes.clear();
    Point pen{0, 0};

    // The length scale of the transform, taken as the root of its area scale: stretching by 2 and
    // 8 gives 4, and rotation alone gives 1. It converts line widths and ellipse radii to target
    // pixels.
    const double scale = std::sqrt(std::abs(s.matrix.a * s.matrix.d - s.matrix.b * s.matrix.c));
    auto blendFor = [&]() -> std::optional<BlendMode> {
        // An override that names no mode means NORMAL, not the object's own mode. `overridden` is
        // kept apart from blendOverride to tell that case from having no override at all.
        if (overridden) return blendOverride ? blendOverride : std::optional<BlendMode>(BlendMode::NORMAL);
        return std::nullopt;
    };
    auto push = [](Batch& b, const Point& p) {
        b.positions.push_back(static_cast<float>(p.x));
        b.positions.push_back(static_cast<float>(p.y));
    };
    // A SOLID batch for `color`, reusing the last one when nothing differs.
    auto solidBatch = [&](const std::array<float, 4>& color) -> Batch& {
        BlendMode blend = supportedBlend(overridden ? blendFor() : s.blend);
        if (_used > 0) {
            Batch& last = _batches[_used - 1];
            // Alpha and colour transform need no comparison, as `color` already contains both.
            // Only the last batch is tried, because adding to an earlier one would change the
            // drawing order.
            if (last.kind == FillKind::SOLID && last.color == color && last.blend == blend && last.clip == s.clip)
                return last;
        }
        Batch& b = newBatch(FillKind::SOLID, s, blendFor());
        b.color = color;
        return b;
    };
    // A local point of a fill to texture coordinates, through the fill
    // matrix (bitmap space to local space) and the texture size.
    auto mapUV = [](const std::optional<Matrix>& fillMatrix, double tw, double th, const Point& p) {
        // The fill matrix leads away from the bitmap, so the inverse is needed. With a scale of 2
        // and a bitmap 100 wide, local x 100 becomes 50 and then u 0.5.
        Matrix inv = fillMatrix.value_or(Matrix());
        inv.invert();
        Point q = inv.transformPoint(p);
        return Point{q.x / tw, q.y / th};
    };
    // A textured batch for the current bitmap, gradient or shader fill.
    auto texturedBatch = [&]() -> Batch* {
        // A null result means there is nothing to draw: no fill, a solid fill, or a bitmap, shader
        // state or shader input that is missing or has no size. No batch is added in those cases.
        if (auto* bf = std::get_if<Graphics::BeginBitmapFill>(&fill)) {
            if (!bf->bitmap || bf->bitmap->width() <= 0 || bf->bitmap->height() <= 0) return nullptr;
            Batch& b = newBatch(FillKind::TEXTURE, s, blendFor());
            b.texture = bf->bitmap;
            b.smoothing = bf->smooth;
            b.repeat = bf->repeat;
            return &b;
        }
        if (auto* gf = std::get_if<Graphics::BeginGradientFill>(&fill)) {
            Batch& b = newBatch(FillKind::TEXTURE, s, blendFor());
            b.texture = ramp;
            b.smoothing = true;
            b.repeat = gf->spreadMethod != Graphics::SpreadMethod::PAD;
            return &b;
        }
        if (auto* sf = std::get_if<Graphics::BeginShaderFill>(&fill)) {
            if (!sf->state) return nullptr;
            const auto& input = sf->state->bitmap.input;
            if (!input || input->width() <= 0 || input->height() <= 0) return nullptr;
            Batch& b = newBatch(FillKind::SHADER, s, blendFor());
            b.texture = input;
            b.smoothing = sf->state->bitmap.smoothing;
            b.repeat = sf->state->bitmap.repeat;
            b.shader = sf->state;
            return &b;
        }
        return nullptr;
    };
    // Texture coordinates of a local point for the current non-solid fill.
    auto fillUV = [&](const Point& p) -> Point {
        // The bitmap and the shader input are read without checks, so callers first ask
        // texturedBatch and go on only when it returns a batch.
        if (auto* bf = std::get_if<Graphics::BeginBitmapFill>(&fill))
            return mapUV(bf->matrix, bf->bitmap->width(), bf->bitmap->height(), p);
        if (auto* gf = std::get_if<Graphics::BeginGradientFill>(&fill)) {
            Matrix inv = gf->matrix.value_or(Matrix());
            inv.invert();
            Point q = inv.transformPoint(p);
            // The gradient spans -819.2 to 819.2 in its own space: the left end gives u 0, the
            // centre 0.5 and the right end 1. v 0.5 is the middle of the ramp's single row.
            return {(q.x + 819.2) / 1638.4, 0.5};
        }
        if (auto* sf = std::get_if<Graphics::BeginShaderFill>(&fill))
            return mapUV(sf->matrix, sf->state->bitmap.input->width(), sf->state->bitmap.input->height(), p);
        return {0, 0};
    };

    auto flushStrokes = [&]() {
        for (const auto& [from, to] : _strokes) {
            // The ends are transformed before the line is widened, so its width is even in all
            // directions when the object is stretched.
            Point a = s.matrix.transformPoint(from), b = s.matrix.transformPoint(to);
            double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
            // A segment without length has no direction and would divide by zero below.
            if (len <= 0) continue;
            // Half the width in target pixels. The minimum of 1 before halving keeps a very thin
            // or zero-thickness line one pixel wide.
            double w = std::max(1.0, line.thickness.value_or(0) * scale) * 0.5;
            double nx = -dy / len * w, ny = dx / len * w;
            // Each end reaches half the width past its point, as a line's
            // round caps and joints do: where two segments meet (a
            // rectangle's corner) the outside of the corner is covered too.
            const double ex = dx / len * w, ey = dy / len * w;
            a = {a.x - ex, a.y - ey};
            b = {b.x + ex, b.y + ey};
            Batch& bt = solidBatch(premultipliedColor(line.color, line.alpha, s.colorTransform, s.alpha));
            // From (0, 0) to (10, 0) with a half width of 2, the ends have moved to x -2 and 12,
            // and the quad covers y from -2 to 2.
            Point q[4] = {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
            for (int k : {0, 1, 2, 0, 2, 3}) push(bt, q[k]);
        }
        _strokes.clear();
    };
    // Triangles of `path` (index triples into it) into _triangles.
    auto fillPath = [&](const std::vector<Point>& path, const std::vector<int>& tris) {
        // Leaving before a batch is requested keeps empty ones out of the list.
        if (tris.empty()) return;
        if (auto* sf = std::get_if<Graphics::BeginFill>(&fill)) {
            Batch& b = solidBatch(premultipliedColor(sf->color, sf->alpha, s.colorTransform, s.alpha));
            for (int i : tris) push(b, s.matrix.transformPoint(path[i]));
        } else if (Batch* b = texturedBatch()) {
            for (int i : tris) {
                push(*b, s.matrix.transformPoint(path[i]));
                Point uv = fillUV(path[i]);
                b->uvs.push_back(static_cast<float>(uv.x));
                b->uvs.push_back(static_cast<float>(uv.y));
                b->sourceVertex.push_back(i);
            }
        }
    };
    auto flushFill = [&]() {
        // Without a fill the gathered paths are dropped, but their strokes are still drawn below.
        if (!std::holds_alternative<std::monostate>(fill)) {
            _closed.clear();
            for (std::size_t i = 0; i < _pathCount; ++i) {
                auto& path = _paths[i];
                // Both triangulation methods join the last point to the first themselves, so a
                // repeated closing point is removed. A square drawn with one move and four lines
                // has five points and keeps four.
                if (path.size() > 1 && path.front().x == path.back().x && path.front().y == path.back().y)
                    path.pop_back();
                // Shorter paths enclose no area, such as the single point that endShape leaves as
                // the start of a new subpath.
                if (path.size() >= 3) _closed.push_back(i);
            }
            // Paths of one fill that overlap are filled by the even-odd
            // rule (a shape inside another cuts a hole); apart, each is
            // triangulated on its own.
            if (_closed.size() > 1 && pathsOverlap(_paths, _closed)) {
                std::vector<std::vector<Point>> closed;
                for (std::size_t i : _closed) closed.push_back(_paths[i]);
                std::vector<Point> corners;
                const std::vector<int> tris = evenOddTriangles(closed, corners);
                fillPath(corners, tris);
            } else {
                for (std::size_t i : _closed) {
                    triangulate(_paths[i], _triangles, _ring);
                    fillPath(_paths[i], _triangles);
                }
            }
        }
        // The paths are used up, though their storage stays for newPath. Strokes follow the fill
        // so that the outline lies on top of it.
        _pathCount = 0;
        flushStrokes();
    };
    // Starts a closed shape: its outline as a path of the fill, its edges
    // as strokes, then a new subpath at the shape's first point.
    auto endShape = [&](std::vector<Point>& pts) {
        if (pts.empty()) return;
        if (line.thickness) {
            for (std::size_t i = 0; i < pts.size(); ++i) _strokes.emplace_back(pts[i], pts[(i + 1) % pts.size()]);
        }
        // `pen` copies the point before newPath runs, since newPath may move the elements of
        // _paths and leave `pts` dangling. A line drawn next starts from here.
        pen = pts.front();
        newPath().push_back(pen);
    };
    auto rectangle = [&](double x, double y, double w, double h) {
        auto& pts = newPath();
        pts.insert(pts.end(), {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
        endShape(pts);
    };
    auto ellipse = [&](double cx, double cy, double rx, double ry) {
        // Three quarters of a segment per target pixel of the larger radius, held between 12 and
        // 256. At scale 1 a radius of 100 gives 75 segments, and a radius of 10 gives the minimum
        // of 12.
        int n = std::clamp(static_cast<int>(std::ceil(std::max(rx, ry) * scale * 0.75)), 12, 256);
        auto& pts = newPath();
        for (int i = 0; i < n; ++i) {
            double t = 2 * std::numbers::pi * i / n;
            pts.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
        }
        endShape(pts);
    };

    for (const auto& cmd : g.commands()) {
        std::visit(
            [&](const auto& c) {
                using T = std::decay_t<decltype(c)>;
                if constexpr (std::is_same_v<T, Graphics::BeginFill> || std::is_same_v<T, Graphics::BeginBitmapFill> ||
                              std::is_same_v<T, Graphics::BeginShaderFill>) {
                    // The paths gathered so far belong to the old fill, so they are drawn before
                    // it is replaced.
                    flushFill();
                    fill = c;
                } else if constexpr (std::is_same_v<T, Graphics::BeginGradientFill>) {
                    flushFill();
                    fill = c;
                    // Must follow flushFill: texturedBatch reads `ramp`, so shapes of an earlier
                    // gradient would otherwise get the new colours.
                    ramp = gradientRamp(c);
                } else if constexpr (std::is_same_v<T, Graphics::EndFill>) {
                    // Flushing after the fill is cleared would throw the paths away instead of
                    // filling them.
                    flushFill();
                    fill = std::monostate{};
                } else if constexpr (std::is_same_v<T, Graphics::LineStyle>) {
                    line = c;
                } else if constexpr (std::is_same_v<T, Graphics::MoveTo>) {
                    pen = {c.x, c.y};
                    newPath().push_back(pen);
                } else if constexpr (std::is_same_v<T, Graphics::LineTo>) {
                    // After a flush no subpath is open, so one starts where the pen stands.
                    if (_pathCount == 0) newPath().push_back(pen);
                    Point to{c.x, c.y};
                    if (line.thickness) _strokes.emplace_back(pen, to);
                    _paths[_pathCount - 1].push_back(to);
                    pen = to;
                } else if constexpr (std::is_same_v<T, Graphics::CurveTo>) {
                    if (_pathCount == 0) newPath().push_back(pen);
                    auto& path = _paths[_pathCount - 1];
                    // The quadratic curve is cut into 16 straight pieces. `from` keeps the start
                    // because `pen` moves along with each piece. At i = 16, u is 0 and the last
                    // point is exactly the anchor.
                    Point from = pen;
                    for (int i = 1; i <= 16; ++i) {
                        double t = i / 16.0, u = 1 - t;
                        Point p{u * u * from.x + 2 * u * t * c.controlX + t * t * c.anchorX,
                                u * u * from.y + 2 * u * t * c.controlY + t * t * c.anchorY};
                        if (line.thickness) _strokes.emplace_back(pen, p);
                        path.push_back(p);
                        pen = p;
                    }
                } else if constexpr (std::is_same_v<T, Graphics::DrawRect>) {
                    rectangle(c.x, c.y, c.width, c.height);
                } else if constexpr (std::is_same_v<T, Graphics::DrawCircle>) {
                    ellipse(c.x, c.y, c.radius, c.radius);
                } else if constexpr (std::is_same_v<T, Graphics::DrawEllipse>) {
                    ellipse(c.x + c.width / 2, c.y + c.height / 2, c.width / 2, c.height / 2);
                } else if constexpr (std::is_same_v<T, Graphics::DrawRoundRect>) {
                    // Radii are held to half the rectangle so that the corners cannot overlap. If
                    // either is 0 or less, a plain rectangle is drawn, and the return ends only
                    // this command.
                    double rx = std::min(c.ellipseWidth / 2, c.width / 2), ry = std::min(c.ellipseHeight / 2, c.height / 2);
                    if (rx <= 0 || ry <= 0) {
                        rectangle(c.x, c.y, c.width, c.height);
                        return;
                    }
                    auto& pts = newPath();
                    const Point centres[4] = {{c.x + c.width - rx, c.y + ry},
                                              {c.x + c.width - rx, c.y + c.height - ry},
                                              {c.x + rx, c.y + c.height - ry},
                                              {c.x + rx, c.y + ry}};
                    for (int q = 0; q < 4; ++q) {
                        for (int i = 0; i <= 8; ++i) {
                            // Corners go clockwise on screen from the top right: q = 0 sweeps -90
                            // to 0 degrees, q = 1 sweeps 0 to 90, and so on, in nine points each.
                            // The straight sides appear where one corner's last point joins the
                            // next corner's first.
                            double t = (q - 1 + i / 8.0) * std::numbers::pi / 2;
                            pts.push_back({centres[q].x + rx * std::cos(t), centres[q].y + ry * std::sin(t)});
                        }
                    }
                    endShape(pts);
                } else if constexpr (std::is_same_v<T, Graphics::DrawTriangles>) {
                    // Shared empty arrays let the code below treat an absent argument like an
                    // empty one.
                    static const std::vector<int> noIndices;
                    static const std::vector<double> noUVs;
                    const std::vector<double>& vertices = *c.vertices;
                    const std::vector<int>& indices = c.indices ? *c.indices : noIndices;
                    const std::vector<double>& uvtData = c.uvtData ? *c.uvtData : noUVs;
                    const std::size_t nv = vertices.size() / 2;
                    std::vector<int>& idx = _triangles;
                    idx.clear();
                    if (indices.empty()) {
                        // Without indices, each run of three vertices is a triangle, and one or
                        // two left over are ignored.
                        for (std::size_t i = 0; i + 2 < nv; i += 3) idx.insert(idx.end(), {int(i), int(i + 1), int(i + 2)});
                    } else {
                        idx.assign(indices.begin(), indices.end());
                    }
                    // With at least three numbers for each vertex the stride is 3, otherwise 2.
                    // Only the first two of each group are read; the stride steps over the third.
                    const std::size_t stride = nv > 0 && uvtData.size() >= nv * 3 ? 3 : 2;
                    auto vertexOk = [&](int i) { return i >= 0 && static_cast<std::size_t>(i) < nv; };
                    if (auto* sf = std::get_if<Graphics::BeginFill>(&fill)) {
                        Batch& b = solidBatch(premultipliedColor(sf->color, sf->alpha, s.colorTransform, s.alpha));
                        for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
                            // One index out of range drops the whole triangle, which keeps reads
                            // inside `vertices` and the output in complete triples.
                            if (!vertexOk(idx[t]) || !vertexOk(idx[t + 1]) || !vertexOk(idx[t + 2])) continue;
                            for (int k = 0; k < 3; ++k)
                                push(b, s.matrix.transformPoint({vertices[2 * idx[t + k]], vertices[2 * idx[t + k] + 1]}));
                        }
                        return;
                    }
                    Batch* b = texturedBatch();
                    if (!b) return;
                    const bool hasUV = uvtData.size() >= nv * 2;
                    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
                        if (!vertexOk(idx[t]) || !vertexOk(idx[t + 1]) || !vertexOk(idx[t + 2])) continue;
                        for (int k = 0; k < 3; ++k) {
                            int i = idx[t + k];
                            Point local{vertices[2 * i], vertices[2 * i + 1]};
                            push(*b, s.matrix.transformPoint(local));
                            // Given coordinates are used as they stand, without the fill matrix.
                            // When there are too few for all vertices, each one is derived from
                            // the fill instead.
                            Point uv = hasUV ? Point{uvtData[stride * i], uvtData[stride * i + 1]} : fillUV(local);
                            b->uvs.push_back(static_cast<float>(uv.x));
                            b->uvs.push_back(static_cast<float>(uv.y));
                            b->sourceVertex.push_back(i);
                        }
                    }
                    // The batch was added before any triangle was checked, so it is taken back
                    // when none passed.
                    if (b->positions.empty()) dropLastBatch();
                } else if constexpr (std::is_same_v<T, Graphics::DrawQuads>) {
                    static const std::vector<int> noIndices;
                    static const std::vector<double> noTransforms;
                    const std::vector<double>& rects = *c.rects;
                    const std::vector<int>& indices = c.indices ? *c.indices : noIndices;
                    const std::vector<double>& transforms = c.transforms ? *c.transforms : noTransforms;
                    // Each index draws one quad, so a rectangle can appear more than once. Without
                    // indices each complete group of four numbers is drawn once.
                    const std::size_t quads = indices.empty() ? rects.size() / 4 : indices.size();
                    if (quads == 0) return;
                    // The array's length decides its layout: for 3 quads, 18 or more numbers are
                    // read as full matrices, 6 to 17 as offsets, and fewer as no transforms.
                    const int stride = transforms.size() >= quads * 6 ? 6 : (transforms.size() >= quads * 2 ? 2 : 0);
                    if (!std::holds_alternative<Graphics::BeginFill>(fill)) {
                        // Textured quads stay in the command; renderers
                        // read them through quadCorners().
                        Batch* b = texturedBatch();
                        if (!b) return;
                        b->quads = Quads{c.rects, c.indices, c.transforms, stride, s.matrix, quads};
                        return;
                    }
                    const auto& sf = std::get<Graphics::BeginFill>(fill);
                    Batch& b = solidBatch(premultipliedColor(sf.color, sf.alpha, s.colorTransform, s.alpha));
                    for (std::size_t q = 0; q < quads; ++q) {
                        std::size_t r = indices.empty() ? q : static_cast<std::size_t>(indices[q]);
                        // The sign is tested as well as the range because the cast turns a
                        // negative index into a huge r. A bad index skips only its own quad.
                        if (!indices.empty() && (indices[q] < 0 || r * 4 + 3 >= rects.size())) continue;
                        const double rw = rects[r * 4 + 2], rh = rects[r * 4 + 3];
                        Matrix m;
                        if (stride == 6) {
                            const double* t = &transforms[q * 6];
                            m = Matrix(t[0], t[1], t[2], t[3], t[4], t[5]);
                        } else if (stride == 2) {
                            m.translate(transforms[q * 2], transforms[q * 2 + 1]);
                        }
                        // The quad's own transform acts first, then the object's.
                        m.concat(s.matrix);
                        const Point corners[4] = {{0, 0}, {rw, 0}, {rw, rh}, {0, rh}};
                        for (int k : {0, 1, 2, 0, 2, 3}) push(b, m.transformPoint(corners[k]));
                    }
                } else if constexpr (std::is_same_v<T, Graphics::OverrideBlendMode>) {
                    // Shapes drawn so far keep the mode they were drawn with.
                    flushFill();
                    overridden = true;
                    blendOverride = c.blendMode;
                }
            },
            cmd);
    }
    // Commands need not finish with EndFill: whatever is still waiting is drawn here.
    flushFill();
}

}  // namespace platform
