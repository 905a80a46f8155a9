/*
 * Implements the untyped value and its record type on top of one variant whose active alternative
 * is the value's kind. Constructors choose the alternative, type() reads it back, and conversion
 * to text, truth tests and equality branch on it before using the matching typed read. Containers
 * are held through shared pointers, so a write through one copy shows in the others. By-name reads
 * are handed to Reflect, whereas setField writes to records directly. Text conversion calls itself
 * for nested values.
 */
#include "lang/Dynamic.h"

#include "lang/ClassInfo.h"
#include "lang/Exception.h"
#include "lang/Object.h"
#include "lang/Reflect.h"
#include "lang/Std.h"

#include <cmath>
#include <ctime>

namespace lang {

// An empty pointer leaves _v at its first alternative, so the value reads as Null and not as an
// array with nothing behind it. The other pointer constructors below follow the same rule, which
// lets code that has checked the kind dereference the result.
Dynamic::Dynamic(std::shared_ptr<lang::Array> v) { if (v) _v = std::move(v); }
Dynamic::Dynamic(std::shared_ptr<DynObject> v) { if (v) _v = std::move(v); }
Dynamic::Dynamic(DynFunction v) { if (v) _v = std::move(v); }
Dynamic::Dynamic(const ClassInfo* v) { if (v) _v = v; }
Dynamic::Dynamic(const EnumInfo* v) { if (v) _v = v; }
Dynamic::Dynamic(std::shared_ptr<EnumValue> v) { if (v) _v = std::move(v); }
Dynamic::Dynamic(std::shared_ptr<lang::StringMap> v) { if (v) _v = std::move(v); }
Dynamic::Dynamic(std::shared_ptr<lang::IntMap> v) { if (v) _v = std::move(v); }
Dynamic::Dynamic(std::shared_ptr<lang::ObjectMap> v) { if (v) _v = std::move(v); }
Dynamic::Dynamic(lang::Date v) : _v(v) {}
Dynamic::Dynamic(std::shared_ptr<lang::Bytes> v) { if (v) _v = std::move(v); }
// The unused int separates this private overload from the public template, which also accepts a
// pointer to Object and delegates here after casting.
Dynamic::Dynamic(std::shared_ptr<Object> v, int) { if (v) _v = std::move(v); }
Dynamic::Dynamic(std::shared_ptr<lang::LinkedList> v) { if (v) _v = std::move(v); }

Dynamic Dynamic::nullBecause(const char* reason) {
    Dynamic d;
    d._v = NullValue{reason};
    return d;
}

Dynamic Dynamic::array(lang::Array items) { return Dynamic(std::make_shared<lang::Array>(std::move(items))); }

Dynamic Dynamic::object() { return Dynamic(std::make_shared<DynObject>()); }

Dynamic Dynamic::object(std::initializer_list<std::pair<std::string, Dynamic>> fields) {
    auto o = std::make_shared<DynObject>();
    // Going through set means a name listed twice yields one field: a = 1 followed by a = 2 leaves
    // a single a holding 2, in the first position.
    for (const auto& [k, v] : fields) o->set(k, v);
    return Dynamic(std::move(o));
}

// The cast holds only while Type lists its kinds in the order of Storage's alternatives: Int is 2
// and std::int32_t is alternative 2. A new kind must go in at the same position in both.
Dynamic::Type Dynamic::type() const { return static_cast<Type>(_v.index()); }

bool Dynamic::asBool() const { return std::get<bool>(_v); }

std::int32_t Dynamic::asInt() const {
    if (auto* i = std::get_if<std::int32_t>(&_v)) return *i;
    // A value that is neither Int nor Float makes std::get throw std::bad_variant_access, as the
    // other typed reads do on a wrong kind.
    return Std::toInt(std::get<double>(_v));
}

double Dynamic::asFloat() const {
    if (auto* i = std::get_if<std::int32_t>(&_v)) return *i;
    return std::get<double>(_v);
}

const std::string& Dynamic::asString() const { return std::get<std::string>(_v); }
const std::shared_ptr<lang::Array>& Dynamic::asArray() const { return std::get<std::shared_ptr<lang::Array>>(_v); }
const std::shared_ptr<DynObject>& Dynamic::asObject() const { return std::get<std::shared_ptr<DynObject>>(_v); }
const DynFunction& Dynamic::asFunction() const { return std::get<DynFunction>(_v); }
const ClassInfo* Dynamic::asClass() const { return std::get<const ClassInfo*>(_v); }
const EnumInfo* Dynamic::asEnumType() const { return std::get<const EnumInfo*>(_v); }
const std::shared_ptr<EnumValue>& Dynamic::asEnum() const { return std::get<std::shared_ptr<EnumValue>>(_v); }
const std::shared_ptr<lang::StringMap>& Dynamic::asStringMap() const { return std::get<std::shared_ptr<lang::StringMap>>(_v); }
const std::shared_ptr<lang::IntMap>& Dynamic::asIntMap() const { return std::get<std::shared_ptr<lang::IntMap>>(_v); }
const std::shared_ptr<lang::ObjectMap>& Dynamic::asObjectMap() const { return std::get<std::shared_ptr<lang::ObjectMap>>(_v); }
lang::Date Dynamic::asDate() const { return std::get<lang::Date>(_v); }
const std::shared_ptr<lang::Bytes>& Dynamic::asBytes() const { return std::get<std::shared_ptr<lang::Bytes>>(_v); }
const std::shared_ptr<Object>& Dynamic::asInstance() const { return std::get<std::shared_ptr<Object>>(_v); }
const std::shared_ptr<lang::LinkedList>& Dynamic::asLinkedList() const {
    return std::get<std::shared_ptr<lang::LinkedList>>(_v);
}

bool Dynamic::truthy() const {
    switch (type()) {
        case Type::Null: return false;
        case Type::Bool: return asBool();
        case Type::Int: return asInt() != 0;
        // NaN compares unequal to 0, so without the second test it would count as true.
        case Type::Float: return asFloat() != 0 && !std::isnan(asFloat());
        default: return true;
    }
}

Dynamic Dynamic::field(std::string_view name) const { return Reflect::getProperty(*this, std::string(name)); }

bool Dynamic::hasField(std::string_view name) const { return Reflect::hasField(*this, std::string(name)); }

// Const because the variant itself stays as it is: the write lands in the shared record, and every
// Dynamic referring to that record sees it.
void Dynamic::setField(std::string_view name, Dynamic value) const {
    if (!isObject()) {
        std::string what = "Cannot set field " + std::string(name) + " of ";
        // Only a null made by nullBecause carries a reason. With field x and the reason "the save
        // is not bound", the message reads "Cannot set field x of null: the save is not bound".
        if (const auto* null = std::get_if<NullValue>(&_v); null && null->reason)
            throw Exception(what + "null: " + null->reason);
        throw Exception(what + (isNull() ? std::string("null") : toString()) + ", which is not a record");
    }
    asObject()->set(name, std::move(value));
}

const void* Dynamic::identity() const {
    return std::visit(
        [](const auto& v) -> const void* {
            using V = std::decay_t<decltype(v)>;
            // Descriptor pointers are returned as they are and smart pointers through get(). Plain
            // values such as numbers and strings give null, so equality has to settle those by
            // content before it falls back to identity.
            if constexpr (std::is_pointer_v<V>) return v;
            else if constexpr (requires { v.get(); }) return v.get();
            else return nullptr;
        },
        _v);
}

bool Dynamic::operator==(const Dynamic& other) const {
    // Numbers come before the kind check because Int and Float are different kinds: 1 and 1.0
    // would otherwise be unequal. Mixed pairs compare as doubles, which hold every 32-bit integer
    // exactly, and NaN equals nothing, itself included.
    if (isNumber() && other.isNumber()) {
        if (isInt() && other.isInt()) return asInt() == other.asInt();
        return asFloat() == other.asFloat();
    }
    if (type() != other.type()) return false;
    switch (type()) {
        case Type::Null: return true;
        case Type::Bool: return asBool() == other.asBool();
        case Type::String: return asString() == other.asString();
        case Type::Function: return asFunction() == other.asFunction();
        case Type::Date: return asDate() == other.asDate();
        case Type::Enum: {
            const auto& a = *asEnum();
            const auto& b = *other.asEnum();
            // Comparing the argument counts here keeps the loop below within both lists. Arguments
            // then compare by this same operator, so an array argument matches only the very same
            // array.
            if (a.type != b.type || a.index != b.index || a.args.size() != b.args.size()) return false;
            for (std::size_t i = 0; i < a.args.size(); ++i)
                if (!(a.args[i] == b.args[i])) return false;
            return true;
        }
        default: return identity() == other.identity();
    }
}

namespace {

std::string join(const lang::Array& items) {
    std::string s;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) s += ",";
        s += items[i].toString();
    }
    return s;
}

// The key types differ between maps, so the caller supplies the function that turns a key into
// text. Entries appear in insertion order, as in {a => 1, b => 2}.
template <class Map, class KeyText>
std::string mapText(const Map& m, KeyText keyText) {
    std::string s = "{";
    bool first = true;
    for (const auto& [k, v] : m.entries()) {
        if (!first) s += ", ";
        first = false;
        s += keyText(k) + " => " + v.toString();
    }
    return s + "}";
}

}  // namespace

std::string Dynamic::toString() const {
    switch (type()) {
        case Type::Null: return "null";
        case Type::Bool: return asBool() ? "true" : "false";
        case Type::Int: return std::to_string(asInt());
        case Type::Float: return Std::floatToString(asFloat());
        case Type::String: return asString();
        case Type::Array: return "[" + join(*asArray()) + "]";
        case Type::Object: {
            const auto& fields = asObject()->fields();
            if (fields.empty()) return "{}";
            std::string s = "{";
            for (std::size_t i = 0; i < fields.size(); ++i) {
                s += (i ? ", " : "") + fields[i].first + ": " + fields[i].second.toString();
            }
            return s + "}";
        }
        case Type::Function: return "<function>";
        case Type::Class: return asClass()->name();
        case Type::EnumType: return asEnumType()->name();
        case Type::Enum: {
            const auto& e = *asEnum();
            // A constructor without arguments prints as its bare name, with no parentheses.
            return e.args.empty() ? e.name() : e.name() + "(" + join(e.args) + ")";
        }
        case Type::StringMap: return mapText(*asStringMap(), [](const std::string& k) { return k; });
        case Type::IntMap: return mapText(*asIntMap(), [](std::int32_t k) { return std::to_string(k); });
        case Type::ObjectMap: return mapText(*asObjectMap(), [](const Dynamic& k) { return k.toString(); });
        // Rounding down keeps times before 1970 in the right second: -500 ms is -0.5 s and becomes
        // -1, where a bare cast would give 0.
        case Type::Date: {
            // Local time, "YYYY-MM-DD HH:MM:SS".
            std::time_t t = static_cast<std::time_t>(std::floor(asDate().ms / 1000.0));
            std::tm tm{};
            localtime_r(&t, &tm);
            char buf[32];
            std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
            return buf;
        }
        case Type::Bytes: {
            static const char* hex = "0123456789abcdef";
            std::string s;
            for (auto b : *asBytes()) {
                // The high half of the byte goes first, so each byte gives exactly two digits: 47
                // is 2 * 16 + 15 and prints as 2f.
                s += hex[b >> 4];
                s += hex[b & 15];
            }
            return s;
        }
        case Type::Instance: return asInstance()->toString();
        // Braces and a comma with a space set a linked list apart from an array: {1, 2} against
        // [1,2].
        case Type::LinkedList: {
            std::string s = "{";
            bool first = true;
            for (const auto& item : *asLinkedList()) {
                s += (first ? "" : ", ") + item.toString();
                first = false;
            }
            return s + "}";
        }
    }
    // Every kind in Type returns inside the switch; this covers a value outside the enumeration.
    return "null";
}

// Kinds with no numeric reading, null among them, become NaN. A floating-point field set by name
// to null therefore holds NaN, while an integer field gets 0 from its own conversion.
double dynamicToFloat(const Dynamic& v) {
    if (v.isNumber()) return v.asFloat();
    if (v.isBool()) return v.asBool() ? 1 : 0;
    if (v.isString()) return Std::parseFloat(v.asString());
    return std::nan("");
}

bool DynObject::has(std::string_view name) const {
    for (const auto& f : _fields)
        if (f.first == name) return true;
    return false;
}

Dynamic DynObject::get(std::string_view name) const {
    for (const auto& f : _fields)
        if (f.first == name) return f.second;
    // An absent field and a field holding null look the same here; has tells them apart.
    return {};
}

void DynObject::set(std::string_view name, Dynamic value) {
    for (auto& f : _fields)
        if (f.first == name) {
            // Overwriting in place keeps the field's position: setting a to 3 in {a: 1, b: 2}
            // gives {a: 3, b: 2}.
            f.second = std::move(value);
            return;
        }
    // Growing the vector may move its elements, so references into fields() must not be kept
    // across a call that adds a field.
    _fields.emplace_back(std::string(name), std::move(value));
}

bool DynObject::remove(std::string_view name) {
    for (auto it = _fields.begin(); it != _fields.end(); ++it)
        if (it->first == name) {
            // Erasing invalidates the iterator, so the loop has to end here. Later fields move up
            // and keep their order.
            _fields.erase(it);
            return true;
        }
    return false;
}

}  // namespace lang
