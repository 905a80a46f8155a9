#pragma once

#include "lang/Object.h"
#include "platform/display/BlendMode.h"
#include "platform/display/Matrix.h"
#include "platform/display/Rectangle.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace platform {

class BitmapData;
class GraphicsShader;

// The vector drawing of a sprite, kept as a list of commands. Graphics only
// records: a renderer (OpenGL, or software into a BitmapData) replays the
// list later. Every command copies its arguments, so callers may reuse and
// change their vectors and matrices afterwards; only the drawQuads and
// drawTriangles forms that take shared arrays read them in place when the
// list is rendered.
// clear() keeps the list's storage (and the shader fills' snapshots) for
// the next drawing, so redrawing the same kind of list every frame
// allocates nothing.
//
// Shapes drawn between a begin*Fill and endFill (or the next begin*Fill or
// clear) are filled with that fill; lines use the last lineStyle.
class Graphics : public lang::Object {
    LANG_CLASS(Graphics, lang::Object)
public:
    enum class GradientType { LINEAR, RADIAL };
    enum class SpreadMethod { PAD, REFLECT, REPEAT };
    enum class InterpolationMethod { LINEAR_RGB, RGB };
    enum class TriangleCulling { NONE, POSITIVE, NEGATIVE };

    struct BeginFill {
        std::uint32_t color = 0;  // 0xRRGGBB
        double alpha = 1;
    };
    struct BeginBitmapFill {
        std::shared_ptr<BitmapData> bitmap;
        std::optional<Matrix> matrix;
        bool repeat = true;
        bool smooth = false;
    };
    struct BeginGradientFill {
        GradientType type = GradientType::LINEAR;
        std::vector<std::uint32_t> colors;  // 0xRRGGBB each
        std::vector<double> alphas;         // 0..1 each
        std::vector<int> ratios;            // 0..255 each, ascending
        std::optional<Matrix> matrix;       // the gradient box
        SpreadMethod spreadMethod = SpreadMethod::PAD;
        InterpolationMethod interpolationMethod = InterpolationMethod::RGB;
        double focalPointRatio = 0;
    };
    struct BeginShaderFill {
        std::shared_ptr<GraphicsShader> shader;
        // The shader's parameters and inputs as they were when the fill
        // began; later writes to the shader do not change this draw.
        std::shared_ptr<const GraphicsShader> state;
        std::optional<Matrix> matrix;
    };
    struct EndFill {};
    struct LineStyle {
        // No thickness: no line.
        std::optional<double> thickness;
        std::uint32_t color = 0;
        double alpha = 1;
        bool pixelHinting = false;
    };
    struct MoveTo {
        double x, y;
    };
    struct LineTo {
        double x, y;
    };
    struct CurveTo {
        double controlX, controlY, anchorX, anchorY;
    };
    struct DrawRect {
        double x, y, width, height;
    };
    struct DrawRoundRect {
        double x, y, width, height, ellipseWidth, ellipseHeight;
    };
    struct DrawCircle {
        double x, y, radius;
    };
    struct DrawEllipse {
        double x, y, width, height;
    };
    // Triangles given by vertex (x, y) pairs and indices, three per
    // triangle (null or empty: the vertices in groups of three); uvtData
    // holds texture coordinates (u, v per vertex, or u, v, t) for bitmap
    // fills. `vertices` is never null; the arrays may be shared with the
    // caller (see drawTriangles).
    struct DrawTriangles {
        std::shared_ptr<const std::vector<double>> vertices;
        std::shared_ptr<const std::vector<int>> indices;
        std::shared_ptr<const std::vector<double>> uvtData;
        TriangleCulling culling = TriangleCulling::NONE;
    };
    // Quads of the current (bitmap or shader) fill: `rects` holds x, y,
    // width, height of source rectangles in the fill's bitmap; `indices`
    // picks a rectangle per quad (null or empty: one quad per rectangle, in
    // order); `transforms` places each quad, with 2 (tx, ty) or 6 (a, b, c,
    // d, tx, ty) numbers per quad (null or empty: at the origin). A quad
    // covers (0, 0)-(width, height) of its own space. The arrays are never
    // null for `rects`; they may be shared with the caller (see drawQuads).
    struct DrawQuads {
        std::shared_ptr<const std::vector<double>> rects;
        std::shared_ptr<const std::vector<int>> indices;
        std::shared_ptr<const std::vector<double>> transforms;
    };
    // The blend mode of everything drawn after it.
    struct OverrideBlendMode {
        OptionalBlendMode blendMode;
    };

    using Command = std::variant<BeginFill, BeginBitmapFill, BeginGradientFill, BeginShaderFill, EndFill,
                                 LineStyle, MoveTo, LineTo, CurveTo, DrawRect, DrawRoundRect, DrawCircle,
                                 DrawEllipse, DrawTriangles, DrawQuads, OverrideBlendMode>;

    // Drops every command.
    void clear();

    void beginFill(std::uint32_t color = 0, double alpha = 1);
    void beginBitmapFill(const std::shared_ptr<BitmapData>& bitmap, std::optional<Matrix> matrix = std::nullopt,
                         bool repeat = true, bool smooth = false);
    void beginGradientFill(GradientType type, std::vector<std::uint32_t> colors, std::vector<double> alphas,
                           std::vector<int> ratios, std::optional<Matrix> matrix = std::nullopt,
                           SpreadMethod spreadMethod = SpreadMethod::PAD,
                           InterpolationMethod interpolationMethod = InterpolationMethod::RGB,
                           double focalPointRatio = 0);
    void beginShaderFill(const std::shared_ptr<GraphicsShader>& shader, std::optional<Matrix> matrix = std::nullopt);
    void endFill();
    void lineStyle(std::optional<double> thickness = std::nullopt, std::uint32_t color = 0, double alpha = 1,
                   bool pixelHinting = false);
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double controlX, double controlY, double anchorX, double anchorY);
    void drawRect(double x, double y, double width, double height);
    void drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                       double ellipseHeight);
    void drawCircle(double x, double y, double radius);
    void drawEllipse(double x, double y, double width, double height);
    void drawTriangles(const std::vector<double>& vertices, const std::vector<int>& indices = {},
                       const std::vector<double>& uvtData = {}, TriangleCulling culling = TriangleCulling::NONE);
    // The same without copying: the arrays are read when the list is
    // rendered, so their owner keeps them unchanged until then (null
    // `indices` or `uvtData` as empty ones; null `vertices` draws nothing).
    void drawTriangles(std::shared_ptr<const std::vector<double>> vertices,
                       std::shared_ptr<const std::vector<int>> indices,
                       std::shared_ptr<const std::vector<double>> uvtData,
                       TriangleCulling culling = TriangleCulling::NONE);
    void drawQuads(const std::vector<double>& rects, const std::vector<int>& indices = {},
                   const std::vector<double>& transforms = {});
    // The same without copying: the arrays are read when the list is
    // rendered, so their owner keeps them unchanged until then (null
    // `indices` or `transforms` as empty ones; null `rects` draws nothing).
    void drawQuads(std::shared_ptr<const std::vector<double>> rects, std::shared_ptr<const std::vector<int>> indices,
                   std::shared_ptr<const std::vector<double>> transforms);
    void overrideBlendMode(OptionalBlendMode blendMode);

    const std::vector<Command>& commands() const { return _commands; }
    bool empty() const { return _commands.empty(); }
    // Bumped on every change, so a renderer can tell a list it has seen.
    std::uint64_t version() const { return _version; }

    // The area that the drawing covers, lines included (half their
    // thickness beyond the path); none when nothing is drawn.
    std::optional<Rectangle> bounds() const;

protected:
    void init() { Super::init(); }

private:
    void add(Command c);

    std::vector<Command> _commands;
    std::uint64_t _version = 0;
    // Snapshots of shader fills that the list no longer holds, reused by
    // the next beginShaderFill calls.
    std::vector<std::shared_ptr<GraphicsShader>> _spareStates;
};

}  // namespace platform
