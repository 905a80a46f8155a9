#pragma once

#include "lang/ClassInfo.h"
#include "lang/Object.h"

// A post-processing pass over a camera's picture. It has no state or
// behaviour yet: nothing creates it, and the render path draws without it.
class PostProcess : public lang::Object {
    LANG_CLASS(PostProcess, lang::Object)

protected:
    PostProcess() = default;
    void init() { Super::init(); }
};
