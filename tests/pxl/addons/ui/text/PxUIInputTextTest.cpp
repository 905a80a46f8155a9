/*
 * Checks a text input widget through key events sent by the game test environment. The fixture
 * gives an input the focus and logs its callback as plain strings, while the recording screen logs
 * the events that reach it, so a test compares two independent logs after an edit. Other tests
 * cover the extra parameters sent along with events, the case with no screen to receive them,
 * resizing, and construction from null arguments.
 */
#include "pxl/addons/ui/text/PxUIInputText.h"

#include "platform/text/TextField.h"
#include "pxl/PxSprite.h"
#include "tests/pxl/addons/ui/GameWidgetTestEnv.h"
#include "pxl/input/keyboard/PxKey.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class PxUIInputTextTest : public widgettest::GameWidgetTest {
protected:
    // The returned input already has the focus, so a key event reaches it without a click. The
    // callback writes into calls of the fixture, so the log outlives a single input and has to be
    // cleared between cases.
    std::shared_ptr<PxUIInputText> field(const std::string& text) {
        auto f = keep(lang::make<PxUIInputText>(10, 10, 100, text));
        f->callback = [this](std::string t, std::string action) { calls.push_back("callback " + action + ":" + t); };
        f->set_hasFocus(true);
        return f;
    }
    std::vector<std::string> calls;
};

}  // namespace

TEST_F(PxUIInputTextTest, EditsAreSentToTheOpenScreen) {
    struct Case {
        const char* label;
        std::int32_t caret;
        int keyCode, charCode;
        std::vector<std::string> callbacks, events;
    } cases[] = {
        {"typing", 2, 65, 'x', {"callback input:abxc"}, {"input_input_text:abxc", "change_input_text:abxc"}},
        {"enter", 2, PxKey::ENTER, 13, {"callback enter:abc"}, {"enter_input_text:abc"}},
        {"backspace", 2, PxKey::BACKSPACE, 0, {"callback backspace:ac"}, {"delete_input_text:ac", "change_input_text:ac"}},
        {"delete", 2, PxKey::DELETE, 0, {"callback delete:ab"}, {"delete_input_text:ab", "change_input_text:ab"}},
        {"backspace at the start", 0, PxKey::BACKSPACE, 0, {}, {}},
        {"a key that types nothing", 2, 65, 0, {}, {}},
        {"left", 2, PxKey::LEFT, 0, {}, {}},
        {"right", 2, PxKey::RIGHT, 0, {}, {}},
        {"home", 2, PxKey::HOME, 0, {}, {}},
        {"end", 2, PxKey::END, 0, {}, {}},
    };
    // With the caret at 2 in "abc", typing x gives "abxc", backspace takes the b and leaves "ac",
    // and delete takes the c and leaves "ab". Both logs are emptied first, because the fixture and
    // its screen are shared by the cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        calls.clear();
        screen->events.clear();
        auto f = field("abc");
        f->set_caretIndex(c.caret);
        keyDown(c.keyCode, c.charCode);
        EXPECT_EQ(calls, c.callbacks);
        EXPECT_EQ(screen->names(), c.events);
        for (const auto& e : screen->events) EXPECT_EQ(e.sender, f);
        // Destroyed within the loop, so that the next case's keys meet one input and not several.
        f->destroy();
    }
}

TEST_F(PxUIInputTextTest, EventsCarryTheParamsOfTheirMoment) {
    auto f = field("ab");
    f->set_params(std::make_shared<lang::Array>(lang::Array{"name_field"}));
    type("c");
    ASSERT_EQ(screen->events.size(), 2u);
    // The array has two entries: the given "name_field" first, then a record whose value was taken
    // at set_params. That is why it still reads "ab" while the event's data reads "abc".
    const auto& params = screen->events[0].params;
    ASSERT_NE(params, nullptr);
    ASSERT_EQ(params->size(), 2u);
    EXPECT_EQ((*params)[0].toString(), "name_field");
    EXPECT_EQ((*params)[1].field("value").toString(), "ab") << "the text when the params were given";
    EXPECT_EQ(screen->events[0].data.toString(), "abc") << "the text after the edit";
}

TEST_F(PxUIInputTextTest, WithoutBroadcastOrScreenOnlyTheCallbackRuns) {
    auto f = field("ab");
    f->broadcastToPxUI = false;
    type("c");
    EXPECT_EQ(calls, (std::vector<std::string>{"callback input:abc"}));
    EXPECT_TRUE(screen->events.empty());

    f->broadcastToPxUI = true;
    // A plain PxState takes the recording screen's place. Current and requested state are set
    // together so that they agree.
    game->_state = lang::make<PxState>();
    game->_requestedState = game->_state;
    EXPECT_NO_THROW(type("d"));
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_TRUE(screen->events.empty());
}

TEST_F(PxUIInputTextTest, ResizeSizesTheBoxNotTheText) {
    auto f = field("abc");
    const double fieldWidth = f->textField->width();
    const auto size = f->get_size();
    f->resize(60, 30);
    EXPECT_EQ(f->width, 60);
    EXPECT_EQ(f->height, 30);
    ASSERT_NE(f->backgroundSprite, nullptr);
    EXPECT_EQ(f->backgroundSprite->get_width(), 60);
    EXPECT_EQ(f->backgroundSprite->get_height(), 30);
    // The border sprite is one pixel wider on both sides: 60 + 2 = 62.
    EXPECT_EQ(f->fieldBorderSprite->get_width(), 62);
    EXPECT_EQ(f->textField->width(), fieldWidth);
    EXPECT_EQ(f->get_size(), size);
}

TEST_F(PxUIInputTextTest, NullArgumentsTakeTheirDefaults) {
    auto f = keep(lang::make<PxUIInputText>(lang::Dynamic(), lang::Dynamic(), lang::Dynamic(), lang::Dynamic(),
                                            lang::Dynamic(), lang::Dynamic(), lang::Dynamic(), lang::Dynamic()));
    EXPECT_EQ(f->x, 0);
    EXPECT_EQ(f->textField->width(), 150);
    EXPECT_EQ(f->get_size(), 8);
    EXPECT_EQ(f->text, "");
    EXPECT_TRUE(f->background);
    EXPECT_EQ(static_cast<std::int32_t>(f->caretColor), static_cast<std::int32_t>(0xFF000000u));
    EXPECT_TRUE(f->broadcastToPxUI);
}
