/*
 * Implements a debugger window that is dragged by its header and resized by its handle. init
 * builds the parts and waits, through a frame listener, for a stage; activateOnStage then swaps
 * that listener for pointer events. Moves update the hover flags, a press turns a flag into a drag
 * or resize with a stored grab offset, and later moves go through reposition or resize, which
 * apply the limits. destroy releases the parts and listeners, and the destroyed flag guards the
 * layout code against the missing parts.
 */
#include "pxl/system/debug/Window.h"

#include "lang/ClassInfo.h"
#include "lang/Std.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "platform/events/MouseEvent.h"
#include "platform/text/TextField.h"
#include "pxl/PxG.h"
#include "pxl/system/debug/DebuggerUtil.h"
#include "pxl/system/preloader/EmbeddedImage.h"
#include "pxl/system/ui/PxSystemButton.h"
#include "pxl/util/PxDestroyUtil.h"
#include "pxl/util/PxSave.h"

#include <cmath>

LANG_DEFINE_CLASS(Window, "pxl.system.debug.Window", nullptr)

std::int32_t Window::WINDOW_AMOUNT = 0;

namespace {

// Raises `v` to `lo`, then lowers the result to `hi`: `hi` wins when it is
// below `lo`.
double clampWindow(double v, double lo, double hi) {
    if (v < lo) v = lo;
    if (v > hi) v = hi;
    return v;
}

// A bitmap over a new `width` x `height` picture of one colour, stretched
// by its scale to the size wanted.
std::shared_ptr<platform::Bitmap> colourBlock(int width, int height, std::uint32_t argb) {
    return lang::make<platform::Bitmap>(lang::make<platform::BitmapData>(width, height, true, argb));
}

}  // namespace

void Window::init(std::string title, std::shared_ptr<platform::BitmapData> icon, double width, double height,
                  bool resizable, std::shared_ptr<platform::Rectangle> bounds, bool closable, bool alwaysOnTop) {
    Super::init();
    auto self = lang::self(this);
    minSize = platform::Point(50, 30);
    _width = lang::Std::toInt(std::abs(width));
    _height = lang::Std::toInt(std::abs(height));
    // Sets maxSize, which updateSize reads further down.
    updateBounds(std::move(bounds));
    _drag = platform::Point(0, 0);
    _resizable = resizable;
    _closable = closable;
    _alwaysOnTop = alwaysOnTop;

    _shadow = colourBlock(1, 2, 0xff000000);
    _background = colourBlock(1, 1, 0xdd5f5f5f);
    _header = colourBlock(1, HEADER_HEIGHT, 0xbb000000);
    // The body starts right below the header, so updateSize subtracts the header height from its
    // scale.
    _background->setY(_header->height());

    _title = DebuggerUtil::createTextField(2, -1);
    _title->setAlpha(0.8);
    _title->setText(title);

    addChild(_shadow);
    addChild(_background);
    addChild(_header);
    addChild(_title);

    if (icon) {
        _icon = lang::make<platform::Bitmap>(DebuggerUtil::fixSize(icon));
        _icon->setX(5);
        _icon->setY(2);
        _icon->setAlpha(0.8);
        // Moves the title clear of the icon: an icon 11 wide puts it at 5 + 11 + 2 = 18.
        _title->setX(_icon->x() + _icon->width() + 2);
        addChild(_icon);
    }
    if (_resizable) {
        _handle = lang::make<platform::Bitmap>(DebuggerUtil::fixSize(EmbeddedImage::decode(HANDLE_IMAGE)));
        addChild(_handle);
    }
    if (_closable) {
        _closeButton = lang::make<PxSystemButton>(EmbeddedImage::decode(CLOSE_IMAGE),
                                                  PxSystemButton::Handler::method(self, &Window::close), false);
        _closeButton->setAlpha(0.8);
        addChild(_closeButton);
    } else {
        // The number is taken before the count rises, so the first such window gets 0, and it must
        // be set before loadSaveData uses it as an index.
        _id = WINDOW_AMOUNT;
        loadSaveData();
        ++WINDOW_AMOUNT;
    }
    // A size of 0 by 0 skips the layout until a later resize. If just one side is 0, it is raised
    // to the minimum: 200 by 0 becomes 200 by 30.
    if (_width != 0 || _height != 0) updateSize();
    bound();
    // The window is usually not on a stage yet while it is being built, so it checks on every
    // frame until it is.
    addEventListener(platform::Event::ENTER_FRAME, platform::EventListener::method(self, &Window::activateOnStage));
}

void Window::resize(double width, double height) {
    _width = lang::Std::toInt(std::abs(width));
    _height = lang::Std::toInt(std::abs(height));
    updateSize();
}

void Window::reposition(double x, double y) {
    setX(x);
    setY(y);
    bound();
}

void Window::updateBounds(std::shared_ptr<platform::Rectangle> bounds) {
    _bounds = std::move(bounds);
    if (_bounds)
        maxSize = platform::Point(_bounds->width, _bounds->height);
    else
        maxSize = platform::Point(1.79e308, 1.79e308);
}

void Window::bound() {
    if (!_bounds) return;
    // With bounds from 0 to 640, a window 100 wide at x 600 is moved to 540. If the window is
    // wider than its bounds, the right edges line up and the left one sticks out.
    setX(clampWindow(x(), _bounds->left(), _bounds->right() - _width));
    setY(clampWindow(y(), _bounds->top(), _bounds->bottom() - _height));
}

void Window::updateSize() {
    // After destroy the limits and parts are gone, so going on would dereference empty values.
    if (_destroyed) return;
    // The limits are applied to the stored size itself, so dragging, hit tests and bounds all work
    // with the size actually drawn.
    _width = lang::Std::toInt(clampWindow(_width, minSize->x, maxSize->x));
    _height = lang::Std::toInt(clampWindow(_height, minSize->y, maxSize->y));
    const double w = _width, h = _height;
    _header->setScaleX(w);
    _background->setScaleX(w);
    // The picture is 1 x 1, so the scale is the body's height: a window 100 high has a body of 85
    // under its header of 15.
    _background->setScaleY(h - _header->height());
    _shadow->setScaleX(w);
    _shadow->setY(h);
    _title->setWidth(w - 4);
    if (_resizable) {
        _handle->setX(w - _handle->width());
        _handle->setY(h - _handle->height());
    }
    if (_closeButton) {
        _closeButton->setX(w - _closeButton->width() - 3);
        _closeButton->setY(3);
    }
}

void Window::activateOnStage(platform::Event&) {
    auto stage = this->stage();
    if (!stage) return;
    auto self = lang::self(this);
    using platform::EventListener;
    using platform::MouseEvent;
    // Runs once: without this the pointer listeners would be requested again on every frame.
    removeEventListener(platform::Event::ENTER_FRAME, EventListener::method(self, &Window::activateOnStage));
    _stage = stage;
    // Moves and releases are taken from the stage, so a drag goes on, and ends, even when the
    // pointer has left the window.
    stage->addEventListener(MouseEvent::MOUSE_MOVE, EventListener::method(self, &Window::onMouseMove));
    stage->addEventListener(MouseEvent::MOUSE_UP, EventListener::method(self, &Window::onMouseUp));
    addEventListener(MouseEvent::MOUSE_DOWN, EventListener::method(self, &Window::onMouseDown));
}

void Window::onMouseMove(platform::Event&) {
    double mx = mouseX(), my = mouseY();
    // Negative positions count as 0. Otherwise, while resizing, a pointer far left of the window
    // would give a negative width whose absolute value makes the window grow again.
    if (mx < 0) mx = 0;
    if (my < 0) my = 0;
    auto container = parent();
    if (!container || !container->visible()) {
        _overHeader = _overHandle = false;
        return;
    }
    if (_dragging) {
        _overHeader = true;
        // The position is in the parent's coordinates, so the parent's pointer position is used:
        // grabbed at (20, 5) with the pointer now at (300, 200), the window goes to (280, 195).
        reposition(container->mouseX() - _drag->x, container->mouseY() - _drag->y);
    } else if (_resizing) {
        _overHandle = true;
        // The offset keeps the grabbed spot under the pointer: grabbed 4 pixels from the right
        // edge, a pointer at 250 gives a width of 254.
        resize(mx + _drag->x, my + _drag->y);
    } else if (mx <= _width && my <= _height) {
        _overHeader = mx <= _header->width() && my <= _header->height();
        if (_resizable) _overHandle = mx >= _width - _handle->width() && my >= _height - _handle->height();
    } else {
        _overHeader = _overHandle = false;
    }
}

// Relies on the hover flags of the last move rather than testing the position again. The header is
// checked first, so it wins if both flags are set.
void Window::onMouseDown(platform::Event&) {
    auto raise = [this] {
        if (!_alwaysOnTop) return;
        // Adding a child again moves it to the top of its parent's children.
        if (auto container = parent()) container->addChild(lang::self(this));
    };
    if (_overHeader) {
        raise();
        _dragging = true;
        // For a drag the offset runs from the window's origin to the pointer; for a resize it runs
        // from the pointer to the bottom-right corner.
        _drag = platform::Point(mouseX(), mouseY());
    } else if (_overHandle) {
        raise();
        _resizing = true;
        _drag = platform::Point(_width - mouseX(), _height - mouseY());
    }
}

void Window::onMouseUp(platform::Event&) {
    _dragging = false;
    _resizing = false;
}

void Window::close() { destroy(); }

void Window::destroy() {
    if (_destroyed) return;
    // Set before anything is released, so a repeated call returns at once.
    _destroyed = true;
    minSize.reset();
    maxSize.reset();
    _bounds = nullptr;
    for (auto* part : {&_shadow, &_background, &_header, &_handle}) {
        // The handle is null in a window that cannot be resized, and a part may have been moved
        // elsewhere; removal is limited to actual children.
        if (*part && (*part)->parent().get() == this) removeChild(*part);
        *part = nullptr;
    }
    if (_title && _title->parent().get() == this) removeChild(_title);
    _title = nullptr;
    _drag.reset();
    _closeButton = PxDestroyUtil::destroy(_closeButton);

    auto self = lang::self(this);
    using platform::EventListener;
    using platform::MouseEvent;
    // The stage is held weakly and is unset if the window never reached one.
    if (auto stage = _stage.lock()) {
        stage->removeEventListener(MouseEvent::MOUSE_MOVE, EventListener::method(self, &Window::onMouseMove));
        stage->removeEventListener(MouseEvent::MOUSE_UP, EventListener::method(self, &Window::onMouseUp));
    }
    removeEventListener(MouseEvent::MOUSE_DOWN, EventListener::method(self, &Window::onMouseDown));
    // A window that never reached a stage would still wake up on one.
    removeEventListener(platform::Event::ENTER_FRAME, EventListener::method(self, &Window::activateOnStage));
    _dragging = _resizing = false;
}

void Window::loadSaveData() {
    // Without a save the settings are null, and the defaults from initSaveData are used for this
    // window.
    lang::Dynamic settings = PxG::save ? PxG::save->data.field("windowSettings") : lang::Dynamic();
    if (settings.isNull()) settings = initSaveData();
    // A list of another kind, or a short one, reads as missing entries.
    bool shown = false;
    if (settings.isArray()) {
        const auto& list = *settings.asArray();
        // With the ten default entries, windows 0 to 9 start shown, while window 10 finds no entry
        // and starts hidden.
        if (_id >= 0 && static_cast<std::size_t>(_id) < list.size()) {
            const lang::Dynamic& entry = list[static_cast<std::size_t>(_id)];
            shown = entry.isBool() && entry.asBool();
        }
    }
    setVisible(shown);
}

lang::Dynamic Window::initSaveData() {
    lang::Dynamic settings = lang::Dynamic::array(lang::Array(10, lang::Dynamic(true)));
    if (PxG::save && PxG::save->data.isObject()) {
        // Stored before flushing, so the defaults are part of what is written.
        PxG::save->data.setField("windowSettings", settings);
        (void)PxG::save->flush();
    }
    return settings;
}
