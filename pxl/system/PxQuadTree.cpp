/*
 * Finds the pairs of objects whose swept boxes overlap by sorting candidates into a tree of
 * rectangles and comparing only those that share a node. load sends each candidate through add,
 * which puts it and its edges into static fields, and addObject walks it down from the root,
 * making quadrants on demand. execute then visits the tree, overlapNode compares one object with
 * the rest of a list, and acceptPair asks the callbacks. Because the object, the cursor and the
 * callbacks travel between these methods in static fields, the steps of two queries may interleave
 * only through the save and restore in acceptPair. divisions has to be set before a root is made,
 * since reset derives the smallest node size from it.
 */
#include "pxl/system/PxQuadTree.h"

#include "lang/ClassInfo.h"
#include "lang/Std.h"
#include "pxl/PxObject.h"
#include "pxl/group/PxGroup.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/PxLinkedList.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

LANG_DEFINE_CLASS(PxQuadTree, "pxl.system.PxQuadTree", nullptr)

std::int32_t PxQuadTree::divisions = 0;
std::int32_t PxQuadTree::_min = 0;
std::shared_ptr<PxObject> PxQuadTree::_object;
// Edges of the current box of _object, written by add and read by addObject at every level of the
// tree.
double PxQuadTree::_objectLeftEdge = 0;
double PxQuadTree::_objectTopEdge = 0;
double PxQuadTree::_objectRightEdge = 0;
double PxQuadTree::_objectBottomEdge = 0;
std::int32_t PxQuadTree::_list = 0;
bool PxQuadTree::_useBothLists = false;
PxOverlapNotify PxQuadTree::_notifyCallback;
PxOverlapProcess PxQuadTree::_processingCallback;
std::shared_ptr<PxLinkedList> PxQuadTree::_iterator;
// Swept boxes of _object and of the partner under test, both written by overlapNode.
double PxQuadTree::_objectHullX = 0;
double PxQuadTree::_objectHullY = 0;
double PxQuadTree::_objectHullWidth = 0;
double PxQuadTree::_objectHullHeight = 0;
double PxQuadTree::_checkObjectHullX = 0;
double PxQuadTree::_checkObjectHullY = 0;
double PxQuadTree::_checkObjectHullWidth = 0;
double PxQuadTree::_checkObjectHullHeight = 0;
std::shared_ptr<PxQuadTree> PxQuadTree::_cachedTreesHead;
std::int32_t PxQuadTree::_NUM_CACHED_QUAD_TREES = 0;

namespace {

// The class-wide working state of a query, taken aside while a callback
// runs and put back afterwards (also when the callback throws), so that a
// query started from a callback cannot corrupt the running one.
class WorkingState {
public:
    // Moves the object, cursor and callbacks out of the static fields, so a nested query starts
    // with these empty. This matters at its end too: destroy clears _object and both callbacks,
    // and without the guard the outer query would then accept its remaining pairs without asking
    // anyone.
    WorkingState() {
        using Q = PxQuadTree;
        _divisions = Q::divisions;
        _min = Q::_min;
        _object = std::move(Q::_object);
        _left = Q::_objectLeftEdge;
        _top = Q::_objectTopEdge;
        _right = Q::_objectRightEdge;
        _bottom = Q::_objectBottomEdge;
        _list = Q::_list;
        _useBothLists = Q::_useBothLists;
        notify = std::move(Q::_notifyCallback);
        process = std::move(Q::_processingCallback);
        // Set to null explicitly, so the fields are empty whatever a move leaves behind.
        Q::_notifyCallback = nullptr;
        Q::_processingCallback = nullptr;
        _iterator = std::move(Q::_iterator);
        // The hulls have to survive a callback because overlapNode measures the object's box once,
        // before its loop, and compares later partners with the same numbers.
        _hull = {Q::_objectHullX, Q::_objectHullY, Q::_objectHullWidth, Q::_objectHullHeight,
                 Q::_checkObjectHullX, Q::_checkObjectHullY, Q::_checkObjectHullWidth, Q::_checkObjectHullHeight};
    }
    // A copy would write the saved state back a second time, so copying is ruled out.
    WorkingState(const WorkingState&) = delete;
    WorkingState& operator=(const WorkingState&) = delete;

    ~WorkingState() {
        using Q = PxQuadTree;
        Q::divisions = _divisions;
        Q::_min = _min;
        Q::_object = std::move(_object);
        Q::_objectLeftEdge = _left;
        Q::_objectTopEdge = _top;
        Q::_objectRightEdge = _right;
        Q::_objectBottomEdge = _bottom;
        Q::_list = _list;
        Q::_useBothLists = _useBothLists;
        Q::_notifyCallback = std::move(notify);
        Q::_processingCallback = std::move(process);
        Q::_iterator = std::move(_iterator);
        // The indices follow the order of the constructor's initialiser: 0 to 3 are the object's
        // hull, 4 to 7 the partner's.
        Q::_objectHullX = _hull[0];
        Q::_objectHullY = _hull[1];
        Q::_objectHullWidth = _hull[2];
        Q::_objectHullHeight = _hull[3];
        Q::_checkObjectHullX = _hull[4];
        Q::_checkObjectHullY = _hull[5];
        Q::_checkObjectHullWidth = _hull[6];
        Q::_checkObjectHullHeight = _hull[7];
    }

    const std::shared_ptr<PxObject>& object() const { return _object; }

    PxOverlapNotify notify;
    PxOverlapProcess process;

private:
    std::int32_t _divisions, _min;
    std::shared_ptr<PxObject> _object;
    double _left, _top, _right, _bottom;
    std::int32_t _list;
    bool _useBothLists;
    std::shared_ptr<PxLinkedList> _iterator;
    std::array<double, 8> _hull;
};

// The box an object swept through since its last update. A destroyed
// object has no `last`: it is taken as not having moved.
void sweptBox(const PxObject& o, double& hx, double& hy, double& hw, double& hh) {
    const double lx = o.last ? o.last.x() : o.x;
    const double ly = o.last ? o.last.y() : o.y;
    // The box starts at the smaller of the two positions and grows by the distance moved. An
    // object 10 wide that went from x 100 to x 130 gets hx 100 and hw 40, and the same box results
    // when it moves back.
    hx = o.x < lx ? o.x : lx;
    hy = o.y < ly ? o.y : ly;
    hw = o.get_width() + std::abs(o.x - lx);
    hh = o.get_height() + std::abs(o.y - ly);
}

// Whether two swept boxes (x, y, width, height) overlap; touching edges do
// not. The tree's pair test and the check for sides apart share it.
bool hullsMeet(double ax, double ay, double aw, double ah, double bx, double by, double bw, double bh) {
    // The comparisons are strict: a box from 0 to 10 and one starting at 10 do not meet, as 10 >
    // 10 is false. A box of zero width still meets one that has it strictly inside.
    return ax + aw > bx && bx + bw > ax && ay + ah > by && by + bh > ay;
}

// Appends `object` behind `tail` (which becomes the new tail when needed).
void append(std::shared_ptr<PxLinkedList>& tail, const std::shared_ptr<PxObject>& object) {
    // An empty list is one entry with a null object, so the first object fills that entry and the
    // head, which is the same entry, sees it. Later objects get an entry of their own.
    if (tail->object) {
        auto entry = PxLinkedList::recycle();
        tail->next = entry;
        tail = entry;
    }
    tail->object = object;
}

// The swept boxes of the candidates of one side, as `add` files them;
// false once there are more than `limit`.
bool collectHulls(const std::shared_ptr<PxBasic>& objectOrGroup, std::vector<std::array<double, 4>>& hulls,
                  std::size_t limit) {
    // Returns true for a skipped object as well, so that the walk goes on; false means only that
    // the limit is passed.
    auto take = [&](const PxObject& object) {
        if (!object.exists || object.allowCollisions == PxObject::NONE) return true;
        // Tested before the box is stored: with a limit of 16 the sixteenth candidate is taken and
        // the seventeenth ends the collection.
        if (hulls.size() == limit) return false;
        std::array<double, 4>& h = hulls.emplace_back();
        sweptBox(object, h[0], h[1], h[2], h[3]);
        return true;
    };
    if (auto group = PxGroup::resolveGroup(objectOrGroup)) {
        const auto& members = group->members;
        // A negative length counts as 0 and one beyond the vector is cut to its size, which
        // matches the index test in add.
        const std::size_t length =
            members ? std::min(members->size(), static_cast<std::size_t>(std::max(0, group->length))) : 0;
        for (std::size_t i = 0; i < length; ++i) {
            const auto& member = (*members)[i];
            if (!member || !member->exists) continue;
            // A member that resolves to a group is expanded and not taken as an object itself. The
            // recursion fills the same vector, so the limit counts the whole nest of groups, not
            // each group.
            if (PxGroup::resolveGroup(member)) {
                if (!collectHulls(member, hulls, limit)) return false;
                continue;
            }
            auto object = dynamic_cast<const PxObject*>(member.get());
            if (object && !take(*object)) return false;
        }
        return true;
    }
    auto object = dynamic_cast<const PxObject*>(objectOrGroup.get());
    // Something that is neither a group nor an object adds no box and counts as success.
    return !object || take(*object);
}

}  // namespace

// False means only that a tree query is needed, not that something overlaps. A missing side or the
// same side twice is left to the tree.
bool PxQuadTree::sidesApart(const std::shared_ptr<PxBasic>& side1, const std::shared_ptr<PxBasic>& side2) {
    if (!side1 || !side2 || side1 == side2) return false;
    // Kept between calls so that their capacity is reused, which is why both are cleared before
    // use.
    thread_local std::vector<std::array<double, 4>> hulls1, hulls2;
    hulls1.clear();
    hulls2.clear();
    if (!collectHulls(side1, hulls1, SMALL_SIDE) || !collectHulls(side2, hulls2, SMALL_SIDE)) return false;
    // At most 16 by 16, so 256, comparisons. An empty side gives none and the result is true,
    // since no pair can exist.
    for (const auto& a : hulls1)
        for (const auto& b : hulls2)
            if (hullsMeet(a[0], a[1], a[2], a[3], b[0], b[1], b[2], b[3])) return false;
    return true;
}

std::shared_ptr<PxQuadTree> PxQuadTree::recycle(double x, double y, double width, double height,
                                                const std::shared_ptr<PxQuadTree>& parent) {
    if (auto node = _cachedTreesHead) {
        _cachedTreesHead = node->next;
        --_NUM_CACHED_QUAD_TREES;
        node->reset(x, y, width, height, parent);
        return node;
    }
    return lang::make<PxQuadTree>(x, y, width, height, parent);
}

// Goes through reset so that a new node and a recycled one start in the same state.
void PxQuadTree::init(double x, double y, double width, double height, const std::shared_ptr<PxQuadTree>& parent) {
    Super::init();
    reset(x, y, width, height, parent);
}

void PxQuadTree::reset(double x, double y, double width, double height, const std::shared_ptr<PxQuadTree>& parent) {
    exists = true;
    this->x = x;
    this->y = y;
    this->width = width;
    this->height = height;

    // Each list begins as a single empty entry, so head and tail are non-null for as long as the
    // node is in use.
    _headA = _tailA = PxLinkedList::recycle();
    _headB = _tailB = PxLinkedList::recycle();

    if (parent) {
        // Objects already held by the parent reach into this quadrant too, and execute compares
        // only within one node, so they have to be present here. The entries are copied, not
        // shared, because each list needs its own next links.
        if (parent->_headA->object) {
            for (auto e = parent->_headA; e; e = e->next) append(_tailA, e->object);
        }
        if (parent->_headB->object) {
            for (auto e = parent->_headB; e; e = e->next) append(_tailB, e->object);
        }
    } else {
        // With no divisions the quotient is infinite and saturates: the root
        // then keeps every object in its own list.
        _min = lang::Std::toInt(std::floor((width + height) / static_cast<double>(2 * divisions)));
    }
    // Children compare with the value their root computed. A root of 800 by 600 with divisions 6
    // gives 1400 / 12, rounded down to 116: nodes of 200 by 150 still divide, those of 100 by 75
    // do not. One side above the minimum is enough.
    _canSubdivide = width > _min || height > _min;

    _northWestTree = _northEastTree = _southEastTree = _southWestTree = nullptr;
    // Worked out once per reset, because addObject reads these bounds for every object that passes
    // through the node.
    _leftEdge = x;
    _rightEdge = x + width;
    _halfWidth = width * 0.5;
    _midpointX = _leftEdge + _halfWidth;
    _topEdge = y;
    _bottomEdge = y + height;
    _halfHeight = height * 0.5;
    _midpointY = _topEdge + _halfHeight;
}

void PxQuadTree::load(const std::shared_ptr<PxBasic>& objectOrGroup1, const std::shared_ptr<PxBasic>& objectOrGroup2,
                      PxOverlapNotify notifyCallback, PxOverlapProcess processCallback) {
    // The first side goes to list A and the second to list B. If both arguments are the same
    // group, each pair turns up in both orders, and overlapNode skips an object paired with
    // itself.
    add(objectOrGroup1, 0);
    if (objectOrGroup2) {
        add(objectOrGroup2, 1);
        _useBothLists = true;
    } else {
        _useBothLists = false;
    }
    _notifyCallback = std::move(notifyCallback);
    _processingCallback = std::move(processCallback);
}

void PxQuadTree::add(const std::shared_ptr<PxBasic>& objectOrGroup, std::int32_t list) {
    // addToList reads this to choose the list, so it is set before any object is filed.
    _list = list;
    if (auto group = PxGroup::resolveGroup(objectOrGroup)) {
        const auto& members = group->members;
        const std::int32_t length = group->length;
        for (std::int32_t i = 0; i < length; ++i) {
            std::shared_ptr<PxBasic> member;
            // When length exceeds the vector, member stays null and the slot is skipped.
            if (members && i < static_cast<std::int32_t>(members->size())) member = (*members)[static_cast<std::size_t>(i)];
            if (!member || !member->exists) continue;
            if (PxGroup::resolveGroup(member)) {
                add(member, list);
                continue;
            }
            auto object = std::dynamic_pointer_cast<PxObject>(member);
            // Only positioned objects take part; other kinds have no box.
            if (!object || object->allowCollisions == PxObject::NONE) continue;
            // Filing goes by the box at the current position; the movement since the last update
            // enters only in overlapNode.
            _object = object;
            _objectLeftEdge = object->x;
            _objectTopEdge = object->y;
            _objectRightEdge = object->x + object->get_width();
            _objectBottomEdge = object->y + object->get_height();
            addObject();
        }
        return;
    }

    auto object = std::dynamic_pointer_cast<PxObject>(objectOrGroup);
    if (!object || !object->exists || object->allowCollisions == PxObject::NONE) return;
    _object = object;
    _objectLeftEdge = object->x;
    _objectTopEdge = object->y;
    _objectRightEdge = object->x + object->get_width();
    _objectBottomEdge = object->y + object->get_height();
    addObject();
}

// Quadrants come into being only when an object falls into them. The corner passed in has to be
// that of the slot's quadrant, and it is ignored when the child already exists.
std::shared_ptr<PxQuadTree>& PxQuadTree::child(std::shared_ptr<PxQuadTree>& slot, double x, double y) {
    if (!slot) slot = recycle(x, y, _halfWidth, _halfHeight, lang::self(this));
    return slot;
}

void PxQuadTree::addObject() {
    // The descent ends at a node too small to divide, or at one the object covers completely,
    // where every quadrant would receive it anyway.
    if (!_canSubdivide || (_leftEdge >= _objectLeftEdge && _objectRightEdge >= _rightEdge &&
                           _topEdge >= _objectTopEdge && _objectBottomEdge >= _bottomEdge)) {
        addToList();
        return;
    }

    // These tests are strict and pick out objects lying inside one quadrant. With a midpoint at
    // 200, an object from 10 to 200 is not west, but the overlap tests further down still give it
    // to the western side alone.
    const bool west = _objectLeftEdge > _leftEdge && _objectRightEdge < _midpointX;
    const bool east = _objectLeftEdge > _midpointX && _objectRightEdge < _rightEdge;
    const bool north = _objectTopEdge > _topEdge && _objectBottomEdge < _midpointY;
    const bool south = _objectTopEdge > _midpointY && _objectBottomEdge < _bottomEdge;
    if (west && north) {
        child(_northWestTree, _leftEdge, _topEdge)->addObject();
        return;
    }
    if (west && south) {
        child(_southWestTree, _leftEdge, _midpointY)->addObject();
        return;
    }
    if (east && north) {
        child(_northEastTree, _midpointX, _topEdge)->addObject();
        return;
    }
    if (east && south) {
        child(_southEastTree, _midpointX, _midpointY)->addObject();
        return;
    }

    // The object straddles: every quadrant it overlaps receives it.
    if (_objectRightEdge > _leftEdge && _objectLeftEdge < _midpointX && _objectBottomEdge > _topEdge &&
        _objectTopEdge < _midpointY)
        child(_northWestTree, _leftEdge, _topEdge)->addObject();
    // With the midpoint at x 200, an object from 190 to 210 near the top passes both northern
    // tests and is filed twice. An object wholly outside the root passes none of the four and is
    // not filed.
    if (_objectRightEdge > _midpointX && _objectLeftEdge < _rightEdge && _objectBottomEdge > _topEdge &&
        _objectTopEdge < _midpointY)
        child(_northEastTree, _midpointX, _topEdge)->addObject();
    if (_objectRightEdge > _midpointX && _objectLeftEdge < _rightEdge && _objectBottomEdge > _midpointY &&
        _objectTopEdge < _bottomEdge)
        child(_southEastTree, _midpointX, _midpointY)->addObject();
    if (_objectRightEdge > _leftEdge && _objectLeftEdge < _midpointX && _objectBottomEdge > _midpointY &&
        _objectTopEdge < _bottomEdge)
        child(_southWestTree, _leftEdge, _midpointY)->addObject();
}

void PxQuadTree::addToList() {
    if (_list == 0)
        append(_tailA, _object);
    else
        append(_tailB, _object);

    // A node that cannot divide has no children to pass the object to.
    if (!_canSubdivide) return;
    // Existing children copied this node's lists when they were made, so a later arrival has to be
    // handed down to them; otherwise objects already filed there would never be compared with it.
    if (_northWestTree) _northWestTree->addToList();
    if (_northEastTree) _northEastTree->addToList();
    if (_southEastTree) _southEastTree->addToList();
    if (_southWestTree) _southWestTree->addToList();
}

bool PxQuadTree::execute() {
    bool overlapProcessed = false;

    if (_headA->object) {
        for (auto entry = _headA; entry; entry = entry->next) {
            _object = entry->object;
            // With one list the partners start after the entry itself, so each pair of entries is
            // compared once: four entries give six comparisons. With two lists every A entry runs
            // through B from its head.
            _iterator = _useBothLists ? _headB : entry->next;
            // exists and allowCollisions are read again here because a callback for an earlier
            // pair may have changed them since the object was filed.
            if (_object && _object->exists && _object->allowCollisions > 0 && _iterator && _iterator->object) {
                if (overlapNode()) overlapProcessed = true;
            }
        }
    }

    // Separate statements rather than one chain of ||, which would stop at the first true and
    // leave the pairs of the other quadrants unreported.
    if (_northWestTree && _northWestTree->execute()) overlapProcessed = true;
    if (_northEastTree && _northEastTree->execute()) overlapProcessed = true;
    if (_southEastTree && _southEastTree->execute()) overlapProcessed = true;
    if (_southWestTree && _southWestTree->execute()) overlapProcessed = true;

    return overlapProcessed;
}

bool PxQuadTree::overlapNode() {
    bool overlapProcessed = false;
    // Measured once for the whole run: a callback that moves _object does not change the
    // comparisons still to come in this node, while each partner is measured when its turn comes.
    sweptBox(*_object, _objectHullX, _objectHullY, _objectHullWidth, _objectHullHeight);

    while (_iterator) {
        auto check = _iterator->object;
        // The object can meet itself when it belongs to both sides, and a partner may have been
        // switched off by an earlier callback.
        if (!check || check == _object || !check->exists || check->allowCollisions <= 0) {
            _iterator = _iterator->next;
            continue;
        }

        sweptBox(*check, _checkObjectHullX, _checkObjectHullY, _checkObjectHullWidth, _checkObjectHullHeight);
        if (hullsMeet(_objectHullX, _objectHullY, _objectHullWidth, _objectHullHeight, _checkObjectHullX,
                      _checkObjectHullY, _checkObjectHullWidth, _checkObjectHullHeight)) {
            if (acceptPair(check)) overlapProcessed = true;
        }

        // The cursor is back in place once acceptPair returns, so the walk continues from the
        // entry just handled.
        if (_iterator) _iterator = _iterator->next;
    }
    return overlapProcessed;
}

bool PxQuadTree::acceptPair(const std::shared_ptr<PxObject>& check) {
    // Without callbacks the overlap alone counts as accepted, and no state needs to be set aside.
    if (!_processingCallback && !_notifyCallback) return true;
    // A query started from a callback works on its own nodes and entries
    // (those of this query are in use, not free); the guard keeps this
    // query's cursor, object and callbacks.
    WorkingState saved;
    // Read from the guard, because the static _object has been moved out and is empty here.
    const auto& object = saved.object();
    // A missing process callback accepts the pair. A rejected pair is not passed to notify and
    // does not make execute return true.
    const bool accepted = !saved.process || saved.process(object, check);
    if (accepted && saved.notify) saved.notify(object, check);
    return accepted;
}

// Call it once for each recycle: the node is linked into the free list without a look at exists.
void PxQuadTree::destroy() {
    if (_headA) _headA->destroy();
    if (_headB) _headB->destroy();
    // Releasing the heads has freed the chains up to their tails, so these calls find exists false
    // and do nothing.
    if (_tailA) _tailA->destroy();
    if (_tailB) _tailB->destroy();
    _headA = _headB = _tailA = _tailB = nullptr;

    if (_northWestTree) _northWestTree->destroy();
    _northWestTree = nullptr;
    if (_northEastTree) _northEastTree->destroy();
    _northEastTree = nullptr;
    if (_southWestTree) _southWestTree->destroy();
    _southWestTree = nullptr;
    if (_southEastTree) _southEastTree->destroy();
    _southEastTree = nullptr;

    exists = false;
    // The static references are dropped so that they do not keep the last object, or whatever the
    // callbacks hold, alive after the query.
    _object = nullptr;
    _processingCallback = nullptr;
    _notifyCallback = nullptr;

    // The link is set before the head moves; in the other order the node would point to itself and
    // the rest of the free list would be lost.
    next = _cachedTreesHead;
    _cachedTreesHead = lang::self(this);
    ++_NUM_CACHED_QUAD_TREES;
}
