#include "platform/storage/SharedObject.h"

#include "lang/Serializer.h"
#include "lang/Unserializer.h"
#include "platform/assets/FileInput.h"
#include "platform/app/Log.h"
#include "platform/storage/FileOutput.h"
#include "platform/storage/SaveWriter.h"
#include "platform/storage/Storage.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

LANG_DEFINE_CLASS(SharedObject, "platform.SharedObject", nullptr)

namespace {

// The open shared objects by key (local path + "/" + name), in opening order.
struct SaveTable {
    std::vector<std::pair<std::string, std::shared_ptr<SharedObject>>> entries;
    std::unordered_map<std::string, std::size_t> index;
};

SaveTable& saveTable() {
    static SaveTable t;
    return t;
}

// The table's key of a save: the local path as given (absent differs from
// "") + "/" + name.
std::string tableKey(const std::string& name, const std::optional<std::string>& localPath) {
    return (localPath ? "=" + *localPath : std::string("-")) + "/" + name;
}

bool validName(const std::string& name) {
    static const std::string refused(" ~%&\\;:\"',<>?#\0", 15);
    return !name.empty() && name.find_first_of(refused) == std::string::npos;
}

bool validLocalPath(const std::string& localPath) {
    if (localPath.find('\0') != std::string::npos) return false;
    std::size_t start = 0;
    while (start <= localPath.size()) {
        std::size_t end = localPath.find_first_of("/\\", start);
        if (end == std::string::npos) end = localPath.size();
        if (localPath.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    std::size_t at = 0;
    while ((at = s.find(from, at)) != std::string::npos) {
        s.replace(at, from.size(), to);
        at += to.size();
    }
    return s;
}

bool exists(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0;
}

std::string directoryPart(const std::string& path) {
    std::size_t at = path.find_last_of("/\\");
    return at == std::string::npos ? "" : path.substr(0, at);
}

// Creates every missing directory of `directory`, from the root down.
bool makeDirectories(const std::string& directory) {
    std::string path = replaceAll(directory, "\\", "/");
    std::string built = !path.empty() && path[0] == '/' ? "/" : "";
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (!built.empty() && built != "/") built += "/";
        built += part;
        if (!exists(built) && ::mkdir(built.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// Renames `from` to `to` only when nothing exists at `to`; false with errno
// EEXIST when something does. A file system that cannot refuse to replace
// in the rename itself gets a hard link at the free name instead.
bool moveToFreeName(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

bool hasFields(const lang::Dynamic& data) {
    if (data.isObject()) return data.asObject()->size() > 0;
    if (data.isInstance()) return !data.asInstance()->classInfo().storedFields().empty();
    return false;
}

// Writes a save file whole (its directory made first) as a new temporary
// file readable by the user alone, synced, then renamed over the save:
// empty on success, else the log line that says what failed and what
// becomes of the data. Touches nothing but the file system, so the save
// writer's thread runs it.
std::string writeSaveFile(const std::string& path, const std::string& text) {
    std::string dir = directoryPart(path);
    if (!dir.empty() && !exists(dir) && !makeDirectories(dir))
        return "save: cannot create " + dir + ": " + std::strerror(errno) +
               "; the data stays in memory and is written again at the next flush or at exit";
    FileOutput::Options output;
    output.mode = 0600;
    output.temporary = path + ".tmp";
    std::string error = FileOutput::replace(path, text, output);
    if (!error.empty())
        return "save: cannot write " + path + ": " + error +
               "; the data stays in memory and is written again at the next flush or at exit";
    return "";
}

std::string describe(const lang::Dynamic& v) {
    switch (v.type()) {
        case lang::Dynamic::Type::Null: return "null";
        case lang::Dynamic::Type::Array: return "a list";
        case lang::Dynamic::Type::String: return "a string";
        case lang::Dynamic::Type::Int:
        case lang::Dynamic::Type::Float: return "a number";
        case lang::Dynamic::Type::Bool: return "a boolean";
        default: return "a value of another kind";
    }
}

}  // namespace

void SharedObject::init(const std::string& name, const std::string& localPath) {
    Super::init();
    data = lang::Dynamic::object();
    _localPath = localPath;
    _name = name;
}

std::string SharedObject::getPath(const std::string& localPath, const std::string& name) {
    std::string prefix = Storage::applicationStorageDirectory() + "/" + localPath + "/";
    std::string n = replaceAll(replaceAll(name, "//", "/"), "//", "/");
    if (!n.empty() && n.front() == '/') n.erase(0, 1);
    if (!n.empty() && n.back() == '/') n.pop_back();
    if (n.find('/') != std::string::npos) {
        std::string mapped;
        std::size_t start = 0;
        while (true) {
            std::size_t end = n.find('/', start);
            if (end == std::string::npos) {
                mapped += n.substr(start);
                break;
            }
            mapped += "#" + n.substr(start, end - start) + "/";
            start = end + 1;
        }
        n = mapped;
    }
    // The parts are joined with "/" whether or not they end with one: runs
    // of slashes become one, so a path shown to the player is clean (the
    // file is the same either way).
    std::string path = prefix + n + ".sol";
    path.erase(std::unique(path.begin(), path.end(), [](char a, char b) { return a == '/' && b == '/'; }),
               path.end());
    return path;
}

std::shared_ptr<SharedObject> SharedObject::getLocal(const std::string& name,
                                                     const std::optional<std::string>& localPath) {
    if (!validName(name) || (localPath && !validLocalPath(*localPath))) throw SharedObjectError();
    std::string local = localPath.value_or("");
    std::string key = tableKey(name, localPath);
    SaveTable& t = saveTable();
    auto found = t.index.find(key);
    if (found != t.index.end()) return t.entries[found->second].second;

    auto so = lang::make<SharedObject>(name, local);
    if (!Storage::applicationStorageDirectory().empty()) {
        std::string path = getPath(local, name);
        SaveWriter::settle(path);
        if (exists(path)) {
            std::string text;
            try {
                text = FileInput::read(path, MAX_FILE_SIZE, "a save");
                if (!text.empty()) {
                    lang::Unserializer reader(text);  // plain data only, bounded
                    lang::Dynamic value;
                    try {
                        value = reader.unserialize();
                    } catch (const lang::DataError&) {
                        throw;
                    } catch (const lang::Exception& e) {
                        throw lang::DataError(path, "character " + std::to_string(reader.position()), e.what());
                    }
                    if (!value.isObject())
                        throw lang::DataError(path, "character 0", "holds " + describe(value) + ", a record is required");
                    so->data = value;
                }
            } catch (const lang::DataError&) {
                // The caller decides what becomes of the file and says so:
                // nothing is logged here.
                throw;
            }
        }
    }
    t.index.emplace(key, t.entries.size());
    t.entries.emplace_back(key, so);
    return so;
}

std::optional<std::string> SharedObject::textToWrite() const {
    if (!hasFields(data)) return std::nullopt;
    // The reader of save files takes plain data only, within its bounds and
    // the file size: a text it would refuse is not written at all.
    lang::Serializer writer;
    writer.plainDataOnly = true;
    writer.serialize(data);
    std::string text = writer.toString();
    if (text.size() > MAX_FILE_SIZE)
        throw lang::Exception("Cannot save \"" + _name + "\": its text is " + std::to_string(text.size()) +
                              " bytes, more than the " + std::to_string(MAX_FILE_SIZE) + " a save file may hold");
    return text;
}

int SharedObject::flush() {
    std::optional<std::string> text = textToWrite();
    if (!text) return 0;
    const std::string& storage = Storage::applicationStorageDirectory();
    std::string path = getPath(_localPath, _name);
    if (storage.empty()) {
        Log::warn("save: no storage directory, \"" + _name + "\" is not written; its data stays in memory");
        return 1;
    }
    // An older text still being written in the background must not land
    // after this one.
    SaveWriter::settle(path);
    _keptAsRead = false;
    std::string failure = writeSaveFile(path, *text);
    if (!failure.empty()) {
        Log::warn(failure);
        return 1;
    }
    return 0;
}

int SharedObject::flushInBackground() {
    std::optional<std::string> text = textToWrite();
    if (!text) return 0;
    if (Storage::applicationStorageDirectory().empty()) {
        Log::warn("save: no storage directory, \"" + _name + "\" is not written; its data stays in memory");
        return 1;
    }
    std::string path = getPath(_localPath, _name);
    _keptAsRead = false;
    SaveWriter::post(path, [path, text = std::move(*text)] { return writeSaveFile(path, text); });
    return 0;
}

bool SharedObject::clear() {
    if (data.isObject()) {
        auto& record = *data.asObject();
        while (record.size() > 0) {
            std::string last = record.fields().back().first;
            record.remove(last);
        }
    } else {
        data = lang::Dynamic::object();
    }
    if (Storage::applicationStorageDirectory().empty()) return true;
    std::string path = getPath(_localPath, _name);
    SaveWriter::settle(path);
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        Log::warn("save: cannot delete " + path + ": " + std::strerror(errno) + "; the file stays");
        return false;
    }
    return true;
}

bool SharedObject::setAside(const std::string& name, const std::optional<std::string>& localPath,
                            std::string* movedTo) {
    if (!validName(name) || (localPath && !validLocalPath(*localPath))) return false;
    if (Storage::applicationStorageDirectory().empty()) return false;
    std::string path = getPath(localPath.value_or(""), name);
    SaveWriter::settle(path);
    if (!exists(path)) return false;
    for (int number = 1; number <= MAX_SET_ASIDE; ++number) {
        const std::string target = path + ".bad" + (number == 1 ? "" : "." + std::to_string(number));
        if (moveToFreeName(path, target)) {
            if (movedTo) *movedTo = target;
            return true;
        }
        if (errno != EEXIST) {
            Log::warn("save: cannot move " + path + " aside: " + std::strerror(errno) + "; it stays where it is");
            return false;
        }
    }
    Log::warn("save: cannot move " + path + " aside: " + std::to_string(MAX_SET_ASIDE) +
              " files set aside before it are kept already; it stays where it is");
    return false;
}

void SharedObject::flushAllOnExit() {
    // Background writes end first (also those of saves forgotten since).
    SaveWriter::settleAll();
    // Index-based: a flush may not open more, but stay safe if one does.
    auto& entries = saveTable().entries;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto so = entries[i].second;
        if (so->_keptAsRead) continue;
        try {
            (void)so->flush();
        } catch (const std::exception& e) {
            Log::error("save: \"" + so->name() + "\" not written at exit: " + e.what());
        }
    }
}

void SharedObject::keepAsRead(const std::string& name, const std::optional<std::string>& localPath) {
    SaveTable& t = saveTable();
    auto found = t.index.find(tableKey(name, localPath));
    if (found != t.index.end()) t.entries[found->second].second->_keptAsRead = true;
}

void SharedObject::forgetAll() {
    saveTable().entries.clear();
    saveTable().index.clear();
}

}  // namespace platform
