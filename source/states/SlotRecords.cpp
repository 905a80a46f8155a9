#include "source/states/SlotRecords.h"

#include "lang/Exception.h"
#include "lang/Object.h"
#include "lang/Unserializer.h"
#include "platform/app/Log.h"
#include "platform/storage/SharedObject.h"
#include "pxl/util/PxSave.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace slot_records {

// The level as read once: its facts, or why it cannot be used.
struct LevelRead {
    bool done = false;
    std::optional<SaveRecordCheck::Level> level;
    std::string error;
};

LevelRead& cachedLevel() {
    static LevelRead read;
    return read;
}

// Valid UTF-8: no stray continuation bytes, no overlong forms, no
// surrogates, nothing above U+10FFFF.
bool validUtf8(const std::string& text) {
    std::size_t i = 0, n = text.size();
    while (i < n) {
        auto c = static_cast<unsigned char>(text[i]);
        std::size_t len;
        char32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > n) return false;
        for (std::size_t k = 1; k < len; ++k) {
            auto d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000)) return false;
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

// The slot's content, its unreadable state logged only when `log` is set.
SlotRecords::Slot readSlot(const std::string& slot, bool log) {
    using State = SlotRecords::State;
    SlotRecords::Slot result;
    auto save = lang::make<PxSave>();
    if (!save->bind(slot)) {
        result.state = State::UNREADABLE;
        result.unbindable = true;
        result.reason = save->bindError;
        if (log)
            platform::Log::warn("menus: save slot " + slot + " cannot be read (" + save->bindError +
                                "); it is shown as unreadable and kept as it is");
        return result;
    }
    lang::Dynamic stored = save->data.field(SaveRecordCheck::RECORD_FIELD);
    save->destroy();
    if (stored.isNull()) return result;
    const SaveRecordCheck::Level* level = SlotRecords::level();
    if (!level) {
        // The level's fault, logged once: the record is left alone, its
        // file too.
        result.state = State::UNCHECKED;
        result.reason = SlotRecords::levelError();
        platform::SharedObject::keepAsRead(slot);
        return result;
    }
    try {
        result.record = SaveRecordCheck::read(slot, stored, *level);
        SaveRecordCheck::upgrade(result.record);
        result.text = stored.asString();
        result.state = State::RECORD;
    } catch (const lang::Exception& e) {
        result.state = State::UNREADABLE;
        result.record = lang::Dynamic();
        result.reason = e.what();
        platform::SharedObject::keepAsRead(slot);
        if (log)
            platform::Log::warn("menus: save slot " + slot + " holds a record that is refused (" + result.reason +
                                "); it is shown as unreadable and kept as it is");
    }
    return result;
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

const SaveRecordCheck::Level* SlotRecords::level() {
    auto& cached = slot_records::cachedLevel();
    if (!cached.done) {
        cached.done = true;
        try {
            cached.level = SaveRecordCheck::Level::read(LEVEL_ID);
        } catch (const lang::Exception& e) {
            // Without the level no record can be checked and no game played:
            // the saves are left as they are.
            cached.error = e.what();
            platform::Log::error("menus: the level cannot be read (" + cached.error +
                                 "); the game cannot be played, and no save is checked or changed");
        }
    }
    return cached.level ? &*cached.level : nullptr;
}

std::string SlotRecords::levelError() {
    return level() ? std::string() : slot_records::cachedLevel().error;
}

void SlotRecords::setLevel(std::optional<SaveRecordCheck::Level> level) {
    auto& cached = slot_records::cachedLevel();
    cached = {};
    cached.done = level.has_value();
    cached.level = std::move(level);
}

SlotRecords::Slot SlotRecords::read(const std::string& slot) { return slot_records::readSlot(slot, true); }

bool SlotRecords::setAsideIfUnreadable(const std::string& slot) {
    const Slot content = slot_records::readSlot(slot, false);
    if (content.state == State::UNCHECKED) {
        platform::Log::warn("menus: save slot " + slot + " cannot be checked (" + content.reason +
                            "); it is not overwritten");
        return false;
    }
    if (content.state != State::UNREADABLE) return true;
    // A refused record that is only in memory (its file gone meanwhile)
    // leaves nothing on disk to keep.
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(platform::SharedObject::getPath("", slot), error)))
        return true;
    std::string movedTo;
    if (!platform::SharedObject::setAside(slot, std::nullopt, &movedTo)) {
        platform::Log::warn("menus: save slot " + slot + " is unreadable (" + content.reason +
                            ") and could not be set aside; it is not overwritten");
        return false;
    }
    platform::Log::warn("menus: save slot " + slot + " is unreadable (" + content.reason + "); its file was kept as " +
                        movedTo + " before it is overwritten");
    return true;
}

lang::Dynamic SlotRecords::imported(const std::string& slot, const std::string& text, const std::string& source) {
    auto refuse = [&](const std::string& reason) {
        platform::Log::warn("menus: the imported save file " + source + " is refused (" + reason + "); " + slot +
                            " is not changed");
    };
    if (!slot_records::validUtf8(text)) {
        refuse("its text is not UTF-8");
        return lang::Dynamic();
    }
    const SaveRecordCheck::Level* checkedAgainst = level();
    if (!checkedAgainst) {
        refuse("the level cannot be read to check it: " + levelError());
        return lang::Dynamic();
    }
    lang::Dynamic record;
    try {
        record = lang::Unserializer::run(text);
    } catch (const lang::Exception& e) {
        // The decoder's own error goes on to the caller.
        refuse(std::string("its text does not decode: ") + e.what());
        throw;
    }
    try {
        SaveRecordCheck::check(slot, record, *checkedAgainst);
    } catch (const lang::DataError& e) {
        refuse(e.what());
        return lang::Dynamic();
    }
    return record;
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
