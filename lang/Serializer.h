#pragma once

#include "lang/Dynamic.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lang {

// Writes a value as the compact ASCII text of save files and stored progress
// records (read back by `Unserializer`). Every string goes through a string
// table, so a repeated string costs a short back-reference. Records and class
// instances keep their field order; floats print with 15 significant digits.
// Errors (a function value, nesting deeper than MAX_DEPTH, a cycle) raise a
// lang::Exception carrying a text; the text written so far must then not be
// used.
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
    // The deepest nesting of containers that is written (and read back); a
    // deeper value, or a cycle, raises an error instead of exhausting the
    // stack.
    static constexpr int MAX_DEPTH = 256;

    Serializer();

    bool useCache;
    bool useEnumIndex;

    // Appends the text of `value`.
    void serialize(const Dynamic& value);
    // The text written so far.
    const std::string& toString() const { return _buf; }

    // The text of one value, written by a fresh writer.
    static std::string run(const Dynamic& value);

    // The number text of a float: "%.15g" ("0.5", "1e+21", "1e-05").
    static std::string floatText(double v);

private:
    void serializeString(const std::string& s);
    bool serializeRef(const Dynamic& value);
    void serializeFields(const Dynamic& object);
    void serializeFloat(double v);
    void enter();
    void leave() { --_depth; }

    std::string _buf;
    std::vector<Dynamic> _cache;
    std::unordered_map<std::string, int> _shash;
    int _scount = 0;
    int _depth = 0;
};

}  // namespace lang
