#pragma once

namespace platform {

// The machine's game controllers, read through SDL's game-controller layer
// (which gives every known make the one control order of GameInputDevice)
// and kept in the GameInput hub's device list. Runs while at least one
// window exists: the window starts it, and the application's event loop
// hands it the controller events, which connect and disconnect devices and
// write their control values. Controllers SDL has no layout for are not
// game controllers and are not listed.
class GameControllers {
public:
    GameControllers() = delete;

    // Most bytes of the file of extra pad layouts named by the environment
    // variable SDL_GAMECONTROLLERCONFIG_FILE (a text line per pad model).
    static constexpr long MAX_CONFIG_FILE_SIZE = 4L << 20;

    // The first call opens SDL's game controllers and lists every one
    // connected; further calls only count. A machine without controller
    // support logs one line and lists nothing. A file of extra pad layouts
    // named by SDL_GAMECONTROLLERCONFIG_FILE is read only when it is a
    // regular file of at most MAX_CONFIG_FILE_SIZE bytes; anything else is
    // ignored with a log line (a FIFO there would otherwise hang the start).
    static void start();
    // Undoes one start; the last one removes every listed controller from
    // the hub (with "deviceRemoved") and closes SDL's game controllers.
    static void stop();
    // Whether SDL's game controllers are open.
    static bool running();
    // Connections, disconnections, axis and button changes (a const
    // SDL_Event*); other events are ignored, and so is everything while
    // not running.
    static void handleNativeEvent(const void* event);
};

}  // namespace platform
