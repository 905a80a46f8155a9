/*
 * Checks the list of game input devices, first with devices made by hand, then with SDL virtual
 * pads read through the controller layer, and finally which layout files a start accepts. The list
 * is static state of GameInput shared by the tests, so each test that fills it must leave it
 * empty. In the pad tests a change travels from the virtual pad into SDL's queue, and pump hands
 * it on to GameControllers; a test therefore changes the pad, pumps, and only then reads the
 * device. The layout file test starts the controllers in forked children, so their environment and
 * SDL state stay out of the parent.
 */
#include "platform/input/GameInput.h"

#include "platform/input/GameControllers.h"
#include "platform/input/GameInputControl.h"
#include "platform/input/GameInputDevice.h"
#include "platform/events/GameInputEvent.h"
#include "platform/app/Log.h"
#include "platform/audio/SoundMixer.h"
#include "tests/TestSupport.h"
#include "tests/VirtualPad.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using platform::GameInput;
using platform::GameInputDevice;
using platform::GameInputEvent;

namespace {

// Every "deviceAdded" / "deviceRemoved" a hub object receives, as "+name"
// and "-name".
struct Recorder {
    std::shared_ptr<GameInput> hub = lang::make<GameInput>();
    std::vector<std::string> events;
    Recorder() {
        // The listener holds this recorder's address, so a Recorder must not be copied or moved
        // once built; the tests keep each one as a local.
        auto record = [this](platform::Event& e) {
            auto& event = static_cast<GameInputEvent&>(e);
            events.push_back((event.type == GameInputEvent::DEVICE_ADDED ? "+" : "-") +
                             event.device->name.value_or("?"));
        };
        hub->addEventListener(GameInputEvent::DEVICE_ADDED, record);
        hub->addEventListener(GameInputEvent::DEVICE_REMOVED, record);
    }
};

// The device is only created here; it takes a position in the list when a test passes it to
// addDevice.
std::shared_ptr<GameInputDevice> device(const std::string& name, bool extra = false) {
    return lang::make<GameInputDevice>(name, extra);
}

std::vector<std::string> listed() {
    std::vector<std::string> names;
    // numDevices counts positions, gaps included: after "a" is removed from a, b, c it is still 3,
    // and the loop gives "_", "b", "c".
    for (int i = 0; i < GameInput::numDevices(); ++i) {
        auto d = GameInput::getDeviceAt(i);
        names.push_back(d ? d->name.value_or("?") : "_");
    }
    return names;
}

}  // namespace

TEST(GameInputDevice, HasTheControlsOfTheOneOrder) {
    auto plain = device("pad");
    auto extra = device("pad", true);
    EXPECT_EQ(plain->numControls(), 21);
    EXPECT_EQ(extra->numControls(), 22);
    EXPECT_FALSE(plain->enabled);
    // A plain device has controls 0 to 20, so 21 is the first position past the end; with the
    // extra button, 21 is that button. Positions outside the range give null.
    EXPECT_EQ(plain->getControlAt(21), nullptr);
    EXPECT_EQ(plain->getControlAt(-1), nullptr);
    EXPECT_EQ(plain->getControlAt(GameInputDevice::LEFT_STICK_Y)->id, "AXIS_1");
    // Sticks move both ways from the centre and start at -1, while triggers start at 0.
    EXPECT_EQ(plain->getControlAt(GameInputDevice::LEFT_STICK_Y)->minValue, -1);
    EXPECT_EQ(plain->getControlAt(GameInputDevice::RIGHT_TRIGGER)->minValue, 0);
    EXPECT_EQ(extra->getControlAt(GameInputDevice::BUTTON_EXTRA)->id, "BUTTON_21");
    plain->setControlValue(GameInputDevice::BUTTON_A, 1);
    plain->setControlValue(40, 1);  // ignored
    EXPECT_EQ(plain->getControlAt(GameInputDevice::BUTTON_A)->value, 1);
}

TEST(GameInput, DevicesKeepTheirPositionsAndEveryHubObjectHearsOfThem) {
    // Both recorders exist before the first device is added, so each must hear the whole sequence.
    Recorder first;
    Recorder second;
    auto a = device("a");
    auto b = device("b");
    auto c = device("c");
    GameInput::addDevice(a);
    GameInput::addDevice(b);
    GameInput::addDevice(c);
    GameInput::addDevice(b);  // listed already
    GameInput::addDevice(nullptr);
    EXPECT_EQ(listed(), (std::vector<std::string>{"a", "b", "c"}));

    GameInput::removeDevice(a);
    EXPECT_EQ(listed(), (std::vector<std::string>{"_", "b", "c"})) << "b and c keep their positions";
    EXPECT_EQ(GameInput::getDeviceAt(0), nullptr);
    auto d = device("d");
    GameInput::addDevice(d);
    EXPECT_EQ(listed(), (std::vector<std::string>{"d", "b", "c"})) << "the first free position";
    GameInput::removeDevice(c);
    GameInput::removeDevice(c);  // not listed any more
    // "c" held the last position, so the list shrinks, whereas removing "a" from the front left a
    // gap that "d" then filled.
    EXPECT_EQ(listed(), (std::vector<std::string>{"d", "b"})) << "no trailing gaps";
    GameInput::removeDevice(b);
    GameInput::removeDevice(d);
    EXPECT_EQ(GameInput::numDevices(), 0);
    EXPECT_EQ(GameInput::getDeviceAt(5), nullptr);

    // Eleven calls give eight entries: adding "b" again, adding null and removing "c" a second
    // time send no event.
    const std::vector<std::string> expected = {"+a", "+b", "+c", "-a", "+d", "-c", "-b", "-d"};
    EXPECT_EQ(first.events, expected);
    EXPECT_EQ(second.events, expected);
}

// SDL's virtual joysticks stand in for pads plugged into the machine: the
// controller layer reads them as it reads real ones.
class GameControllersTest : public ::testing::Test {
protected:
    using GameControllers = platform::GameControllers;
    void SetUp() override {
        GameControllers::start();
        // A fatal failure here keeps the test body from running, and the message carries SDL's
        // reason.
        ASSERT_TRUE(GameControllers::running()) << SDL_GetError();
    }
    void TearDown() override {
        // The pads go first, while the controller layer still runs, and pump lets it see them
        // leave. Only then is it stopped, with the shared list empty for the next test.
        pads.clear();
        pump();
        GameControllers::stop();
    }
    // The reference stays valid when more pads are plugged in, because the vector holds pointers
    // and only those move. It ends when pads is cleared.
    testsupport::VirtualPad& plug(const char* name, bool extra = false) {
        pads.push_back(std::make_unique<testsupport::VirtualPad>(name, extra));
        return *pads.back();
    }
    // What the application's loop does with the queued events.
    static void pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) GameControllers::handleNativeEvent(&e);
    }
    static double value(int position, int control) {
        auto d = GameInput::getDeviceAt(position);
        // -99 lies outside every control's range, so a missing device fails the comparison instead
        // of being dereferenced. The control itself must exist on the device.
        return d ? d->getControlAt(control)->value : -99;
    }

    std::vector<std::unique_ptr<testsupport::VirtualPad>> pads;
};

TEST_F(GameControllersTest, APluggedPadIsListedWithItsControlsInTheOneOrder) {
    // An Xbox name gets SDL's own Xbox layout (its triggers, right stick and
    // d-pad sit elsewhere on the joystick); another name a generic one.
    for (const char* name : {"Xbox 360 Controller", "Test Pad"}) {
        SCOPED_TRACE(name);
        // Created before the pad is plugged in, so that it hears the pad being added.
        Recorder recorder;
        auto& pad = plug(name);
        pump();
        ASSERT_EQ(GameInput::numDevices(), 1);
        auto d = GameInput::getDeviceAt(0);
        EXPECT_EQ(d->name, std::optional<std::string>(name));
        EXPECT_EQ(d->numControls(), 21) << "no extra button";
        EXPECT_EQ(recorder.events, std::vector<std::string>{std::string("+") + name});
        for (int control = 0; control < d->numControls(); ++control) EXPECT_EQ(value(0, control), 0) << control;

        struct AxisMove {
            SDL_GameControllerAxis axis;
            int raw;
            int control;
            double expected;
        };
        // The two signs need different divisors: -16384 / 32768 is exactly -0.5 and -32768 gives
        // -1, but 32767 has to give exactly 1. One divisor for both would miss one of these
        // values.
        const AxisMove axes[] = {
            {SDL_CONTROLLER_AXIS_LEFTX, 32767, GameInputDevice::LEFT_STICK_X, 1.0},
            {SDL_CONTROLLER_AXIS_LEFTY, -32768, GameInputDevice::LEFT_STICK_Y, -1.0},
            {SDL_CONTROLLER_AXIS_RIGHTX, -16384, GameInputDevice::RIGHT_STICK_X, -0.5},
            {SDL_CONTROLLER_AXIS_RIGHTY, 32767, GameInputDevice::RIGHT_STICK_Y, 1.0},
            {SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MAX, GameInputDevice::LEFT_TRIGGER, 1.0},
            {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MAX, GameInputDevice::RIGHT_TRIGGER, 1.0},
        };
        for (const auto& m : axes) {
            SCOPED_TRACE(m.control);
            pad.axis(m.axis, m.raw);
            pump();
            EXPECT_DOUBLE_EQ(value(0, m.control), m.expected);
        }
        for (int button = SDL_CONTROLLER_BUTTON_A; button <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT; ++button) {
            SCOPED_TRACE(button);
            // This relies on the device listing its buttons in the order of SDL's enum, where A is
            // 0. The fifteen buttons up to d-pad right and the six axes above make up the 21
            // controls.
            int control = GameInputDevice::BUTTON_A + button;
            pad.press(static_cast<SDL_GameControllerButton>(button));
            pump();
            EXPECT_EQ(value(0, control), 1);
            pad.release(static_cast<SDL_GameControllerButton>(button));
            pump();
            // SDL holds a quick guide release back a quarter of a second,
            // so that the press is seen.
            if (button != SDL_CONTROLLER_BUTTON_GUIDE) {
                EXPECT_EQ(value(0, control), 0);
            }
        }

        // Empties the list, so that the pad of the next name is again found at position 0.
        pads.clear();
        pump();
        EXPECT_EQ(GameInput::numDevices(), 0);
        EXPECT_EQ(recorder.events.back(), std::string("-") + name);
    }
}

TEST_F(GameControllersTest, TheExtraButtonIsControl21AndPadsKeepTheirPositions) {
    auto& first = plug("First");
    auto& second = plug("Second", true);
    pump();
    ASSERT_EQ(GameInput::numDevices(), 2);
    EXPECT_EQ(GameInput::getDeviceAt(1)->numControls(), 22);
    second.press(SDL_CONTROLLER_BUTTON_MISC1);
    pump();
    EXPECT_EQ(value(1, GameInputDevice::BUTTON_EXTRA), 1);

    // The first pad leaves a gap at position 0, and the second must stay at position 1 rather than
    // move up.
    first.unplug();
    pump();
    EXPECT_EQ(GameInput::getDeviceAt(0), nullptr);
    EXPECT_EQ(GameInput::getDeviceAt(1)->name, std::optional<std::string>("Second"));

    // Stopping the last user removes every listed pad.
    GameControllers::stop();
    EXPECT_FALSE(GameControllers::running());
    EXPECT_EQ(GameInput::numDevices(), 0);
    // Makes up for the stop above, so that TearDown finds the controllers running when it destroys
    // the pads and stops them.
    GameControllers::start();
}

// SDL reads the file of extra pad layouts named by
// SDL_GAMECONTROLLERCONFIG_FILE whole, blocking, while its controllers
// start: a FIFO there, or a file past the size bound, is ignored with a log
// line naming it, and a regular file is read. Each start runs in a child
// process, so that a start that hangs fails the test instead of stopping
// the suite.
TEST(GameControllers, AConfigFileIsReadOnlyWhenItIsARegularFileOfBoundedSize) {
    const std::string dir = testsupport::tempDir("qb-pads");
    // Every layout file describes this one GUID. The child later asks SDL for its mapping, and
    // getting one shows that the file was read.
    const std::string guid = "03000000de1a00000000000000000000";
    const std::string layouts = dir + "/layouts.txt";
    // The temporary stream is closed at the end of the statement, so the line is in the file
    // before anything else uses it.
    std::ofstream(layouts) << guid << ",Limit Test Pad,a:b0,b:b1,platform:Linux,\n";
    const std::string fifo = dir + "/fifo";
    // Nothing opens the writing end, so an ordinary open for reading would block without end.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = dir + "/huge.txt";
    std::ofstream(huge) << guid << ",Limit Test Pad,a:b0,b:b1,platform:Linux,\n";
    // Extends the file with zero bytes to 4194304 + 1 = 4194305. The layout line stays at the
    // front, so the mapping would be found if the file were read after all.
    ASSERT_EQ(::truncate(huge.c_str(), platform::GameControllers::MAX_CONFIG_FILE_SIZE + 1), 0);
    const std::string largest = dir + "/largest.txt";
    std::ofstream(largest) << guid << ",Limit Test Pad,a:b0,b:b1,platform:Linux,\n";
    // Exactly the bound, which is still accepted.
    ASSERT_EQ(::truncate(largest.c_str(), platform::GameControllers::MAX_CONFIG_FILE_SIZE), 0);
    const std::string directory = dir + "/folder";
    ASSERT_EQ(::mkdir(directory.c_str(), 0700), 0);
    struct Case {
        const char* label;
        std::string path;
        std::string logged;  // empty: nothing logged
        bool read;
        std::string before = "";  // a file named at an earlier start and stop
    } cases[] = {
        {"a regular file", layouts, "", true},
        {"a FIFO", fifo, "is not a regular file; it is ignored", false},
        {"a directory", directory, "is not a regular file; it is ignored", false},
        {"as large as allowed", largest, "", true},
        {"one byte past the bound", huge, "holds 4194305 bytes, more than the 4194304 it may hold; it is ignored", false},
        {"a missing file", dir + "/missing.txt", "", false},
        {"a regular file after a FIFO", layouts, "", true, fifo},
    };
    // The children run SDL, which allocates: no other thread may hold a lock
    // at the fork (the sound device's, opened by earlier tests' windows).
    platform::SoundMixer::shutdown();
    // A forked child has only the thread that called fork, so a lock held by another thread would
    // never be released there.
    ASSERT_EQ(testsupport::threadCount(), 1) << "threads of earlier tests still run";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child must not return into the test runner. It leaves through _exit, which skips the
        // exit handlers inherited from the parent, and its exit status is all it reports.
        if (pid == 0) {
            // Exit status: 0 as expected, 1 wrong log, 2 read or not read
            // against expectation.
            if (!c.before.empty()) {
                ::setenv("SDL_GAMECONTROLLERCONFIG_FILE", c.before.c_str(), 1);
                // Runs before the log sink is set, so messages about the earlier file are not
                // counted. The later start must then read its own file even though the one before
                // was refused.
                platform::GameControllers::start();
                platform::GameControllers::stop();
            }
            ::setenv("SDL_GAMECONTROLLERCONFIG_FILE", c.path.c_str(), 1);
            std::string log;
            platform::Log::setSink([&](const std::string& line) {
                // Other log lines are dropped, so they cannot fail a case that expects nothing to
                // be logged.
                if (line.find("SDL_GAMECONTROLLERCONFIG_FILE") != std::string::npos) log += line;
            });
            platform::GameControllers::start();
            // Asked while the controllers still run. SDL allocates the returned string, so it is
            // reduced to a bool and then freed with SDL_free, which accepts null.
            char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid.c_str()));
            const bool read = mapping != nullptr;
            SDL_free(mapping);
            platform::GameControllers::stop();
            platform::Log::setSink(nullptr);
            // Without an expected text any collected line is wrong; otherwise both the quoted path
            // and the text must appear. A wrong log is reported as 1 even if the read result is
            // wrong too.
            const bool logOk = c.logged.empty() ? log.empty()
                                                : log.find("\"" + c.path + "\"") != std::string::npos &&
                                                      log.find(c.logged) != std::string::npos;
            ::_exit(!logOk ? 1 : read != c.read ? 2 : 0);
        }
        int status = 0;
        // A timeout is recorded as a failure and the remaining cases still run; status is not
        // looked at then.
        if (!testsupport::waitForChild(pid, status, 60)) {
            ADD_FAILURE() << "the start did not return within a minute";
            continue;
        }
        // A child ended by a signal has no exit status to compare.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not the expected log line, 2: the file read against expectation";
    }
}
