#pragma once

#include "lang/Dynamic.h"
#include "source/play/SaveRecordCheck.h"

#include <optional>
#include <string>

// What the menus read of the three save slots, always through the shared
// record check: a slot is empty, holds a record that passed the check, or
// is unreadable (its file cannot be bound, its text does not decode, or the
// record fails the check). The level the records are checked against is read
// once from the level file; tests give their own.
class SlotRecords {
public:
    SlotRecords() = delete;

    static constexpr const char* LEVEL_ID = "assets/data/map.tmx";

    enum class State { EMPTY, RECORD, UNREADABLE };
    struct Slot {
        State state = State::EMPTY;
        // The checked record (RECORD only).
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
    // Moves an unreadable slot's file aside to "<file>.bad" before it is
    // overwritten: an unbindable file through PxSave::erase, a readable file
    // with a refused record by a copy. True when something was kept aside.
    static bool setAside(const std::string& slot);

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
