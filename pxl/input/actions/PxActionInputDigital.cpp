/*
 * Defines the class information of the on/off binding base, nothing more.
 */
#include "pxl/input/actions/PxActionInputDigital.h"

#include "lang/ClassInfo.h"

LANG_DEFINE_CLASS(PxActionInputDigital, "pxl.input.actions.PxActionInputDigital", nullptr)
