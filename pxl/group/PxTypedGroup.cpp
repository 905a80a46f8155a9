/*
 * Keeps an ordered array of shared members and passes updates, draws, kills and revivals on to
 * them. The array may change under a running update or draw: those loops hold it, check its bounds
 * at each step and count themselves through Walk, while keepWhileWalking retains what is taken
 * out. New members fill free slots before the array grows, and recycle relies on this when it
 * creates one. `length` follows the array's size, so an operation that changes one must change the
 * other.
 */
#include "pxl/group/PxTypedGroup.h"

#include "pxl/PxCamera.h"

#include "lang/SmallObjectPool.h"

#include <cstdlib>

LANG_DEFINE_CLASS(PxTypedGroup<PxBasic>, "pxl.group.PxTypedGroup", [](lang::ClassInfo& c) {
    c.property("maxSize", &PxTypedGroup<PxBasic>::maxSize, &PxTypedGroup<PxBasic>::set_maxSize);
    c.field("length", &PxTypedGroup<PxBasic>::length);
})

lang::Func<std::shared_ptr<PxTypedGroup<PxBasic>>(std::shared_ptr<PxBasic>)>
    PxTypedGroup<PxBasic>::spriteGroupResolver;

void PxTypedGroup<PxBasic>::init(std::int32_t size) {
    _marker = 0;
    length = 0;
    Super::init();
    members = std::make_shared<MemberList>();
    set_maxSize(std::abs(size));
    pxlType = PxType::GROUP;
}

PxTypedGroup<PxBasic>::Member PxTypedGroup<PxBasic>::add(const Member& object) {
    if (!object || !members) return object;
    // Adding a member again changes nothing and dispatches nothing.
    for (const auto& m : *members)
        if (m == object) return object;
    // Free slots are tried before the limit is tested, because filling one does not raise
    // `length`: a group with maxSize 3 and length 3 whose entry 1 is null still accepts an object
    // there.
    auto index = getFirstNull();
    if (index != -1) {
        (*members)[static_cast<std::size_t>(index)] = object;
        if (_memberAdded) _memberAdded->dispatch(object);
        return object;
    }
    if (maxSize > 0 && length >= maxSize) return object;
    members->push_back(object);
    ++length;
    if (_memberAdded) _memberAdded->dispatch(object);
    return object;
}

PxTypedGroup<PxBasic>::Member PxTypedGroup<PxBasic>::remove(const Member& object, bool splice) {
    if (!members) return nullptr;
    auto& list = *members;
    std::size_t index = 0;
    while (index < list.size() && list[index] != object) ++index;
    if (index == list.size()) return nullptr;
    const auto at = list.begin() + static_cast<std::ptrdiff_t>(index);
    // Must come before the entry is erased or nulled; a running update or draw may hold only a
    // plain pointer to this member.
    keepWhileWalking(at, at + 1);
    if (splice) {
        // Closing the gap shifts later entries: if A in [A, B, C] splices itself out during its
        // update, the walk goes on at index 1 and meets C. Leaving a null instead keeps all
        // indices.
        list.erase(at);
        --length;
    } else {
        list[index] = nullptr;
    }
    if (_memberRemoved) _memberRemoved->dispatch(object);
    return object;
}

std::int32_t PxTypedGroup<PxBasic>::getFirstNull() const {
    if (!members) return -1;
    for (std::int32_t i = 0; i < length && i < static_cast<std::int32_t>(members->size()); ++i)
        if (!(*members)[static_cast<std::size_t>(i)]) return i;
    return -1;
}

PxTypedGroup<PxBasic>::Member PxTypedGroup<PxBasic>::getFirstAvailable(const lang::ClassInfo* objectClass,
                                                                       bool force) const {
    if (!members) return nullptr;
    for (std::size_t i = 0; i < members->size(); ++i) {
        const auto& m = (*members)[i];
        if (!m || m->exists) continue;
        if (objectClass && !objectClass->instanceOf(m.get())) continue;
        // instanceOf has let subclasses through; comparing names narrows this to the exact class.
        // Without a class, `force` has no effect.
        if (force && objectClass && m->classInfo().name() != objectClass->name()) continue;
        return m;
    }
    return nullptr;
}

PxTypedGroup<PxBasic>::Member PxTypedGroup<PxBasic>::createMember(const lang::ClassInfo* objectClass,
                                                                  const Factory& factory) {
    Member object;
    // The factory wins over the class when both are given. A null result is passed on to the
    // caller, and add ignores it.
    if (factory) {
        object = factory();
    } else if (objectClass) {
        object = std::dynamic_pointer_cast<PxBasic>(objectClass->create());
    } else {
        return nullptr;
    }
    (void)add(object);
    return object;
}

PxTypedGroup<PxBasic>::Member PxTypedGroup<PxBasic>::recycle(const lang::ClassInfo* objectClass, Factory factory,
                                                             bool force, bool revive) {
    if (!members) return nullptr;
    if (maxSize <= 0) {
        if (auto found = getFirstAvailable(objectClass, force)) {
            if (revive) found->revive();
            return found;
        }
        return createMember(objectClass, factory);
    }
    // Below its limit a bounded group makes a new member even when it holds ones that no longer
    // exist.
    if (length < maxSize) return createMember(objectClass, factory);
    // Full: hand out the members in a round. A free slot at the marker has no
    // member to reuse, so it takes a new one as a not-full group would.
    auto index = static_cast<std::size_t>(_marker);
    // With maxSize 3 the round goes 0, 1, 2, 0. An entry is handed out whether or not it still
    // exists.
    if (++_marker >= maxSize) _marker = 0;
    auto entry = index < members->size() ? (*members)[index] : nullptr;
    // The new member goes into the first free slot, which need not be the marker's: with entries 1
    // and 3 empty and the marker at 3, it lands in 1.
    if (!entry) return createMember(objectClass, factory);
    if (revive) entry->revive();
    return entry;
}

void PxTypedGroup<PxBasic>::clear() {
    // Zeroed first, so a walk in progress finds no further entry at its next check.
    length = 0;
    if (!members) return;
    if (_memberRemoved)
        for (std::size_t i = 0; i < members->size(); ++i)
            if ((*members)[i]) _memberRemoved->dispatch((*members)[i]);
    keepWhileWalking(members->begin(), members->end());
    while (!members->empty()) members->pop_back();
}

void PxTypedGroup<PxBasic>::forEach(const MemberFn& fn, bool recurse) {
    auto list = members;
    if (!list) return;
    for (std::int32_t i = 0; i < length && i < static_cast<std::int32_t>(list->size()); ++i) {
        // A counted copy, unlike in update: no Walk protects this loop, and `fn` may remove the
        // member.
        auto m = (*list)[static_cast<std::size_t>(i)];
        if (!m) continue;
        if (recurse)
            if (auto group = resolveGroup(m)) group->forEach(fn, true);
        fn(m);
    }
}

void PxTypedGroup<PxBasic>::forEachExists(const MemberFn& fn, bool recurse) {
    auto list = members;
    if (!list) return;
    for (std::int32_t i = 0; i < length && i < static_cast<std::int32_t>(list->size()); ++i) {
        auto m = (*list)[static_cast<std::size_t>(i)];
        // This also skips a nested group that does not exist, together with its members.
        if (!m || !m->exists) continue;
        if (recurse)
            if (auto group = resolveGroup(m)) group->forEachExists(fn, true);
        fn(m);
    }
}

std::int32_t PxTypedGroup<PxBasic>::set_maxSize(std::int32_t size) {
    maxSize = std::abs(size);
    // The marker must stay below the limit, as recycle uses it as an index.
    if (_marker >= maxSize) _marker = 0;
    if (maxSize == 0 || !members || length <= maxSize) return maxSize;
    auto list = members;
    auto end = length;
    for (std::int32_t i = maxSize; i < end && i < static_cast<std::int32_t>(list->size()); ++i) {
        auto m = (*list)[static_cast<std::size_t>(i)];
        if (!m) continue;
        // Listeners hear of the removal while the member is still intact and in the array.
        if (_memberRemoved) _memberRemoved->dispatch(m);
        m->destroy();
    }
    if (static_cast<std::int32_t>(list->size()) > maxSize) {
        keepWhileWalking(list->begin() + maxSize, list->end());
        list->resize(static_cast<std::size_t>(maxSize));
    }
    // Taken from the array rather than from `maxSize`, since a listener or a member's destroy may
    // have shortened it further.
    length = static_cast<std::int32_t>(list->size());
    return maxSize;
}

void PxTypedGroup<PxBasic>::keepWhileWalking(MemberList::const_iterator first, MemberList::const_iterator last) {
    // Outside update and draw no plain pointers are in use, so nothing needs keeping.
    if (_walks == 0) return;
    for (; first != last; ++first)
        if (*first) _takenDuringWalk.push_back(*first);
}

// Counts an update or draw walk in progress; the last one to end releases the
// members taken out meanwhile (the list keeps its capacity for the next).
class PxTypedGroup<PxBasic>::Walk {
public:
    explicit Walk(PxTypedGroup<PxBasic>& group) : _group(group) { ++_group._walks; }
    ~Walk() {
        // An inner walk that ends takes the count from 2 to 1 and releases nothing, as the outer
        // one may still be using a removed member.
        if (--_group._walks == 0) _group._takenDuringWalk.clear();
    }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

private:
    PxTypedGroup<PxBasic>& _group;
};

namespace {

// Members a walk over the group fetches ahead: far enough for the memory of
// one to arrive while those before it are updated or drawn.
constexpr std::size_t FETCH_AHEAD = 4;

// Starts loading member `i + FETCH_AHEAD` of `list`, when there is one.
void fetchAhead(const PxTypedGroup<PxBasic>::MemberList& list, std::size_t i) {
    // With 10 members, step 0 fetches entry 4 and step 5 entry 9; steps 6 to 9 fetch nothing.
    if (i + FETCH_AHEAD < list.size()) lang::SmallObjectPool::prefetch(list[i + FETCH_AHEAD].get());
}

}  // namespace

void PxTypedGroup<PxBasic>::update(double elapsed) {
    // The array itself is held: destroy drops the group's reference to it.
    auto list = members;
    if (!list) return;
    Walk walk(*this);
    for (std::int32_t i = 0; i < length && i < static_cast<std::int32_t>(list->size()); ++i) {
        fetchAhead(*list, static_cast<std::size_t>(i));
        PxBasic* m = (*list)[static_cast<std::size_t>(i)].get();
        if (m && m->exists && m->active) m->update(elapsed);
    }
}

void PxTypedGroup<PxBasic>::draw() {
    auto previous = PxCamera::defaultCameras;
    // Members that read the default cameras while drawing see this group's. The previous ones are
    // put back at the end, or whatever draws next would inherit them.
    if (auto cams = get_cameras()) PxCamera::defaultCameras = cams;
    auto list = members;
    if (list) {
        Walk walk(*this);
        for (std::int32_t i = 0; i < length && i < static_cast<std::int32_t>(list->size()); ++i) {
            fetchAhead(*list, static_cast<std::size_t>(i));
            PxBasic* m = (*list)[static_cast<std::size_t>(i)].get();
            if (m && m->exists && m->visible) m->draw();
        }
    }
    PxCamera::defaultCameras = previous;
}

void PxTypedGroup<PxBasic>::kill() {
    auto list = members;
    if (list) {
        for (std::int32_t i = 0; i < length && i < static_cast<std::int32_t>(list->size()); ++i) {
            auto m = (*list)[static_cast<std::size_t>(i)];
            if (m && m->exists) m->kill();
        }
    }
    // The group itself changes last, after its members; revive keeps the same order.
    Super::kill();
}

void PxTypedGroup<PxBasic>::revive() {
    auto list = members;
    if (list) {
        for (std::int32_t i = 0; i < length && i < static_cast<std::int32_t>(list->size()); ++i) {
            auto m = (*list)[static_cast<std::size_t>(i)];
            // Revives every member that does not exist, including those that were already dead
            // before the group was killed.
            if (m && !m->exists) m->revive();
        }
    }
    Super::revive();
}

void PxTypedGroup<PxBasic>::destroy() {
    Super::destroy();
    // The signals go first, so members destroyed below can no longer reach listeners through this
    // group.
    if (_memberAdded) _memberAdded->destroy();
    _memberAdded = nullptr;
    if (_memberRemoved) _memberRemoved->destroy();
    _memberRemoved = nullptr;
    if (auto list = members) {
        for (std::size_t i = 0; i < list->size(); ++i)
            if (auto m = (*list)[i]) m->destroy();
        // `length` keeps its value here, so other operations test `members` before relying on it.
        members = nullptr;
    }
}

bool PxTypedGroup<PxBasic>::overlaps(const OverlapCallback& callback,
                                     const std::shared_ptr<PxTypedGroup<PxBasic>>& group, double x, double y,
                                     bool inScreenSpace, const std::shared_ptr<PxCamera>& camera) {
    if (!group || !group->members) return false;
    auto list = group->members;
    // Fixed at the start, so entries the callback appends are not tested.
    auto end = group->length;
    for (std::int32_t i = 0; i < end && i < static_cast<std::int32_t>(list->size()); ++i) {
        auto m = (*list)[static_cast<std::size_t>(i)];
        if (m && callback(m, x, y, inScreenSpace, camera)) return true;
    }
    return false;
}

std::shared_ptr<PxTypedGroup<PxBasic>> PxTypedGroup<PxBasic>::resolveGroup(const std::shared_ptr<PxBasic>& object) {
    if (!object) return nullptr;
    // The type tag is checked first, which spares plain members the dynamic cast.
    if (object->pxlType == PxType::GROUP) return std::dynamic_pointer_cast<PxTypedGroup<PxBasic>>(object);
    if (object->pxlType == PxType::SPRITEGROUP && spriteGroupResolver) return spriteGroupResolver(object);
    return nullptr;
}
