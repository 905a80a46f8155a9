#pragma once

#include "platform/display/BlendMode.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/Matrix.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace platform {

class BitmapData;
class DisplayObject;
class Graphics;
class GraphicsShader;
class Stage;

// The display list flattened into draw batches in device pixels, the
// common ground of every renderer: walking the tree, concatenating
// matrices, alphas and colour transforms, turning Graphics commands into
// triangles (ear clipping for paths) and scroll rectangles into clips is
// done once here, so the OpenGL and software backends only rasterise.
//
// Each batch is one draw call with one fill, one blend mode and one clip:
// a list of triangles (3 vertices each, not indexed) or, for the quads of a
// textured drawQuads, the quads themselves, read in place from the command
// and turned into corners by quadCorners(), so that a batch of many sprites
// costs no copy here. A list keeps its storage from one build to the next:
// rebuilding the same kind of picture every frame allocates nothing.
class RenderList {
public:
    enum class FillKind {
        SOLID,    // one premultiplied colour
        TEXTURE,  // a bitmap, through the object's alpha and colour transform
        SHADER,   // a GraphicsShader fill (drawQuads of a camera batch)
    };

    // Device pixels; x1, y1 exclusive.
    struct Clip {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
        bool operator==(const Clip&) const = default;
    };

    // The quads of one drawQuads command (see Graphics::DrawQuads), shared
    // with it, and the matrix from the drawing object's space to device
    // pixels.
    struct Quads {
        std::shared_ptr<const std::vector<double>> rects;
        std::shared_ptr<const std::vector<int>> indices;
        std::shared_ptr<const std::vector<double>> transforms;
        int transformStride = 0;  // 0, 2 or 6 numbers per quad
        Matrix matrix;
        std::size_t count = 0;
    };

    // One quad ready to draw: its corners in device pixels and texture
    // coordinates (fractions of the texture's size), in the order (0, 0),
    // (w, 0), (w, h), (0, h) of its rectangle; drawn as the triangles
    // (0, 1, 2) and (0, 2, 3). `vertex` is the index of its first corner in
    // the shader's per-vertex values (4 per quad, in quad order).
    struct QuadCorners {
        float x[4], y[4], u[4], v[4];
        int vertex;
    };

    struct Batch {
        FillKind kind = FillKind::SOLID;
        // Every mode but LAYER and SHADER, which draw as NORMAL.
        BlendMode blend = BlendMode::NORMAL;
        std::optional<Clip> clip;
        // Triangles: x, y per vertex, device pixels; 3 vertices per
        // triangle. Empty in a quad batch.
        std::vector<float> positions;
        // u, v per vertex as fractions of the texture size (not SOLID).
        std::vector<float> uvs;
        // Per vertex: which vertex of the drawing command it came from
        // (the vertex index for drawTriangles and paths), to pick the
        // shader's per-vertex values (SHADER).
        std::vector<int> sourceVertex;
        // A quad batch (TEXTURE or SHADER fill of drawQuads): its quads.
        Quads quads;
        // SOLID: premultiplied RGBA, 0..1, alpha and colour transform
        // already applied.
        std::array<float, 4> color{0, 0, 0, 0};
        // TEXTURE and SHADER: the sampled bitmap (its pixels are not
        // premultiplied; renderers premultiply).
        std::shared_ptr<BitmapData> texture;
        bool smoothing = false;
        bool repeat = false;
        // The drawn object's concatenated alpha and colour transform.
        double alpha = 1;
        ColorTransform colorTransform;
        bool hasColorTransform = false;
        // SHADER: the shader's state when its fill began.
        std::shared_ptr<const GraphicsShader> shader;

        bool isQuads() const { return quads.count > 0; }
    };

    // Flattens the stage: device space is stage space.
    void build(const Stage& stage);
    // Flattens `root` as if it were at the top of a display list, through
    // `matrix` (root space to device pixels), an extra colour transform and
    // an optional clip: what drawing an object into a bitmap needs. The
    // root's own position is not applied, its scale, alpha and colour
    // transform not either (as when a display object is drawn into a
    // bitmap); `root`'s visibility is ignored. `blendMode` is the mode of
    // the whole drawing (children with their own mode keep theirs);
    // `smoothing` makes every drawn Bitmap sample bilinearly.
    void build(const DisplayObject& root, const Matrix& matrix, const std::optional<ColorTransform>& colorTransform,
               std::optional<Clip> clip, OptionalBlendMode blendMode = std::nullopt, bool smoothing = false);

    // The pixels whose centres lie inside `r` (device pixels).
    static Clip clipOf(const Rectangle& r);

    std::span<const Batch> batches() const { return {_batches.data(), _used}; }
    // Empties the list and lets go of what its batches held (bitmaps,
    // shader states, shared quad arrays); the storage stays for reuse.
    void clear();

    // Quad `q` of a quad batch; false when it is not drawn (its rectangle
    // index is out of range).
    static bool quadCorners(const Batch& batch, std::size_t q, QuadCorners& out);

    // The straight-alpha colour (r, g, b 0..255, alpha 0..1) through a
    // colour transform, premultiplied, as the SOLID fills carry it.
    static std::array<float, 4> premultipliedColor(std::uint32_t rgb, double alpha, const ColorTransform& ct,
                                                   double objectAlpha);

private:
    struct State {
        Matrix matrix;
        ColorTransform colorTransform;
        double alpha = 1;
        std::optional<BlendMode> blend;
        std::optional<Clip> clip;
        bool smoothing = false;  // Bitmaps sample bilinearly whatever their own setting
    };
    void walk(const DisplayObject& obj, const State& parent, bool isRoot);
    void drawGraphics(const Graphics& g, const State& s);
    // A bitmap at the object's origin, pixel for pixel before the matrix.
    void drawBitmap(const std::shared_ptr<BitmapData>& data, bool smoothing, const State& s);
    Batch& newBatch(FillKind kind, const State& s, std::optional<BlendMode> overrideBlend);
    void dropLastBatch();
    // A path of the current fill, emptied, reusing earlier storage.
    std::vector<Point>& newPath();

    std::vector<Batch> _batches;
    std::size_t _used = 0;
    // Scratch of drawGraphics, kept between builds: subpaths of the current
    // fill (the first _pathCount), line segments, the closed paths' indices
    // and the triangulation's output and working ring.
    std::vector<std::vector<Point>> _paths;
    std::size_t _pathCount = 0;
    std::vector<std::pair<Point, Point>> _strokes;
    std::vector<std::size_t> _closed;
    std::vector<int> _triangles;
    std::vector<int> _ring;
};

}  // namespace platform
