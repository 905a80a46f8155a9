/*
 * Defines the class record of the signal that carries no values.
 */
#include "pxl/util/PxSignal0.h"

LANG_DEFINE_CLASS(PxSignal0, "pxl.util.PxSignal0", nullptr)
