/*
 * Turns mouse and touch state into the button's status, its press input and its four events. While
 * visible, an update tests the pointers camera by camera through checkInput, which hands a hit to
 * updateStatus for down and over; updateButton then settles up and out from the resulting overlap.
 * Status, currentInput and input are shared by these steps and by the stage's mouse-up listener,
 * which may run between updates. Handlers change the status at once, while update plays the
 * matching animation later by comparing it with lastStatus.
 */
#include "pxl/ui/PxTypedButton.h"

#include "lang/ClassInfo.h"
#include "platform/app/Application.h"
#include "platform/events/EventDispatcher.h"
#include "platform/events/MouseEvent.h"
#include "platform/display/Stage.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/input/PxInput.h"
#include "pxl/input/PxPointer.h"
#include "pxl/input/mouse/PxMouse.h"
#include "pxl/input/mouse/PxMouseButton.h"
#include "pxl/input/touch/PxTouch.h"
#include "pxl/input/touch/PxTouchManager.h"
#include "pxl/math/PxPoint.h"
#include "pxl/ui/PxButtonEvent.h"

#include <algorithm>
#include <cmath>

LANG_DEFINE_CLASS(PxTypedButton, "pxl.ui.PxTypedButton", [](lang::ClassInfo& c) {
    c.property("status", &PxTypedButton::status, &PxTypedButton::set_status);
    c.field("allowSwiping", &PxTypedButton::allowSwiping);
    c.field("maxInputMovement", &PxTypedButton::maxInputMovement);
    c.accessor("justReleased", &PxTypedButton::get_justReleased);
    c.accessor("pressed", &PxTypedButton::get_pressed);
    c.accessor("justPressed", &PxTypedButton::get_justPressed);
})

void PxTypedButton::init(double x_, double y_, lang::Func<void()> onClick) {
    // Matches none of the three statuses, so the first visible update plays an animation even
    // though the status is still NORMAL.
    lastStatus = -1;
    maxInputMovement = std::numeric_limits<double>::infinity();
    mouseButtons = {PxMouseButton::LEFT};
    allowSwiping = true;
    statusAnimations = {"normal", "highlight", "pressed"};
    labelAlphas = {0.8, 1.0, 0.5};
    labelOffsets = {PxPoint::get(0, 0), PxPoint::get(0, 0), PxPoint::get(0, 1)};
    Super::init(x_, y_);
    loadDefaultGraphic();
    onUp = lang::make<PxButtonEvent>(std::move(onClick));
    onDown = lang::make<PxButtonEvent>();
    onOver = lang::make<PxButtonEvent>();
    onOut = lang::make<PxButtonEvent>();
    set_status(NORMAL);
    if (scrollFactor) scrollFactor.set(0, 0);
    _stage = platform::Application::currentStage();
    listenToStage(true);
    input = lang::make<PxInput>(lang::Dynamic(0));
}

void PxTypedButton::listenToStage(bool add) {
    // The stage is held weakly; once it is gone there is nothing to listen to or to unhook from,
    // and the call does nothing.
    auto stage = _stage.lock();
    if (!stage) return;
    auto listener = platform::EventListener::method(lang::self(this), &PxTypedButton::onUpEventListener);
    if (add)
        stage->addEventListener(platform::MouseEvent::MOUSE_UP, listener);
    else
        stage->removeEventListener(platform::MouseEvent::MOUSE_UP, listener);
}

void PxTypedButton::loadDefaultGraphic() { loadGraphic(lang::Dynamic(DEFAULT_SKIN), true, 80, 20); }

void PxTypedButton::graphicLoaded() {
    Super::graphicLoaded();
    setupAnimation("normal", NORMAL);
    setupAnimation("highlight", HIGHLIGHT);
    setupAnimation("pressed", PRESSED);
}

void PxTypedButton::setupAnimation(const std::string& name, std::int32_t frameIndex) {
    if (!get_animation()) return;
    // Clamped to the last frame: with a two-frame graphic, "pressed" asks for frame 2 and gets
    // frame 1.
    get_animation()->add(name, {std::min(frameIndex, numFrames - 1)});
}

void PxTypedButton::updateStatusAnimation() {
    auto anim = get_animation();
    if (!anim) return;
    if (status >= 0 && static_cast<std::size_t>(status) < statusAnimations.size())
        anim->play(statusAnimations[static_cast<std::size_t>(status)]);
    else
        anim->play(std::nullopt);
}

void PxTypedButton::update(double elapsed) {
    Super::update(elapsed);
    if (visible) {
        updateButton();
        if (status != lastStatus) {
            updateStatusAnimation();
            lastStatus = status;
        }
    }
    // Runs for a hidden button too, and after the handlers above have pressed or released the
    // input in this update.
    if (input) input->update();
}

// Touches are examined only when no mouse button reports an overlap. A release over the button
// goes to onUpHandler, which sets NORMAL, so the second test then fails and the same release does
// not also fire the out event. A release elsewhere, or a pointer that has left, goes to
// onOutHandler.
void PxTypedButton::updateButton() {
    bool overlap = checkMouseOverlap();
    if (!overlap) overlap = checkTouchOverlap();
    if (currentInput && currentInput->get_justReleased() && overlap) onUpHandler();
    if (status != NORMAL && (!overlap || (currentInput && currentInput->get_justReleased()))) onOutHandler();
}

bool PxTypedButton::checkMouseOverlap() {
    bool overlap = false;
    auto cams = get_cameras();
    if (!cams || !PxG::mouse) return false;
    for (std::size_t i = 0; i < cams->size(); ++i) {
        auto camera = (*cams)[i];
        for (std::int32_t id : mouseButtons) {
            auto button = PxMouseButton::getByID(id);
            if (!button) continue;
            // The search goes on after a hit: the pointer hovering for one mouse button must not
            // hide a press made with another.
            if (checkInput(PxG::mouse, button, button->justPressedPosition, camera)) overlap = true;
        }
    }
    return overlap;
}

bool PxTypedButton::checkTouchOverlap() {
    bool overlap = false;
    auto cams = get_cameras();
    if (!cams || !PxG::touches || !PxG::touches->list) return false;
    for (std::size_t i = 0; i < cams->size(); ++i) {
        auto camera = (*cams)[i];
        // Handlers may change the list: it is read by index.
        for (std::size_t k = 0; k < PxG::touches->list->size(); ++k) {
            auto touch = (*PxG::touches->list)[k];
            if (touch && checkInput(touch, touch, touch->justPressedPosition, camera)) overlap = true;
        }
    }
    return overlap;
}

bool PxTypedButton::checkInput(const std::shared_ptr<PxPointer>& pointer, const std::shared_ptr<IPxInput>& input_,
                               const std::shared_ptr<PxPoint>& justPressedPosition,
                               const std::shared_ptr<PxCamera>& camera) {
    if (!pointer || !input_ || !_point) return false;
    if (maxInputMovement != std::numeric_limits<double>::infinity() && justPressedPosition) {
        auto here = pointer->getScreenPosition(camera, PxPoint::getWeak());
        // With a limit of 10, a press at (100, 100) whose pointer is now at (100, 112) has moved
        // 12 and is forgotten, counting as off the button for this camera. Inputs other than
        // currentInput are not held to the limit.
        if (justPressedPosition->distanceTo(here) > maxInputMovement && input_ == currentInput) {
            currentInput = nullptr;
            return false;
        }
    }
    pointer->getWorldPosition(camera, _point);
    bool over = overlapsPoint(_point, true, camera);
    if (over) updateStatus(input_);
    return over;
}

// Called only for an input that is over the button. A fresh press wins whatever the status and
// makes that input the current one; otherwise only a NORMAL button reacts, so holding or hovering
// does not fire down or over again on each update.
void PxTypedButton::updateStatus(const std::shared_ptr<IPxInput>& input_) {
    if (input_->get_justPressed()) {
        currentInput = input_;
        onDownHandler();
    } else if (status == NORMAL) {
        // currentInput is not set here. An input that pressed the button, slid off and came back
        // is still recorded from its first press, so its release can complete the click.
        if (allowSwiping && input_->get_pressed())
            onDownHandler();
        else
            onOverHandler();
    }
}

// All state is settled before the event fires, so the callback finds the button NORMAL. Clearing
// currentInput also stops updateButton from handling the same release again after the stage
// listener has completed the click.
void PxTypedButton::onUpHandler() {
    set_status(NORMAL);
    if (input) input->release();
    currentInput = nullptr;
    if (onUp) onUp->fire();
}

void PxTypedButton::onDownHandler() {
    set_status(PRESSED);
    if (input) input->press();
    if (onDown) onDown->fire();
}

void PxTypedButton::onOverHandler() {
    // With the mouse disabled the button stays NORMAL and no over event is fired.
    if (PxG::mouse && !PxG::mouse->enabled) {
        set_status(NORMAL);
        return;
    }
    set_status(HIGHLIGHT);
    if (onOver) onOver->fire();
}

// Leaves currentInput alone, unlike onUpHandler, so a held input can slide back and still finish
// its click.
void PxTypedButton::onOutHandler() {
    set_status(NORMAL);
    if (input) input->release();
    if (onOut) onOut->fire();
}

void PxTypedButton::onUpEventListener(platform::Event&) {
    // There is no overlap test here: PRESSED, as left by the last update, stands for the pointer
    // being over the button.
    if (visible && exists && active && status == PRESSED) onUpHandler();
}

void PxTypedButton::updateLabelPosition() {
    if (!_spriteLabel || status < 0 || static_cast<std::size_t>(status) >= labelOffsets.size()) return;
    const auto& at = labelOffsets[static_cast<std::size_t>(status)];
    if (!at) return;
    // The position is floored before the offset is added: y = 20.6 with an offset of 1 gives 21
    // when pixel perfect and 21.6 otherwise.
    _spriteLabel->set_x((pixelPerfectPosition ? std::floor(x) : x) + at->x);
    _spriteLabel->set_y((pixelPerfectPosition ? std::floor(y) : y) + at->y);
}

void PxTypedButton::updateLabelAlpha() {
    // The factor multiplies the button's own opacity: a button at 0.5 with the NORMAL factor 0.8
    // gives a label at 0.4.
    if (_spriteLabel && status >= 0 && static_cast<std::size_t>(status) < labelAlphas.size())
        _spriteLabel->set_alpha(alpha * labelAlphas[static_cast<std::size_t>(status)]);
}

void PxTypedButton::detachLabel(const std::shared_ptr<PxSprite>& old) {
    // A label that no longer shares the button's point already has its own and is left as it is.
    if (!old || !scrollFactor || old->scrollFactor != scrollFactor) return;
    old->scrollFactor.setInPlace(scrollFactor.x(), scrollFactor.y());
}

std::shared_ptr<PxSprite> PxTypedButton::set_label(const std::shared_ptr<PxSprite>& value) {
    // The old label is detached while it still shares the point; otherwise later changes to the
    // button's scroll factor would reach a label it no longer owns.
    if (label && label != value) detachLabel(label);
    if (value) {
        // Setting the same label again must skip this, since putAndClear would then give up the
        // point the button itself is using.
        if (value->scrollFactor != scrollFactor) {
            value->scrollFactor.putAndClear();
            value->scrollFactor = scrollFactor;
        }
        label = value;
        _spriteLabel = value;
    } else {
        label = nullptr;
        _spriteLabel = nullptr;
    }
    updateLabelPosition();
    return value;
}

std::int32_t PxTypedButton::set_status(std::int32_t value) {
    status = value;
    updateLabelAlpha();
    return status;
}

double PxTypedButton::set_x(double value) {
    Super::set_x(value);
    updateLabelPosition();
    return x;
}

double PxTypedButton::set_y(double value) {
    Super::set_y(value);
    updateLabelPosition();
    return y;
}

double PxTypedButton::set_alpha(double value) {
    Super::set_alpha(value);
    updateLabelAlpha();
    return alpha;
}

bool PxTypedButton::get_justReleased() const { return input && input->get_justReleased(); }
bool PxTypedButton::get_pressed() const { return input && input->get_pressed(); }
bool PxTypedButton::get_justPressed() const { return input && input->get_justPressed(); }

void PxTypedButton::draw() {
    Super::draw();
    if (_spriteLabel && _spriteLabel->visible) {
        // Passed on at each draw, so the label follows any change of the button's cameras.
        _spriteLabel->set_cameras(get_cameras());
        _spriteLabel->draw();
    }
}

void PxTypedButton::destroy() {
    if (label) {
        auto old = label;
        // Detached first, so that destroying the label cannot take the scroll factor point the
        // button still holds.
        detachLabel(old);
        old->destroy();
    }
    set_label(nullptr);
    for (auto* event : {&onUp, &onDown, &onOver, &onOut}) {
        if (*event) (*event)->destroy();
        *event = nullptr;
    }
    for (auto& point : labelOffsets)
        if (point) point->put();
    labelOffsets.clear();
    labelAlphas.clear();
    currentInput = nullptr;
    // Without an input the three press getters return false and update skips it.
    input = nullptr;
    listenToStage(false);
    Super::destroy();
}
