#pragma once

#include "lang/ClassInfo.h"
#include "lang/Dynamic.h"
#include "lang/Function.h"
#include "lang/Object.h"
#include "pxl/util/IPxDestroyable.h"
#include "pxl/util/PxSaveStatus.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {
class SharedObject;
}

// A named record of values that outlives the program. Bind it to a name,
// read and write the fields of `data`, flush it to disk. Every save object
// bound to one name shares one record; every record opened in a run is
// written again by the application's exit event.
class PxSave : public lang::Object, public IPxDestroyable {
    LANG_CLASS(PxSave, lang::Object)

public:
    // Called with true when the flush succeeded.
    using OnComplete = lang::Func<void(bool)>;

    // While bound: the shared record itself (not a copy). Null while unbound;
    // writing a field then raises a lang::Exception saying the save is not
    // bound.
    lang::Dynamic data = unboundData();
    // The name given to the last `bind`; null after a failed bind or `destroy`.
    lang::Dynamic name;
    // The local path given to the last `bind` (a string or null).
    lang::Dynamic path;
    // Why the last `bind` failed: "Error #2134: Cannot create SharedObject."
    // for a name that cannot be used, or the read error of a save file that
    // exists but cannot be read or decoded (file, place, problem). Empty
    // after a successful bind.
    std::string bindError;

    // Drops any previous binding without writing, then binds to the save of
    // that name. False, leaving the object unbound, for an invalid name and
    // for a save file that cannot be read or decoded: that file is kept
    // as it is (see `erase`), never replaced by an empty record.
    [[nodiscard]] bool bind(const std::string& name, const lang::Dynamic& path = lang::Dynamic());

    // Writes the whole record (not when it has no field). True when written
    // or nothing to write; false when unbound (the callback is then not
    // called) or when writing failed (the record keeps its values for a later
    // flush or the exit write). `minFileSize` is not used. A value that cannot
    // be serialized raises the serializer's error; nothing is written then.
    [[nodiscard]] bool flush(int minFileSize = 0, OnComplete onComplete = nullptr);
    // Writes the whole record as `flush` does, but without waiting for the
    // disk: the text is made now (a value that cannot be serialized raises
    // here) and the file is written on the platform's save writer thread,
    // atomically and synced. True when handed over or nothing to write;
    // false when unbound or there is no storage directory. A failed write
    // is logged later and the record kept for the next flush or the exit
    // write. Every later flush, bind and erase of the save waits for it.
    [[nodiscard]] bool flushInBackground();
    // `flush`, then unbind (after the callback). The record lives on in the
    // shared save and is written again at exit.
    [[nodiscard]] bool close(int minFileSize = 0, OnComplete onComplete = nullptr);

    // Bound: empties the shared record and deletes the save file. Unbound
    // after a bind that failed on an unreadable file: moves that file aside
    // to "<file>.bad" (or "<file>.bad.2" and on, never over a file set aside
    // before) so that the next bind starts empty while the player's old
    // file is kept; `setAsidePath` then names where it went. False when
    // there was nothing to do or it failed.
    [[nodiscard]] bool erase();
    // The path the last `erase` moved an unreadable save file to; empty when
    // it moved none.
    std::string setAsidePath;

    // Unbinds without writing: data, name, path and the callback become null.
    void destroy() override;

    bool isBound() const { return checkBinding(); }

protected:
    PxSave() = default;
    void init() { Super::init(); }

private:
    static lang::Dynamic unboundData() { return lang::Dynamic::nullBecause("the save is not bound"); }
    bool checkBinding() const;
    bool onDone(PxSaveStatus status);

    std::shared_ptr<platform::SharedObject> _sharedObject;
    OnComplete _onComplete;
    bool _closeRequested = false;
    // Name and local path of the file the last bind could not read.
    std::optional<std::pair<std::string, std::optional<std::string>>> _unreadable;
};
