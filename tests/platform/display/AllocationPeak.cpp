#include "tests/platform/display/AllocationPeak.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Each block carries its size in front, so that every delete knows it.
constexpr std::size_t kHeader = 16;
std::atomic<std::size_t> live{0};
std::atomic<std::size_t> peak{0};
std::atomic<std::size_t> base{0};
std::atomic<std::size_t> total{0};

// Null when there is no memory.
void* tryAllocate(std::size_t n) noexcept {
    void* block = std::malloc(n + kHeader);
    if (!block) return nullptr;
    *static_cast<std::size_t*>(block) = n;
    total += n;
    std::size_t now = live.fetch_add(n) + n;
    std::size_t seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
    return static_cast<char*>(block) + kHeader;
}

void* allocate(std::size_t n) {
    void* p = tryAllocate(n);
    if (!p) throw std::bad_alloc();
    return p;
}

void release(void* p) noexcept {
    if (!p) return;
    char* block = static_cast<char*>(p) - kHeader;
    live.fetch_sub(*reinterpret_cast<std::size_t*>(block));
    std::free(block);
}

}  // namespace

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
// The forms that give null instead of throwing (the standard library's
// temporary buffers use them) carry the same header: every delete above
// must find it.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return tryAllocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return tryAllocate(n); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }

namespace allocationpeak {

void reset() {
    base = live.load();
    peak = base.load();
    total = 0;
}

std::size_t growth() { return peak.load() - base.load(); }

std::size_t allocated() { return total.load(); }

}  // namespace allocationpeak
