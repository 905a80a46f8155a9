#pragma once

#include "lang/Object.h"
#include "pxl/util/IPxDestroyable.h"

#include <cstdint>
#include <memory>

class PxObject;

// One entry of a quad-tree node's candidate list. Entries come from a
// class-wide free list (`recycle`) and go back to it on `destroy`, so a query
// repeated every frame allocates no entries once the free list has grown.
class PxLinkedList : public lang::Object, public IPxDestroyable {
    LANG_CLASS(PxLinkedList, lang::Object)
public:
    // A free entry (exists, no next) or a new one.
    static std::shared_ptr<PxLinkedList> recycle();

    // Returns this entry and the rest of its chain to the free list. Entries
    // that are already free are left alone, so destroying twice is harmless.
    void destroy() override;

    // The candidate; null in an empty list's only entry.
    std::shared_ptr<PxObject> object;
    // Next entry of the list, or of the free list while pooled.
    std::shared_ptr<PxLinkedList> next;
    bool exists = true;

    static std::shared_ptr<PxLinkedList> _cachedListsHead;
    static std::int32_t _NUM_CACHED_PX_LIST;

protected:
    PxLinkedList() = default;
    void init() { Super::init(); }
};
