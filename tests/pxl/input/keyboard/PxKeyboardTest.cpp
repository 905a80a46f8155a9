/*
 * Drives the keyboard with stage events and reads the outcome through the key lists, checkStatus
 * and checkKeyArrayState. As a rule a test sends its events, calls step() and then reads, since a
 * step moves a key from just pressed to pressed and from just released to released. keyDown and
 * keyUp take the native key code first and the character code second, and the pair decides which
 * key is meant. The tests reach the keyboard through PxG::keys, so a state left by one check
 * carries into the next within a test.
 */
#include "../InputTestEnv.h"

#include "pxl/input/PxInput.h"
#include "pxl/input/keyboard/PxKey.h"
#include "pxl/input/keyboard/PxKeyList.h"
#include "pxl/PxSubState.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

using inputtest::InputTest;

namespace {

// The status of one key, read through the keyboard's four lists.
std::string statusOf(std::int32_t code) {
    const auto& keys = PxG::keys;
    std::string s;
    // The answers overlap: status 1 also holds for a key just pressed and status 0 for a key just
    // released, so the result can carry two words. Their order and trailing spaces must match the
    // expected strings below.
    if (keys->justPressed && keys->checkStatus(code, 2)) s += "justPressed ";
    if (keys->checkStatus(code, 1)) s += "pressed ";
    if (keys->checkStatus(code, -1)) s += "justReleased ";
    if (keys->checkStatus(code, 0)) s += "released ";
    return s;
}

}  // namespace

class PxKeyboardTest : public InputTest {};

TEST_F(PxKeyboardTest, KeyTableHasTheNamedCodes) {
    // ANY is in the table but has no input behind it, which leaves 94 - 1 = 93 inputs for the
    // check further down.
    EXPECT_EQ(PxKey::fromStringMap.size(), 94u);
    EXPECT_EQ(PxKey::fromStringMap.count("NONE"), 0u);
    struct Case {
        const char* name;
        std::int32_t code;
    };
    const Case cases[] = {
        {"ANY", -2},        {"A", 65},           {"Z", 90},          {"ZERO", 48},        {"NINE", 57},
        {"PAGEUP", 33},     {"HOME", 36},        {"END", 35},        {"LEFT", 37},        {"DOWN", 40},
        {"INSERT", 45},     {"DELETE", 46},      {"ESCAPE", 27},     {"BACKSPACE", 8},    {"TAB", 9},
        {"ENTER", 13},      {"SPACE", 32},       {"SHIFT", 16},      {"CONTROL", 17},     {"ALT", 18},
        {"CAPSLOCK", 20},   {"PRINTSCREEN", 301}, {"SEMICOLON", 186}, {"PLUS", 187},      {"GRAVEACCENT", 192},
        {"LBRACKET", 219},  {"QUOTE", 222},      {"F1", 112},        {"F12", 123},        {"NUMPADZERO", 96},
        {"NUMPADNINE", 105}, {"NUMPADMULTIPLY", 106}, {"NUMPADPLUS", 107}, {"NUMPADMINUS", 109},
        {"NUMPADPERIOD", 110},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(PxKey::fromStringMap.count(c.name), 1u);
        EXPECT_EQ(PxKey::fromStringMap.at(c.name), c.code);
    }
    // One input per real key, none for the selectors or for unnamed codes.
    EXPECT_EQ(PxG::keys->_keyListArray->size(), 93u);
    for (std::int32_t code : {-2, -1, 0, 108, 111, 300})
        EXPECT_EQ(PxG::keys->_keyListMap->count(code), 0u) << code;
}

TEST_F(PxKeyboardTest, EveryStatusLastsExactlyOneStep) {
    // Key down between steps, held (with auto-repeat) for three steps, up,
    // then two more steps.
    std::vector<std::string> seen;
    // The character code matters too: 97 with 65 stays A, while 0 with 65 would be corrected to
    // END and A would not change.
    keyDown(PxKey::A, 'a');
    for (int i = 0; i < 3; ++i) {
        step();
        seen.push_back(statusOf(PxKey::A));
        // This repeat comes after the status was read, so it belongs to the next step and must not
        // start a second just-pressed step. The third repeat shares a step with the key up, and
        // the key still goes straight to just released.
        keyDown(PxKey::A, 'a');
    }
    keyUp(PxKey::A, 'a');
    for (int i = 0; i < 2; ++i) {
        step();
        seen.push_back(statusOf(PxKey::A));
    }
    const std::vector<std::string> expected = {
        "justPressed pressed ", "pressed ", "pressed ", "justReleased released ", "released ",
    };
    EXPECT_EQ(seen, expected);
}

// A key tapped within one frame: its down and up arrive before one step.
TEST_F(PxKeyboardTest, AKeyTappedWithinOneStepIsSeenDownThenUp) {
    std::vector<std::string> seen;
    keyDown(PxKey::SPACE, ' ');
    // The release has to wait for a second step. If it took effect at once, the first step would
    // find the key up again and game code would miss the tap.
    keyUp(PxKey::SPACE, ' ');
    for (int i = 0; i < 3; ++i) {
        step();
        seen.push_back(statusOf(PxKey::SPACE));
    }
    const std::vector<std::string> expected = {"justPressed pressed ", "justReleased released ", "released "};
    EXPECT_EQ(seen, expected);
}

TEST_F(PxKeyboardTest, KeyListsReadTheirStatus) {
    keyDown(PxKey::ESCAPE, 27);
    step();
    EXPECT_TRUE(PxG::keys->justPressed->get_ESCAPE());
    EXPECT_TRUE(PxG::keys->pressed->get_ESCAPE());
    EXPECT_FALSE(PxG::keys->released->get_ESCAPE());
    EXPECT_FALSE(PxG::keys->justPressed->get_ENTER());
    EXPECT_TRUE(PxG::keys->released->get_ENTER());
    keyUp(PxKey::ESCAPE, 27);
    step();
    EXPECT_TRUE(PxG::keys->justReleased->get_ESCAPE());
    EXPECT_FALSE(PxG::keys->pressed->get_ESCAPE());
}

TEST_F(PxKeyboardTest, AnyAndNone) {
    const auto& k = PxG::keys;
    // In the pressed list ANY needs one key down and NONE needs all keys up. The released list
    // applies the same rule to keys that are up, so with nothing held its ANY is true and its NONE
    // false.
    step();
    EXPECT_TRUE(k->pressed->get_NONE()) << "no key down";
    EXPECT_FALSE(k->pressed->get_ANY());
    EXPECT_TRUE(k->released->get_ANY());
    EXPECT_FALSE(k->released->get_NONE()) << "every key is up, so some key is released";
    EXPECT_FALSE(k->justPressed->get_ANY());

    keyDown(PxKey::SPACE, ' ');
    step();
    EXPECT_TRUE(k->justPressed->get_ANY());
    EXPECT_TRUE(k->checkStatus(PxKey::ANY, 2));
    EXPECT_FALSE(k->checkStatus(PxKey::NONE, 1));
    EXPECT_TRUE(k->released->get_ANY()) << "the other 92 keys are up";
    step();
    EXPECT_FALSE(k->justPressed->get_ANY());
    EXPECT_TRUE(k->pressed->get_ANY());

    // Statuses outside -1..2 answer false for the selectors too.
    EXPECT_FALSE(k->checkStatus(PxKey::ANY, 5));
    EXPECT_FALSE(k->checkStatus(PxKey::NONE, 5));
    EXPECT_FALSE(k->checkStatus(PxKey::SPACE, 3));

    // released.NONE only once every tracked key is down.
    for (const auto& input : *k->_keyListArray) input->press();
    // press() acts on the inputs directly, without an event or a step, so the list can be read at
    // once. SPACE was already down and the other 92 keys have now joined it.
    EXPECT_TRUE(k->released->get_NONE());
}

TEST_F(PxKeyboardTest, NativeCodesAreCorrectedByCharacterCode) {
    struct Case {
        const char* label;
        int charCode, keyCode;
        std::int32_t pressedKey;  // -1: no key changes
    };
    // Native code 65 shows why the character is needed: with character 0 it becomes END (35), with
    // 49 it becomes NUMPADONE (97), and with 97 or 65 it stays A. A pair without an entry keeps
    // its native code, as 0 with 123 does for F12. If the resulting code names no key, nothing
    // goes down.
    const Case cases[] = {
        {"0_64 is insert", 0, 64, PxKey::INSERT},
        {"letter A without a character is end", 0, 65, PxKey::END},
        {"letter A with '1' is numpad one", 49, 65, PxKey::NUMPADONE},
        {"letter A with 'a' stays A", 97, 65, PxKey::A},
        {"letter A with 'A' stays A", 65, 65, PxKey::A},
        {"letter P without a character is F1", 0, 80, PxKey::F1},
        {"letter Z without a character is F11", 0, 90, PxKey::F11},
        {"0_266 is delete", 0, 266, PxKey::DELETE},
        {"'{' on quote is left bracket", 123, 222, PxKey::LBRACKET},
        {"'/' on O is slash, not a numpad key", 47, 79, PxKey::SLASH},
        {"'.' on N is numpad period", 46, 78, PxKey::NUMPADPERIOD},
        {"F12 has no entry", 0, 123, PxKey::F12},
        {"home has no entry", 0, 36, PxKey::HOME},
        {"0_69 names no key", 0, 69, -1},
        {"code 300 is no key", 0, 300, -1},
        {"code 111 is no key", 47, 111, -1},
    };
    // The whole correction table, row by row in the order it is filled:
    // character code, native key code, the key that goes down (-1: none).
    const std::array<std::array<int, 3>, 45> table = {{
        {0, 64, 45},    {0, 65, 35},    {0, 67, 34},    {0, 69, -1},    {0, 73, 33},    {0, 266, 46},
        {123, 222, 219}, {125, 187, 221}, {126, 233, 192}, {0, 80, 112},  {0, 81, 113},   {0, 82, 114},
        {0, 83, 115},   {0, 84, 116},   {0, 85, 117},   {0, 86, 118},   {0, 87, 119},   {0, 88, 120},
        {0, 89, 121},   {0, 90, 122},   {48, 224, 48},  {49, 38, 49},   {50, 233, 50},  {51, 34, 51},
        {52, 222, 52},  {53, 40, 53},   {54, 189, 54},  {55, 232, 55},  {56, 95, 56},   {57, 231, 57},
        {48, 64, 96},   {49, 65, 97},   {50, 66, 98},   {51, 67, 99},   {52, 68, 100},  {53, 69, 101},
        {54, 70, 102},  {55, 71, 103},  {56, 72, 104},  {57, 73, 105},  {43, 75, 107},  {45, 77, 109},
        {47, 79, 191},  {46, 78, 110},  {42, 74, 106},
    }};
    // Takes the character code first, as the tables do, while keyDown and keyUp want the key code
    // first. It collects the ID of each input that is down, so an extra key pressed beside the
    // right one fails too.
    auto check = [&](int charCode, int keyCode, std::int32_t pressedKey) {
        keyDown(keyCode, charCode);
        step();
        std::vector<std::int32_t> down;
        for (const auto& input : *PxG::keys->_keyListArray)
            if (input->get_pressed()) down.push_back(input->ID.asInt());
        if (pressedKey == -1)
            EXPECT_TRUE(down.empty());
        else
            EXPECT_EQ(down, std::vector<std::int32_t>{pressedKey});
        // The key up must be corrected like the key down. With the bare key code, 0 with 65 would
        // press END but release A, and END would stay down.
        keyUp(keyCode, charCode);
        step();
        EXPECT_TRUE(PxG::keys->pressed->get_NONE()) << "the key up with the same codes releases it";
        // One more step takes the key from just released to released, so the next pair starts with
        // the keys at rest.
        step();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        check(c.charCode, c.keyCode, c.pressedKey);
    }
    for (std::size_t row = 0; row < table.size(); ++row) {
        SCOPED_TRACE("table row " + std::to_string(row + 1) + ": " + std::to_string(table[row][0]) + "_" +
                     std::to_string(table[row][1]));
        check(table[row][0], table[row][1], table[row][2]);
    }
}

TEST_F(PxKeyboardTest, UntrackedCodesAndNonNumbersAnswerFalse) {
    keyDown(111, 0);
    step();
    // An untracked code does not count as a key that is up: status 0 is false as well as status 1.
    EXPECT_FALSE(PxG::keys->checkStatus(111, 1));
    EXPECT_FALSE(PxG::keys->checkStatus(111, 0));
    // A null key counts as code 0, which no key has.
    EXPECT_FALSE(PxG::keys->checkStatus(lang::Dynamic(), 0));
    EXPECT_FALSE(PxG::keys->checkStatus(lang::Dynamic("A"), 0));
    // A float equal to -2 selects ANY.
    EXPECT_TRUE(PxG::keys->checkStatus(lang::Dynamic(-2.0), 0));
    EXPECT_TRUE(PxG::keys->checkStatus(lang::Dynamic(65.0), 0));
}

TEST_F(PxKeyboardTest, KeyArrays) {
    keyDown(PxKey::NUMPADPLUS, '+');
    step();
    const auto& k = PxG::keys;
    // One key with the asked status is enough: PLUS is up, but NUMPADPLUS was just pressed.
    EXPECT_TRUE(k->checkKeyArrayState({PxKey::PLUS, PxKey::NUMPADPLUS}, 2));
    EXPECT_FALSE(k->checkKeyArrayState({PxKey::MINUS, PxKey::NUMPADMINUS}, 2));
    EXPECT_FALSE(k->checkKeyArrayState(std::vector<std::int32_t>{}, 1));
    EXPECT_FALSE(k->checkKeyArrayState(std::shared_ptr<std::vector<std::int32_t>>(), 1));
    EXPECT_TRUE(k->checkKeyArrayState({PxKey::ANY}, 1));
    EXPECT_FALSE(k->checkKeyArrayState({PxKey::NONE}, 1));
}

TEST_F(PxKeyboardTest, DisabledKeyboardIgnoresEventsButStillStopsListedOnes) {
    const auto& k = PxG::keys;
    k->preventDefaultKeys = {PxKey::SPACE};
    int reachedLater = 0;
    auto counter = platform::EventListener([&](platform::Event&) { ++reachedLater; });
    // The counter listens on the same stage, so it counts the key downs that the keyboard lets
    // through: two are sent while it is disabled and one arrives.
    stage->addEventListener(platform::KeyboardEvent::KEY_DOWN, counter);
    k->enabled = false;
    keyDown(PxKey::SPACE, ' ');
    keyDown(PxKey::B, 'b');
    step();
    EXPECT_TRUE(k->pressed->get_NONE());
    EXPECT_EQ(reachedLater, 1) << "the space's event stops at the keyboard; B's goes on";
    k->enabled = true;
    keyDown(PxKey::B, 'b');
    step();
    EXPECT_TRUE(k->justPressed->get_B());
    // The listener holds a reference to a local variable, so it must leave the stage before the
    // test body ends.
    stage->removeEventListener(platform::KeyboardEvent::KEY_DOWN, counter);
}

TEST_F(PxKeyboardTest, ResetMakesHeldKeysJustReleasedOnce) {
    keyDown(PxKey::LEFT, 0);
    step();
    step();
    PxG::keys->reset();
    step();
    EXPECT_TRUE(PxG::keys->justReleased->get_LEFT());
    EXPECT_TRUE(PxG::keys->released->get_RIGHT());
    EXPECT_FALSE(PxG::keys->justReleased->get_RIGHT()) << "keys that were up stay released";
    step();
    EXPECT_TRUE(PxG::keys->released->get_LEFT());
    EXPECT_FALSE(PxG::keys->justReleased->get_LEFT());
    keyUp(PxKey::LEFT, 0);
    step();
    EXPECT_FALSE(PxG::keys->justReleased->get_LEFT()) << "the late key up gives no second just-released step";
}

TEST_F(PxKeyboardTest, FocusLossReleasesHeldKeys) {
    keyDown(PxKey::UP, 0);
    step();
    stage->dispatchEvent(lang::make<platform::Event>(platform::Event::DEACTIVATE));
    EXPECT_TRUE(PxG::keys->justReleased->get_UP());
    stage->dispatchEvent(lang::make<platform::Event>(platform::Event::ACTIVATE));
    step();
    EXPECT_TRUE(PxG::keys->released->get_UP());
}

TEST_F(PxKeyboardTest, HeldKeyIsJustReleasedInTheNewState) {
    keyDown(PxKey::ENTER, 13);
    step();
    // No key up is sent, so the release comes from the switch itself. It shows in the first step
    // afterwards and is over in the second.
    PxG::switchState(lang::make<PxState>());
    std::vector<bool> justReleased;
    for (int i = 0; i < 2; ++i) {
        step();
        justReleased.push_back(PxG::keys->justReleased->get_ENTER());
    }
    EXPECT_EQ(justReleased, (std::vector<bool>{true, false}));
}

TEST_F(PxKeyboardTest, DestroyedKeyboardIgnoresLaterEvents) {
    // This copy of the pointer keeps the keyboard alive for the checks after destroy(), and
    // update() is then called on it directly instead of through a step.
    auto keyboard = PxG::keys;
    keyboard->destroy();
    keyDown(PxKey::A, 'a');
    keyboard->update();
    EXPECT_FALSE(keyboard->checkStatus(PxKey::A, 1));
    EXPECT_FALSE(keyboard->pressed->get_ANY());
    EXPECT_TRUE(keyboard->pressed->get_NONE());
}
