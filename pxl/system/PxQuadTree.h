#pragma once

#include "lang/Function.h"
#include "pxl/math/PxRect.h"

#include <cstdint>
#include <memory>

class PxBasic;
class PxObject;
class PxLinkedList;

// Called for each accepted overlapping pair: (object of side 1, or the
// earlier-filed object; its partner).
using PxOverlapNotify = lang::Func<void(const std::shared_ptr<PxObject>&, const std::shared_ptr<PxObject>&)>;
// Decides whether an overlapping pair is accepted.
using PxOverlapProcess = lang::Func<bool(const std::shared_ptr<PxObject>&, const std::shared_ptr<PxObject>&)>;

// The broad phase behind PxG.overlap. For one query it divides the world
// rectangle into quadrants, files every candidate into the quadrants its box
// touches, then tests the candidates of each node against each other with
// their swept boxes (last to current position) and calls the callbacks for
// every overlapping pair. With two sides only pairs across the sides are
// tested. A pair that shares several nodes is reported once per node.
//
// A query is: `recycle` a root, `load`, `execute`, `destroy` the root. Nodes
// and list entries come from free lists and go back to them, so a query run
// every frame allocates nothing once the free lists have grown. The working
// state is class-wide; it is saved and restored around each callback, so a
// callback may itself run a query without disturbing the one in progress.
class PxQuadTree : public PxRect {
    LANG_CLASS(PxQuadTree, PxRect)
public:
    // A node from the free list, re-initialised by `reset`, or a new one.
    static std::shared_ptr<PxQuadTree> recycle(double x, double y, double width, double height,
                                               const std::shared_ptr<PxQuadTree>& parent = nullptr);

    // (Re)initialises the node. With a parent the node starts with copies
    // of the parent's lists; without one it is a root and sets `_min`.
    void reset(double x, double y, double width, double height,
               const std::shared_ptr<PxQuadTree>& parent = nullptr);
    // Files the candidates of one side (or two) and stores the callbacks.
    void load(const std::shared_ptr<PxBasic>& objectOrGroup1,
              const std::shared_ptr<PxBasic>& objectOrGroup2 = nullptr,
              PxOverlapNotify notifyCallback = nullptr, PxOverlapProcess processCallback = nullptr);
    // Files one object, or every existing object of a group (recursively),
    // into list `list` (0 = A, otherwise B). Objects that do not exist or
    // have allowCollisions NONE are not filed.
    void add(const std::shared_ptr<PxBasic>& objectOrGroup, std::int32_t list);
    // Files `_object` (its edges in the class-wide fields) into this node or
    // its children.
    void addObject();
    // Appends `_object` to list `_list` of this node and of every existing
    // descendant.
    void addToList();
    // Runs the pair tests of this node and all its descendants; true when
    // any pair was accepted.
    bool execute();
    // Tests `_object` against the entries from `_iterator` onwards.
    bool overlapNode();
    // Returns the node, its lists and its descendants to the free lists.
    void destroy() override;

    // True when two different sides, each of at most SMALL_SIDE candidates,
    // hold no pair whose swept boxes meet: a query over them would accept
    // nothing, so PxG.overlap skips building the tree. Candidates are taken
    // as `add` takes them, wherever they lie; false also when a side is
    // larger (the tree is then cheaper than every pair).
    static bool sidesApart(const std::shared_ptr<PxBasic>& side1, const std::shared_ptr<PxBasic>& side2);
    static constexpr std::size_t SMALL_SIDE = 16;

    bool exists = false;
    bool _canSubdivide = false;
    std::shared_ptr<PxLinkedList> _headA, _tailA, _headB, _tailB;
    std::shared_ptr<PxQuadTree> _northWestTree, _northEastTree, _southEastTree, _southWestTree;
    double _leftEdge = 0, _rightEdge = 0, _topEdge = 0, _bottomEdge = 0;
    double _halfWidth = 0, _halfHeight = 0;
    double _midpointX = 0, _midpointY = 0;
    // Link of the free list of nodes.
    std::shared_ptr<PxQuadTree> next;

    // How finely the world may be divided; PxG.overlap sets it per query.
    static std::int32_t divisions;
    // Working state of the query in progress.
    static std::int32_t _min;
    static std::shared_ptr<PxObject> _object;
    static double _objectLeftEdge, _objectTopEdge, _objectRightEdge, _objectBottomEdge;
    static std::int32_t _list;
    static bool _useBothLists;
    static PxOverlapNotify _notifyCallback;
    static PxOverlapProcess _processingCallback;
    static std::shared_ptr<PxLinkedList> _iterator;
    static double _objectHullX, _objectHullY, _objectHullWidth, _objectHullHeight;
    static double _checkObjectHullX, _checkObjectHullY, _checkObjectHullWidth, _checkObjectHullHeight;
    // Free list of nodes.
    static std::shared_ptr<PxQuadTree> _cachedTreesHead;
    static std::int32_t _NUM_CACHED_QUAD_TREES;

protected:
    PxQuadTree() = default;
    void init(double x, double y, double width, double height,
              const std::shared_ptr<PxQuadTree>& parent = nullptr);

private:
    // The child quadrant, created (with this node as parent) when missing.
    std::shared_ptr<PxQuadTree>& child(std::shared_ptr<PxQuadTree>& slot, double x, double y);
    // Accepts or rejects one overlapping pair through the callbacks.
    bool acceptPair(const std::shared_ptr<PxObject>& check);
};
