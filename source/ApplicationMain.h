#pragma once

#include "lang/Dynamic.h"

#include <memory>

namespace platform {
class Application;
class DisplayObject;
class Stage;
}

// The program's start-up: application settings, window, loading phase and
// the hand-off to the game once the assets are loaded.
class ApplicationMain {
public:
    // Runs create(null); returns the exit code of the event loop.
    static int main();
    // Builds the application and its window (the command line may change
    // the window attributes), preloads the asset libraries behind the
    // loading screen, runs the event loop and returns its exit code.
    static int create(const lang::Dynamic& config);
    // Creates the document object (and through Main the game) on `stage`.
    // An exception goes to the stage's error handler, which rethrows it.
    static void start(const std::shared_ptr<platform::Stage>& stage);

    // The application while create runs; null before and after.
    static std::shared_ptr<platform::Application> application();

private:
    // The engine's loading screen, shown on the stage while assets load.
    static std::shared_ptr<platform::DisplayObject> createLoadingScreen();
};
