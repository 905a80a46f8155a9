#pragma once

#include "platform/display/BlendMode.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"
#include "pxl/math/PxMatrix.h"
#include "pxl/tile/PxBaseTilemap.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class PxCallbackPoint;
class PxCamera;
class PxFramesCollection;
class PxGraphic;
class PxGraphicsShader;
class PxTilemapBuffer;

// The drawable tilemap: cuts a tile sheet into equal tile frames (graphic
// tile i is frame i, shown by tile index i + _startingIndex), keeps one
// PxTile per tile index as the shared template for collision and drawing,
// keeps its size in pixels in step with tile size and scale, tints by
// colour and alpha, tests objects cell by cell, and draws itself into every
// camera it is visible on: quads every frame in tile mode, a per-camera
// bitmap repainted only when something changed in blit mode. Both modes
// give the same picture.
class PxTilemap : public PxBaseTilemap {
    LANG_CLASS(PxTilemap, PxBaseTilemap)

public:
    // Tile mode: every tile is scaled up by one screen pixel's worth, so no
    // seams show between tiles at fractional positions.
    bool useScaleHack = true;
    // Scale of the whole map; setting it resizes the map and its buffers.
    std::shared_ptr<PxCallbackPoint> scale;
    // Smoothing of drawn tiles; copied into each new buffer.
    bool antialiasing = false;
    // Subtracted from the screen position when drawing. Pooled, owned.
    std::shared_ptr<PxPoint> offset;
    // The tile frames, in graphic order; write through set_frames.
    std::shared_ptr<PxFramesCollection> frames;
    // The tile sheet; the tilemap holds one use of it. Write through
    // set_graphic.
    std::shared_ptr<PxGraphic> graphic;
    // Tint 0xRRGGBB; exactly 0xFFFFFF means none. A plain field: it takes
    // effect at the next set_alpha or updateColorTransform.
    std::uint32_t color = 0xFFFFFFu;
    // Opacity 0..1; write through set_alpha.
    double alpha = 1;
    // Multipliers from color and alpha; none after destroy.
    std::optional<platform::ColorTransform> colorTransform = platform::ColorTransform();
    platform::OptionalBlendMode blend;
    // Handed to the camera's quad batches.
    std::shared_ptr<PxGraphicsShader> shader;
    // Blit mode's scratch point.
    platform::Point _flashPoint;
    // One tile: (0, 0, tile width, tile height).
    platform::Rectangle _flashRect;
    // One buffer per camera, by the camera's position in the camera list;
    // places in between may be empty.
    std::vector<std::shared_ptr<PxTilemapBuffer>> _buffers;
    // Tile size in the graphic's pixels, and in world units (times scale).
    std::int32_t _tileWidth = 0;
    std::int32_t _tileHeight = 0;
    double _scaledTileWidth = 0;
    double _scaledTileHeight = 0;
    // Tile mode: the map's screen origin while drawing, and the scratch
    // matrix of every quad.
    platform::Point _helperPoint;
    PxMatrix _matrix;
    // The game or a camera changed size or a camera came or went: the next
    // draw renews the buffers.
    bool _checkBufferChanges = false;

    // A frames collection is taken as it is; anything else goes through the
    // graphics cache (PxG.bitmap.add) and is cut into tiles of the given
    // size (width 0: the graphic's height; height 0: the width). A graphic
    // the cache cannot provide changes nothing.
    void cacheGraphics(std::int32_t tileWidth, std::int32_t tileHeight, const lang::Dynamic& tileGraphic) override;
    // Stores the collection; a non-empty one also sets the tile size from
    // its first frame, the graphic from its parent, and rebuilds tile
    // objects, dimensions and frames.
    std::shared_ptr<PxFramesCollection> set_frames(const std::shared_ptr<PxFramesCollection>& value);
    // Moves one use from the old graphic to the new one (none when equal).
    std::shared_ptr<PxGraphic> set_graphic(const std::shared_ptr<PxGraphic>& value);
    // One PxTile per tile index 0 to _startingIndex + frames - 1 (nothing
    // while there are no frames).
    void initTileObjects() override;
    // Gives the tile object of `index` its frame (a visible one only).
    void updateTile(std::int32_t index) override;
    void updateMap() override;
    // The sides go to every tile object from _collideIndex on, then to the
    // map itself.
    std::int32_t set_allowCollisions(std::int32_t value) override;
    void computeDimensions() override;
    void setScaleXCallback(std::shared_ptr<PxPoint> point);
    void setScaleYCallback(std::shared_ptr<PxPoint> point);
    void setScaleXYCallback(std::shared_ptr<PxPoint> point);
    // Stores `value` within 0..1 and rebuilds the colour transform.
    double set_alpha(double value);
    // Multipliers from color and alpha (1, 1, 1, 1 when untinted and
    // opaque); offsets stay. Marks the buffers dirty.
    void updateColorTransform();
    int32_t getTileIndexByCoords(const std::shared_ptr<PxPoint>& point) override;
    bool isOnScreen(const std::shared_ptr<PxCamera>& camera = nullptr) override;
    // Tests the object against the cells under its box (plus one column and
    // one row): true when a colliding tile object is found there. With a
    // callback, a colliding tile object's answer is the callback's. Each
    // found cell also fires the tile object's own callbackFunction.
    bool overlapsWithCallback(const std::shared_ptr<PxObject>& object, const OverlapCallback& callback = nullptr,
                              bool flipCallbackParams = false,
                              const std::shared_ptr<PxPoint>& position = nullptr) override;
    // Blit mode: sets every buffer's dirty flag; tile mode: nothing.
    void setDirty(bool dirty = true) override;
    void onGameResized(std::int32_t width, std::int32_t height);
    void onCameraChanged(std::shared_ptr<PxCamera> camera);

    // Draws into every visible camera the map is on screen for.
    void draw() override;
    // Resizes the buffer of every camera of the list, making missing ones.
    void refreshBuffers();
    // Paints (blit) or emits (tile) the tiles of the buffer's window.
    void drawTilemap(PxTilemapBuffer& buffer, const std::shared_ptr<PxCamera>& camera);

    // Releases tile objects, buffers, frames, the graphic's use, the scale
    // point and the listeners, then the base's destroy. Calls afterwards
    // are harmless and draw nothing.
    void destroy() override;

protected:
    PxTilemap() = default;
    void init();

private:
    std::shared_ptr<PxTilemapBuffer> makeBuffer(std::size_t index, const std::shared_ptr<PxCamera>& camera);
    // Adds or removes the four listeners.
    void listen(bool on);
};
