/*
 * Registers the replay flags' class under its dotted name.
 */
#include "pxl/system/frontEnds/VCRFrontEnd.h"

LANG_DEFINE_CLASS(VCRFrontEnd, "pxl.system.frontEnds.VCRFrontEnd", nullptr)
