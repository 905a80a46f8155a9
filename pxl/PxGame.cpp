/*
 * Drives the game from the stage's events: reaching the stage builds the overlays and the first
 * state, and after that every enterFrame event measures time, runs steps and draws. A switch or
 * reset is only a request, held in `_requestedState` or `_resetGame`, which a later step carries
 * out, so the running state is not replaced in the middle of its own update. Leaving a state
 * follows one path, whether another state comes next or the program ends. Focus and resize events
 * arrive between frames and change flags, frame rate and sizes that the next frame reads.
 */
#include "pxl/PxGame.h"

#include "lang/Exception.h"
#include "platform/assets/Assets.h"
#include "platform/app/Application.h"
#include "platform/app/Clock.h"
#include "platform/events/Event.h"
#include "platform/display/Stage.h"
#include "pxl/PxG.h"
#include "pxl/PxState.h"
#include "pxl/graphics/tile/PxDrawBaseItem.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"
#include "pxl/system/frontEnds/CameraFrontEnd.h"
#include "pxl/system/frontEnds/InputFrontEnd.h"
#include "pxl/system/frontEnds/PluginFrontEnd.h"
#include "pxl/system/frontEnds/SignalFrontEnd.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/system/frontEnds/VCRFrontEnd.h"
#include "pxl/system/PxSplash.h"
#include "pxl/system/scaleModes/BaseScaleMode.h"
#include "pxl/system/ui/PxFocusLostScreen.h"
#include "pxl/system/ui/PxSoundTray.h"

#include <vector>

LANG_DEFINE_CLASS(PxGame, "pxl.PxGame", nullptr)

namespace {
using Listener = lang::Func<void(platform::Event&)>;
}  // namespace

void PxGame::init(std::int32_t gameWidth, std::int32_t gameHeight, const lang::ClassInfo* initialState, double zoom,
                  std::int32_t updateFramerate, std::int32_t drawFramerate, bool skipSplash, bool startFullscreen) {
    getTimer = &platform::Clock::getTimer;
    _customFocusLostScreen = &PxFocusLostScreen::staticClass();
    _customSoundTray = &PxSoundTray::staticClass();
    Super::init();
    _startFullscreen = startFullscreen;
    _inputContainer = lang::make<platform::Sprite>();
    // PxG has to be bound to this object before the two frame rate setters run, because they write
    // the step length and the accumulation cap into it.
    PxG::init(lang::self(this), gameWidth, gameHeight, zoom);
    PxG::set_updateFramerate(updateFramerate);
    PxG::set_drawFramerate(drawFramerate);
    // Starts with one full step in hand, so in fixed mode the first frame runs a step however
    // short it is. `_stepMS` is known only after set_updateFramerate.
    _accumulator = _stepMS;
    _skipSplash = skipSplash;
    _initialState = initialState ? initialState : &PxState::staticClass();
    addEventListener(platform::Event::ADDED_TO_STAGE, Listener::method(this, &PxGame::create));
}

void PxGame::create(platform::Event&) {
    auto stage = this->stage();
    if (!stage) return;
    // Removed at once, so that adding the game to a stage again does not build everything a second
    // time.
    removeEventListener(platform::Event::ADDED_TO_STAGE, Listener::method(this, &PxGame::create));
    _startTime = getTimer();
    _total = getTimer() - _startTime;
    // A size of 0 given to the constructor is the stage's.
    if (PxG::width == 0 || PxG::height == 0) {
        // Settled before the first state is created, so that its create() already sees the real
        // size.
        if (PxG::width == 0) PxG::width = PxG::initialWidth = stage->stageWidth();
        if (PxG::height == 0) PxG::height = PxG::initialHeight = stage->stageHeight();
    }
    PxG::set_fullscreen(_startFullscreen);
    stage->scaleMode = platform::Stage::SCALE_NO_SCALE;
    stage->align = platform::Stage::ALIGN_TOP_LEFT;
    stage->setFrameRate(PxG::drawFramerate);
    addChild(_inputContainer);
    if (_customSoundTray) {
        soundTray = std::dynamic_pointer_cast<PxSoundTray>(_customSoundTray->create());
        if (soundTray) addChild(soundTray);
    }
    if (_customFocusLostScreen) {
        _focusLostScreen = std::dynamic_pointer_cast<PxFocusLostScreen>(_customFocusLostScreen->create());
        // Added after the tray, so the focus overlay is drawn on top of it.
        if (_focusLostScreen) addChild(_focusLostScreen);
    }
    stage->addEventListener(platform::Event::DEACTIVATE, Listener::method(this, &PxGame::onFocusLost));
    stage->addEventListener(platform::Event::ACTIVATE, Listener::method(this, &PxGame::onFocus));
    resetGame();
    // The first switch cannot be left to the loop, because update() returns early while `_state`
    // is null. It also comes before the enterFrame listener is added, so the first frame finds a
    // state in place.
    switchState();
    stage->addEventListener(platform::Event::ENTER_FRAME, Listener::method(this, &PxGame::onEnterFrame));
    stage->addEventListener(platform::Event::RESIZE, Listener::method(this, &PxGame::onResize));
    // Runs once by hand, after the state exists, so that the state and the cameras get the current
    // stage size without waiting for a resize event.
    resizeGame(stage->stageWidth(), stage->stageHeight());
    if (auto app = platform::Application::current()) {
        // The exit handler holds the game weakly, so registering it does not keep the game alive.
        std::weak_ptr<PxGame> weak = lang::self(this);
        app->onExit.add([weak](int) {
            if (auto game = weak.lock()) game->end();
        });
    }
    platform::Assets::addChangeListener(
        lang::Func<void()>::method(PxG::bitmap, static_cast<void (BitmapFrontEnd::*)()>(&BitmapFrontEnd::onAssetsReload)));
}

void PxGame::resetGame() {
    PxG::signals->preGameReset->dispatch();
    // A set `PxSplash::nextState` means that the splash was already chosen in an earlier reset. A
    // reset after the splash therefore goes straight to the initial state and leaves
    // `_gameJustStarted` alone, while a game without a splash sets it on each reset.
    if (_skipSplash || PxSplash::nextState) {
        _requestedState = std::dynamic_pointer_cast<PxState>(_initialState->create());
        if (!_requestedState)
            throw lang::Exception("PxGame: the initial state class " + _initialState->name() +
                                  " is not a state that can be created without arguments");
        if (!PxSplash::nextState) _gameJustStarted = true;
    } else {
        // The splash runs once, then switches to the initial state itself.
        PxSplash::nextState = _initialState;
        _requestedState = lang::make<PxSplash>();
        _skipSplash = true;
    }
    // The requested state is already constructed here, but its create() runs later, in
    // switchState, and so works with the fresh defaults.
    PxG::reset();
    PxG::signals->postGameReset->dispatch();
}

void PxGame::onEnterFrame(platform::Event&) {
    ticks = getTimer() - _startTime;
    _elapsedMS = ticks - _total;
    // Updated before the early returns below, so time spent unfocused or paused is dropped rather
    // than caught up on afterwards.
    _total = ticks;

    // The tray moves on real time, also while the game is paused, so that
    // it hides and saves the volume.
    if (soundTray && soundTray->active) soundTray->update(_elapsedMS);

    if (_lostFocus && PxG::autoPause) return;

    if (PxG::vcr && PxG::vcr->paused) {
        if (PxG::vcr->stepRequested) {
            // A step request is used up by a single frame. Without one, a paused frame still goes
            // on when a state switch is waiting.
            PxG::vcr->stepRequested = false;
        } else if (_state == _requestedState) {
            return;
        }
    }

    if (PxG::fixedTimestep) {
        _accumulator += _elapsedMS;
        // Limits catching up after a slow frame. At 60 updates and 60 draws the step is 16.67 ms
        // and the cap 32.33 ms: a frame of 100 ms is cut to 32.33, runs one step and carries 15.67
        // over.
        if (_accumulator > _maxAccumulation) _accumulator = _maxAccumulation;
        while (_accumulator >= _stepMS) {
            step();
            _accumulator -= _stepMS;
        }
    } else {
        step();
    }
    draw();
}

void PxGame::step() {
    if (_resetGame) {
        // Leaves a new `_requestedState` behind, which the update() right after it switches to in
        // the same step.
        resetGame();
        _resetGame = false;
    }
    update();
}

void PxGame::update() {
    // Checked before the switch, so a requested state also waits while the current one is inactive
    // or does not exist.
    if (!_state || !_state->active || !_state->exists) return;
    if (_state != _requestedState) switchState();
    updateElapsed();
    PxG::signals->preUpdate->dispatch();
    // Inputs are read before the state updates, so the state reacts to them in the same step.
    updateInput();
    PxG::sound->update(PxG::elapsed);
    PxG::plugins->update(PxG::elapsed);
    _state->tryUpdate(PxG::elapsed);
    PxG::cameras->update(PxG::elapsed);
    PxG::signals->postUpdate->dispatch();
    PxG::swipes.clear();
}

void PxGame::updateElapsed() {
    if (PxG::fixedTimestep) {
        PxG::elapsed = PxG::timeScale * _stepSeconds;
    } else {
        PxG::elapsed = _elapsedMS / 1000.0 * PxG::timeScale;
        // The cap is scaled as well, so it limits real time. With maxElapsed 0.1 and timeScale
        // 0.5, a frame of 250 ms gives 0.125 and is cut to 0.05.
        double max = PxG::maxElapsed * PxG::timeScale;
        if (PxG::elapsed > max) PxG::elapsed = max;
    }
}

void PxGame::updateInput() { PxG::inputs->update(); }

void PxGame::draw() {
    if (!_state || !_state->visible || !_state->exists) return;
    PxG::signals->preDraw->dispatch();
    if (PxG::renderTile) PxDrawBaseItem::drawCalls = 0;
    PxG::cameras->lock();
    PxG::plugins->draw();
    _state->draw();
    // Has to follow the drawing of plugins and state, and come before the cameras are unlocked.
    if (PxG::renderTile) PxG::cameras->render();
    PxG::cameras->unlock();
    PxG::signals->postDraw->dispatch();
}

void PxGame::leaveState() {
    PxG::cameras->reset();
    PxG::inputs->onStateSwitch();
    PxG::sound->destroy(false);
    // Sent while the old state is still intact, so listeners can let go of its objects before they
    // are destroyed.
    PxG::signals->preStateSwitch->dispatch();
    if (_state) _state->destroy();
}

void PxGame::switchState() {
    leaveState();
    // Cleared between the two states: the old one is already destroyed, and nothing the new one
    // loads in create() is lost.
    PxG::bitmap->clearCache();
    // Set before create(), so code running there already finds the new state as the current one.
    _state = _requestedState;
    if (_gameJustStarted) PxG::signals->preGameStart->dispatch();
    PxG::signals->preStateCreate->dispatch(_state);
    _state->create();
    if (_gameJustStarted) gameStart();
    PxG::signals->postStateSwitch->dispatch();
}

void PxGame::end() {
    // Makes a second call harmless. Once the state is null, update() and draw() return early too.
    if (!_state) return;
    leaveState();
    _state = nullptr;
    _requestedState = nullptr;
}

void PxGame::gameStart() {
    PxG::signals->postGameStart->dispatch();
    _gameJustStarted = false;
}

void PxGame::resizeGame(std::int32_t width, std::int32_t height) {
    // The scale mode measures first, because the steps after it rely on the resulting game size.
    if (PxG::scaleMode) PxG::scaleMode->onMeasure(width, height);
    if (_state) _state->onResize(width, height);
    PxG::cameras->resize();
    PxG::signals->gameResized->dispatch(width, height);
    if (_focusLostScreen) _focusLostScreen->draw();
    if (soundTray) soundTray->screenCenter();
}

void PxGame::onResize(platform::Event&) {
    if (PxG::renderTile) PxG::bitmap->onContext();
    if (auto stage = this->stage()) resizeGame(stage->stageWidth(), stage->stageHeight());
}

void PxGame::onFocusLost(platform::Event&) {
    _lostFocus = true;
    PxG::signals->focusLost->dispatch();
    if (_state) _state->onFocusLost();
    // Without autoPause only the signal and the state hear of the loss, and the loop runs on at
    // full rate.
    if (PxG::autoPause) {
        if (_focusLostScreen) _focusLostScreen->setVisible(true);
        if (auto stage = this->stage()) stage->setFrameRate(focusLostFramerate);
        PxG::sound->onFocusLost();
        PxG::inputs->onFocusLost();
    }
}

void PxGame::onFocus(platform::Event&) {
    _lostFocus = false;
    PxG::signals->focusGained->dispatch();
    if (_state) _state->onFocus();
    if (PxG::autoPause) {
        if (_focusLostScreen) _focusLostScreen->setVisible(false);
        // Reads the rate anew instead of restoring a remembered one, so a change made while
        // unfocused counts.
        if (auto stage = this->stage()) stage->setFrameRate(PxG::drawFramerate);
        PxG::sound->onFocus();
        PxG::inputs->onFocus();
    }
}
