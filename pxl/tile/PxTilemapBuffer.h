#pragma once

#include "lang/ClassInfo.h"
#include "lang/Object.h"
#include "platform/display/BlendMode.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"
#include "pxl/math/PxMatrix.h"
#include "pxl/util/IPxDestroyable.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace platform {
class BitmapData;
}
class PxCamera;
class PxTilemap;

// A tilemap's drawing state for one camera: the window of cells that can
// show in the camera's view (its view in whole tiles plus one, never larger
// than the map) and where it starts, and in blit mode the bitmap the window
// is painted into at the graphic's tile size, with a snapshot of the values
// it was painted for so that it is repainted only when one of them changes.
class PxTilemapBuffer : public lang::Object, public IPxDestroyable {
    LANG_CLASS(PxTilemapBuffer, lang::Object)

public:
    // Offset of the window's first cell from the map's origin, world units.
    double x = 0;
    double y = 0;
    // Window size in scaled pixels.
    double width = 0;
    double height = 0;
    // Blit mode: the bitmap must be repainted.
    bool dirty = false;
    // Window size in tiles.
    std::int32_t rows = 0;
    std::int32_t columns = 0;
    // The tilemap's choice when the buffer was made; none: the camera's.
    std::optional<bool> pixelPerfectRender;
    // Blit mode: the painted window, (tile width x columns) x (tile height
    // x rows) pixels, transparent.
    std::shared_ptr<platform::BitmapData> pixels;
    // Blend mode of the bitmap on the camera; taken from the tilemap at
    // each repaint.
    platform::OptionalBlendMode blend;
    // Smoothing when the bitmap is drawn through a matrix.
    bool antialiasing = false;
    // Blit mode: (0, 0, bitmap width, bitmap height).
    platform::Rectangle _flashRect;
    PxMatrix _matrix;
    // What the bitmap was painted for.
    double _prevTilemapX = 0;
    double _prevTilemapY = 0;
    double _prevTilemapScaleX = 0;
    double _prevTilemapScaleY = 0;
    double _prevTilemapScrollX = 0;
    double _prevTilemapScrollY = 0;
    double _prevCameraScrollX = 0;
    double _prevCameraScrollY = 0;
    double _prevCameraScaleX = 0;
    double _prevCameraScaleY = 0;
    std::int32_t _prevCameraWidth = 0;
    std::int32_t _prevCameraHeight = 0;

    // Fits the window (and in blit mode the bitmap, reallocated only when
    // its size changes) to the camera (null: PxG.camera).
    void resize(std::int32_t tileWidth, std::int32_t tileHeight, std::int32_t widthInTiles,
                std::int32_t heightInTiles, const std::shared_ptr<PxCamera>& camera = nullptr, double scaleX = 1,
                double scaleY = 1);
    // columns = min(ceil(view width / (tile width x scale)) + 1, width in
    // tiles), never below 0; marks the buffer dirty.
    void updateColumns(std::int32_t tileWidth, std::int32_t widthInTiles, double scaleX = 1,
                       const std::shared_ptr<PxCamera>& camera = nullptr);
    void updateRows(std::int32_t tileHeight, std::int32_t heightInTiles, double scaleY = 1,
                    const std::shared_ptr<PxCamera>& camera = nullptr);
    // Whether the bitmap must be repainted: already dirty, or one of the
    // twelve snapshot values changed. Takes a new snapshot when true.
    bool isDirty(const PxTilemap& tilemap, const PxCamera& camera);
    // Blit mode: fills the bitmap with `color` (ARGB).
    void fill(std::uint32_t color = 0);
    // Applies the transform to the whole bitmap.
    void colorTransform(const platform::ColorTransform& transform);
    // Puts the bitmap on the camera with its top-left corner at `point`;
    // when pixel-perfect the point is floored in place. Unscaled and
    // unblended pixel-perfect bitmaps are copied, others drawn.
    void draw(const std::shared_ptr<PxCamera>& camera, platform::Point& point, double scaleX = 1, double scaleY = 1);
    // pixelPerfectRender when set, else the camera's (null: PxG.camera).
    bool isPixelPerfectRender(const std::shared_ptr<PxCamera>& camera = nullptr) const;
    // Disposes of the bitmap.
    void destroy() override;

protected:
    PxTilemapBuffer() = default;
    void init(std::int32_t tileWidth, std::int32_t tileHeight, std::int32_t widthInTiles,
              std::int32_t heightInTiles, const std::shared_ptr<PxCamera>& camera = nullptr, double scaleX = 1,
              double scaleY = 1);

private:
    // Window size on one axis: min(ceil(view / (tile x scale)) + 1, tiles),
    // within 0..tiles.
    static std::int32_t windowTiles(double view, double tileSize, double scale, std::int32_t tiles);
};
