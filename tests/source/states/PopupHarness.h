#pragma once

#include "pxl/PxG.h"
#include "pxl/PxState.h"
#include "pxl/PxSubState.h"
#include "pxl/addons/ui/controls/PxUIButton.h"
#include "pxl/addons/ui/layout/PxUI.h"
#include "pxl/addons/ui/screens/PxUICursor.h"
#include "pxl/addons/ui/text/PxUIText.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/system/sound/PxSound.h"
#include "tests/source/states/MenuHarness.h"

#include <memory>
#include <string>

namespace menutest {

// A plain screen for popups to open over.
class HostState : public PxState {
    LANG_CLASS(HostState, PxState)
protected:
    HostState() = default;
    void init() { Super::init(); }
};

// A plain popup screen between a host and a question.
class HostPopup : public PxSubState {
    LANG_CLASS(HostPopup, PxSubState)
protected:
    HostPopup() = default;
    void init() { Super::init(); }
};

// The menus' test game with helpers for popups: sounds counted by asset,
// Escape typed, and text widgets read.
class PopupTest : public MenuTest {
protected:
    // Sounds of the front end playing now whose asset id is `id`.
    static int playing(const std::string& id) {
        int n = 0;
        if (!PxG::sound || !PxG::sound->list || !PxG::sound->list->members) return 0;
        for (const auto& member : *PxG::sound->list->members) {
            auto sound = std::dynamic_pointer_cast<PxSound>(member);
            if (sound && sound->get_playing() && sound->_sound && sound->_sound == platform::Assets::getSound(id)) ++n;
        }
        return n;
    }
    // Escape pressed and released, one step each.
    void escape() {
        keyDown(27, 27);
        step();
        keyUp(27, 27);
        step();
    }
    static std::string textOf(const std::shared_ptr<PxUI>& ui, const std::string& name) {
        auto text = ui ? std::dynamic_pointer_cast<PxUIText>(ui->getAsset(name)) : nullptr;
        return text ? text->text : "<no text>";
    }
    // The first parameter of the button the screen's cursor selects.
    template <class Screen>
    static std::string selectedParam(const Screen& screen) {
        const auto& c = screen.cursor;
        if (!c || c->location < 0 || !c->_widgets || static_cast<std::size_t>(c->location) >= c->_widgets->size())
            return "<none>";
        auto button = std::dynamic_pointer_cast<PxUIButton>((*c->_widgets)[static_cast<std::size_t>(c->location)]);
        return button && button->params && !button->params->empty() ? (*button->params)[0].toString() : "<none>";
    }
    // Opens `popup` over `host` and steps until it is open.
    template <class T>
    std::shared_ptr<T> open(const std::shared_ptr<PxState>& host, std::shared_ptr<T> popup) {
        host->openSubState(popup);
        for (int i = 0; i < 3 && host->subState != popup; ++i) step();
        EXPECT_EQ(host->subState, popup);
        return popup;
    }
};

}  // namespace menutest
