/*
 * Maps full names to class and enumeration descriptors in two separate tables, keeping only
 * pointers, so a registered descriptor must outlive its use; adding a name again replaces the
 * earlier entry.
 */
#include "lang/ClassRegistry.h"

#include <unordered_map>

namespace lang {
namespace {

std::unordered_map<std::string, const ClassInfo*>& classes() {
    // Built on the first call, so static initialisers in other source files can register types
    // whatever order they run in.
    static std::unordered_map<std::string, const ClassInfo*> map;
    return map;
}

std::unordered_map<std::string, const EnumInfo*>& enums() {
    static std::unordered_map<std::string, const EnumInfo*> map;
    return map;
}

}  // namespace

void ClassRegistry::add(const ClassInfo& info) { classes()[info.name()] = &info; }

void ClassRegistry::addEnum(const EnumInfo& info) { enums()[info.name()] = &info; }

const ClassInfo* ClassRegistry::findClass(const std::string& fullName) {
    auto it = classes().find(fullName);
    return it == classes().end() ? nullptr : it->second;
}

const EnumInfo* ClassRegistry::findEnum(const std::string& fullName) {
    auto it = enums().find(fullName);
    return it == enums().end() ? nullptr : it->second;
}

}  // namespace lang
