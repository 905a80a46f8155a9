/*
 * Turns a tagged text back into Dynamic values by recursive descent: unserialize takes one
 * character as the tag of a value, and containers, field keys and type names call it again for
 * their parts. Strings and referable values go into two separate tables in the order they are
 * read, and the tags "R" and "r" index those tables by number, so the moment of each push is part
 * of the format. Type names go through the installed resolver, which therefore has to be set
 * before the value naming them is read. Growth is reported to the budget along the way, and check
 * turns a passed bound into an exception.
 */
#include "lang/Unserializer.h"

#include "lang/ClassInfo.h"
#include "lang/ClassRegistry.h"
#include "lang/Exception.h"
#include "lang/Reflect.h"
#include "lang/Std.h"

#include <cmath>
#include <ctime>
#include <limits>
#include <unordered_map>

namespace lang {
namespace {

// Refuses every class and enumeration: the reader of outside texts makes
// plain data only.
class RefusingResolver : public Unserializer::Resolver {
public:
    const ClassInfo* resolveClass(const std::string& name) const override {
        throw Exception("Class " + Std::shorten(name) + " refused: this text may hold plain data only");
    }
    const EnumInfo* resolveEnum(const std::string& name) const override {
        throw Exception("Enum " + Std::shorten(name) + " refused: this text may hold plain data only");
    }
};

// Passes names on to the registry. A null answer is not an error here: unserialize tests for it
// and raises the "not found" message itself.
class RegistryResolver : public Unserializer::Resolver {
public:
    const ClassInfo* resolveClass(const std::string& name) const override { return ClassRegistry::findClass(name); }
    const EnumInfo* resolveEnum(const std::string& name) const override { return ClassRegistry::findEnum(name); }
};

// Stands in for a missing resolver, so that unserialize can call through _resolver without testing
// the pointer first.
class NullResolver : public Unserializer::Resolver {
public:
    const ClassInfo* resolveClass(const std::string&) const override { return nullptr; }
    const EnumInfo* resolveEnum(const std::string&) const override { return nullptr; }
};

// One hexadecimal digit in either case. Any other character counts as 0 instead of raising an
// error, so "%G1" decodes to the byte 1.
int hexValue(char32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    return 0;
}

// The position of a character in the BASE64 alphabet, computed from ranges: 'a' is 26, '0' is 52.
// The last two places belong to '%' and ':'. A character outside the alphabet gives 0, the same as
// 'A'.
int base64Value(char32_t c) {
    if (c >= 'A' && c <= 'Z') return static_cast<int>(c - 'A');
    if (c >= 'a' && c <= 'z') return static_cast<int>(c - 'a' + 26);
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0' + 52);
    if (c == '%') return 62;
    if (c == ':') return 63;
    return 0;
}

// Compares code points directly because the standard isdigit accepts only unsigned char values and
// EOF, while _buf may hold any code point.
bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }

}  // namespace

// One instance serves every reader. It has no state and is handed out as const, so sharing it
// between readers changes nothing for them.
std::shared_ptr<const Unserializer::Resolver> Unserializer::DEFAULT_RESOLVER() {
    static const auto r = std::make_shared<RefusingResolver>();
    return r;
}

std::shared_ptr<const Unserializer::Resolver> Unserializer::registryResolver() {
    static const auto r = std::make_shared<RegistryResolver>();
    return r;
}

// The whole text is decoded once, up front. From then on _pos and the lengths in the text count
// code points, and looking at a character is a plain index.
Unserializer::Unserializer(std::string_view text) : _buf(Std::decodeUtf8(text)), _resolver(DEFAULT_RESOLVER()) {}

// Keeps _resolver non-null whatever is passed in; the tags that name types rely on that.
void Unserializer::setResolver(std::shared_ptr<const Resolver> resolver) {
    static const auto none = std::make_shared<NullResolver>();
    _resolver = resolver ? std::move(resolver) : none;
}

// The reader is a temporary, so both reference tables and the budget counters start empty for each
// call.
Dynamic Unserializer::run(std::string_view text) { return Unserializer(text).unserialize(); }

void Unserializer::fail(const std::string& message) const { throw Exception(message); }

// Every budget call returns an Over value that is passed straight in here, so a bound is enforced
// at the moment it is crossed. The cases need no break because fail never returns. The position in
// the message is where reading stood when the bound was noticed, usually just after the tag or
// count responsible.
void Unserializer::check(SerialBudget::Over over) const {
    const SerialLimits& limits = _budget.limits();
    std::string at = " at position " + std::to_string(_pos);
    switch (over) {
        case SerialBudget::Over::NOTHING: return;
        case SerialBudget::Over::VALUES: fail("Too many values (more than " + std::to_string(limits.maxValues) + ")" + at);
        case SerialBudget::Over::STRING_BYTES:
            fail("Too much string data (more than " + std::to_string(limits.maxStringBytes) + " bytes)" + at);
        case SerialBudget::Over::OBJECT_MAP_ENTRIES:
            // Object keys are looked up one by one; bounding the entries keeps
            // that quadratic work small.
            fail("Too many object-keyed map entries (more than " + std::to_string(limits.maxObjectMapEntries) + ")" +
                 at);
        case SerialBudget::Over::DEPTH: fail("Nesting deeper than " + std::to_string(limits.maxDepth) + at);
        case SerialBudget::Over::MEMORY:
            fail("Too much memory (the values would take more than " + std::to_string(limits.maxMemoryBytes) +
                 " bytes once read)" + at);
    }
}

// Starts a container in the budget and, when cached, reserves its reference number before its
// contents are read. An outer list therefore gets a lower number than the lists inside it. The
// index is kept instead of a pointer because nested values push to _cache and may move its
// storage. The largest size_t marks a container without an entry.
Unserializer::Open Unserializer::openContainer(const Dynamic& value, bool cached) {
    Open o{cached ? _cache.size() : std::numeric_limits<std::size_t>::max(), {}};
    check(_budget.open(o.mark));
    if (cached) _cache.push_back({value, false, {}});
    return o;
}

// Ends what openContainer began and must run after the last child is read. Only now does the entry
// become a valid target for "r", with the held counts that each later reference is charged for.
SerialBudget::Held Unserializer::closeContainer(const Open& o) {
    SerialBudget::Held held = _budget.close(o.mark);
    if (o.cacheIndex != std::numeric_limits<std::size_t>::max()) {
        _cache[o.cacheIndex].complete = true;
        _cache[o.cacheIndex].held = held;
    }
    return held;
}

// Reads an optional leading '-' and decimal digits, and stops at the first other character without
// consuming it: "12:ab" gives 12 and leaves ':' next. With no digits the result is 0. A '-' after
// the first place ends the number.
std::int32_t Unserializer::readDigits() {
    // Counted in 64 bits and refused once past the 32-bit range: a number
    // the writer cannot have written never wraps into another one.
    constexpr std::int64_t LIMIT = std::int64_t(1) << 31;
    std::int64_t k = 0;
    bool negative = false;
    std::size_t start = _pos;
    while (!atEnd(_pos)) {
        char32_t c = get(_pos);
        if (c == '-') {
            if (_pos != start) break;
            negative = true;
            ++_pos;
            continue;
        }
        if (!isDigit(c)) break;
        k = k * 10 + static_cast<std::int64_t>(c - '0');
        // The magnitude 2147483648 is allowed only with a minus sign, since INT32_MIN has no
        // positive counterpart. Testing after each digit keeps k far from the 64-bit limit however
        // many digits follow.
        if (k > LIMIT || (k == LIMIT && !negative))
            fail("Integer out of range at position " + std::to_string(start) + ": allowed -2147483648 to 2147483647");
        ++_pos;
    }
    return static_cast<std::int32_t>(negative ? -k : k);
}

// Collects the whole run of characters that may belong to a number and then lets parseFloat take
// the longest number at its start. The position moves past the full run, even where parseFloat
// stops earlier. An empty run gives NaN.
double Unserializer::readFloat() {
    std::string text;
    while (!atEnd(_pos)) {
        char32_t c = get(_pos);
        if (!(c == '+' || c == ',' || c == '-' || c == '.' || c == '/' || isDigit(c) || c == 'E' || c == 'e')) break;
        text += static_cast<char>(c);
        ++_pos;
    }
    return Std::parseFloat(text);
}

// URL-decodes `length` characters at the position ("+" is a space, "%XX" a
// byte; a character above 127 standing unencoded becomes "?").
std::string Unserializer::readString(std::size_t length) {
    // The length counts encoded characters, so the result can be shorter: the 5 characters "a%20b"
    // become the 3 bytes "a b". The caller has already checked that they all lie inside _buf,
    // which is why the indexing below has no test.
    std::string bytes;
    bytes.reserve(length);
    bool high = false;
    std::size_t end = _pos + length;
    for (std::size_t i = _pos; i < end;) {
        char32_t c = _buf[i];
        if (c == '+') {
            bytes += ' ';
            ++i;
        } else if (c == '%' && i + 2 < end) {
            // Reached only when both hexadecimal digits lie before the end of this string. A '%'
            // closer to the end is kept as a plain character, so the escape never reads into the
            // next value.
            int b = hexValue(_buf[i + 1]) * 16 + hexValue(_buf[i + 2]);
            high = high || b >= 128;
            bytes += static_cast<char>(b);
            i += 3;
        } else {
            bytes += c < 128 ? static_cast<char>(c) : '?';
            ++i;
        }
    }
    _pos = end;
    // Decoded bytes above 127 are UTF-8; broken sequences are repaired so
    // that every string value is valid UTF-8.
    if (high) bytes = Std::repairUtf8(bytes);
    return bytes;
}

// A type or constructor name is a value like any other: it may be a new string or an "R" reference
// to an earlier one, and it counts against the budget. A value that is not a string is used in its
// text form.
std::string Unserializer::readName() {
    Dynamic v = unserialize();
    return v.isString() ? v.asString() : v.toString();
}

Dynamic Unserializer::unserialize() {
    // Every path that nests calls (containers, "x", names of types) passes
    // here, so this bounds the stack whatever the text.
    struct CallDepth {
        int& n;
        explicit CallDepth(int& c) : n(c) { ++n; }
        ~CallDepth() { --n; }
    };
    // The destructor lowers the count on every way out, exceptions included, so _calls matches the
    // real nesting.
    CallDepth guard(_calls);
    // Containers report their depth to the budget themselves, but a name nested inside a name
    // opens no container, and this count catches it. The extra 8 leaves room for calls that are
    // not containers, such as a scalar inside the deepest one.
    if (_calls > _budget.limits().maxDepth + 8) check(SerialBudget::Over::DEPTH);
    // Charged before the tag is read, so keys, names and references count as values too.
    check(_budget.addValues(1));

    if (atEnd(_pos)) fail("Invalid char  at position " + std::to_string(_pos));
    char32_t code = _buf[_pos++];
    switch (code) {
        case 'n': return {};
        case 't': return true;
        case 'f': return false;
        case 'z': return 0;
        case 'i': return static_cast<int>(readDigits());
        case 'd': return readFloat();
        case 'k': return std::numeric_limits<double>::quiet_NaN();
        case 'm': return -std::numeric_limits<double>::infinity();
        case 'p': return std::numeric_limits<double>::infinity();
        case 'y': {
            // Format: length, ':', then that many encoded characters, as in "y5:a%20b".
            std::int32_t len = readDigits();
            bool colon = get(_pos) == ':' && !atEnd(_pos);
            ++_pos;
            // The length is compared with what remains, not added to _pos, and the test for a
            // negative length comes before the cast to an unsigned type, where it would turn into
            // a huge number.
            if (!colon || len < 0 || _pos > _buf.size() || _buf.size() - _pos < static_cast<std::size_t>(len))
                fail("Invalid string length");
            std::string s = readString(static_cast<std::size_t>(len));
            // Every new string takes the next number for "R", including field keys and type names.
            // Skipping the push for any of them would shift all later references.
            check(_budget.addTableString(s.size()));
            _scache.push_back(s);
            return s;
        }
        case 'R': {
            std::int32_t n = readDigits();
            if (n < 0 || static_cast<std::size_t>(n) >= _scache.size()) fail("Invalid string reference");
            const std::string& s = _scache[static_cast<std::size_t>(n)];
            // A repeated string is charged again by its size, because a few characters of text
            // such as "R0" can otherwise stand for a long string any number of times.
            check(_budget.addStringBytes(s.size()));
            return s;
        }
        case 'r': {
            std::int32_t n = readDigits();
            if (n < 0 || static_cast<std::size_t>(n) >= _cache.size()) fail("Invalid reference");
            const CacheEntry& e = _cache[static_cast<std::size_t>(n)];
            // An object still open would make a cycle.
            if (!e.complete) fail("Invalid reference (object still being read)");
            // The target's held counts are charged once more for each reference, so repeated
            // references to a large value use up the budget as well.
            check(_budget.repeat(e.held));
            return e.value;
        }
        case 'a': {
            auto list = std::make_shared<Array>();
            Dynamic v(list);
            // The entry in _cache and v both refer to the same Array, so elements added through
            // list afterwards are visible through either.
            Open m = openContainer(v, true);
            while (true) {
                char32_t c = get(_pos);
                if (c == 'h' && !atEnd(_pos)) {
                    ++_pos;
                    break;
                }
                if (c == 'u' && !atEnd(_pos)) {
                    ++_pos;
                    // A run of nulls is written as a count: "au3h" is a list of three nulls. A
                    // count of zero or less adds nothing.
                    std::int32_t k = readDigits();
                    if (k > 0) {
                        // Charged before the resize, so a huge count is refused before memory is
                        // taken for it.
                        check(_budget.addValues(static_cast<std::size_t>(k)));
                        list->resize(list->size() + static_cast<std::size_t>(k));
                    }
                } else {
                    // When the text ends without the closing 'h', this call raises the error that
                    // ends the loop.
                    list->push_back(unserialize());
                }
            }
            closeContainer(m);
            return v;
        }
        case 'l': {
            // Like "a", but without the short form for nulls: a 'u' here reaches unserialize as a
            // tag and is refused.
            auto list = std::make_shared<LinkedList>();
            Dynamic v(list);
            Open m = openContainer(v, true);
            while (get(_pos) != 'h' || atEnd(_pos)) list->push_back(unserialize());
            ++_pos;
            closeContainer(m);
            return v;
        }
        case 'o': {
            Dynamic v(std::make_shared<DynObject>());
            // Opened before the fields are read, so a field that refers back to this object finds
            // an incomplete entry and is refused.
            Open m = openContainer(v, true);
            unserializeObject(v);
            closeContainer(m);
            return v;
        }
        case 'c':
        case 'C': {
            // The name is read before the container is opened. It enters the string table but
            // takes no number in the object table.
            std::string name = readName();
            const ClassInfo* cls = _resolver->resolveClass(name);
            if (!cls) fail("Class not found " + Std::shorten(name));
            auto obj = cls->create();
            if (!obj) fail("Class " + Std::shorten(name) + " cannot be created empty");
            Dynamic v(obj);
            Open m = openContainer(v, true);
            if (code == 'c') {
                unserializeObject(v);
            } else {
                // No class has reading routines of its own: the data must be empty.
                if (get(_pos) != 'g' || atEnd(_pos)) fail("Invalid custom data");
                ++_pos;
            }
            closeContainer(m);
            return v;
        }
        case 'w':
        case 'j': {
            std::string name = readName();
            const EnumInfo* type = _resolver->resolveEnum(name);
            if (!type) fail("Enum not found " + Std::shorten(name));
            // Counted for depth but not given a number yet, because its arguments are numbered
            // first. In "wy1:Ey1:C:1ah" the list argument gets number 0 and the enumeration value
            // number 1.
            Open m = openContainer(Dynamic(), false);
            std::string constructor;
            if (code == 'w') {
                constructor = readName();
            } else {
                ++_pos;
                std::int32_t index = readDigits();
                if (index < 0 || static_cast<std::size_t>(index) >= type->constructors().size())
                    fail("Unknown enum index " + Std::shorten(name) + "@" + std::to_string(index));
                constructor = type->constructors()[static_cast<std::size_t>(index)];
            }
            Dynamic e = unserializeEnum(*type, constructor);
            // Cached once complete, after its arguments.
            _cache.push_back({e, true, closeContainer(m)});
            return e;
        }
        case 'A': {
            std::string name = readName();
            const ClassInfo* cls = _resolver->resolveClass(name);
            if (!cls) fail("Class not found " + Std::shorten(name));
            // A class itself, not an instance, is not put in _cache, so it takes no number for
            // "r"; the same holds for enumerations under "B".
            return Dynamic(cls);
        }
        case 'B': {
            std::string name = readName();
            const EnumInfo* type = _resolver->resolveEnum(name);
            if (!type) fail("Enum not found " + Std::shorten(name));
            return Dynamic(type);
        }
        case 'b': {
            auto map = std::make_shared<StringMap>();
            Dynamic v(map);
            Open m = openContainer(v, true);
            while (get(_pos) != 'h' || atEnd(_pos)) {
                // Key and value are read in two separate statements because the order in which
                // function arguments are evaluated is unspecified, and swapping them would misread
                // the text.
                Dynamic key = unserialize();
                Dynamic value = unserialize();
                map->set(key.isString() ? key.asString() : key.toString(), value);
            }
            ++_pos;
            closeContainer(m);
            return v;
        }
        case 'M': {
            auto map = std::make_shared<ObjectMap>();
            Dynamic v(map);
            Open m = openContainer(v, true);
            while (get(_pos) != 'h' || atEnd(_pos)) {
                Dynamic key = unserialize();
                Dynamic value = unserialize();
                // Counted before the entry is stored, so the map never grows past the bound.
                check(_budget.addObjectMapEntries(1));
                map->set(key, value);
            }
            ++_pos;
            closeContainer(m);
            return v;
        }
        case 'q': {
            auto map = std::make_shared<IntMap>();
            Dynamic v(map);
            Open m = openContainer(v, true);
            // Each entry is ':', an integer key and directly its value, without a separator:
            // "q:1t:2fh" maps 1 to true and 2 to false. The end is tested before get because
            // get(_pos++) moves the position in the same step.
            bool end = atEnd(_pos);
            char32_t c = get(_pos++);
            while (c == ':' && !end) {
                std::int32_t key = readDigits();
                map->set(key, unserialize());
                end = atEnd(_pos);
                c = get(_pos++);
            }
            if (c != 'h' || end) fail("Invalid IntMap format");
            closeContainer(m);
            return v;
        }
        case 'v': {
            // The mark is taken before addReferable, so that the held counts stored with the date
            // include that charge. A date has no children that could refer to it, so it is cached
            // complete at once.
            SerialBudget::Mark m = _budget.mark();
            check(_budget.addReferable());
            Dynamic d = readDate();
            _cache.push_back({d, true, _budget.since(m)});
            return d;
        }
        case 's': {
            std::int32_t len = readDigits();
            bool colon = get(_pos) == ':' && !atEnd(_pos);
            ++_pos;
            if (!colon || len < 0 || _pos > _buf.size() || _buf.size() - _pos < static_cast<std::size_t>(len))
                fail("Invalid bytes length");
            std::size_t n = static_cast<std::size_t>(len);
            // Four characters carry three bytes, and there is no padding. A remainder of 2
            // characters gives one byte, 3 give two, and a single leftover character gives none.
            std::size_t rest = n % 4;
            auto bytes = std::make_shared<Bytes>();
            bytes->reserve((n / 4) * 3 + (rest >= 2 ? rest - 1 : 0));
            std::size_t i = _pos;
            for (std::size_t g = 0; g < n / 4; ++g, i += 4) {
                int c1 = base64Value(_buf[i]), c2 = base64Value(_buf[i + 1]);
                int c3 = base64Value(_buf[i + 2]), c4 = base64Value(_buf[i + 3]);
                // Each value has 6 bits, and the cast drops the bits above the low 8. "TWFu" has
                // the values 19, 22, 5 and 46 and gives 77, 97 and 110.
                bytes->push_back(static_cast<std::uint8_t>((c1 << 2) | (c2 >> 4)));
                bytes->push_back(static_cast<std::uint8_t>((c2 << 4) | (c3 >> 2)));
                bytes->push_back(static_cast<std::uint8_t>((c3 << 6) | c4));
            }
            // The loop left i at the first character after the full groups, so "TQ" (19, 16) gives
            // the single byte 77.
            if (rest >= 2) {
                int c1 = base64Value(_buf[i]), c2 = base64Value(_buf[i + 1]);
                bytes->push_back(static_cast<std::uint8_t>((c1 << 2) | (c2 >> 4)));
                if (rest == 3) {
                    int c3 = base64Value(_buf[i + 2]);
                    bytes->push_back(static_cast<std::uint8_t>((c2 << 4) | (c3 >> 2)));
                }
            }
            _pos += n;
            const SerialBudget::Mark m = _budget.mark();
            check(_budget.addReferable());
            check(_budget.addStringBytes(bytes->size()));
            Dynamic v(bytes);
            _cache.push_back({v, true, _budget.since(m)});
            return v;
        }
        case 'x': {
            Open m = openContainer(Dynamic(), false);
            // The value is read in full and then thrown as the content of the exception, so this
            // tag never yields a value to its caller.
            Dynamic err = unserialize();
            closeContainer(m);
            throw Exception(err);
        }
        default:
            // Steps back onto the refused character, so that both the message and position() point
            // at it.
            --_pos;
            fail("Invalid char " + Std::fromCharCode(static_cast<std::int32_t>(code)) + " at position " +
                 std::to_string(_pos));
    }
}

void Unserializer::unserializeObject(const Dynamic& object) {
    // Fields are gathered first (a name given twice keeps its last value at
    // its first place), then stored, so a long record costs linear time.
    std::vector<std::pair<std::string, Dynamic>> fields;
    // Maps each name to its place in fields. For "oy1:ai1y1:bi2R0i3g" the result is a = 3, then b
    // = 2: "R0" names "a" again and replaces its value in place.
    std::unordered_map<std::string, std::size_t> index;
    while (true) {
        if (atEnd(_pos)) fail("Invalid object");
        if (get(_pos) == 'g') {
            ++_pos;
            break;
        }
        // The closing 'g' is recognised only where a key would start. The key may be a reference
        // to an earlier string but has to be a string in the end.
        Dynamic key = unserialize();
        if (!key.isString()) fail("Invalid object key");
        Dynamic value = unserialize();
        // fields.size() is the place the new field will take. If the name is already known,
        // emplace changes nothing and the iterator leads to the earlier place.
        auto [it, added] = index.emplace(key.asString(), fields.size());
        if (added) fields.emplace_back(key.asString(), std::move(value));
        else fields[it->second].second = std::move(value);
    }
    // A plain record takes the names as they come, and append sees each one once because
    // duplicates were merged above. Instances go through Reflect instead.
    if (object.isObject()) {
        auto& record = *object.asObject();
        for (auto& [name, value] : fields) record.append(std::move(name), std::move(value));
    } else {
        // Fields the class does not declare are ignored.
        for (const auto& [name, value] : fields) (void)Reflect::setField(object, name, value);
    }
}

Dynamic Unserializer::unserializeEnum(const EnumInfo& type, const std::string& constructor) {
    bool colon = get(_pos) == ':' && !atEnd(_pos);
    ++_pos;
    if (!colon) fail("Invalid enum format");
    // Both the name form "w" and the index form "j" arrive here with a constructor name, so the
    // checks on the constructor and its arguments exist once.
    int index = type.indexOf(constructor);
    if (index < 0) fail("No such constructor " + constructor + " in " + type.name());
    std::int32_t count = readDigits();
    // Checked before the arguments are read, so a huge count reads nothing.
    if (count != type.arity(index))
        fail("Wrong number of arguments for " + type.name() + "." + constructor + ": found " +
             std::to_string(count) + ", the constructor takes " + std::to_string(type.arity(index)));
    // Arguments are read from left to right, so their strings and objects are numbered in that
    // order. The value is made only after all of them have been read.
    Array args;
    for (std::int32_t i = 0; i < count; ++i) args.push_back(unserialize());
    return Dynamic(EnumValue::make(type, index, std::move(args)));
}

// "v" + either a local "YYYY-MM-DD HH:MM:SS" or milliseconds since 1970 UTC.
Dynamic Unserializer::readDate() {
    // Four digits and a '-' select the calendar form; "1700000000000" has a digit in fifth place
    // and is read as milliseconds. Looking ahead near the end is harmless because get gives 0
    // there.
    if (isDigit(get(_pos)) && isDigit(get(_pos + 1)) && isDigit(get(_pos + 2)) && isDigit(get(_pos + 3)) &&
        get(_pos + 4) == '-') {
        // Fewer than 19 characters may remain; substr then returns what there is, and the size
        // test below refuses it.
        std::u32string text = _buf.substr(_pos, 19);
        _pos = std::min(_pos + 19, _buf.size());
        static const char* shape = "dddd-dd-dd dd:dd:dd";
        bool ok = text.size() == 19;
        for (std::size_t i = 0; ok && i < 19; ++i)
            ok = shape[i] == 'd' ? isDigit(text[i]) : text[i] == static_cast<char32_t>(shape[i]);
        if (!ok) {
            std::string quoted;
            for (char32_t c : text) quoted += Std::fromCharCode(static_cast<std::int32_t>(c));
            fail("Invalid date format " + quoted);
        }
        auto num = [&](std::size_t at, std::size_t n) {
            int v = 0;
            for (std::size_t i = 0; i < n; ++i) v = v * 10 + static_cast<int>(text[at + i] - '0');
            return v;
        };
        std::tm tm{};
        // std::tm counts years from 1900 and months from 0, so "2024-03-05" becomes year 124,
        // month 2 and day 5.
        tm.tm_year = num(0, 4) - 1900;
        tm.tm_mon = num(5, 2) - 1;
        tm.tm_mday = num(8, 2);
        tm.tm_hour = num(11, 2);
        tm.tm_min = num(14, 2);
        tm.tm_sec = num(17, 2);
        // A negative value lets mktime decide whether daylight saving time applies at that local
        // time.
        tm.tm_isdst = -1;
        std::time_t t = std::mktime(&tm);
        return Dynamic(Date{static_cast<double>(t) * 1000.0});
    }
    // Without a number this is NaN, which the finite test refuses. The bound is 100,000,000 days
    // of 86,400,000 ms, or 8.64e15, and the bound itself is accepted.
    double ms = readFloat();
    // Dates span +-100 million days around 1970, as the system's dates do.
    if (!std::isfinite(ms) || std::fabs(ms) > 8.64e15)
        fail("Invalid date format at position " + std::to_string(_pos));
    return Dynamic(Date{ms});
}

}  // namespace lang
