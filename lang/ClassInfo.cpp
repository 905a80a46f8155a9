/*
 * Answers run-time questions about classes and enumerations from descriptors linked to their
 * bases. Subclass tests and property lookup climb from a class towards its root, so the nearest
 * declaration wins, while storedFields recurses to the root first and adds names on the way back.
 * A class's property map and its list of declared names are filled together and must stay in step.
 */
#include "lang/ClassInfo.h"

#include <cassert>

namespace lang {

ClassInfo::ClassInfo(std::string fullName, const ClassInfo* super)
    : _name(std::move(fullName)), _super(super) {}

std::string ClassInfo::shortName() const {
    auto dot = _name.rfind('.');
    return dot == std::string::npos ? _name : _name.substr(dot + 1);
}

bool ClassInfo::isSubclassOf(const ClassInfo& other) const {
    for (const ClassInfo* c = this; c; c = c->_super)
        if (c == &other) return true;
    return false;
}

bool ClassInfo::instanceOf(const Object* obj) const {
    return obj && obj->classInfo().isSubclassOf(*this);
}

std::shared_ptr<Object> ClassInfo::create() const { return _factory ? _factory() : nullptr; }

const Property* ClassInfo::findProperty(const std::string& name) const {
    for (const ClassInfo* c = this; c; c = c->_super) {
        auto it = c->_properties.find(name);
        if (it != c->_properties.end()) return &it->second;
    }
    return nullptr;
}

// A repeated name keeps its first position; only the property stored under it is replaced by the
// caller.
void ClassInfo::declare(const std::string& name) {
    for (const auto& n : _declared)
        if (n == name) return;
    _declared.push_back(name);
}

std::vector<std::string> ClassInfo::storedFields() const {
    std::vector<std::string> names = _super ? _super->storedFields() : std::vector<std::string>();
    for (const auto& n : _declared) {
        // The lookup throws for an unknown name, so whatever calls declare must also fill
        // _properties.
        const Property& p = _properties.at(n);
        bool seen = false;
        // A redeclared base field keeps the base's place: x, y in the base and y, z here give x,
        // y, z.
        for (const auto& m : names) seen = seen || m == n;
        if (p.store && !seen) names.push_back(n);
    }
    return names;
}

EnumInfo::EnumInfo(std::string fullName, std::vector<std::string> constructors, std::vector<int> arities)
    : _name(std::move(fullName)), _constructors(std::move(constructors)), _arities(std::move(arities)) {
    assert(_arities.empty() || _arities.size() == _constructors.size());
    // Pads an omitted list with zeros, so arity can index it for every constructor.
    _arities.resize(_constructors.size(), 0);
}

int EnumInfo::indexOf(const std::string& constructor) const {
    for (std::size_t i = 0; i < _constructors.size(); ++i)
        if (_constructors[i] == constructor) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<EnumValue> EnumValue::make(const EnumInfo& type, int index, Array args) {
    auto v = std::make_shared<EnumValue>();
    v->type = &type;
    v->index = index;
    v->args = std::move(args);
    return v;
}

}  // namespace lang
