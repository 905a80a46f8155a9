/*
 * Records drawing calls as a list of commands and works out the box that the list covers. The
 * drawing methods append through add(), which also raises the version number. Shader fills store a
 * frozen copy of the shader's state; clear() takes back the copies that nobody else holds, and
 * beginShaderFill refills those before it makes new ones. bounds() replays the list in order,
 * carrying the line width and pen position from one command to the next, so the order of calls
 * affects its result.
 */
#include "platform/display/Graphics.h"

#include "lang/ClassInfo.h"
#include "platform/display/BitmapData.h"
#include "platform/display/GraphicsShader.h"

#include <algorithm>
#include <cmath>

namespace platform {

LANG_DEFINE_CLASS(Graphics, "platform.Graphics", nullptr)

void Graphics::add(Command c) {
    _commands.push_back(std::move(c));
    ++_version;
}

void Graphics::clear() {
    for (auto& c : _commands) {
        // Gives null for the other kinds of command, which hold no snapshot to save. A use count
        // above 1 means that someone else, such as a copy of the command list, still reads the
        // snapshot, and refilling it would change their drawing.
        auto* fill = std::get_if<BeginShaderFill>(&c);
        // A snapshot nobody else holds serves the next shader fill.
        if (!fill || !fill->state || fill->state.use_count() != 1) continue;
        // The object was created non-const by snapshot(), so casting const away to refill it is
        // well defined.
        auto state = std::const_pointer_cast<GraphicsShader>(std::move(fill->state));
        // Without this, a waiting spare would keep its bitmap and shared arrays alive long after
        // the drawing is gone.
        state->releaseReferences();
        _spareStates.push_back(std::move(state));
    }
    _commands.clear();
    ++_version;
}

void Graphics::beginFill(std::uint32_t color, double alpha) {
    // Bits above the low 24 are dropped, so 0xFF336699 is stored as 0x336699; an alpha of 1.5
    // becomes 1.
    add(BeginFill{color & 0xFFFFFF, std::clamp(alpha, 0.0, 1.0)});
}

void Graphics::beginBitmapFill(const std::shared_ptr<BitmapData>& bitmap, std::optional<Matrix> matrix,
                               bool repeat, bool smooth) {
    // The matrix is copied, but the bitmap is held by pointer: the command keeps it alive until
    // the list lets go of it, and does not copy its pixels.
    add(BeginBitmapFill{bitmap, matrix, repeat, smooth});
}

void Graphics::beginGradientFill(GradientType type, std::vector<std::uint32_t> colors, std::vector<double> alphas,
                                 std::vector<int> ratios, std::optional<Matrix> matrix,
                                 SpreadMethod spreadMethod, InterpolationMethod interpolationMethod,
                                 double focalPointRatio) {
    add(BeginGradientFill{type, std::move(colors), std::move(alphas), std::move(ratios), matrix, spreadMethod,
                          interpolationMethod, focalPointRatio});
}

void Graphics::beginShaderFill(const std::shared_ptr<GraphicsShader>& shader, std::optional<Matrix> matrix) {
    if (!shader) {
        // A null shader is still recorded, with a null state, which is why clear() tests the state
        // before it looks at its use count.
        add(BeginShaderFill{shader, nullptr, matrix});
        return;
    }
    std::shared_ptr<GraphicsShader> state;
    if (_spareStates.empty()) {
        state = shader->snapshot();
    } else {
        state = std::move(_spareStates.back());
        _spareStates.pop_back();
        // The spare may have served a different shader, so its whole state is overwritten here;
        // its old contents do not matter.
        shader->copyStateTo(*state);
    }
    add(BeginShaderFill{shader, std::move(state), matrix});
}

void Graphics::endFill() { add(EndFill{}); }

void Graphics::lineStyle(std::optional<double> thickness, std::uint32_t color, double alpha, bool pixelHinting) {
    // A NaN thickness counts as no line. If it were kept, bounds() would get a NaN padding, which
    // point() does not filter, and the box would stay NaN.
    if (thickness && std::isnan(*thickness)) thickness.reset();
    add(LineStyle{thickness, color & 0xFFFFFF, std::clamp(alpha, 0.0, 1.0), pixelHinting});
}

void Graphics::moveTo(double x, double y) { add(MoveTo{x, y}); }
void Graphics::lineTo(double x, double y) { add(LineTo{x, y}); }
void Graphics::curveTo(double cx, double cy, double ax, double ay) { add(CurveTo{cx, cy, ax, ay}); }
void Graphics::drawRect(double x, double y, double w, double h) { add(DrawRect{x, y, w, h}); }
void Graphics::drawRoundRect(double x, double y, double w, double h, double ew, double eh) {
    add(DrawRoundRect{x, y, w, h, ew, eh});
}
void Graphics::drawCircle(double x, double y, double r) { add(DrawCircle{x, y, r}); }
void Graphics::drawEllipse(double x, double y, double w, double h) { add(DrawEllipse{x, y, w, h}); }

void Graphics::drawTriangles(const std::vector<double>& vertices, const std::vector<int>& indices,
                             const std::vector<double>& uvtData, TriangleCulling culling) {
    // The vertex pointer is set even for an empty vector, since bounds() reads it without a test.
    // Empty optional arrays become null, which means the same and saves an allocation.
    add(DrawTriangles{std::make_shared<const std::vector<double>>(vertices),
                      indices.empty() ? nullptr : std::make_shared<const std::vector<int>>(indices),
                      uvtData.empty() ? nullptr : std::make_shared<const std::vector<double>>(uvtData), culling});
}

void Graphics::drawTriangles(std::shared_ptr<const std::vector<double>> vertices,
                             std::shared_ptr<const std::vector<int>> indices,
                             std::shared_ptr<const std::vector<double>> uvtData, TriangleCulling culling) {
    // Returning before add() keeps the rule that a recorded command has vertices, and leaves the
    // version unchanged.
    if (!vertices) return;
    add(DrawTriangles{std::move(vertices), std::move(indices), std::move(uvtData), culling});
}

void Graphics::drawQuads(const std::vector<double>& rects, const std::vector<int>& indices,
                         const std::vector<double>& transforms) {
    add(DrawQuads{std::make_shared<const std::vector<double>>(rects),
                  indices.empty() ? nullptr : std::make_shared<const std::vector<int>>(indices),
                  transforms.empty() ? nullptr : std::make_shared<const std::vector<double>>(transforms)});
}

void Graphics::drawQuads(std::shared_ptr<const std::vector<double>> rects,
                         std::shared_ptr<const std::vector<int>> indices,
                         std::shared_ptr<const std::vector<double>> transforms) {
    // As with drawTriangles: bounds() dereferences the rectangles without a test, so a null array
    // must not reach the list.
    if (!rects) return;
    add(DrawQuads{std::move(rects), std::move(indices), std::move(transforms)});
}

void Graphics::overrideBlendMode(OptionalBlendMode blendMode) { add(OverrideBlendMode{blendMode}); }

namespace {

// Grows a box around the points it is given. The corner fields mean nothing until `any` is set.
struct BoundsBuilder {
    bool any = false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double pad = 0;  // half the current line thickness

    // The padding is an argument rather than read from `pad`, because triangles and quads pass 0
    // whatever the line style is.
    void point(double x, double y, double p) {
        // One infinite or NaN coordinate would spoil the whole box, so such a point is left out.
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        // The first point sets the box outright; merging it with the initial zeros would pull the
        // origin into the result.
        if (!any) {
            x0 = x - p;
            y0 = y - p;
            x1 = x + p;
            y1 = y + p;
            any = true;
            return;
        }
        x0 = std::min(x0, x - p);
        y0 = std::min(y0, y - p);
        x1 = std::max(x1, x + p);
        y1 = std::max(y1, y + p);
    }
    void rect(double x, double y, double w, double h) {
        point(x, y, pad);
        point(x + w, y + h, pad);
    }
};

}  // namespace

std::optional<Rectangle> Graphics::bounds() const {
    BoundsBuilder b;
    // The pen starts at the origin, so a lineTo with no moveTo before it draws from (0, 0).
    double penX = 0, penY = 0;
    bool penDown = false;  // whether pen position counts (after a drawing move)
    for (const auto& cmd : _commands) {
        std::visit(
            [&](const auto& c) {
                using T = std::decay_t<decltype(c)>;
                if constexpr (std::is_same_v<T, LineStyle>) {
                    // Stays in force for the commands that follow, until the next LineStyle.
                    b.pad = c.thickness ? *c.thickness / 2 : 0;
                } else if constexpr (std::is_same_v<T, MoveTo>) {
                    penX = c.x;
                    penY = c.y;
                    // A move covers nothing by itself; its point is counted when a line or curve
                    // starts from it.
                    penDown = false;
                } else if constexpr (std::is_same_v<T, LineTo>) {
                    // With penDown set, the pen stands on the end of the previous segment, which
                    // has been counted already.
                    if (!penDown) b.point(penX, penY, b.pad);
                    b.point(c.x, c.y, b.pad);
                    penX = c.x;
                    penY = c.y;
                    penDown = true;
                } else if constexpr (std::is_same_v<T, CurveTo>) {
                    if (!penDown) b.point(penX, penY, b.pad);
                    b.point(c.controlX, c.controlY, b.pad);  // the hull holds the curve
                    b.point(c.anchorX, c.anchorY, b.pad);
                    penX = c.anchorX;
                    penY = c.anchorY;
                    penDown = true;
                } else if constexpr (std::is_same_v<T, DrawRect>) {
                    b.rect(c.x, c.y, c.width, c.height);
                } else if constexpr (std::is_same_v<T, DrawRoundRect>) {
                    b.rect(c.x, c.y, c.width, c.height);
                } else if constexpr (std::is_same_v<T, DrawCircle>) {
                    b.rect(c.x - c.radius, c.y - c.radius, 2 * c.radius, 2 * c.radius);
                } else if constexpr (std::is_same_v<T, DrawEllipse>) {
                    b.rect(c.x, c.y, c.width, c.height);
                } else if constexpr (std::is_same_v<T, DrawTriangles>) {
                    const std::vector<double>& vertices = *c.vertices;
                    // Vertices count even if no index uses them. Writing the test as i + 1 < size
                    // skips an odd last number and avoids the unsigned wrap of size - 1 on an
                    // empty array.
                    for (std::size_t i = 0; i + 1 < vertices.size(); i += 2) b.point(vertices[i], vertices[i + 1], 0);
                } else if constexpr (std::is_same_v<T, DrawQuads>) {
                    static const std::vector<int> noIndices;
                    static const std::vector<double> noTransforms;
                    const std::vector<double>& rects = *c.rects;
                    const std::vector<int>& indices = c.indices ? *c.indices : noIndices;
                    const std::vector<double>& transforms = c.transforms ? *c.transforms : noTransforms;
                    // Integer division ignores an incomplete rectangle at the end: 10 numbers make
                    // 2 rectangles.
                    std::size_t nRects = rects.size() / 4;
                    std::size_t nQuads = indices.empty() ? nRects : indices.size();
                    std::size_t per = 0;
                    // The layout is inferred from the array's length, trying the longer form
                    // first. For 3 quads, 18 or more numbers are read as 6 per quad, 6 to 17 as 2
                    // per quad, and fewer are ignored.
                    if (nQuads > 0 && transforms.size() >= nQuads * 6) per = 6;
                    else if (nQuads > 0 && transforms.size() >= nQuads * 2) per = 2;
                    for (std::size_t q = 0; q < nQuads; ++q) {
                        // Must come before the cast below, which would turn a negative index into
                        // a huge one. A skipped quad still uses up its place in `transforms`,
                        // which is addressed by q.
                        if (!indices.empty() && indices[q] < 0) continue;
                        std::size_t r = indices.empty() ? q : static_cast<std::size_t>(indices[q]);
                        if (r >= nRects) continue;
                        // The rectangle's x and y locate it in the bitmap, not in the drawing, so
                        // they play no part here.
                        double w = rects[r * 4 + 2], h = rects[r * 4 + 3];
                        Matrix m;
                        if (per == 6) {
                            const double* t = &transforms[q * 6];
                            m = Matrix(t[0], t[1], t[2], t[3], t[4], t[5]);
                        } else if (per == 2) {
                            m.tx = transforms[q * 2];
                            m.ty = transforms[q * 2 + 1];
                        }
                        // A 16 by 8 quad moved by (5, 7) covers (5, 7) to (21, 15).
                        Rectangle box = m.transformRect({0, 0, w, h});
                        b.point(box.x, box.y, 0);
                        b.point(box.right(), box.bottom(), 0);
                    }
                }
            },
            cmd);
    }
    // Reached by an empty list, and also by one that holds just fills, styles or moves.
    if (!b.any) return std::nullopt;
    return Rectangle(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
}

}  // namespace platform
