#pragma once

#include "platform/BlendMode.h"
#include "platform/ColorTransform.h"
#include "platform/Matrix.h"
#include "platform/Rectangle.h"

#include <optional>

namespace platform {

class BitmapData;
class DisplayObject;
class Graphics;

// Draws display objects and Graphics command lists into a BitmapData on the
// CPU, pixel by pixel in the bitmap's straight-alpha storage: what
// BitmapData::draw does with a display object. (Windows are drawn by the
// renderers under opengl/ and software/.)
//
// Coverage is decided per pixel centre, without anti-aliasing: a shape
// covers a pixel when the pixel's centre lies inside it (even-odd rule for
// the paths of one fill; a centre on a left or top edge is inside, on a
// right or bottom edge outside). Paths are filled when their fill ends
// (endFill, the next begin*Fill, or the end of the list), then their lines
// are drawn over them. Curves, circles and ellipses are drawn as polygons.
// Colours are computed straight (not premultiplied), transformed by the
// colour transform and combined with the destination by the blend mode.
//
// Shader fills draw their bitmap input. For drawQuads they follow the
// quad shader's arithmetic when the shader state has a true "hasTransform"
// parameter: per-quad "alpha" (1 number per vertex), and, with a true
// "hasColorTransform", "colorMultiplier" and "colorOffset" (4 per vertex,
// offsets 0..255) applied to the un-premultiplied texel and clamped; the
// result is multiplied by the drawing's alpha. Other shader programs are
// not run.
class DisplayRasterizer {
public:
    // See BitmapData::draw(const DisplayObject&, ...).
    static void drawDisplayObject(BitmapData& target, const DisplayObject& source, const Matrix& matrix,
                                  const ColorTransform& colorTransform, OptionalBlendMode blendMode,
                                  const std::optional<Rectangle>& clipRect, bool smoothing);
    // Replays one command list through `matrix` with `colorTransform`
    // (whose alphaMultiplier is the drawing's alpha).
    static void drawGraphics(BitmapData& target, const Graphics& graphics, const Matrix& matrix,
                             const ColorTransform& colorTransform, OptionalBlendMode blendMode,
                             const std::optional<Rectangle>& clipRect);
};

}  // namespace platform
