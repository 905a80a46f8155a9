/*
 * Defines Item's class record and stores its position, then its name.
 */
#include "source/actors/Item.h"

#include "lang/ClassInfo.h"

LANG_DEFINE_CLASS(Item, "Item", nullptr)

void Item::init(const std::string& name_, double x_, double y_) {
    Super::init(x_, y_);
    name = name_;
}
