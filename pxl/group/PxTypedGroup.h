#pragma once

#include "lang/ClassInfo.h"
#include "lang/Function.h"
#include "pxl/PxBasic.h"
#include "pxl/util/PxSignal1.h"

#include <cassert>
#include <cstdint>
#include <memory>
#include <vector>

class PxCamera;

template <class T>
class PxTypedGroup;

// An ordered container of basic objects that is itself a basic object, so
// groups nest and are updated, drawn, killed, revived and destroyed as one.
// An empty entry (null) is a free slot. `maxSize` 0 means unbounded.
//
// This is the group of PxBasic members, which carries all of the behaviour;
// PxTypedGroup<T> adds typed access for a narrower member type over the same
// member array. Members are shared: the group kills or destroys none when
// removing it, only in `destroy` and when `maxSize` shrinks.
//
// Walks by index re-read `length` before each entry: a member appended during
// a walk is visited in it, one spliced out shifts the later ones down.
//
// `update` and `draw` hold plain pointers to their members, not counted
// references, so that a frame pays no reference count per member. A member
// the group takes out while one of them runs (remove, clear, a lower
// maxSize) stays alive until the outermost of them ends, so a member may
// remove itself from inside its own update. Change the member array through
// the group's operations, not by editing `members` in place.
template <>
class PxTypedGroup<PxBasic> : public PxBasic {
    LANG_CLASS(PxTypedGroup, PxBasic)

public:
    using Member = std::shared_ptr<PxBasic>;
    using MemberList = std::vector<Member>;
    using MemberSignal = PxSignal1<Member>;
    using MemberFn = lang::Func<void(Member)>;
    using Factory = lang::Func<Member()>;
    using OverlapCallback =
        lang::Func<bool(Member, double, double, bool, std::shared_ptr<PxCamera>)>;

    // The members in order; null after destroy.
    std::shared_ptr<MemberList> members;
    // Largest number of entries; 0 means unbounded. Write with set_maxSize.
    std::int32_t maxSize = 0;
    // Entries in use, free slots included.
    std::int32_t length = 0;
    // Dispatched after an insertion / removal, when present.
    std::shared_ptr<MemberSignal> _memberAdded;
    std::shared_ptr<MemberSignal> _memberRemoved;
    // Next entry that a full bounded group's `recycle` hands out.
    std::int32_t _marker = 0;

    // Appends the object or fills the first free slot. Returns the object; a
    // full bounded group returns it without adding it. Null gives null.
    Member add(const Member& object);
    // Empties the object's entry, or takes it out with `splice`. Returns the
    // object, or null when it was not a member. A null object removes the
    // first free slot.
    Member remove(const Member& object, bool splice = false);
    // A reusable member: a dead one of `objectClass` (unbounded group), a new
    // one from `factory` or `objectClass` (not full), or the next in the
    // round of a full bounded group. Null when nothing can be given.
    Member recycle(const lang::ClassInfo* objectClass = nullptr, Factory factory = nullptr,
                   bool force = false, bool revive = true);
    // The first member that does not exist and is of `objectClass` (exactly
    // that class with `force`); null when none.
    Member getFirstAvailable(const lang::ClassInfo* objectClass = nullptr, bool force = false) const;
    // Index of the first free slot, or -1.
    std::int32_t getFirstNull() const;
    // Empties the member array in place; members are neither killed nor destroyed.
    void clear();
    // Calls `fn` for every member; with `recurse`, a nested group's members
    // are visited before the nested group itself.
    void forEach(const MemberFn& fn, bool recurse = false);
    // As forEach, for members that exist.
    void forEachExists(const MemberFn& fn, bool recurse = false);
    // Stores |size|; destroys and drops the members past a lower bound.
    std::int32_t set_maxSize(std::int32_t size);

    void update(double elapsed) override;
    void draw() override;
    void kill() override;
    void revive() override;
    void destroy() override;

    // True at the first member for which the callback returns true.
    static bool overlaps(const OverlapCallback& callback, const std::shared_ptr<PxTypedGroup<PxBasic>>& group,
                         double x, double y, bool inScreenSpace, const std::shared_ptr<PxCamera>& camera);
    // The group inside an object: a group itself, a sprite group's inner
    // group (through `spriteGroupResolver`); null for other kinds.
    static std::shared_ptr<PxTypedGroup<PxBasic>> resolveGroup(const std::shared_ptr<PxBasic>& object);
    // Gives a sprite group's inner group; installed by the sprite group class.
    static lang::Func<std::shared_ptr<PxTypedGroup<PxBasic>>(std::shared_ptr<PxBasic>)> spriteGroupResolver;

protected:
    PxTypedGroup() = default;
    void init(std::int32_t maxSize = 0);

private:
    class Walk;

    Member createMember(const lang::ClassInfo* objectClass, const Factory& factory);
    // Keeps the members in [first, last), about to be taken out of the
    // array, alive until the update or draw in progress ends; nothing when
    // none is.
    void keepWhileWalking(MemberList::const_iterator first, MemberList::const_iterator last);

    // Update and draw walks in progress (they nest when a member updates or
    // draws its own group).
    std::int32_t _walks = 0;
    // Members taken out during those walks; released when the last one ends.
    MemberList _takenDuringWalk;
};

// A group whose members are all of type T (a PxBasic subclass). The typed
// operations keep the member array holding only T; it is the same array the
// base operations walk.
template <class T>
class PxTypedGroup : public PxTypedGroup<PxBasic> {
    static_assert(std::is_base_of_v<PxBasic, T>);
    friend struct ::lang::Access;

public:
    using Super = PxTypedGroup<PxBasic>;
    using TypedFactory = lang::Func<std::shared_ptr<T>()>;
    using TypedFn = lang::Func<void(std::shared_ptr<T>)>;

    // All typed groups share the runtime class of the group.
    static lang::ClassInfo& staticClass() { return Super::staticClass(); }

    std::shared_ptr<T> add(const std::shared_ptr<T>& object) { return cast(Super::add(object)); }
    std::shared_ptr<T> remove(const std::shared_ptr<T>& object, bool splice = false) {
        return cast(Super::remove(object, splice));
    }
    std::shared_ptr<T> recycle(const lang::ClassInfo* objectClass = nullptr, TypedFactory factory = nullptr,
                               bool force = false, bool revive = true) {
        assert(!objectClass || objectClass->isSubclassOf(T::staticClass()));
        Factory f;
        if (factory) f = [factory]() -> Member { return factory(); };
        return cast(Super::recycle(objectClass, f, force, revive));
    }
    std::shared_ptr<T> getFirstAvailable(const lang::ClassInfo* objectClass = nullptr, bool force = false) const {
        return cast(Super::getFirstAvailable(objectClass, force));
    }
    // The member at `index`, or null for a free slot or an index past the end.
    std::shared_ptr<T> memberAt(std::int32_t index) const {
        if (!members || index < 0 || index >= static_cast<std::int32_t>(members->size())) return nullptr;
        return cast((*members)[static_cast<std::size_t>(index)]);
    }
    // Calls `fn` with every member of type T (nested groups' too, with `recurse`).
    void forEachOfType(const TypedFn& fn, bool recurse = false) {
        Super::forEach([fn](Member m) {
            if (auto t = std::dynamic_pointer_cast<T>(m)) fn(t);
        }, recurse);
    }

protected:
    PxTypedGroup() = default;
    void init(std::int32_t maxSize = 0) { Super::init(maxSize); }

private:
    static std::shared_ptr<T> cast(const Member& m) {
        assert(!m || std::dynamic_pointer_cast<T>(m));
        return std::static_pointer_cast<T>(m);
    }
};

// Walks a group's member array (the array itself), skipping free slots and
// members the filter refuses; entries appended after it was made are not
// returned.
template <class T>
class PxTypedGroupIterator {
public:
    using Filter = lang::Func<bool(std::shared_ptr<T>)>;

    PxTypedGroupIterator(std::shared_ptr<std::vector<std::shared_ptr<PxBasic>>> groupMembers, Filter filter = nullptr)
        : _groupMembers(std::move(groupMembers)),
          _filter(std::move(filter)),
          _length(_groupMembers ? static_cast<std::int32_t>(_groupMembers->size()) : 0) {}

    bool hasNext() {
        while (_cursor < _length) {
            auto entry = at(_cursor);
            if (entry && (!_filter || _filter(entry))) break;
            ++_cursor;
        }
        return _cursor < _length;
    }

    std::shared_ptr<T> next() {
        if (!hasNext()) return nullptr;
        return at(_cursor++);
    }

private:
    std::shared_ptr<T> at(std::int32_t i) const {
        if (i >= static_cast<std::int32_t>(_groupMembers->size())) return nullptr;
        return std::static_pointer_cast<T>((*_groupMembers)[static_cast<std::size_t>(i)]);
    }

    std::shared_ptr<std::vector<std::shared_ptr<PxBasic>>> _groupMembers;
    Filter _filter;
    std::int32_t _cursor = 0;
    std::int32_t _length;
};
