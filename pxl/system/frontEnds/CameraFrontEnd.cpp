/*
 * Keeps the ordered camera list and drives its cameras through each frame. A frame's drawing goes
 * through lock, which clears and fills, then render, then unlock, which adds the effects; the
 * three skip the same cameras. The list object is also PxCamera's default list, so add and remove
 * change what objects relying on that default see.
 */
#include "pxl/system/frontEnds/CameraFrontEnd.h"

#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/PxGame.h"
#include "pxl/PxSprite.h"

LANG_DEFINE_CLASS(CameraFrontEnd, "pxl.system.frontEnds.CameraFrontEnd", [](lang::ClassInfo& c) {
    c.field("useBufferLocking", &CameraFrontEnd::useBufferLocking);
    c.accessor("bgColor", &CameraFrontEnd::get_bgColor, &CameraFrontEnd::set_bgColor);
})

namespace {
bool isDrawn(const std::shared_ptr<PxCamera>& camera) { return camera && camera->exists && camera->visible; }
}  // namespace

void CameraFrontEnd::init() {
    Super::init();
    cameraAdded = lang::make<CameraSignal>();
    cameraRemoved = lang::make<CameraSignal>();
    cameraResized = lang::make<CameraSignal>();
    list = std::make_shared<PxCameraList>();
    // Shares the list object itself, not a copy, so cameras added later appear in the default list
    // too.
    PxCamera::defaultCameras = list;
}

std::shared_ptr<PxCamera> CameraFrontEnd::add(const std::shared_ptr<PxCamera>& camera) {
    if (!camera) return camera;
    if (auto game = PxG::game; game && camera->flashSprite) {
        // Inserting at the input container's index pushes the container up: with it at 2, the
        // camera takes 2 and the container moves to 3. A negative index means the container is not
        // a child, and the camera then goes on top.
        auto index = game->getChildIndex(game->_inputContainer);
        if (index < 0) index = game->numChildren();
        game->addChildAt(camera->flashSprite, index);
    }
    list->push_back(camera);
    // Set after the append and before the signal, so listeners already see the final ID; the first
    // camera gets 0.
    camera->ID = static_cast<std::int32_t>(list->size()) - 1;
    cameraAdded->dispatch(camera);
    return camera;
}

void CameraFrontEnd::remove(const std::shared_ptr<PxCamera>& cameraRef, bool destroy) {
    // A copy: the argument may be an entry of the list that is erased below.
    auto camera = cameraRef;
    if (!camera) return;
    auto it = std::find(list->begin(), list->end(), camera);
    if (it == list->end()) return;
    if (camera->flashSprite)
        if (auto parent = camera->flashSprite->parent()) parent->removeChild(camera->flashSprite);
    list->erase(it);
    // In tile mode IDs must match list positions: after removing ID 1 from 0, 1, 2, the former 2
    // becomes 1. Otherwise the remaining cameras keep their IDs.
    if (PxG::renderTile)
        for (std::size_t i = 0; i < list->size(); ++i) (*list)[i]->ID = static_cast<std::int32_t>(i);
    if (destroy) camera->destroy();
    // Listeners run last, so with destroy set they receive a camera that has already been
    // destroyed.
    cameraRemoved->dispatch(camera);
}

void CameraFrontEnd::reset(std::shared_ptr<PxCamera> camera) {
    while (!list->empty()) {
        auto first = list->front();
        remove(first, true);
    }
    if (!camera) camera = lang::make<PxCamera>(0, 0, PxG::width, PxG::height);
    // PxG::camera changes only once add returns, so cameraAdded listeners still see the previous
    // main camera.
    PxG::camera = add(camera);
    camera->ID = 0;
    PxCamera::defaultCameras = list;
}

void CameraFrontEnd::resize() {
    for (std::size_t i = 0; i < list->size(); ++i)
        if (auto camera = (*list)[i]) camera->onResize();
}

std::uint32_t CameraFrontEnd::get_bgColor() const { return PxG::camera ? PxG::camera->bgColor : 0xFF000000u; }

std::uint32_t CameraFrontEnd::set_bgColor(std::uint32_t color) {
    for (std::size_t i = 0; i < list->size(); ++i)
        if (auto camera = (*list)[i]) camera->bgColor = color;
    return color;
}

void CameraFrontEnd::update(double elapsed) {
    // Indexing with a fresh size test, and holding a copy of the pointer, lets a camera's update
    // change the list without breaking the loop.
    for (std::size_t i = 0; i < list->size(); ++i) {
        auto camera = (*list)[i];
        if (camera && camera->exists && camera->active) camera->update(elapsed);
    }
}

void CameraFrontEnd::lock() {
    for (std::size_t i = 0; i < list->size(); ++i) {
        auto camera = (*list)[i];
        if (!isDrawn(camera)) continue;
        if (PxG::renderBlit) {
            camera->checkResize();
            // unlock releases this under the same tests, so useBufferLocking and the camera's
            // visibility must stay the same between the two calls.
            if (useBufferLocking && camera->buffer) camera->buffer->lock();
            camera->fill(camera->bgColor, camera->useBgAlphaBlending, 1.0);
            if (camera->screen) camera->screen->dirty = true;
        } else {
            camera->clearDrawStack();
            if (camera->canvas) camera->canvas->graphics()->clear();
            // Here colour and alpha travel separately: 0x80102030 gives colour 0x102030 and alpha
            // 128 / 255, about 0.5. The blitting branch passes the whole value with a factor of 1.
            camera->fill(camera->bgColor & 0xFFFFFFu, camera->useBgAlphaBlending,
                         static_cast<double>((camera->bgColor >> 24) & 0xFFu) / 255.0);
        }
    }
}

// Makes no test of the render mode itself; that is up to the caller.
void CameraFrontEnd::render() {
    for (std::size_t i = 0; i < list->size(); ++i)
        if (auto camera = (*list)[i]; isDrawn(camera)) camera->render();
}

void CameraFrontEnd::unlock() {
    for (std::size_t i = 0; i < list->size(); ++i) {
        auto camera = (*list)[i];
        if (!isDrawn(camera)) continue;
        // Runs before the buffer is unlocked, so the effects are drawn while the lock is still
        // held.
        camera->drawFX();
        if (PxG::renderBlit) {
            if (useBufferLocking && camera->buffer) camera->buffer->unlock();
            if (camera->screen) camera->screen->dirty = true;
        }
    }
}
