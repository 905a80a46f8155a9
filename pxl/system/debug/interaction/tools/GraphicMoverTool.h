#pragma once

#include "pxl/system/debug/DebuggerGraphic.h"

// The mover tool's button icon and cursor: 11 x 11, a white four-way arrow.
class GraphicMoverTool : public DebuggerGraphic {
    LANG_CLASS(GraphicMoverTool, DebuggerGraphic)

public:
    static constexpr const char* RESOURCE = "pxl/images/debug/mover_tool.png";

protected:
    GraphicMoverTool() = default;
    // The picture at its own size, whatever size is asked for.
    void init(int width = 0, int height = 0);
};
