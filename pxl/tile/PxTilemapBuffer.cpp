/*
 * Works out how many cells of a tilemap one camera can show and, in blit mode, holds the bitmap
 * those cells are painted into. resize sets the window first and then sizes the bitmap from it.
 * isDirty tells the owner whether to repaint, fill and colorTransform work on the whole bitmap,
 * and draw puts it on the camera. Without a bitmap, as in tile mode, those last three do nothing.
 */
#include "pxl/tile/PxTilemapBuffer.h"

#include "platform/display/BitmapData.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/math/PxCallbackPoint.h"
#include "pxl/math/PxPoint.h"
#include "pxl/tile/PxTilemap.h"
#include "pxl/util/PxDestroyUtil.h"

#include <algorithm>
#include <cmath>

LANG_DEFINE_CLASS(PxTilemapBuffer, "pxl.tile.PxTilemapBuffer", [](lang::ClassInfo& c) {
    c.field("rows", &PxTilemapBuffer::rows);
    c.field("columns", &PxTilemapBuffer::columns);
    c.field("dirty", &PxTilemapBuffer::dirty);
})

void PxTilemapBuffer::init(std::int32_t tileWidth, std::int32_t tileHeight, std::int32_t widthInTiles,
                           std::int32_t heightInTiles, const std::shared_ptr<PxCamera>& camera, double scaleX,
                           double scaleY) {
    Super::init();
    resize(tileWidth, tileHeight, widthInTiles, heightInTiles, camera, scaleX, scaleY);
}

// The extra tile covers a view that starts partway through a cell. A view of 320 with 16-pixel
// tiles at scale 1 needs 20 + 1 = 21 tiles, at scale 2 only 10 + 1 = 11; a map of 15 tiles caps
// both results at 15 or below.
std::int32_t PxTilemapBuffer::windowTiles(double view, double tileSize, double scale, std::int32_t tiles) {
    tiles = std::max(tiles, 0);
    const double needed = std::ceil(view / (tileSize * scale)) + 1;
    // Also a zero tile size (infinite need) or a NaN gives the whole map.
    if (!(needed < tiles)) return tiles;
    // Here needed is known to be below tiles, so the cast cannot overflow; a negative scale gives
    // a negative need and ends as 0.
    return needed > 0 ? static_cast<std::int32_t>(needed) : 0;
}

void PxTilemapBuffer::updateColumns(std::int32_t tileWidth, std::int32_t widthInTiles, double scaleX,
                                    const std::shared_ptr<PxCamera>& camera) {
    auto cam = camera ? camera : PxG::camera;
    // With no camera at all the view counts as 0, which leaves a window of at most one column for
    // a tile of nonzero width.
    columns = windowTiles(cam ? cam->viewWidth : 0, tileWidth, scaleX, widthInTiles);
    width = std::trunc(tileWidth * columns * scaleX);
    dirty = true;
}

void PxTilemapBuffer::updateRows(std::int32_t tileHeight, std::int32_t heightInTiles, double scaleY,
                                 const std::shared_ptr<PxCamera>& camera) {
    auto cam = camera ? camera : PxG::camera;
    rows = windowTiles(cam ? cam->viewHeight : 0, tileHeight, scaleY, heightInTiles);
    height = std::trunc(tileHeight * rows * scaleY);
    dirty = true;
}

void PxTilemapBuffer::resize(std::int32_t tileWidth, std::int32_t tileHeight, std::int32_t widthInTiles,
                             std::int32_t heightInTiles, const std::shared_ptr<PxCamera>& camera, double scaleX,
                             double scaleY) {
    // The columns and rows must be settled before the bitmap is measured from them. Both calls
    // also set dirty, so a bitmap kept by the size check below is still repainted.
    updateColumns(tileWidth, widthInTiles, scaleX, camera);
    updateRows(tileHeight, heightInTiles, scaleY, camera);
    if (!PxG::renderBlit) return;
    // Scale is left out because draw applies it: 21 columns of 16 pixels make a bitmap 336 wide at
    // whatever scale.
    const int bitmapWidth = std::max(0, tileWidth) * columns;
    const int bitmapHeight = std::max(0, tileHeight) * rows;
    if (pixels && pixels->width() == bitmapWidth && pixels->height() == bitmapHeight) return;
    pixels = PxDestroyUtil::dispose(pixels);
    pixels = lang::make<platform::BitmapData>(bitmapWidth, bitmapHeight, true, 0u);
    _flashRect = platform::Rectangle(0, 0, bitmapWidth, bitmapHeight);
    dirty = true;
}

bool PxTilemapBuffer::isDirty(const PxTilemap& tilemap, const PxCamera& camera) {
    const double tilemapScaleX = tilemap.scale ? tilemap.scale->x : 1;
    const double tilemapScaleY = tilemap.scale ? tilemap.scale->y : 1;
    const double scrollFactorX = tilemap.scrollFactor ? tilemap.scrollFactor.x() : 1;
    const double scrollFactorY = tilemap.scrollFactor ? tilemap.scrollFactor.y() : 1;
    const double cameraScrollX = camera.scroll ? camera.scroll->x : 0;
    const double cameraScrollY = camera.scroll ? camera.scroll->y : 0;
    // An already dirty buffer skips the comparison but still takes the snapshot, or the next call
    // would compare against outdated values. The comparison is exact, so the smallest scroll
    // counts as a change.
    if (!dirty) {
        const bool same = _prevTilemapX == tilemap.x && _prevTilemapY == tilemap.y &&
                          _prevTilemapScaleX == tilemapScaleX && _prevTilemapScaleY == tilemapScaleY &&
                          _prevTilemapScrollX == scrollFactorX && _prevTilemapScrollY == scrollFactorY &&
                          _prevCameraScrollX == cameraScrollX && _prevCameraScrollY == cameraScrollY &&
                          _prevCameraScaleX == camera.scaleX && _prevCameraScaleY == camera.scaleY &&
                          _prevCameraWidth == camera.width && _prevCameraHeight == camera.height;
        if (same) return false;
        // The flag stays set on return; clearing it after painting is left to the caller.
        dirty = true;
    }
    _prevTilemapX = tilemap.x;
    _prevTilemapY = tilemap.y;
    _prevTilemapScaleX = tilemapScaleX;
    _prevTilemapScaleY = tilemapScaleY;
    _prevTilemapScrollX = scrollFactorX;
    _prevTilemapScrollY = scrollFactorY;
    _prevCameraScrollX = cameraScrollX;
    _prevCameraScrollY = cameraScrollY;
    _prevCameraScaleX = camera.scaleX;
    _prevCameraScaleY = camera.scaleY;
    _prevCameraWidth = camera.width;
    _prevCameraHeight = camera.height;
    return true;
}

void PxTilemapBuffer::fill(std::uint32_t color) {
    if (pixels) pixels->fillRect(_flashRect, color);
}

void PxTilemapBuffer::colorTransform(const platform::ColorTransform& transform) {
    if (pixels) pixels->colorTransform(_flashRect, transform);
}

void PxTilemapBuffer::draw(const std::shared_ptr<PxCamera>& camera, platform::Point& point, double scaleX,
                           double scaleY) {
    if (!camera || !pixels) return;
    const bool pixelPerfect = isPixelPerfectRender(camera);
    if (pixelPerfect) {
        // Floor rounds towards negative infinity, so 10.7 becomes 10 and -0.3 becomes -1, and the
        // map steps evenly across the screen edge.
        point.x = std::floor(point.x);
        point.y = std::floor(point.y);
    }
    if (pixelPerfect && scaleX == 1 && scaleY == 1 && !blend) {
        camera->copyPixels(nullptr, pixels, _flashRect, point, nullptr, std::nullopt, true, nullptr);
        return;
    }
    // The matrix is reused between calls and has to be reset. Scaling comes before translating so
    // that the position is not scaled: at scale 2 and point 10, bitmap column 3 lands at 3 * 2 +
    // 10 = 16, not at 26.
    _matrix.identity();
    _matrix.scale(scaleX, scaleY);
    _matrix.translate(point.x, point.y);
    camera->drawPixels(nullptr, pixels, _matrix, nullptr, blend, antialiasing, nullptr);
}

bool PxTilemapBuffer::isPixelPerfectRender(const std::shared_ptr<PxCamera>& camera) const {
    // A stored false counts as a choice too and overrides a camera that is pixel-perfect.
    if (pixelPerfectRender) return *pixelPerfectRender;
    auto cam = camera ? camera : PxG::camera;
    return cam && cam->pixelPerfectRender;
}

void PxTilemapBuffer::destroy() {
    pixels = PxDestroyUtil::dispose(pixels);
    blend = std::nullopt;
}
