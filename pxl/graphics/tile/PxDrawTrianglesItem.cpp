/*
 * Gathers textured triangle meshes into common lists and draws them with one bitmap fill.
 * addTriangles writes a mesh's moved vertices first, measuring their box on the way, then either
 * completes the mesh with texture coordinates, indices and colours or cuts the vertices off again.
 * render hands the canvas pointers to the lists themselves, so their contents must stay as they
 * are until the stage is rendered; reset then empties them for the next batch.
 */
#include "pxl/graphics/tile/PxDrawTrianglesItem.h"

#include "lang/ClassInfo.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/math/PxPoint.h"
#include "pxl/math/PxRect.h"

#include <algorithm>

LANG_DEFINE_CLASS(PxDrawTrianglesItem, "pxl.graphics.tile.PxDrawTrianglesItem", [](lang::ClassInfo& c) {
    c.field("verticesPosition", &PxDrawTrianglesItem::verticesPosition);
    c.field("indicesPosition", &PxDrawTrianglesItem::indicesPosition);
    c.field("colorsPosition", &PxDrawTrianglesItem::colorsPosition);
})

namespace {

// Default position and camera bounds shared by all triangle batches, taken
// from their pools on first use.
const std::shared_ptr<PxPoint>& defaultPoint() {
    static const std::shared_ptr<PxPoint> point = PxPoint::get(0, 0);
    return point;
}

const std::shared_ptr<PxRect>& defaultRect() {
    static const std::shared_ptr<PxRect> rect = PxRect::get(0, 0, 0, 0);
    return rect;
}

}  // namespace

void PxDrawTrianglesItem::init() {
    Super::init();
    // addTriangles writes into this box without a null check, so it must exist before the first
    // mesh arrives.
    bounds = PxRect::get(0, 0, 0, 0);
    type = PxDrawItemType::TRIANGLES;
}

void PxDrawTrianglesItem::includeInBox(PxRect& box, double x, double y, bool first) {
    if (first) {
        box.x = x;
        box.y = y;
        box.width = 0;
        box.height = 0;
        return;
    }
    if (x < box.x) {
        // The size grows before the edge moves, because the difference needs the old edge. A box
        // from 10 to 15 that takes in x = 4 gets width 5 + 6 = 11 and then x = 4, so its right
        // edge stays at 15.
        box.width += box.x - x;
        box.x = x;
    }
    if (y < box.y) {
        box.height += box.y - y;
        box.y = y;
    }
    if (x > box.x + box.width) box.width = x - box.x;
    if (y > box.y + box.height) box.height = y - box.y;
}

bool PxDrawTrianglesItem::boxesOverlap(const PxRect& box, const PxRect& view) {
    // A box without width still counts when it lies strictly inside: at x = 5 it overlaps a view
    // from 0 to 100, at x = 100 it does not.
    return box.x + box.width > view.x && box.x < view.x + view.width && box.y + box.height > view.y &&
           box.y < view.y + view.height;
}

std::int32_t PxDrawTrianglesItem::get_numVertices() const {
    return static_cast<std::int32_t>(vertices.size() / 2);
}

std::int32_t PxDrawTrianglesItem::get_numTriangles() const {
    return static_cast<std::int32_t>(indices.size() / 3);
}

void PxDrawTrianglesItem::addTriangles(const std::vector<double>& meshVertices, const std::vector<int>& meshIndices,
                                       const std::vector<double>& meshUvtData,
                                       const std::vector<std::int32_t>* meshColors,
                                       const std::shared_ptr<PxPoint>& position,
                                       const std::shared_ptr<PxRect>& cameraBounds) {
    PxPoint* at = position.get();
    if (!at) {
        at = defaultPoint().get();
        // The default object is shared by all batches, so its values are written again on each
        // use.
        at->set(0, 0);
    }
    PxRect* view = cameraBounds.get();
    if (!view) {
        view = defaultRect().get();
        view->x = 0;
        view->y = 0;
        view->width = PxG::width;
        view->height = PxG::height;
    }

    const std::size_t n = meshVertices.size();
    const std::size_t p = vertices.size();
    const std::size_t k = n / 2;
    // Read before the list grows, so it counts only the vertices already kept: with 8 numbers in
    // the list it is 4, and the mesh's index 2 is stored as 6.
    const int base = get_numVertices();

    // Pairs only: an odd trailing number has no partner and is not a vertex.
    vertices.resize(p + k * 2);
    for (std::size_t j = 0; j + 1 < n; j += 2) {
        const double x = at->x + meshVertices[j];
        const double y = at->y + meshVertices[j + 1];
        vertices[p + j] = x;
        vertices[p + j + 1] = y;
        includeInBox(*bounds, x, y, j == 0);
    }

    const bool visible = boxesOverlap(*bounds, *view);
    if (!visible) {
        // Only the vertices were appended so far, so cutting back to the old size drops the whole
        // mesh and leaves the other lists aligned.
        vertices.resize(p);
    } else {
        uvtData.insert(uvtData.end(), meshUvtData.begin(), meshUvtData.end());
        for (int index : meshIndices) indices.push_back(index + base);
        if (colored) {
            // Exactly one colour per vertex, so the list stays aligned with
            // the vertices even when fewer colours are given (missing ones
            // are 0).
            const std::size_t given = meshColors ? std::min(k, meshColors->size()) : 0;
            // For 4 vertices, 3 given colours are copied and one 0 follows; of 6 given colours
            // only the first 4 are taken.
            if (given > 0) colors.insert(colors.end(), meshColors->begin(), meshColors->begin() + given);
            colors.resize(colors.size() + (k - given), 0);
            colorsPosition += static_cast<std::int32_t>(k);
        }
        verticesPosition += static_cast<std::int32_t>(k * 2);
        indicesPosition += static_cast<std::int32_t>(meshIndices.size());
    }

    // Returned last, for a dropped mesh too, since `at` and `view` may point to these objects and
    // a pool may hand them out again.
    if (position) position->putIfWeak();
    if (cameraBounds) cameraBounds->putIfWeak();
}

void PxDrawTrianglesItem::reset() {
    Super::reset();
    vertices.clear();
    indices.clear();
    uvtData.clear();
    colors.clear();
    verticesPosition = 0;
    indicesPosition = 0;
    colorsPosition = 0;
}

void PxDrawTrianglesItem::render(PxCamera& camera) {
    if (!PxG::renderTile || get_numTriangles() <= 0) return;
    if (!graphics || !camera.canvas) return;
    platform::Graphics& canvas = *camera.canvas->graphics();
    canvas.beginBitmapFill(graphics->bitmap, std::nullopt, true, camera.antialiasing || antialiasing);
    // The lists are shared with this batch rather than copied; the canvas
    // reads them when the stage is rendered, before the next frame resets
    // the batch.
    const auto self = lang::self(this);
    // Each pointer addresses one list but shares ownership of the batch, which therefore stays
    // alive for as long as the canvas holds any of them.
    canvas.drawTriangles(std::shared_ptr<const std::vector<double>>(self, &vertices),
                         std::shared_ptr<const std::vector<int>>(self, &indices),
                         std::shared_ptr<const std::vector<double>>(self, &uvtData),
                         platform::Graphics::TriangleCulling::NONE);
    canvas.endFill();
    Super::render(camera);
}
