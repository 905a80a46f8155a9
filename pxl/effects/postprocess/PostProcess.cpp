/*
 * Registers the class under its dotted name with `to` as property entry.
 */
#include "pxl/effects/postprocess/PostProcess.h"

LANG_DEFINE_CLASS(PostProcess, "pxl.effects.postprocess.PostProcess",
                  [](lang::ClassInfo& c) { c.addProperty("to", lang::Property{}); })
