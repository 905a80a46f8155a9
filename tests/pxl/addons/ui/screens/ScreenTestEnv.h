#pragma once

#include "lang/Dynamic.h"
#include "lang/Object.h"
#include "platform/assets/AssetType.h"
#include "pxl/addons/ui/layout/PxUI.h"
#include "pxl/addons/ui/controls/PxUIButton.h"
#include "pxl/addons/ui/screens/PxUICursor.h"
#include "pxl/addons/ui/screens/PxUIPopup.h"
#include "pxl/addons/ui/screens/PxUIState.h"
#include "pxl/addons/ui/screens/PxUISubState.h"
#include "tests/TestSupport.h"
#include "tests/pxl/addons/ui/ControlTestEnv.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace screentest {

// One event a screen received.
struct Received {
    std::string name;
    std::shared_ptr<lang::Object> sender;
    lang::Dynamic data;
    std::shared_ptr<lang::Array> params;
};

// "name" or "name:data" (data when not null) of each event.
inline std::vector<std::string> namesOf(const std::vector<Received>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.data.isNull() ? e.name : e.name + ":" + e.data.toString());
    return out;
}

// A screen class of the toolkit that writes down every event it receives
// (then passes it on to its base).
template <class Base>
class Recording : public Base {
public:
    std::vector<Received> events;
    void getEvent(const std::string& name, const std::shared_ptr<lang::Object>& sender, const lang::Dynamic& data,
                  const std::shared_ptr<lang::Array>& params) override {
        events.push_back({name, sender, data, params});
        Base::getEvent(name, sender, data, params);
    }
    std::vector<std::string> names() const { return namesOf(events); }
};

class TestState : public Recording<PxUIState> {
    LANG_CLASS(TestState, PxUIState)
protected:
    void init() { PxUIState::init(); }
};

class TestSubState : public Recording<PxUISubState> {
    LANG_CLASS(TestSubState, PxUISubState)
protected:
    void init() { PxUISubState::init(); }
};

class TestPopup : public Recording<PxUIPopup> {
    LANG_CLASS(TestPopup, PxUIPopup)
protected:
    void init() { PxUIPopup::init(); }
};

// Layout screens in a running 240 x 135 game (window scale 4): the controls'
// images, the cursor's pointer images, the built-in layouts, and the layout
// files of tests/data/ui/screens as "assets/xml/<file>" (those under its
// "root" folder as "<file>" at the asset root).
class ScreenTest : public controltest::ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        for (const char* name : {"finger_small", "finger_big"})
            library->registerBuiltin(std::string("pxl/pxl-ui/img/") + name + ".png", platform::AssetType::IMAGE);
        for (const char* name : {"defaults", "default_popup"})
            library->registerBuiltin(std::string("pxl/pxl-ui/xml/") + name + ".xml", platform::AssetType::TEXT);
        const std::string dir = testsupport::dataPath("ui/screens");
        addLayouts(dir, "assets/xml/");
        addLayouts(dir + "/root", "");
    }

    void addLayouts(const std::string& dir, const std::string& prefix) {
        for (const auto& file : std::filesystem::directory_iterator(dir)) {
            if (file.path().extension() != ".xml") continue;
            platform::AssetEntry entry;
            entry.id = prefix + file.path().filename().string();
            entry.path = file.path().string();
            entry.type = platform::AssetType::TEXT;
            library->addEntry(entry);
        }
    }

    // Makes `state` the game's current state (its create runs in the next
    // step) and runs that step.
    void start(const std::shared_ptr<PxState>& state) {
        game->_requestedState = state;
        step();
        ASSERT_EQ(game->_state, state);
    }

    void TearDown() override {
        if (game->_state && game->_state != screen) game->_state->destroy();
        ControlTest::TearDown();
    }

    // Holds a key for one step, then releases it for one step.
    void tap(int keyCode) {
        keyDown(keyCode, 0);
        step();
        keyUp(keyCode, 0);
        step();
    }
};

}  // namespace screentest
