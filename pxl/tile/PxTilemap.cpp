/*
 * Turns the loaded cells into pictures and collision answers. Loading slices a graphic into
 * frames, and set_frames then builds one shared tile object per tile index and sizes the map. On
 * draw, each visible camera is paired by position with a buffer: in tile mode the tiles go to the
 * camera as quads every time, otherwise they are painted into the buffer, which is repainted only
 * when dirty. Resize and camera signals just raise a flag that the next draw acts on. The scratch
 * point _point is overwritten by several methods, so its value does not survive calls between
 * them.
 */
#include "pxl/tile/PxTilemap.h"

#include "platform/display/BitmapData.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/graphics/frames/PxFrame.h"
#include "pxl/graphics/frames/PxFramesCollection.h"
#include "pxl/graphics/frames/PxTileFrames.h"
#include "pxl/math/PxCallbackPoint.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"
#include "pxl/system/frontEnds/CameraFrontEnd.h"
#include "pxl/system/frontEnds/SignalFrontEnd.h"
#include "pxl/tile/PxTile.h"
#include "pxl/tile/PxTilemapBuffer.h"
#include "pxl/util/PxColorTransformUtil.h"
#include "pxl/util/PxDestroyUtil.h"

#include <algorithm>
#include <cmath>

LANG_DEFINE_CLASS(PxTilemap, "pxl.tile.PxTilemap", [](lang::ClassInfo& c) {
    // alpha is registered with its setter, so a write by name is clamped and refreshes the colour
    // transform; the two fields below are stored as they are.
    c.property("alpha", &PxTilemap::alpha, &PxTilemap::set_alpha);
    c.field("useScaleHack", &PxTilemap::useScaleHack);
    c.field("antialiasing", &PxTilemap::antialiasing);
})

namespace {

// An integer cell position from a double, within [lo, hi].
std::int32_t clampToRange(double value, std::int32_t lo, std::int32_t hi) {
    // The negated tests also catch NaN, which fails every comparison and so gives lo. Clamping
    // before the cast matters because converting an out-of-range double to an integer is
    // undefined. With the range 0 to 20, -3 gives 0, 4.7 gives 4 and infinity gives 20.
    if (!(value > lo)) return lo;
    if (!(value < hi)) return hi;
    return static_cast<std::int32_t>(value);
}

}  // namespace

void PxTilemap::init() {
    Super::init();
    offset = PxPoint::get(0, 0);
    // The callbacks read the scale through this member, so it has to be assigned before the first
    // set below.
    scale = lang::make<PxCallbackPoint>(PxCallbackPoint::Callback::method(this, &PxTilemap::setScaleXCallback),
                                        PxCallbackPoint::Callback::method(this, &PxTilemap::setScaleYCallback),
                                        PxCallbackPoint::Callback::method(this, &PxTilemap::setScaleXYCallback));
    scale->set(1, 1);
    listen(true);
}

// Adds or removes the map's signal handlers; init and destroy call it as a pair. The listeners are
// built anew on each call, so removal relies on two listeners made from the same object and method
// comparing equal.
void PxTilemap::listen(bool on) {
    using CameraListener = CameraFrontEnd::CameraSignal::Listener;
    auto resized = lang::Func<void(std::int32_t, std::int32_t)>::method(this, &PxTilemap::onGameResized);
    auto changed = CameraListener::method(this, &PxTilemap::onCameraChanged);
    if (PxG::signals && PxG::signals->gameResized) {
        if (on)
            PxG::signals->gameResized->add(resized);
        else
            PxG::signals->gameResized->remove(resized);
    }
    if (PxG::cameras) {
        for (const auto& signal : {PxG::cameras->cameraAdded, PxG::cameras->cameraRemoved,
                                   PxG::cameras->cameraResized}) {
            if (!signal) continue;
            if (on)
                signal->add(changed);
            else
                signal->remove(changed);
        }
    }
}

void PxTilemap::cacheGraphics(std::int32_t tileWidth, std::int32_t tileHeight, const lang::Dynamic& tileGraphic) {
    if (tileGraphic.isInstance()) {
        // A ready-made frames collection brings its own tile size, so the requested width and
        // height are ignored.
        if (auto collection = std::dynamic_pointer_cast<PxFramesCollection>(tileGraphic.asInstance())) {
            set_frames(collection);
            return;
        }
    }
    auto source = PxG::bitmap ? PxG::bitmap->add(tileGraphic) : nullptr;
    if (!source) return;
    // Without a width the graphic is taken as a strip of square tiles: a 128 x 16 image gives 16 x
    // 16 tiles. A missing height follows the width, not the image.
    _tileWidth = tileWidth > 0 ? tileWidth : source->height;
    _tileHeight = tileHeight > 0 ? tileHeight : _tileWidth;
    auto size = PxPoint::get(_tileWidth, _tileHeight);
    auto collection = PxTileFrames::fromGraphic(source, size);
    size->put();
    // This call also runs postGraphicLoad, so the map size and the starting, draw and collide
    // indices must be in place before graphics are cached.
    set_frames(collection);
}

// Takes the tile size from the first frame, which replaces whatever cacheGraphics worked out, then
// rebuilds everything that depends on it. A null collection is stored but triggers no rebuild, so
// tile objects and dimensions stay as they were.
std::shared_ptr<PxFramesCollection> PxTilemap::set_frames(const std::shared_ptr<PxFramesCollection>& value) {
    frames = value;
    if (!value) return value;
    if (!value->frames.empty() && value->frames.front() && value->frames.front()->sourceSize) {
        const auto& size = value->frames.front()->sourceSize;
        _tileWidth = static_cast<std::int32_t>(std::trunc(size->x));
        _tileHeight = static_cast<std::int32_t>(std::trunc(size->y));
        _flashRect = platform::Rectangle(0, 0, _tileWidth, _tileHeight);
    }
    // A collection without frames keeps the tile size it had.
    set_graphic(value->parent.lock());
    postGraphicLoad();
    return value;
}

std::shared_ptr<PxGraphic> PxTilemap::set_graphic(const std::shared_ptr<PxGraphic>& value) {
    // Keeps the graphic's use count in step with this map. The new graphic is counted before the
    // old one is let go, and setting the same graphic again changes no count, so reloading with it
    // does not pile up uses.
    if (value != graphic) {
        if (value) value->set_useCount(value->get_useCount() + 1);
        if (graphic) graphic->set_useCount(graphic->get_useCount() - 1);
    }
    graphic = value;
    return value;
}

void PxTilemap::initTileObjects() {
    if (!frames) return;
    PxDestroyUtil::destroyArray(_tileObjects);
    // Indices below _startingIndex get objects too, although they show no graphic. With a starting
    // index of 1 and 4 frames there are 5 objects, 0 to 4; with draw and collide indices of 1,
    // object 0 is neither drawn nor solid.
    const std::int32_t count = _startingIndex + frames->get_numFrames();
    _tileObjects.reserve(static_cast<std::size_t>(std::max(count, 0)));
    auto self = lang::self(this);
    for (std::int32_t i = 0; i < count; ++i) {
        _tileObjects.push_back(lang::make<PxTile>(self, i, _tileWidth, _tileHeight, i >= _drawIndex,
                                                  i >= _collideIndex ? allowCollisions : PxObject::NONE));
    }
}

void PxTilemap::updateTile(std::int32_t index) {
    if (index < 0 || index >= static_cast<std::int32_t>(_tileObjects.size())) return;
    const auto& tile = _tileObjects[static_cast<std::size_t>(index)];
    // Only visible tiles are given a frame; a hidden one keeps what it had, since drawing skips it
    // anyway.
    if (!tile || !tile->visible) return;
    // With a starting index of 1, tile 3 shows frame 2 and tile 0 lands on -1, which means no
    // frame.
    const std::int32_t position = index - _startingIndex;
    tile->frame = frames && position >= 0 && position < frames->get_numFrames()
                      ? frames->frames[static_cast<std::size_t>(position)]
                      : nullptr;
}

void PxTilemap::updateMap() {
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(_tileObjects.size()); ++i) updateTile(i);
}

std::int32_t PxTilemap::set_allowCollisions(std::int32_t value) {
    // Tiles below the collide index are passed over, so they keep NONE whatever sides the map as a
    // whole is given.
    for (const auto& tile : _tileObjects)
        if (tile && tile->index >= _collideIndex) tile->set_allowCollisions(value);
    return Super::set_allowCollisions(value);
}

void PxTilemap::computeDimensions() {
    // The scaled sizes are the cell pitch that drawing, point lookup and overlap tests all work
    // with, so they must be refreshed whenever tile size or scale changes. Ten columns of 16
    // pixels at scale 2 give a pitch of 32 and a width of 320.
    _scaledTileWidth = _tileWidth * (scale ? scale->x : 1);
    _scaledTileHeight = _tileHeight * (scale ? scale->y : 1);
    set_width(widthInTiles * _scaledTileWidth);
    set_height(heightInTiles * _scaledTileHeight);
}

void PxTilemap::setScaleXCallback(std::shared_ptr<PxPoint>) {
    _scaledTileWidth = _tileWidth * scale->x;
    set_width(_scaledTileWidth * widthInTiles);
    auto cams = get_cameras();
    if (!cams) return;
    // Buffers and cameras are matched by position. A camera without a buffer is skipped here
    // because draw makes one at the current scale when it is needed.
    for (std::size_t i = 0; i < cams->size() && i < _buffers.size(); ++i)
        if (_buffers[i]) _buffers[i]->updateColumns(_tileWidth, widthInTiles, scale->x, (*cams)[i]);
}

void PxTilemap::setScaleYCallback(std::shared_ptr<PxPoint>) {
    _scaledTileHeight = _tileHeight * scale->y;
    set_height(_scaledTileHeight * heightInTiles);
    auto cams = get_cameras();
    if (!cams) return;
    for (std::size_t i = 0; i < cams->size() && i < _buffers.size(); ++i)
        if (_buffers[i]) _buffers[i]->updateRows(_tileHeight, heightInTiles, scale->y, (*cams)[i]);
}

void PxTilemap::setScaleXYCallback(std::shared_ptr<PxPoint> point) {
    setScaleXCallback(point);
    setScaleYCallback(point);
}

double PxTilemap::set_alpha(double value) {
    alpha = value < 0 ? 0 : value > 1 ? 1 : value;
    updateColorTransform();
    return alpha;
}

void PxTilemap::updateColorTransform() {
    if (!colorTransform) colorTransform = platform::ColorTransform();
    if (alpha != 1 || color != 0xFFFFFFu) {
        // Splits the 0xRRGGBB colour into multipliers from 0 to 1: 0xFF8000 gives 1, about 0.502
        // and 0.
        PxColorTransformUtil::setMultipliers(*colorTransform, ((color >> 16) & 0xFF) / 255.0,
                                             ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0, alpha);
    } else {
        PxColorTransformUtil::setMultipliers(*colorTransform, 1, 1, 1, 1);
    }
    // Outside tile mode the colour is baked into the buffer pixels, so a change shows only after a
    // repaint.
    setDirty(true);
}

std::int32_t PxTilemap::getTileIndexByCoords(const std::shared_ptr<PxPoint>& point) {
    if (!point) return -1;
    const double localX = point->x - x;
    const double localY = point->y - y;
    // The coordinates are copied out first, because a weak point may be reused by others once it
    // is back in the pool.
    point->putIfWeak();
    // The right and bottom edges are exclusive, so a point exactly on them is outside and cannot
    // yield a column one past the end.
    if (localX < 0 || localY < 0 || localX >= width || localY >= height) return -1;
    // With a pitch of 16 and 10 columns, a local point (35, 20) is column 2, row 1, hence cell 12.
    // The sum is made in 64 bits so that a huge map gives -1 instead of overflowing.
    const std::int64_t index = static_cast<std::int64_t>(localY / _scaledTileHeight) * widthInTiles +
                               static_cast<std::int64_t>(localX / _scaledTileWidth);
    return index <= INT32_MAX ? static_cast<std::int32_t>(index) : -1;
}

bool PxTilemap::isOnScreen(const std::shared_ptr<PxCamera>& camera) {
    auto cam = camera ? camera : PxG::camera;
    if (!cam || !cam->scroll || !offset || !scrollFactor || !_point) return false;
    const double screenX = x - offset->x - cam->scroll->x * scrollFactor->x;
    const double screenY = y - offset->y - cam->scroll->y * scrollFactor->y;
    // Leaves the map's screen position in _point as a side effect.
    _point.set(screenX, screenY);
    // All four comparisons are strict, so a map that merely touches the edge of the view counts as
    // off screen.
    return screenX + widthInTiles * _scaledTileWidth > cam->viewOffsetX && screenX < cam->viewOffsetWidth &&
           screenY + heightInTiles * _scaledTileHeight > cam->viewOffsetY && screenY < cam->viewOffsetHeight;
}

// Tests the object against the cells its box can reach, as if the map stood at `position` when one
// is given. The tile object is shared by all cells of its index, so it is moved to each cell
// before the test and holds the last visited cell's position afterwards. The loop does not stop at
// the first hit, because each overlapping cell may have a callback to fire.
bool PxTilemap::overlapsWithCallback(const std::shared_ptr<PxObject>& object, const OverlapCallback& callback,
                                     bool flipCallbackParams, const std::shared_ptr<PxPoint>& position) {
    if (!object || !last) return false;
    // Without a tile size there are no cells to test.
    if (!(_scaledTileWidth > 0) || !(_scaledTileHeight > 0)) return false;
    const double originX = position ? position->x : x;
    const double originY = position ? position->y : y;
    const double objectWidth = object->get_width();
    const double objectHeight = object->get_height();

    const double firstColumn = std::floor((object->x - originX) / _scaledTileWidth);
    const double firstRow = std::floor((object->y - originY) / _scaledTileHeight);
    // The extra 1 is for an object that straddles a cell border. With a pitch of 16, an object at
    // 20 that is 16 wide starts in column 1 and ends before column 3, so columns 1 and 2 are
    // tested.
    const double endColumn = firstColumn + std::ceil(objectWidth / _scaledTileWidth) + 1;
    const double endRow = firstRow + std::ceil(objectHeight / _scaledTileHeight) + 1;
    // An object wholly beside the map clamps to an empty range, and the loops do nothing.
    const std::int32_t column0 = clampToRange(firstColumn, 0, widthInTiles);
    const std::int32_t column1 = clampToRange(endColumn, 0, widthInTiles);
    const std::int32_t row0 = clampToRange(firstRow, 0, heightInTiles);
    const std::int32_t row1 = clampToRange(endRow, 0, heightInTiles);

    // How far the tested position is from the map's previous one. Taking it off each tile gives
    // the tile the map's own motion: with the map at 100 and previously at 96, a tile at 116 gets
    // 112 as its last position.
    const double dx = originX - last.x();
    const double dy = originY - last.y();
    bool result = false;
    for (std::int32_t row = row0; row < row1; ++row) {
        for (std::int32_t column = column0; column < column1; ++column) {
            const std::int64_t cell = static_cast<std::int64_t>(row) * widthInTiles + column;
            if (cell < 0 || cell >= static_cast<std::int64_t>(_data.size())) continue;
            const std::int32_t tileIndex = _data[static_cast<std::size_t>(cell)];
            if (tileIndex < 0) continue;
            // A copy of the pointer, not a reference, so the tile stays alive even if a callback
            // replaces the map's tile objects.
            const std::shared_ptr<PxTile> tile = tileObjectOf(cell, tileIndex);
            tile->set_width(_scaledTileWidth);
            tile->set_height(_scaledTileHeight);
            tile->set_x(originX + column * tile->width);
            tile->set_y(originY + row * tile->height);
            if (tile->last) tile->last.set(tile->x - dx, tile->y - dy);

            bool found = object->x + objectWidth > tile->x && object->x < tile->x + tile->width &&
                         object->y + objectHeight > tile->y && object->y < tile->y + tile->height;
            const bool collides = tile->allowCollisions != PxObject::NONE;
            // For a solid tile the caller's callback replaces the box test, and it is called even
            // where the boxes do not meet. A tile that is not solid keeps the box result: its own
            // callback can still fire, but it never makes the method return true.
            if (collides && callback) found = flipCallbackParams ? callback(object, tile) : callback(tile, object);
            if (!found) continue;
            if (tile->callbackFunction && (!tile->filter || tile->filter->instanceOf(object.get()))) {
                // Set before the call, so the callback can tell which of the cells sharing this
                // tile was hit.
                tile->mapIndex = static_cast<std::int32_t>(cell);
                tile->callbackFunction(tile, object);
            }
            if (collides) result = true;
        }
    }
    return result;
}

void PxTilemap::setDirty(bool dirty) {
    // In tile mode draw submits the tiles every time without looking at the flag, so there is
    // nothing to mark.
    if (PxG::renderTile) return;
    for (const auto& buffer : _buffers)
        if (buffer) buffer->dirty = dirty;
}

// Only a flag is raised, so several resize or camera events between two draws cost one buffer
// refresh.
void PxTilemap::onGameResized(std::int32_t, std::int32_t) { _checkBufferChanges = true; }

void PxTilemap::onCameraChanged(std::shared_ptr<PxCamera>) { _checkBufferChanges = true; }

std::shared_ptr<PxTilemapBuffer> PxTilemap::makeBuffer(std::size_t index, const std::shared_ptr<PxCamera>& camera) {
    auto buffer = lang::make<PxTilemapBuffer>(_tileWidth, _tileHeight, widthInTiles, heightInTiles, camera, scale->x,
                                              scale->y);
    buffer->pixelPerfectRender = pixelPerfectRender;
    buffer->antialiasing = antialiasing;
    // Growing the list can leave null slots for earlier cameras that have no buffer yet, such as 0
    // and 1 when the first buffer is made for camera 2. Code that walks the list therefore checks
    // each entry.
    if (_buffers.size() <= index) _buffers.resize(index + 1);
    _buffers[index] = buffer;
    return buffer;
}

void PxTilemap::refreshBuffers() {
    auto cams = get_cameras();
    if (!cams || !scale) return;
    for (std::size_t i = 0; i < cams->size(); ++i) {
        if (i < _buffers.size() && _buffers[i])
            _buffers[i]->resize(_tileWidth, _tileHeight, widthInTiles, heightInTiles, (*cams)[i], scale->x, scale->y);
        else
            makeBuffer(i, (*cams)[i]);
    }
}

void PxTilemap::draw() {
    if (!graphic || !scale || !_point) return;
    // Comes before the camera loop so that nothing is drawn through buffers sized for the old
    // view.
    if (_checkBufferChanges) {
        refreshBuffers();
        _checkBufferChanges = false;
    }
    auto cams = get_cameras();
    if (!cams) return;
    auto self = lang::self(this);
    for (std::size_t i = 0; i < cams->size(); ++i) {
        const auto& camera = (*cams)[i];
        if (!camera || !camera->visible || !camera->exists || !isOnScreen(camera)) continue;
        auto buffer = i < _buffers.size() && _buffers[i] ? _buffers[i] : makeBuffer(i, camera);
        if (PxG::renderTile) {
            drawTilemap(*buffer, camera);
            continue;
        }
        // A repaint also moves buffer x and y to the newly painted part of the map, so it has to
        // happen before they are added to the screen position below.
        if (buffer->isDirty(*this, *camera)) drawTilemap(*buffer, camera);
        getScreenPosition(_point, camera)->subtractPoint(offset);
        _flashPoint.x = _point.x() + buffer->x;
        _flashPoint.y = _point.y() + buffer->y;
        buffer->draw(camera, _flashPoint, scale->x, scale->y);
    }
}

// Draws the window of cells that the camera sees, as many columns and rows as the buffer has. Blit
// mode paints unscaled tiles into the buffer and leaves scaling to the buffer's own draw; tile
// mode sends each tile to the camera at its final place and scale.
void PxTilemap::drawTilemap(PxTilemapBuffer& buffer, const std::shared_ptr<PxCamera>& camera) {
    if (!camera || !camera->scroll || !scale || !offset || !_point) return;
    const bool colored = alpha != 1 || color != 0xFFFFFFu;
    const bool blit = PxG::renderBlit;
    // Tile mode carries the transform on every quad only when it changes
    // something; an identity transform draws the same as none.
    const platform::ColorTransform* transform =
        colorTransform && (colored || PxColorTransformUtil::hasRGBAOffsets(*colorTransform)) ? &*colorTransform
                                                                                            : nullptr;
    if (blit) {
        buffer.fill();
    } else {
        // Tile mode needs the map's screen position for placing quads. It is copied to
        // _helperPoint because _point is reused for the view start just below.
        getScreenPosition(_point, camera)->subtractPoint(offset);
        _helperPoint.x = _point.x();
        _helperPoint.y = _point.y();
        if (isPixelPerfectRender(camera)) {
            _helperPoint.x = std::floor(_helperPoint.x);
            _helperPoint.y = std::floor(_helperPoint.y);
        }
    }

    // Where the camera's view starts in map space.
    _point->set(camera->scroll->x * scrollFactor->x - x - offset->x + camera->viewOffsetX,
                camera->scroll->y * scrollFactor->y - y - offset->y + camera->viewOffsetY);
    // The upper limit keeps the window inside the map near its far edge. With 100 columns, a
    // 42-column buffer and a pitch of 16, a view starting at 1000 would begin at column 62 but is
    // held at 58.
    const std::int32_t firstColumn =
        clampToRange(std::floor(_point.x() / _scaledTileWidth), 0, std::max(0, widthInTiles - buffer.columns));
    const std::int32_t firstRow =
        clampToRange(std::floor(_point.y() / _scaledTileHeight), 0, std::max(0, heightInTiles - buffer.rows));

    const std::int64_t dataSize = static_cast<std::int64_t>(_data.size());
    const std::int32_t tileObjectCount = static_cast<std::int32_t>(_tileObjects.size());
    std::int64_t rowIndex = static_cast<std::int64_t>(firstRow) * widthInTiles + firstColumn;
    _flashPoint.y = 0;
    for (std::int32_t row = 0; row < buffer.rows; ++row) {
        std::int64_t cell = rowIndex;
        _flashPoint.x = 0;
        for (std::int32_t column = 0; column < buffer.columns; ++column, ++cell) {
            // A cell beyond the loaded data reads as tile 0, and an index without a tile object
            // leaves a gap, where the overlap test would throw.
            const std::int32_t tileIndex = cell >= 0 && cell < dataSize ? _data[static_cast<std::size_t>(cell)] : 0;
            const PxTile* tile =
                tileIndex >= 0 && tileIndex < tileObjectCount ? _tileObjects[static_cast<std::size_t>(tileIndex)].get()
                                                              : nullptr;
            const bool drawn = tile && tile->visible && tile->frame && tile->frame->type != PxFrame::EMPTY;
            if (drawn && blit) {
                tile->frame->paint(buffer.pixels, _flashPoint, true);
            } else if (drawn) {
                const auto& frame = tile->frame;
                // Column and row are recovered from the cell index, so quads are placed from the
                // map's origin, not the window's.
                const double quadX = _helperPoint.x + static_cast<double>(cell % widthInTiles) * _scaledTileWidth;
                const double quadY = _helperPoint.y + static_cast<double>(cell / widthInTiles) * _scaledTileHeight;
                // The order matters: the frame's own rotation first, then scale, then position,
                // since scaling after the translation would also scale the position.
                _matrix.identity();
                if (frame->angle != 0) frame->prepareMatrix(_matrix, 0, false, false);
                double scaleX = scale->x, scaleY = scale->y;
                if (useScaleHack && frame->sourceSize) {
                    // Enlarges each tile by one screen pixel so that neighbours overlap instead of
                    // showing seams. A 16-pixel frame at total camera scale 2 gains 1/32, which is
                    // half a unit, or one pixel on screen.
                    scaleX += 1 / (frame->sourceSize->x * camera->totalScaleX);
                    scaleY += 1 / (frame->sourceSize->y * camera->totalScaleY);
                }
                _matrix.scale(scaleX, scaleY);
                _matrix.translate(quadX, quadY);
                camera->drawPixels(frame, nullptr, _matrix, transform, blend, antialiasing, shader);
            }
            // Steps by the unscaled tile size, as the buffer is scaled only when it is drawn.
            _flashPoint.x += _tileWidth;
        }
        _flashPoint.y += _tileHeight;
        rowIndex += widthInTiles;
    }

    // Records where the window starts within the map, in scaled units; draw adds this to the map's
    // screen position.
    buffer.x = firstColumn * _scaledTileWidth;
    buffer.y = firstRow * _scaledTileHeight;
    if (blit) {
        // Applied once to the finished buffer, which is why a colour or alpha change has to mark
        // it dirty.
        if (colored && colorTransform) buffer.colorTransform(*colorTransform);
        buffer.blend = blend;
    }
    buffer.dirty = false;
}

void PxTilemap::destroy() {
    _flashPoint = platform::Point();
    _flashRect = platform::Rectangle();
    PxDestroyUtil::destroyArray(_tileObjects);
    PxDestroyUtil::destroyArray(_buffers);
    frames = nullptr;
    // Goes through the setter so that this map's use of the graphic is given back.
    set_graphic(nullptr);
    scale = PxDestroyUtil::destroy(scale);
    offset = PxDestroyUtil::put(offset);
    colorTransform = std::nullopt;
    // Takes the handlers off the global signals, which would otherwise go on calling into a
    // destroyed map.
    listen(false);
    shader = nullptr;
    Super::destroy();
}
