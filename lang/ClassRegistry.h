#pragma once

#include "lang/ClassInfo.h"

#include <string>

namespace lang {

// The program's registry of named types: classes and enumerations by full
// dotted name. Filled by the start-up's static initialisation.
class ClassRegistry {
public:
    static void add(const ClassInfo& info);
    static void addEnum(const EnumInfo& info);
    // Null when the name is not registered.
    static const ClassInfo* findClass(const std::string& fullName);
    static const EnumInfo* findEnum(const std::string& fullName);
};

}  // namespace lang
