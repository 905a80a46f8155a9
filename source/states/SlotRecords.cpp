#include "source/states/SlotRecords.h"

#include "lang/Exception.h"
#include "lang/Object.h"
#include "platform/app/Log.h"
#include "platform/storage/SharedObject.h"
#include "pxl/util/PxSave.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace slot_records {

std::optional<SaveRecordCheck::Level>& cachedLevel() {
    static std::optional<SaveRecordCheck::Level> level;
    return level;
}

// A whole non-negative number in decimal, left-padded to two digits (any
// size: a huge play time keeps every digit).
std::string twoDigits(double v) {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    std::string s = buf;
    return s.size() < 2 ? "0" + s : s;
}

}  // namespace slot_records

const SaveRecordCheck::Level& SlotRecords::level() {
    auto& cached = slot_records::cachedLevel();
    if (!cached) {
        try {
            cached = SaveRecordCheck::Level::read(LEVEL_ID);
        } catch (const lang::Exception& e) {
            // Without the level no record can be checked: every one is then
            // refused, and none is changed.
            platform::Log::error(std::string("menus: the level cannot be read (") + e.what() +
                                 "); save records cannot be checked and are shown as unreadable");
            cached = SaveRecordCheck::Level{};
        }
    }
    return *cached;
}

void SlotRecords::setLevel(std::optional<SaveRecordCheck::Level> level) { slot_records::cachedLevel() = std::move(level); }

SlotRecords::Slot SlotRecords::read(const std::string& slot) {
    Slot result;
    auto save = lang::make<PxSave>();
    if (!save->bind(slot)) {
        result.state = State::UNREADABLE;
        result.unbindable = true;
        result.reason = save->bindError;
        platform::Log::warn("menus: save slot " + slot + " cannot be read (" + save->bindError +
                            "); it is shown as unreadable and kept as it is");
        return result;
    }
    lang::Dynamic stored = save->data.field(SaveRecordCheck::RECORD_FIELD);
    save->destroy();
    if (stored.isNull()) return result;
    try {
        result.record = SaveRecordCheck::read(slot, stored, level());
        result.text = stored.asString();
        result.state = State::RECORD;
    } catch (const lang::Exception& e) {
        result.state = State::UNREADABLE;
        result.record = lang::Dynamic();
        result.reason = e.what();
        platform::Log::warn("menus: save slot " + slot + " holds a record that is refused (" + result.reason +
                            "); it is shown as unreadable and kept as it is");
    }
    return result;
}

bool SlotRecords::setAside(const std::string& slot) {
    auto save = lang::make<PxSave>();
    if (!save->bind(slot)) {
        bool moved = save->erase();
        if (moved) platform::Log::warn("menus: save slot " + slot + " was moved aside to its \".bad\" file");
        return moved;
    }
    save->destroy();
    const std::string file = platform::SharedObject::getPath("", slot);
    std::error_code error;
    std::filesystem::copy_file(file, file + ".bad", std::filesystem::copy_options::overwrite_existing, error);
    if (error) {
        platform::Log::warn("menus: save slot " + slot + " could not be copied aside (" + error.message() + ")");
        return false;
    }
    platform::Log::warn("menus: save slot " + slot + " was copied aside to " + file + ".bad");
    return true;
}

std::string SlotRecords::playTime(const lang::Dynamic& clock) {
    double t = clock.isNumber() ? clock.asFloat() : 0;
    if (!std::isfinite(t) || t < 0) t = 0;
    double hours = std::floor(t / 3600);
    double minutes = std::floor(std::fmod(t, 3600) / 60);
    double seconds = std::floor(std::fmod(t, 60));
    return slot_records::twoDigits(hours) + ":" + slot_records::twoDigits(minutes) + ":" +
           slot_records::twoDigits(seconds);
}

std::string SlotRecords::areaName(const lang::Dynamic& level) {
    if (!level.isString()) return "";
    const std::string& name = level.asString();
    return name.substr(0, name.find('_'));
}
