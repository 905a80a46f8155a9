/*
 * Holds the engine's global state and carries changes to it into the running game. initStatics
 * makes the objects that are built without a game and has to run before init, which stores the
 * game and its size, picks the render method and registers the input devices with `inputs`. From
 * then on the frame rate setters write the game's step length and accumulation limit, and
 * switchState leaves a request on the game. Methods that reach into `game` test it first, so a
 * call without one does no harm.
 */
#include "pxl/PxG.h"

#include "lang/Std.h"
#include "platform/app/Application.h"
#include "platform/app/Log.h"
#include "platform/display/Stage.h"
#include "platform/app/Window.h"
#include "pxl/PxCamera.h"
#include "pxl/PxGame.h"
#include "pxl/PxObject.h"
#include "pxl/PxState.h"
#include "pxl/math/PxRandom.h"
#include "pxl/math/PxRect.h"
#include "pxl/system/scaleModes/RatioScaleMode.h"
#include "pxl/system/PxVersion.h"
#include "pxl/input/PxSwipe.h"
#include "pxl/input/keyboard/PxKeyboard.h"
#include "pxl/input/mouse/PxMouse.h"
#include "pxl/input/touch/PxTouchManager.h"
#include "pxl/input/gamepad/PxGamepadManager.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"
#include "pxl/system/frontEnds/CameraFrontEnd.h"
#include "pxl/system/frontEnds/DebuggerFrontEnd.h"
#include "pxl/system/frontEnds/InputFrontEnd.h"
#include "pxl/system/frontEnds/PluginFrontEnd.h"
#include "pxl/system/frontEnds/SignalFrontEnd.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/system/frontEnds/VCRFrontEnd.h"
#include "pxl/util/PxSave.h"

#include <cmath>
#include <cstdlib>

std::shared_ptr<PxGame> PxG::game;
std::int32_t PxG::width = 0;
std::int32_t PxG::height = 0;
std::int32_t PxG::initialWidth = 0;
std::int32_t PxG::initialHeight = 0;
double PxG::initialZoom = 0;
double PxG::elapsed = 0;
double PxG::maxElapsed = 0.1;
double PxG::timeScale = 1.0;
bool PxG::fixedTimestep = true;
bool PxG::autoPause = true;
std::shared_ptr<PxRect> PxG::worldBounds;
std::int32_t PxG::worldDivisions = 6;
// Both rates stay 0 until their setters run; PxCamera's follow easing has 60 / updateFramerate as
// its upper limit.
std::int32_t PxG::updateFramerate = 0;
std::int32_t PxG::drawFramerate = 0;
// Empty until initRenderMethod chooses; after that exactly one of the two flags below is true.
std::optional<PxRenderMethod> PxG::renderMethod;
bool PxG::renderBlit = false;
bool PxG::renderTile = false;
std::shared_ptr<PxCamera> PxG::camera;
std::shared_ptr<BaseScaleMode> PxG::scaleMode;
std::shared_ptr<PxVersion> PxG::VERSION;
std::shared_ptr<PxSave> PxG::save;
std::shared_ptr<InputFrontEnd> PxG::inputs;
std::shared_ptr<DebuggerFrontEnd> PxG::debugger;
std::shared_ptr<BitmapFrontEnd> PxG::bitmap;
std::shared_ptr<PxRandom> PxG::random;
std::shared_ptr<CameraFrontEnd> PxG::cameras;
std::shared_ptr<SignalFrontEnd> PxG::signals;
std::shared_ptr<PluginFrontEnd> PxG::plugins;
std::shared_ptr<VCRFrontEnd> PxG::vcr;
std::shared_ptr<SoundFrontEnd> PxG::sound;
std::shared_ptr<PxKeyboard> PxG::keys;
std::shared_ptr<PxMouse> PxG::mouse;
std::shared_ptr<PxTouchManager> PxG::touches;
std::shared_ptr<PxGamepadManager> PxG::gamepads;
std::vector<std::shared_ptr<PxSwipe>> PxG::swipes;

// Leaves out the input devices, plugins, vcr and sound, which init makes after it has stored
// `game`.
void PxG::initStatics() {
    autoPause = true;
    fixedTimestep = true;
    worldDivisions = 6;
    timeScale = 1.0;
    VERSION = lang::make<PxVersion>(4, 8, 1);
    elapsed = 0;
    maxElapsed = 0.1;
    scaleMode = lang::make<RatioScaleMode>(false);
    // No size is given here; reset fits the rectangle to the game's size.
    worldBounds = PxRect::get();
    save = lang::make<PxSave>();
    random = lang::make<PxRandom>();
    swipes.clear();
    inputs = lang::make<InputFrontEnd>();
    debugger = lang::make<DebuggerFrontEnd>();
    bitmap = lang::make<BitmapFrontEnd>();
    cameras = lang::make<CameraFrontEnd>();
    initialWidth = 0;
    initialHeight = 0;
    initialZoom = 0;
    signals = lang::make<SignalFrontEnd>();
}

// A negative size counts by its absolute value, so -640 gives 640. Size and render method are
// stored before the scale mode measures and the devices are made, so both are ready for code that
// reads them there.
void PxG::init(const std::shared_ptr<PxGame>& g, std::int32_t w, std::int32_t h, double zoom) {
    game = g;
    width = std::abs(w);
    height = std::abs(h);
    initRenderMethod();
    initialZoom = zoom;
    initialWidth = width;
    initialHeight = height;
    PxCamera::defaultZoom = zoom;
    // Without an application, window or stage the measuring is skipped, and cameras go on using a
    // window scale of 1.
    if (scaleMode) {
        auto app = platform::Application::current();
        if (app && app->window && app->window->stage())
            scaleMode->onMeasure(app->window->stage()->stageWidth(), app->window->stage()->stageHeight());
    }
    keys = inputs->add(lang::make<PxKeyboard>());
    // Goes through set_mouse so that a mouse that already exists is swapped out, not joined by a
    // second one.
    set_mouse(lang::make<PxMouse>(g ? g->_inputContainer : nullptr));
    touches = inputs->add(lang::make<PxTouchManager>());
    gamepads = inputs->add(lang::make<PxGamepadManager>());
    bindEngineSave();
    plugins = lang::make<PluginFrontEnd>();
    vcr = lang::make<VCRFrontEnd>();
    sound = lang::make<SoundFrontEnd>();
}

void PxG::bindEngineSave() {
    if (!save || save->bind("pxl")) return;
    // An engine save that cannot be read must not stop the program: it is
    // moved aside (kept for the player) and the settings start afresh. One
    // line says which file, why, and what became of it.
    const std::string why = save->bindError;
    // A file set aside before is kept too: this one goes to the first free
    // name, "pxl.sol.bad" or "pxl.sol.bad.N".
    const bool moved = save->erase();
    // Keeps only the file name: "a/pxl.sol.bad" has its last slash at 1, so the text from 2 on
    // remains. Without a slash, npos + 1 wraps to 0 and the whole path is kept.
    const std::string keptAs = save->setAsidePath.substr(save->setAsidePath.find_last_of('/') + 1);
    // The second bind is tried only once the unreadable file is out of the way.
    if (moved && save->bind("pxl")) {
        platform::Log::warn("pxl: cannot read the engine save " + why + "; it is kept as " + keptAs +
                            " beside it and the default volume and mute are used");
    } else {
        platform::Log::warn("pxl: cannot read the engine save " + why +
                            "; it stays in place and the default volume and mute are used for this run");
    }
}

void PxG::initRenderMethod() {
    // Batched quads need a render context of type "opengl", "opengles" or
    // "webgl"; any other (software, no window) draws into bitmaps.
    auto type = platform::Application::renderContextType();
    renderMethod = (type == "opengl" || type == "opengles" || type == "webgl") ? PxRenderMethod::DRAW_TILES
                                                                                : PxRenderMethod::BLITTING;
    renderBlit = renderMethod == PxRenderMethod::BLITTING;
    renderTile = renderMethod == PxRenderMethod::DRAW_TILES;
    PxObject::defaultPixelPerfectPosition = renderBlit;
}

// Restores the timing and world defaults of initStatics but keeps the objects themselves. Frame
// rates, scale mode and the save are left as they are.
void PxG::reset() {
    if (random) random->resetInitialSeed();
    if (bitmap) bitmap->reset();
    if (inputs) inputs->reset();
    if (sound) sound->destroy(true);
    autoPause = true;
    fixedTimestep = true;
    timeScale = 1.0;
    elapsed = 0;
    maxElapsed = 0.1;
    if (worldBounds) {
        // Leaves a margin of 10 around the game area: a width of 640 gives 660, spanning -10 to
        // 650.
        worldBounds->x = -10;
        worldBounds->y = -10;
        worldBounds->width = width + 20;
        worldBounds->height = height + 20;
    }
    worldDivisions = 6;
}

// Tests two objects or groups through a quad tree covering worldBounds. A null first side stands
// for the current state; the result is what the tree's execute returns.
bool PxG::overlap(const std::shared_ptr<PxBasic>& objectOrGroup1, const std::shared_ptr<PxBasic>& objectOrGroup2,
                  PxOverlapNotify notifyCallback, PxOverlapProcess processCallback) {
    std::shared_ptr<PxBasic> side1 = objectOrGroup1;
    if (!side1 && game) side1 = game->_state;
    // Compared after the state was filled in, so passing the state itself as second side is also
    // noticed. The same object on both sides becomes a null second side, so it is not loaded
    // twice.
    std::shared_ptr<PxBasic> side2 = objectOrGroup2 == side1 ? nullptr : objectOrGroup2;
    // Static to the tree class, so it is set before a tree is recycled.
    PxQuadTree::divisions = worldDivisions;
    // Early way out that spares building a tree.
    if (PxQuadTree::sidesApart(side1, side2)) return false;
    auto quadTree = PxQuadTree::recycle(worldBounds->x, worldBounds->y, worldBounds->width, worldBounds->height);
    // The tree goes back to its free lists even when a callback throws.
    struct Release {
        std::shared_ptr<PxQuadTree> tree;
        ~Release() { tree->destroy(); }
    } release{quadTree};
    quadTree->load(side1, side2, std::move(notifyCallback), std::move(processCallback));
    return quadTree->execute();
}

// Only records the request in `_requestedState`; the current state stays in place when this
// returns.
void PxG::switchState(const std::shared_ptr<PxState>& nextState) {
    // There is always a state to switch to; a null request is dropped.
    if (!game || !nextState) return;
    auto current = game->_state;
    // The current state can refuse by returning false from switchTo, and then no request is
    // stored. With no current state there is nobody to ask.
    if (!current || current->switchTo(nextState)) game->_requestedState = nextState;
}

// Turns the rate into a step length: 50 gives 20 ms and 0.02 s. Without a game only the rate is
// stored.
std::int32_t PxG::set_updateFramerate(std::int32_t fps) {
    updateFramerate = fps;
    if (!game) return fps;
    game->_stepMS = std::fabs(1000.0 / fps);
    game->_stepSeconds = game->_stepMS / 1000.0;
    // The limit must hold at least one whole step, or accumulated time could never reach a step.
    // It is only raised here; set_drawFramerate computes it afresh.
    if (game->_maxAccumulation < game->_stepMS) game->_maxAccumulation = game->_stepMS;
    return fps;
}

std::int32_t PxG::set_drawFramerate(std::int32_t fps) {
    drawFramerate = std::abs(fps);
    if (!game) return fps;
    if (auto stage = game->stage()) stage->setFrameRate(drawFramerate);
    // Just under two drawn frames: at 50 that is 40 - 1 = 39 ms. With 20 updates per second a step
    // lasts 50 ms, so the next line lifts the limit to 50.
    game->_maxAccumulation = 2000.0 / drawFramerate - 1;
    if (game->_maxAccumulation < game->_stepMS) game->_maxAccumulation = game->_stepMS;
    // Returns the argument as given, while drawFramerate holds its absolute value.
    return fps;
}

// Returns the mouse in use afterwards, which is the old one when `inputs` declines the
// replacement.
std::shared_ptr<PxMouse> PxG::set_mouse(const std::shared_ptr<PxMouse>& newMouse) {
    if (!mouse) {
        mouse = inputs->add(newMouse);
        return mouse;
    }
    if (!inputs->replace(mouse, newMouse)) return mouse;
    // Holds the old mouse past the reassignment, so `mouse` already names the new one while the
    // old is destroyed.
    auto old = mouse;
    mouse = newMouse;
    old->destroy();
    return mouse;
}

bool PxG::get_fullscreen() {
    if (!game) return false;
    auto stage = game->stage();
    if (!stage) return false;
    const auto& state = stage->displayState();
    // Both full-screen states count, though set_fullscreen requests only the first.
    return state == platform::Stage::DISPLAY_FULL_SCREEN || state == platform::Stage::DISPLAY_FULL_SCREEN_INTERACTIVE;
}

// Returns the requested value even when there is no stage to apply it to; get_fullscreen tells the
// real state.
bool PxG::set_fullscreen(bool value) {
    if (game)
        if (auto stage = game->stage())
            stage->setDisplayState(value ? platform::Stage::DISPLAY_FULL_SCREEN : platform::Stage::DISPLAY_NORMAL);
    return value;
}
