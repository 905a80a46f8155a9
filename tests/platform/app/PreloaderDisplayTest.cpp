/*
 * Walks a loading screen through its hand-over with PreloaderDisplay. The display puts the screen
 * on the stage, update() reaches it as a progress event and start() as a "complete" event. If the
 * screen cancels that event, the display waits for its "unload"; otherwise it finishes at once.
 * Finishing takes the screen off the stage and fires onComplete.
 */
#include "platform/app/PreloaderDisplay.h"

#include "platform/events/Event.h"
#include "lang/ClassInfo.h"
#include "platform/events/ProgressEvent.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

using platform::PreloaderDisplay;

namespace {

// A loading screen as the engine makes one: it keeps the progress, cancels
// "complete" and dispatches "unload" on its next frame.
class WaitingScreen : public platform::Sprite {
    LANG_CLASS(WaitingScreen, platform::Sprite)
public:
    double bytesLoaded = 0;
    double bytesTotal = 0;

protected:
    void init() {
        Super::init();
        using L = platform::EventListener;
        addEventListener(platform::ProgressEvent::PROGRESS, L::method(this, &WaitingScreen::onProgress));
        addEventListener(platform::Event::COMPLETE, L::method(this, &WaitingScreen::onComplete));
        addEventListener(platform::Event::ENTER_FRAME, L::method(this, &WaitingScreen::onEnterFrame));
    }

private:
    void onProgress(platform::Event& event) {
        // The cast is to a reference, so an event of another type would throw std::bad_cast
        // instead of being misread.
        auto& p = dynamic_cast<platform::ProgressEvent&>(event);
        bytesLoaded = p.bytesLoaded;
        bytesTotal = p.bytesTotal;
    }
    void onComplete(platform::Event& event) {
        // Cancelling is what tells the display to wait; without it the display would finish inside
        // start().
        event.preventDefault();
        _loaded = true;
    }
    void onEnterFrame(platform::Event&) {
        if (!_loaded) return;
        // Cleared before dispatching, so "unload" goes out once and later frames return early.
        _loaded = false;
        dispatchEvent(lang::make<platform::Event>(platform::Event::UNLOAD));
    }
    bool _loaded = false;
};

}  // namespace

LANG_DEFINE_CLASS(WaitingScreen, "test.platform.WaitingScreen", nullptr)

TEST(PreloaderDisplay, AScreenThatCancelsFinishesWhenItUnloads) {
    auto stage = lang::make<platform::Stage>(960, 540);
    auto screen = lang::make<WaitingScreen>();
    auto display = lang::make<PreloaderDisplay>(screen, stage);
    int completions = 0;
    display->onComplete.add([&] { ++completions; });
    EXPECT_EQ(screen->parent(), stage);

    display->update(5, 10);
    EXPECT_EQ(screen->bytesLoaded, 5);
    EXPECT_EQ(screen->bytesTotal, 10);

    display->start();
    EXPECT_EQ(completions, 0) << "the screen cancels complete and waits a frame";
    EXPECT_FALSE(display->done());
    // The frame runs onEnterFrame, whose "unload" finishes the display within this same call.
    stage->broadcastEnterFrame();
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(display->done());
    EXPECT_EQ(screen->parent(), nullptr) << "the screen has left the stage";
    EXPECT_EQ(stage->numChildren(), 0);
    // Neither another frame nor a second start() may complete the display again.
    stage->broadcastEnterFrame();
    display->start();
    EXPECT_EQ(completions, 1);
}

// A plain Sprite has no listener to cancel "complete", so start() finishes the display without any
// frame being broadcast.
TEST(PreloaderDisplay, AScreenThatDoesNotCancelIsDoneAtOnce) {
    auto stage = lang::make<platform::Stage>(960, 540);
    auto screen = lang::make<platform::Sprite>();
    auto display = lang::make<PreloaderDisplay>(screen, stage);
    int completions = 0;
    display->onComplete.add([&] { ++completions; });
    display->start();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(stage->numChildren(), 0);
}
