#pragma once

#include "lang/ClassInfo.h"
#include "platform/display/Sprite.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {
class Event;
}
class PxState;
class PxSoundTray;
class PxFocusLostScreen;

// The game object: the one display object on the stage that owns the frame
// loop. It initialises PxG, creates the first state when it reaches the
// stage, measures every frame, runs at most one fixed step (or one variable
// step) and draws once, carries out requested state switches at the start of
// the next step, and pauses while the window has lost focus.
class PxGame : public platform::Sprite {
    LANG_CLASS(PxGame, platform::Sprite)

public:
    // Stage frame rate while focus is lost (with PxG.autoPause).
    std::int32_t focusLostFramerate = 10;
    // The volume tray overlay; null until create, and when the tray class
    // does not make a PxSoundTray.
    std::shared_ptr<PxSoundTray> soundTray;
    // Milliseconds since create, as of the latest frame.
    std::int32_t ticks = 0;
    bool filtersEnabled = true;

    bool _gameJustStarted = false;
    // The first state, created by class with no arguments.
    const lang::ClassInfo* _initialState = nullptr;
    std::shared_ptr<PxState> _state;
    // Written by PxG.switchState; once switched, the same object as _state.
    std::shared_ptr<PxState> _requestedState;
    // Request to reset the whole game before the next step.
    bool _resetGame = false;
    std::int32_t _startTime = 0;
    std::int32_t _total = 0;
    // Time between the last two frames, whole milliseconds.
    double _elapsedMS = 0;
    // Milliseconds not yet consumed by fixed steps.
    double _accumulator = 0;
    // One fixed step in milliseconds and seconds (set by PxG.set_updateFramerate).
    double _stepMS = 0;
    double _stepSeconds = 0;
    // Cap of _accumulator: 2000 / drawFramerate - 1, never below _stepMS.
    double _maxAccumulation = 0;
    bool _lostFocus = false;
    // Overlay shown while focus is lost; null until create, and when the
    // overlay class does not make a PxFocusLostScreen.
    std::shared_ptr<PxFocusLostScreen> _focusLostScreen;
    // The container in which the mouse keeps its cursor.
    std::shared_ptr<platform::Sprite> _inputContainer;
    // Classes of the two overlays, made with no arguments (PxSoundTray and
    // PxFocusLostScreen unless changed before the game reaches the stage).
    const lang::ClassInfo* _customSoundTray = nullptr;
    const lang::ClassInfo* _customFocusLostScreen = nullptr;
    bool _skipSplash = false;
    bool _startFullscreen = false;
    // The loop's clock: monotonic milliseconds since program start.
    std::function<std::int32_t()> getTimer;

    // "addedToStage": overlays, game reset, first state, stage listeners.
    void create(platform::Event& event);
    // "enterFrame": measures the frame, steps and draws.
    void onEnterFrame(platform::Event& event);
    void step();
    void update();
    void updateElapsed();
    void updateInput();
    void draw();
    void switchState();
    void gameStart();
    // Destroys the state the game is in, as a switch away from it would: the
    // objects of a state may hold one another (a player and its running
    // tweens) until its destroy lets them go. Called when the program ends.
    void end();
    // Width and height in stage pixels.
    void resizeGame(std::int32_t width, std::int32_t height);
    void onResize(platform::Event& event);
    void onFocusLost(platform::Event& event);
    void onFocus(platform::Event& event);
    void handleReplayRequests() {}

protected:
    PxGame() = default;
    // Sizes of 0 take the stage's; a null initial state takes PxState.
    void init(std::int32_t gameWidth = 0, std::int32_t gameHeight = 0, const lang::ClassInfo* initialState = nullptr,
              double zoom = 1.0, std::int32_t updateFramerate = 60, std::int32_t drawFramerate = 60,
              bool skipSplash = false, bool startFullscreen = false);

private:
    void resetGame();
    // What leaving a state takes, for another one or at the end: cameras,
    // inputs and the state's sounds reset, the state-switch signal (tween
    // managers empty themselves), the state destroyed.
    void leaveState();
};
