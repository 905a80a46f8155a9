#pragma once

#include "platform/display/DisplayObject.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

// A display object with an ordered list of children, drawn bottom (index 0)
// to top. Adding a child that has another parent takes it from there;
// adding a child that is already here moves it to the top (or the index).
//
// Stage events are dispatched synchronously inside the call that changes
// the list: "added" (bubbling) to the child, then, when the container is on
// the stage, "addedToStage" to the child and every object below it (parents
// before children). Removal dispatches "removed" and "removedFromStage" the
// same way, before the child leaves. Objects that a listener takes off the
// stage before their turn are skipped.
//
// Misuse (an index out of range, adding an object to itself or to one of
// its descendants, removing an object that is not a child) throws a
// lang::Exception and changes nothing.
class DisplayObjectContainer : public DisplayObject {
    LANG_CLASS(DisplayObjectContainer, DisplayObject)
public:
    int numChildren() const { return static_cast<int>(_children.size()); }

    // Returns `child`.
    std::shared_ptr<DisplayObject> addChild(const std::shared_ptr<DisplayObject>& child);
    // `index` 0..numChildren.
    std::shared_ptr<DisplayObject> addChildAt(const std::shared_ptr<DisplayObject>& child, int index);
    std::shared_ptr<DisplayObject> removeChild(const std::shared_ptr<DisplayObject>& child);
    std::shared_ptr<DisplayObject> removeChildAt(int index);
    // Removes the children from `beginIndex` to `endIndex` inclusive (the
    // last one when endIndex is past it).
    void removeChildren(int beginIndex = 0, int endIndex = 0x7FFFFFFF);
    // The child at `index`; null when the index is out of range.
    std::shared_ptr<DisplayObject> getChildAt(int index) const;
    std::shared_ptr<DisplayObject> getChildByName(const std::string& name) const;
    // Index of `child`; -1 when it is not a child of this container.
    int getChildIndex(const std::shared_ptr<DisplayObject>& child) const;
    void setChildIndex(const std::shared_ptr<DisplayObject>& child, int index);
    void swapChildren(const std::shared_ptr<DisplayObject>& child1, const std::shared_ptr<DisplayObject>& child2);
    void swapChildrenAt(int index1, int index2);
    // True for this container itself and every object below it.
    bool contains(const std::shared_ptr<DisplayObject>& child) const;

    // A copy of the child list, bottom to top.
    std::vector<std::shared_ptr<DisplayObject>> children() const { return _children; }

    // False: pointer events that land on a child go to this container
    // itself (see Stage::mouseTargetAt).
    bool mouseChildren = true;

protected:
    void init() { Super::init(); }
    std::optional<Rectangle> contentBounds() const override;
    // A container draws nothing of its own.
    bool hitsOwnContent(double, double) const override { return false; }

private:
    // Detaches `child` (at `index`) after the removal events.
    void removeAtWithEvents(std::shared_ptr<DisplayObject> child);

    std::vector<std::shared_ptr<DisplayObject>> _children;
};

// Every object of the subtree of `root` (root included), parents before
// children.
std::vector<std::shared_ptr<DisplayObject>> collectSubtree(const std::shared_ptr<DisplayObject>& root);

}  // namespace platform
