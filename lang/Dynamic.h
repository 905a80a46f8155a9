#pragma once

#include "lang/Function.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace lang {

class Object;
class ClassInfo;
class EnumInfo;
class Dynamic;
class DynObject;
struct EnumValue;
template <class K>
class OrderedMap;

using Array = std::vector<Dynamic>;
using StringMap = OrderedMap<std::string>;
using IntMap = OrderedMap<std::int32_t>;
using ObjectMap = OrderedMap<Dynamic>;
using Bytes = std::vector<std::uint8_t>;
// A linked list of values: a kind of its own, kept apart from arrays so that
// it is written and read back as one.
using LinkedList = std::list<Dynamic>;
// A dynamic call: the arguments in order, one result (null for none).
using DynFunction = Func<Dynamic(const std::vector<Dynamic>&)>;

// A point in time, milliseconds since 1970-01-01 00:00 UTC.
struct Date {
    double ms = 0;
    bool operator==(const Date&) const = default;
};

// A value of any of the kinds the system passes around untyped: option sets,
// save data, event data, layout parameters. Containers (arrays, records,
// maps, bytes) are shared: copying a Dynamic copies the reference, as
// assignment does in a garbage-collected language.
class Dynamic {
public:
    enum class Type {
        Null, Bool, Int, Float, String, Array, Object, Function, Class, EnumType,
        Enum, StringMap, IntMap, ObjectMap, Date, Bytes, Instance, LinkedList
    };

    Dynamic() = default;
    Dynamic(std::nullptr_t) {}
    Dynamic(bool v) : _v(v) {}
    Dynamic(int v) : _v(static_cast<std::int32_t>(v)) {}
    Dynamic(double v) : _v(v) {}
    Dynamic(const char* v) : _v(std::string(v)) {}
    Dynamic(std::string v) : _v(std::move(v)) {}
    Dynamic(std::string_view v) : _v(std::string(v)) {}
    Dynamic(std::shared_ptr<lang::Array> v);
    Dynamic(std::shared_ptr<DynObject> v);
    Dynamic(DynFunction v);
    Dynamic(const ClassInfo* v);
    Dynamic(const EnumInfo* v);
    Dynamic(std::shared_ptr<EnumValue> v);
    Dynamic(std::shared_ptr<lang::StringMap> v);
    Dynamic(std::shared_ptr<lang::IntMap> v);
    Dynamic(std::shared_ptr<lang::ObjectMap> v);
    Dynamic(lang::Date v);
    Dynamic(std::shared_ptr<lang::Bytes> v);
    Dynamic(std::shared_ptr<lang::LinkedList> v);
    template <class T>
        requires std::is_base_of_v<Object, T>
    Dynamic(std::shared_ptr<T> v) : Dynamic(std::static_pointer_cast<Object>(std::move(v)), 0) {}

    // Makers of fresh containers.
    static Dynamic array(lang::Array items = {});
    static Dynamic object();
    static Dynamic object(std::initializer_list<std::pair<std::string, Dynamic>> fields);
    // A null that knows why it is null: writing a field of it raises an
    // error that ends with `reason` (a text that lives for the program, such
    // as "the save is not bound"). It equals every other null.
    static Dynamic nullBecause(const char* reason);

    Type type() const;
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInt() const { return type() == Type::Int; }
    bool isFloat() const { return type() == Type::Float; }
    bool isNumber() const { return isInt() || isFloat(); }
    bool isString() const { return type() == Type::String; }
    bool isArray() const { return type() == Type::Array; }
    bool isObject() const { return type() == Type::Object; }
    bool isFunction() const { return type() == Type::Function; }
    bool isInstance() const { return type() == Type::Instance; }

    // Typed reads. Each asserts the kind, except the number reads, which take
    // an Int or a Float (Int reads of a Float truncate like Std::toInt).
    bool asBool() const;
    std::int32_t asInt() const;
    double asFloat() const;
    const std::string& asString() const;
    const std::shared_ptr<lang::Array>& asArray() const;
    const std::shared_ptr<DynObject>& asObject() const;
    const DynFunction& asFunction() const;
    const ClassInfo* asClass() const;
    const EnumInfo* asEnumType() const;
    const std::shared_ptr<EnumValue>& asEnum() const;
    const std::shared_ptr<lang::StringMap>& asStringMap() const;
    const std::shared_ptr<lang::IntMap>& asIntMap() const;
    const std::shared_ptr<lang::ObjectMap>& asObjectMap() const;
    lang::Date asDate() const;
    const std::shared_ptr<lang::Bytes>& asBytes() const;
    const std::shared_ptr<Object>& asInstance() const;
    const std::shared_ptr<lang::LinkedList>& asLinkedList() const;

    // Truth as a condition reads it: false for null, false, 0 and NaN.
    bool truthy() const;

    // Field of a record, or of an instance through its by-name properties;
    // null when absent or when this is neither.
    Dynamic field(std::string_view name) const;
    bool hasField(std::string_view name) const;
    // Sets a record field (appended when new). Anything but a record raises
    // a lang::Exception naming the field and what this is instead.
    void setField(std::string_view name, Dynamic value) const;

    // Equality of the language's `==`: numbers by value (an Int equals the
    // same Float), strings by content, dates by time, enum values by
    // constructor and arguments, functions by identity, everything else
    // (arrays, records, maps, bytes, instances) by reference.
    bool operator==(const Dynamic& other) const;

    // Text form: "null", "true", 42, 0.5, strings as they are, [1,2],
    // {a: 1, b: x}, Enum constructors with their arguments, etc.
    std::string toString() const;

    // The referenced object's identity, for object-keyed maps and equality.
    const void* identity() const;

private:
    Dynamic(std::shared_ptr<Object> v, int);
    // The null alternative, with an optional reason (see nullBecause).
    struct NullValue {
        const char* reason;  // null when none (value-initialised)
    };
    using Storage = std::variant<NullValue, bool, std::int32_t, double, std::string,
                                 std::shared_ptr<lang::Array>, std::shared_ptr<DynObject>,
                                 DynFunction, const ClassInfo*, const EnumInfo*,
                                 std::shared_ptr<EnumValue>, std::shared_ptr<lang::StringMap>,
                                 std::shared_ptr<lang::IntMap>, std::shared_ptr<lang::ObjectMap>,
                                 lang::Date, std::shared_ptr<lang::Bytes>, std::shared_ptr<Object>,
                                 std::shared_ptr<lang::LinkedList>>;
    Storage _v;
};

// An anonymous record: named fields kept in insertion order.
class DynObject {
public:
    bool has(std::string_view name) const;
    // The field's value, or null when absent.
    Dynamic get(std::string_view name) const;
    // Sets a field; a new one is appended after the existing ones.
    void set(std::string_view name, Dynamic value);
    bool remove(std::string_view name);
    // Appends a field without looking for one of the same name: for readers
    // that build a record whose names they have already made unique.
    void append(std::string name, Dynamic value) { _fields.emplace_back(std::move(name), std::move(value)); }
    std::size_t size() const { return _fields.size(); }
    const std::vector<std::pair<std::string, Dynamic>>& fields() const { return _fields; }

private:
    std::vector<std::pair<std::string, Dynamic>> _fields;
};

// A map that remembers insertion order, used for the string-, int- and
// object-keyed maps of dynamic values. Object keys compare by identity
// (Dynamic's `==`), so an ObjectMap looks its keys up linearly.
template <class K>
class OrderedMap {
public:
    bool has(const K& key) const { return find(key) != npos; }
    Dynamic get(const K& key) const {
        auto i = find(key);
        return i == npos ? Dynamic() : _entries[i].second;
    }
    void set(const K& key, Dynamic value) {
        auto i = find(key);
        if (i != npos) {
            _entries[i].second = std::move(value);
        } else {
            if constexpr (kHashed) _index[key] = _entries.size();
            _entries.emplace_back(key, std::move(value));
        }
    }
    bool remove(const K& key) {
        auto i = find(key);
        if (i == npos) return false;
        _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(i));
        if constexpr (kHashed) {
            _index.clear();
            for (std::size_t j = 0; j < _entries.size(); ++j) _index[_entries[j].first] = j;
        }
        return true;
    }
    std::size_t size() const { return _entries.size(); }
    const std::vector<std::pair<K, Dynamic>>& entries() const { return _entries; }

private:
    static constexpr bool kHashed = !std::is_same_v<K, Dynamic>;
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    std::size_t find(const K& key) const {
        if constexpr (kHashed) {
            auto it = _index.find(key);
            return it == _index.end() ? npos : it->second;
        } else {
            for (std::size_t i = 0; i < _entries.size(); ++i)
                if (_entries[i].first == key) return i;
            return npos;
        }
    }
    struct NoIndex {};
    std::vector<std::pair<K, Dynamic>> _entries;
    std::conditional_t<kHashed, std::unordered_map<K, std::size_t>, NoIndex> _index;
};

// Conversion between typed values and Dynamic, used by by-name access.
// Specialise DynamicConvert<T> for further types.
template <class T, class Enable = void>
struct DynamicConvert;

template <>
struct DynamicConvert<Dynamic> {
    static Dynamic to(const Dynamic& v) { return v; }
    static Dynamic from(const Dynamic& v) { return v; }
};
template <>
struct DynamicConvert<bool> {
    static Dynamic to(bool v) { return v; }
    static bool from(const Dynamic& v) { return v.truthy(); }
};
template <class T>
struct DynamicConvert<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static Dynamic to(T v) { return static_cast<int>(v); }
    static T from(const Dynamic& v) { return v.isNumber() ? static_cast<T>(v.asInt()) : T(); }
};
template <class T>
struct DynamicConvert<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static Dynamic to(T v) { return static_cast<double>(v); }
    static T from(const Dynamic& v);
};
template <>
struct DynamicConvert<std::string> {
    static Dynamic to(const std::string& v) { return v; }
    static std::string from(const Dynamic& v) { return v.isNull() ? std::string() : v.toString(); }
};
template <class T>
struct DynamicConvert<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static Dynamic to(const std::shared_ptr<T>& v) { return v ? Dynamic(v) : Dynamic(); }
    static std::shared_ptr<T> from(const Dynamic& v) {
        return v.isInstance() ? std::dynamic_pointer_cast<T>(v.asInstance()) : nullptr;
    }
};
template <class T>
struct DynamicConvert<T, std::enable_if_t<std::is_enum_v<T>>> {
    static Dynamic to(T v) { return static_cast<int>(v); }
    static T from(const Dynamic& v) { return static_cast<T>(v.isNumber() ? v.asInt() : 0); }
};

template <class T>
Dynamic toDynamic(const T& v) { return DynamicConvert<T>::to(v); }
template <class T>
T fromDynamic(const Dynamic& v) { return DynamicConvert<T>::from(v); }

double dynamicToFloat(const Dynamic& v);
template <class T>
T DynamicConvert<T, std::enable_if_t<std::is_floating_point_v<T>>>::from(const Dynamic& v) {
    return static_cast<T>(dynamicToFloat(v));
}

}  // namespace lang
