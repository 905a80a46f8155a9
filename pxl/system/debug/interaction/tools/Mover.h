#pragma once

#include "pxl/system/debug/interaction/tools/Tool.h"

class PxPoint;

// The mover tool ("Mover", shortcut Shift): a four-way arrow button and
// cursor, and the pointer position it last saw. Nothing here moves
// objects: a host that moves the selection supplies that step.
class Mover : public Tool {
    LANG_CLASS(Mover, Tool)

public:
    // The window's pointer position when the tool was registered (world
    // coordinates); pooled, given back by destroy.
    std::shared_ptr<PxPoint> _lastCursorPosition;

    std::shared_ptr<Tool> init(const std::shared_ptr<Interaction>& brain) override;
    void destroy() override;

protected:
    Mover() = default;
    void init() { Super::init(); }
};
