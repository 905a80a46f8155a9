/*
 * Runs the debugger's tool window from raw input to drawing. Stage events update the pointer
 * position, the button flags and the key maps, while setActiveTool decides which tool's cursor is
 * shown and whether the engine mouse is enabled. The post-draw signal lets the tools draw and then
 * frames the selection, through a shared canvas that getDebugGraphics clears and copyDebugGraphics
 * flushes into the camera's buffer. The cursor sprites live in the overlay's container rather than
 * in this window, so destroy removes them itself, along with the signal and event listeners.
 */
#include "pxl/system/debug/interaction/Interaction.h"

#include "lang/ClassInfo.h"
#include "lang/Exception.h"
#include "lang/Std.h"
#include "platform/app/Application.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/events/MouseEvent.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/PxObject.h"
#include "pxl/input/PxPointer.h"
#include "pxl/input/mouse/PxMouse.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/debug/GraphicInteractive.h"
#include "pxl/system/debug/PxDebugger.h"
#include "pxl/system/debug/Tooltip.h"
#include "pxl/system/debug/interaction/tools/Eraser.h"
#include "pxl/system/debug/interaction/tools/Mover.h"
#include "pxl/system/debug/interaction/tools/Pointer.h"
#include "pxl/system/debug/interaction/tools/Tool.h"
#include "pxl/system/debug/interaction/tools/Transform.h"
#include "pxl/system/frontEnds/DebuggerFrontEnd.h"
#include "pxl/system/frontEnds/SignalFrontEnd.h"
#include "pxl/system/scaleModes/BaseScaleMode.h"
#include "pxl/system/ui/PxSystemButton.h"
#include "pxl/util/PxDestroyUtil.h"
#include "pxl/util/PxSignal0.h"
#include "pxl/util/PxSpriteUtil.h"

#include <cmath>

LANG_DEFINE_CLASS(Interaction, "pxl.system.debug.interaction.Interaction", nullptr)

void Interaction::init(const std::shared_ptr<platform::DisplayObjectContainer>& container) {
    // The buttons' tooltips need a place; checked before anything is made.
    if (!Tooltip::_container)
        throw lang::Exception("Interaction: the tooltips have no container yet (set Tooltip::_container first)");
    _pxlPointer = lang::make<PxPointer>();
    _debuggerInteraction = false;
    _keysUp = std::make_shared<std::map<int, std::int32_t>>();
    _keysDown = std::make_shared<std::map<int, bool>>();
    _turn = 2;
    _tools = std::make_shared<std::vector<std::shared_ptr<Tool>>>();
    shouldDrawItemsSelection = true;
    pointerPressed = pointerJustReleased = pointerJustPressed = false;
    pxlPointer = PxPoint::get(0, 0);
    selectedItems = lang::make<PxTypedGroup<PxObject>>();

    // The window is set up before the tools, because addTool adds their buttons as children and
    // resizes it.
    Super::init("Tools", lang::make<GraphicInteractive>(0, 0), 40, 25, false, nullptr);
    reposition(2, 100);

    _container = container;
    _customCursor = lang::make<platform::Sprite>();
    // The cursor follows the pointer, so it must not take mouse events, or it could become the
    // target of clicks meant for what lies beneath it.
    _customCursor->mouseEnabled = false;
    if (container) container->addChild(_customCursor);

    // _customCursor has to exist by now, since registerCustomCursor ignores icons without it. The
    // order here is also the order of the buttons and of the drawing in postDraw.
    addTool(lang::make<Pointer>());
    addTool(lang::make<Mover>());
    addTool(lang::make<Eraser>());
    addTool(lang::make<Transform>());

    auto self = lang::self(this);
    if (PxG::signals) PxG::signals->postDraw->add(PxSignal0::Listener::method(self, &Interaction::postDraw));
    if (PxG::debugger)
        PxG::debugger->visibilityChanged->add(
            PxSignal0::Listener::method(self, &Interaction::handleDebuggerVisibilityChanged));
    listen(true);
}

// Adding remembers the stage, so that removing goes to that same stage even if another has become
// current. The stage is held weakly: once it is gone, the loop ends at once and only the container
// is handled.
void Interaction::listen(bool add) {
    auto self = lang::self(this);
    using platform::EventListener;
    using platform::KeyboardEvent;
    using platform::MouseEvent;
    const std::pair<const char*, void (Interaction::*)(platform::Event&)> stageHandlers[] = {
        {MouseEvent::MOUSE_MOVE, &Interaction::updateMouse},   {MouseEvent::MOUSE_DOWN, &Interaction::handleMouseClick},
        {MouseEvent::MOUSE_UP, &Interaction::handleMouseClick}, {KeyboardEvent::KEY_DOWN, &Interaction::handleKeyEvent},
        {KeyboardEvent::KEY_UP, &Interaction::handleKeyEvent},
    };
    std::shared_ptr<platform::Stage> stage;
    if (add) {
        stage = platform::Application::currentStage();
        _listenedStage = stage;
    } else {
        stage = _listenedStage.lock();
    }
    for (const auto& [type, handler] : stageHandlers) {
        if (!stage) break;
        // Removal builds its listeners anew, so it relies on two listeners for the same object and
        // method counting as equal.
        auto listener = EventListener::method(self, handler);
        if (add)
            stage->addEventListener(type, listener);
        else
            stage->removeEventListener(type, listener);
    }
    if (auto container = _container.lock()) {
        auto listener = EventListener::method(self, &Interaction::handleMouseInDebugger);
        for (const char* type : {MouseEvent::MOUSE_OVER, MouseEvent::MOUSE_OUT}) {
            if (add)
                container->addEventListener(type, listener);
            else
                container->removeEventListener(type, listener);
        }
    }
}

void Interaction::addTool(const std::shared_ptr<Tool>& tool) {
    if (!tool || !_tools) return;
    tool->init(lang::self(this));
    _tools->push_back(tool);
    // Looked at only after tool->init, so a button made there is found. A tool without one stays
    // registered but takes no place in the grid.
    if (!tool->button) return;
    // The new tool is already in the list, so n is at least 1 and rows cannot be 0 in the division
    // below.
    const std::int32_t n = countToolsWithUIButton();
    const std::int32_t rows = static_cast<std::int32_t>(std::ceil(n * 0.5));
    // Gives 1 for an odd n and 2 for an even one. The third button has rows = 2 and column = 3 / 2
    // = 1, so it lies at (10, 40); the fourth has column 2 and lies beside it at (35, 40).
    const std::int32_t column = n / rows;
    tool->button->setX(25 * column - 15);
    tool->button->setY(20 * rows);
    addChild(tool->button);
    // One button needs 35 x 35; three need two rows, so 60 x 60.
    resize(n < 2 ? 25 * n + 10 : 60, 25 * rows + 10);
}

std::int32_t Interaction::countToolsWithUIButton() const {
    std::int32_t count = 0;
    if (_tools)
        for (const auto& tool : *_tools)
            if (tool && tool->button) ++count;
    return count;
}

void Interaction::setActiveTool(const std::shared_ptr<Tool>& value) {
    if (activeTool) {
        // Holds the tool through the calls below, even if deactivate changes activeTool.
        auto previous = activeTool;
        previous->deactivate();
        if (previous->button) previous->button->set_toggled(true);
    }
    // Also reached with null while no tool is active, which just brings the system cursor back.
    if (activeTool == value) {
        activeTool = nullptr;
        setSystemCursorVisibility(true);
    } else {
        activeTool = value;
        if (value) {
            // Comes before updateCustomCursors, which may still choose the system cursor when the
            // tool has no cursor; the other way round, that choice would be undone.
            setToolsCursorVisibility(true);
            if (value->button) value->button->set_toggled(false);
            value->activate();
            updateCustomCursors();
        } else {
            setSystemCursorVisibility(true);
        }
    }
    // Computed last, because isInUse reads the activeTool just set.
    if (PxG::mouse) PxG::mouse->enabled = !isInUse();
}

bool Interaction::isActive() const { return PxG::debugger && PxG::debugger->visible && visible(); }

bool Interaction::isInUse() const { return isActive() && activeTool; }

bool Interaction::keyPressed(int keyCode) const {
    if (!_keysDown) return false;
    // A lookup with find adds no entry for a key that was never pressed; such a key counts as not
    // held, as does every key after destroy.
    auto it = _keysDown->find(keyCode);
    return it != _keysDown->end() && it->second;
}

std::shared_ptr<platform::Graphics> Interaction::getDebugGraphics() const {
    if (!PxG::renderBlit || !PxSpriteUtil::flashGfx) return nullptr;
    // Clearing here means that each caller starts with an empty canvas, and that anything not yet
    // copied to the camera is lost.
    PxSpriteUtil::flashGfx->clear();
    return PxSpriteUtil::flashGfx;
}

void Interaction::copyDebugGraphics() const {
    if (PxG::renderBlit && PxG::camera && PxG::camera->buffer && PxSpriteUtil::flashGfxSprite)
        PxG::camera->buffer->draw(*PxSpriteUtil::flashGfxSprite);
    if (PxSpriteUtil::flashGfx) PxSpriteUtil::flashGfx->clear();
}

// Outside blit mode there is no canvas, so this ends before touching the selection.
void Interaction::drawItemsSelection() {
    auto gfx = getDebugGraphics();
    if (!gfx) return;
    const auto camera = PxG::camera;
    if (camera && selectedItems && selectedItems->members) {
        const double scrollX = camera->scroll ? camera->scroll->x : 0;
        const double scrollY = camera->scroll ? camera->scroll->y : 0;
        // The loop runs over a copy of the member list, so changes to the group do not disturb it.
        const auto members = *selectedItems->members;
        for (const auto& entry : members) {
            auto member = std::dynamic_pointer_cast<PxObject>(entry);
            if (!member || !member->scrollFactor || !member->isOnScreen()) continue;
            gfx->lineStyle(0.9, 0xFF0000);
            // World position less camera scroll: an object at x = 500 with a scroll of 420 is
            // framed from x = 80.
            gfx->drawRect(member->x - scrollX, member->y - scrollY, member->width, member->height);
        }
    }
    copyDebugGraphics();
}

void Interaction::postDraw() {
    if (!isActive() || !_tools) return;
    // A copy: a tool's drawing cannot change the list, but stays safe if it does.
    const auto tools = *_tools;
    for (const auto& tool : tools)
        if (tool) tool->draw();
    // Runs after the tools, and its getDebugGraphics clears the canvas, so a tool must have copied
    // its own drawing by then.
    if (shouldDrawItemsSelection) drawItemsSelection();
}

void Interaction::registerCustomCursor(const std::string& name, const std::shared_ptr<platform::BitmapData>& icon) {
    if (!icon || !_customCursor) return;
    auto sprite = lang::make<platform::Sprite>();
    sprite->setName(name);
    // Stays hidden until updateCustomCursors finds that its name is the one wanted.
    sprite->setVisible(false);
    sprite->addChild(lang::make<platform::Bitmap>(icon));
    _customCursor->addChild(sprite);
}

void Interaction::updateCustomCursors() {
    if (!activeTool || _debuggerInteraction || !activeTool->cursor) {
        if (PxG::mouse) PxG::mouse->set_useSystemCursor(true);
        return;
    }
    const std::string& wanted = activeTool->cursorInUse.empty() ? activeTool->getName() : activeTool->cursorInUse;
    // Visits every cursor, so the one shown before is hidden in the same pass. If no name matches,
    // none is shown.
    if (_customCursor)
        for (int i = 0; i < _customCursor->numChildren(); ++i) {
            auto child = _customCursor->getChildAt(i);
            child->setVisible(child->name() == wanted);
        }
    if (PxG::mouse && PxG::mouse->visible) PxG::mouse->set_visible(false);
}

// The system cursor and the tool cursors exclude each other: showing one side hides the other.
void Interaction::setSystemCursorVisibility(bool value) {
    if (PxG::mouse) PxG::mouse->set_useSystemCursor(value);
    if (_customCursor) _customCursor->setVisible(!value);
}

// Either value turns the system cursor off. False also hides each single cursor, so
// updateCustomCursors has to pick one before any shows again.
void Interaction::setToolsCursorVisibility(bool value) {
    if (PxG::mouse) PxG::mouse->set_useSystemCursor(false);
    if (!_customCursor) return;
    _customCursor->setVisible(value);
    if (!value)
        for (int i = 0; i < _customCursor->numChildren(); ++i) _customCursor->getChildAt(i)->setVisible(false);
}

void Interaction::saveSystemCursorInfo() {
    if (!PxG::mouse) return;
    _wasMouseVisible = PxG::mouse->visible;
    _wasUsingSystemCursor = PxG::mouse->useSystemCursor;
}

// Puts back what saveSystemCursorInfo noted when the debugger was shown, undoing the cursor
// changes the tools made meanwhile.
void Interaction::restoreSystemCursor() {
    if (PxG::mouse) {
        PxG::mouse->set_useSystemCursor(_wasUsingSystemCursor);
        PxG::mouse->set_visible(_wasMouseVisible);
    }
    if (_customCursor) _customCursor->setVisible(false);
}

void Interaction::handleDebuggerVisibilityChanged() {
    if (PxG::debugger && PxG::debugger->visible)
        saveSystemCursorInfo();
    else
        restoreSystemCursor();
}

// Climbs from the object itself through its parents, so the overlay counts as its own part; null
// gives false.
bool Interaction::belongsToDebugger(const std::shared_ptr<platform::DisplayObject>& object) const {
    for (auto o = object; o; o = o->parent())
        if (std::dynamic_pointer_cast<PxDebugger>(o)) return true;
    return false;
}

void Interaction::updateMouse(platform::Event& event) {
    auto& mouse = static_cast<platform::MouseEvent&>(event);
    double scaleX = 1, scaleY = 1;
    if (PxG::scaleMode && PxG::scaleMode->scale) {
        scaleX = PxG::scaleMode->scale->x;
        scaleY = PxG::scaleMode->scale->y;
    }
    double offsetX = 0, offsetY = 0;
    if (activeTool && activeTool->cursor) {
        // Half the cursor's size in game pixels: a cursor 16 wide at a scale of 2 gives 16 / 2 *
        // 0.5 = 4.
        offsetX = activeTool->cursor->width() / scaleX * 0.5;
        offsetY = activeTool->cursor->height() / scaleY * 0.5;
    }
    if (_customCursor) {
        _customCursor->setX(mouse.stageX + offsetX);
        _customCursor->setY(mouse.stageY + offsetY);
    }
    if (_pxlPointer) {
        // Stage pixels are divided by the scale to get game pixels: 200 at a scale of 2 becomes
        // 100. Both coordinates must be set before updatePositions, and x and y are read only
        // after it.
        _pxlPointer->_globalScreenX = lang::Std::toInt(mouse.stageX / scaleX);
        _pxlPointer->_globalScreenY = lang::Std::toInt(mouse.stageY / scaleY);
        _pxlPointer->updatePositions();
        if (pxlPointer) pxlPointer->set(_pxlPointer->x + offsetX, _pxlPointer->y + offsetY);
    }
}

void Interaction::handleMouseClick(platform::Event& event) {
    const bool press = event.type == platform::MouseEvent::MOUSE_DOWN;
    // Only presses on the overlay are dropped, leaving the flags as they were. A release is taken
    // anywhere, so a drag that ends over the overlay does not leave pointerPressed set.
    if (press && belongsToDebugger(std::dynamic_pointer_cast<platform::DisplayObject>(event.target()))) return;
    pointerJustPressed = press;
    pointerJustReleased = event.type == platform::MouseEvent::MOUSE_UP;
    if (pointerJustPressed) pointerPressed = true;
    if (pointerJustReleased) pointerPressed = false;
}

void Interaction::handleMouseInDebugger(platform::Event& event) {
    // While inactive, the flag keeps its last value and the event travels on.
    if (!isActive()) return;
    if (event.type == platform::MouseEvent::MOUSE_OVER)
        _debuggerInteraction = true;
    else if (event.type == platform::MouseEvent::MOUSE_OUT)
        _debuggerInteraction = false;
    event.stopPropagation();
}

// A repeated key down just stores true again. A release keeps the entry as false and notes the
// current _turn.
void Interaction::handleKeyEvent(platform::Event& event) {
    if (!_keysDown || !_keysUp) return;
    auto& key = static_cast<platform::KeyboardEvent&>(event);
    if (event.type == platform::KeyboardEvent::KEY_DOWN) {
        (*_keysDown)[key.keyCode] = true;
    } else if (event.type == platform::KeyboardEvent::KEY_UP) {
        (*_keysDown)[key.keyCode] = false;
        (*_keysUp)[key.keyCode] = _turn;
    }
}

void Interaction::destroy() {
    if (_interactionDestroyed) return;
    _interactionDestroyed = true;
    // The engine mouse gets its buttons and the system cursor back.
    if (activeTool) setActiveTool(nullptr);
    // Names the same object and methods as init did, to match the listeners added there.
    auto self = lang::self(this);
    if (PxG::signals) PxG::signals->postDraw->remove(PxSignal0::Listener::method(self, &Interaction::postDraw));
    if (PxG::debugger)
        PxG::debugger->visibilityChanged->remove(
            PxSignal0::Listener::method(self, &Interaction::handleDebuggerVisibilityChanged));
    listen(false);
    if (_customCursor) {
        // Its parent is the overlay's container, so tearing down this window would not remove it.
        if (auto p = _customCursor->parent()) p->removeChild(_customCursor);
        _customCursor = nullptr;
    }
    // Follows setActiveTool(nullptr), so that the active tool is deactivated before it is
    // destroyed.
    _tools = PxDestroyUtil::destroyArray(_tools);
    activeTool = nullptr;
    if (selectedItems) {
        // The selected objects belong to the game state: emptied out, not destroyed.
        selectedItems->clear();
        selectedItems->destroy();
        selectedItems = nullptr;
    }
    pxlPointer = PxDestroyUtil::put(pxlPointer);
    // With the maps gone, handleKeyEvent returns at once and keyPressed answers false.
    _keysDown = nullptr;
    _keysUp = nullptr;
    Super::destroy();
}
