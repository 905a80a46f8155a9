/*
 * Follows a screen from being put on the stage to leaving it: start() tells it that loading is
 * complete, and the display finishes and removes it at once or, when the screen cancels that
 * event, one frame later.
 */
#include "platform/PreloaderDisplay.h"

#include "platform/Event.h"
#include "platform/LoadingScreen.h"
#include "platform/Sprite.h"
#include "platform/Stage.h"

#include <gtest/gtest.h>

using platform::PreloaderDisplay;

TEST(PreloaderDisplay, LoadingScreenFinishesOnItsNextFrame) {
    auto stage = lang::make<platform::Stage>(960, 540);
    auto screen = lang::make<platform::LoadingScreen>();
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
    stage->broadcastEnterFrame();
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(display->done());
    EXPECT_EQ(screen->parent(), nullptr) << "the screen has left the stage";
    EXPECT_EQ(stage->numChildren(), 0);
    // Completion is reported once: neither a further frame nor a second start() runs onComplete
    // again.
    stage->broadcastEnterFrame();
    display->start();
    EXPECT_EQ(completions, 1);
}

TEST(PreloaderDisplay, AScreenThatDoesNotCancelIsDoneAtOnce) {
    auto stage = lang::make<platform::Stage>(960, 540);
    // A plain Sprite has nothing that cancels the event, so start() runs the whole ending before
    // it returns.
    auto screen = lang::make<platform::Sprite>();
    auto display = lang::make<PreloaderDisplay>(screen, stage);
    int completions = 0;
    display->onComplete.add([&] { ++completions; });
    display->start();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(stage->numChildren(), 0);
}
