#pragma once

#include "platform/display/Sprite.h"

namespace platform {

// A sprite with a timeline of one frame: the root container the
// application creates when the stage has none.
class MovieClip : public Sprite {
    LANG_CLASS(MovieClip, Sprite)
public:
    int currentFrame() const { return 1; }
    int totalFrames() const { return 1; }
    void play() {}
    void stop() {}

protected:
    void init() { Super::init(); }
};

}  // namespace platform
