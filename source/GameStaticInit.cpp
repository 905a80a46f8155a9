#include "source/GameStaticInit.h"

#include "lang/ClassRegistry.h"
#include "lang/StaticInit.h"
#include "source/DocumentClass.h"
#include "source/Main.h"
#include "source/play/PlayState.h"
#include "source/states/ConfirmState.h"
#include "source/states/GoalState.h"
#include "source/states/HatState.h"
#include "source/states/MenuState.h"
#include "source/states/OptionsMenu.h"
#include "source/states/SavesState.h"
#include "source/states/TutorialState.h"
#include "source/states/WinState.h"

void gameRegisterStaticInit() {
    lang::StaticInit::add(lang::init_order::REGISTER_CLASSES, "game classes", [] {
        for (const lang::ClassInfo* info :
             {&Main::staticClass(), &DocumentClass::staticClass(), &MenuState::staticClass(),
              &HatState::staticClass(), &SavesState::staticClass(), &GoalState::staticClass(),
              &ConfirmState::staticClass(), &TutorialState::staticClass(), &WinState::staticClass(),
              &OptionsMenu::staticClass()})
            lang::ClassRegistry::add(*info);
        lang::ClassRegistry::add(PlayState::staticClass());
        // The title starts games through this factory: a new game or the
        // current slot's, with the end screen the exit opens, the options
        // screen its menu opens, the tutorial an item's pick-up opens and
        // the title a refused restore goes back to.
        MenuState::playStateFactory = +[](bool load) -> std::shared_ptr<PxState> {
            auto play = lang::make<PlayState>(lang::Dynamic(load));
            play->winState = [](const std::string& slot) -> std::shared_ptr<PxState> {
                return lang::make<WinState>(slot);
            };
            play->optionsMenu = [](const std::optional<std::string>& highlight) -> std::shared_ptr<PxSubState> {
                return lang::make<OptionsMenu>(highlight ? lang::Dynamic(*highlight) : lang::Dynamic());
            };
            play->tutorialMenu = [](const std::string& item) -> std::shared_ptr<PxSubState> {
                return lang::make<TutorialState>(item);
            };
            play->titleState = []() -> std::shared_ptr<PxState> { return lang::make<MenuState>(); };
            return play;
        };
    });
}
