#pragma once

#include "platform/display/ColorTransform.h"
#include "platform/display/Matrix.h"
#include "pxl/graphics/tile/PxDrawBaseItem.h"

#include <memory>
#include <optional>
#include <vector>

class PxFrame;
class PxGraphicsShader;

// A batch of textured quads of one graphic, drawn with one shader fill.
// Per quad it keeps the source rectangle (4 numbers), the placement matrix
// (6), and per vertex (4 vertices a quad) the alpha and, while `colored` or
// `hasColorOffsets` is set, the colour multipliers and offsets, laid out as
// the quad drawing and PxGraphicsShader read them.
class PxDrawQuadsItem : public PxDrawBaseItem {
    LANG_CLASS(PxDrawQuadsItem, PxDrawBaseItem)

public:
    // Shader of what was drawn; none: the graphic's own.
    std::shared_ptr<PxGraphicsShader> shader;
    // x, y, width, height per quad, in bitmap pixels.
    std::vector<double> rects;
    // a, b, c, d, tx, ty per quad.
    std::vector<double> transforms;
    // Alpha multiplier per vertex.
    std::vector<double> alphas;
    // Red, green, blue multipliers and 1 per vertex; none until a quad is
    // added while colour is carried.
    std::optional<std::vector<double>> colorMultipliers;
    // Red, green, blue, alpha offsets (0..255) per vertex; made together
    // with `colorMultipliers`.
    std::optional<std::vector<double>> colorOffsets;

    // Appends one quad: `frame`'s rectangle placed by `matrix`, coloured by
    // `transform` (none: unchanged).
    void addQuad(const PxFrame& frame, const platform::Matrix& matrix, const platform::ColorTransform* transform);

    // Empties the arrays, keeping them and their capacity; `shader` stays.
    void reset() override;
    // Nothing when no quad was added or the camera has no canvas. Otherwise
    // configures the shader (the batch's, else the graphic's, which is made
    // on first use) and records blend mode, shader fill and quads on the
    // canvas: one draw call. The arrays are not copied: the shader fill's
    // per-vertex parameters and the quads share them with the batch, and
    // the canvas reads them when the stage is rendered (before the next
    // frame resets the batch).
    void render(PxCamera& camera) override;

protected:
    PxDrawQuadsItem() = default;
    void init();
};
