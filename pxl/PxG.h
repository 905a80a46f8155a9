#pragma once

#include "pxl/PxRenderMethod.h"
#include "pxl/system/PxQuadTree.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class PxGame;
class PxState;
class PxRect;
class PxRandom;
class PxSave;
class PxVersion;
class BitmapFrontEnd;
class CameraFrontEnd;
class DebuggerFrontEnd;
class InputFrontEnd;
class PluginFrontEnd;
class SignalFrontEnd;
class SoundFrontEnd;
class VCRFrontEnd;
class PxCamera;
class PxBasic;
class BaseScaleMode;
class PxKeyboard;
class PxMouse;
class PxTouchManager;
class PxGamepadManager;
class PxSwipe;

// The single access point of the engine: the running game object, the game's
// size and timing, the world rectangle, the render method and the shared
// services. Filled in three stages: static initialisation (settings and the
// services that need no game object), `init` from the game object's
// constructor, and `reset` when the game object reaches the stage.
class PxG {
public:
    PxG() = delete;

    static std::shared_ptr<PxGame> game;
    // Game size in game pixels.
    static std::int32_t width;
    static std::int32_t height;
    static std::int32_t initialWidth;
    static std::int32_t initialHeight;
    static double initialZoom;
    // Seconds of game time that the current step advances.
    static double elapsed;
    // Largest variable step in seconds, before timeScale.
    static double maxElapsed;
    static double timeScale;
    // True: fixed steps of timeScale / updateFramerate; false: one step of
    // the measured frame time per frame.
    static bool fixedTimestep;
    // While focus is lost: no steps, sounds paused, inputs told.
    static bool autoPause;
    // The area that overlap queries divide.
    static std::shared_ptr<PxRect> worldBounds;
    static std::int32_t worldDivisions;
    // Steps and drawn frames per second; write with the setters.
    static std::int32_t updateFramerate;
    static std::int32_t drawFramerate;
    // How the game draws; none until init.
    static std::optional<PxRenderMethod> renderMethod;
    // Exactly one is true after init: drawing into bitmaps, or batched quads.
    static bool renderBlit;
    static bool renderTile;
    // Maps the stage size onto the game (a RatioScaleMode that fits).
    static std::shared_ptr<BaseScaleMode> scaleMode;
    // The main camera.
    static std::shared_ptr<PxCamera> camera;
    // The engine's version.
    static std::shared_ptr<PxVersion> VERSION;

    static std::shared_ptr<InputFrontEnd> inputs;
    static std::shared_ptr<DebuggerFrontEnd> debugger;
    static std::shared_ptr<BitmapFrontEnd> bitmap;
    static std::shared_ptr<CameraFrontEnd> cameras;
    static std::shared_ptr<SignalFrontEnd> signals;
    static std::shared_ptr<PluginFrontEnd> plugins;
    static std::shared_ptr<VCRFrontEnd> vcr;
    static std::shared_ptr<SoundFrontEnd> sound;
    // The engine's own save object "pxl" (volume and mute); bound by init.
    static std::shared_ptr<PxSave> save;
    // The shared random generator; re-seeded by reset.
    static std::shared_ptr<PxRandom> random;
    // The keyboard; made by init, never replaced.
    static std::shared_ptr<PxKeyboard> keys;
    // The current mouse; made by init, replaced only through set_mouse.
    static std::shared_ptr<PxMouse> mouse;
    // The touch screen; made by init.
    static std::shared_ptr<PxTouchManager> touches;
    // The gamepads; null until a gamepad manager is installed.
    static std::shared_ptr<PxGamepadManager> gamepads;
    // Gestures finished during the current step (mouse buttons and touches
    // append); emptied at the end of every step.
    static std::vector<std::shared_ptr<PxSwipe>> swipes;

    // Binds the game object and creates the services that need it; sizes are
    // stored as absolute values. Called once by the game object's constructor.
    static void init(const std::shared_ptr<PxGame>& game, std::int32_t width, std::int32_t height, double zoom);
    // Run-time defaults; called when the game object reaches the stage.
    static void reset();
    // Asks the current state; when it agrees, the game object switches to
    // `nextState` at the start of its next update. Null is ignored.
    static void switchState(const std::shared_ptr<PxState>& nextState);
    // Finds the overlapping pairs among the members of one side (null: the
    // current state), or across two sides, through the quad tree over
    // worldBounds; true when any pair was accepted. A second side equal to
    // the first tests that side against itself.
    static bool overlap(const std::shared_ptr<PxBasic>& objectOrGroup1 = nullptr,
                        const std::shared_ptr<PxBasic>& objectOrGroup2 = nullptr,
                        PxOverlapNotify notifyCallback = nullptr, PxOverlapProcess processCallback = nullptr);
    // Step length and accumulation cap of the game object follow.
    static std::int32_t set_updateFramerate(std::int32_t fps);
    static std::int32_t set_drawFramerate(std::int32_t fps);
    // Installs a mouse. With none yet, lists `newMouse` and keeps it. Else
    // it takes the listed mouse's place and the old one is destroyed; when
    // the current mouse is not listed nothing changes. Returns the mouse
    // installed afterwards.
    static std::shared_ptr<PxMouse> set_mouse(const std::shared_ptr<PxMouse>& newMouse);
    // Whether the stage shows full screen.
    static bool get_fullscreen();
    static bool set_fullscreen(bool value);

    // The static initialisation: sets the initial values and creates the
    // services that need no game object. Run once at program start.
    static void initStatics();

private:
    static void initRenderMethod();
    // Binds `save` to "pxl"; an unreadable file is set aside first.
    static void bindEngineSave();
};
