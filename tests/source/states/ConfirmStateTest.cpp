// The question popup in a running game: the callback runs once, at the end
// of the confirming click's sound, and only while the screen that asked is
// still on show.
#include "lang/ClassInfo.h"
#include "lang/Exception.h"
#include "platform/audio/SoundMixer.h"
#include "pxl/addons/ui/controls/PxUIButton.h"
#include "source/states/ConfirmState.h"
#include "source/states/RequiredWidget.h"
#include "tests/source/states/PopupHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

LANG_DEFINE_CLASS(menutest::HostState, "test.game.HostState", nullptr)
LANG_DEFINE_CLASS(menutest::HostPopup, "test.game.HostPopup", nullptr)

namespace {

using namespace menutest;
constexpr const char* CONFIRM_SOUND = "assets/sounds/select.wav";

class ConfirmTest : public PopupTest {
protected:
    // A host screen and a question over it (the select sound lasts 30 ms:
    // it ends during the second 17 ms step after the click) whose callback counts its runs
    // and notes whether the question was still open when it ran.
    void SetUp() override {
        PopupTest::SetUp();
        host = start(lang::make<HostState>());
        question = ask(host);
    }
    std::shared_ptr<ConfirmState> ask(const std::shared_ptr<PxState>& over) {
        auto made = lang::make<ConfirmState>(std::string("Really?  Sure?"), lang::Func<void()>([this, over] {
                                                 ++runs;
                                                 openWhenRun = over->subState == question;
                                             }));
        return open(over, made);
    }
    void click(const std::string& id) { question->getEvent("click_button", nullptr, lang::Dynamic(), params(id)); }
    // Steps until the callback ran, at most `limit` steps; the steps taken.
    int stepsUntilRun(int limit = 120) {
        for (int i = 1; i <= limit; ++i) {
            step();
            if (runs > 0) return i;
        }
        return -1;
    }

    std::shared_ptr<HostState> host;
    std::shared_ptr<ConfirmState> question;
    int runs = 0;
    bool openWhenRun = false;
};

TEST_F(ConfirmTest, ShowsTheMessageAndStartsOnYes) {
    EXPECT_EQ(textOf(question->_ui, ConfirmState::TITLE), "Really?  Sure?");
    EXPECT_EQ(selectedParam(*question), "confirm");
}

TEST_F(ConfirmTest, TheCallbackRunsWhenTheSelectSoundEndsThenThePopupCloses) {
    const std::int64_t clicked = now;
    click("confirm");
    EXPECT_EQ(playing(CONFIRM_SOUND), 1);
    step();  // 17 ms: the 30 ms sound still plays
    EXPECT_EQ(runs, 0) << "nothing happens at once";
    EXPECT_EQ(host->subState, question);
    ASSERT_GT(stepsUntilRun(), 0);
    EXPECT_GE(now - clicked, 30) << "the callback waits for the sound";
    EXPECT_EQ(playing(CONFIRM_SOUND), 0) << "the sound has ended";
    EXPECT_TRUE(openWhenRun) << "callback first, then the close";
    step();
    EXPECT_EQ(host->subState, nullptr);
    EXPECT_EQ(runs, 1);
}

TEST_F(ConfirmTest, ASecondConfirmDuringTheSoundIsIgnored) {
    click("confirm");
    step();
    ASSERT_EQ(playing(CONFIRM_SOUND), 1) << "still playing";
    click("confirm");
    click("confirm");
    EXPECT_EQ(playing(CONFIRM_SOUND), 1) << "no second sound";
    ASSERT_GT(stepsUntilRun(), 0);
    steps(60);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(host->subState, nullptr);
}

TEST_F(ConfirmTest, ClosingMidSoundKeepsTheCallback) {
    // Escape (released) and "cancel" close at once, while the 30 ms sound
    // plays; the callback still runs when it ends, once.
    for (const std::string closer : {"Escape", "cancel"}) {
        SCOPED_TRACE(closer);
        runs = 0;
        if (!question) question = ask(host);
        if (closer == "Escape") {
            keyDown(27, 27);
            step();
            click("confirm");
            keyUp(27, 27);
        } else {
            click("confirm");
            click("cancel");
        }
        step();
        // "cancel" plays its own select sound beside the confirming one.
        ASSERT_EQ(playing(CONFIRM_SOUND), closer == "Escape" ? 1 : 2) << "mid-sound";
        EXPECT_TRUE(!host->subState || (host->_requestSubStateReset && !host->_requestedSubState))
            << "closed, or closing at the host's next update, before the sound ended";
        EXPECT_EQ(runs, 0);
        step();
        EXPECT_EQ(host->subState, nullptr);
        EXPECT_EQ(runs, 1);
        steps(30);
        EXPECT_EQ(runs, 1);
        question = nullptr;
    }
}

TEST_F(ConfirmTest, CancellingByKeyIsSilentAndByButtonPlaysTheSound) {
    keyDown(27, 27);
    step();
    EXPECT_EQ(host->subState, question) << "the press does not close";
    keyUp(27, 27);
    step();
    step();
    EXPECT_EQ(host->subState, nullptr);
    EXPECT_EQ(playing(CONFIRM_SOUND), 0);

    question = ask(host);
    click("cancel");
    EXPECT_EQ(playing(CONFIRM_SOUND), 1);
    steps(2);
    EXPECT_EQ(host->subState, nullptr);
    steps(60);
    EXPECT_EQ(runs, 0);
}

TEST_F(ConfirmTest, AStateSwitchBeforeTheSoundEndsDropsTheCallback) {
    click("confirm");
    step();
    start(lang::make<HostState>());
    steps(90);
    EXPECT_EQ(runs, 0);
}

TEST_F(ConfirmTest, TheAskingScreenClosingBeforeTheSoundEndsDropsTheCallback) {
    // The question asked by a popup over the host; the question closes,
    // then the popup itself, while the sound plays.
    question->close();
    step();
    auto middle = open(host, lang::make<HostPopup>());
    question = ask(middle);
    click("confirm");
    question->close();
    middle->close();
    step();
    ASSERT_EQ(playing(CONFIRM_SOUND), 1) << "mid-sound";
    EXPECT_EQ(host->subState, nullptr);
    steps(30);
    EXPECT_EQ(runs, 0);
}

TEST_F(ConfirmTest, ASoundThatCannotStartConfirmsNothing) {
    // Every channel busy: the click takes nothing, the popup stays open and
    // a later click confirms.
    std::vector<std::shared_ptr<PxSound>> busy;
    while (platform::SoundMixer::channelsPlaying() < platform::SoundMixer::MAX_CHANNELS)
        busy.push_back(PxG::sound->play(lang::Dynamic("assets/sounds/door.wav"), 1, true));
    click("confirm");
    EXPECT_FALSE(question->confirming);
    steps(10);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(host->subState, question);
    for (const auto& sound : busy) sound->stop();
    click("confirm");
    EXPECT_TRUE(question->confirming);
    EXPECT_GT(stepsUntilRun(), 0);
}

TEST_F(ConfirmTest, WhatCountsAsTheAskingScreenStillOnShow) {
    auto middle = open(host, lang::make<HostPopup>());
    auto inner = open(middle, lang::make<HostPopup>());
    EXPECT_TRUE(ConfirmState::onShow(host));
    EXPECT_TRUE(ConfirmState::onShow(inner));
    EXPECT_FALSE(ConfirmState::onShow(nullptr));
    EXPECT_FALSE(ConfirmState::onShow(lang::make<HostPopup>())) << "never opened";

    // A screen closed but kept (its parent does not destroy closed ones).
    inner->destroySubStates = false;
    auto kept = open(inner, lang::make<HostPopup>());
    kept->close();
    step();
    ASSERT_TRUE(kept->exists);
    ASSERT_TRUE(kept->_parentState.lock());
    EXPECT_FALSE(ConfirmState::onShow(kept)) << "closed, though it still exists";

    middle->closeSubState();
    EXPECT_FALSE(ConfirmState::onShow(inner)) << "its screen is closing it";
    EXPECT_TRUE(ConfirmState::onShow(middle));
    middle->_requestSubStateReset = false;
    middle->openSubState(inner);
    EXPECT_TRUE(ConfirmState::onShow(inner)) << "reopened over the same screen";
    middle->_requestSubStateReset = false;
    middle->_requestedSubState = nullptr;

    host->closeSubState();
    EXPECT_FALSE(ConfirmState::onShow(inner)) << "a screen beneath is closing";
    step();
    EXPECT_FALSE(ConfirmState::onShow(middle)) << "closed";

    PxG::switchState(lang::make<HostState>());
    EXPECT_FALSE(ConfirmState::onShow(host)) << "a switch is pending";
    step();
    EXPECT_FALSE(ConfirmState::onShow(host)) << "switched away";
    EXPECT_TRUE(ConfirmState::onShow(game->_state));
}

TEST_F(ConfirmTest, RequiredWidgetsNameTheLayoutAndTheWidget) {
    // The real layout's question text, and what a broken one gets.
    EXPECT_TRUE(requiredWidget<PxUIText>(question->_ui, "confirm", ConfirmState::TITLE, "PxUIText"));
    struct Case {
        const char* label;
        std::shared_ptr<PxUI> ui;
        const char* widget;
        const char* problem;
    };
    const Case cases[] = {
        {"missing", question->_ui, "no-such-widget", "missing; a PxUIText is required"},
        {"wrong class", question->_ui, "button_yes", "of another class; a PxUIText is required"},
        {"no layout", nullptr, ConfirmState::TITLE, "the layout is not loaded; a PxUIText is required"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        try {
            requiredWidget<PxUIText>(c.ui, "confirm", c.widget, "PxUIText");
            ADD_FAILURE() << "no error";
        } catch (const lang::DataError& e) {
            EXPECT_EQ(e.file(), "assets/xml/confirm.xml");
            EXPECT_EQ(e.place(), std::string("widget \"") + c.widget + "\"");
            EXPECT_EQ(e.problem(), c.problem);
        }
    }
}

}  // namespace
