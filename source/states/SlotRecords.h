#pragma once

#include "lang/Dynamic.h"
#include "source/play/SaveRecordCheck.h"

#include <optional>
#include <string>

// What the menus read of the three save slots, always through the shared
// record check: a slot is empty, holds a record that passed the check, or
// is unreadable (its file cannot be bound, its text does not decode, or the
// record fails the check). The level the records are checked against is read
// once from the level file; tests give their own. An unreadable slot is
// never lost: before anything overwrites it, its file is set aside, and a
// refused record's file is not written again at exit. Without a usable
// level no record can be checked: a slot that holds one is then unchecked,
// neither continued nor overwritten, and nothing is blamed on it.
class SlotRecords {
public:
    SlotRecords() = delete;

    static constexpr const char* LEVEL_ID = "assets/data/map.tmx";

    // UNCHECKED: the slot holds a record, but the level cannot be read, so
    // it was not checked.
    enum class State { EMPTY, RECORD, UNREADABLE, UNCHECKED };
    struct Slot {
        State state = State::EMPTY;
        // The checked record (RECORD only), in the current form (an old
        // record upgraded in memory, the slot unchanged).
        lang::Dynamic record;
        // The stored `player` text (RECORD only).
        std::string text;
        // Why the slot is unreadable.
        std::string reason;
        // The save file itself could not be bound.
        bool unbindable = false;
    };

    // The slot's content; an unreadable slot is logged once with its reason.
    static Slot read(const std::string& slot);
    // To be called before a slot is overwritten (a new game in it, an
    // import): when the slot is unreadable now, its file is moved aside
    // through the save files' numbered set-aside ("<file>.bad", else the
    // first free "<file>.bad.N"; never over an earlier one, never through a
    // link), whether it cannot be bound or holds a record the check refuses.
    // True when the slot may be overwritten: it is empty or readable, or its
    // file is kept aside now. False, with a log line, when the file could not
    // be moved or the slot is unchecked: the caller then leaves the slot
    // alone.
    static bool setAsideIfUnreadable(const std::string& slot);

    // The record of an imported file's text for `slot`: the decoded record
    // when the text is UTF-8 and the record passes the check; null when it
    // is refused (not UTF-8, refused by the check, or no level to check it
    // against). A text that does not decode raises the decoder's
    // lang::Exception. Every refusal is logged with `source` (the file's
    // path) and its reason.
    static lang::Dynamic imported(const std::string& slot, const std::string& text, const std::string& source);

    // The play time of a record's `clock` (seconds): hours, minutes and
    // seconds, each at least two digits, joined by ":". Not a finite
    // non-negative number: 00:00:00.
    static std::string playTime(const lang::Dynamic& clock);
    // The area of a region name: the part before the first "_" (the whole
    // name without one); empty for a value that is no text.
    static std::string areaName(const lang::Dynamic& level);

    // The level records are checked against, read from LEVEL_ID on first
    // use; null when that level cannot be used (levelError says why; logged
    // once): the game cannot be played then.
    static const SaveRecordCheck::Level* level();
    // Why the level cannot be used; empty when it can.
    static std::string levelError();
    // Replaces it (tests); nullopt reads the level file again next time.
    static void setLevel(std::optional<SaveRecordCheck::Level> level);
};
