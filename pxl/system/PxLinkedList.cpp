#include "pxl/system/PxLinkedList.h"

#include "lang/ClassInfo.h"
#include "pxl/PxObject.h"


LANG_DEFINE_CLASS(PxLinkedList, "pxl.system.PxLinkedList", nullptr)

std::shared_ptr<PxLinkedList> PxLinkedList::_cachedListsHead;
std::int32_t PxLinkedList::_NUM_CACHED_PX_LIST = 0;

std::shared_ptr<PxLinkedList> PxLinkedList::recycle() {
    if (auto entry = _cachedListsHead) {
        _cachedListsHead = entry->next;
        --_NUM_CACHED_PX_LIST;
        entry->exists = true;
        entry->next = nullptr;
        return entry;
    }
    return lang::make<PxLinkedList>();
}

void PxLinkedList::destroy() {
    // The chain is released in a loop, not by recursion: a list can hold
    // thousands of candidates. The walk stops at the first free entry.
    std::shared_ptr<PxLinkedList> entry = exists ? lang::self(this) : nullptr;
    while (entry && entry->exists) {
        auto following = std::move(entry->next);
        entry->object = nullptr;
        entry->exists = false;
        entry->next = _cachedListsHead;
        _cachedListsHead = entry;
        ++_NUM_CACHED_PX_LIST;
        entry = std::move(following);
    }
}
