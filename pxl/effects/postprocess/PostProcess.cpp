#include "pxl/effects/postprocess/PostProcess.h"

LANG_DEFINE_CLASS(PostProcess, "pxl.effects.postprocess.PostProcess", nullptr)
