#pragma once

#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/PxObject.h"
#include "pxl/graphics/tile/PxDrawBaseItem.h"
#include "pxl/graphics/tile/PxDrawQuadsItem.h"
#include "pxl/graphics/tile/PxDrawTrianglesItem.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/scaleModes/BaseScaleMode.h"

#include <cstdint>
#include <memory>

namespace pxltest {

// The engine-wide settings that cameras and drawing read (render mode, game
// size, zoom, window scale, main and default cameras, the batch free lists,
// the draw-call count), copied when it is made and put back by `restore`
// or, at the latest, when it goes. Tests change these freely in between.
class EngineGlobals {
public:
    EngineGlobals()
        : _renderTile(PxG::renderTile),
          _renderBlit(PxG::renderBlit),
          _width(PxG::width),
          _height(PxG::height),
          _updateFramerate(PxG::updateFramerate),
          _initialZoom(PxG::initialZoom),
          _defaultZoom(PxCamera::defaultZoom),
          _pixelPerfectPosition(PxObject::defaultPixelPerfectPosition),
          _camera(PxG::camera),
          _defaultCameras(PxCamera::defaultCameras),
          _scaleMode(PxG::scaleMode),
          _scaleX(_scaleMode ? _scaleMode->scale->x : 1),
          _scaleY(_scaleMode ? _scaleMode->scale->y : 1),
          _tiles(PxCamera::_storageTilesHead),
          _triangles(PxCamera::_storageTrianglesHead),
          _drawCalls(PxDrawBaseItem::drawCalls) {}
    ~EngineGlobals() { restore(); }
    EngineGlobals(const EngineGlobals&) = delete;
    EngineGlobals& operator=(const EngineGlobals&) = delete;

    // Puts every setting back; later calls do nothing.
    void restore() {
        if (_restored) return;
        _restored = true;
        PxG::renderTile = _renderTile;
        PxG::renderBlit = _renderBlit;
        PxG::width = _width;
        PxG::height = _height;
        PxG::updateFramerate = _updateFramerate;
        PxG::initialZoom = _initialZoom;
        PxCamera::defaultZoom = _defaultZoom;
        PxObject::defaultPixelPerfectPosition = _pixelPerfectPosition;
        PxG::camera = _camera;
        PxCamera::defaultCameras = _defaultCameras;
        PxG::scaleMode = _scaleMode;
        if (_scaleMode) _scaleMode->scale->set(_scaleX, _scaleY);
        PxCamera::_storageTilesHead = _tiles;
        PxCamera::_storageTrianglesHead = _triangles;
        PxDrawBaseItem::drawCalls = _drawCalls;
    }

private:
    bool _restored = false;
    bool _renderTile, _renderBlit;
    std::int32_t _width, _height, _updateFramerate;
    double _initialZoom, _defaultZoom;
    bool _pixelPerfectPosition;
    std::shared_ptr<PxCamera> _camera;
    std::shared_ptr<PxCameraList> _defaultCameras;
    std::shared_ptr<BaseScaleMode> _scaleMode;
    double _scaleX, _scaleY;
    std::shared_ptr<PxDrawQuadsItem> _tiles;
    std::shared_ptr<PxDrawTrianglesItem> _triangles;
    std::int32_t _drawCalls;
};

}  // namespace pxltest
