// Replaces the global allocation functions of the benchmark program so that
// it can count the heap allocations of a frame, telling the ones the OpenGL
// driver makes inside itself (Mesa compiles program variants with LLVM, a
// C++ library, when it first needs them) from the engine's. Only counting is
// added; the memory comes from malloc as usual. Blocks the engine takes from
// its small object pool are counted as the engine's too.

#include "bench/alloc_count.h"

#include "lang/SmallObjectPool.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

bool g_counting = false;
spritebench::AllocationCounts g_counts;
// The pool's count when counting was last turned on.
std::uint64_t g_poolStart = 0;
// Set while an allocation is being classified: backtrace may allocate.
thread_local bool t_inside = false;

// Whether the allocation being made comes from the driver: above the
// operator new being called, the first frame of its call stack that lies in
// a shared object of the driver (Mesa's DRI driver, LLVM, the GL libraries)
// comes before any frame of the program itself.
bool fromDriver() {
    void* frames[24];
    const int n = backtrace(frames, 24);
    bool aboveNew = false;
    for (int i = 1; i < n; ++i) {
        Dl_info info{};
        if (!dladdr(frames[i], &info) || !info.dli_fname) continue;
        if (!aboveNew) {
            // operator new and new[] in every form: _Znwm, _Znam, ...
            aboveNew = info.dli_sname && std::strncmp(info.dli_sname, "_Zn", 3) == 0;
            continue;
        }
        const char* name = info.dli_fname;
        if (std::strstr(name, "_dri.so") || std::strstr(name, "LLVM") || std::strstr(name, "libGL")) return true;
        // Code of the standard library that the program holds serves the
        // driver's calls too; it decides nothing.
        const char* symbol = info.dli_sname ? info.dli_sname : "";
        const bool standard = std::strncmp(symbol, "_ZNSt", 5) == 0 || std::strncmp(symbol, "_ZNKSt", 6) == 0 ||
                              std::strncmp(symbol, "_ZSt", 4) == 0;
        if (std::strstr(name, "sprite_bench") && !standard) return false;
    }
    return false;
}

void count() {
    if (!g_counting || t_inside) return;
    t_inside = true;
    if (fromDriver())
        ++g_counts.driver;
    else
        ++g_counts.engine;
    t_inside = false;
}

void* allocate(std::size_t size) {
    count();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
    count();
    std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}

}  // namespace

namespace spritebench {

AllocationCounts allocationCounts() {
    AllocationCounts counts = g_counts;
    // Blocks from the engine's small object pool reach no operator new.
    if (g_counting) counts.engine += lang::SmallObjectPool::allocationCount() - g_poolStart;
    return counts;
}

void countAllocations(bool on) {
    if (on) {
        // The first backtrace loads the unwinder, which allocates.
        void* frame[1];
        t_inside = true;
        backtrace(frame, 1);
        t_inside = false;
        g_counts = {};
        g_poolStart = lang::SmallObjectPool::allocationCount();
    }
    g_counting = on;
}

}  // namespace spritebench

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
