#include "lang/Exception.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/events/UncaughtErrorEvent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using platform::Event;
using platform::EventListener;
using platform::Sprite;
using platform::Stage;

TEST(Stage, SizeFrameRateAndHooks) {
    auto stage = lang::make<Stage>(960, 540);
    EXPECT_EQ(stage->stageWidth(), 960);
    EXPECT_EQ(stage->stageHeight(), 540);
    EXPECT_EQ(stage->stage(), stage);
    int rateChanges = 0;
    stage->onFrameRateChange = lang::Func<void(Stage&)>([&](Stage&) { ++rateChanges; });
    stage->setFrameRate(10);
    stage->setFrameRate(10);
    EXPECT_EQ(stage->frameRate(), 10);
    EXPECT_EQ(rateChanges, 1);
    stage->setSize(1280, 720);
    EXPECT_EQ(stage->stageWidth(), 1280);
    EXPECT_EQ(stage->stageHeight(), 720);
}

TEST(Stage, EnterFrameReachesListenersOnTheStageOnly) {
    auto stage = lang::make<Stage>(100, 100);
    auto onStage = lang::make<Sprite>();
    auto nested = lang::make<Sprite>();
    auto offStage = lang::make<Sprite>();
    stage->addChild(onStage);
    onStage->addChild(nested);
    std::vector<std::string> log;
    stage->addEventListener(Event::ENTER_FRAME, EventListener([&](Event&) { log.push_back("stage"); }));
    onStage->addEventListener(Event::ENTER_FRAME, EventListener([&](Event&) { log.push_back("onStage"); }));
    nested->addEventListener(Event::ENTER_FRAME, EventListener([&](Event& e) {
        log.push_back("nested");
        EXPECT_EQ(e.target(), nested);
        EXPECT_FALSE(e.bubbles);
    }));
    offStage->addEventListener(Event::ENTER_FRAME, EventListener([&](Event&) { log.push_back("offStage"); }));
    stage->broadcastEnterFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"stage", "onStage", "nested"}));
}

TEST(Stage, ObjectRemovedDuringBroadcastIsSkipped) {
    auto stage = lang::make<Stage>(100, 100);
    auto a = lang::make<Sprite>();
    auto b = lang::make<Sprite>();
    stage->addChild(a);
    stage->addChild(b);
    int bCalls = 0;
    a->addEventListener(Event::ENTER_FRAME, EventListener([&](Event&) { stage->removeChild(b); }));
    b->addEventListener(Event::ENTER_FRAME, EventListener([&](Event&) { ++bCalls; }));
    stage->broadcastEnterFrame();
    EXPECT_EQ(bCalls, 0);
}

TEST(Stage, HandleErrorRethrowsUnlessPrevented) {
    auto stage = lang::make<Stage>(100, 100);
    auto error = std::make_exception_ptr(lang::DataError("map.tmx", "layer", "bad"));
    EXPECT_THROW(stage->__handleError(error), lang::DataError);

    std::string seen;
    stage->addEventListener(platform::UncaughtErrorEvent::UNCAUGHT_ERROR, EventListener([&](Event& e) {
        seen = static_cast<platform::UncaughtErrorEvent&>(e).error.toString();
        e.preventDefault();
    }));
    EXPECT_NO_THROW(stage->__handleError(std::make_exception_ptr(lang::Exception("first state failed"))));
    EXPECT_EQ(seen, "first state failed");
}

TEST(Stage, RenderCallsTheRenderer) {
    auto stage = lang::make<Stage>(100, 100);
    stage->render();  // none set: nothing happens
    int renders = 0;
    stage->renderer = lang::Func<void(Stage&)>([&](Stage& s) {
        EXPECT_EQ(s.stageWidth(), 100);
        ++renders;
    });
    stage->render();
    EXPECT_EQ(renders, 1);
}
