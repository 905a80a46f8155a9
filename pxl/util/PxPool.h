#pragma once

#include "lang/Object.h"
#include "pxl/util/IPxPool.h"

#include <cstdint>
#include <memory>
#include <vector>

// A class-wide store of free objects of type T, handed out last in, first
// out. An empty pool makes a new T with `lang::make<T>()`. The storage never
// shrinks, and entries at `_count` and above are not cleared when handed out:
// they keep pointing at objects now in use until a later return overwrites
// them.
//
// T has a `destroy()` (called on every return) and a no-argument `init`.
template <class T>
class PxPool : public IPxPool {
public:
    constexpr PxPool() = default;
    PxPool(const PxPool&) = delete;
    PxPool& operator=(const PxPool&) = delete;

    // A free object, or a new one when none is free.
    std::shared_ptr<T> get() {
        if (_count == 0) return lang::make<T>();
        --_count;
        return _pool[static_cast<std::size_t>(_count)];
    }

    // Returns an object without checking whether it is already free: only
    // for objects in use (the pooled classes' own `put` guards with a flag).
    void putUnsafe(const std::shared_ptr<T>& obj) {
        if (!obj) return;
        obj->destroy();
        store(obj);
    }

    // Returns an object unless it is already among the free entries.
    void put(const std::shared_ptr<T>& obj) {
        if (!obj) return;
        for (std::size_t i = 0; i < _pool.size(); ++i) {
            if (_pool[i] == obj) {
                if (i < static_cast<std::size_t>(_count)) return;
                break;
            }
        }
        obj->destroy();
        store(obj);
    }

    // Number of free objects.
    std::int32_t get_length() const { return _count; }

    // Storage and count are public for inspection, as the pooled classes'
    // tests read them.
    std::vector<std::shared_ptr<T>> _pool;
    std::int32_t _count = 0;

private:
    void store(const std::shared_ptr<T>& obj) {
        auto i = static_cast<std::size_t>(_count);
        if (i == _pool.size())
            _pool.push_back(obj);
        else
            _pool[i] = obj;
        ++_count;
    }
};
