#include "pxl/PxStaticInit.h"

#include "lang/StaticInit.h"

void pxlRegisterStaticInit() {}
