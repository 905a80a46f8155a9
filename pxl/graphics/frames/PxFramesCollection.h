#pragma once

#include "lang/ClassInfo.h"
#include "lang/Object.h"
#include "pxl/graphics/frames/PxFrameCollectionType.h"
#include "pxl/util/IPxDestroyable.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class PxFrame;
class PxGraphic;
class PxPoint;
class PxRect;

// The frames cut from one graphic, in index order, with an index of the
// named ones. Registers itself on its graphic under its type so that the
// same cut is found again instead of being made twice.
class PxFramesCollection : public lang::Object, public IPxDestroyable {
    LANG_CLASS(PxFramesCollection, lang::Object)

public:
    // Rectangles and points of found-again lookups match within this.
    static constexpr double EPSILON = 0.0000001;

    // The frames in index order.
    std::vector<std::shared_ptr<PxFrame>> frames;
    // Named frames by name; the first frame pushed under a name wins.
    std::unordered_map<std::string, std::shared_ptr<PxFrame>> framesHash;
    // The graphic the frames are cut from, as every reader sees it.
    std::weak_ptr<PxGraphic> parent;
    // Keeps that graphic alive as long as the collection lives: a collection
    // held alone (a bar's front image) stays drawable. The graphic lists its
    // collections only weakly, so there is no cycle. Dropped by destroy.
    std::shared_ptr<PxGraphic> _parentHold;
    // Null for a collection that is not registered on its graphic.
    std::optional<PxFrameCollectionType> type;
    // Owned; (0, 0) unless given.
    std::shared_ptr<PxPoint> border;

    std::int32_t get_numFrames() const { return static_cast<std::int32_t>(frames.size()); }

    // Appends a frame (and computes its matrices). A named frame whose name
    // is already present is not added: the stored one is returned instead.
    std::shared_ptr<PxFrame> pushFrame(const std::shared_ptr<PxFrame>& frame);
    // Makes a frame over `region` (clamped to the bitmap and kept by the
    // frame) with a source size of the clamped size, and pushes it.
    std::shared_ptr<PxFrame> addSpriteSheetFrame(const std::shared_ptr<PxRect>& region);
    // Clamps `region` in place to the parent bitmap and returns it.
    std::shared_ptr<PxRect> checkFrame(const std::shared_ptr<PxRect>& region,
                                       const std::optional<std::string>& name = std::nullopt);
    // Destroys every frame and releases the lists and the border.
    void destroy() override;

    // Whether every coordinate of the two differs by at most EPSILON.
    static bool rectsMatch(const PxRect& a, const PxRect& b);
    static bool pointsMatch(const PxPoint& a, const PxPoint& b);

protected:
    PxFramesCollection() = default;
    void init(const std::shared_ptr<PxGraphic>& parent,
              std::optional<PxFrameCollectionType> type = std::nullopt,
              std::shared_ptr<PxPoint> border = nullptr);
};
