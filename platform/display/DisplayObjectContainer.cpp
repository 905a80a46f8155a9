/*
 * Maintains an ordered list of children, keeps it in step with each child's weak parent pointer,
 * and announces changes through events. Insertions dispatch after the list has changed, removals
 * before it, so listeners find the child attached in both cases. Because a listener may rearrange
 * the tree, the code iterates over copies and checks parent and stage again after dispatching.
 * Changing the order through setChildIndex or the swap methods sends no events.
 */
#include "platform/display/DisplayObjectContainer.h"

#include "lang/ClassInfo.h"
#include "lang/Exception.h"
#include "platform/display/Stage.h"

#include <algorithm>

namespace platform {

LANG_DEFINE_CLASS(DisplayObjectContainer, "platform.DisplayObjectContainer", nullptr)

namespace {

// Each object goes in before its children, and siblings follow list order, so a parent receives
// stage events ahead of its descendants.
void collectInto(const std::shared_ptr<DisplayObject>& obj, std::vector<std::shared_ptr<DisplayObject>>& out) {
    out.push_back(obj);
    if (auto c = std::dynamic_pointer_cast<DisplayObjectContainer>(obj))
        for (const auto& child : c->children()) collectInto(child, out);
}

// Sends a fresh `type` event to each object of the subtree that is (still)
// on `stage`.
void dispatchToSubtree(const std::shared_ptr<DisplayObject>& root, const char* type,
                       const std::shared_ptr<Stage>& stage) {
    // The collected list is a copy holding shared pointers, so a listener that edits the tree can
    // neither invalidate this loop nor destroy an object still waiting its turn. Objects added
    // meanwhile are not in the copy and are not visited here.
    for (const auto& obj : collectSubtree(root)) {
        if (obj->stage() != stage) continue;
        obj->dispatchEvent(lang::make<Event>(type, false, false));
    }
}

[[noreturn]] void rangeError() { throw lang::Exception("The supplied index is out of bounds."); }

}  // namespace

std::vector<std::shared_ptr<DisplayObject>> collectSubtree(const std::shared_ptr<DisplayObject>& root) {
    std::vector<std::shared_ptr<DisplayObject>> out;
    if (root) collectInto(root, out);
    return out;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChild(const std::shared_ptr<DisplayObject>& child) {
    int n = numChildren();
    // For a child already here, addChildAt counts positions after taking it out, so the top is one
    // lower: with three children it is index 2. A null child is passed on and rejected there.
    if (child && child->parent().get() == this) --n;  // moving to the top
    return addChildAt(child, n);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChildAt(const std::shared_ptr<DisplayObject>& child,
                                                                   int index) {
    if (!child) throw lang::Exception("Parameter child must be non-null.");
    if (child.get() == this) throw lang::Exception("An object cannot be added as a child of itself.");
    // Refusing an ancestor keeps the tree free of cycles. The upward walks in root() and
    // contains() depend on this, since they need a chain that ends at an object without a parent.
    if (auto c = std::dynamic_pointer_cast<DisplayObjectContainer>(child); c && c->contains(lang::self(this)))
        throw lang::Exception("An object cannot be added as a child to one of its children.");

    auto oldParent = child->parent();
    if (oldParent.get() == this) {
        // Already here: move it, no stage events.
        if (index < 0 || index >= numChildren()) rangeError();
        auto it = std::find(_children.begin(), _children.end(), child);
        _children.erase(it);
        // The index applies to the list after the erase: moving A to index 2 in [A, B, C] gives
        // [B, C, A].
        _children.insert(_children.begin() + index, child);
        child->dispatchEvent(lang::make<Event>(Event::ADDED, true, false));
        return child;
    }
    // A new child may also go at index numChildren(), which appends it. This check comes before
    // the detachment, so a bad index leaves the child with its old parent.
    if (index < 0 || index > numChildren()) rangeError();
    if (oldParent) {
        oldParent->removeChild(child);
        if (child->parent()) return child;  // a removal listener put it elsewhere
        // Listeners run by the removal may have shortened this list since the index was checked.
        index = std::min(index, numChildren());
    }

    // Read after the detachment, when a reparented child is its own root. Moving it between two
    // containers on the same stage therefore still counts as arriving on the stage.
    auto stageBefore = child->stage();
    _children.insert(_children.begin() + index, child);
    // The list entry and the parent pointer are both set before dispatching, because the event
    // finds its path by climbing from the child through its new parent.
    child->_parent = lang::weakSelf(this);

    child->dispatchEvent(lang::make<Event>(Event::ADDED, true, false));
    // An ADDED listener may have moved the child or this container, so both stages are looked up
    // afresh before announcing the arrival.
    auto stageNow = stage();
    if (stageNow && stageNow != stageBefore && child->stage() == stageNow)
        dispatchToSubtree(child, Event::ADDED_TO_STAGE, stageNow);
    return child;
}

// The child is taken by value so that it outlives the erase, which drops the list's own reference.
// Both events go out while it is still attached, so REMOVED can reach the old ancestors and the
// stage can still be found.
void DisplayObjectContainer::removeAtWithEvents(std::shared_ptr<DisplayObject> child) {
    child->dispatchEvent(lang::make<Event>(Event::REMOVED, true, false));
    if (auto s = stage(); s && child->parent().get() == this) dispatchToSubtree(child, Event::REMOVED_FROM_STAGE, s);
    // A listener may have moved or removed it already.
    auto it = std::find(_children.begin(), _children.end(), child);
    // If the child is no longer in this list, its parent pointer may already name another
    // container and must not be reset.
    if (it == _children.end()) return;
    _children.erase(it);
    child->_parent.reset();
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChild(const std::shared_ptr<DisplayObject>& child) {
    if (!child || child->parent().get() != this)
        throw lang::Exception("The supplied DisplayObject must be a child of the caller.");
    // The argument may refer to an element of _children, which the erase would overwrite or
    // destroy, so the returned pointer needs its own copy.
    auto keep = child;
    removeAtWithEvents(keep);
    return keep;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChildAt(int index) {
    if (index < 0 || index >= numChildren()) rangeError();
    auto child = _children[static_cast<std::size_t>(index)];
    removeAtWithEvents(child);
    return child;
}

// Both ends are inclusive, and an end past the last child is cut back to it: with five children, 1
// and 3 remove three, while 1 and 100 remove four. An empty container returns before the range
// check, so no index throws there.
void DisplayObjectContainer::removeChildren(int beginIndex, int endIndex) {
    if (numChildren() == 0) return;
    if (endIndex >= numChildren()) endIndex = numChildren() - 1;
    if (beginIndex < 0 || beginIndex > endIndex) rangeError();
    // Copied first because each removal shifts the later indexes. The parent test then skips
    // children that a listener has already taken away.
    std::vector<std::shared_ptr<DisplayObject>> victims(_children.begin() + beginIndex,
                                                        _children.begin() + endIndex + 1);
    for (const auto& c : victims)
        if (c->parent().get() == this) removeAtWithEvents(c);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildAt(int index) const {
    // An index out of range gives null here, where removeChildAt throws.
    if (index < 0 || index >= numChildren()) return nullptr;
    return _children[static_cast<std::size_t>(index)];
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildByName(const std::string& name) const {
    // Looks at direct children only; among equal names the earliest in the list wins.
    for (const auto& c : _children)
        if (c->name() == name) return c;
    return nullptr;
}

int DisplayObjectContainer::getChildIndex(const std::shared_ptr<DisplayObject>& child) const {
    auto it = std::find(_children.begin(), _children.end(), child);
    return it == _children.end() ? -1 : static_cast<int>(it - _children.begin());
}

void DisplayObjectContainer::setChildIndex(const std::shared_ptr<DisplayObject>& child, int index) {
    int from = getChildIndex(child);
    if (from < 0) throw lang::Exception("The supplied DisplayObject must be a child of the caller.");
    if (index < 0 || index >= numChildren()) rangeError();
    _children.erase(_children.begin() + from);
    // As in addChildAt, the index counts positions after the erase: moving C to 0 in [A, B, C]
    // gives [C, A, B].
    _children.insert(_children.begin() + index, child);
}

void DisplayObjectContainer::swapChildren(const std::shared_ptr<DisplayObject>& child1,
                                          const std::shared_ptr<DisplayObject>& child2) {
    int i1 = getChildIndex(child1);
    int i2 = getChildIndex(child2);
    // Both lookups are checked before the swap, since -1 cast to size_t would index far outside
    // the list.
    if (i1 < 0 || i2 < 0) throw lang::Exception("The supplied DisplayObject must be a child of the caller.");
    std::swap(_children[static_cast<std::size_t>(i1)], _children[static_cast<std::size_t>(i2)]);
}

void DisplayObjectContainer::swapChildrenAt(int index1, int index2) {
    if (index1 < 0 || index1 >= numChildren() || index2 < 0 || index2 >= numChildren()) rangeError();
    std::swap(_children[static_cast<std::size_t>(index1)], _children[static_cast<std::size_t>(index2)]);
}

// Climbs from the candidate instead of searching the subtree, so the cost follows its depth. The
// container counts as containing itself, and null gives false.
bool DisplayObjectContainer::contains(const std::shared_ptr<DisplayObject>& child) const {
    for (auto o = child; o; o = o->parent())
        if (o.get() == this) return true;
    return false;
}

std::optional<Rectangle> DisplayObjectContainer::contentBounds() const {
    std::optional<Rectangle> out;
    for (const auto& c : _children) {
        Rectangle local = c->localBounds();
        // A child without extent is skipped so that its bare position cannot stretch the union;
        // one with only a single zero dimension, such as a flat line, still counts. Visibility is
        // not considered.
        if (local.width <= 0 && local.height <= 0) continue;
        Rectangle r = c->toParentMatrix().transformRect(local);
        if (!out) {
            out = r;
            continue;
        }
        // The union is built from edges, not sizes: (0, 0, 10, 10) and (20, 5, 10, 10) give (0, 0,
        // 30, 15).
        double x0 = std::min(out->x, r.x), y0 = std::min(out->y, r.y);
        double x1 = std::max(out->right(), r.right()), y1 = std::max(out->bottom(), r.bottom());
        out = Rectangle(x0, y0, x1 - x0, y1 - y0);
    }
    return out;
}

}  // namespace platform
