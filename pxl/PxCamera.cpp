#include "pxl/PxCamera.h"

#include "platform/Sprite.h"
#include "pxl/PxG.h"
#include "pxl/PxObject.h"
#include "pxl/PxSprite.h"
#include "pxl/math/PxPoint.h"
#include "pxl/math/PxRect.h"

#include <algorithm>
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
    targetOffset = PxPoint::get();
    followLead = PxPoint::get();
    _scrollTarget = PxPoint::get();
    followLerp = 60.0 / PxG::updateFramerate;
    viewOffsetWidth = width;
    viewOffsetHeight = height;
    flashSprite->setX(x);
    flashSprite->setY(y);
    if (PxG::cameras) bgColor = PxG::cameras->get_bgColor();
}

void PxCamera::update(double) {
    if (target) updateFollow();
    updateScroll();
}

void PxCamera::follow(const std::shared_ptr<PxObject>& target_, std::optional<PxCameraFollowStyle> style_,
                      std::optional<double> lerp) {
    style = style_.value_or(PxCameraFollowStyle::LOCKON);
    target = target_;
    set_followLerp(lerp.value_or(60.0 / PxG::updateFramerate));
    _lastTargetPosition = nullptr;

    const double W = width;
    const double H = height;
    switch (style) {
        case PxCameraFollowStyle::LOCKON: {
            const double w = target ? target->get_width() : 0;
            const double h = target ? target->get_height() : 0;
            deadzone = PxRect::get((W - w) / 2, (H - h) / 2 - h / 4, w, h);
            break;
        }
        case PxCameraFollowStyle::PLATFORMER: {
            const double w = W / 8;
            const double h = H / 3;
            deadzone = PxRect::get((W - w) / 2, (H - h) / 2 - h / 4, w, h);
            break;
        }
        case PxCameraFollowStyle::TOPDOWN: {
            const double s = std::max(W, H) / 4;
            deadzone = PxRect::get((W - s) / 2, (H - s) / 2, s, s);
            break;
        }
        case PxCameraFollowStyle::TOPDOWN_TIGHT: {
            const double s = std::max(W, H) / 8;
            deadzone = PxRect::get((W - s) / 2, (H - s) / 2, s, s);
            break;
        }
        case PxCameraFollowStyle::SCREEN_BY_SCREEN:
            deadzone = PxRect::get(0, 0, W, H);
            break;
        case PxCameraFollowStyle::NO_DEAD_ZONE:
            deadzone = nullptr;
            break;
    }
}

double PxCamera::set_followLerp(double value) {
    const double maxLerp = 60.0 / PxG::updateFramerate;
    if (value < 0) value = 0;
    if (value > maxLerp) value = maxLerp;
    followLerp = value;
    return followLerp;
}

void PxCamera::updateFollow() {
    if (!target) return;
    const double W = width;
    const double H = height;

    if (!deadzone) {
        // No deadzone: centre on the target's midpoint at once.
        _point = target->getMidpoint(_point);
        _point->addPoint(targetOffset);
        scroll->set(_point->x - 0.5 * W, _point->y - 0.5 * H);
        _point->putIfWeak();
        return;
    }

    const double tx = target->x + targetOffset->x;
    const double ty = target->y + targetOffset->y;

    if (style == PxCameraFollowStyle::SCREEN_BY_SCREEN) {
        // Whole screens, at most one per axis and update.
        if (tx >= scroll->x + W)
            _scrollTarget->set_x(_scrollTarget->x + W);
        else if (tx < scroll->x)
            _scrollTarget->set_x(_scrollTarget->x - W);
        if (ty >= scroll->y + H)
            _scrollTarget->set_y(_scrollTarget->y + H);
        else if (ty < scroll->y)
            _scrollTarget->set_y(_scrollTarget->y - H);
    } else {
        // Just far enough to keep the target inside the deadzone; the right
        // and bottom edges win for a target larger than the deadzone.
        double edge = tx - deadzone->x;
        if (_scrollTarget->x > edge) _scrollTarget->set_x(edge);
        edge = tx + target->get_width() - deadzone->x - deadzone->width;
        if (_scrollTarget->x < edge) _scrollTarget->set_x(edge);
        edge = ty - deadzone->y;
        if (_scrollTarget->y > edge) _scrollTarget->set_y(edge);
        edge = ty + target->get_height() - deadzone->y - deadzone->height;
        if (_scrollTarget->y < edge) _scrollTarget->set_y(edge);
    }

    // Look-ahead for sprites: the distance moved since the last update
    // times the lead factors.
    if (std::dynamic_pointer_cast<PxSprite>(target)) {
        if (!_lastTargetPosition) _lastTargetPosition = PxPoint::get(target->x, target->y);
        _scrollTarget->set_x(_scrollTarget->x + (target->x - _lastTargetPosition->x) * followLead->x);
        _scrollTarget->set_y(_scrollTarget->y + (target->y - _lastTargetPosition->y) * followLead->y);
        _lastTargetPosition->set(target->x, target->y);
    }

    if (followLerp >= 60.0 / PxG::updateFramerate) {
        _scrollTarget->copyTo(scroll);
    } else {
        const double k = followLerp * PxG::updateFramerate / 60.0;
        scroll->set_x(scroll->x + (_scrollTarget->x - scroll->x) * k);
        scroll->set_y(scroll->y + (_scrollTarget->y - scroll->y) * k);
    }
}

void PxCamera::updateScroll() {
    const double z = zoom / PxG::initialZoom;
    const double W = width;
    const double H = height;
    const double hiddenX = W * (z - 1) / (2 * z);
    const double hiddenY = H * (z - 1) / (2 * z);

    if (minScrollX && scroll->x < *minScrollX - hiddenX) scroll->set_x(*minScrollX - hiddenX);
    if (maxScrollX && scroll->x > *maxScrollX + hiddenX - W) scroll->set_x(*maxScrollX + hiddenX - W);
    if (minScrollY && scroll->y < *minScrollY - hiddenY) scroll->set_y(*minScrollY - hiddenY);
    if (maxScrollY && scroll->y > *maxScrollY + hiddenY - H) scroll->set_y(*maxScrollY + hiddenY - H);
}

void PxCamera::setScrollBounds(std::optional<double> minX, std::optional<double> maxX, std::optional<double> minY,
                               std::optional<double> maxY) {
    minScrollX = minX;
    maxScrollX = maxX;
    minScrollY = minY;
    maxScrollY = maxY;
    updateScroll();
}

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
    target = nullptr;
    Super::destroy();
}
