/*
 * Follows the game controllers that SDL reports and mirrors their axes and buttons into
 * GameInputDevice objects. start brings up SDL's controller subsystem and opens the pads already
 * present; afterwards handleNativeEvent must be given SDL's events to open, close and update them.
 * Open pads sit in one shared state, keyed by SDL's instance id, and GameInput is told of each one
 * added or removed. Calls to start and stop are counted, so the last stop closes the pads and the
 * subsystem.
 */
#include "platform/input/GameControllers.h"

#include "platform/input/GameInput.h"
#include "platform/input/GameInputDevice.h"
#include "platform/app/Log.h"

#include <SDL.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform {
namespace {

// Has no destructor that closes the SDL handle, so copies are harmless but close() must release
// it.
struct Controller {
    SDL_GameController* native = nullptr;
    std::shared_ptr<GameInputDevice> device;
};

// starts counts the calls of start not yet matched by stop; running is true only once SDL's
// subsystem came up, so the two can differ after a failed start.
struct ControllerState {
    int starts = 0;
    bool running = false;
    std::map<SDL_JoystickID, Controller> controllers;
};

ControllerState& controllerState() {
    static ControllerState s;
    return s;
}

// SDL's axis range -32768..32767 onto -1..1 (sticks) or 0..1 (triggers).
double axisValue(int axis, Sint16 raw) {
    if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
        return raw <= 0 ? 0.0 : raw / 32767.0;
    // The negative side reaches one step further, so each side has its own divisor: -32768 gives
    // -1, -16384 gives -0.5 and 32767 gives exactly 1.
    return raw < 0 ? raw / 32768.0 : raw / 32767.0;
}

// The control index of an SDL axis or button; -1 for those the device
// order does not have (paddles, touchpad).
int axisControl(int axis) {
    return axis >= 0 && axis < SDL_CONTROLLER_AXIS_MAX ? axis : -1;
}

int buttonControl(int button, const GameInputDevice& device) {
    // Relies on the device listing these buttons in SDL's order without gaps: SDL numbers them
    // from 0 (A) to 14 (right on the pad), giving BUTTON_A to BUTTON_A + 14.
    if (button >= SDL_CONTROLLER_BUTTON_A && button <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT)
        return GameInputDevice::BUTTON_A + button;
    if (button == SDL_CONTROLLER_BUTTON_MISC1 && device.numControls() > GameInputDevice::BUTTON_EXTRA)
        return GameInputDevice::BUTTON_EXTRA;
    return -1;
}

// Copies the pad's whole current state, for moments when no single event tells it: just after
// opening and after a new mapping.
void readAll(const Controller& c) {
    for (int axis = 0; axis < SDL_CONTROLLER_AXIS_MAX; ++axis)
        c.device->setControlValue(axisControl(axis),
                                  axisValue(axis, SDL_GameControllerGetAxis(c.native, static_cast<SDL_GameControllerAxis>(axis))));
    for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
        int control = buttonControl(button, *c.device);
        if (control < 0) continue;
        c.device->setControlValue(
            control, SDL_GameControllerGetButton(c.native, static_cast<SDL_GameControllerButton>(button)) ? 1.0 : 0.0);
    }
}

void open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* native = SDL_GameControllerOpen(deviceIndex);
    if (!native) {
        Log::verbose(std::string("gamepads: cannot open controller ") + std::to_string(deviceIndex) + " (" +
                     SDL_GetError() + "); it is not read");
        return;
    }
    SDL_Joystick* joystick = SDL_GameControllerGetJoystick(native);
    // The device index shifts as pads come and go; the instance id stays with this connection, and
    // later events carry it, so it is the map key.
    SDL_JoystickID instance = SDL_JoystickInstanceID(joystick);
    auto& controllers = controllerState().controllers;
    if (controllers.count(instance)) {
        // Already listed (present at start and announced again): the extra
        // open only raised SDL's count.
        SDL_GameControllerClose(native);
        return;
    }
    const char* name = SDL_GameControllerName(native);
    char guid[33] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joystick), guid, sizeof guid);
    bool extra = SDL_GameControllerHasButton(native, SDL_CONTROLLER_BUTTON_MISC1) == SDL_TRUE;
    Controller c;
    c.native = native;
    // The instance id at the end keeps two pads of the same model apart, as they can share a GUID.
    c.device = lang::make<GameInputDevice>(name ? std::optional<std::string>(name) : std::nullopt, extra,
                                           std::string(guid) + "/" + std::to_string(instance));
    // Read and stored before addDevice, so that whoever hears of the device finds its real values.
    readAll(c);
    controllers[instance] = c;
    Log::verbose(std::string("gamepads: \"") + (name ? name : "") + "\" connected with " +
                 std::to_string(c.device->numControls()) + " controls");
    GameInput::addDevice(c.device);
}

void close(SDL_JoystickID instance) {
    auto& controllers = controllerState().controllers;
    auto it = controllers.find(instance);
    if (it == controllers.end()) return;
    // A copy, since erasing the entry destroys the one in the map while the device is still needed
    // for the log and removeDevice.
    Controller c = it->second;
    controllers.erase(it);
    SDL_GameControllerClose(c.native);
    Log::verbose("gamepads: \"" + c.device->name.value_or("") + "\" disconnected");
    GameInput::removeDevice(c.device);
}

// SDL reads the file of extra pad layouts that SDL_GAMECONTROLLERCONFIG_FILE
// names whole, with a blocking read, while its game controllers start: a
// FIFO there would hang the start, a huge file cost its size. Anything but
// a regular file of at most MAX_CONFIG_FILE_SIZE bytes is ignored, with a
// log line; a missing file SDL skips by itself.
void checkConfigFile() {
    const char* path = std::getenv("SDL_GAMECONTROLLERCONFIG_FILE");
    std::string problem;
    struct stat st{};
    if (path && *path && ::stat(path, &st) == 0) {
        if (!S_ISREG(st.st_mode))
            problem = "is not a regular file";
        else if (st.st_size > GameControllers::MAX_CONFIG_FILE_SIZE)
            problem = "holds " + std::to_string(st.st_size) + " bytes, more than the " +
                      std::to_string(GameControllers::MAX_CONFIG_FILE_SIZE) + " it may hold";
    }
    if (problem.empty()) {
        // Lifts an override left by an earlier start, so that SDL follows the environment variable
        // again.
        SDL_ResetHint(SDL_HINT_GAMECONTROLLERCONFIG_FILE);
        return;
    }
    Log::warn(std::string("gamepads: the file \"") + path + "\" named by SDL_GAMECONTROLLERCONFIG_FILE " + problem +
              "; it is ignored");
    // Override priority is needed: SDL lets an environment variable win over a hint set with a
    // lower one.
    SDL_SetHintWithPriority(SDL_HINT_GAMECONTROLLERCONFIG_FILE, "", SDL_HINT_OVERRIDE);
}

}  // namespace

void GameControllers::start() {
    ControllerState& s = controllerState();
    if (s.starts++ > 0) return;
    // Values are followed also while the window is in the background (SDL
    // drops them then by default), so that they are right when it comes
    // back; the game itself pauses without the focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    checkConfigFile();
    // On failure the start still counts and running stays false, so another start does not try
    // again until stop has brought the count back to 0.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::verbose(std::string("gamepads: no game controller support (") + SDL_GetError() + "); none are read");
        return;
    }
    s.running = true;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) open(i);
}

void GameControllers::stop() {
    ControllerState& s = controllerState();
    // After two starts the first stop only lowers the count to 1 and the second closes everything;
    // a stop without a start does nothing.
    if (s.starts == 0 || --s.starts > 0) return;
    if (!s.running) return;
    while (!s.controllers.empty()) close(s.controllers.begin()->first);
    s.running = false;
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool GameControllers::running() { return controllerState().running; }

void GameControllers::handleNativeEvent(const void* native) {
    ControllerState& s = controllerState();
    if (!s.running) return;
    const SDL_Event& e = *static_cast<const SDL_Event*>(native);
    switch (e.type) {
        // Here "which" is a device index, but in the removal event below it is an instance id, as
        // open and close expect.
        case SDL_CONTROLLERDEVICEADDED: open(e.cdevice.which); return;
        case SDL_CONTROLLERDEVICEREMOVED: close(e.cdevice.which); return;
        case SDL_CONTROLLERDEVICEREMAPPED: {
            auto it = s.controllers.find(e.cdevice.which);
            // A new mapping can tie other physical inputs to the same controls, so the values held
            // so far may no longer fit.
            if (it != s.controllers.end()) readAll(it->second);
            return;
        }
        case SDL_CONTROLLERAXISMOTION: {
            auto it = s.controllers.find(e.caxis.which);
            if (it != s.controllers.end())
                it->second.device->setControlValue(axisControl(e.caxis.axis), axisValue(e.caxis.axis, e.caxis.value));
            return;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            auto it = s.controllers.find(e.cbutton.which);
            if (it != s.controllers.end())
                it->second.device->setControlValue(buttonControl(e.cbutton.button, *it->second.device),
                                                   e.cbutton.state == SDL_PRESSED ? 1.0 : 0.0);
            return;
        }
        default: return;
    }
}

}  // namespace platform
