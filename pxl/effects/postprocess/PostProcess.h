#pragma once

#include "lang/ClassInfo.h"
#include "lang/Object.h"

// A post-processing pass over a camera's picture. It has no state or
// behaviour yet: nothing creates it, and the render path draws without it.
// Its one member is the by-name property `to`, which has neither storage nor
// accessors: it reads as null and refuses writes.
class PostProcess : public lang::Object {
    LANG_CLASS(PostProcess, lang::Object)

protected:
    PostProcess() = default;
    void init() { Super::init(); }
};
