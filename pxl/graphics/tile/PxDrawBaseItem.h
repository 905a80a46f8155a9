#pragma once

#include "lang/Object.h"
#include "platform/display/BlendMode.h"
#include "pxl/graphics/tile/PxDrawItemType.h"

#include <cstdint>
#include <memory>

class PxCamera;
class PxGraphic;

// One draw call's worth of a camera's drawing: geometry that shares one
// graphic and one set of render states. A camera hands batches out, links
// them into its draw stack, renders them in order and, at the next drawn
// frame, resets them into the free list of their kind; batches are never
// destroyed.
class PxDrawBaseItem : public lang::Object {
    LANG_CLASS(PxDrawBaseItem, lang::Object)

public:
    // Draw calls issued since the game last set it to 0 (each drawn frame).
    static std::int32_t drawCalls;

    // The blend code a camera stores in `blending`: 0 for every mode, so it
    // never tells two batches apart.
    static std::int32_t blendToInt(platform::OptionalBlendMode) { return 0; }

    // Next batch of the same kind in the camera's list (newest first), or
    // the next free batch while this one waits in a free list.
    std::shared_ptr<PxDrawBaseItem> nextTyped;
    // Next batch in drawing order in the camera's draw stack.
    std::shared_ptr<PxDrawBaseItem> next;
    // The graphic whose bitmap textures everything in the batch.
    std::shared_ptr<PxGraphic> graphics;
    bool antialiasing = false;
    // Carries per-vertex colour multipliers / colour offsets.
    bool colored = false;
    bool hasColorOffsets = false;
    std::int32_t blending = 0;
    // None draws as normal.
    platform::OptionalBlendMode blend;
    PxDrawItemType type = PxDrawItemType::TILES;

    virtual std::int32_t get_numVertices() const { return 0; }
    virtual std::int32_t get_numTriangles() const { return 0; }

    // Clears the frame's state: graphic, smoothing and links. Flags, blend
    // and type stay; whoever hands the batch out again sets them.
    virtual void reset();
    // Issues the batch's draw call on the graphics of `camera.canvas`,
    // smoothing when the camera's or the batch's antialiasing is set. The
    // base only counts the call; subclasses draw first, then call it.
    virtual void render(PxCamera& camera);

protected:
    PxDrawBaseItem() = default;
    void init();
};
