#pragma once

#include "lang/SmallObjectPool.h"

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <utility>

namespace lang {

class ClassInfo;

// Grants the factory access to protected constructors and init chains.
struct Access {
    // Allocates an object and its reference counts together from the small
    // object pool, constructing it through its protected default
    // constructor (see make).
    template <class T>
    struct Allocator {
        using value_type = T;
        Allocator() = default;
        template <class U>
        Allocator(const Allocator<U>&) {}
        T* allocate(std::size_t n) {
            return static_cast<T*>(SmallObjectPool::allocate(n * sizeof(T), alignof(T)));
        }
        void deallocate(T* p, std::size_t n) { SmallObjectPool::deallocate(p, n * sizeof(T), alignof(T)); }
        template <class U>
        void construct(U* p) {
            ::new (static_cast<void*>(p)) U();
        }
        template <class U>
        void destroy(U* p) {
            p->~U();
        }
        template <class U>
        bool operator==(const Allocator<U>&) const {
            return true;
        }
    };
    template <class T, class... A>
    static void init(T& obj, A&&... args) { obj.init(std::forward<A>(args)...); }
    template <class T>
    static constexpr bool defaultInitialisable = requires(T& t) { t.init(); };
};

// Root of every engine and game object that lives behind a shared_ptr.
//
// Construction is two-phase. The C++ constructor only applies default member
// initialisers and makes no virtual call. `make<T>(args...)` then calls
// `init(args...)` on the finished object, so virtual calls made there reach
// the most derived override. Each class's `init` is its constructor body: it
// calls `Super::init(...)` first, then does its own work.
//
// `destroy()` (on the classes that have it) releases what an object holds but
// never frees it: whoever still holds a handle can keep reading it.
class Object : public std::enable_shared_from_this<Object> {
    friend struct Access;

public:
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    static ClassInfo& staticClass();
    virtual const ClassInfo& classInfo() const;

    // The object's text form; by default its class's full dotted name.
    virtual std::string toString() const;

protected:
    Object() = default;
    void init() {}
};

// Creates an object and runs its init chain with full virtual dispatch.
// One block holds the object and its reference counts, taken from the small
// object pool when small (see SmallObjectPool); a weak reference that
// outlives the object keeps that block (not what the object held) until it
// goes.
template <class T, class... A>
std::shared_ptr<T> make(A&&... args) {
    std::shared_ptr<T> obj = std::allocate_shared<T>(Access::Allocator<T>());
    Access::init(*obj, std::forward<A>(args)...);
    return obj;
}

// A shared_ptr to `obj` of its own type; `obj` must be owned by a shared_ptr.
template <class T>
std::shared_ptr<T> self(T* obj) {
    return std::static_pointer_cast<T>(obj->shared_from_this());
}

template <class T>
std::weak_ptr<T> weakSelf(T* obj) {
    return self(obj);
}

}  // namespace lang

// Declares a registered class: put at the top of the class body.
// `Self` is the class, `Base` its direct base (lang::Object at the root).
#define LANG_CLASS(Self, Base)                                         \
    friend struct ::lang::Access;                                      \
                                                                       \
public:                                                                \
    using Super = Base;                                                \
    static ::lang::ClassInfo& staticClass();                           \
    const ::lang::ClassInfo& classInfo() const override {              \
        return staticClass();                                          \
    }                                                                  \
                                                                       \
private:

// Defines the descriptor of a class declared with LANG_CLASS, in its .cpp.
// `fullName` is the dotted name ("pxl.PxSprite"); `setup` is a callable
// taking `ClassInfo&` that declares properties, or `nullptr`.
#define LANG_DEFINE_CLASS(Self, fullName, setup)                              \
    ::lang::ClassInfo& Self::staticClass() {                                  \
        static ::lang::ClassInfo& info =                                      \
            ::lang::ClassInfo::define<Self>(fullName, &Super::staticClass(),  \
                                            setup);                           \
        return info;                                                          \
    }
