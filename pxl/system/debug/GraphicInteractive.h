#pragma once

#include "pxl/system/debug/DebuggerGraphic.h"

// The interaction window's icon: 11 x 11, a white diagonal arrow with soft edges.
class GraphicInteractive : public DebuggerGraphic {
    LANG_CLASS(GraphicInteractive, DebuggerGraphic)

public:
    static constexpr const char* RESOURCE = "pxl/images/debug/interactive.png";

protected:
    GraphicInteractive() = default;
    // The picture at its own size, whatever size is asked for.
    void init(int width = 0, int height = 0);
};
