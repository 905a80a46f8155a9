// The save slots over the title: each slot's label and play time, the
// modes' disabled and reskinned buttons, unreadable slots, choosing a slot,
// and the export and import of a slot's record through the file dialogs,
// with every hostile file refused and the slot left byte for byte as it was.

#include "tests/source/states/MenuHarness.h"

#include "lang/Unserializer.h"
#include "pxl/addons/ui/controls/PxUIButton.h"
#include "pxl/addons/ui/layout/PxUI.h"
#include "pxl/addons/ui/screens/PxUICursor.h"
#include "pxl/addons/ui/text/PxUIText.h"
#include "platform/text/TextField.h"
#include "pxl/text/PxText.h"
#include "source/states/ConfirmState.h"
#include "source/states/GoalState.h"
#include "source/states/SavesState.h"
#include "source/states/WinState.h"

#include <cmath>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>

namespace {

using menutest::MenuTest;
using systemtest::FakeDialogRunner;

// Drives the save slot screen the way a player would, but through events: a test writes slot
// records or raw files, opens the screen over the title, sends it "click_button" with a button's
// parameter and steps the game until questions, dialogs and state changes have run. Results are
// read from widgets, messages, the log and the files on disk. Slots must be written before the
// screen opens, since it reads them then. A dialog's outcome must be planned before the question
// that leads to it is confirmed.
class SavesStateTest : public MenuTest {
protected:
    // `load` picks the mode: true continues a saved game, false starts a new one. A sub-state
    // becomes current only in the next step, hence the step before the check. Each call builds a
    // fresh title and a fresh screen, so a second call in one test shows what the slots hold by
    // then.
    std::shared_ptr<SavesState> openSlots(bool load) {
        menu = start(lang::make<MenuState>());
        auto saves = lang::make<SavesState>(load);
        menu->openSubState(saves);
        step();
        EXPECT_EQ(menu->subState, saves);
        return saves;
    }
    // Gives null both for an unknown name and for a widget that is not a button, so callers that
    // go on to use the result assert it first.
    static std::shared_ptr<PxUIButton> button(const SavesState& saves, const std::string& name) {
        return std::dynamic_pointer_cast<PxUIButton>(saves._ui->getAsset(name));
    }
    static std::string label(const SavesState& saves, const std::string& slot) {
        auto b = button(saves, "save_slot_" + slot);
        return b && b->get_label() ? b->get_label()->text : "<none>";
    }
    // A slot's play-time text; "<none>" when the slot shows none.
    static std::string clockText(const SavesState& saves, const std::string& slot) {
        // Looked up with find, because operator[] would add an empty entry for a slot without a
        // clock, and the tests also count entries to tell that a slot shows none.
        const auto found = saves.clocks.find(slot);
        return found != saves.clocks.end() && found->second ? found->second->text : "<none>";
    }
    // The parameter is what a real click on the button would hand to the screen: the slot's
    // number, or "-1" on a slot that may not be chosen. Comparing it shows what a click would do
    // without clicking.
    static std::string firstParam(const SavesState& saves, const std::string& name) {
        auto b = button(saves, name);
        return b && b->params && !b->params->empty() ? (*b->params)[0].toString() : "<none>";
    }
    // Confirms the question open over `saves`: "confirm" clicked, then
    // steps until the select sound has ended and the question closed.
    void confirm(const std::shared_ptr<SavesState>& saves) {
        // An ASSERT in a helper leaves only the helper, not the test that called it, so after a
        // failure here the caller still runs on.
        auto question = std::dynamic_pointer_cast<ConfirmState>(saves->subState);
        ASSERT_TRUE(question) << "a question is open";
        question->getEvent("click_button", nullptr, lang::Dynamic(), params("confirm"));
        // The loop waits for this very question to go, not for an empty sub-state, since an import
        // may open a second question after the first. The limit of 120 steps is two seconds at 60
        // steps a second, so a question that never closes fails the test and does not hang it.
        for (int i = 0; i < 120 && saves->subState == question; ++i) step();
        ASSERT_NE(saves->subState, question) << "the question closes after its sound";
    }
    // Runs an import of `path` into slot `slot` to its message.
    std::string import(const std::shared_ptr<SavesState>& saves, const std::string& slot, const std::string& path) {
        // The dialog's answer is planned before the click because the dialog runs as soon as the
        // first question is confirmed. The steps after that confirmation give the chosen file time
        // to arrive and the erase question time to open.
        dialogs->planned = {FakeDialogRunner::chosen(path)};
        saves->getEvent("click_button", nullptr, lang::Dynamic(), params("upload_data_" + slot));
        step();
        confirm(saves);  // "Upload a save file from the demo?"
        steps(3);
        confirm(saves);  // "The existing save will be erased.  Continue?"
        steps(2);
        // Messages stay in the list after they are shown, so the last one is taken as the result
        // of this import.
        return saves->messages.empty() ? std::string("<no message>") : saves->messages.back()->text;
    }
    // The last message shows `full` on one line: as it is when it fits,
    // else with parts left out where "..." stands (the path's middle, the
    // end), every part kept in its place.
    static void expectOneLineOf(const SavesState& saves, const std::string& shown, const std::string& full) {
        ASSERT_FALSE(saves.messages.empty());
        EXPECT_EQ(saves.messages.back()->textField->numLines(), 1) << shown;
        if (shown == full) return;
        std::vector<std::string> parts;
        // Splits the shown text at each "...": "/ab...txt" gives "/ab" and "txt". A text that ends
        // in "..." gives an empty last part, which marks an end that was cut off.
        for (std::size_t at = 0;;) {
            const std::size_t cut = shown.find("...", at);
            parts.push_back(shown.substr(at, cut == std::string::npos ? std::string::npos : cut - at));
            if (cut == std::string::npos) break;
            at = cut + 3;
        }
        ASSERT_GE(parts.size(), 2u) << shown << " is not " << full;
        // rfind with position 0 can match only at the very start, so this is a test for a prefix.
        EXPECT_EQ(full.rfind(parts.front(), 0), 0u) << shown << " does not start as " << full;
        std::size_t at = parts.front().size();
        // Each search starts where the previous part ended, so the parts have to come in their
        // original order and may not overlap.
        for (std::size_t i = 1; i < parts.size(); ++i) {
            const std::size_t found = full.find(parts[i], at);
            ASSERT_NE(found, std::string::npos) << shown << " is no shortening of " << full;
            at = found + parts[i].size();
        }
        // A last part that is not empty has to reach the end of the full text; an empty one means
        // the end was left out, and there is nothing to compare.
        if (!parts.back().empty()) EXPECT_EQ(at, full.size()) << shown << " does not end as " << full;
    }
    // The stream is a temporary, closed at the end of its statement, so the file is complete
    // before its path is returned. Binary mode keeps the bytes exactly as given, which the byte
    // comparisons in the tests need.
    std::string writeFile(const std::string& name, const std::string& content) {
        const std::string path = storage + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    std::shared_ptr<MenuState> menu;
};

TEST_F(SavesStateTest, PlayTimesAndAreaNames) {
    struct TimeCase {
        const char* label;
        lang::Dynamic clock;
        const char* expected;
    };
    // Seconds are cut, not rounded: 3725.9 is one hour (3600), two minutes (120) and 5.9 seconds,
    // shown as 5, and 59.99 stays below the minute. Hours may grow past two digits, as 360000 /
    // 3600 = 100 shows. A text is not converted even when it reads as a number; like a missing or
    // negative clock it counts as zero.
    for (const TimeCase& c : std::vector<TimeCase>{
             {"an hour and more", 3725.9, "01:02:05"},
             {"a hundred hours", 360000, "100:00:00"},
             {"none", lang::Dynamic(), "00:00:00"},
             {"a text", "3725", "00:00:00"},
             {"negative", -5, "00:00:00"},
             {"just under a minute", 59.99, "00:00:59"},
             {"whole int", 61, "00:01:01"},
         }) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(SlotRecords::playTime(c.clock), c.expected);
    }
    struct AreaCase {
        lang::Dynamic level;
        const char* expected;
    };
    // The area is what stands before the first underscore, so "gallery_a_b" gives "gallery" and
    // not "gallery_a". Without an underscore the whole name is the area; a leading underscore or a
    // missing level gives an empty name.
    for (const AreaCase& c : std::vector<AreaCase>{{"dungeon_512,1024", "dungeon"},
                                                   {"gallery_a_b", "gallery"},
                                                   {"courtyard", "courtyard"},
                                                   {"_x", ""},
                                                   {lang::Dynamic(), ""}}) {
        SCOPED_TRACE(c.level.toString());
        EXPECT_EQ(SlotRecords::areaName(c.level), c.expected);
    }
}

TEST_F(SavesStateTest, APathIsShortenedInItsMiddleWhereverItStands) {
    struct Case {
        const char* label;
        std::string text;
        std::string path;
        std::size_t keep;
        std::string expected;
    };
    for (const Case& c : std::vector<Case>{
             {"twice, as a file and its temporary file", "/ab/cdef/g.txt: cannot create /ab/cdef/g.txt.1-0.tmp",
              "/ab/cdef/g.txt", 6, "/ab...txt: cannot create /ab...txt.1-0.tmp"},
             {"an odd number kept: one more from the end", "at /abcdefg", "/abcdefg", 5, "at /a...efg"},
             {"cut by characters, not bytes", "in /\u00e9t\u00e9/\u00fc/x", "/\u00e9t\u00e9/\u00fc/x", 4,
              "in /\u00e9.../x"},
             {"as long as kept: as it is", "at /abc", "/abc", 4, "at /abc"},
             {"not in the text", "nothing here", "/abcdefg", 2, "nothing here"},
         }) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(SavesState::shortenedPath(c.text, c.path, c.keep), c.expected);
    }
}

TEST_F(SavesStateTest, SlotsShowTheirRecordsInBothModes) {
    // Slot 2 is left unwritten on purpose, so one screen shows a game in progress, an empty slot
    // and a finished game side by side.
    writeSlot("player_data_1", text(record()));
    writeSlot("player_data_3", text(record({{"won", true}, {"level", "archive"}, {"clock", 360000}})));
    for (bool load : {false, true}) {
        SCOPED_TRACE(load ? "continue" : "new game");
        auto saves = openSlots(load);
        // The label is the area name of the record's level with a capital first letter, as
        // "archive" gives "Archive" for slot 3.
        EXPECT_EQ(label(*saves, "1"), "Dungeon");
        EXPECT_EQ(label(*saves, "2"), "Save Slot 2 ( empty )");
        EXPECT_EQ(label(*saves, "3"), "Archive");
        ASSERT_TRUE(saves->clocks.count("1") && saves->clocks.count("3"));
        EXPECT_EQ(clockText(*saves, "1"), "01:02:05");
        EXPECT_EQ(clockText(*saves, "3"), "100:00:00");
        EXPECT_FALSE(saves->clocks.count("2"));
        for (const char* slot : {"1", "2", "3"}) {
            auto marker = saves->_ui->getAsset(std::string("button_won_") + slot);
            ASSERT_TRUE(marker) << slot;
            EXPECT_EQ(marker->get_visible(), std::string(slot) == "3") << slot;
        }
        auto empty = button(*saves, "save_slot_2");
        ASSERT_TRUE(empty);
        // An empty slot can take a new game but cannot be continued. In continue mode its button
        // therefore carries "-1", is drawn at half strength and skips its updates; in new game
        // mode it behaves like any other slot's button.
        EXPECT_EQ(firstParam(*saves, "save_slot_2"), load ? "-1" : "2");
        EXPECT_DOUBLE_EQ(empty->alpha, load ? 0.5 : 1);
        EXPECT_EQ(empty->skipButtonUpdate, load);
        EXPECT_EQ(firstParam(*saves, "save_slot_1"), "1");
        // The play time lies over its button, right-aligned, drawn by the popup.
        auto used = button(*saves, "save_slot_1");
        auto time = saves->clocks["1"];
        ASSERT_TRUE(used && time);
        // The text field is as wide as the button but starts 4 pixels further left, so
        // right-aligned digits end 4 pixels before the button's right edge.
        EXPECT_DOUBLE_EQ(time->x, used->x - 4);
        EXPECT_DOUBLE_EQ(time->y, used->y);
        EXPECT_DOUBLE_EQ(time->get_fieldWidth(), used->get_width());
        EXPECT_TRUE(saves->members->end() != std::find(saves->members->begin(), saves->members->end(), time));
        EXPECT_DOUBLE_EQ(used->get_width(), 150) << "a reskin keeps the layout's size";
        EXPECT_DOUBLE_EQ(used->get_height(), 16);
    }
}

TEST_F(SavesStateTest, CursorStartsOnTheCurrentSlotsOwnButtonWhateverMarkersShow) {
    // A finished game's marker lies between the slot rows in the cursor's
    // order, so a list position would land on a marker.
    struct Case {
        const char* label;
        std::vector<const char*> won;   // slots holding a finished game
        std::vector<const char*> used;  // slots holding a game in progress
        const char* current;            // the options' save_slot; null: none
        const char* selected;
    };
    const std::vector<Case> cases = {
        {"slot 1 won, slot 2 current", {"1"}, {"2"}, "player_data_2", "save_slot_2"},
        {"slot 1 won, slot 2 current and empty", {"1"}, {}, "player_data_2", "save_slot_2"},
        {"slots 1 and 2 won, slot 3 current", {"1", "2"}, {"3"}, "player_data_3", "save_slot_3"},
        {"slot 1 won, no current slot", {"1"}, {"2"}, nullptr, "save_slot_1"},
        {"slot 3 current and empty, none won", {}, {"1"}, "player_data_3", "save_slot_3"},
        {"no current slot, nothing saved", {}, {}, nullptr, "save_slot_1"},
        // Without a slot of that number, the list position: 0 for a number
        // that does not read, else the number (a marker counts).
        {"an unreadable current slot number: list position 0", {"1"}, {}, "player_data_x", "button_back"},
        {"a fifth slot recorded: list position 5", {"1"}, {}, "player_data_5", "download_1"},
    };
    for (const Case& c : cases) {
        for (bool load : {true, false}) {
            SCOPED_TRACE(std::string(c.label) + (load ? ", continue" : ", new game"));
            // Both the saves held in memory and the files are dropped, so no slot or current-slot
            // setting from the previous run can decide where the cursor starts in this one.
            platform::SharedObject::forgetAll();
            std::filesystem::remove_all(saveDir);
            for (const char* slot : c.won) writeSlot(std::string("player_data_") + slot, text(record({{"won", true}})));
            for (const char* slot : c.used) writeSlot(std::string("player_data_") + slot, text(record()));
            if (c.current) {
                // The option is written and its binding released before the screen opens, because
                // the starting position of the cursor is chosen from the stored save_slot.
                auto options = lang::make<PxSave>();
                ASSERT_TRUE(options->bind(MenuState::OPTIONS));
                options->data.setField("save_slot", c.current);
                ASSERT_TRUE(options->flush());
                options->destroy();
            }
            auto saves = openSlots(load);
            ASSERT_TRUE(saves->cursor && saves->cursor->location >= 0);
            // The cursor's location is an index into its own widget list, which also holds the
            // markers and the other buttons. The widget found there is compared by identity with
            // the named button, so the test does not depend on the list's order.
            auto selected = (*saves->cursor->_widgets)[static_cast<std::size_t>(saves->cursor->location)];
            EXPECT_EQ(std::dynamic_pointer_cast<PxUIButton>(selected), button(*saves, c.selected));
            saves->close();
            step();
        }
    }
}

TEST_F(SavesStateTest, ReturnContinuesTheCurrentSlotBesideAFinishedOne) {
    writeSlot("player_data_1", text(record({{"won", true}})));
    writeSlot("player_data_2", text(record({{"level", "gallery_2"}})));
    auto options = lang::make<PxSave>();
    ASSERT_TRUE(options->bind(MenuState::OPTIONS));
    options->data.setField("save_slot", "player_data_2");
    ASSERT_TRUE(options->flush());
    options->destroy();
    auto saves = openSlots(true);
    // Nothing moves the cursor before Return is pressed, so the key acts on the starting
    // selection. A cursor that started on slot 1 or its marker would lead to that slot's end
    // screen.
    keyDown(13, 13);
    step();
    keyUp(13, 13);
    steps(12);
    EXPECT_FALSE(std::dynamic_pointer_cast<WinState>(game->_state)) << "not slot 1's end screen";
    // The size is asserted, not just expected, because the next line reads the first entry.
    ASSERT_EQ(started.size(), 1u);
    EXPECT_TRUE(started[0]->load);
    EXPECT_EQ(option("save_slot"), lang::Dynamic("player_data_2"));
}

TEST_F(SavesStateTest, UnreadableSlotsAreShownKeptAndOverwrittenOnlyAfterTheQuestion) {
    // The three slots fail at different depths: slot 1 holds a record whose x is -400, slot 2 a
    // stored text that is no record, and slot 3 a file that is no save at all. The player sees the
    // same label for each.
    const std::string refused = text(record({{"x", -400}}));
    writeSlot("player_data_1", lang::Dynamic(refused));
    writeSlot("player_data_2", lang::Dynamic("oy:1:x"));
    std::filesystem::create_directories(saveDir);
    std::ofstream(fileOf("player_data_3"), std::ios::binary) << "not a save at all";
    const std::string before1 = readFile(fileOf("player_data_1"));

    auto saves = openSlots(true);
    for (const char* slot : {"1", "2", "3"}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(label(*saves, slot), std::string("Save Slot ") + slot + " ( unreadable )");
        EXPECT_EQ(firstParam(*saves, std::string("save_slot_") + slot), "-1") << "never continued";
    }
    // The event carries the real slot number although the button itself holds "-1". This shows
    // that the refusal does not rest on the button alone: even a direct request for slot 1 starts
    // nothing and leaves its file as it was.
    saves->getEvent("click_button", nullptr, lang::Dynamic(), params("1"));
    step();
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(readFile(fileOf("player_data_1")), before1);
    saves->close();
    step();

    saves = openSlots(false);
    saves->getEvent("click_button", button(*saves, "save_slot_3"), lang::Dynamic(), params("3"));
    step();
    ASSERT_TRUE(std::dynamic_pointer_cast<ConfirmState>(saves->subState));
    EXPECT_EQ(std::dynamic_pointer_cast<ConfirmState>(saves->subState)->message, SavesState::OVERWRITE_QUESTION);
    // Read while the question is still open: opening it must not touch the file, which is set
    // aside only once the player has confirmed.
    EXPECT_EQ(readFile(fileOf("player_data_3")), "not a save at all");
    confirm(saves);
    EXPECT_EQ(readFile(fileOf("player_data_3") + ".bad"), "not a save at all") << "kept aside";
    EXPECT_EQ(option("save_slot"), lang::Dynamic("player_data_3"));
    steps(12);
    EXPECT_TRUE(std::dynamic_pointer_cast<GoalState>(game->_state));
}

TEST_F(SavesStateTest, ChoosingSlots) {
    writeSlot("player_data_1", text(record()));
    // New game in an empty slot: at once, recorded before the intro.
    auto saves = openSlots(false);
    // No step is taken between this event and the check of save_slot, so the choice has to be
    // stored within the event itself and not when the intro appears.
    saves->getEvent("click_button", button(*saves, "save_slot_2"), lang::Dynamic(), params("2"));
    EXPECT_EQ(option("save_slot"), lang::Dynamic("player_data_2"));
    steps(12);
    EXPECT_TRUE(std::dynamic_pointer_cast<GoalState>(game->_state));

    // New game in a used slot: the question first; "no" changes nothing.
    saves = openSlots(false);
    saves->getEvent("click_button", button(*saves, "save_slot_1"), lang::Dynamic(), params("1"));
    step();
    auto question = std::dynamic_pointer_cast<ConfirmState>(saves->subState);
    ASSERT_TRUE(question);
    // Slot 2 was recorded by the new game above, so finding it still recorded after "cancel"
    // proves that merely asking about slot 1 does not make it the current slot.
    question->getEvent("click_button", nullptr, lang::Dynamic(), params("cancel"));
    step();
    EXPECT_EQ(option("save_slot"), lang::Dynamic("player_data_2"));

    // Continue: the play state for the slot.
    saves = openSlots(true);
    saves->getEvent("click_button", button(*saves, "save_slot_1"), lang::Dynamic(), params("1"));
    EXPECT_EQ(option("save_slot"), lang::Dynamic("player_data_1"));
    steps(12);
    // One entry only: the new game above went to the intro, so the continued game is the first to
    // be counted here.
    ASSERT_EQ(started.size(), 1u);
    EXPECT_TRUE(started[0]->load);

    // A finished game's marker opens its end screen.
    saves = openSlots(true);
    // The number after "win_" picks the slot, and the end screen receives the full save name,
    // "player_data_2" for "win_2".
    saves->getEvent("click_button", nullptr, lang::Dynamic(), params("win_2"));
    steps(2);
    auto win = std::dynamic_pointer_cast<WinState>(game->_state);
    ASSERT_TRUE(win);
    EXPECT_EQ(win->save_slot, "player_data_2");
}

TEST_F(SavesStateTest, ExportNameIsTheLocalTime) {
    std::tm local{};
    // tm_year counts from 1900 and tm_mon from zero, so 2 is March. Month, day, hour, minute and
    // second are chosen below ten where possible to show the leading zeros in the name.
    local.tm_year = 2025 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 7;
    local.tm_hour = 18;
    local.tm_min = 4;
    local.tm_sec = 9;
    // A negative value lets mktime find out whether daylight saving applies. The time then
    // converts back to the same local clock reading, and the expected name does not depend on the
    // zone the test runs in.
    local.tm_isdst = -1;
    EXPECT_EQ(SavesState::exportName(std::mktime(&local)), "quillbramble_2025-03-07 18:04:09.txt");
}

TEST_F(SavesStateTest, ExportThenImportGivesIdenticalText) {
    const std::string stored = text(record({{"level", "gallery_3"}}));
    writeSlot("player_data_1", lang::Dynamic(stored));
    auto saves = openSlots(true);
    const std::string exported = storage + "/exported save.txt";
    dialogs->planned = {FakeDialogRunner::chosen(exported)};
    saves->getEvent("click_button", nullptr, lang::Dynamic(), params("download_data_1"));
    step();
    confirm(saves);
    steps(3);
    ASSERT_EQ(dialogs->opened.size(), 1u);
    EXPECT_EQ(dialogs->opened[0].kind, platform::FileDialogRunner::Kind::SAVE);
    // Only the start of the name can be compared, because the rest is the time at which the export
    // ran.
    EXPECT_EQ(dialogs->opened[0].proposedName.rfind("quillbramble_", 0), 0u);
    // The export writes the slot's stored text itself, with nothing added or encoded anew. That is
    // what lets the later import give back an identical value.
    EXPECT_EQ(readFile(exported), stored);
    EXPECT_TRUE(saves->messages.empty()) << "a finished export shows nothing";

    EXPECT_EQ(label(*saves, "3"), "Save Slot 3 ( empty )");
    // Refilling a used slot replaces its play-time text.
    auto oldTime = saves->clocks["1"];
    EXPECT_EQ(import(saves, "1", exported), SavesState::LOADED);
    // `oldTime` keeps the replaced text alive, so the new one cannot be given the same address and
    // a comparison of pointers is reliable. The check after it makes sure the old text has also
    // left the screen's members, where it would be drawn under the new one.
    EXPECT_NE(saves->clocks["1"], oldTime);
    EXPECT_TRUE(saves->members->end() == std::find(saves->members->begin(), saves->members->end(), oldTime));
    EXPECT_EQ(import(saves, "3", exported), SavesState::LOADED);
    EXPECT_EQ(slotValue("player_data_3"), lang::Dynamic(stored));
    EXPECT_EQ(label(*saves, "3"), "Gallery") << "the slot is filled again";
    EXPECT_EQ(firstParam(*saves, "save_slot_3"), "3");
    // The slot waiting for a record is forgotten once the import is done, so a later call from the
    // host finds no slot to write to.
    EXPECT_FALSE(saves->uploading_save_id);
}

TEST_F(SavesStateTest, HostileFilesAreRefusedAndTheSlotKeptByteForByte) {
    writeSlot("player_data_2", lang::Dynamic(text(record())));
    const std::string before = readFile(fileOf("player_data_2"));
    // 5000 arrays opened inside one another and closed again: a well-formed text whose only fault
    // is its depth, far past the 256 levels allowed.
    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += "a";
    for (int i = 0; i < 5000; ++i) deep += "h";
    // A grid of 50 columns on the 40-column map.
    auto columns = std::make_shared<lang::Array>();
    for (int i = 0; i < 50; ++i) columns->push_back(lang::Dynamic::array(lang::Array{lang::Dynamic(1)}));
    const std::string hugeGrid = text(record({{"solids", lang::Dynamic(columns)}}));
    // A record that passes the decoder and the check, but whose level name
    // holds a Latin-1 byte: refused for that alone.
    std::string latin1 = text(record({{"level", "cafX"}}));
    // Four bytes replace four, so the length written in front of the string still holds and the
    // decoder reads the text to its end.
    latin1.replace(latin1.find("cafX"), 4, "caf\xe9");
    // Confirms that the record passes both the decoder and the check, so its refusal further down
    // can come only from the test for UTF-8.
    ASSERT_NO_THROW(SaveRecordCheck::check("player_data_2", lang::Unserializer::run(latin1), *SlotRecords::level()));
    // Opening a FIFO for reading normally waits until something writes to it. The import therefore
    // has to see that it is no regular file before reading, or the test would stop here.
    mkfifo((storage + "/fifo").c_str(), 0600);
    const std::string corrupted = SavesState::CORRUPTED;
    // The message as it would read whole (shown on one line, cut where it
    // is longer), and what the log line that names the file says of it.
    struct Case {
        const char* label;
        std::string path;
        std::string expected;
        std::string logged;
    };
    // 4 * 1024 * 1024 + 1 is 4194305 bytes, one more than the limit of 4194304, so the case sits
    // right at the edge.
    const std::string big = writeFile("big.txt", std::string(4 * 1024 * 1024 + 1, ' '));
    const std::string readError = "Could not load save file: ";
    // The positions follow from the texts. "oy1:xi16y1:yi16y5:angle" has 23 characters, so the
    // decoder runs out at position 23. In the integer case "oy1:x" takes 0 to 4 and "i" is 5, so
    // the digits begin at 6. The deep text fails at the 257th opening, with 257 characters read.
    std::vector<Case> cases = {
        // The decoder's own words.
        {"empty", writeFile("empty.txt", ""), "Invalid char  at position 0", "Invalid char  at position 0"},
        {"truncated", writeFile("cut.txt", "oy1:xi16y1:yi16y5:angle"), "Invalid char  at position 23",
         "Invalid char  at position 23"},
        {"deep nesting", writeFile("deep.txt", deep), "Nesting deeper than 256 at position 257",
         "Nesting deeper than 256 at position 257"},
        {"a class instance", writeFile("class.txt", "cy9:MenuStatey5:titley1:xg"),
         "Class MenuState refused: this text may hold plain data only",
         "Class MenuState refused: this text may hold plain data only"},
        {"an integer past 32 bits", writeFile("int.txt", "oy1:xi100000000000000000000000g"),
         "Integer out of range at position 6: allowed -2147483648 to 2147483647",
         "Integer out of range at position 6: allowed -2147483648 to 2147483647"},
        // Decoded, then refused.
        {"not UTF-8", writeFile("latin1.txt", latin1), corrupted, "its text is not UTF-8"},
        {"grid wider than the map", writeFile("grid.txt", hugeGrid), corrupted,
         "(player.solids): found an array of 50 values, allowed at most 40 columns"},
        {"NaN position", writeFile("nan.txt", text(record({{"x", lang::Dynamic(std::nan(""))}}))), corrupted,
         "(player.x): found NaN"},
        {"only x and clock", writeFile("xclock.txt", text(lang::Dynamic::object({{"x", 16}, {"clock", 5}}))),
         corrupted, "(player.y): found nothing"},
        {"a record of nothing", writeFile("null.txt", "n"), corrupted, "(player): found nothing, allowed a record"},
        // Not read at all.
        {"a FIFO", storage + "/fifo", readError + storage + "/fifo: is not a regular file", "is not a regular file"},
        {"over 4 MiB", big, readError + big + ": is larger than 4194304 bytes, the most a chosen file may hold",
         "is larger than 4194304 bytes"},
    };
    // One screen serves all the cases, so each refusal must also leave it ready for the next
    // import.
    auto saves = openSlots(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Emptied for each case, so the counts below cover only this import and not the reads made
        // when the screen opened.
        log.clear();
        const std::string shown = import(saves, "2", c.path);
        expectOneLineOf(*saves, shown, c.expected);
        ASSERT_EQ(logCount(c.path), 1) << "one line names the file";
        EXPECT_EQ(logCount(c.logged), 1) << "and says why";
        // Two counts of one could come from two separate lines. This loop makes sure that the line
        // naming the file is also the one giving the reason.
        for (const auto& line : log)
            if (line.find(c.path) != std::string::npos) EXPECT_NE(line.find(c.logged), std::string::npos) << line;
        // Compared in three places: the bytes on disk, the value read through the save, and the
        // label on screen. A refused import must change none of them.
        EXPECT_EQ(readFile(fileOf("player_data_2")), before);
        EXPECT_EQ(slotValue("player_data_2"), lang::Dynamic(text(record())));
        EXPECT_EQ(label(*saves, "2"), "Dungeon");
    }
}

TEST_F(SavesStateTest, AMebibyteKeyInARefusedRecordMakesAReadableLogLine) {
    auto pushable = std::make_shared<lang::StringMap>();
    // The key is 1 << 20 = 1048576 characters long. Its value is an ordinary small record, so it
    // is the key that gets refused and has to be quoted in the log.
    pushable->set(std::string(1 << 20, 'k'), lang::Dynamic::object({{"x", 8}, {"y", 8}, {"angle", 0}, {"turn", 1}}));
    writeSlot("player_data_1", lang::Dynamic(text(record({{"pushable", lang::Dynamic(pushable)}}))));
    auto saves = openSlots(true);
    EXPECT_EQ(label(*saves, "1"), "Save Slot 1 ( unreadable )");
    // Read once by the title (the current slot) and once by this screen.
    ASSERT_EQ(logCount("menus: save slot player_data_1"), 2);
    // The log keeps the first 40 characters and adds "...". The key appears twice in the line, in
    // the path of the value and in the reason, and must be shortened in both for the line to stay
    // under 400 characters.
    const std::string cut = std::string(40, 'k') + "...";
    for (const auto& line : log)
        if (line.find("player_data_1") != std::string::npos) {
            EXPECT_NE(line.find("(player.pushable[\"" + cut + "\"]): found the key \"" + cut + "\""), std::string::npos)
                << line.substr(0, 300);
            EXPECT_LT(line.size(), 400u);
        }
}

TEST_F(SavesStateTest, RecordsOfOlderFormsAndDefaultedFieldsAreAccepted) {
    auto positions = [] { return lang::Dynamic(std::make_shared<lang::Array>()); };
    // An older form of record: it has a "broken" list and null for "smashed" and "stomped". It is
    // accepted and stored as it came, not rewritten in the newer form.
    auto old = record({{"broken", positions()}, {"smashed", nullptr}, {"stomped", nullptr}});
    auto lean = record({{"clock", nullptr}});
    struct Case {
        const char* label;
        std::string text;
        const char* time;
    };
    // Opened in new game mode, which shows that an import works there as well as in continue mode.
    // Both cases fill slot 1, so the second one replaces the record left by the first.
    auto saves = openSlots(false);
    for (const Case& c : std::vector<Case>{{"with broken", text(old), "01:02:05"},
                                           {"without clock", text(lean), "00:00:00"}}) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(import(saves, "1", writeFile("ok.txt", c.text)), SavesState::LOADED);
        EXPECT_EQ(slotValue("player_data_1"), lang::Dynamic(c.text));
        EXPECT_EQ(clockText(*saves, "1"), c.time);
    }
}

TEST_F(SavesStateTest, CancelsStaySilentAndDialogFailuresAreReported) {
    writeSlot("player_data_1", lang::Dynamic(text(record())));
    const std::string before = readFile(fileOf("player_data_1"));
    auto saves = openSlots(true);

    // Export dialog cancelled: nothing.
    dialogs->planned = {FakeDialogRunner::ended(platform::FileDialogRunner::Status::CANCELLED)};
    saves->getEvent("click_button", nullptr, lang::Dynamic(), params("download_data_1"));
    step();
    confirm(saves);
    steps(3);
    EXPECT_TRUE(saves->messages.empty());

    // Import: the file chosen, then the erase question answered "no".
    dialogs->planned = {FakeDialogRunner::chosen(writeFile("other.txt", text(record({{"clock", 1}}))))};
    saves->getEvent("click_button", nullptr, lang::Dynamic(), params("upload_data_1"));
    step();
    // Answers only the first question. The three steps that follow let the chosen file arrive and
    // the erase question open, which is then answered by hand with "cancel".
    confirm(saves);
    steps(3);
    auto question = std::dynamic_pointer_cast<ConfirmState>(saves->subState);
    ASSERT_TRUE(question);
    EXPECT_EQ(question->message, SavesState::ERASE_QUESTION);
    question->getEvent("click_button", nullptr, lang::Dynamic(), params("cancel"));
    steps(3);
    // Answering "no" is the player's own choice and not a failure, so like a cancelled dialog it
    // gives no message.
    EXPECT_TRUE(saves->messages.empty());
    EXPECT_EQ(readFile(fileOf("player_data_1")), before);

    // No dialog program: a message for both, nothing changed.
    dialogs->planned = {FakeDialogRunner::ended(platform::FileDialogRunner::Status::UNAVAILABLE, "zenity missing")};
    saves->getEvent("click_button", nullptr, lang::Dynamic(), params("download_data_1"));
    step();
    confirm(saves);
    steps(3);
    // The size is checked before each index and grows by one with each failure, since earlier
    // messages stay in the list. This also shows that the cancels above added none.
    ASSERT_EQ(saves->messages.size(), 1u);
    EXPECT_NE(saves->messages[0]->text.find("zenity missing"), std::string::npos);
    dialogs->planned = {FakeDialogRunner::ended(platform::FileDialogRunner::Status::UNAVAILABLE, "zenity missing")};
    saves->getEvent("click_button", nullptr, lang::Dynamic(), params("upload_data_1"));
    step();
    confirm(saves);
    steps(3);
    ASSERT_EQ(saves->messages.size(), 2u);
    EXPECT_NE(saves->messages[1]->text.find("zenity missing"), std::string::npos);

    // A write that fails is reported.
    dialogs->planned = {FakeDialogRunner::chosen(storage + "/no/such/folder/out.txt")};
    saves->getEvent("click_button", nullptr, lang::Dynamic(), params("download_data_1"));
    step();
    confirm(saves);
    steps(3);
    ASSERT_EQ(saves->messages.size(), 3u);
    // The file's folder does not exist, so the export fails on writing although the dialog itself
    // succeeded. The message then starts with the save wording and not with the dialog's.
    EXPECT_EQ(saves->messages[2]->text.rfind("Could not save the file: ", 0), 0u);
    EXPECT_EQ(readFile(fileOf("player_data_1")), before);
    // Each failure is logged; a dialog that could not open names no file,
    // not the one chosen before it.
    EXPECT_EQ(logCount("menus: the export to a file not chosen failed (zenity missing)"), 1);
    EXPECT_EQ(logCount("menus: the import of a file not chosen failed (zenity missing)"), 1);
    EXPECT_EQ(logCount("menus: the export to " + storage + "/no/such/folder/out.txt failed ("), 1);
}

// A failed export or import is logged with the file's path and the reason;
// on screen its message keeps to one line, the path shortened in its
// middle.
TEST_F(SavesStateTest, FailedExportsAndImportsAreLoggedAndTheirMessagesFitOneLine) {
    writeSlot("player_data_1", lang::Dynamic(text(record())));
    auto saves = openSlots(true);
    // The run of 80 letters makes the path too long for one line of the screen, so the message has
    // to be shortened. The missing folder makes both the export and the import fail.
    const std::string folder = storage + "/" + std::string(80, 'f') + "/no such folder";
    struct Case {
        const char* label;
        bool isImport;
        std::string path;
        std::string shownStart;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"export into a missing folder", false, folder + "/out.txt", "Could not save the file: ",
         "No such file or directory"},
        {"import of a missing file", true, folder + "/in.txt", "Could not load save file: ", "no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        log.clear();
        std::string shown;
        if (c.isImport) {
            shown = import(saves, "1", c.path);
        } else {
            const std::size_t before = saves->messages.size();
            dialogs->planned = {FakeDialogRunner::chosen(c.path)};
            saves->getEvent("click_button", nullptr, lang::Dynamic(), params("download_data_1"));
            step();
            confirm(saves);
            steps(3);
            ASSERT_EQ(saves->messages.size(), before + 1);
            shown = saves->messages.back()->text;
        }
        ASSERT_FALSE(saves->messages.empty()) << shown;
        EXPECT_EQ(saves->messages.back()->textField->numLines(), 1) << shown;
        // The first four characters of the path must still follow the message's opening words, and
        // the last four, ".txt", are looked for below. Together with the broken run of 80 letters
        // this shows that the cut falls in the middle.
        EXPECT_EQ(shown.rfind(c.shownStart + storage.substr(0, 4), 0), 0u) << shown;
        EXPECT_NE(shown.find("..."), std::string::npos) << shown;
        EXPECT_EQ(shown.find(std::string(80, 'f')), std::string::npos) << "the middle left out: " << shown;
        EXPECT_NE(shown.find(c.path.substr(c.path.size() - 4)), std::string::npos) << "the end kept: " << shown;
        // The log, unlike the screen, names the path whole, so a maintainer can still find the
        // file after the message has been shortened.
        ASSERT_EQ(logCount(c.path), 1);
        EXPECT_EQ(logCount(c.reason), 1);
        EXPECT_EQ(logCount(c.isImport ? "menus: the import of " + c.path : "menus: the export to " + c.path), 1);
    }
}

// A slot whose record is refused is kept as it is: the exit write, which
// writes every other save read in the session again, leaves its file
// alone (bytes, mode and all), and once a new game has set the file aside
// the refused record does not come back under the slot's name.
TEST_F(SavesStateTest, TheExitWriteLeavesARefusedSlotAlone) {
    writeSlot("player_data_1", lang::Dynamic(text(record({{"x", -400}}))));
    writeSlot("player_data_2", lang::Dynamic(text(record())));
    const std::string refused = fileOf("player_data_1"), readable = fileOf("player_data_2");
    // Both files are given mode 0644, while a save written by the game ends up as 0600. A rewrite
    // then shows in the mode even when the bytes come out the same.
    for (const auto& file : {refused, readable}) ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    const FileState before = fileState(refused);
    // Drops what writing the two slots left in memory, so the exit write below can act only on
    // what the screen itself reads.
    platform::SharedObject::forgetAll();

    auto saves = openSlots(false);
    ASSERT_EQ(label(*saves, "1"), "Save Slot 1 ( unreadable )");
    platform::SharedObject::flushAllOnExit();
    // The readable slot is the control: its changed mode proves that the exit write really ran, so
    // the untouched refused file means it was skipped and not that nothing was written.
    EXPECT_TRUE(fileState(refused) == before) << "not written again";
    EXPECT_EQ(fileState(readable).mode, 0600u) << "a readable save read in the session is written again";

    saves->getEvent("click_button", button(*saves, "save_slot_1"), lang::Dynamic(), params("1"));
    step();
    confirm(saves);
    EXPECT_EQ(readFile(refused + ".bad"), before.bytes);
    platform::SharedObject::flushAllOnExit();
    // After the question the old file lives on only under its ".bad" name. A second exit write
    // must not bring the slot's file back from a record still held in memory.
    EXPECT_FALSE(exists(refused)) << "the refused record is not written back";
    steps(12);
}

TEST_F(SavesStateTest, ImportKeepsOnlyAnUnreadableSlotsFileAside) {
    writeSlot("player_data_1", lang::Dynamic(text(record())));
    std::filesystem::create_directories(saveDir);
    std::ofstream(fileOf("player_data_2"), std::ios::binary) << "not a save at all";
    auto saves = openSlots(true);
    EXPECT_EQ(label(*saves, "2"), "Save Slot 2 ( unreadable )");
    // The clock of 42 differs from that of the stored record, so a time of "00:00:42" can only
    // come from the imported text.
    const std::string incoming = text(record({{"clock", 42}}));
    const std::string path = writeFile("in.txt", incoming);
    for (const char* slot : {"1", "2"}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(import(saves, slot, path), SavesState::LOADED);
        EXPECT_EQ(slotValue(std::string("player_data_") + slot), lang::Dynamic(incoming));
        EXPECT_EQ(clockText(*saves, slot), "00:00:42");
    }
    EXPECT_FALSE(exists(fileOf("player_data_1") + ".bad")) << "a readable slot is simply replaced";
    EXPECT_EQ(readFile(fileOf("player_data_2") + ".bad"), "not a save at all");
}

TEST_F(SavesStateTest, EveryOverwriteOfAnUnreadableSlotKeepsItsFileUnderAFreeName) {
    // A slot's file set aside earlier, a link planted at the next name and
    // the file it leads to: all stay as they are, the slot's file takes the
    // first free name.
    struct Case {
        const char* label;
        bool import;          // else a new game after the question
        std::string content;  // the slot file's bytes
    };
    const std::vector<Case> cases = {
        {"new game over a file that cannot be read", false, "not a save at all"},
        {"new game over a refused record", false, ""},
        {"import over a file that cannot be read", true, "not a save at all"},
        {"import over a refused record", true, ""},
    };
    const std::string incoming = text(record({{"clock", 42}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        platform::SharedObject::forgetAll();
        std::filesystem::remove_all(saveDir);
        // Empty content stands for a refused record: the slot is written as a proper save whose x
        // is -400. Otherwise the raw bytes are put in the file, which then cannot be read as a
        // save.
        if (c.content.empty()) {
            writeSlot("player_data_2", lang::Dynamic(text(record({{"x", -400}}))));
        } else {
            std::filesystem::create_directories(saveDir);
            std::ofstream(fileOf("player_data_2"), std::ios::binary) << c.content;
        }
        const std::string original = readFile(fileOf("player_data_2"));
        const std::string file = fileOf("player_data_2");
        // With ".bad" taken by a file and ".bad.2" by a link, the first free name is ".bad.3". A
        // set-aside that followed the link would overwrite outside.txt, so its content is checked
        // at the end.
        std::ofstream(file + ".bad", std::ios::binary) << "set aside before";
        const std::string outside = writeFile("outside.txt", "not the game's");
        std::filesystem::remove(file + ".bad.2");
        std::filesystem::create_symlink(outside, file + ".bad.2");

        log.clear();
        auto saves = openSlots(c.import);
        ASSERT_EQ(label(*saves, "2"), "Save Slot 2 ( unreadable )");
        EXPECT_EQ(logCount("player_data_2"), 1) << "the screen's read";
        if (c.import) {
            EXPECT_EQ(import(saves, "2", writeFile("in.txt", incoming)), SavesState::LOADED);
            EXPECT_EQ(slotValue("player_data_2"), lang::Dynamic(incoming));
        } else {
            saves->getEvent("click_button", button(*saves, "save_slot_2"), lang::Dynamic(), params("2"));
            step();
            confirm(saves);
            EXPECT_EQ(option("save_slot"), lang::Dynamic("player_data_2"));
            // The two ways part here: a new game only sets the old file aside and leaves the slot
            // without one, while an import writes the new record in its place.
            EXPECT_FALSE(exists(file)) << "the new game starts the slot afresh";
        }
        EXPECT_EQ(readFile(file + ".bad.3"), original);
        EXPECT_EQ(logCount("menus: save slot player_data_2 is unreadable"), 1);
        EXPECT_EQ(logCount("player_data_2"), 2) << "the screen's read and the set-aside, one line each";
        EXPECT_EQ(readFile(file + ".bad"), "set aside before");
        EXPECT_TRUE(std::filesystem::is_symlink(file + ".bad.2"));
        EXPECT_EQ(std::filesystem::read_symlink(file + ".bad.2"), outside);
        EXPECT_EQ(readFile(outside), "not the game's");
        // Lets a new game's change of state finish before the next case clears the save folder.
        steps(12);
    }
}

TEST_F(SavesStateTest, AnUnreadableSlotThatCannotBeSetAsideIsNotOverwritten) {
    std::filesystem::create_directories(saveDir);
    const std::string file = fileOf("player_data_2");
    std::ofstream(file, std::ios::binary) << "not a save at all";
    // Every name a set-aside may take is taken.
    std::ofstream(file + ".bad", std::ios::binary) << "0";
    // The numbering starts at 2 because the first set-aside has no number. With ".bad" and
    // ".bad.2" up to MAX_SET_ASIDE in place, no name is left for the slot's file.
    for (int n = 2; n <= platform::SharedObject::MAX_SET_ASIDE; ++n)
        std::ofstream(file + ".bad." + std::to_string(n), std::ios::binary) << n;

    auto saves = openSlots(false);
    saves->getEvent("click_button", button(*saves, "save_slot_2"), lang::Dynamic(), params("2"));
    step();
    confirm(saves);
    steps(12);
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(saves->subState, nullptr);
    // When the file cannot be kept, the new game is given up even though the player confirmed it:
    // no state starts, the question closes and a message says that the slot was kept.
    ASSERT_EQ(saves->messages.size(), 1u);
    EXPECT_EQ(saves->messages[0]->text, SavesState::KEPT);
    EXPECT_EQ(readFile(file), "not a save at all");
    // The option is still not a string, so it was never set. Choosing the slot has to wait until
    // its file has been set aside.
    EXPECT_FALSE(option("save_slot").isString()) << "the slot is not chosen";

    EXPECT_EQ(import(saves, "2", writeFile("in.txt", text(record()))), SavesState::KEPT_IMPORT);
    EXPECT_EQ(readFile(file), "not a save at all");
    // An earlier set-aside file is not sacrificed to make room either.
    EXPECT_EQ(readFile(file + ".bad"), "0");
}

TEST_F(SavesStateTest, AFailedImportWriteIsReportedAndMemoryKeepsTheOldRecord) {
    const std::string old = text(record());
    writeSlot("player_data_2", lang::Dynamic(old));
    // A binding held open keeps the slot's record in memory; a non-empty
    // folder where the file goes makes the write fail.
    auto holder = lang::make<PxSave>();
    // Bound while the file still exists, so the record is in memory before the file is removed
    // below. The order matters: a binding made afterwards would find no record to keep.
    ASSERT_TRUE(holder->bind("player_data_2"));
    std::filesystem::remove(fileOf("player_data_2"));
    std::filesystem::create_directories(fileOf("player_data_2") + "/inside");
    auto saves = openSlots(true);
    const std::string message = import(saves, "2", writeFile("new.txt", text(record({{"clock", 7}}))));
    EXPECT_NE(message, SavesState::LOADED);
    EXPECT_EQ(message.rfind("Could not load save file: ", 0), 0u) << message;
    // The holder sees the slot's data as the game does. It must still give the old record, because
    // a failed write that left the new one in memory could have it saved later.
    EXPECT_EQ(holder->data.field("player"), lang::Dynamic(old));
    holder->destroy();
}

TEST_F(SavesStateTest, HostEntryOnlyDuringAnImport) {
    writeSlot("player_data_1", lang::Dynamic(text(record())));
    const std::string before = readFile(fileOf("player_data_1"));
    auto saves = openSlots(true);
    // A valid record, yet nothing happens, because no slot is waiting for an import. The host's
    // entry point cannot change a save on its own.
    saves->callFromJava(text(record({{"clock", 9}})));
    EXPECT_TRUE(saves->messages.empty());
    EXPECT_EQ(readFile(fileOf("player_data_1")), before);

    // Set by hand in place of the questions and the dialog, so that the calls below count as part
    // of an import into slot 1.
    saves->uploading_save_id = "player_data_1";
    // This text decodes to a record with only x and clock, so it fails the check and gives the
    // general message. The "q" after it does not decode at all and keeps the decoder's own words.
    saves->callFromJava("oy1:xi16y5:clocki5g");
    ASSERT_EQ(saves->messages.size(), 1u);
    EXPECT_EQ(saves->messages[0]->text, SavesState::CORRUPTED);
    saves->callFromJava("q");
    ASSERT_EQ(saves->messages.size(), 2u);
    EXPECT_NE(saves->messages[1]->text, SavesState::CORRUPTED) << "a decoding error keeps its own text";
    EXPECT_EQ(readFile(fileOf("player_data_1")), before);
    // The slot is not set again before this call, so a refused text leaves the import open and a
    // good one may still follow.
    saves->callFromJava(text(record({{"clock", 9}})));
    EXPECT_EQ(saves->messages.back()->text, SavesState::LOADED);
    EXPECT_EQ(clockText(*saves, "1"), "00:00:09");
}

TEST_F(SavesStateTest, ResultMessageFadesInAndOut) {
    auto saves = openSlots(true);
    saves->showMessage("hello");
    auto message = saves->messages.back();
    EXPECT_DOUBLE_EQ(message->y, PxG::height * 0.5 + 30);
    // Read before any step, so this is the value the fade starts from. After 30 steps the message
    // is fully visible, and after 150 more, 180 in all or three seconds, it has faded out again.
    EXPECT_DOUBLE_EQ(message->alpha, 0);
    steps(30);  // 0.5 s
    EXPECT_DOUBLE_EQ(message->alpha, 1);
    steps(150);  // 3 s
    EXPECT_DOUBLE_EQ(message->alpha, 0);
}

}  // namespace
