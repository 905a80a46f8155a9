#pragma once

#include "lang/ClassInfo.h"
#include "lang/Object.h"
#include "platform/display/Matrix.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"
#include "pxl/util/IPxDestroyable.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class BitmapData;
}
class PxGraphic;
class PxPoint;
class PxRect;

// One drawable piece of a graphic: a rectangle of its bitmap and the box of
// the image that the piece stands for (`sourceSize`, with the stored pixels
// at `offset` inside it, turned by `angle` when stored a quarter turn off).
// Precomputes its tile-mode and blit-mode matrices when it joins a
// collection; paints itself into bitmaps, clips and copies itself.
//
// The scratch objects make the paint operations, `clipTo` and
// `cacheFrameMatrix` non-reentrant on one frame.
class PxFrame : public lang::Object, public IPxDestroyable {
    LANG_CLASS(PxFrame, lang::Object)

public:
    // Values of `type`.
    static constexpr std::int32_t REGULAR = 0;
    static constexpr std::int32_t EMPTY = 2;

    using Coefficients = std::array<double, 6>;  // a, b, c, d, tx, ty

    // Scratch objects; their contents mean nothing between calls.
    platform::Point point1;
    platform::Point point2;
    platform::Rectangle rect;
    platform::Matrix matrix;

    // Key in the collection's name index; none for unnamed frames.
    std::optional<std::string> name;
    // The rectangle of the parent bitmap holding the pixels (owned); write
    // through `set_frame`.
    std::shared_ptr<PxRect> frame;
    // Texture coordinates of `frame`: left, top, right, bottom over the
    // parent's size (x, y, width, height hold them). Owned.
    std::shared_ptr<PxRect> uv;
    // The graphic whose bitmap holds the pixels; held weakly.
    std::weak_ptr<PxGraphic> parent;
    // Degrees the pixels are stored turned by: 0, 90 or -90.
    std::int32_t angle = 0;
    // The pixels are stored mirrored.
    bool flipX = false;
    bool flipY = false;
    // Width (x) and height (y) of the box the frame stands for (owned).
    std::shared_ptr<PxPoint> sourceSize;
    // Top-left corner of the stored pixels inside that box (owned).
    std::shared_ptr<PxPoint> offset;
    // REGULAR or EMPTY (nothing to draw).
    std::int32_t type = REGULAR;
    // Tile mode only: maps a point of the frame rectangle (from its corner)
    // to its place in the box.
    std::optional<Coefficients> tileMatrix;
    // Maps a point of the parent bitmap to its place in the box.
    std::optional<Coefficients> blitMatrix;

    // Takes over `value`; the texture coordinates follow (a null value keeps
    // them as they were).
    std::shared_ptr<PxRect> set_frame(const std::shared_ptr<PxRect>& value);
    // Recomputes the blit matrix and, in tile mode, the tile matrix.
    void cacheFrameMatrix();
    // The tile matrix with an extra turn (degrees) and flips applied after
    // it (a flip is applied when it differs from the frame's own), into
    // `target`. In blit mode: the identity.
    platform::Matrix& prepareMatrix(platform::Matrix& target, std::int32_t rotation = 0, bool flipX = false,
                                    bool flipY = false);
    // The same from the blit matrix; flips are applied as given.
    platform::Matrix& prepareTransformedBlitMatrix(platform::Matrix& target, std::int32_t rotation = 0,
                                                   bool flipX = false, bool flipY = false);
    // Paints the frame's box into `target` at `point` (a new transparent
    // bitmap of the box's size when null; a bitmap of another size is
    // replaced when `replaceOtherSize`). Without `mergeAlpha` the box area
    // is cleared first. Returns the bitmap painted into.
    std::shared_ptr<platform::BitmapData> paint(std::shared_ptr<platform::BitmapData> target = nullptr,
                                                std::optional<platform::Point> point = std::nullopt, bool mergeAlpha = false,
                                                bool replaceOtherSize = false);
    // As `paint`, turned by `rotation` degrees and flipped; the box's sides
    // swap when rotation is not 0.
    std::shared_ptr<platform::BitmapData> paintRotatedAndFlipped(
        std::shared_ptr<platform::BitmapData> target = nullptr, std::optional<platform::Point> point = std::nullopt,
        std::int32_t rotation = 0, bool flipX = false, bool flipY = false, bool mergeAlpha = false,
        bool replaceOtherSize = false);
    // Writes into `target` (or a new frame) the part of this frame inside
    // `clipRect`, given in the box's coordinates. `clipRect` is moved during
    // the call and back before it returns.
    std::shared_ptr<PxFrame> clipTo(const std::shared_ptr<PxRect>& clipRect, std::shared_ptr<PxFrame> target = nullptr);
    // Writes a copy of this frame (own rectangle and points) into `target`
    // (or a new frame).
    std::shared_ptr<PxFrame> copyTo(std::shared_ptr<PxFrame> target = nullptr);
    // Returns the rectangles and points to their pools; the frame must not
    // be drawn afterwards.
    void destroy() override;

protected:
    PxFrame() = default;
    void init(const std::shared_ptr<PxGraphic>& parent, std::int32_t angle = 0, bool flipX = false,
              bool flipY = false);

private:
    // The frame `clipTo` and `copyTo` write into: `target` with this frame's
    // parent and angle and its rectangle returned to the pool, or a new one.
    std::shared_ptr<PxFrame> resetCopyTarget(std::shared_ptr<PxFrame> target) const;
    void applyTurnAndFlips(platform::Matrix& m, std::int32_t rotation, bool doFlipX, bool doFlipY) const;
    std::shared_ptr<platform::BitmapData> prepareTarget(std::shared_ptr<platform::BitmapData> target,
                                                        const platform::Point& point, std::int32_t w,
                                                        std::int32_t h, bool mergeAlpha, bool replaceOtherSize);
    void drawThroughMatrix(const std::shared_ptr<platform::BitmapData>& target);
};
