#pragma once

#include "pxl/system/debug/DebuggerGraphic.h"

// The transform tool's rotating cursor: 10 x 10, a white circular arrow.
class GraphicTransformCursorRotate : public DebuggerGraphic {
    LANG_CLASS(GraphicTransformCursorRotate, DebuggerGraphic)

public:
    static constexpr const char* RESOURCE = "pxl/images/debug/transform_cursor_rotate.png";

protected:
    GraphicTransformCursorRotate() = default;
    // The picture at its own size, whatever size is asked for.
    void init(int width = 0, int height = 0);
};
