#pragma once

#include "pxl/graphics/tile/PxDrawBaseItem.h"

#include <cstdint>
#include <memory>
#include <vector>

class PxPoint;
class PxRect;

// A batch of textured triangle meshes of one graphic, drawn with one bitmap
// fill. Each added mesh is moved by its position, tested by its bounding box
// against the camera and kept or dropped whole; kept meshes share one
// vertex list, their indices rebased onto it.
class PxDrawTrianglesItem : public PxDrawBaseItem {
    LANG_CLASS(PxDrawTrianglesItem, PxDrawBaseItem)

public:
    // x, y pairs of the kept meshes, in camera screen coordinates.
    std::vector<double> vertices;
    // 3 per triangle, into `vertices`' pairs.
    std::vector<int> indices;
    // Texture coordinates of the kept meshes as given.
    std::vector<double> uvtData;
    // One colour per vertex, kept only while `colored` is set; never drawn.
    std::vector<std::int32_t> colors;
    // Running totals of vertex numbers, indices and colours kept.
    std::int32_t verticesPosition = 0;
    std::int32_t indicesPosition = 0;
    std::int32_t colorsPosition = 0;
    // Bounding box of the latest mesh's vertices (pooled, owned).
    std::shared_ptr<PxRect> bounds;

    // Grows `box` to take in (x, y), edge by edge; the first vertex of a
    // mesh (`first`) sets it to that point with no size.
    static void includeInBox(PxRect& box, double x, double y, bool first);
    // Whether a mesh's box overlaps the view; a box that only touches an
    // edge does not.
    static bool boxesOverlap(const PxRect& box, const PxRect& view);

    std::int32_t get_numVertices() const override;
    std::int32_t get_numTriangles() const override;

    // Appends the mesh moved by `position` (none: at (0, 0)) when its box
    // overlaps `cameraBounds` (none: the game's area), all edges strict.
    // Weak `position` and `cameraBounds` go back to their pools.
    void addTriangles(const std::vector<double>& vertices, const std::vector<int>& indices,
                      const std::vector<double>& uvtData, const std::vector<std::int32_t>* colors = nullptr,
                      const std::shared_ptr<PxPoint>& position = nullptr,
                      const std::shared_ptr<PxRect>& cameraBounds = nullptr);

    // Empties the lists (kept) and the totals; `bounds` keeps its box.
    void reset() override;
    // Nothing outside tile mode, without a triangle or without a canvas.
    // Otherwise records on the camera's canvas a repeating bitmap fill of
    // the graphic, the triangles (the batch's lists, shared, not copied)
    // and the fill's end.
    void render(PxCamera& camera) override;

protected:
    PxDrawTrianglesItem() = default;
    void init();
};
