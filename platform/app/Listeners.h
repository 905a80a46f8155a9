#pragma once

#include "lang/Function.h"

#include <vector>

namespace platform {

// A list of callbacks of the platform's own events (exit, preloading
// progress and completion). Callbacks are compared by function identity; a
// callback added twice is called once. Dispatch calls the callbacks present
// when it starts, in the order they were added, skipping any removed meanwhile.
template <class... A>
class Listeners {
public:
    using Callback = lang::Func<void(A...)>;

    void add(const Callback& callback) {
        if (!has(callback)) _list.push_back(callback);
    }
    void remove(const Callback& callback) {
        for (auto it = _list.begin(); it != _list.end(); ++it)
            if (*it == callback) {
                _list.erase(it);
                return;
            }
    }
    bool has(const Callback& callback) const {
        for (const auto& c : _list)
            if (c == callback) return true;
        return false;
    }
    std::size_t size() const { return _list.size(); }
    void clear() { _list.clear(); }

    void dispatch(A... args) const {
        auto snapshot = _list;
        for (const auto& c : snapshot)
            if (has(c)) c(args...);
    }

private:
    std::vector<Callback> _list;
};

}  // namespace platform
