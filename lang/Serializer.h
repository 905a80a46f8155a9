#pragma once

#include "lang/Dynamic.h"
#include "lang/SerialBudget.h"
#include "lang/SerialLimits.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lang {

// Writes a value as the compact ASCII text of save files and stored progress
// records (read back by `Unserializer`). Every string goes through a string
// table, so a repeated string costs a short back-reference. Records and class
// instances keep their field order; floats print with 15 significant digits.
//
// The writer applies the reader's bounds (`SerialLimits`, counted the same
// way), so every text it produces reads back. Errors (a function value, a
// value that contains itself, a text past a bound) raise a lang::Exception
// carrying a text; the text written so far must then not be used.
class Serializer {
public:
    // Write repeated objects as references ("r"). Off in this system.
    static bool USE_CACHE;
    // Write enumeration constructors by index ("j") instead of by name. Off.
    static bool USE_ENUM_INDEX;
    // The byte-buffer alphabet: standard base-64 with "%" and ":" in place of
    // "+" and "/", no padding.
    static constexpr std::string_view BASE64 =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789%:";
    // The deepest nesting of containers that is written (and read back).
    static constexpr int MAX_DEPTH = SerialLimits{}.maxDepth;

    Serializer();

    bool useCache;
    bool useEnumIndex;
    // Refuse class instances, classes and enumeration values, as the reader
    // of outside texts does: set for texts read back without a trusted
    // resolver (save files).
    bool plainDataOnly = false;

    // Bounds of the text (the reader's defaults unless changed).
    void setLimits(const SerialLimits& limits) { _budget.setLimits(limits); }

    // Appends the text of `value`.
    void serialize(const Dynamic& value);
    // The text written so far.
    const std::string& toString() const { return _buf; }

    // The text of one value, written by a fresh writer.
    static std::string run(const Dynamic& value);

    // The number text of a float: "%.15g" ("0.5", "1e+21", "1e-05").
    static std::string floatText(double v);

private:
    // A container being written: its place in the object cache (none when
    // not cached) and the counters where it started.
    struct Open {
        std::size_t cacheIndex;
        SerialBudget::Mark mark;
    };
    struct CacheEntry {
        Dynamic value;
        bool complete = false;
        SerialBudget::Held held;
    };

    void serializeString(const std::string& s);
    // A string the reader reads as a value of its own: a key or a name.
    void serializeName(const std::string& s);
    bool serializeRef(const Dynamic& value);
    void serializeFields(const Dynamic& object);
    void serializeFloat(double v);
    void serializeList(const Dynamic& v);
    // Raises the writer's error for a bound passed.
    void check(SerialBudget::Over over) const {
        if (over != SerialBudget::Over::NOTHING) refuse(over);
    }
    [[noreturn]] void refuse(SerialBudget::Over over) const;
    Open open(const Dynamic& value, bool cached);
    SerialBudget::Held close(const Open& open);

    std::string _buf;
    std::vector<CacheEntry> _cache;
    std::unordered_map<std::string, int> _shash;
    // Bytes each string of the table reads back as, by index.
    std::vector<std::size_t> _ssize;
    int _scount = 0;
    SerialBudget _budget;
};

}  // namespace lang
