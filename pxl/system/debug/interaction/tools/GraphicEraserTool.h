#pragma once

#include "pxl/system/debug/DebuggerGraphic.h"

// An eraser icon, 11 x 11, white and tilted; no tool shows it (the eraser
// has no button).
class GraphicEraserTool : public DebuggerGraphic {
    LANG_CLASS(GraphicEraserTool, DebuggerGraphic)

public:
    static constexpr const char* RESOURCE = "pxl/images/debug/eraser_tool.png";

protected:
    GraphicEraserTool() = default;
    // The picture at its own size, whatever size is asked for.
    void init(int width = 0, int height = 0);
};
