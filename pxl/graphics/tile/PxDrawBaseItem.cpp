/*
 * Gives batches their starting flags, frees them for reuse and counts draw calls in one counter
 * shared by every batch, which subclasses raise by calling the base `render`.
 */
#include "pxl/graphics/tile/PxDrawBaseItem.h"

#include "lang/ClassInfo.h"
#include "pxl/graphics/PxGraphic.h"

LANG_DEFINE_CLASS(PxDrawBaseItem, "pxl.graphics.tile.PxDrawBaseItem", [](lang::ClassInfo& c) {
    c.field("antialiasing", &PxDrawBaseItem::antialiasing);
    c.field("colored", &PxDrawBaseItem::colored);
    c.field("hasColorOffsets", &PxDrawBaseItem::hasColorOffsets);
    c.field("blending", &PxDrawBaseItem::blending);
    c.accessor("numVertices", &PxDrawBaseItem::get_numVertices);
    c.accessor("numTriangles", &PxDrawBaseItem::get_numTriangles);
})

std::int32_t PxDrawBaseItem::drawCalls = 0;

void PxDrawBaseItem::init() {
    Super::init();
    antialiasing = false;
    colored = false;
    hasColorOffsets = false;
    blending = 0;
}

void PxDrawBaseItem::reset() {
    // A batch waiting in a free list would otherwise keep its graphic alive.
    graphics = nullptr;
    antialiasing = false;
    nextTyped = nullptr;
    next = nullptr;
}

void PxDrawBaseItem::render(PxCamera&) { ++drawCalls; }
