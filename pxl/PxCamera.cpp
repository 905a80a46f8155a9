#include "pxl/PxCamera.h"

#include "platform/Sprite.h"
#include "pxl/PxG.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/frontEnds/CameraFrontEnd.h"

LANG_DEFINE_CLASS(PxCamera, "pxl.PxCamera", [](lang::ClassInfo& c) {
    c.field("x", &PxCamera::x);
    c.field("y", &PxCamera::y);
    c.field("width", &PxCamera::width);
    c.field("height", &PxCamera::height);
    c.field("zoom", &PxCamera::zoom);
    c.field("bgColor", &PxCamera::bgColor);
})

std::shared_ptr<PxCameraList> PxCamera::defaultCameras;
double PxCamera::defaultZoom = 1.0;

void PxCamera::init(std::int32_t x_, std::int32_t y_, std::int32_t width_, std::int32_t height_, double zoom_) {
    Super::init();
    x = x_;
    y = y_;
    width = width_ <= 0 ? PxG::width : width_;
    height = height_ <= 0 ? PxG::height : height_;
    zoom = zoom_ == 0 ? defaultZoom : zoom_;
    flashSprite = lang::make<platform::Sprite>();
    scroll = PxPoint::get();
    viewOffsetWidth = width;
    viewOffsetHeight = height;
    flashSprite->setX(x);
    flashSprite->setY(y);
    if (PxG::cameras) bgColor = PxG::cameras->get_bgColor();
}

void PxCamera::update(double) {}

void PxCamera::checkResize() {}

void PxCamera::clearDrawStack() {}

void PxCamera::fill(std::uint32_t, bool, double) {}

void PxCamera::render() {}

void PxCamera::drawFX() {}

void PxCamera::onResize() {}

void PxCamera::destroy() {
    if (flashSprite)
        if (auto parent = flashSprite->parent()) parent->removeChild(flashSprite);
    flashSprite = nullptr;
    Super::destroy();
}
