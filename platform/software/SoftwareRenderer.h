#pragma once

#include "platform/display/CoarseLayer.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/Matrix.h"
#include "platform/display/Rectangle.h"
#include "platform/display/RenderList.h"
#include "platform/display/Renderer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

struct SDL_Window;

namespace platform {

class BitmapData;
class DisplayObject;

namespace software {

// Draws the display list on the CPU into a premultiplied RGBA frame, for
// windows without a GL context (the dummy video driver) and for golden-image
// tests. It rasterises the same RenderList as the OpenGL renderer with the
// same rules, so both give the same picture: pixel centres at half-integers,
// a pixel belongs to a triangle when its centre is inside (top-left rule on
// shared edges), nearest sampling picks the texel under the centre,
// bilinear sampling mixes the four around it, colours are rounded to 8 bits
// after every blend. Every blend mode is drawn (see blendInto in the
// source for the premultiplied forms).
//
// A frame whose layers lie on a coarse grid (a game drawn in 240x135
// pixels and shown four times larger) draws that part in cells and scales
// it once (CoarseLayer), which gives the same picture.
//
// Shader fills cannot run GLSL here: a shader that declares the quad-batch
// switches (`hasTransform`, `hasColorTransform` with per-vertex `alpha`,
// `colorMultiplier`, `colorOffset`) is computed with that arithmetic,
// any other shader as the default textured fill.
class SoftwareRenderer : public Renderer {
public:
    // `window`, when given, is where present() copies the frame (its SDL
    // window surface); without one present() does nothing.
    explicit SoftwareRenderer(SDL_Window* window = nullptr);
    ~SoftwareRenderer() override;

    void render(const Stage& stage) override;
    // Copies the frame to the window's surface and updates the window.
    void present() override;
    // Copies the frame to the window's surface, scaled to its size, without
    // updating the window (the window does that after its frame).
    void copyToWindow();
    std::shared_ptr<BitmapData> readPixels() override;

    // The coarse layer's plan of the last frame rendered.
    const CoarseLayer& layer() const { return _layer; }

    int width() const { return _width; }
    int height() const { return _height; }
    // The frame: premultiplied R, G, B, A bytes per pixel, top row first.
    const std::vector<std::uint8_t>& frame() const { return _frame; }

    // Draws `source` and its children into `target` as a display object is
    // drawn into a bitmap (BitmapData::draw): through `matrix` (source
    // space to target pixels), then `colorTransform` and `blendMode`, only
    // inside `clipRect`, with the same rules as a window frame. The target
    // is blended in premultiplied form; pixels the drawing does not touch
    // keep their exact straight values. `smoothing` makes drawn Bitmaps
    // sample bilinearly; otherwise their own setting holds.
    static void drawObject(BitmapData& target, const DisplayObject& source,
                           const std::optional<Matrix>& matrix = std::nullopt,
                           const std::optional<ColorTransform>& colorTransform = std::nullopt,
                           const std::optional<Rectangle>& clipRect = std::nullopt,
                           OptionalBlendMode blendMode = std::nullopt, bool smoothing = false);

    // Rasterises `list` into a premultiplied RGBA frame of width x height.
    void rasterize(const RenderList& list, std::vector<std::uint8_t>& frame, int width, int height);

    // A premultiplied RGBA texel laid over a premultiplied pixel (NORMAL)
    // in whole numbers: the bytes the general blend's float arithmetic
    // gives, for less.
    static void overByte(const std::uint8_t* source, std::uint8_t* pixel);

private:
    struct Texture {
        std::weak_ptr<BitmapData> source;
        std::uint64_t version = 0;
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;  // premultiplied
    };
    // Which primitives drawBatch draws: all, those of the coarse layer
    // (into its cells), those of its underlay, or the others.
    enum class Pass { ALL, LAYER, DEVICE, UNDER };

    const Texture* texture(const std::shared_ptr<BitmapData>& bitmap);
    // Draws the primitives of batch `index` that the pass takes.
    void drawBatch(const RenderList::Batch& batch, std::size_t index, std::vector<std::uint8_t>& frame, int width,
                   int height);
    // Fills the rows [y0, y1) and columns [x0, x1) of a frame with one
    // premultiplied pixel.
    static void fill(std::vector<std::uint8_t>& frame, int width, int x0, int y0, int x1, int y1,
                     const std::uint8_t (&pixel)[4]);
    // The planned layer drawn into _cells, then scaled onto its region
    // (over an underlay: cells that drew nothing leave the pixels below).
    void drawLayer(const std::uint8_t (&background)[4]);
    void compositeLayer();

    SDL_Window* _window = nullptr;
    int _width = 0;
    int _height = 0;
    std::vector<std::uint8_t> _frame;
    RenderList _list;
    std::unordered_map<const BitmapData*, Texture> _textures;
    CoarseLayer _layer;
    std::vector<std::uint8_t> _cells;
    Pass _pass = Pass::ALL;
};

}  // namespace software
}  // namespace platform
