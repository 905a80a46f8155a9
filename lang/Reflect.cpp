/*
 * Resolves a name at run time, against a record's own fields or, for an instance, against the
 * properties its class descriptor finds. The Dynamic overloads pick the case and pass instances on
 * to the Object overloads, which call the property's get, set or store function. A target that is
 * neither gives null or false.
 */
#include "lang/Reflect.h"

#include "lang/ClassInfo.h"

namespace lang {

bool Reflect::hasField(const Dynamic& target, const std::string& name) {
    if (target.isObject()) return target.asObject()->has(name);
    if (target.isInstance()) return target.asInstance()->classInfo().findProperty(name) != nullptr;
    return false;
}

Dynamic Reflect::getProperty(const Dynamic& target, const std::string& name) {
    if (target.isObject()) return target.asObject()->get(name);
    if (target.isInstance()) return getProperty(*target.asInstance(), name);
    return {};
}

bool Reflect::setProperty(const Dynamic& target, const std::string& name, const Dynamic& value) {
    if (target.isObject()) {
        target.asObject()->set(name, value);
        return true;
    }
    if (target.isInstance()) return setProperty(*target.asInstance(), name, value);
    return false;
}

bool Reflect::setField(const Dynamic& target, const std::string& name, const Dynamic& value) {
    if (target.isObject()) {
        // A record has no setter to bypass, so this write is the same as in setProperty.
        target.asObject()->set(name, value);
        return true;
    }
    if (target.isInstance()) return setField(*target.asInstance(), name, value);
    return false;
}

Dynamic Reflect::getProperty(const Object& target, const std::string& name) {
    const Property* p = target.classInfo().findProperty(name);
    // A property without a getter reads as null, just like an unknown name, although hasField
    // returns true for it.
    return p && p->get ? p->get(target) : Dynamic();
}

bool Reflect::setProperty(Object& target, const std::string& name, const Dynamic& value) {
    const Property* p = target.classInfo().findProperty(name);
    // A property that has a store but no setter is refused here, while setField can still write
    // it.
    if (!p || !p->set) return false;
    p->set(target, value);
    return true;
}

bool Reflect::setField(Object& target, const std::string& name, const Dynamic& value) {
    const Property* p = target.classInfo().findProperty(name);
    if (!p) return false;
    if (p->store) {
        p->store(target, value);
        return true;
    }
    // A property without storage of its own can only be written through its setter.
    if (!p->set) return false;
    p->set(target, value);
    return true;
}

}  // namespace lang
