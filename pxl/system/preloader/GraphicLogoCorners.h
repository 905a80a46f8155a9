#pragma once

#include "platform/display/BitmapData.h"

// The dark corners of the loading screen: 64 x 64 black pixels, about 200
// of 255 opaque in the corners, faint along the edges and clear inside.
// Built into the program; made with any size, it takes its own.
class GraphicLogoCorners : public platform::BitmapData {
    LANG_CLASS(GraphicLogoCorners, platform::BitmapData)

protected:
    void init(int width = 0, int height = 0);
};
