#pragma once

#include "platform/display/RenderList.h"

#include <algorithm>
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
// The grid's cells are `stepX` x `stepY` device pixels (2 or more each),
// a whole number (the game four times larger) or not (the game 5.6875
// times larger across a window 1366 pixels wide). Cell column c covers the
// device columns whose pixel centres lie from its left line (included) to
// the next line (excluded), so that a centre exactly on a line goes right,
// as the rasterisers give it to what starts there; likewise rows. A
// primitive (a quad, or two triangles forming a rectangle) is on the grid
// when drawing it into the cells and scaling the cells up gives the device
// pixels that drawing it directly gives: it is an axis-aligned rectangle
// (turned by quarter turns and flipped at most), sampled nearest, whose
// texels are one cell or a whole number of cells wide and high, and whose
// edges give every device pixel to the same side as the grid's lines: on
// a grid of whole pixels an edge may lie within half a device pixel (less
// a safety margin against the rasterisers' rounding) of its line, so a
// picture scrolled by a quarter of a game pixel is still drawn in cells
// (the grid then offset by one device pixel); on another grid an edge lies
// on its line, and a line close to a pixel centre (nearer than the
// rasterisers' rounding) is no line any primitive crosses in the layer.
// One difference remains on such a grid, by design: a pixel whose centre
// lies exactly on a line inside a picture (1366 / 240 puts one every 16
// game pixels) is given a texel by the rounding of the texture coordinate
// when drawn directly, either neighbour; the layer gives it the one after
// the line. A solid rectangle needs only its edges on lines, or outside
// the layer's region (it is then drawn in the layer reaching past the
// cells on that side: solidX(), solidY()).
//
// A large textured rectangle that is not drawn whole in the layer (it lies
// off the grid, or something drawn at the device's resolution before it
// shows through part of it) is cut along blocks of its texels: blocks whose
// texels are all transparent are left out (they draw nothing), and the
// others are drawn in runs of one kind, in the layer where nothing drawn
// before at the device's resolution shows through them. A run of blocks
// of one colour needs no texel of it on the grid: the cells it covers
// whole go to the layer, and the rest of it (less than a cell along each
// edge) stays at the device's resolution. Each part samples the texels
// the whole rectangle would, and only the parts within the clip are kept.
// A rectangle whose texels are all transparent draws nothing at all.
//
// Every renderer draws a planned frame in three steps, which give the same
// picture as drawing every batch in order:
//   1. the layer: a target of `columns` x `rows` cells filled with the
//      background colour, then every primitive and part of the layer,
//      batch by batch, in order (a device position x lies at
//      (x - originX) / stepX in cells);
//   2. the layer scaled onto `region` of the device, replacing its pixels
//      (cell (c, r) covers the device pixels from columnEdges()[c] to
//      columnEdges()[c + 1] and rowEdges()[r] to rowEdges()[r + 1]);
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
    // The layer takes a grid whose cells are no whole number of device
    // pixels, and runs of one colour off the grid, while this is true (the
    // default); false takes only what lies on grids of whole pixels, as
    // before. Benchmarks compare the two, and tests check the pictures.
    static bool anyScale;
    // Frames whose world lies off the grid of a backdrop drawn under it
    // may be planned as a layer over an underlay (underlay()) while this
    // is true (the default); false never plans one, as before. Benchmarks
    // compare the two, and tests check the pictures.
    static bool underlays;
    // Pictures wholly covered by an opaque picture drawn after them (the
    // level's picture over a backdrop) are left out of the frame while
    // this is true (the default): they would be painted over pixel for
    // pixel, so the picture is the same, and they neither take the
    // window's resolution nor decide the layer's grid. False draws them,
    // as before. Benchmarks compare the two, and tests check the pictures.
    static bool hides;

    // On a grid of whole pixels, how near (device pixels) the edge of a
    // picture in the layer may come to a pixel centre: no nearer than the
    // renderer's rounding of positions and texture coordinates reaches, or
    // drawn directly that pixel could go either way. GL's depends on the
    // driver (ROUNDED_EDGE_MARGIN, the default). The software renderer
    // decides every pixel from the very positions the plan reads, and its
    // float texture coordinates put a pixel centre within 1/256 of a pixel
    // of where it lies in pictures up to 4096 texels across at up to
    // EXACT_MAX_STEP pixels a texel (EXACT_EDGE_MARGIN; larger texels take
    // the rounded margin).
    static constexpr double ROUNDED_EDGE_MARGIN = 1.0 / 32;
    static constexpr double EXACT_EDGE_MARGIN = 1.0 / 128;
    static constexpr double EXACT_MAX_STEP = 8;
    double edgeMargin = ROUNDED_EDGE_MARGIN;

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
    // Whether the layer lies over an underlay: primitives drawn before
    // anything of the layer, at the device's resolution, off the layer's
    // grid (a backdrop fixed to the screen while the world scrolls by a
    // fraction of a game pixel). A renderer then draws in four steps: the
    // background everywhere, the underlay (under()), the layer filled with
    // transparent black and scaled over it, replacing the pixels of the
    // cells it drew and leaving the others, then every other primitive at
    // the device's resolution. Everything in such a layer is opaque or
    // fully transparent texel by texel (each cell ends opaque or untouched),
    // so the picture is the one drawing in order gives. Planned only where
    // the plain layer would leave more of the pictures at the device's
    // resolution.
    bool underlay() const { return _active && _underlay; }
    // Whether primitive `primitive` of batch `batch` is in the underlay.
    bool under(std::size_t batch, std::size_t primitive) const {
        return _active && _underlay && flag(batch, primitive) == UNDER;
    }
    // How many primitives of batch `batch` are in the underlay.
    std::size_t underCount(std::size_t batch) const {
        return _active && _underlay && batch < _batches.size() ? _batches[batch].under : 0;
    }
    // Device pixels per cell, across and down.
    double stepX() const { return _grid.x.step; }
    double stepY() const { return _grid.y.step; }
    // Whether cells are a whole number of device pixels on lines between
    // device pixels (each cell then `stepX` x `stepY` pixels).
    bool whole() const { return _grid.x.whole && _grid.y.whole; }
    // Device position of the lines left of and above cell (0, 0).
    double originX() const { return _originX; }
    double originY() const { return _originY; }
    int columns() const { return _columns; }
    int rows() const { return _rows; }
    // The first device column (row) of each cell column (row), and after
    // the last one the column (row) after it: columns() + 1 (rows() + 1)
    // entries, rising. The first and last cells may reach beyond region().
    std::span<const int> columnEdges() const { return _columnEdges; }
    std::span<const int> rowEdges() const { return _rowEdges; }
    // The device pixels that step 2 replaces: the layer batches' clip
    // within the device.
    const RenderList::Clip& region() const { return _region; }
    // Where a solid fill's corner at device position x (y) is drawn in the
    // layer: an edge on the region's side or beyond it is taken past the
    // cells on that side, since the cell across the side (which the
    // composite cuts at the region) is filled only where the fill covers
    // its centre, and every pixel of it within the region is the fill's.
    float solidX(float x) const { return reach(x, _region.x0, _region.x1, _originX, _columns, _grid.x.step); }
    float solidY(float y) const { return reach(y, _region.y0, _region.y1, _originY, _rows, _grid.y.step); }

    Share share(std::size_t batch) const {
        return _active && batch < _batches.size() ? _batches[batch].share : Share::NONE;
    }
    // Whether primitive `primitive` of batch `batch` is drawn whole in the
    // layer: a quad by its index in the batch, a triangle by its index (3
    // vertices each).
    bool inLayer(std::size_t batch, std::size_t primitive) const {
        return _active && flag(batch, primitive) == LAYER;
    }
    // Whether primitive `primitive` of batch `batch` is left out of every
    // pass: an opaque picture drawn after it covers the whole of it
    // (hides). Planned whether or not the layer is active.
    bool hidden(std::size_t batch, std::size_t primitive) const { return flag(batch, primitive) == HIDDEN; }
    // Whether quad `q` of `batch` is drawn in parts (parts()) instead of
    // whole; it may have none, when nothing of it shows.
    bool isCut(std::size_t batch, std::size_t q) const { return flag(batch, q) == CUT; }
    // The parts a cut quad is drawn in (empty otherwise). Without an
    // active layer every part is drawn at the device's resolution.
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
    static constexpr std::uint8_t DEVICE = 0, LAYER = 1, CUT = 2, UNDER = 3, HIDDEN = 4;

    struct BatchPlan {
        Share share = Share::NONE;
        std::size_t first = 0;  // index of its first primitive in _flags
        std::size_t count = 0;
        std::size_t under = 0;  // its primitives in the underlay
    };
    // One rectangle of a batch: its box in device pixels and the texel
    // position at each corner (texels, not fractions), in the order (x0,
    // y0), (x1, y0), (x0, y1), (x1, y1); `textured` false for a solid fill.
    struct Rect {
        float x0, y0, x1, y1;
        double tu[4], tv[4];
        bool textured;
    };
    // One axis of a grid: cells of `step` device pixels, a line through
    // `line` (in [0, step)); `whole` when both are whole numbers, the
    // lines then between device pixels.
    struct Axis {
        double step = 0, line = 0;
        bool whole = false;
    };
    // The grid a rectangle would be drawn on.
    struct Grid {
        Axis x, y;
    };
    // Per bitmap, the kind of each block of texels: 0 when its texels are
    // all fully transparent, 1 when they differ, else one colour's number
    // (2 and up: the same number, the same colour); kept while the bitmap
    // and its version last.
    struct Opacity {
        std::weak_ptr<BitmapData> source;
        std::uint64_t version = 0;
        int columns = 0, rows = 0;
        std::vector<std::int32_t> kinds;
        // Per block, 1 when a texel of it is neither opaque nor fully
        // transparent.
        std::vector<std::uint8_t> partial;
        // Per block, 1 when its texels are all opaque.
        std::vector<std::uint8_t> opaque;
        bool visible(int row, int column) const {
            return kinds[static_cast<std::size_t>(row) * columns + column] != 0;
        }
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

    static float reach(float v, int low, int high, double origin, int cells, double step) {
        if (v <= low) return std::min(v, static_cast<float>(origin - step));
        if (v >= high) return std::max(v, static_cast<float>(origin + (cells + 1) * step));
        return v;
    }

    std::uint8_t flag(std::size_t batch, std::size_t primitive) const {
        if (batch >= _batches.size()) return DEVICE;
        const BatchPlan& p = _batches[batch];
        return primitive < p.count ? _flags[p.first + primitive] : DEVICE;
    }

    static bool batchTakesPart(const RenderList::Batch& batch);
    // The device box of primitive `primitive` (a quad, or a triangle);
    // false when a quad has no corners.
    static bool primitiveBox(const RenderList::Batch& batch, std::size_t primitive, float& x0, float& y0, float& x1,
                             float& y1);
    // A quad's size and shape, read from its matrix alone (no corners):
    // its area in device pixels, and whether it is axis-aligned with
    // texels of 2 device pixels or more on each side (whole pixels unless
    // any scale is taken).
    struct QuadShape {
        double area = 0;
        bool aligned = false;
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
    // The grid a textured rectangle's texels lie on, if any: texels of
    // `minScale` device pixels or more, whole pixels or (with anyScale)
    // not.
    bool gridOf(const Rect& r, Grid& out, int minScale = 2) const;
    // edgeMargin for cells of `step` whole pixels.
    double wholeMargin(double step) const {
        return step <= EXACT_MAX_STEP ? edgeMargin : std::max(edgeMargin, ROUNDED_EDGE_MARGIN);
    }
    static bool sameGrid(const Grid& a, const Grid& b);
    // Whether a rectangle whose texels lie on `own` is drawn exactly on
    // the layer's grid (its texels one or more cells).
    bool fitsLayer(const Rect& r, const Grid& own) const;
    // Whether a rectangle is drawn exactly on the layer's grid within its
    // region.
    bool onGrid(const Rect& r) const;
    // Whether a device edge gives every pixel to the same side as the
    // layer's nearest line along `axis`, that line's number in `line`.
    bool edgeOnLine(double e, const Axis& axis, double clearance, long& line) const;
    // The first device pixel at or after line `k` of `axis`.
    static long cellEdge(const Axis& axis, long k);

    const Opacity& opacityOf(const std::shared_ptr<BitmapData>& bitmap);
    // Whether the texels of rectangle `r` under the device box (x0, y0,
    // x1, y1) draw nothing in batch `b` (all transparent, in a blend mode
    // where a transparent source leaves the pixel as it is).
    bool drawsNothing(const RenderList::Batch& b, const Rect& r, double x0, double y0, double x1, double y1);
    // Whether every texel rectangle `r` samples is fully transparent, in a
    // blend mode where that leaves the pixels as they are.
    bool drawsNothingAtAll(const RenderList::Batch& b, const Rect& r);
    // Cuts quad `q` of batch `b` (its rectangle `r`, `primitive` its index
    // in _flags) into parts, the layer's where `layerAllowed` (adding their
    // area to `layerArea`); false when it is drawn whole.
    bool cut(const RenderList::Batch& b, std::size_t q, std::size_t primitive, const Rect& r, bool layerAllowed,
             double& layerArea);

    // Places every primitive of the batches in drawing order (the layer,
    // cut parts, the device's resolution, and with `underlay` the
    // underlay) and returns the area the layer draws.
    double place(std::span<const RenderList::Batch> batches, const std::optional<RenderList::Clip>& layerClip,
                 bool underlay);
    // Whether primitive `primitive` (a quad, or the first triangle of a
    // rectangle) of batch `b` keeps its texels opaque or fully
    // transparent: a plain blend, no alpha below one, no colour transform
    // touching alpha; a solid fill fully opaque.
    static bool opaqueShading(const RenderList::Batch& b, std::size_t primitive);
    // Blocks of texels, columns c0..c1 and rows r0..r1.
    struct Blocks {
        int c0, r0, c1, r1;
    };
    // The blocks holding the texels of rectangle `r` under the device box
    // (x0, y0, x1, y1), a texel more on every side: nothing when those
    // lie outside the bitmap, or (`clamped`) when the box's own texels do,
    // the texel more then cut at the bitmap's edges.
    static std::optional<Blocks> blocksUnder(const Rect& r, const BitmapData& bitmap, double x0, double y0, double x1,
                                             double y1, bool clamped);
    // Whether every texel of rectangle `r` under the device box is opaque
    // or fully transparent (a texel more on every side; outside the bitmap
    // counts as not).
    bool opaqueTexels(const RenderList::Batch& b, const Rect& r, double x0, double y0, double x1, double y1);

    // Marks in _covered the primitives that opaque rectangles drawn after
    // them cover whole (hides): looked at from the last batch back,
    // keeping the pixels that the largest such rectangles cover, joined
    // where they meet along a whole side (a picture drawn in tiles).
    void findCovered(std::span<const RenderList::Batch> batches);
    bool covered(std::size_t batch, std::size_t primitive) const {
        return batch + 1 < _coveredFirst.size() && _covered[_coveredFirst[batch] + primitive] != 0;
    }
    // A region of the device painted over: the pixels whose centres lie
    // inside (clear of its edges by the rasterisers' rounding). Where two
    // pictures share an edge, a pixel centre on it goes to one of them, so
    // two such regions along one edge are one.
    struct Cover {
        double x0, y0, x1, y1;
        RenderList::Clip pixels() const;
    };
    // The region that rectangle `r` (primitive `primitive` of batch `b`,
    // `span` triangles or a quad, drawn within `clip`) paints with opaque
    // texels or an opaque colour, whatever lay under it; false when it
    // does not.
    bool opaqueCover(const RenderList::Batch& b, std::size_t primitive, std::size_t span, const Rect& r,
                     const RenderList::Clip& clip, Cover& out);

    // The occupancy grid: device boxes drawn at device resolution so far.
    void clearOccupancy(int width, int height);
    // Whether something drawn at device resolution before rectangle `r` of
    // batch `b` (its box x0, y0, x1, y1) would show under or over it: an
    // occupied cell counts unless the rectangle's texels there draw nothing.
    bool occupied(float x0, float y0, float x1, float y1, const RenderList::Batch& b, const Rect& r);
    void occupy(float x0, float y0, float x1, float y1, const RenderList::Batch* b, const Rect* r);
    void occupyBox(float x0, float y0, float x1, float y1);
    // The device pixels a box may draw (x0..x1, y0..y1, inclusive),
    // clamped to the device; false when the box is empty or outside.
    struct Pixels {
        int x0, y0, x1, y1;
    };
    bool occupancyPixels(float x0, float y0, float x1, float y1, Pixels& out) const;
    // The bits of occupancy cell (column, row) that pixels `p` hold.
    static std::uint64_t cellMask(int column, int row, const Pixels& p);

    bool _active = false;
    bool _layerPlanned = false;
    bool _underlay = false;
    // While placing: an underlay is planned (every primitive of the layer
    // must then keep its texels opaque or transparent), the primitive at
    // hand does (opaqueShading), and, of the plain layer, whether a
    // textured primitive went to the device's resolution before any went
    // to the layer (what an underlay may help).
    bool _placingUnder = false;
    bool _shadingOpaque = false;
    bool _earlyDevice = false;
    // While placing: the area of pictures drawn at the device's resolution.
    double _texturedDeviceArea = 0;
    double _originX = 0, _originY = 0;
    int _columns = 0, _rows = 0;
    long _firstColumn = 0, _firstRow = 0;
    std::vector<int> _columnEdges, _rowEdges;
    Grid _grid;
    // On a grid of other than whole pixels: how near its lines come to a
    // pixel centre (leaving out those exactly on one), across and down.
    double _clearanceX = 0.5, _clearanceY = 0.5;
    RenderList::Clip _region;
    RenderList::Clip _device;
    std::vector<BatchPlan> _batches;
    std::vector<std::uint8_t> _flags;
    std::vector<Cut> _cuts;
    std::vector<Part> _parts;
    // Occupancy: per cell of LAYER_OCCUPANCY_CELL x LAYER_OCCUPANCY_CELL
    // device pixels, a bit per pixel (row by row) that something drawn at
    // the device's resolution may have drawn: pictures side by side whose
    // edges fall inside a cell do not count as overlapping.
    int _occupancyColumns = 0, _occupancyRows = 0;
    std::vector<std::uint64_t> _occupancy;
    bool _anyOccupied = false;
    std::unordered_map<const BitmapData*, Opacity> _opacity;
    // Scratch storage kept from frame to frame: planning a frame like the
    // last allocates nothing.
    std::vector<Candidate> _candidates;
    std::vector<BatchPlan> _savedBatches;
    std::vector<std::uint8_t> _savedFlags;
    std::vector<Cut> _savedCuts;
    std::vector<Part> _savedParts;
    std::vector<Run> _runsOpen, _runsNext;
    std::vector<std::int32_t> _blockKinds;
    // Per primitive of each batch (from _coveredFirst[batch]), 1 when
    // hidden; and the pixels covered so far while finding them.
    std::vector<std::uint8_t> _covered;
    std::vector<std::size_t> _coveredFirst;
    std::vector<Cover> _covers;
    std::vector<RenderList::Clip> _coverPixels;
};

}  // namespace platform
