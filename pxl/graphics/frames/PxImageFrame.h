#pragma once

#include "lang/Dynamic.h"
#include "pxl/graphics/frames/PxFramesCollection.h"

#include <memory>

// A collection of one frame over a region of a graphic (the whole bitmap by
// default), found again by graphic, region and border.
class PxImageFrame : public PxFramesCollection {
    LANG_CLASS(PxImageFrame, PxFramesCollection)

public:
    // The first frame, or null when there is none.
    std::shared_ptr<PxFrame> get_frame() const;

    // The image frame of `graphic` over `region` (the whole bitmap when null;
    // a width or height of exactly 0 reaches to the bitmap's edge), reused
    // when one matches. Null for a null graphic. A new frame keeps `region`.
    static std::shared_ptr<PxImageFrame> fromGraphic(const std::shared_ptr<PxGraphic>& graphic,
                                                     std::shared_ptr<PxRect> region = nullptr);
    // `fromGraphic` on the cached graphic of `source` (a PxGraphic, a bitmap or
    // an asset id, as the graphics cache's `add` takes it); null when the
    // cache gives none.
    static std::shared_ptr<PxImageFrame> fromRectangle(const lang::Dynamic& source,
                                                       std::shared_ptr<PxRect> region = nullptr);
    // A registered, non-empty image frame of `graphic` whose frame rectangle
    // and border match within EPSILON; null when none does.
    static std::shared_ptr<PxImageFrame> findFrame(const std::shared_ptr<PxGraphic>& graphic,
                                                   const std::shared_ptr<PxRect>& region,
                                                   std::shared_ptr<PxPoint> border = nullptr);

    void destroy() override;

protected:
    PxImageFrame() = default;
    void init(const std::shared_ptr<PxGraphic>& parent, std::shared_ptr<PxPoint> border = nullptr);
};
