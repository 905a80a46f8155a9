/*
 * Builds the application and its window, connects the loading phase to the game's start through
 * callbacks, then blocks in the event loop. Control passes from main to create; the preloader's
 * progress and completion drive the loading display, and the display's own completion calls start
 * with the window's stage. The running application sits in one static pointer that create sets and
 * clears and start reads. The callbacks must be in place before loading begins.
 */
#include "source/ApplicationMain.h"

#include "platform/storage/SharedObject.h"
#include "platform/storage/Storage.h"

#include "platform/app/Application.h"
#include "platform/app/CommandLine.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/events/Event.h"
#include "platform/events/FullScreenEvent.h"
#include "platform/display/MovieClip.h"
#include "platform/app/Preloader.h"
#include "platform/app/PreloaderDisplay.h"
#include "platform/display/Stage.h"
#include "platform/app/Window.h"
#include "platform/app/WindowAttributes.h"
#include "pxl/system/preloader/PxPreloader.h"
#include "source/DocumentClass.h"
#include "source/ManifestResources.h"

namespace {

// A function-local static is built on the first call, so it does not depend on the order in which
// other files' statics are initialised.
std::shared_ptr<platform::Application>& currentApplication() {
    static std::shared_ptr<platform::Application> app;
    return app;
}

void flushSavesOnExit(int) { platform::SharedObject::flushAllOnExit(); }

// Releases the application when create ends, however it ends.
struct ApplicationScope {
    ~ApplicationScope() { currentApplication() = nullptr; }
};

}  // namespace

int ApplicationMain::main() { return create(lang::Dynamic()); }

std::shared_ptr<platform::Application> ApplicationMain::application() { return currentApplication(); }

std::shared_ptr<platform::DisplayObject> ApplicationMain::createLoadingScreen() {
    return lang::make<PxPreloader>();
}

int ApplicationMain::create(const lang::Dynamic& config) {
    // Declared first and so destroyed last: the window, display and app locals go before the
    // static reference is dropped.
    ApplicationScope scope;
    auto app = lang::make<platform::Application>();
    currentApplication() = app;

    // Fills the preload lists read further down. It throws when a font cannot be read, which
    // happens here before a window exists.
    ManifestResources::init(config);

    app->meta["build"] = "776";
    app->meta["company"] = "q3lun";
    app->meta["file"] = "quillbramble";
    app->meta["name"] = "quillbramble";
    app->meta["packageName"] = "com.quillbramble.tidewalk";
    app->meta["version"] = "1.1.1";
    // Save files live in the per-user directory named by these settings, and
    // every save bound so far is written once more when the window closes.
    platform::Storage::setApplication(app->meta["company"], app->meta["file"]);
    app->onExit.add(&flushSavesOnExit);

    platform::WindowAttributes attributes;
    // Four times the 240 x 135 that Main picks for a 16:9 screen.
    attributes.width = 960;
    attributes.height = 540;
    attributes.frameRate = 60;
    attributes.title = "quillbramble";
    attributes.resizable = false;
    attributes.context.colorDepth = 32;
    attributes.context.depth = true;
    attributes.context.stencil = true;
    attributes.context.hardware = true;
    attributes.context.vsync = false;
    attributes.context.antialiasing = 0;
    attributes.context.background = 0;

    // The order sets the precedence: the defaults above, then config, then the command line.
    // Changes made after createWindow would come too late for the window's creation.
    attributes.applyConfig(config);
    platform::CommandLine::parseArguments(attributes);

    auto window = app->createWindow(attributes);
    std::weak_ptr<platform::Stage> stage = window->stage();

    auto display = lang::make<platform::PreloaderDisplay>(createLoadingScreen(), window->stage());
    // The display local owns the object until exec returns; a strong capture would let the
    // preloader's callbacks keep it alive longer.
    std::weak_ptr<platform::PreloaderDisplay> weakDisplay = display;
    app->preloader->onProgress.add([weakDisplay](std::int64_t loaded, std::int64_t total) {
        if (auto d = weakDisplay.lock()) d->update(loaded, total);
    });
    // Finished loading only starts the display's closing phase; the game waits for the display's
    // own onComplete.
    app->preloader->onComplete.add([weakDisplay] {
        if (auto d = weakDisplay.lock()) d->start();
    });
    display->onComplete.add([stage] {
        if (auto s = stage.lock()) start(s);
    });

    // The "default" library is in exactly one of these lists: as an object if it already existed,
    // otherwise by name.
    for (const auto& library : ManifestResources::preloadLibraries) app->preloader->addLibrary(library);
    for (const auto& name : ManifestResources::preloadLibraryNames) app->preloader->addLibraryName(name);
    app->preloader->load();

    return app->exec();
}

void ApplicationMain::start(const std::shared_ptr<platform::Stage>& stage) {
    try {
        std::shared_ptr<platform::DisplayObjectContainer> current;
        if (stage->numChildren() > 0)
            current = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(stage->getChildAt(0));
        // Reached with an empty stage, or when the first child is not a container and the cast
        // gave null.
        if (!current) {
            current = lang::make<platform::MovieClip>();
            stage->addChild(current);
        }
        // The result can be dropped because Main's init adds the object to `current`, which then
        // keeps it.
        lang::make<DocumentClass>(current);
        // Sent after construction so that listeners added while the document object was built
        // receive it.
        stage->dispatchEvent(lang::make<platform::Event>(platform::Event::RESIZE, false, false));
        auto app = currentApplication();
        if (app && app->window && app->window->fullscreen())
            stage->dispatchEvent(
                lang::make<platform::FullScreenEvent>(platform::FullScreenEvent::FULL_SCREEN, false, false, true, true));
    } catch (...) {
        stage->__handleError(std::current_exception());
    }
}
