#pragma once

#include "lang/Dynamic.h"
#include "lang/SerialBudget.h"
#include "lang/SerialLimits.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lang {

class ClassInfo;
class EnumInfo;

// Reads the text written by `Serializer` back into values: the first value
// of the text (whatever follows it is ignored), one `unserialize` call per
// value.
//
// Texts from outside (save files, imported saves, stored progress strings)
// are the normal input, so the reader is safe on any text by default:
// - it creates no class instance, class or enumeration by name unless a
//   resolver that allows it is installed (`registryResolver()`); the default
//   resolver refuses with an error naming the type;
// - nesting depth, the number of values and the amount of string data are
//   bounded (`SerialLimits`, which the writer applies too), references ("r")
//   may only point to objects already complete, so no text makes a cycle, a
//   stack overflow or an unbounded allocation;
// - an enumeration value must carry as many arguments as its constructor
//   takes.
// Every problem raises a lang::Exception carrying a text, such as
// "Invalid char Z at position 0" or "Invalid string length".
class Unserializer {
public:
    // Finds a class or enumeration by full dotted name; null when unknown.
    // A resolver may also raise an error to refuse a name.
    class Resolver {
    public:
        virtual ~Resolver() = default;
        virtual const ClassInfo* resolveClass(const std::string& name) const = 0;
        virtual const EnumInfo* resolveEnum(const std::string& name) const = 0;
    };

    // The bounds of one text, shared with the writer.
    using Limits = SerialLimits;

    // The resolver every new reader starts with: it refuses every class and
    // enumeration name ("Class x.Y refused: ...").
    static std::shared_ptr<const Resolver> DEFAULT_RESOLVER();
    // Looks names up in lang::ClassRegistry: for texts the program wrote
    // itself and keeps in memory. Instances are made with ClassInfo::create.
    static std::shared_ptr<const Resolver> registryResolver();

    static constexpr std::string_view BASE64 =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789%:";

    // A reader at position 0 of `text` (UTF-8; positions count characters).
    explicit Unserializer(std::string_view text);

    // Null installs a resolver that finds nothing ("Class not found x.Y").
    void setResolver(std::shared_ptr<const Resolver> resolver);
    void setLimits(const Limits& limits) { _budget.setLimits(limits); }

    // The next value of the text.
    Dynamic unserialize();
    // Index of the next character to read.
    std::size_t position() const { return _pos; }

    // The first value of `text`, read with the default resolver and limits.
    static Dynamic run(std::string_view text);

private:
    struct CacheEntry {
        Dynamic value;
        bool complete = false;
        SerialBudget::Held held;
    };
    // A container being read: its place in the object cache (none when not
    // cached) and the counters where it started.
    struct Open {
        std::size_t cacheIndex;
        SerialBudget::Mark mark;
    };

    char32_t get(std::size_t i) const { return i < _buf.size() ? _buf[i] : 0; }
    bool atEnd(std::size_t i) const { return i >= _buf.size(); }
    std::int32_t readDigits();
    double readFloat();
    std::string readString(std::size_t length);
    std::string readName();
    void unserializeObject(const Dynamic& object);
    Dynamic unserializeEnum(const EnumInfo& type, const std::string& constructor);
    Dynamic readDate();

    // Raises the reader's error for a bound passed.
    void check(SerialBudget::Over over) const;
    Open openContainer(const Dynamic& value, bool cached);
    SerialBudget::Held closeContainer(const Open& open);
    [[noreturn]] void fail(const std::string& message) const;

    std::u32string _buf;
    std::size_t _pos = 0;
    std::vector<CacheEntry> _cache;
    std::vector<std::string> _scache;
    std::shared_ptr<const Resolver> _resolver;
    SerialBudget _budget;
    int _calls = 0;
};

}  // namespace lang
