#include "lang/Exception.h"
#include "lang/StaticInit.h"
#include "platform/app/CommandLine.h"
#include "platform/app/Log.h"
#include "platform/app/StartupTimeline.h"
#include "pxl/PxStaticInit.h"
#include "source/ApplicationMain.h"
#include "source/GameStaticInit.h"

#include <cstdio>
#include <exception>

// The program entry: static initialisation of every layer, then the
// application. An exception that reaches here prints "Error : " and its
// text, and the program ends with status -1.
int main(int argc, char** argv) {
    try {
        platform::CommandLine::setArguments(argc, argv);
        platform::Log::applyArguments(platform::CommandLine::arguments());
        platform::StartupTimeline::mark("main");
        pxlRegisterStaticInit();
        gameRegisterStaticInit();
        lang::StaticInit::run();
        return ApplicationMain::main();
    } catch (const std::exception& e) {
        std::printf("Error : %s\n", e.what());
    } catch (...) {
        std::printf("Error : null\n");
    }
    std::fflush(stdout);
    return -1;
}
