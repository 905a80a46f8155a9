// Feeds arbitrary text to the import of a save file as the game runs it
// (SlotRecords::imported: the UTF-8 check, the decoder with the game's own
// bounds, the shared record check) against the largest level the game
// plays, so that the costliest records (a whole wall grid of the largest
// map) are reached: every text must be accepted or refused (null, or the
// decoder's lang::Exception), never crash, hang or leak. A record that
// passes must give the slot screen what it reads (its area and play time),
// and the slot reader's verdict on the same text must agree.
#include "lang/Exception.h"
#include "platform/app/Log.h"
#include "platform/system/FileReference.h"
#include "source/play/SaveRecordCheck.h"
#include "source/states/SlotRecords.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using Level = SaveRecordCheck::Level;

// The largest map the game takes: MAX_SIDE columns and as many rows as
// MAX_CELLS allows, with a region over all of it and a small one.
const Level& largestLevel() {
    static const Level fixed = [] {
        Level l;
        l.columns = Level::MAX_SIDE;
        l.rows = static_cast<std::int32_t>(Level::MAX_CELLS / Level::MAX_SIDE);
        l.regions.push_back({0, 0, l.columns * 8, l.rows * 8});
        l.regions.push_back({160, 120, 160, 120});
        return l;
    }();
    return fixed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // What the import reads of a chosen file at most.
    if (size > platform::FileReference::MAX_LOAD_BYTES) return 0;
    static const bool once = [] {
        platform::Log::setSink([](const std::string&) {});
        SlotRecords::setLevel(largestLevel());
        return true;
    }();
    (void)once;
    const std::string text(reinterpret_cast<const char*>(data), size);
    lang::Dynamic value;
    try {
        value = SlotRecords::imported("player_data_1", text, "the fuzzer's input");
    } catch (const lang::Exception&) {
        return 0;
    }
    if (value.isNull()) return 0;
    if (!value.isObject()) std::abort();
    (void)SlotRecords::areaName(value.field("level"));
    if (SlotRecords::playTime(value.field("clock")).size() < 8) std::abort();
    try {
        (void)SaveRecordCheck::read("player_data_1", lang::Dynamic(text), largestLevel());
    } catch (const lang::DataError&) {
        std::abort();
    }
    return 0;
}
