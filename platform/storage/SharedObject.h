#pragma once

#include "lang/ClassInfo.h"
#include "lang/Dynamic.h"
#include "lang/Exception.h"
#include "lang/Object.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {

// The error `SharedObject::getLocal` raises for a name it cannot use:
// message "Error #2134: Cannot create SharedObject.", error id 0, name "Error".
class SharedObjectError : public lang::Exception {
public:
    SharedObjectError() : lang::Exception("Error #2134: Cannot create SharedObject.") {}
    int errorID() const { return 0; }
    std::string name() const { return "Error"; }
};

// A named record that outlives the program: one ".sol" file of serialized
// text in the application storage directory. Every `getLocal` of the same
// name and local path in a run returns the same object, so all its users
// share one `data` record; the file is read once, when the object is made.
//
// Writes are atomic: the text goes to a temporary file (created anew, never
// through a link, readable by the user alone) that is synced and then
// renamed over the save, so a crash or power loss leaves either the old or
// the new file, whole. A flush never writes what the next start could not
// read back. A save file that exists but cannot be read or decoded (or is not
// a regular file) is never replaced behind the caller's back: `getLocal`
// raises a lang::DataError and the file stays as it is.
class SharedObject : public lang::Object {
    LANG_CLASS(SharedObject, lang::Object)

public:
    // Most files one save may have set aside ("<file>.bad" and
    // "<file>.bad.2" to "<file>.bad.100").
    static constexpr int MAX_SET_ASIDE = 100;

    // The saved values: a record (empty when there was no file).
    lang::Dynamic data;

    // The shared object of `name` under `localPath` (a directory level
    // between the storage directory and the name; none in this system).
    // Raises SharedObjectError when the name is empty or holds one of
    // ` ~%&\;:"',<>?#` (or a NUL), or the local path holds a ".." part.
    // Raises lang::DataError, without remembering the name, when the file
    // exists but cannot be read, is not a regular file (a FIFO is refused
    // without waiting on it), is larger than MAX_FILE_SIZE, does not decode,
    // or holds something other than a record. Logs nothing: the caller
    // decides what becomes of the file and says so.
    static std::shared_ptr<SharedObject> getLocal(const std::string& name,
                                                  const std::optional<std::string>& localPath = std::nullopt);

    // Writes `data` to the file: 0 when written or when `data` has no field
    // (the file is then left alone), 1 when writing failed (the data stays
    // in memory). A value the save reader would refuse raises the writer's
    // lang::Exception before any file operation, the old file kept: one that
    // cannot be serialized, a class instance or enumeration value (saves
    // hold plain data), a text past the reader's bounds (SerialLimits) or
    // larger than MAX_FILE_SIZE.
    int flush();
    // As `flush`, but the file is written on the save writer's thread
    // (SaveWriter): the text is made, and a value the reader would refuse
    // raised, here and now; the call returns without waiting for the disk.
    // The file is written atomically and synced like any other, with the
    // text of the moment of the call. A failure is logged at the writer's
    // next use on this thread; the data stays in memory, for the next
    // flush or the exit write. Every later flush, read and removal of this
    // save waits for the write first. 0 when handed over or when `data`
    // has no field, 1 when there is no storage directory.
    int flushInBackground();

    // Empties the record (the same record every user holds) and deletes the
    // file. False when the file exists and cannot be removed.
    [[nodiscard]] bool clear();

    // The file of a save: storage directory + "/" + localPath + "/" + the
    // name with "//" collapsed, outer slashes dropped, and each directory
    // level prefixed with "#" ("levels/one" -> "#levels/one") + ".sol",
    // with every run of slashes in the result made one.
    static std::string getPath(const std::string& localPath, const std::string& name);

    // Moves an unreadable save file aside so that the next `getLocal` of the
    // name starts empty while the player's old file is kept: to
    // "<file>.bad", or, when that exists, to the first free "<file>.bad.N"
    // (N from 2 to MAX_SET_ASIDE). A file set aside before is never
    // replaced. False when there is nothing to move, every name is taken or
    // the rename fails (which is logged with its reason); the file then
    // stays where it is. A move that succeeds is the caller's to report:
    // `movedTo`, when given, receives the file's new path.
    [[nodiscard]] static bool setAside(const std::string& name,
                                       const std::optional<std::string>& localPath = std::nullopt,
                                       std::string* movedTo = nullptr);

    // The exit hook: flushes every shared object opened in this run, in the
    // order they were opened, but those kept as read (`keepAsRead`);
    // failures are logged and the others still written. The application
    // calls it from its exit event; a direct process exit skips it.
    static void flushAllOnExit();

    // Keeps the file of the save of that name, when it is open, as it was
    // read: the exit write leaves it alone until a flush of the save writes
    // it again. For a save whose content the game refuses (a progress
    // record its check turns down): the player's file stays byte for byte,
    // mode included, for them to recover. Nothing is read or raised for a
    // save that is not open.
    static void keepAsRead(const std::string& name, const std::optional<std::string>& localPath = std::nullopt);
    bool keptAsRead() const { return _keptAsRead; }

    // Forgets every open shared object without writing it (tests only).
    static void forgetAll();

    const std::string& localPath() const { return _localPath; }
    const std::string& name() const { return _name; }

    static constexpr std::size_t MAX_FILE_SIZE = std::size_t(16) << 20;

protected:
    SharedObject() = default;
    void init(const std::string& name, const std::string& localPath);

private:
    // The text a flush writes, or none when `data` has no field; raises
    // what the save reader would refuse.
    std::optional<std::string> textToWrite() const;
    std::string _localPath;
    std::string _name;
    bool _keptAsRead = false;
};

}  // namespace platform
