#pragma once

#include "platform/display/BitmapData.h"

// The soft blue light behind the logo on the loading screen: 64 x 64
// pixels of 0x006EA1, opaque at the centre and fading out to the edges.
// Built into the program; made with any size, it takes its own.
class GraphicLogoLight : public platform::BitmapData {
    LANG_CLASS(GraphicLogoLight, platform::BitmapData)

protected:
    void init(int width = 0, int height = 0);
};
