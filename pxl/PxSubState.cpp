/*
 * Paints a coloured background under a state's members and lets the state ask its parent to close
 * it. The colour is kept twice: _bgColor serves blit drawing and the pixel of _bgSprite serves
 * tile drawing, so changes go through set_bgColor.
 */
#include "pxl/PxSubState.h"

#include "platform/display/BitmapData.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/system/PxBGSprite.h"

LANG_DEFINE_CLASS(PxSubState, "pxl.PxSubState", nullptr)

void PxSubState::init(std::uint32_t bgColor) {
    _created = false;
    Super::init();
    openCallback = nullptr;
    closeCallback = nullptr;
    // The sprite has to exist before set_bgColor runs, or its pixel would miss the first colour.
    if (PxG::renderTile) _bgSprite = lang::make<PxBGSprite>();
    set_bgColor(bgColor);
}

std::uint32_t PxSubState::get_bgColor() const { return _bgColor; }

std::uint32_t PxSubState::set_bgColor(std::uint32_t color) {
    if (PxG::renderTile && _bgSprite)
        if (auto pixels = _bgSprite->get_pixels()) pixels->setPixel32(0, 0, color);
    return _bgColor = color;
}

void PxSubState::close() {
    // Does nothing when the parent is gone or has another sub-state open, so a late call cannot
    // close the wrong one.
    auto parent = _parentState.lock();
    if (parent && parent->subState.get() == this) parent->closeSubState();
}

void PxSubState::draw() {
    if (PxG::renderBlit) {
        if (auto cams = get_cameras())
            for (std::size_t i = 0; i < cams->size(); ++i)
                if (auto camera = (*cams)[i]) camera->fill(_bgColor);
    } else if (_bgSprite) {
        _bgSprite->draw();
    }
    Super::draw();
}

void PxSubState::destroy() {
    Super::destroy();
    closeCallback = nullptr;
    openCallback = nullptr;
    _parentState.reset();
    // The background's graphic is its own (unique); destroying the sprite
    // gives it back to the cache instead of keeping it in use forever.
    if (_bgSprite) _bgSprite->destroy();
    _bgSprite = nullptr;
}
