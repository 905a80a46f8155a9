#pragma once

#include "pxl/system/debug/DebuggerGraphic.h"

// The transform tool's button icon: 11 x 11, a white square outline with
// filled 3 x 3 handles on its top-right, bottom-left and bottom-right corners.
class GraphicTransformTool : public DebuggerGraphic {
    LANG_CLASS(GraphicTransformTool, DebuggerGraphic)

public:
    static constexpr const char* RESOURCE = "pxl/images/debug/transform_tool.png";

protected:
    GraphicTransformTool() = default;
    // The picture at its own size, whatever size is asked for.
    void init(int width = 0, int height = 0);
};
