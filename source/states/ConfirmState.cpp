/*
 * Asks a question in a popup and runs the asker's callback once the select sound of a confirming
 * click has finished. init stores the message and callback, create puts the message into the
 * layout, and getEvent turns button ids into either a close or a call to confirm. The sound's
 * completion handler holds its own copies of what it needs, so it can outlive the popup; onShow
 * then decides whether the asking screen may still be answered.
 */
#include "source/states/ConfirmState.h"

#include "lang/ClassInfo.h"
#include "pxl/PxG.h"
#include "pxl/PxGame.h"
#include "pxl/PxSubState.h"
#include "pxl/addons/ui/layout/Anchor.h"
#include "pxl/addons/ui/layout/PxUI.h"
#include "pxl/addons/ui/screens/PxUICursor.h"
#include "pxl/addons/ui/text/PxUIText.h"
#include "pxl/input/actions/PxActionDigital.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/system/sound/PxSound.h"
#include "source/states/RequiredWidget.h"

LANG_DEFINE_CLASS(ConfirmState, "ConfirmState", nullptr)

namespace confirm_state {

constexpr std::int32_t KEY_ESCAPE = 27;
constexpr std::int32_t PAD_BACK = 6;
constexpr std::int32_t JUST_RELEASED = -1;

}  // namespace confirm_state

void ConfirmState::init(std::string message_, lang::Func<void()> callback_) {
    Super::init();
    message = std::move(message_);
    callback = std::move(callback_);
}

void ConfirmState::create() {
    _xml_id = LAYOUT;
    _makeCursor = true;
    Super::create();

    cancel = lang::make<PxActionDigital>();
    cancel->addKey(confirm_state::KEY_ESCAPE, confirm_state::JUST_RELEASED);
    cancel->addGamepad(confirm_state::PAD_BACK, confirm_state::JUST_RELEASED);

    requiredWidget<PxUIText>(_ui, LAYOUT, TITLE, "PxUIText")->set_text(message);

    if (cursor) {
        // The popup holds the cursor and the cursor holds this callback, so a strong pointer here
        // would keep both alive in a cycle.
        std::weak_ptr<ConfirmState> weak = std::static_pointer_cast<ConfirmState>(lang::self(this));
        cursor->callback = [weak](const std::string& event, const PxUICursor::Widget&) {
            auto self = weak.lock();
            if (self && event == "cursor_jump" && self->hover_sound) self->hover_sound->play();
        };
        cursor->setDefaultKeys(0x10010100);
        cursor->anchor = lang::make<Anchor>(0, -1, Anchor::LEFT, Anchor::TOP, Anchor::RIGHT, Anchor::TOP);
        cursor->loadGraphic(lang::Dynamic(std::string(CURSOR_IMAGE)), true, 4, 11);
        cursor->findVisibleLocation(0);
    }
}

void ConfirmState::update(double elapsed) {
    Super::update(elapsed);
    if (cancel && cancel->check()) close();
}

// Walks down the parent chain to the running state. For a popup over the title, the title's
// subState must be that popup, and then the title itself must equal the game's current state. A
// null screen or a broken link anywhere ends the walk with false.
bool ConfirmState::onShow(const std::shared_ptr<PxState>& screen) {
    if (!screen || !screen->exists || !PxG::game) return false;
    if (PxG::game->_requestedState != PxG::game->_state) return false;
    auto sub = std::dynamic_pointer_cast<PxSubState>(screen);
    if (!sub) return PxG::game->_state == screen;
    auto under = sub->_parentState.lock();
    if (!under || under->subState != sub) return false;
    if (under->_requestSubStateReset && under->_requestedSubState != sub) return false;
    return onShow(under);
}

void ConfirmState::confirm() {
    if (confirming || !PxG::sound) return;
    // Both are captured weakly at the click: the popup may be destroyed before the sound ends, and
    // `_parentState` could no longer be read from it then.
    std::weak_ptr<PxState> asker = _parentState;
    std::weak_ptr<ConfirmState> weak = std::static_pointer_cast<ConfirmState>(lang::self(this));
    auto run = callback;
    auto done = std::make_shared<bool>(false);
    auto sound = PxG::sound->play(lang::Dynamic(std::string(SELECT_SOUND)), 1, false, nullptr, false,
                                  [asker, weak, run, done]() {
                                      if (*done) return;
                                      *done = true;
                                      if (!onShow(asker.lock())) return;
                                      if (run) run();
                                      if (auto self = weak.lock()) self->close();
                                  });
    confirming = sound && sound->get_playing();
    // A sound that did not start must not confirm later, so its handler is taken off; `confirming`
    // stays false and another click can try again.
    if (!confirming && sound) sound->onComplete = nullptr;
}

void ConfirmState::getEvent(const std::string& name, const std::shared_ptr<lang::Object>&, const lang::Dynamic&,
                            const std::shared_ptr<lang::Array>& params) {
    if (name == "over_button") {
        if (hover_sound) hover_sound->play();
        return;
    }
    if (name != "click_button" || !params || params->empty()) return;
    const std::string id = (*params)[0].toString();
    if (id == "cancel") {
        if (PxG::sound) PxG::sound->play(lang::Dynamic(std::string(SELECT_SOUND)));
        close();
    } else if (id == "confirm") {
        confirm();
    }
}

void ConfirmState::destroy() {
    if (cancel) cancel->destroy();
    cancel = nullptr;
    callback = nullptr;
    Super::destroy();
}
