// The end screen: its ten lines from a slot's record (through the shared
// record check), their timing, the screen frozen under the question, and
// the way back to the title.
#include "pxl/graphics/PxGraphic.h"
#include "pxl/addons/ui/layout/PxUI.h"
#include "pxl/math/PxRandom.h"
#include "pxl/text/PxText.h"
#include "source/states/ConfirmState.h"
#include "source/states/MenuState.h"
#include "source/states/WinState.h"
#include "tests/source/states/PopupHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

using namespace menutest;

// Each call builds a new array behind a shared pointer, so lists nest freely, as the rows of
// "solids" do: list({list({0, 1, 2}), list({3})}) is two rows of unequal length.
lang::Dynamic list(std::initializer_list<lang::Dynamic> values) {
    return lang::Dynamic(std::make_shared<lang::Array>(lang::Array(values)));
}
// The same for strings: each C string is wrapped in its own Dynamic, so item and song names can be
// written as plain literals.
lang::Dynamic names(std::initializer_list<const char*> values) {
    auto a = std::make_shared<lang::Array>();
    for (const char* v : values) a->push_back(lang::Dynamic(v));
    return lang::Dynamic(a);
}

class WinTest : public PopupTest {
protected:
    // Texts in the order the lines appeared, which is the reverse of the order statistics()
    // returns them in. It stops at the lines shown so far, so the result grows while the screen
    // runs.
    std::vector<std::string> shownLines(const WinState& win) {
        std::vector<std::string> lines;
        for (const auto& t : win.shown) lines.push_back(t->text);
        return lines;
    }
};

// statistics() is static and takes the record itself, so this needs neither a running game nor a
// slot file.
TEST(WinStatistics, LinesFromARecord) {
    struct Case {
        const char* label;
        lang::Dynamic record;
        // The first two lines are the same for every record and are checked apart in the loop.
        std::vector<std::string> expected;  // indexes 2 to 9
    };
    // Percentages are taken over the non-zero cells of "solids", with cells above 1 counting as
    // mapped. In the first case 0, 1, 2, 3 gives three walls, two of them mapped and two explored:
    // 66% each, rounded down. In the second, 1.5 of 4 walls is 37.5, shown as 37%. The item totals
    // fit a case-sensitive search inside the name: "MapCompass" counts both as a map and as a
    // compass, while "map 3" and "boots" count as nothing.
    const Case cases[] = {
        {"singular and plural",
         lang::Dynamic::object({{"smashed", list({lang::Dynamic(1)})},
                                {"stomped", list({})},
                                {"songs", names({"a", "b", "c"})},
                                {"items", names({"Map 1", "JumpyBoots", "SmashyBoots", "Compass 2", "map 3",
                                                 "MapCompass", "boots"})},
                                {"solids", list({list({0, 1, 2}), list({3})})},
                                {"explored", 2}}),
         {"1 damaged block smashed.", "0 spikes stomped.", "2/6 maps found.", "2/6 compasses found.",
          "3/10 music tracks found.", "2/8 boots found.", "66% mapped.", "66% explored."}},
        {"plural counts",
         lang::Dynamic::object({{"smashed", list({1, 2})}, {"stomped", list({lang::Dynamic(1)})},
                                {"solids", list({list({1, 1, 1, 2})})}, {"explored", 1.5}}),
         {"2 damaged blocks smashed.", "1 spike stomped.", "0/6 maps found.", "0/6 compasses found.",
          "0/10 music tracks found.", "0/8 boots found.", "25% mapped.", "37% explored."}},
        {"no walls at all: 0, not a division by zero",
         lang::Dynamic::object({{"solids", list({list({0, 0})})}, {"explored", 5}}),
         {"0 damaged blocks smashed.", "0 spikes stomped.", "0/6 maps found.", "0/6 compasses found.",
          "0/10 music tracks found.", "0/8 boots found.", "0% mapped.", "0% explored."}},
        {"smashed walls still explored: capped at 100",
         lang::Dynamic::object({{"solids", list({list({3, 3})})}, {"explored", 7}}),
         {"0 damaged blocks smashed.", "0 spikes stomped.", "0/6 maps found.", "0/6 compasses found.",
          "0/10 music tracks found.", "0/8 boots found.", "100% mapped.", "100% explored."}},
        {"no record: zeros", lang::Dynamic(),
         {"0 damaged blocks smashed.", "0 spikes stomped.", "0/6 maps found.", "0/6 compasses found.",
          "0/10 music tracks found.", "0/8 boots found.", "0% mapped.", "0% explored."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto lines = WinState::statistics(c.record);
        // An ASSERT, because the checks below index into the lines and would read past the end of
        // a shorter result. A failure here also ends the test, leaving the later cases unrun.
        ASSERT_EQ(lines.size(), 10u);
        EXPECT_EQ(lines[0], "thank you for playing!!");
        EXPECT_EQ(lines[1], "");
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()), c.expected);
    }
}

// A step is about 17 ms, so the line due at 2 s falls between step 110 and step 125, and the one
// due at 3 s before step 185. The slot holds three walls, two mapped and one explored, hence 66%
// and 33%.
TEST_F(WinTest, TheLinesRiseOneASecondExploredFirst) {
    writeSlot("player_data_2",
              text(record({{"smashed", list({lang::Dynamic::object({{"x", 24}, {"y", 40}})})},
                           {"items", names({"Map 1", "JumpyBoots"})},
                           {"solids", list({list({1, 2, 3})})},
                           {"explored", 1}})));
    auto win = start(lang::make<WinState>(std::string("player_data_2")));
    EXPECT_EQ(win->save_slot, "player_data_2");
    // Nothing before 2 s; "% explored." at about 2 s, then one a second.
    steps(110);  // 1.87 s
    EXPECT_TRUE(win->shown.empty());
    steps(15);  // 2.13 s
    ASSERT_EQ(win->shown.size(), 1u);
    EXPECT_EQ(win->shown[0]->text, "33% explored.");
    EXPECT_LT(win->shown[0]->alpha, 0.5) << "fading in";
    steps(60);
    ASSERT_EQ(win->shown.size(), 2u);
    EXPECT_EQ(win->shown[1]->text, "66% mapped.");
    // Now 725 steps, about 12.3 s. The tenth line is due at 2 + 9 = 11 s, so all of them are out.
    steps(60 * 9);
    // The last line of statistics() comes first and the thanks come last. The empty line takes its
    // turn of a second like the others.
    EXPECT_EQ(shownLines(*win),
              (std::vector<std::string>{"33% explored.", "66% mapped.", "1/8 boots found.",
                                        "1/10 music tracks found.", "0/6 compasses found.", "1/6 maps found.",
                                        "0 spikes stomped.", "1 damaged block smashed.", "",
                                        "thank you for playing!!"}));
    // Lines leave messages as they are shown, so once all ten are out nothing remains to be shown.
    EXPECT_TRUE(win->messages.empty());
    // Settled in rows 8 pixels apart, the last at mid-height + 32.
    steps(60 * 6);
    // The first line shown ends up highest: i = 0 rests at 67.5 + 32 - 72 = 27.5 and i = 9 at
    // 99.5. On screen the block therefore reads from top to bottom in the order of appearance.
    for (std::size_t i = 0; i < win->shown.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(win->shown[i]->y, 135 * 0.5 + 32 - 8.0 * (9 - static_cast<double>(i)));
        EXPECT_DOUBLE_EQ(win->shown[i]->alpha, 1);
    }
}

TEST_F(WinTest, ARecordTheCheckRefusesShowsZeros) {
    // Only a position and a clock: the shared check refuses it.
    writeSlot("player_data_1", text(lang::Dynamic::object({{"x", 16}, {"clock", 2}, {"explored", 90},
                                                           {"smashed", list({1, 2, 3})}})));
    auto win = start(lang::make<WinState>(std::string("player_data_1")));
    // Compared with the result for a null record. Had the refused record been used, its three
    // smashed blocks would show in the third line.
    EXPECT_EQ(win->messages, WinState::statistics(lang::Dynamic()));
    // The refusal must also leave a trace in the log that names the slot.
    EXPECT_GE(logCount("player_data_1"), 1);
}

TEST_F(WinTest, AnOldRecordsBrokenBlocksCountAsSmashed) {
    // The old field of smashed blocks, read through the upgrade the play
    // state applies; the end screen changes no save data.
    const auto block = [](int x) { return lang::Dynamic::object({{"x", x}, {"y", 16}}); };
    // With "smashed" null, the count of 2 can only come from the two blocks under "broken".
    // "stomped" has no such older list here and reads as 0.
    writeSlot("player_data_3", text(record({{"broken", list({block(8), block(16)})},
                                            {"smashed", nullptr},
                                            {"stomped", nullptr},
                                            {"items", names({"StompyBoots", "Map 2"})}})));
    // Taken before the state starts, so that the comparison at the end covers loading and
    // upgrading the record.
    const std::string before = readFile(fileOf("player_data_3"));
    auto win = start(lang::make<WinState>(std::string("player_data_3")));
    // No line is due before 2 s, so all ten are still in messages and can be read by their
    // statistics() index.
    ASSERT_EQ(win->messages.size(), 10u);
    EXPECT_EQ(win->messages[2], "2 damaged blocks smashed.");
    EXPECT_EQ(win->messages[3], "0 spikes stomped.");
    EXPECT_EQ(win->messages[4], "1/6 maps found.");
    EXPECT_EQ(win->messages[7], "1/8 boots found.");
    EXPECT_EQ(readFile(fileOf("player_data_3")), before);
}

TEST_F(WinTest, FrozenUnderTheQuestionThenBackToTheTitle) {
    writeSlot("player_data_1", text(record()));
    auto win = start(lang::make<WinState>(std::string("player_data_1")));
    steps(150);  // 2.55 s: one line
    ASSERT_EQ(win->shown.size(), 1u);
    escape();
    auto question = std::dynamic_pointer_cast<ConfirmState>(win->subState);
    ASSERT_TRUE(question) << "Escape asks";
    EXPECT_EQ(question->message, "Return to main menu?");
    // Both values are taken with the question already open, so whatever changes from here on has
    // moved under it.
    const double x = win->p->x;
    const std::size_t members = win->members->size();
    // About 3 s, in which three more lines would have come out if the timer ran on.
    steps(180);
    EXPECT_EQ(win->shown.size(), 1u) << "no lines under the question";
    EXPECT_DOUBLE_EQ(win->p->x, x) << "the creature stands still";
    // At most, not equal: the count may fall, but a new note would raise it.
    EXPECT_LE(win->members->size(), members) << "no notes";
    EXPECT_EQ(win->subState, question) << "one question, not reopened";

    // Escape closes the question; the screen goes on.
    escape();
    step();
    EXPECT_EQ(win->subState, nullptr);
    // About 1.2 s. The next line was some 0.45 s away when the question opened, and the wait
    // resumes from there, so exactly one more appears and the one after it is not yet due.
    steps(70);
    EXPECT_EQ(win->shown.size(), 2u);
    EXPECT_GT(win->p->x, x);

    // The button asks the same; confirming returns to the title after the
    // sound.
    win->getEvent("click_button", nullptr, lang::Dynamic(), params("main_menu"));
    // The click only asks for the question; it is looked up after an update has run.
    step();
    question = std::dynamic_pointer_cast<ConfirmState>(win->subState);
    ASSERT_TRUE(question);
    EXPECT_EQ(question->message, "Return to main menu?");
    question->getEvent("click_button", nullptr, lang::Dynamic(), params("confirm"));
    step();
    EXPECT_EQ(game->_state, win) << "not before the sound ends";
    // The bound of 120 updates, about 2 s, keeps a state that never changes from hanging the test;
    // the check below then fails instead.
    for (int i = 0; i < 120 && game->_state == win; ++i) step();
    EXPECT_TRUE(std::dynamic_pointer_cast<MenuState>(game->_state));
}

TEST_F(WinTest, NotesPopUpBesideTheCreatureAndFade) {
    writeSlot("player_data_1", text(record()));
    // A fixed seed, set before the state is made, so that every random draw from the first update
    // on repeats from run to run.
    PxG::random->set_currentSeed(7);
    auto win = start(lang::make<WinState>(std::string("player_data_1")));
    menutest::NoteLog notes;
    for (int i = 0; i < 600; ++i) {  // about 10 s
        // Remembers how many notes were known, so that the inner loop looks only at those found in
        // this pass. Older notes have been left behind by the creature and would fail the position
        // checks.
        const std::size_t before = notes.notes.size();
        // Looks before stepping, so pass 0 sees what start() left on the screen. That is why the
        // first note is expected with made equal to 0.
        notes.look(*win, i);
        for (std::size_t n = before; n < notes.notes.size(); ++n) {
            const auto& sprite = notes.notes[n].sprite;
            SCOPED_TRACE(n);
            // Made this update beside the creature, which has moved on by at
            // most one update since.
            EXPECT_GE(sprite->x, win->p->x + 8 - 1);
            EXPECT_LE(sprite->x, win->p->x + 32);
            EXPECT_GE(sprite->y, win->p->y - 16);
            EXPECT_LE(sprite->y, win->p->y - 8);
        }
        step();
    }
    // From the first update on, one every 0.25 to 1 s: 10 s hold at least
    // ten.
    ASSERT_FALSE(notes.notes.empty());
    EXPECT_EQ(notes.notes[0].made, 0);
    EXPECT_GE(notes.notes.size(), 10u);
    notes.expectPacedAndFaded();
    // Another second lets the youngest logged notes finish fading. Notes made meanwhile are not
    // logged and so are not checked.
    steps(60);
    for (const auto& note : notes.notes) {
        EXPECT_FALSE(note.sprite->exists) << "faded and killed";
        // Being killed is not enough: the sprite must also leave the member list, which would
        // otherwise grow by a note or more each second.
        EXPECT_EQ(std::find(win->members->begin(), win->members->end(), note.sprite), win->members->end());
    }
}

TEST_F(WinTest, TheMenuButtonFadesInAfterTwoSeconds) {
    writeSlot("player_data_1", text(record()));
    auto win = start(lang::make<WinState>(std::string("player_data_1")));
    auto button = std::dynamic_pointer_cast<PxSprite>(win->_ui->getAsset("mainmenu"));
    // The cast gives null if the layout has no such asset or if it is not a sprite, and the checks
    // below read through it.
    ASSERT_TRUE(button);
    EXPECT_EQ(button->alpha, 0);
    steps(115);  // about 1.9 s
    EXPECT_EQ(button->alpha, 0) << "still waiting";
    // At 145 steps the fade is a little under half done, so the bounds of 0.2 and 0.6 leave room
    // for a few steps of drift but rule out a button that appears at once.
    steps(30);  // about 2.4 s
    EXPECT_GT(button->alpha, 0.2);
    EXPECT_LT(button->alpha, 0.6) << "fading in over a second";
    steps(45);  // about 3.2 s
    EXPECT_EQ(button->alpha, 1);
}

TEST_F(WinTest, OtherButtonsOnlySound) {
    writeSlot("player_data_1", text(record()));
    auto win = start(lang::make<WinState>(std::string("player_data_1")));
    win->getEvent("click_button", nullptr, lang::Dynamic(), params("elsewhere"));
    // Counted before the second click, so exactly one sound belongs to the unknown button name.
    EXPECT_EQ(playing("assets/sounds/select.wav"), 1);
    // A click whose parameter list is empty, so there is no button name to read.
    win->getEvent("click_button", nullptr, lang::Dynamic(), std::make_shared<lang::Array>());
    // The update in which a question would open, as it does after "main_menu"; without it the
    // check below would prove nothing.
    step();
    EXPECT_EQ(win->subState, nullptr);
}

}  // namespace
