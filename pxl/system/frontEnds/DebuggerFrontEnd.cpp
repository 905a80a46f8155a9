/*
 * Defines the class record of DebuggerFrontEnd, whose methods are inline.
 */
#include "pxl/system/frontEnds/DebuggerFrontEnd.h"

LANG_DEFINE_CLASS(DebuggerFrontEnd, "pxl.system.frontEnds.DebuggerFrontEnd", nullptr)
