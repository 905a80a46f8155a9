/*
 * Gives the class tree its root descriptor and objects their default text.
 */
#include "lang/Object.h"

#include "lang/ClassInfo.h"

namespace lang {

ClassInfo& Object::staticClass() {
    // Never deleted, so destructors of static objects can still use it.
    static ClassInfo* info = new ClassInfo("lang.Object", nullptr);
    return *info;
}

const ClassInfo& Object::classInfo() const { return staticClass(); }

std::string Object::toString() const { return classInfo().name(); }

}  // namespace lang
