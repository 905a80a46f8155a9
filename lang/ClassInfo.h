#pragma once

#include "lang/Dynamic.h"
#include "lang/Object.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>

namespace lang {

// One property readable and writable by name. `set` goes through the
// property's setter (a plain store when it has none); `store` writes the
// field directly and is empty for properties without storage.
struct Property {
    std::function<Dynamic(const Object&)> get;
    std::function<void(Object&, const Dynamic&)> set;
    std::function<void(Object&, const Dynamic&)> store;
};

// Run-time descriptor of a class: its full dotted name, its base, how to
// create it with no arguments, and its by-name properties.
class ClassInfo {
public:
    ClassInfo(std::string fullName, const ClassInfo* super);
    ClassInfo(const ClassInfo&) = delete;
    ClassInfo& operator=(const ClassInfo&) = delete;

    const std::string& name() const { return _name; }
    // The name without its package ("PxSprite" for "pxl.PxSprite").
    std::string shortName() const;
    const ClassInfo* super() const { return _super; }

    // True when this is `other` or derives from it.
    bool isSubclassOf(const ClassInfo& other) const;
    bool instanceOf(const Object* obj) const;

    // Whether `create` can make an instance (the class has a no-argument init).
    bool canCreate() const { return static_cast<bool>(_factory); }
    // A new instance built by `make<T>()`; null when the class cannot.
    std::shared_ptr<Object> create() const;

    // The property of that name on this class or a base; null when none.
    const Property* findProperty(const std::string& name) const;

    // Declares a plain field, always stored directly.
    template <class T, class V>
    ClassInfo& field(const std::string& name, V T::*member) {
        Property p;
        p.get = [member](const Object& o) { return toDynamic<V>(static_cast<const T&>(o).*member); };
        p.store = [member](Object& o, const Dynamic& v) { static_cast<T&>(o).*member = fromDynamic<V>(v); };
        p.set = p.store;
        _properties[name] = std::move(p);
        declare(name);
        return *this;
    }

    // Declares a field with a setter: by-name property writes call the setter.
    template <class T, class V, class R, class P>
    ClassInfo& property(const std::string& name, V T::*member, R (T::*setter)(P)) {
        field(name, member);
        _properties[name].set = [setter](Object& o, const Dynamic& v) {
            (static_cast<T&>(o).*setter)(fromDynamic<std::decay_t<P>>(v));
        };
        return *this;
    }

    // Declares a property without storage of its own; `setter` may be null
    // for a read-only property.
    template <class T, class G, class R, class P>
    ClassInfo& accessor(const std::string& name, G (T::*getter)() const, R (T::*setter)(P)) {
        Property p;
        p.get = [getter](const Object& o) { return toDynamic<std::decay_t<G>>((static_cast<const T&>(o).*getter)()); };
        if (setter)
            p.set = [setter](Object& o, const Dynamic& v) {
                (static_cast<T&>(o).*setter)(fromDynamic<std::decay_t<P>>(v));
            };
        _properties[name] = std::move(p);
        declare(name);
        return *this;
    }
    template <class T, class G>
    ClassInfo& accessor(const std::string& name, G (T::*getter)() const) {
        Property p;
        p.get = [getter](const Object& o) { return toDynamic<std::decay_t<G>>((static_cast<const T&>(o).*getter)()); };
        _properties[name] = std::move(p);
        declare(name);
        return *this;
    }

    ClassInfo& addProperty(const std::string& name, Property p) {
        _properties[name] = std::move(p);
        declare(name);
        return *this;
    }

    // The names of the properties with storage of their own (declared with
    // `field` or `property`, or added with a `store`), base classes first,
    // each class in declaration order: the fields a serializer writes.
    std::vector<std::string> storedFields() const;

    const std::map<std::string, Property>& ownProperties() const { return _properties; }

    // Used by LANG_DEFINE_CLASS.
    template <class T, class Setup>
    static ClassInfo& define(const std::string& fullName, const ClassInfo* super, Setup setup) {
        auto* info = new ClassInfo(fullName, super);  // lives for the program
        if constexpr (!std::is_abstract_v<T> && Access::defaultInitialisable<T>)
            info->_factory = [] { return std::static_pointer_cast<Object>(make<T>()); };
        if constexpr (!std::is_same_v<Setup, std::nullptr_t>) setup(*info);
        return *info;
    }

private:
    void declare(const std::string& name);

    std::string _name;
    const ClassInfo* _super;
    std::function<std::shared_ptr<Object>()> _factory;
    std::map<std::string, Property> _properties;
    // Property names in the order they were first declared.
    std::vector<std::string> _declared;
};

// Run-time descriptor of an enumeration: its full name and its constructors
// with the number of arguments each takes.
class EnumInfo {
public:
    // `arities` gives each constructor's argument count, in the order of
    // `constructors`; left empty, no constructor takes arguments.
    EnumInfo(std::string fullName, std::vector<std::string> constructors, std::vector<int> arities = {});
    const std::string& name() const { return _name; }
    const std::vector<std::string>& constructors() const { return _constructors; }
    // Index of a constructor by name; -1 when none.
    int indexOf(const std::string& constructor) const;
    // The argument count of the constructor at `index` (a valid index).
    int arity(int index) const { return _arities[static_cast<std::size_t>(index)]; }

private:
    std::string _name;
    std::vector<std::string> _constructors;
    std::vector<int> _arities;
};

// A value of a registered enumeration: a constructor and its arguments.
struct EnumValue {
    const EnumInfo* type = nullptr;
    int index = 0;
    Array args;

    const std::string& name() const { return type->constructors()[static_cast<std::size_t>(index)]; }
    static std::shared_ptr<EnumValue> make(const EnumInfo& type, int index, Array args = {});
};

}  // namespace lang
