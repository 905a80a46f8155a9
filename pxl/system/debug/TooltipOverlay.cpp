/*
 * Builds a text box that appears when the pointer enters its owner and hides when it leaves. init
 * creates the parts, sizes them through updateSize and starts listening; the mouse handler then
 * places the box and calls setVisible, which raises it and pulls it onto the stage. destroy ends
 * the listening.
 */
#include "pxl/system/debug/TooltipOverlay.h"

#include "lang/ClassInfo.h"
#include "lang/Std.h"
#include "platform/app/Application.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "platform/events/MouseEvent.h"
#include "platform/text/TextField.h"
#include "pxl/system/debug/DebuggerUtil.h"

#include <cmath>

LANG_DEFINE_CLASS(TooltipOverlay, "pxl.system.debug.TooltipOverlay", nullptr)

namespace {

// The box side for a content size: truncated, plus 8, saturated as
// lang::Std::toInt saturates.
std::int32_t boxSide(double content) { return lang::Std::toInt(std::trunc(content) + 8); }

}  // namespace

void TooltipOverlay::init(const std::shared_ptr<platform::DisplayObject>& owner_, const std::string& text,
                          double width, double height) {
    Super::init();
    owner = owner_;
    maxSize = platform::Point(width, height);
    // One pixel wide and two high: updateSize stretches it sideways only, so the strip stays two
    // pixels thick.
    _shadow = lang::make<platform::Bitmap>(lang::make<platform::BitmapData>(1, 2, true, 0xFF000000));
    _background = lang::make<platform::Bitmap>(lang::make<platform::BitmapData>(1, 1, true, 0xFF3A3A3A));
    textField = DebuggerUtil::createTextField(2, 1);
    // Replaces the full alpha that createTextField took from its default colour.
    textField->setAlpha(0.8);
    textField->setText(text);
    // Sized to the text on one line first (reading the width lays it out),
    // so that wrapping starts from that width, not from the field's first box.
    (void)textField->width();
    textField->setWordWrap(true);
    addChild(_shadow);
    addChild(_background);
    addChild(textField);
    updateSize();
    setVisible(false);
    if (owner_) listenToOwner(true);
}

void TooltipOverlay::listenToOwner(bool add) {
    auto target = owner.lock();
    // The owner is held weakly and may be gone already; then there is nothing to attach to or
    // detach from.
    if (!target) return;
    auto listener = platform::EventListener::method(lang::self(this), &TooltipOverlay::handleMouseEvents);
    for (const char* type : {platform::MouseEvent::MOUSE_OVER, platform::MouseEvent::MOUSE_OUT}) {
        if (add)
            target->addEventListener(type, listener);
        else
            target->removeEventListener(type, listener);
    }
}

void TooltipOverlay::setVisible(bool value) {
    platform::Sprite::setVisible(value);
    if (!value) return;
    if (auto container = parent()) container->addChild(lang::self(this));
    ensureOnScreen();
}

void TooltipOverlay::updateSize() {
    // A text 40.7 wide gives a box of 48. NaN fails the comparison too, so it also falls back to
    // the text.
    _width = boxSide(maxSize.x > 0 ? maxSize.x : textField->textWidth());
    _height = boxSide(maxSize.y > 0 ? maxSize.y : textField->textHeight());
    // The background is a 1 x 1 picture, so its scale equals its size in pixels.
    _background->setScaleX(_width);
    _background->setScaleY(_height);
    _shadow->setScaleX(_width);
    _shadow->setY(_height);
    textField->setWidth(_width);
}

void TooltipOverlay::ensureOnScreen() {
    auto stage = this->stage();
    // A box outside the display list has no stage of its own, so the application's current one
    // supplies the limits.
    if (!stage) stage = platform::Application::currentStage();
    if (!stage) return;
    const double stageWidth = stage->stageWidth(), stageHeight = stage->stageHeight();
    double nx = x(), ny = y();
    if (nx < 0) nx = 0;
    if (ny < 0) ny = 0;
    const double w = width(), h = height();
    double shiftX = 0, shiftY = 0;
    // On a stage 640 wide, a box 100 wide at x 600 overshoots by 60 and ends at 540.
    if (nx + w >= stageWidth) shiftX = nx + w - stageWidth;
    if (ny + h >= stageHeight) shiftY = ny + h - stageHeight;
    setX(nx - shiftX);
    setY(ny - shiftY);
}

void TooltipOverlay::handleMouseEvents(platform::Event& event) {
    // The visibility test keeps a repeated "over" event from moving a box that is already shown.
    if (event.type == platform::MouseEvent::MOUSE_OVER && !visible()) {
        auto& mouse = static_cast<platform::MouseEvent&>(event);
        // The position is set before showing, because setVisible corrects it against the stage
        // edges.
        setX(mouse.stageX + 10);
        setY(mouse.stageY + 10);
        setVisible(true);
    } else if (event.type == platform::MouseEvent::MOUSE_OUT) {
        setVisible(false);
    }
}

void TooltipOverlay::destroy() {
    // Must come before the owner is dropped, since listenToOwner finds its target through it.
    listenToOwner(false);
    owner.reset();
    platform::Sprite::setVisible(false);
}
