#include "source/GameStaticInit.h"

#include "lang/ClassRegistry.h"
#include "lang/StaticInit.h"
#include "source/DocumentClass.h"
#include "source/Main.h"

void gameRegisterStaticInit() {
    lang::StaticInit::add(lang::init_order::REGISTER_CLASSES, "game classes", [] {
        for (const lang::ClassInfo* info : {&Main::staticClass(), &DocumentClass::staticClass()})
            lang::ClassRegistry::add(*info);
    });
}
