#include "source/states/ConfirmState.h"

#include "lang/ClassInfo.h"
#include "pxl/PxG.h"
#include "pxl/addons/ui/layout/PxUI.h"
#include "pxl/addons/ui/screens/PxUICursor.h"
#include "pxl/addons/ui/text/PxUIText.h"
#include "pxl/input/actions/PxActionDigital.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/system/sound/PxSound.h"

LANG_DEFINE_CLASS(ConfirmState, "ConfirmState", nullptr)

void ConfirmState::init(std::string message_, lang::Func<void()> callback_) {
    Super::init();
    message = std::move(message_);
    callback = std::move(callback_);
}

void ConfirmState::create() {
    _xml_id = LAYOUT;
    _makeCursor = true;
    Super::create();
    if (_ui)
        if (auto title = std::dynamic_pointer_cast<PxUIText>(_ui->getAsset("confirm-title"))) title->set_text(message);
    if (cursor) {
        cursor->setDefaultKeys(0x10010100);
        cursor->findVisibleLocation(0);
    }
    cancel = lang::make<PxActionDigital>("cancel");
    cancel->addKey(27, -1);
    cancel->addGamepad(1, -1);
}

void ConfirmState::update(double elapsed) {
    Super::update(elapsed);
    if (cancel && cancel->check()) close();
}

void ConfirmState::confirm() {
    auto run = callback;
    close();
    if (run) run();
}

void ConfirmState::getEvent(const std::string& name, const std::shared_ptr<lang::Object>&, const lang::Dynamic&,
                            const std::shared_ptr<lang::Array>& params) {
    if (name == "over_button") {
        if (hover_sound) hover_sound->play();
        return;
    }
    if (name != "click_button" || !params || params->empty()) return;
    PxG::sound->play(lang::Dynamic("assets/sounds/select.wav"));
    const std::string id = (*params)[0].toString();
    if (id == "confirm") {
        confirm();
    } else if (id == "cancel") {
        close();
    }
}

void ConfirmState::destroy() {
    if (cancel) cancel->destroy();
    callback = nullptr;
    Super::destroy();
}
