/*
 * Defines the class record of Fish; no behaviour is added here.
 */
#include "source/actors/Fish.h"

#include "lang/ClassInfo.h"

LANG_DEFINE_CLASS(Fish, "Fish", nullptr)
