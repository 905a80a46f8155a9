#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace lang {

// What makes two function values the same: the code (a function pointer, a
// member-function pointer or a unique lambda id) and the bound object.
//
// The bound object is compared by address and by its shared_ptr control
// block: a method bound to an object that has died never equals the same
// method of a new object that happens to reuse the address (the dead one's
// control block stays allocated while this weak reference lives).
struct FunctionIdentity {
    std::array<unsigned char, 2 * sizeof(void*)> code{};
    std::uintptr_t kind = 0;          // 0 empty, 1 static, 2 method, 3 closure
    const void* target = nullptr;     // the bound object, for methods
    std::weak_ptr<const void> owner;  // its control block, for methods

    bool operator==(const FunctionIdentity& o) const {
        return code == o.code && kind == o.kind && target == o.target && !owner.owner_before(o.owner) &&
               !o.owner.owner_before(owner);
    }
};

namespace detail {
std::uint64_t nextClosureId();
}

template <class Sig>
class Func;

// A callable value that can be stored, called and compared. Two values are
// equal when they are the same static function, or the same method of the
// same object, or copies of one closure. A bound method holds its object
// weakly: calling it after the object is gone does nothing and returns R().
template <class R, class... A>
class Func<R(A...)> {
public:
    Func() = default;
    Func(std::nullptr_t) {}

    // A static function or captureless lambda converted to a pointer.
    Func(R (*fn)(A...)) {
        if (!fn) return;
        _call = fn;
        _id.kind = 1;
        std::memcpy(_id.code.data(), &fn, sizeof(fn));
    }

    // A closure: equal only to its own copies.
    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, Func> && !std::is_convertible_v<F, R (*)(A...)> &&
                 std::is_invocable_r_v<R, F&, A...>)
    Func(F&& closure) {
        _call = std::forward<F>(closure);
        _id.kind = 3;
        auto n = detail::nextClosureId();
        std::memcpy(_id.code.data(), &n, sizeof(n));
    }

    // `obj->method(...)`, holding obj weakly.
    template <class T, class M>
    static Func method(const std::shared_ptr<T>& obj, M T::*m) {
        Func f;
        std::weak_ptr<T> weak = obj;
        f._call = [weak, m](A... args) -> R {
            if (auto o = weak.lock()) return ((*o).*m)(std::forward<A>(args)...);
            if constexpr (!std::is_void_v<R>) return R();
        };
        f._id.kind = 2;
        static_assert(sizeof(m) <= sizeof(f._id.code));
        std::memcpy(f._id.code.data(), &m, sizeof(m));
        f._id.target = obj.get();
        f._id.owner = std::static_pointer_cast<const void>(obj);
        return f;
    }

    // Same as `method`, for a raw `this` owned by a shared_ptr.
    template <class T, class M>
    static Func method(T* obj, M T::*m) {
        return method(std::static_pointer_cast<T>(obj->shared_from_this()), m);
    }

    R operator()(A... args) const { return _call(std::forward<A>(args)...); }

    explicit operator bool() const { return static_cast<bool>(_call); }
    bool operator==(const Func& other) const { return _id == other._id; }
    bool operator==(std::nullptr_t) const { return !_call; }

    const FunctionIdentity& identity() const { return _id; }

private:
    std::function<R(A...)> _call;
    FunctionIdentity _id;
};

}  // namespace lang
