// Feeds decoded values to the check an imported save file goes through
// (the decoder itself has its own target): every value must be accepted or
// refused with a lang::DataError, never crash, hang or leak. A record that
// passes must give the slot screen what it reads (its area and play time),
// and the slot reader's verdict on the same text must agree.
#include "lang/Exception.h"
#include "lang/Unserializer.h"
#include "source/play/SaveRecordCheck.h"
#include "source/states/SlotRecords.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

const SaveRecordCheck::Level& level() {
    static const SaveRecordCheck::Level fixed = [] {
        SaveRecordCheck::Level l;
        l.columns = 40;
        l.rows = 30;
        l.regions.push_back({0, 0, 160, 120});
        l.regions.push_back({160, 120, 160, 120});
        return l;
    }();
    return fixed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    lang::Dynamic value;
    try {
        lang::Unserializer reader{std::string_view(text)};
        lang::Unserializer::Limits limits;
        limits.maxValues = 1 << 16;
        limits.maxStringBytes = 1 << 20;
        limits.maxObjectMapEntries = 1024;
        reader.setLimits(limits);
        value = reader.unserialize();
    } catch (const lang::Exception&) {
        return 0;
    }
    bool accepted = true;
    try {
        SaveRecordCheck::check("player_data_1", value, level());
    } catch (const lang::DataError&) {
        accepted = false;
    }
    if (accepted) {
        if (!value.isObject()) std::abort();
        (void)SlotRecords::areaName(value.field("level"));
        if (SlotRecords::playTime(value.field("clock")).size() < 8) std::abort();
    }
    bool readAccepted = true;
    try {
        (void)SaveRecordCheck::read("player_data_1", lang::Dynamic(text), level());
    } catch (const lang::DataError&) {
        readAccepted = false;
    }
    // The reader has the default (larger) bounds: it accepts whatever the
    // bounded reader above decoded and the check passed.
    if (accepted && !readAccepted) std::abort();
    return 0;
}
