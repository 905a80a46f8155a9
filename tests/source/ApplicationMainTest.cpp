/*
 * Runs the whole program inside the test, from ApplicationMain::create through fonts, window and
 * manifest to the first game state and the end of the loop. runProgram puts in a clock whose waits
 * only move a number on; during those waits a test can act on the running program, and at the last
 * one the state is recorded and the program told to quit. Further cases cover errors while
 * starting and a damaged save. The log sink, storage root and sound output belong to the whole
 * process, so tests that set them also reset them.
 */
#include "source/ApplicationMain.h"

#include "platform/app/Application.h"
#include "platform/assets/Assets.h"
#include "platform/app/Clock.h"
#include "platform/text/Font.h"
#include "platform/app/Log.h"
#include "platform/app/StartupTimeline.h"
#include "platform/storage/SharedObject.h"
#include "platform/storage/Storage.h"
#include "platform/audio/SoundMixer.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/app/Window.h"
#include "pxl/PxG.h"
#include "pxl/PxGame.h"
#include "pxl/PxState.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/input/PxInputStatus.h"
#include "pxl/input/actions/PxActionDigital.h"
#include "pxl/input/gamepad/PxGamepad.h"
#include "pxl/input/gamepad/PxGamepadInputCode.h"
#include "pxl/input/gamepad/PxGamepadManager.h"
#include "pxl/input/gamepad/lists/PxGamepadAnalogList.h"
#include "pxl/input/gamepad/lists/PxGamepadAnalogValueList.h"
#include "pxl/input/gamepad/lists/PxGamepadButtonList.h"
#include "pxl/input/keyboard/PxKey.h"
#include "pxl/system/frontEnds/InputFrontEnd.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/system/sound/PxSound.h"
#include "pxl/system/ui/PxSoundTray.h"
#include "lang/ClassRegistry.h"
#include "platform/events/UncaughtErrorEvent.h"
#include "source/DocumentClass.h"
#include "source/Main.h"
#include "tests/TestSupport.h"
#include "tests/VirtualPad.h"

#include "lang/Exception.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Stands in for the title menu: the first state the game creates by name.
class ProbeMenuState : public PxState {
    LANG_CLASS(ProbeMenuState, PxState)
public:
    // Static because the game makes the state itself, by name, so a test has no object on which to
    // set this beforehand.
    static inline bool failCreate = false;
    static inline int created = 0;
    void create() override {
        // Counted before the throw, so a failed creation counts too.
        ++created;
        if (failCreate) throw lang::Exception("the first state failed");
        Super::create();
    }

protected:
    void init() { Super::init(); }
};
LANG_DEFINE_CLASS(ProbeMenuState, "MenuState", nullptr)

namespace {

// What the running program looked like when the test ended its loop.
struct Seen {
    int width = 0, height = 0;
    std::string title, contextType;
    // Starts as the opposite of what the test expects, so a run that never got to recording cannot
    // pass.
    bool resizable = true;
    double frameRate = 0;
    std::map<std::string, std::string> meta;
    bool movieClipFirst = false, documentInside = false, gameInsideDocument = false;
    std::int64_t frames = 0;
};

// Runs ApplicationMain::create on a fake clock and ends the loop after
// `sleeps` waits, recording the program's state first.
// `duringRun`, when given, is called after every wait with the number of
// waits so far, while the program runs.
Seen runProgram(const lang::Dynamic& config, int sleeps, int* exitCode,
                const std::function<void(int)>& duringRun = nullptr) {
    Seen seen;
    std::int32_t now = 0;
    int count = 0;
    // The clock's source and sleeper refer to this frame: they are put back
    // however the run ends (a failure may throw out of create).
    struct ClockBack {
        // Locals are destroyed in reverse order, so this runs before the now, count and seen that
        // the two functions refer to are gone.
        ~ClockBack() {
            platform::Clock::setSource(nullptr);
            platform::Clock::setSleeper(nullptr);
        }
    } clockBack;
    platform::Clock::setSource([&] { return now; });
    platform::Clock::setSleeper([&](std::int32_t ms) {
        // No real waiting: the time asked for is simply added, so frames see steady timing however
        // fast the test runs.
        now += ms;
        ++count;
        // The callback gets the waits from 1 to sleeps - 1; the last wait is kept for recording.
        // With 12 sleeps it sees 1 to 11.
        if (duringRun && count < sleeps) duringRun(count);
        // Should the loop wait again on its way out, the count has passed sleeps and nothing is
        // recorded twice.
        if (count != sleeps) return;
        // The state has to be read here, inside the loop, because the application is gone once
        // create has returned.
        auto app = ApplicationMain::application();
        auto window = app->window;
        seen.width = window->width();
        seen.height = window->height();
        seen.title = window->title();
        seen.contextType = window->contextType();
        seen.resizable = window->resizable();
        auto stage = window->stage();
        seen.frameRate = stage->frameRate();
        seen.meta = app->meta;
        seen.frames = app->frameCount();
        // Follows the first child at each level, from the stage to the clip, the document and the
        // game. A level that is missing leaves its flag and those below it false, and the test
        // reports that after the run.
        auto clip = stage->numChildren() > 0 ? std::dynamic_pointer_cast<platform::MovieClip>(stage->getChildAt(0))
                                             : nullptr;
        seen.movieClipFirst = clip != nullptr;
        if (clip && clip->numChildren() > 0) {
            auto doc = std::dynamic_pointer_cast<DocumentClass>(clip->getChildAt(0));
            seen.documentInside = doc != nullptr;
            if (doc && doc->numChildren() > 0)
                seen.gameInsideDocument = std::dynamic_pointer_cast<PxGame>(doc->getChildAt(0)) != nullptr;
        }
        app->quit(0);
    });
    *exitCode = ApplicationMain::create(config);
    return seen;
}

class ApplicationMainTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Makes the probe known under its registered name, "MenuState", which is the name the game
        // asks for.
        lang::ClassRegistry::add(ProbeMenuState::staticClass());
        ProbeMenuState::failCreate = false;
        ProbeMenuState::created = 0;
        // Libraries and fonts outlive a run, so they are dropped here to make each test load its
        // own.
        platform::Assets::unloadLibraries();
        platform::Font::clearRegistry();
    }
    void TearDown() override {
        platform::Assets::unloadLibraries();
        platform::Font::clearRegistry();
    }
};

}  // namespace

TEST_F(ApplicationMainTest, StartsTheGameInTheProgramsWindow) {
    // A value that no check accepts, so the code counts only if create really returned one.
    int code = -5;
    auto seen = runProgram(lang::Dynamic::object({{"rootPath", testsupport::sourceDir() + "/"}}), 10, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(seen.width, 960);
    EXPECT_EQ(seen.height, 540);
    EXPECT_EQ(seen.title, "quillbramble");
    EXPECT_FALSE(seen.resizable);
    EXPECT_EQ(seen.contextType, "software");
    EXPECT_EQ(seen.frameRate, 60);
    const std::map<std::string, std::string> meta = {
        {"build", "776"},          {"company", "q3lun"},
        {"file", "quillbramble"},  {"name", "quillbramble"},
        {"packageName", "com.quillbramble.tidewalk"}, {"version", "1.1.1"}};
    EXPECT_EQ(seen.meta, meta);
    EXPECT_TRUE(seen.movieClipFirst) << "the loading screen left, so start made a MovieClip";
    EXPECT_TRUE(seen.documentInside);
    EXPECT_TRUE(seen.gameInsideDocument);
    // The loop waits once per frame, so ten waits mean ten frames.
    EXPECT_EQ(seen.frames, 10);
    EXPECT_EQ(ProbeMenuState::created, 1) << "the game starts with the state registered as MenuState";
    EXPECT_EQ(PxG::width, Main::GAME_WIDTH);
    EXPECT_EQ(PxG::height, 135) << "a 16:9 screen under the dummy driver";
    // The application goes away with the end of create, whereas the asset library stays until
    // TearDown unloads it.
    EXPECT_EQ(ApplicationMain::application(), nullptr);
    ASSERT_NE(platform::Assets::getLibrary("default"), nullptr);
}

// At the verbose level the start-up's milestones are logged in the order
// they come (under the dummy video driver the window has no OpenGL context).
TEST_F(ApplicationMainTest, TheVerboseLogGivesTheStartUpTimeline) {
    // The timeline is kept for the whole process, so it is reset before this run and again after
    // it.
    platform::StartupTimeline::reset();
    std::vector<std::string> milestones;
    platform::Log::setLevel(platform::Log::Level::VERBOSE);
    platform::Log::setSink([&](const std::string& line) {
        const std::string prefix = "start-up: ";
        // Keeps the name between the prefix and " at ". The prefix is 10 characters long; in
        // "start-up: window at ..." the " at " begins at 16, so 6 characters are taken: "window".
        if (line.rfind(prefix, 0) == 0) milestones.push_back(line.substr(prefix.size(), line.find(" at ") - prefix.size()));
    });
    int code = -5;
    runProgram(lang::Dynamic::object({{"rootPath", testsupport::sourceDir() + "/"}}), 3, &code);
    // The sink writes to a local vector, so it must be removed before that vector goes out of
    // scope.
    platform::Log::setSink(nullptr);
    platform::Log::setLevel(platform::Log::Level::INFO);
    platform::StartupTimeline::reset();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(milestones, (std::vector<std::string>{"fonts", "window", "manifest", "first frame"}));
}

TEST_F(ApplicationMainTest, ConfigFieldsReachTheWindow) {
    int code = -5;
    // Only the width is given, so the height must still come from the program's own settings.
    auto seen = runProgram(lang::Dynamic::object({{"rootPath", testsupport::sourceDir() + "/"}, {"width", 1280}}), 3,
                           &code);
    EXPECT_EQ(seen.width, 1280);
    EXPECT_EQ(seen.height, 540);
}

TEST_F(ApplicationMainTest, AMissingManifestStopsTheStart) {
    // The root holds the two fonts and nothing else. Fonts are loaded before the manifest is read,
    // so without them the start would not get as far as the error wanted here.
    auto root = testsupport::tempDir("no-manifest") + "/";
    std::filesystem::create_directories(root + "assets/fonts");
    for (const char* f : {"Picory.ttf", "LittleLeague.ttf"})
        std::filesystem::copy_file(testsupport::sourceDir() + "/assets/fonts/" + f, root + "assets/fonts/" + f);
    try {
        ApplicationMain::create(lang::Dynamic::object({{"rootPath", root}}));
        ADD_FAILURE() << "no error";
    } catch (const lang::Exception& e) {
        EXPECT_STREQ(e.what(), "[platformkit.utils.Preloader] ERROR: Cannot parse asset manifest for library \"default\"");
    }
    // A start that failed must not leave its application behind.
    EXPECT_EQ(ApplicationMain::application(), nullptr);
}

TEST_F(ApplicationMainTest, AnErrorWhileStartingGoesToTheStageAndIsRethrown) {
    auto stage = lang::make<platform::Stage>(960, 540);
    int offered = 0;
    stage->addEventListener(platform::UncaughtErrorEvent::UNCAUGHT_ERROR,
                            platform::EventListener([&](platform::Event&) { ++offered; }));
    ProbeMenuState::failCreate = true;
    try {
        // Calls start directly on a bare stage, without a window or a loop, so the error can come
        // straight back to the test.
        ApplicationMain::start(stage);
        ADD_FAILURE() << "no error";
    } catch (const lang::Exception& e) {
        EXPECT_STREQ(e.what(), "the first state failed");
    }
    // The listener saw the error once but did not prevent the default, which is why it was thrown
    // on to the caller.
    EXPECT_EQ(offered, 1);
}

TEST_F(ApplicationMainTest, AnErrorHandledByAListenerEndsTheStartQuietly) {
    auto stage = lang::make<platform::Stage>(960, 540);
    stage->addEventListener(platform::UncaughtErrorEvent::UNCAUGHT_ERROR,
                            platform::EventListener([](platform::Event& e) { e.preventDefault(); }));
    ProbeMenuState::failCreate = true;
    EXPECT_NO_THROW(ApplicationMain::start(stage));
}

// An engine save that cannot be read must not stop the program: it starts
// at the default volume, keeps the player's file aside (beside any file set
// aside before, which stays) and says so in one line naming the file, the
// reason and what became of it.
TEST_F(ApplicationMainTest, ACorruptEngineSaveIsSetAsideAndTheDefaultsUsed) {
    struct Case {
        const char* label;
        bool earlier;  // a file set aside by an earlier run exists
        std::string keptAs;
    } cases[] = {
        {"the first file set aside", false, "pxl.sol.bad"},
        {"a file set aside before stays", true, "pxl.sol.bad.2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto storage = testsupport::tempDir(std::string("corrupt-save-") + (c.earlier ? "again" : "first"));
        platform::Storage::setRoot(storage);
        // Done before and after the run, so that no shared object kept in memory stands in for the
        // file on disk or reaches a later test.
        platform::SharedObject::forgetAll();
        std::string dir = storage + "/q3lun/quillbramble/";
        std::filesystem::create_directories(dir);
        std::filesystem::copy_file(testsupport::dataPath("source/corrupt_pxl.sol"), dir + "pxl.sol");
        // Takes the first name for a file set aside, which forces the run to choose the one ending
        // in 2.
        if (c.earlier) std::ofstream(dir + "pxl.sol.bad", std::ios::binary) << "earlier";
        std::vector<std::string> lines;
        platform::Log::setSink([&](const std::string& line) { lines.push_back(line); });

        int code = -5;
        auto seen = runProgram(lang::Dynamic::object({{"rootPath", testsupport::sourceDir() + "/"}}), 5, &code);
        // The sink refers to lines, which ends with this pass of the loop.
        platform::Log::setSink(nullptr);
        platform::SharedObject::forgetAll();
        platform::Storage::setRoot("");

        EXPECT_EQ(code, 0);
        EXPECT_EQ(seen.frames, 5) << "the program ran";
        ASSERT_NE(PxG::sound, nullptr);
        // The damaged text contains a volume of 0.3, so a volume of 1 shows that nothing was taken
        // over from the part that could be read.
        EXPECT_EQ(PxG::sound->volume, 1);
        EXPECT_FALSE(PxG::sound->muted);
        // Reads the whole file in binary mode, so the comparison covers every byte.
        auto content = [](const std::string& path) {
            std::ifstream in(path, std::ios::binary);
            return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        };
        ASSERT_TRUE(std::filesystem::exists(dir + c.keptAs));
        EXPECT_EQ(content(dir + c.keptAs), "oy6:volumed0.3y4:mute") << "the player's file is kept as it was";
        if (c.earlier) EXPECT_EQ(content(dir + "pxl.sol.bad"), "earlier");
        std::vector<std::string> mentions;
        for (const auto& line : lines)
            if (line.find("pxl.sol") != std::string::npos) mentions.push_back(line);
        // Stops the test unless there is exactly one such line, since the next step reads the
        // first entry.
        ASSERT_EQ(mentions.size(), 1u) << testing::PrintToString(mentions);
        const std::string& line = mentions[0];
        EXPECT_NE(line.find(dir + "pxl.sol (character "), std::string::npos) << "the file and the place: " << line;
        // The saved text is 21 characters long, so position 21 is its end: reading failed where
        // the text ran out, before the object was closed.
        EXPECT_NE(line.find("at position 21"), std::string::npos) << "the reason: " << line;
        EXPECT_NE(line.find("kept as " + c.keptAs + " beside it"), std::string::npos) << "what became of it: " << line;
        EXPECT_EQ(line.find("//"), std::string::npos) << "a clean path: " << line;
    }
}

// What README command (1) offers: in the running program the volume keys
// beep (the engine's built-in sound, found through the manifest) and show
// the tray.
TEST_F(ApplicationMainTest, TheVolumeKeysBeepAndShowTheTray) {
    // A fresh folder holds no saved volume, so the run starts from the default of 1 and one press
    // of minus gives 0.9.
    auto storage = testsupport::tempDir("volume-keys");
    platform::Storage::setRoot(storage);
    platform::SharedObject::forgetAll();
    // The input list outlives a program run; this run's keyboard must be
    // the one the game steps.
    PxG::inputs->list.clear();
    // Played in the fake clock's time, the beep lasts as many frames however
    // slowly the test runs.
    platform::SoundMixer::setOutput(platform::SoundMixer::Output::EMULATED);
    bool trayShown = false, beeping = false;
    double volumeAfterMinus = -1;
    int code = -5;
    // The key goes down at wait 4 and up at wait 6, and the result is read at wait 8. The gaps
    // give the program frames in which to handle each event, so these numbers belong together.
    runProgram(lang::Dynamic::object({{"rootPath", testsupport::sourceDir() + "/"}}), 12, &code, [&](int wait) {
        auto app = ApplicationMain::application();
        if (wait == 4) app->dispatchKey(true, PxKey::MINUS, '-', 0, false, false, false);
        if (wait == 6) app->dispatchKey(false, PxKey::MINUS, '-', 0, false, false, false);
        if (wait == 8 && PxG::game && PxG::game->soundTray) {
            volumeAfterMinus = PxG::sound->volume;
            trayShown = PxG::game->soundTray->active && PxG::game->soundTray->visible();
            // Looks for a playing sound whose data is the very object Assets returns for the beep.
            // The cast passes over members of another type.
            for (const auto& member : *PxG::sound->list->members)
                if (auto sound = std::dynamic_pointer_cast<PxSound>(member))
                    beeping = beeping || (sound->get_playing() &&
                                          sound->_sound == platform::Assets::getSound("pxl/sounds/beep.ogg"));
        }
    });
    platform::SoundMixer::setOutput(platform::SoundMixer::Output::AUTO);
    platform::SharedObject::forgetAll();
    platform::Storage::setRoot("");
    EXPECT_EQ(code, 0);
    EXPECT_DOUBLE_EQ(volumeAfterMinus, 0.9);
    EXPECT_TRUE(trayShown);
    EXPECT_TRUE(beeping);
}

// What README command (1) offers: a pad plugged into the machine while the
// program runs (SDL's virtual joystick, which SDL's controller layer reads
// as it reads a real pad) is found, named, read through the program's own
// event loop and game steps, and let go when it is unplugged.
TEST_F(ApplicationMainTest, APadPluggedInWhileTheProgramRunsIsRead) {
    PxG::inputs->list.clear();
    // Lives outside the callback because the pad has to last from wait 3, when it is plugged in,
    // to wait 7, when it is unplugged.
    std::unique_ptr<testsupport::VirtualPad> virtualPad;
    auto jump = lang::make<PxActionDigital>("jump");
    // Just pressed is a passing state, so the check at wait 7 is tied to the press at wait 5;
    // moving one means moving the other.
    jump->addGamepad(PxGamepadInputCode::A, PxInputStatus::JUST_PRESSED);
    std::shared_ptr<PxGamepad> pad;
    std::string name;
    // padsAtStart begins as true and the others as false, each the opposite of what is expected,
    // so a wait that was never reached shows up as a failure.
    bool padsAtStart = true, jumped = false, stickRight = false, disconnected = false;
    double stickX = 0;
    int code = -5;
    runProgram(lang::Dynamic::object({{"rootPath", testsupport::sourceDir() + "/"}}), 14, &code, [&](int wait) {
        // The callback may run before the game has set up its gamepad manager.
        if (!PxG::gamepads) return;
        if (wait == 3) {
            padsAtStart = PxG::gamepads->get_numActiveGamepads() > 0;
            virtualPad = std::make_unique<testsupport::VirtualPad>("Xbox 360 Controller");
        }
        if (wait == 5 && virtualPad) {
            pad = PxG::gamepads->firstActive;
            if (pad) name = pad->get_name();
            virtualPad->press(SDL_CONTROLLER_BUTTON_A);
            // The axis is pushed to its maximum, which must arrive as exactly 1.0 and also count
            // as the digital direction right.
            virtualPad->axis(SDL_CONTROLLER_AXIS_LEFTX, SDL_JOYSTICK_AXIS_MAX);
        }
        if (wait == 7) {
            if (pad) {
                jumped = jump->check();
                stickX = pad->analog->value->get_LEFT_STICK_X();
                stickRight = pad->pressed->get_LEFT_STICK_DIGITAL_RIGHT();
            }
            // Unplugged only after the button and stick have been read, and even if the game never
            // found the pad.
            if (virtualPad) virtualPad->unplug();
        }
        // The test's own pointer keeps the pad object alive, so its connected flag can still be
        // read after the manager has let it go.
        if (wait == 9) disconnected = pad && !pad->connected && PxG::gamepads->get_numActiveGamepads() == 0;
    });
    // Removes the virtual pad even if the run ended before the callback came to unplug it.
    virtualPad.reset();
    jump->destroy();
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(padsAtStart);
    // Stops here on null, because the model is read through this pointer below.
    ASSERT_NE(pad, nullptr) << "the plugged pad became the game's first gamepad";
    EXPECT_EQ(name, "Xbox 360 Controller");
    EXPECT_EQ(pad->model, PxGamepadModel::XINPUT);
    EXPECT_TRUE(jumped);
    EXPECT_EQ(stickX, 1.0);
    EXPECT_TRUE(stickRight);
    EXPECT_TRUE(disconnected);
}
