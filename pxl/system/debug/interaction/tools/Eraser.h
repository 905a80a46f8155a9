#pragma once

#include "pxl/group/PxTypedGroup.h"
#include "pxl/system/debug/interaction/tools/Tool.h"

class PxObject;

// The eraser ("Eraser"): no button and no cursor. Activated, it kills the
// selected objects at once (with Shift held it also takes them out of the
// current state's groups, at any depth), empties the selection and leaves
// no tool active.
class Eraser : public Tool {
    LANG_CLASS(Eraser, Tool)

public:
    using Group = PxTypedGroup<PxBasic>;

    std::shared_ptr<Tool> init(const std::shared_ptr<Interaction>& brain) override;
    // Erases with the remove flag set while Shift (key code 16) is held,
    // then ends itself.
    void activate() override;
    // Erases the selection and empties it; nothing without a selection.
    void doDeletion(bool remove);
    // Kills every member of `items` that is no group; with `remove` also
    // takes each out of the current state's groups.
    void findAndDelete(const std::shared_ptr<Group>& items, bool remove = false);
    // Empties every slot holding `item` in `parent` and in the groups below
    // it, at any depth.
    void removeFromMemory(const std::shared_ptr<PxBasic>& item, const std::shared_ptr<Group>& parent);

protected:
    Eraser() = default;
    void init() { Super::init(); }
};
