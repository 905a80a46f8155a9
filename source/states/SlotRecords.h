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
// never lost: before anything overwrites it, its file is set aside.
class SlotRecords {
public:
    SlotRecords() = delete;

    static constexpr const char* LEVEL_ID = "assets/data/map.tmx";

    enum class State { EMPTY, RECORD, UNREADABLE };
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
    // be moved: the caller then leaves the slot alone.
    static bool setAsideIfUnreadable(const std::string& slot);

    // The record of an imported file's text for `slot`: the decoded record
    // when the text is UTF-8 and the record passes the check; null when it
    // is refused (not UTF-8, or refused by the check, which is logged). A
    // text that does not decode raises the decoder's lang::Exception.
    static lang::Dynamic imported(const std::string& slot, const std::string& text);

    // The play time of a record's `clock` (seconds): hours, minutes and
    // seconds, each at least two digits, joined by ":". Not a finite
    // non-negative number: 00:00:00.
    static std::string playTime(const lang::Dynamic& clock);
    // The area of a region name: the part before the first "_" (the whole
    // name without one); empty for a value that is no text.
    static std::string areaName(const lang::Dynamic& level);

    // The level records are checked against.
    static const SaveRecordCheck::Level& level();
    // Replaces it (tests); nullopt reads the level file again next time.
    static void setLevel(std::optional<SaveRecordCheck::Level> level);
};
