/*
 * Defines the list's class information; the key tests are inline.
 */
#include "pxl/input/keyboard/PxKeyList.h"

#include "lang/ClassInfo.h"

LANG_DEFINE_CLASS(PxKeyList, "pxl.input.keyboard.PxKeyList", nullptr)
