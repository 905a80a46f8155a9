/*
 * Defines the class record of Mappable, whose constructor code sits inline.
 */
#include "source/actors/Mappable.h"

#include "lang/ClassInfo.h"

LANG_DEFINE_CLASS(Mappable, "Mappable", nullptr)
