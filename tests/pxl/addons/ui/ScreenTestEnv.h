#pragma once

#include "lang/Dynamic.h"
#include "lang/Object.h"
#include "platform/AssetType.h"
#include "pxl/addons/ui/PxUI.h"
#include "pxl/addons/ui/PxUIButton.h"
#include "pxl/addons/ui/PxUICursor.h"
#include "pxl/addons/ui/PxUIPopup.h"
#include "pxl/addons/ui/PxUIState.h"
#include "pxl/addons/ui/PxUISubState.h"
#include "pxl/addons/ui/U.h"
#include "tests/TestSupport.h"
#include "tests/pxl/addons/ui/ControlTestEnv.h"
#include "tests/pxl/addons/ui/UITestSupport.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace screentest {

// A stand-in layout whose `button` elements are real toolkit buttons
// (label from the element's `label` attribute, its parameters, placed at
// its plain x and y), so that clicks travel the controls' own event route.
class ButtonUI : public uitest::StandInUI {
    LANG_CLASS(ButtonUI, uitest::StandInUI)
public:
    Widget _loadButton(const Xml& data, bool, bool, const std::string&) override {
        auto button = lang::make<PxUIButton>(0.0, 0.0, U::xml_str(data, "label"));
        button->set_params(readParams(data));
        return button;
    }
    // As the layout's text reader does: the provider's text, else the
    // fallback's, else the flag.
    std::string getText(const std::string& flag, const std::string& context, bool safe,
                        const std::string&) override {
        return getTextFallback ? getTextFallback(flag, context, safe) : flag;
    }
    std::shared_ptr<PxUI> createUI(const Xml& data) override {
        auto self = lang::self(this);
        return lang::make<ButtonUI>(data, self, self);
    }

protected:
    void init(const Xml& data = nullptr, const std::shared_ptr<IEventGetter>& owner = nullptr,
              const std::shared_ptr<PxUI>& superIndex = nullptr, const std::shared_ptr<IFireTongue>& tongue = nullptr,
              const std::string& path = "",
              const std::optional<std::map<std::string, std::string>>& variables = std::nullopt) {
        PxUI::init(data, owner, superIndex, tongue, path, variables);
    }
};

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

// A screen class of the toolkit whose layouts are ButtonUIs and which writes
// down every event it receives (then passes it on to its base).
template <class Base>
class Recording : public Base {
public:
    std::vector<Received> events;
    using Xml = PxUI::Xml;

    std::shared_ptr<PxUI> createUI(const Xml& data, const std::shared_ptr<IEventGetter>& owner,
                                   const std::shared_ptr<PxUI>& superIndex, const std::shared_ptr<IFireTongue>& tongue,
                                   const std::string& path) override {
        auto ui = lang::make<ButtonUI>(data, owner, superIndex, tongue, path, variables());
        afterCreateUI();
        return ui;
    }
    void getEvent(const std::string& name, const std::shared_ptr<lang::Object>& sender, const lang::Dynamic& data,
                  const std::shared_ptr<lang::Array>& params) override {
        events.push_back({name, sender, data, params});
        Base::getEvent(name, sender, data, params);
    }
    std::vector<std::string> names() const { return namesOf(events); }

private:
    std::optional<std::map<std::string, std::string>> variables() {
        if constexpr (std::is_base_of_v<PxUIState, Base>) return this->_ui_vars;
        return std::nullopt;
    }
    void afterCreateUI() {
        if constexpr (std::is_base_of_v<PxUIState, Base>) this->_cleanupUIVars();
    }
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
