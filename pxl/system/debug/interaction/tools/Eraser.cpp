/*
 * Kills the selected objects once, on activation, then gives up the active slot. Control runs from
 * activate through doDeletion to findAndDelete, which calls removeFromMemory for each object when
 * the remove flag is set. The window supplies the selection and the key state, and the current
 * state is the root of the group search.
 */
#include "pxl/system/debug/interaction/tools/Eraser.h"

#include "lang/ClassInfo.h"
#include "pxl/PxG.h"
#include "pxl/PxGame.h"
#include "pxl/PxObject.h"
#include "pxl/PxState.h"
#include "pxl/system/debug/interaction/Interaction.h"

LANG_DEFINE_CLASS(Eraser, "pxl.system.debug.interaction.tools.Eraser", nullptr)

namespace {

// Key code of Shift.
constexpr int SHIFT_KEY = 16;

}  // namespace

std::shared_ptr<Tool> Eraser::init(const std::shared_ptr<Interaction>& brain) {
    Super::init(brain);
    _name = "Eraser";
    return lang::self(this);
}

void Eraser::activate() {
    auto brain = _brain.lock();
    if (!brain) return;
    doDeletion(brain->keyPressed(SHIFT_KEY));
    // Comes after the deletion, so the tool is done by the time the window has no active tool.
    brain->setActiveTool(nullptr);
}

void Eraser::doDeletion(bool remove) {
    auto brain = _brain.lock();
    if (!brain) return;
    auto selection = brain->selectedItems;
    if (!selection) return;
    findAndDelete(selection, remove);
    selection->clear();
}

void Eraser::findAndDelete(const std::shared_ptr<Group>& items, bool remove) {
    if (!items || !items->members) return;
    // Walks a copy: killing an object may change the group.
    const auto members = *items->members;
    for (const auto& member : members) {
        // Empty slots and groups are skipped, so a selected group survives along with its members.
        if (!member || std::dynamic_pointer_cast<Group>(member)) continue;
        member->kill();
        if (remove) {
            // Without a game the state is null, and removeFromMemory then returns at once.
            std::shared_ptr<PxState> state = PxG::game ? PxG::game->_state : nullptr;
            removeFromMemory(member, state);
        }
    }
}

void Eraser::removeFromMemory(const std::shared_ptr<PxBasic>& item, const std::shared_ptr<Group>& parent) {
    if (!parent || !parent->members) return;
    // The size is read anew on each pass because remove acts on this same list.
    for (std::size_t i = 0; i < parent->members->size(); ++i) {
        auto member = (*parent->members)[i];
        if (!member) continue;
        if (auto group = std::dynamic_pointer_cast<Group>(member))
            removeFromMemory(item, group);
        else if (member == item)
            parent->remove(member);
    }
}
