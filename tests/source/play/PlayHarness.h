#pragma once

#include "lang/Dynamic.h"
#include "source/play/PlayState.h"
#include "tests/pxl/input/InputTestEnv.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class AssetLibrary;
}

// The play state run headless: the program's window (dummy video), the
// 240 x 135 game on a fake clock, sounds on the emulated output, saves in
// a fresh storage folder per test, and the assets of tests/data/play/
// manifest.json (placeholder pictures under the game's ids, the fixture
// level as "assets/data/map.tmx", and the game's own layout "playstate").
namespace playtest {

// The play state with the world-rules hooks open to a test: `onLoadObjects`
// runs where a region's objects are built (before the state's own
// first-load work and the end of loading), with the region; the frame's checks are noted in
// `checks` by name, in the order they run ("projectiles" only when not
// simulating).
class TestPlayState : public PlayState {
    LANG_CLASS(TestPlayState, PlayState)
public:
    std::function<void(TestPlayState&, const std::shared_ptr<Boundary>&)> onLoadObjects;
    std::vector<std::string> checks;
    void loadObjects(const std::shared_ptr<Boundary>& region) override;
    void checkProjectiles(bool simulate = false) override;
    void checkEnemies() override;
    void checkItems() override;
    void checkFragile() override;

protected:
    void init(const lang::Dynamic& loadArgument = lang::Dynamic()) { Super::init(loadArgument); }
};

// The texts of the speech-bubble layer, and the box of the bubble on show.
std::vector<std::string> bubbleTexts(const PlayState& play);
std::shared_ptr<PxSprite> bubbleBox(const PlayState& play);

class PlayTest : public inputtest::InputTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Set before SetUp: the game's own manifest (its art, fonts, sounds and
    // layouts) with only the level and its background picture taken from
    // tests/data/play/. Otherwise the placeholders, with the game's layout
    // "playstate" and the button picture it uses.
    bool gameArt = false;

    // Serves `file` of tests/data/play/ as the level.
    void useLevel(const std::string& file);
    // Writes a save file's record as the game would: `options_memory`'s
    // values, or a slot's `player` text.
    void writeOptions(const lang::Dynamic& values);
    void writeSlot(const std::string& slot, const lang::Dynamic& record);
    void writeSlotText(const std::string& slot, const lang::Dynamic& stored);
    // A save's value under `key` as its file holds it now (read back from
    // disk; the state's own bindings no longer share with later ones).
    lang::Dynamic storedOnDisk(const std::string& name, const std::string& key = "player");

    // Makes the state with `loadArgument` (none: no argument), switches to
    // it and runs its set-up; `configure` runs before the switch.
    std::shared_ptr<TestPlayState> start(const lang::Dynamic& loadArgument = lang::Dynamic(),
                                         const std::function<void(TestPlayState&)>& configure = nullptr);
    // A record of a continued game in the start region, standing on the
    // floor: as the game writes it.
    static lang::Dynamic record(double x = 48, double y = 112, double angle = 0, std::int32_t turn = 1);

    // Frames of 16 or 17 ms, alternating, as the display delivers 60 a second.
    void frames(int count);
    // One key press and release, over two frames.
    void tap(int keyCode);

    // Sounds of that asset id playing now.
    int playing(const std::string& id) const;

    std::shared_ptr<platform::AssetLibrary> library;
    std::shared_ptr<TestPlayState> state;
    std::string storage;

private:
    int _frame = 0;
};

}  // namespace playtest
