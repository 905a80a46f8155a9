#pragma once

#include "platform/BlendMode.h"
#include "platform/ColorTransform.h"
#include "platform/Matrix.h"
#include "platform/Rectangle.h"

#include <array>
#include <memory>
#include <optional>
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
// Each batch is one draw call: a list of triangles (3 vertices each, not
// indexed) with one fill, one blend mode and one clip.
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

    struct Batch {
        FillKind kind = FillKind::SOLID;
        // NORMAL, ADD, MULTIPLY, SCREEN or SUBTRACT; every other mode
        // arrives here as NORMAL.
        BlendMode blend = BlendMode::NORMAL;
        std::optional<Clip> clip;
        // x, y per vertex, device pixels; 3 vertices per triangle.
        std::vector<float> positions;
        // u, v per vertex as fractions of the texture size (not SOLID).
        std::vector<float> uvs;
        // Per vertex: which vertex of the drawing command it came from
        // (quad * 4 + corner for drawQuads, the vertex index for
        // drawTriangles), to pick the shader's per-vertex values (SHADER).
        std::vector<int> sourceVertex;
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

    const std::vector<Batch>& batches() const { return _batches; }
    void clear() { _batches.clear(); }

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

    std::vector<Batch> _batches;
};

}  // namespace platform
