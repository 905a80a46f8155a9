/*
 * Numbers closures from 1 up with an atomic counter, so concurrent calls get different ids.
 */
#include "lang/Function.h"

namespace lang::detail {

std::uint64_t nextClosureId() {
    static std::atomic<std::uint64_t> counter{1};
    return counter.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace lang::detail
