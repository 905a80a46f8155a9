/*
 * Runs one transition tile as a sprite that waits, plays "in" or "out", and comes to rest on
 * "full" or "empty". init builds the animations from the strip's frame count; start only arms the
 * wait, update counts it and calls onTime to switch status, and onFinishAnim moves a running
 * status to its resting one. `_starting` gates the wait, and `_finished` limits the closing step
 * to once per start.
 */
#include "pxl/addons/transition/PxTransitionSprite.h"

#include "pxl/addons/transition/GraphicTransTileDiamond.h"
#include "pxl/addons/transition/TransitionStatus.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/graphics/PxGraphic.h"

#include <algorithm>
#include <optional>
#include <vector>

LANG_DEFINE_CLASS(PxTransitionSprite, "pxl.addons.transition.PxTransitionSprite", [](lang::ClassInfo& c) {
    c.field("status", &PxTransitionSprite::status);
})

void PxTransitionSprite::init(double x_, double y_, double delay, const lang::Dynamic& graphic_,
                              std::int32_t graphicWidth, std::int32_t graphicHeight, std::int32_t frameRate) {
    _finished = false;
    status = TransitionStatus::IN;
    _newStatus = TransitionStatus::NONE;
    // The wait is armed even before start is called; if it runs out first, the pending NONE shows
    // the empty frame.
    _starting = true;
    Super::init(x_, y_);
    lang::Dynamic graphic = graphic_;
    if (graphic.isNull()) {
        graphic = lang::Dynamic(PxGraphic::fromClass(GraphicTransTileDiamond::bitmapClass()));
        graphicWidth = 32;
        graphicHeight = 32;
    }
    _delay = delay;
    loadGraphic(graphic, true, graphicWidth, graphicHeight);
    if (this->graphic) {
        this->graphic->persist = true;
        this->graphic->set_destroyOnNoUse(false);
    }
    std::vector<std::int32_t> inFrames;
    // The first and last frames are left to "empty" and "full": with 17 frames "in" runs from 1 to
    // 15 and "out" from 15 to 1.
    for (std::int32_t i = 1; i <= numFrames - 2; ++i) inFrames.push_back(i);
    std::vector<std::int32_t> outFrames(inFrames.rbegin(), inFrames.rend());
    auto anim = get_animation();
    anim->add("empty", {0}, 0, false);
    anim->add("in", inFrames, frameRate, false);
    if (numFrames > 0) anim->add("full", {numFrames - 1}, 0, false);
    anim->add("out", outFrames, frameRate, false);
    setStatus(TransitionStatus::FULL);
}

void PxTransitionSprite::start(std::int32_t status_) {
    _starting = true;
    // Must be cleared for each run, or onFinishAnim would return early and the tile would never
    // reach its resting status.
    _finished = false;
    _count = 0;
    _newStatus = status_;
}

void PxTransitionSprite::setStatus(std::int32_t status_) {
    std::optional<std::string> name;
    switch (status_) {
        case TransitionStatus::IN: name = "in"; break;
        case TransitionStatus::OUT: name = "out"; break;
        case TransitionStatus::EMPTY:
        case TransitionStatus::NONE: name = "empty"; break;
        case TransitionStatus::FULL: name = "full"; break;
        default: break;
    }
    auto anim = get_animation();
    if (!anim) return;
    // A graphic of fewer than three frames has no "in" or "out": the tile
    // goes straight to where that run would end, or it would never arrive.
    if ((status_ == TransitionStatus::IN || status_ == TransitionStatus::OUT) && !anim->getByName(*name)) {
        // Recurses once at most, since FULL and EMPTY do not enter this branch.
        setStatus(status_ == TransitionStatus::IN ? TransitionStatus::FULL : TransitionStatus::EMPTY);
        return;
    }
    anim->play(name);
    anim->finishCallback = PxAnimationController::FinishCallback::method(this, &PxTransitionSprite::onFinishAnim);
    status = status_;
}

void PxTransitionSprite::onTime() {
    _starting = false;
    _count = 0;
    setStatus(_newStatus);
    _newStatus = TransitionStatus::NONE;
}

void PxTransitionSprite::onFinishAnim(const std::string&) {
    if (_finished) return;
    // Set before setStatus, so a finish reported while the next animation starts is ignored.
    _finished = true;
    if (status == TransitionStatus::IN)
        setStatus(TransitionStatus::FULL);
    else if (status == TransitionStatus::OUT)
        setStatus(TransitionStatus::EMPTY);
}

void PxTransitionSprite::update(double elapsed) {
    Super::update(elapsed);
    if (_starting) {
        _count += elapsed;
        // With a delay of 0.5 and steps of 0.2 this fires on the third update; the excess is
        // dropped because onTime resets the count.
        if (_count >= _delay) onTime();
    }
}
