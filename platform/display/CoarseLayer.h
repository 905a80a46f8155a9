#pragma once

#include "platform/display/RenderList.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace platform {

class BitmapData;

// The part of a frame's drawing that lies on one coarse pixel grid, found
// in a built RenderList, so that a renderer can draw that part at the
// grid's resolution and scale it once, nearest-neighbour, onto the device:
// a game drawn in 240x135 pixels and shown four times larger then costs a
// sixteenth of its fill, plus one copy of the window.
//
// The grid has cells of `scale` x `scale` device pixels. A primitive (a
// quad, or two triangles forming a rectangle) is on the grid when drawing
// it into the cells and scaling the cells up gives exactly the device
// pixels that drawing it directly gives: it is an axis-aligned rectangle
// (turned by quarter turns and flipped at most) whose texels are `scale`
// device pixels wide and high, sampled nearest, and whose edges and texel
// boundaries lie within half a device pixel (less a safety margin against
// the rasterisers' rounding) of the grid's lines, so that every device
// pixel of a cell covers the same texel as the cell's centre. A solid
// rectangle needs only its edges on the grid, or outside the layer's
// region. Sub-pixel places are kept: the grid may be offset by any whole
// number of device pixels, so a picture scrolled by a quarter of a game
// pixel is still drawn in cells, offset by one device pixel; pictures at
// other places stay at the device's resolution.
//
// A large textured rectangle that is not drawn whole in the layer (it lies
// off the grid, or something drawn at the device's resolution before it
// shows through part of it) is cut along blocks of its texels: blocks whose
// texels are all transparent are left out (they draw nothing), and the
// others are drawn in runs, each in the layer when it could be drawn there
// alone. Each part samples the texels the whole rectangle would, and only
// the parts within the clip are kept.
//
// Every renderer draws a planned frame in three steps, which give the same
// picture as drawing every batch in order:
//   1. the layer: a target of `columns` x `rows` cells filled with the
//      background colour, then every primitive and part of the layer,
//      batch by batch, in order;
//   2. the layer scaled onto `region` of the device, replacing its pixels
//      (cell (c, r) covers the device pixels from (originX + c * scale,
//      originY + r * scale), `scale` on each side);
//   3. every other primitive and part, in order, at the device's
//      resolution.
// Something goes to the layer only when nothing drawn before it at the
// device's resolution overlaps it (boxes on a coarse occupancy grid,
// leaving out the transparent blocks of textured rectangles), so moving it
// ahead of those changes nothing. Only batches with the region's clip,
// blend modes that a blend equation expresses, nearest sampling and the
// built-in fill arithmetic take part.
class CoarseLayer {
public:
    // The renderers plan frames while this is true (the default). False
    // draws everything at the device's resolution, as before there was a
    // layer; benchmarks compare the two, and tests check that both give
    // the same picture.
    static bool enabled;

    // How much of a batch the layer takes.
    enum class Share : std::uint8_t { NONE, SOME, ALL };

    // A piece of a cut rectangle: its corners and texture coordinates,
    // with the quad's per-vertex index, and where it is drawn.
    struct Part {
        RenderList::QuadCorners corners;
        bool inLayer = false;
    };

    // Plans `list` for a device of width x height pixels. Afterwards
    // active() tells whether a layer is worth drawing: it takes part only
    // when what it draws covers at least the region's area (the cost of
    // scaling it once), and never while `enabled` is false. Cut rectangles
    // are planned either way (parts()).
    void plan(const RenderList& list, int width, int height);

    bool active() const { return _active; }
    // Device pixels per cell side (2 or more).
    int scale() const { return _scale; }
    // Device position of cell (0, 0)'s top-left corner.
    int originX() const { return _originX; }
    int originY() const { return _originY; }
    int columns() const { return _columns; }
    int rows() const { return _rows; }
    // The device pixels that step 2 replaces: the layer batches' clip
    // within the device.
    const RenderList::Clip& region() const { return _region; }

    Share share(std::size_t batch) const {
        return _active && batch < _batches.size() ? _batches[batch].share : Share::NONE;
    }
    // Whether primitive `primitive` of batch `batch` is drawn whole in the
    // layer: a quad by its index in the batch, a triangle by its index (3
    // vertices each).
    bool inLayer(std::size_t batch, std::size_t primitive) const {
        return _active && flag(batch, primitive) == LAYER;
    }
    // The parts quad `q` of `batch` is drawn in, when it is cut (empty
    // otherwise: the quad is drawn whole). Without an active layer every
    // part is drawn at the device's resolution.
    std::span<const Part> parts(std::size_t batch, std::size_t q) const;

    // Primitives of a batch: its quads, or its triangles.
    static std::size_t primitiveCount(const RenderList::Batch& batch);

    // A run of blocks of texels of one kind: [ua, ub) x [va, vb).
    struct Run {
        int kind;
        double ua, ub, va, vb;
    };

private:
    // What becomes of a primitive.
    static constexpr std::uint8_t DEVICE = 0, LAYER = 1, CUT = 2;

    struct BatchPlan {
        Share share = Share::NONE;
        std::size_t first = 0;  // index of its first primitive in _flags
        std::size_t count = 0;
    };
    // One rectangle of a batch: its box in device pixels and the texel
    // position at each corner (texels, not fractions), in the order (x0,
    // y0), (x1, y0), (x0, y1), (x1, y1); `textured` false for a solid fill.
    struct Rect {
        float x0, y0, x1, y1;
        double tu[4], tv[4];
        bool textured;
    };
    // The grid a rectangle would be drawn on: its scale and offsets.
    struct Grid {
        int scale = 0, offsetX = 0, offsetY = 0;
        bool operator==(const Grid&) const = default;
    };
    // Per bitmap, which blocks of texels hold a texel that is not fully
    // transparent; kept while the bitmap and its version last.
    struct Opacity {
        std::weak_ptr<BitmapData> source;
        std::uint64_t version = 0;
        int columns = 0, rows = 0;
        std::vector<std::uint8_t> visible;
    };
    // A grid (with the clip it is drawn in) and the area on it.
    struct Candidate {
        Grid grid;
        std::optional<RenderList::Clip> clip;
        double area = 0;
    };
    // The cut of one quad: its index in _flags and its parts.
    struct Cut {
        std::size_t primitive;
        std::size_t first, count;
    };

    std::uint8_t flag(std::size_t batch, std::size_t primitive) const {
        if (batch >= _batches.size()) return DEVICE;
        const BatchPlan& p = _batches[batch];
        return primitive < p.count ? _flags[p.first + primitive] : DEVICE;
    }

    static bool batchTakesPart(const RenderList::Batch& batch);
    // A quad's size and shape, read from its matrix alone (no corners):
    // its area in device pixels, and whether its texels are whole device
    // pixels of 2 or more on each side, axis-aligned.
    struct QuadShape {
        double area = 0;
        bool whole = false;
    };
    static bool quadShape(const RenderList::Batch& batch, std::size_t q, QuadShape& out);
    // The rectangle of quad `q`, or of the triangles t and t + 1; false
    // when it is none (not axis-aligned, corners not shared, texels not
    // mapped affinely).
    static bool quadRect(const RenderList::Batch& batch, std::size_t q, Rect& out);
    static bool triangleRect(const RenderList::Batch& batch, std::size_t t, Rect& out);
    // A shader fill's per-vertex values (alpha, colour multiplier and
    // offset) are the same at every vertex of the primitive, so that they
    // do not vary across it: GL interpolates them at pixel centres.
    static bool evenlyShaded(const RenderList::Batch& batch, std::size_t primitive, std::size_t span);
    // The grid a textured rectangle lies on, if any: texels of `minScale`
    // device pixels or more.
    static bool gridOf(const Rect& r, Grid& out, int minScale = 2);
    // Whether a rectangle is drawn exactly on `grid` within `region`.
    static bool onGrid(const Rect& r, const Grid& grid, const RenderList::Clip& region);

    const Opacity& opacityOf(const std::shared_ptr<BitmapData>& bitmap);
    // Whether the texels of rectangle `r` under the device box (x0, y0,
    // x1, y1) draw nothing in batch `b` (all transparent, in a blend mode
    // where a transparent source leaves the pixel as it is).
    bool drawsNothing(const RenderList::Batch& b, const Rect& r, double x0, double y0, double x1, double y1);
    // Cuts quad `q` of batch `b` (its rectangle `r`, `primitive` its index
    // in _flags) into parts, the layer's where `layerAllowed` (adding their
    // area to `layerArea`); false when it is drawn whole.
    bool cut(const RenderList::Batch& b, std::size_t q, std::size_t primitive, const Rect& r, bool layerAllowed,
             double& layerArea);

    // The occupancy grid: device boxes drawn at device resolution so far.
    void clearOccupancy(int width, int height);
    // Whether something drawn at device resolution before rectangle `r` of
    // batch `b` (its box x0, y0, x1, y1) would show under or over it: an
    // occupied cell counts unless the rectangle's texels there draw nothing.
    bool occupied(float x0, float y0, float x1, float y1, const RenderList::Batch& b, const Rect& r);
    void occupy(float x0, float y0, float x1, float y1, const RenderList::Batch* b, const Rect* r);
    void occupyBox(float x0, float y0, float x1, float y1);
    // Occupancy cells touched by a device box, clamped to the device;
    // false when the box is empty or outside.
    bool occupancyCells(float x0, float y0, float x1, float y1, int& c0, int& r0, int& c1, int& r1) const;

    bool _active = false;
    bool _layerPlanned = false;
    int _scale = 0;
    int _originX = 0, _originY = 0;
    int _columns = 0, _rows = 0;
    Grid _grid;
    RenderList::Clip _region;
    RenderList::Clip _device;
    std::vector<BatchPlan> _batches;
    std::vector<std::uint8_t> _flags;
    std::vector<Cut> _cuts;
    std::vector<Part> _parts;
    // Occupancy: one flag per LAYER_OCCUPANCY_CELL x LAYER_OCCUPANCY_CELL
    // device pixels.
    int _occupancyColumns = 0, _occupancyRows = 0;
    std::vector<std::uint8_t> _occupancy;
    bool _anyOccupied = false;
    std::unordered_map<const BitmapData*, Opacity> _opacity;
    // Scratch storage kept from frame to frame: planning a frame like the
    // last allocates nothing.
    std::vector<Candidate> _candidates;
    std::vector<Run> _runsOpen, _runsNext;
};

}  // namespace platform
