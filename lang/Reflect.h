#pragma once

#include "lang/Dynamic.h"

#include <string>

namespace lang {

class Object;

// By-name field access on objects and records.
//
// On an instance, a name resolves to a property declared on its class or a
// base class. `setProperty` goes through the setter (what a write in code
// does); `setField` stores the field directly, bypassing the setter. On a
// record both read and write its named field.
class Reflect {
public:
    static bool hasField(const Dynamic& target, const std::string& name);
    // Null when there is no such field.
    static Dynamic getProperty(const Dynamic& target, const std::string& name);
    // Returns false when the target has no writable field of that name.
    [[nodiscard]] static bool setProperty(const Dynamic& target, const std::string& name, const Dynamic& value);
    [[nodiscard]] static bool setField(const Dynamic& target, const std::string& name, const Dynamic& value);

    static Dynamic getProperty(const Object& target, const std::string& name);
    [[nodiscard]] static bool setProperty(Object& target, const std::string& name, const Dynamic& value);
    [[nodiscard]] static bool setField(Object& target, const std::string& name, const Dynamic& value);
};

}  // namespace lang
