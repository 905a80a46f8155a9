/*
 * Turns display trees and recorded drawing commands into blended pixels. Both public calls first
 * reduce the target and optional clip to a pixel box. A display object is then walked recursively
 * by renderNode, which hands each sprite's commands to a GraphicsPlayer, while a bare command list
 * goes to a player directly. The player gathers paths and lines in device space and paints them on
 * flush, but triangles and quads are painted at once. Colours come from Fill or sample and reach
 * the target through Canvas::put, which relies on its callers to stay inside the clip.
 */
#include "platform/DisplayRasterizer.h"

#include "platform/Bitmap.h"
#include "platform/BitmapData.h"
#include "platform/Graphics.h"
#include "platform/GraphicsShader.h"
#include "platform/Sprite.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace platform {
namespace {

constexpr std::uint32_t OPAQUE = 0xFF000000u;

inline std::uint32_t chA(std::uint32_t p) { return p >> 24; }
inline std::uint32_t chR(std::uint32_t p) { return (p >> 16) & 0xFF; }
inline std::uint32_t chG(std::uint32_t p) { return (p >> 8) & 0xFF; }
inline std::uint32_t chB(std::uint32_t p) { return p & 0xFF; }
// Maps 0..1 to 0..255, rounding to nearest: 0.5 gives 127.5 and so 128. The negated comparison
// also catches NaN, which becomes 0 instead of reaching the integer cast.
inline std::uint32_t to8(double v01) {
    double v = v01 * 255;
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return static_cast<std::uint32_t>(v + 0.5);
}
inline std::uint32_t pack(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}
// Truncates towards zero, so -1.5 gives -1. The limit of 1e9 keeps the cast defined and lets two
// results be added without overflowing an int, as clipOf does.
inline int truncInt(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::clamp(v, -1e9, 1e9));
}

// Pixels that may be written: x0 <= x < x1, y0 <= y < y1.
struct Clip {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    // Rounds outwards so that partly covered pixels stay in: a rectangle from 0.4 to 2.2 keeps
    // pixels 0, 1 and 2. The result can be empty, with x1 at or below x0, and loops over it then
    // do nothing.
    Clip cut(const Rectangle& r) const {
        Clip c = *this;
        c.x0 = std::max(x0, static_cast<int>(std::floor(std::clamp(r.x, -1e9, 1e9))));
        c.y0 = std::max(y0, static_cast<int>(std::floor(std::clamp(r.y, -1e9, 1e9))));
        c.x1 = std::min(x1, static_cast<int>(std::ceil(std::clamp(r.right(), -1e9, 1e9))));
        c.y1 = std::min(y1, static_cast<int>(std::ceil(std::clamp(r.bottom(), -1e9, 1e9))));
        return c;
    }
};

// Position and size are truncated separately, unlike the outward rounding of Clip::cut: x 1.5 with
// width 2.5 gives pixels 1 and 2. The box never reaches beyond the target.
Clip clipOf(const BitmapData& target, const std::optional<Rectangle>& clipRect) {
    Clip c{0, 0, target.width(), target.height()};
    if (clipRect) {
        int x0 = truncInt(clipRect->x), y0 = truncInt(clipRect->y);
        c.x0 = std::max(c.x0, x0);
        c.y0 = std::max(c.y0, y0);
        c.x1 = std::min(c.x1, x0 + truncInt(clipRect->width));
        c.y1 = std::min(c.y1, y0 + truncInt(clipRect->height));
    }
    return c;
}

// Writes one straight source pixel through the colour transform and blend.
struct Canvas {
    BitmapData& target;
    Clip clip;
    // Does no bounds check: x and y must already lie inside the clip. The alpha test follows the
    // colour transform because the transform can change alpha. Only NORMAL and LAYER may skip a
    // transparent source; the other modes still go through the blend.
    void put(int x, int y, std::uint32_t s, const ColorTransform* ct, BlendMode mode) {
        if (ct) s = ct->apply(s);
        if (chA(s) == 0 && (mode == BlendMode::NORMAL || mode == BlendMode::LAYER)) return;
        std::uint32_t d = target.getPixel32(x, y);
        target.setPixel32(x, y, BitmapData::blend(s, d, mode));
    }
};

// The upper bound is exclusive. In the range 0 to 4, index -1 becomes 3 when repeating and 0 when
// clamping. The remainder of a negative number is negative in C++, hence the added n. An empty
// range returns lo.
int wrapOrClamp(int i, int lo, int hi, bool repeat) {
    int n = hi - lo;
    if (n <= 0) return lo;
    if (repeat) {
        int m = (i - lo) % n;
        if (m < 0) m += n;
        return lo + m;
    }
    return std::clamp(i, lo, hi - 1);
}

// The straight colour of `b` at texel position (u, v), region [x0, x1) ×
// [y0, y1) wrapped or clamped.
std::uint32_t sample(const BitmapData& b, double u, double v, bool smooth, bool repeat, int x0, int y0, int x1,
                     int y1) {
    const auto& px = b.pixels();
    const int w = b.width();
    const bool opaque = !b.transparent();
    auto texel = [&](int x, int y) {
        // The stored alpha of an opaque bitmap is ignored and read as 255.
        std::uint32_t p = px[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
        return opaque ? (p | OPAQUE) : p;
    };
    if (!smooth) {
        int ix = wrapOrClamp(static_cast<int>(std::floor(u)), x0, x1, repeat);
        int iy = wrapOrClamp(static_cast<int>(std::floor(v)), y0, y1, repeat);
        return texel(ix, iy);
    }
    // Texel i has its centre at i + 0.5, so the half is taken off before finding the two
    // neighbours on each axis. For u = 2.0, fx is 1.5, and texels 1 and 2 get half the weight
    // each.
    double fx = u - 0.5, fy = v - 0.5;
    double flx = std::floor(fx), fly = std::floor(fy);
    double tx = fx - flx, ty = fy - fly;
    int ax = static_cast<int>(flx), ay = static_cast<int>(fly);
    int xs[2] = {wrapOrClamp(ax, x0, x1, repeat), wrapOrClamp(ax + 1, x0, x1, repeat)};
    int ys[2] = {wrapOrClamp(ay, y0, y1, repeat), wrapOrClamp(ay + 1, y0, y1, repeat)};
    double pa = 0, pr = 0, pg = 0, pb = 0;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            // Colours are weighted by alpha as well, so that transparent texels do not tint the
            // edge. Half opaque white and half transparent black gives pa = 127.5 and pr / pa =
            // 255: still white, with alpha 128.
            double wgt = (i ? tx : 1 - tx) * (j ? ty : 1 - ty);
            std::uint32_t q = texel(xs[i], ys[j]);
            double a = chA(q);
            pa += wgt * a;
            pr += wgt * chR(q) * a;
            pg += wgt * chG(q) * a;
            pb += wgt * chB(q) * a;
        }
    if (pa <= 0) return 0;
    return pack(to8(pa / 255), to8(pr / pa / 255), to8(pg / pa / 255), to8(pb / pa / 255));
}

// What a fill paints at a device point.
struct Fill {
    enum Kind { NONE, SOLID, GRADIENT, BITMAP } kind = NONE;
    std::uint32_t color = 0;  // SOLID: straight ARGB
    // Borrowed from the command list being played, so that list must stay unchanged while this
    // fill is in use.
    const Graphics::BeginGradientFill* gradient = nullptr;
    std::shared_ptr<BitmapData> bitmap;
    bool repeat = false;
    bool smooth = false;
    Matrix toFill;  // device to gradient or bitmap space
    // Shader fills (quads).
    std::shared_ptr<const GraphicsShader> shader;

    std::uint32_t at(double x, double y) const {
        switch (kind) {
            case SOLID: return color;
            case BITMAP: {
                if (!bitmap || bitmap->width() == 0 || bitmap->height() == 0) return 0;
                Point p = toFill.transformPoint({x, y});
                return sample(*bitmap, p.x, p.y, smooth, repeat, 0, 0, bitmap->width(), bitmap->height());
            }
            case GRADIENT: return gradientAt(toFill.transformPoint({x, y}));
            default: return 0;
        }
    }

    // Turns a point in gradient space into a position t along the gradient, brings t into 0..1 by
    // the spread method, then mixes the two colour stops around it. An empty colour list paints
    // nothing.
    std::uint32_t gradientAt(const Point& p) const {
        const auto& g = *gradient;
        if (g.colors.empty()) return 0;
        // Gradient space runs from -819.2 to 819.2. On a linear gradient x = 0 gives t = 0.5; on a
        // radial one the centre gives 0 and a distance of 819.2 gives 1.
        double t = g.type == Graphics::GradientType::LINEAR ? (p.x + 819.2) / 1638.4
                                                             : std::sqrt(p.x * p.x + p.y * p.y) / 819.2;
        switch (g.spreadMethod) {
            case Graphics::SpreadMethod::PAD: t = std::clamp(t, 0.0, 1.0); break;
            case Graphics::SpreadMethod::REPEAT: t -= std::floor(t); break;
            case Graphics::SpreadMethod::REFLECT: {
                // Folds t into a cycle of length 2 and runs its second half backwards: 1.25
                // becomes 0.75, and -0.25 becomes 0.25.
                double m = std::fmod(std::abs(t), 2.0);
                t = m > 1 ? 2 - m : m;
                break;
            }
        }
        double r = t * 255;
        std::size_t n = g.colors.size();
        // Missing ratios are spread evenly, so three colours get 0, 127.5 and 255. Missing alphas
        // count as 1.
        auto ratio = [&](std::size_t i) { return i < g.ratios.size() ? g.ratios[i] : 255.0 * i / std::max<std::size_t>(1, n - 1); };
        auto alpha = [&](std::size_t i) { return i < g.alphas.size() ? g.alphas[i] : 1.0; };
        auto argb = [&](std::size_t i) { return (to8(alpha(i)) << 24) | (g.colors[i] & 0xFFFFFF); };
        if (r <= ratio(0) || n == 1) return argb(0);
        for (std::size_t i = 1; i < n; ++i) {
            // The first stop at or beyond r ends the search. With ratios 0 and 255, r = 51 gives f
            // = 0.2. Two stops with equal ratios make a hard edge, since r passes both at once.
            // Stops must be in ascending order for this to work.
            if (r > ratio(i)) continue;
            double span = ratio(i) - ratio(i - 1);
            double f = span > 0 ? (r - ratio(i - 1)) / span : 1;
            std::uint32_t c0 = argb(i - 1), c1 = argb(i);
            auto mix = [f](std::uint32_t a, std::uint32_t b) {
                return static_cast<std::uint32_t>(std::lround(a + (static_cast<double>(b) - a) * f));
            };
            return pack(mix(chA(c0), chA(c1)), mix(chR(c0), chR(c1)), mix(chG(c0), chG(c1)), mix(chB(c0), chB(c1)));
        }
        return argb(n - 1);
    }
};

using Poly = std::vector<Point>;

// Even-odd scanline fill of device-space polygons, sampled at pixel centres.
void fillPolygons(Canvas& cv, const std::vector<Poly>& polys, const Fill& fill, const ColorTransform* ct,
                  BlendMode mode) {
    double minY = 1e300, maxY = -1e300;
    for (const auto& p : polys)
        for (const auto& q : p) {
            minY = std::min(minY, q.y);
            maxY = std::max(maxY, q.y);
        }
    // Holds when there are no points at all, as the starting values are then untouched.
    if (minY > maxY) return;
    int y0 = std::max(cv.clip.y0, static_cast<int>(std::floor(std::max(minY, -1e9))));
    int y1 = std::min(cv.clip.y1, static_cast<int>(std::ceil(std::min(maxY, 1e9))) + 1);
    std::vector<double> xs;
    for (int y = y0; y < y1; ++y) {
        double yc = y + 0.5;
        xs.clear();
        for (const auto& p : polys) {
            std::size_t n = p.size();
            if (n < 2) continue;
            for (std::size_t i = 0; i < n; ++i) {
                const Point& a = p[i];
                const Point& b = p[(i + 1) % n];
                // An edge counts only if its ends fall on different sides, with an end exactly on
                // the line belonging to the first side. A vertex shared by two edges that pass
                // through the line is thus counted once, and horizontal edges are dropped before
                // the division by b.y - a.y.
                if ((a.y <= yc) == (b.y <= yc)) continue;
                xs.push_back(a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y));
            }
        }
        std::sort(xs.begin(), xs.end());
        for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
            // Gives the first pixel whose centre is at or right of the crossing. Crossings at 1.5
            // and 3.5 give from = 1 and to = 3, so pixels 1 and 2 are painted and a shape starting
            // at 3.5 takes over without overlap.
            int from = std::max(cv.clip.x0, static_cast<int>(std::ceil(std::clamp(xs[i] - 0.5, -1e9, 1e9))));
            int to = std::min(cv.clip.x1, static_cast<int>(std::ceil(std::clamp(xs[i + 1] - 0.5, -1e9, 1e9))));
            for (int x = from; x < to; ++x) cv.put(x, y, fill.at(x + 0.5, yc), ct, mode);
        }
    }
}

// The square root of the area scale, a single figure for uneven scaling too: 2 by 8 gives 4. It
// sizes line thickness and the number of points on ellipses.
double matrixScale(const Matrix& m) { return std::sqrt(std::abs(m.a * m.d - m.b * m.c)); }

struct Stroke {
    Point a, b;
    double thickness;  // device pixels
    std::uint32_t color;
};

// Replays one command list in order. Path commands add to _current, _polys and _strokes, and flush
// paints and empties them. Anything that changes how waiting paths would look must therefore flush
// first.
class GraphicsPlayer {
public:
    GraphicsPlayer(Canvas& cv, const Matrix& m, const ColorTransform& ct, BlendMode mode)
        : _cv(cv), _m(m), _ct(ct), _mode(mode), _baseMode(mode) {
        _inv = m;
        _inv.invert();
        _ctp = ct.isIdentity() ? nullptr : &_ct;
    }

    void play(const Graphics& g) {
        for (const auto& cmd : g.commands()) std::visit([this](const auto& c) { on(c); }, cmd);
        // Paints a fill or lines that the list left open.
        flush();
    }

private:
    Point dev(double x, double y) const { return _m.transformPoint({x, y}); }

    // Paths gathered so far belong to the old fill and must be painted before it is replaced.
    void beginFillWith(Fill f) {
        flush();
        _fill = std::move(f);
    }

    void on(const Graphics::BeginFill& c) {
        Fill f;
        f.kind = Fill::SOLID;
        // The colour must have its top byte clear, as alpha is merged in with an OR: alpha 0.5 and
        // 0x00FF00 give 0x8000FF00.
        f.color = (to8(c.alpha) << 24) | c.color;
        beginFillWith(std::move(f));
    }
    void on(const Graphics::BeginBitmapFill& c) {
        Fill f;
        f.kind = Fill::BITMAP;
        f.bitmap = c.bitmap;
        f.repeat = c.repeat;
        f.smooth = c.smooth;
        // The fill's own matrix leads to drawing space and _m on to the device. Joined in that
        // order and inverted, they take a device pixel back to a texel. The gradient and shader
        // fills below do the same.
        Matrix toDevice = c.matrix.value_or(Matrix());
        toDevice.concat(_m);
        toDevice.invert();
        f.toFill = toDevice;
        beginFillWith(std::move(f));
    }
    void on(const Graphics::BeginGradientFill& c) {
        Fill f;
        f.kind = Fill::GRADIENT;
        f.gradient = &c;
        Matrix toDevice = c.matrix.value_or(Matrix());
        toDevice.concat(_m);
        toDevice.invert();
        f.toFill = toDevice;
        beginFillWith(std::move(f));
    }
    void on(const Graphics::BeginShaderFill& c) {
        Fill f;
        f.kind = Fill::BITMAP;
        f.shader = c.state;
        // Without a state the bitmap stays null, and Fill::at then gives transparent pixels.
        if (c.state) {
            f.bitmap = c.state->bitmap.input;
            f.smooth = c.state->bitmap.smoothing;
            f.repeat = c.state->bitmap.repeat;
        }
        Matrix toDevice = c.matrix.value_or(Matrix());
        toDevice.concat(_m);
        toDevice.invert();
        f.toFill = toDevice;
        beginFillWith(std::move(f));
    }
    void on(const Graphics::EndFill&) {
        flush();
        _fill = Fill();
    }
    // Needs no flush: each stroke keeps the thickness and colour in force when it was recorded. An
    // absent thickness turns lines off, while 0 still draws a line one pixel wide.
    void on(const Graphics::LineStyle& c) {
        _lineOn = c.thickness.has_value();
        _lineThickness = c.thickness.value_or(0);
        _lineColor = (to8(c.alpha) << 24) | c.color;
    }
    void on(const Graphics::MoveTo& c) {
        closeSubpath();
        _pen = {c.x, c.y};
        _current.push_back(dev(c.x, c.y));
    }
    void lineToLocal(double x, double y) {
        // After a flush or a finished shape no subpath is open, so a new one starts where the pen
        // was left.
        if (_current.empty()) _current.push_back(dev(_pen.x, _pen.y));
        Point a = _current.back();
        Point b = dev(x, y);
        _current.push_back(b);
        stroke(a, b);
        _pen = {x, y};
    }
    void on(const Graphics::LineTo& c) { lineToLocal(c.x, c.y); }
    void on(const Graphics::CurveTo& c) {
        // Copied because lineToLocal moves _pen on every step, while the curve formula needs the
        // original start point.
        Point p0 = _pen;
        double len = Point::distance(dev(p0.x, p0.y), dev(c.controlX, c.controlY)) +
                     Point::distance(dev(c.controlX, c.controlY), dev(c.anchorX, c.anchorY));
        // The length by way of the control point is never less than the curve's own, so segments
        // average at most about 2 device pixels until the limit of 64 is reached. A length of 100
        // gives 50 segments.
        int n = std::clamp(static_cast<int>(std::ceil(len / 2)), 2, 64);
        for (int i = 1; i <= n; ++i) {
            double t = static_cast<double>(i) / n, u = 1 - t;
            lineToLocal(u * u * p0.x + 2 * u * t * c.controlX + t * t * c.anchorX,
                        u * u * p0.y + 2 * u * t * c.controlY + t * t * c.anchorY);
        }
    }
    // Adds a complete polygon and strokes its closing edge as well, which a path made with lineTo
    // does not get. The pen stays where it was.
    void shape(const std::vector<Point>& local) {
        closeSubpath();
        Poly p;
        for (const auto& q : local) p.push_back(dev(q.x, q.y));
        for (std::size_t i = 0; i < p.size(); ++i) stroke(p[i], p[(i + 1) % p.size()]);
        _polys.push_back(std::move(p));
    }
    void ellipsePoints(double cx, double cy, double rx, double ry, std::vector<Point>& out, double from = 0,
                       double to = 2 * std::numbers::pi, bool closed = true) {
        double rDev = std::max(std::abs(rx), std::abs(ry)) * matrixScale(_m);
        // A radius of 10 device pixels gives 36 points for a full turn. An arc takes its share of
        // these, with at least two steps.
        int n = std::clamp(static_cast<int>(std::ceil(rDev * 2)) + 16, 16, 720);
        int steps = std::max(2, static_cast<int>(std::ceil(n * (to - from) / (2 * std::numbers::pi))));
        // On a closed ellipse the end point equals the first and is left out. An open arc keeps
        // both ends, which the round rectangle needs to join its corners.
        int last = closed ? steps - 1 : steps;
        for (int i = 0; i <= last; ++i) {
            double a = from + (to - from) * i / steps;
            out.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
        }
    }
    void on(const Graphics::DrawRect& c) {
        shape({{c.x, c.y}, {c.x + c.width, c.y}, {c.x + c.width, c.y + c.height}, {c.x, c.y + c.height}});
    }
    void on(const Graphics::DrawRoundRect& c) {
        // The ellipse sizes are diameters, and each radius is held to half the side: width 100
        // with ellipseWidth 300 gives 50.
        double rx = std::min(std::abs(c.ellipseWidth) / 2, std::abs(c.width) / 2);
        double ry = std::min(std::abs(c.ellipseHeight) / 2, std::abs(c.height) / 2);
        if (rx <= 0 || ry <= 0) {
            on(Graphics::DrawRect{c.x, c.y, c.width, c.height});
            return;
        }
        const double pi = std::numbers::pi;
        std::vector<Point> pts;
        // The corners run top right, bottom right, bottom left, top left, with y pointing down.
        // The straight sides arise from joining the end of one arc to the start of the next.
        ellipsePoints(c.x + c.width - rx, c.y + ry, rx, ry, pts, -pi / 2, 0, false);
        ellipsePoints(c.x + c.width - rx, c.y + c.height - ry, rx, ry, pts, 0, pi / 2, false);
        ellipsePoints(c.x + rx, c.y + c.height - ry, rx, ry, pts, pi / 2, pi, false);
        ellipsePoints(c.x + rx, c.y + ry, rx, ry, pts, pi, 1.5 * pi, false);
        shape(pts);
    }
    void on(const Graphics::DrawCircle& c) {
        std::vector<Point> pts;
        ellipsePoints(c.x, c.y, c.radius, c.radius, pts);
        shape(pts);
    }
    void on(const Graphics::DrawEllipse& c) {
        std::vector<Point> pts;
        ellipsePoints(c.x + c.width / 2, c.y + c.height / 2, c.width / 2, c.height / 2, pts);
        shape(pts);
    }
    void on(const Graphics::DrawTriangles& c);
    void on(const Graphics::DrawQuads& c);
    void on(const Graphics::OverrideBlendMode& c) {
        // Waiting paths must be painted in the old mode. An absent mode goes back to the one the
        // player was built with.
        flush();
        _mode = c.blendMode.value_or(_baseMode);
    }

    void stroke(const Point& a, const Point& b) {
        if (!_lineOn) return;
        double t = std::max(1.0, _lineThickness * matrixScale(_m));
        _strokes.push_back({a, b, t, _lineColor});
    }
    void closeSubpath() {
        // Fewer than three points enclose no area. Their lines are already in _strokes and are
        // still drawn.
        if (_current.size() >= 3) _polys.push_back(_current);
        _current.clear();
    }
    // Paints the fill first and the lines over it, then empties both lists. The fill itself is
    // kept, so later paths can go on using it.
    void flush() {
        closeSubpath();
        if (_fill.kind != Fill::NONE && !_polys.empty()) fillPolygons(_cv, _polys, _fill, _ctp, _mode);
        _polys.clear();
        for (const auto& s : _strokes) {
            double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
            double len = std::sqrt(dx * dx + dy * dy);
            // A segment without length has no direction, and the next line would divide by zero.
            if (len == 0) continue;
            // The offset is half the thickness at right angles to the line. From (0, 5) to (10, 5)
            // with thickness 2 it is 1 in y, giving a box from y = 4 to 6. Each segment is filled
            // separately, so crossing lines do not cancel out under the even-odd rule.
            double nx = -dy / len * s.thickness / 2, ny = dx / len * s.thickness / 2;
            Fill solid;
            solid.kind = Fill::SOLID;
            solid.color = s.color;
            fillPolygons(_cv, {{{s.a.x + nx, s.a.y + ny}, {s.b.x + nx, s.b.y + ny}, {s.b.x - nx, s.b.y - ny},
                                {s.a.x - nx, s.a.y - ny}}},
                         solid, _ctp, _mode);
        }
        _strokes.clear();
    }

    Canvas& _cv;
    Matrix _m;
    Matrix _inv;
    ColorTransform _ct;
    // Null for an identity transform, so put can skip it. Otherwise it points into this same
    // object, which must therefore not be copied.
    const ColorTransform* _ctp = nullptr;
    BlendMode _mode;
    BlendMode _baseMode;
    Fill _fill;
    bool _lineOn = false;
    double _lineThickness = 0;
    std::uint32_t _lineColor = 0;
    // The pen is in drawing coordinates, whereas the paths and strokes below are already in device
    // space.
    Point _pen;
    Poly _current;
    std::vector<Poly> _polys;
    std::vector<Stroke> _strokes;
};

// Paints each triangle at once with the current fill and draws no lines. Texture coordinates place
// the bitmap if there are enough of them; otherwise the fill's own matrix does.
void GraphicsPlayer::on(const Graphics::DrawTriangles& c) {
    if (_fill.kind == Fill::NONE) return;
    std::size_t nv = c.vertices.size() / 2;
    std::vector<Point> p(nv);
    for (std::size_t i = 0; i < nv; ++i) p[i] = dev(c.vertices[2 * i], c.vertices[2 * i + 1]);
    // Three numbers per vertex are assumed only on an exact match: with 4 vertices, 12 numbers
    // mean three each and 8 mean two. The third number is not used.
    std::size_t uvStride = c.uvtData.size() >= nv * 3 && nv > 0 && c.uvtData.size() % 3 == 0 &&
                                   c.uvtData.size() / 3 == nv
                               ? 3
                               : 2;
    bool textured = _fill.kind == Fill::BITMAP && _fill.bitmap && _fill.bitmap->width() > 0 &&
                    c.uvtData.size() >= nv * uvStride;
    // An incomplete last triangle is dropped, so 8 indices draw two triangles. Without indices the
    // vertices are taken three at a time in order.
    std::size_t nIdx = c.indices.empty() ? nv - nv % 3 : c.indices.size() - c.indices.size() % 3;
    for (std::size_t t = 0; t < nIdx; t += 3) {
        std::size_t id[3];
        bool ok = true;
        for (int k = 0; k < 3; ++k) {
            long v = c.indices.empty() ? static_cast<long>(t + k) : c.indices[t + k];
            if (v < 0 || static_cast<std::size_t>(v) >= nv) ok = false;
            id[k] = static_cast<std::size_t>(v < 0 ? 0 : v);
        }
        if (!ok) continue;
        const Point &a = p[id[0]], &b = p[id[1]], &d = p[id[2]];
        // Twice the signed area. Dividing by it makes the weights below positive inside the
        // triangle for either winding, and a zero area must be skipped before that.
        double area = (b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x);
        if (area == 0 || !std::isfinite(area)) continue;
        int x0 = std::max(_cv.clip.x0, static_cast<int>(std::floor(std::max(std::min({a.x, b.x, d.x}), -1e9))));
        int x1 = std::min(_cv.clip.x1, static_cast<int>(std::ceil(std::min(std::max({a.x, b.x, d.x}), 1e9))));
        int y0 = std::max(_cv.clip.y0, static_cast<int>(std::floor(std::max(std::min({a.y, b.y, d.y}), -1e9))));
        int y1 = std::min(_cv.clip.y1, static_cast<int>(std::ceil(std::min(std::max({a.y, b.y, d.y}), 1e9))));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                double cx = x + 0.5, cy = y + 0.5;
                // The weights of a, b and d at the pixel centre add up to 1, and a negative one
                // means the centre is outside. The same weights then mix the texture coordinates.
                double w0 = ((d.x - b.x) * (cy - b.y) - (d.y - b.y) * (cx - b.x)) / area;
                double w1 = ((a.x - d.x) * (cy - d.y) - (a.y - d.y) * (cx - d.x)) / area;
                double w2 = 1 - w0 - w1;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                std::uint32_t s;
                if (textured) {
                    double u = w0 * c.uvtData[id[0] * uvStride] + w1 * c.uvtData[id[1] * uvStride] +
                               w2 * c.uvtData[id[2] * uvStride];
                    double v = w0 * c.uvtData[id[0] * uvStride + 1] + w1 * c.uvtData[id[1] * uvStride + 1] +
                               w2 * c.uvtData[id[2] * uvStride + 1];
                    const auto& bmp = *_fill.bitmap;
                    s = sample(bmp, u * bmp.width(), v * bmp.height(), _fill.smooth, _fill.repeat, 0, 0, bmp.width(),
                               bmp.height());
                } else {
                    s = _fill.at(cx, cy);
                }
                _cv.put(x, y, s, _ctp, _mode);
            }
    }
}

// The quad shader's colour of one texel (straight in, straight out).
std::uint32_t shadeQuad(std::uint32_t texel, const GraphicsShader& shader, std::size_t quad, double canvasAlpha) {
    const auto& params = shader.parameters();
    auto flag = [&](const char* name) {
        auto it = params.find(name);
        return it != params.end() && !it->second.value.empty() && it->second.value[0] != 0;
    };
    auto value = [&](const char* name, std::size_t index, double fallback) {
        auto it = params.find(name);
        if (it == params.end() || index >= it->second.value.size()) return fallback;
        return it->second.value[index];
    };
    if (!flag("hasTransform")) return texel;
    double a = chA(texel) / 255.0;
    // A fully transparent texel stays so, before an offset could give it alpha.
    if (a == 0) return 0;
    double alphaV = canvasAlpha * value("alpha", quad * 4, 1);
    double c[4] = {chR(texel) / 255.0, chG(texel) / 255.0, chB(texel) / 255.0, a};  // straight
    if (flag("hasColorTransform")) {
        for (int k = 0; k < 4; ++k) {
            double mul = value("colorMultiplier", quad * 16 + static_cast<std::size_t>(k), 1);
            double off = value("colorOffset", quad * 16 + static_cast<std::size_t>(k), 0) / 255.0;
            // Offsets are scaled from 0..255 first: 0.5 with multiplier 0.5 and offset 51 gives
            // 0.25 + 0.2 = 0.45.
            c[k] = std::clamp(off + c[k] * mul, 0.0, 1.0);
        }
        if (c[3] <= 0) return 0;
    }
    // Premultiplied result × alphaV, back to straight: only alpha scales.
    return pack(to8(c[3] * alphaV), to8(c[0]), to8(c[1]), to8(c[2]));
}

void GraphicsPlayer::on(const Graphics::DrawQuads& c) {
    if (_fill.kind != Fill::BITMAP || !_fill.bitmap || _fill.bitmap->width() == 0) return;
    const BitmapData& bmp = *_fill.bitmap;
    std::size_t nRects = c.rects.size() / 4;
    std::size_t nQuads = c.indices.empty() ? nRects : c.indices.size();
    // Numbers per quad in transforms, judged by length: for 3 quads, 18 or more are full matrices
    // and 6 to 17 are x, y offsets. With fewer, the quads are placed by _m alone.
    std::size_t per = 0;
    if (nQuads > 0 && c.transforms.size() >= nQuads * 6) per = 6;
    else if (nQuads > 0 && c.transforms.size() >= nQuads * 2) per = 2;
    for (std::size_t q = 0; q < nQuads; ++q) {
        long ri = c.indices.empty() ? static_cast<long>(q) : c.indices[q];
        // Skipping a quad does not shift the rest, since transforms and shader parameters are
        // found by q and not by the rectangle's index.
        if (ri < 0 || static_cast<std::size_t>(ri) >= nRects) continue;
        const double* r = &c.rects[static_cast<std::size_t>(ri) * 4];
        double w = r[2], h = r[3];
        if (w <= 0 || h <= 0) continue;
        Matrix m;
        if (per == 6) {
            const double* t = &c.transforms[q * 6];
            m = Matrix(t[0], t[1], t[2], t[3], t[4], t[5]);
        } else if (per == 2) {
            m.tx = c.transforms[q * 2];
            m.ty = c.transforms[q * 2 + 1];
        }
        m.concat(_m);
        if (m.a * m.d - m.b * m.c == 0) continue;
        Matrix inv = m;
        inv.invert();
        Clip area = _cv.clip.cut(m.transformRect({0, 0, w, h}));
        // Sampling is clamped to the quad's own rectangle, so smoothing at its edge does not pull
        // in neighbouring images from the same bitmap.
        int rx0 = std::max(0, static_cast<int>(std::floor(r[0]))), ry0 = std::max(0, static_cast<int>(std::floor(r[1])));
        int rx1 = std::min(bmp.width(), static_cast<int>(std::ceil(r[0] + w)));
        int ry1 = std::min(bmp.height(), static_cast<int>(std::ceil(r[1] + h)));
        if (rx1 <= rx0 || ry1 <= ry0) continue;
        for (int y = area.y0; y < area.y1; ++y)
            for (int x = area.x0; x < area.x1; ++x) {
                Point l = inv.transformPoint({x + 0.5, y + 0.5});
                // The box in area can be larger than a rotated quad, so each centre is tested in
                // the quad's own space. The right and bottom edges are excluded, and NaN fails
                // too.
                if (!(l.x >= 0 && l.y >= 0 && l.x < w && l.y < h)) continue;
                std::uint32_t s = sample(bmp, r[0] + l.x, r[1] + l.y, _fill.smooth, false, rx0, ry0, rx1, ry1);
                if (_fill.shader) {
                    s = shadeQuad(s, *_fill.shader, q, _ct.alphaMultiplier);
                    // shadeQuad has been given the drawing's alpha, so no transform is passed
                    // here; it would apply that alpha a second time.
                    _cv.put(x, y, s, nullptr, _mode);
                } else {
                    _cv.put(x, y, s, _ctp, _mode);
                }
            }
    }
}

// Draws one object and then its children in list order, so later ones land on top. The matrix and
// colour transform must already include the object's own; the recursion below adds them for each
// child. Clip and matrix are copies, so changes made here reach descendants but not siblings.
void renderNode(BitmapData& target, const DisplayObject& obj, Matrix m, const ColorTransform& ct, BlendMode mode,
                Clip clip, bool smoothing) {
    if (const auto& sr = obj.scrollRect()) {
        // The window lies at the object's own origin, so the clip is cut before the shift is
        // added. With a scroll x of 10, local point 10 then appears at 0. Under rotation the clip
        // is the bounding box of the window.
        clip = clip.cut(m.transformRect({0, 0, sr->width, sr->height}));
        Matrix shifted(1, 0, 0, 1, -sr->x, -sr->y);
        shifted.concat(m);
        m = shifted;
    }
    if (clip.empty()) return;
    Rectangle clipRect(clip.x0, clip.y0, clip.x1 - clip.x0, clip.y1 - clip.y0);
    if (const auto* bitmap = dynamic_cast<const Bitmap*>(&obj)) {
        if (bitmap->bitmapData())
            target.draw(*bitmap->bitmapData(), m, ct, mode, clipRect, smoothing || bitmap->smoothing);
    }
    if (const auto* sprite = dynamic_cast<const Sprite*>(&obj)) {
        Canvas cv{target, clip};
        GraphicsPlayer(cv, m, ct, mode).play(*sprite->graphics());
    }
    obj.renderContent(target, m, ct, mode, clipRect, smoothing);
    if (const auto* container = dynamic_cast<const DisplayObjectContainer*>(&obj)) {
        for (const auto& child : container->children()) {
            if (!child->visible()) continue;
            Matrix cm = child->transformMatrix();
            // The child's matrix applies first and the parent's after it.
            cm.concat(m);
            ColorTransform own = child->colorTransform();
            own.alphaMultiplier *= child->alpha();
            ColorTransform combined = ct;
            combined.concat(own);
            // A child without a blend mode of its own takes over its parent's.
            renderNode(target, *child, cm, combined, child->blendMode().value_or(mode), clip, smoothing);
        }
    }
}

}  // namespace

// Position, alpha, visibility and blend mode of the source itself are not looked up here or in
// renderNode; the arguments stand in for them. Its scrollRect does apply.
void DisplayRasterizer::drawDisplayObject(BitmapData& target, const DisplayObject& source, const Matrix& matrix,
                                         const ColorTransform& colorTransform, OptionalBlendMode blendMode,
                                         const std::optional<Rectangle>& clipRect, bool smoothing) {
    Clip clip = clipOf(target, clipRect);
    if (clip.empty()) return;
    renderNode(target, source, matrix, colorTransform, blendMode.value_or(BlendMode::NORMAL), clip, smoothing);
}

void DisplayRasterizer::drawGraphics(BitmapData& target, const Graphics& graphics, const Matrix& matrix,
                                    const ColorTransform& colorTransform, OptionalBlendMode blendMode,
                                    const std::optional<Rectangle>& clipRect) {
    Canvas cv{target, clipOf(target, clipRect)};
    if (cv.clip.empty()) return;
    GraphicsPlayer(cv, matrix, colorTransform, blendMode.value_or(BlendMode::NORMAL)).play(graphics);
}

}  // namespace platform
