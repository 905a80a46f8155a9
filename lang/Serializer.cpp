/*
 * Turns a dynamic value into text by recursive descent: serialize() switches on the type, appends
 * a tag letter and payload to _buf, and calls itself for nested values. Strings go through a table
 * and, with useCache on, containers go through an object cache; the text refers to both by index,
 * so insertion order is part of the format. The budget is charged along the way, and check() turns
 * a passed bound into an exception. open() and close() must pair up around a container's contents.
 * Buffer and tables persist between serialize() calls, so values written by one writer share them.
 */
#include "lang/Serializer.h"

#include "lang/ClassInfo.h"
#include "lang/ClassRegistry.h"
#include "lang/Exception.h"
#include "lang/Object.h"
#include "lang/Reflect.h"
#include "lang/Std.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace lang {

bool Serializer::USE_CACHE = false;
bool Serializer::USE_ENUM_INDEX = false;

namespace {

// Whether a byte is an unreserved ASCII character (written as it is).
constexpr std::array<bool, 256> UNRESERVED = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[static_cast<std::size_t>(c)] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                             (c >= '0' && c <= '9') || c == '!' || c == '\'' || c == '(' ||
                                             c == ')' || c == '*' || c == '-' || c == '.' || c == '_';
    return table;
}();

// The length of `s` percent-encoded.
std::size_t encodedSize(const std::string& s) {
    std::size_t n = s.size();
    // An escaped byte takes three characters instead of one, hence the extra 2: "a b" becomes
    // "a%20b", 3 + 2 = 5.
    for (unsigned char c : s) n += UNRESERVED[c] ? 0 : 2;
    return n;
}

// Appends `s` to `out`, percent-encoding every byte that is not an
// unreserved ASCII character; `size` is encodedSize(s).
void appendEncoded(std::string& out, const std::string& s, std::size_t size) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    const std::size_t at = out.size();
    // Grows the buffer once and then writes through a raw pointer, so `size` must be exact: too
    // small writes past the end, too large leaves zero bytes in the text.
    out.resize(at + size);
    char* p = out.data() + at;
    for (unsigned char c : s) {
        if (UNRESERVED[c]) {
            *p++ = static_cast<char>(c);
        } else {
            *p++ = '%';
            *p++ = HEX[c >> 4];
            *p++ = HEX[c & 15];
        }
    }
}

// Appends the decimal text of `v`.
template <class T>
void appendNumber(std::string& out, T v) {
    // Room for any 64-bit integer with its sign (at most 20 characters), so the conversion's error
    // code needs no test.
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr);
}

}  // namespace

// The static switches are copied here; changing them later affects new writers, not this one.
Serializer::Serializer() : useCache(USE_CACHE), useEnumIndex(USE_ENUM_INDEX) {}

std::string Serializer::run(const Dynamic& value) {
    Serializer s;
    s.serialize(value);
    return s._buf;
}

std::string Serializer::floatText(double v) {
    char buf[64];
    // At 15 digits the sum 0.1 + 0.2 prints as "0.3", so a double may read back slightly
    // different. The longest result is far below 64 characters.
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    return std::string(buf, res.ptr);
}

void Serializer::refuse(SerialBudget::Over over) const {
    const SerialLimits& limits = _budget.limits();
    switch (over) {
        case SerialBudget::Over::NOTHING: break;
        case SerialBudget::Over::VALUES:
            throw Exception("Cannot serialize: more than " + std::to_string(limits.maxValues) + " values");
        case SerialBudget::Over::STRING_BYTES:
            throw Exception("Cannot serialize: more than " + std::to_string(limits.maxStringBytes) +
                            " bytes of string data");
        case SerialBudget::Over::OBJECT_MAP_ENTRIES:
            throw Exception("Cannot serialize: more than " + std::to_string(limits.maxObjectMapEntries) +
                            " object-keyed map entries");
        case SerialBudget::Over::DEPTH:
            throw Exception("Cannot serialize: nesting deeper than " + std::to_string(limits.maxDepth) +
                            " (or a value that contains itself)");
        case SerialBudget::Over::MEMORY:
            throw Exception("Cannot serialize: the values would take more than " +
                            std::to_string(limits.maxMemoryBytes) + " bytes once read");
    }
    throw Exception("Cannot serialize: no bound passed");  // check() calls this only for a bound passed
}

Serializer::Open Serializer::open(const Dynamic& value, bool cached) {
    // The index is the slot that the push_back below fills. Taking it before the contents are
    // written gives the container a lower index than anything cached inside it. The maximum value
    // stands for "not cached".
    Open o{cached ? _cache.size() : std::numeric_limits<std::size_t>::max(), {}};
    check(_budget.open(o.mark));
    // Entered as incomplete, which is how serializeRef() recognises a container met again inside
    // itself.
    if (cached) _cache.push_back({value, false, {}});
    return o;
}

SerialBudget::Held Serializer::close(const Open& o) {
    SerialBudget::Held held = _budget.close(o.mark);
    if (o.cacheIndex != std::numeric_limits<std::size_t>::max()) {
        // Reached by index, not by a kept reference: caching nested values may have reallocated
        // the vector since open().
        _cache[o.cacheIndex].complete = true;
        _cache[o.cacheIndex].held = held;
    }
    return held;
}

void Serializer::serializeString(const std::string& s) {
    auto it = _shash.find(s);
    if (it != _shash.end()) {
        // A repeat is charged its full read-back size, although the text grows by just a few
        // characters.
        check(_budget.addStringBytes(_ssize[static_cast<std::size_t>(it->second)]));
        _buf += 'R';
        _buf += std::to_string(it->second);
        return;
    }
    // The reader repairs broken UTF-8, which may lengthen the string.
    bool ascii = std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // ASCII text reads back at its own size. Otherwise the repaired size counts: one broken byte
    // becomes U+FFFD, which takes three bytes.
    std::size_t readBack = ascii ? s.size() : Std::repairUtf8(s).size();
    check(_budget.addTableString(readBack));
    // _scount and _ssize advance together, so the number kept in _shash is also the position in
    // _ssize. Writing "hi" twice with a new writer gives "y2:hi" and then "R0".
    _shash.emplace(s, _scount++);
    _ssize.push_back(readBack);
    // The length written is that of the encoded text, not of the original: "a b" gives "y5:a%20b".
    const std::size_t size = encodedSize(s);
    _buf += 'y';
    appendNumber(_buf, size);
    _buf += ':';
    appendEncoded(_buf, s, size);
}

void Serializer::serializeName(const std::string& s) {
    // serializeString() charges bytes but no value. Strings that come through serialize() are
    // counted there; keys and names skip it, so they are counted here.
    check(_budget.addValues(1));
    serializeString(s);
}

bool Serializer::serializeRef(const Dynamic& value) {
    const void* id = value.identity();
    // A linear search, so the cost of writing grows with the number of cached values. The position
    // found is the number written after 'r'.
    for (std::size_t i = 0; i < _cache.size(); ++i) {
        const CacheEntry& e = _cache[i];
        if (e.value.identity() != id || e.value.type() != value.type()) continue;
        // Still incomplete means the container is being written further up the call stack. With
        // the cache off this test is not made, and such a value recurses until the budget refuses
        // it.
        if (!e.complete) throw Exception("Cannot serialize a value that contains itself");
        // The reference is charged what the value held when first written, so sharing a large
        // value many times still counts towards the bounds.
        check(_budget.repeat(e.held));
        _buf += 'r';
        _buf += std::to_string(i);
        return true;
    }
    return false;
}

void Serializer::serializeFloat(double v) {
    // NaN and the infinities have their own letters; without these tests they would fall through
    // to floatText() and leave words such as "nan" in the text.
    if (std::isnan(v)) {
        _buf += 'k';
    } else if (std::isinf(v)) {
        _buf += v < 0 ? 'm' : 'p';
    } else if (v == std::floor(v) && v >= -1 && v <= 255) {
        // Whole numbers from -1 to 255 use the integer form, so they no longer show that they were
        // floats: 3.0 gives "i3", while 256.0 gives "d256" and 0.5 gives "d0.5". Negative zero
        // becomes 'z' and loses its sign.
        int i = static_cast<int>(v);
        if (i == 0) {
            _buf += 'z';
        } else {
            _buf += 'i';
            appendNumber(_buf, i);
        }
    } else {
        _buf += 'd';
        _buf += floatText(v);
    }
}

void Serializer::serializeFields(const Dynamic& object) {
    if (object.isObject()) {
        for (const auto& [name, value] : object.asObject()->fields()) {
            serializeName(name);
            serialize(value);
        }
    } else {
        const Object& o = *object.asInstance();
        // The class information decides which fields are written and in what order; their values
        // are then fetched by name.
        for (const auto& name : o.classInfo().storedFields()) {
            serializeName(name);
            serialize(Reflect::getProperty(o, name));
        }
    }
    // No field count is written, so this letter alone marks the end.
    _buf += 'g';
}

void Serializer::serializeList(const Dynamic& v) {
    Open m = open(v, useCache);
    _buf += 'a';
    // Nulls are held back and written as a run: [1, null, null, null, 2] gives "ai1u3i2h".
    std::size_t nulls = 0;
    auto flushNulls = [&] {
        // Held-back nulls do not pass through serialize(), so their values are counted here,
        // before the run is written.
        check(_budget.addValues(nulls));
        if (nulls == 1) {
            _buf += 'n';
        } else if (nulls > 1) {
            _buf += 'u';
            appendNumber(_buf, nulls);
        }
        nulls = 0;
    };
    for (const auto& item : *v.asArray()) {
        if (item.isNull()) {
            ++nulls;
        } else {
            // The run must go out before the next item to keep the order; the call after the loop
            // writes nulls at the end of the list.
            flushNulls();
            serialize(item);
        }
    }
    flushNulls();
    _buf += 'h';
    close(m);
}

void Serializer::serialize(const Dynamic& v) {
    using T = Dynamic::Type;
    // Counts the value itself before its type is looked at; contents are counted by their own
    // calls.
    check(_budget.addValues(1));
    // Applied to classes, enumeration types, enumeration values and instances, before any of their
    // text is appended.
    auto refuseType = [&](const std::string& name) {
        if (plainDataOnly) throw Exception("Cannot serialize " + name + ": this text may hold plain data only");
    };
    switch (v.type()) {
        case T::Null: _buf += 'n'; return;
        case T::Bool: _buf += v.asBool() ? 't' : 'f'; return;
        case T::Int:
            if (v.asInt() == 0) {
                _buf += 'z';
            } else {
                _buf += 'i';
                appendNumber(_buf, v.asInt());
            }
            return;
        case T::Float: serializeFloat(v.asFloat()); return;
        case T::String: serializeString(v.asString()); return;
        case T::Object: {
            // The lookup must come before open(): once open() has cached the value, the search
            // would find that unfinished entry and report a cycle.
            if (useCache && serializeRef(v)) return;
            Open m = open(v, useCache);
            _buf += 'o';
            serializeFields(v);
            close(m);
            return;
        }
        case T::Class:
            refuseType(v.asClass()->name());
            // A class value whose name is registered as an enumeration gets the same letter as an
            // EnumType value.
            _buf += ClassRegistry::findEnum(v.asClass()->name()) ? 'B' : 'A';
            serializeName(v.asClass()->name());
            return;
        case T::EnumType:
            refuseType(v.asEnumType()->name());
            _buf += 'B';
            serializeName(v.asEnumType()->name());
            return;
        case T::Function: throw Exception("Cannot serialize function");
        case T::Array:
            if (useCache && serializeRef(v)) return;
            serializeList(v);
            return;
        case T::LinkedList: {
            if (useCache && serializeRef(v)) return;
            Open m = open(v, useCache);
            _buf += 'l';
            // Unlike arrays, nulls are not gathered into runs here: two of them give "lnnh".
            for (const auto& item : *v.asLinkedList()) serialize(item);
            _buf += 'h';
            close(m);
            return;
        }
        case T::Date: {
            double ms = v.asDate().ms;
            // The reader's range: +-100 million days around 1970.
            if (!std::isfinite(ms) || std::fabs(ms) > 8.64e15) throw Exception("Cannot serialize an invalid date");
            const SerialBudget::Mark counted = _budget.mark();
            check(_budget.addReferable());
            _buf += 'v';
            _buf += floatText(ms);
            // A date is written in full each time, without a lookup, yet it still takes a cache
            // slot and so shifts the indexes that follow. Having no contents, it is complete at
            // once.
            if (useCache) _cache.push_back({v, true, _budget.since(counted)});
            return;
        }
        case T::IntMap: {
            if (useCache && serializeRef(v)) return;
            Open m = open(v, useCache);
            _buf += 'q';
            // The colon separates a key from what precedes it, and the value's tag letter ends it:
            // {3: true} gives "q:3th".
            for (const auto& [key, value] : v.asIntMap()->entries()) {
                _buf += ':';
                _buf += std::to_string(key);
                serialize(value);
            }
            _buf += 'h';
            close(m);
            return;
        }
        case T::ObjectMap: {
            if (useCache && serializeRef(v)) return;
            Open m = open(v, useCache);
            _buf += 'M';
            for (const auto& [key, value] : v.asObjectMap()->entries()) {
                // Keys may be of any type that serialize() accepts, so they can be containers or
                // references themselves.
                serialize(key);
                serialize(value);
                check(_budget.addObjectMapEntries(1));
            }
            _buf += 'h';
            close(m);
            return;
        }
        case T::StringMap: {
            if (useCache && serializeRef(v)) return;
            Open m = open(v, useCache);
            _buf += 'b';
            for (const auto& [key, value] : v.asStringMap()->entries()) {
                // Keys share the string table with all other strings: {"a": true} gives "by1:ath"
                // when "a" is new.
                serializeName(key);
                serialize(value);
            }
            _buf += 'h';
            close(m);
            return;
        }
        case T::Bytes: {
            if (useCache && serializeRef(v)) return;
            const Bytes& b = *v.asBytes();
            const SerialBudget::Mark counted = _budget.mark();
            check(_budget.addReferable());
            // The charge is for the raw bytes, not for the longer base-64 text.
            check(_budget.addStringBytes(b.size()));
            std::size_t n = b.size();
            std::string text;
            // Rounds up to whole characters: 1, 2 and 3 bytes need 2, 3 and 4.
            text.reserve((n * 8 + 5) / 6);
            std::size_t i = 0;
            // Three bytes make four characters of 6 bits; the mask drops bits that went into the
            // previous character. Bytes 77, 97, 110 give indexes 19, 22, 5, 46, that is "TWFu".
            for (; i + 3 <= n; i += 3) {
                unsigned b1 = b[i], b2 = b[i + 1], b3 = b[i + 2];
                text += BASE64[b1 >> 2];
                text += BASE64[((b1 << 4) | (b2 >> 4)) & 63];
                text += BASE64[((b2 << 2) | (b3 >> 6)) & 63];
                text += BASE64[b3 & 63];
            }
            if (n - i == 2) {
                unsigned b1 = b[i], b2 = b[i + 1];
                text += BASE64[b1 >> 2];
                text += BASE64[((b1 << 4) | (b2 >> 4)) & 63];
                text += BASE64[(b2 << 2) & 63];
            } else if (n - i == 1) {
                // The last byte's low 2 bits are padded with zeros: 255 gives indexes 63 and 48,
                // so the whole text is "s2::w".
                unsigned b1 = b[i];
                text += BASE64[b1 >> 2];
                text += BASE64[(b1 << 4) & 63];
            }
            _buf += 's';
            _buf += std::to_string(text.size());
            _buf += ':';
            _buf += text;
            if (useCache) _cache.push_back({v, true, _budget.since(counted)});
            return;
        }
        case T::Enum: {
            const EnumValue& e = *v.asEnum();
            refuseType(e.type->name());
            // The reader refuses a value whose argument count is not the
            // constructor's.
            if (static_cast<int>(e.args.size()) != e.type->arity(e.index))
                throw Exception("Cannot serialize " + e.type->name() + "." + e.name() + " with " +
                                std::to_string(e.args.size()) + " arguments: the constructor takes " +
                                std::to_string(e.type->arity(e.index)));
            if (useCache && serializeRef(v)) return;
            // With names, a constructor Red of Color without arguments gives "wy5:Colory3:Red:0";
            // with indexes, the constructor part is a colon and its number.
            _buf += useEnumIndex ? 'j' : 'w';
            serializeName(e.type->name());
            // Opened without a cache slot, so the arguments are bracketed in the budget while the
            // value itself gets its index after them.
            Open m = open(Dynamic(), false);
            if (useEnumIndex) {
                _buf += ':';
                _buf += std::to_string(e.index);
            } else {
                serializeName(e.name());
            }
            _buf += ':';
            _buf += std::to_string(e.args.size());
            for (const auto& a : e.args) serialize(a);
            SerialBudget::Held held = close(m);
            // Cached once complete, after its arguments, as the reader does.
            if (useCache) _cache.push_back({v, true, held});
            return;
        }
        case T::Instance: {
            refuseType(v.asInstance()->classInfo().name());
            if (useCache && serializeRef(v)) return;
            _buf += 'c';
            serializeName(v.asInstance()->classInfo().name());
            // Opened after the class name, so the amount kept for later references starts with the
            // fields and leaves the name out.
            Open m = open(v, useCache);
            serializeFields(v);
            close(m);
            return;
        }
    }
    throw Exception("Cannot serialize " + v.toString());
}

}  // namespace lang
