#include "source/states/WinState.h"

#include "lang/ClassInfo.h"

LANG_DEFINE_CLASS(WinState, "WinState", nullptr)
