#pragma once

namespace platform::opengl {

// The OpenGL driver behind the contexts: the libraries Mesa loads for a
// display (the "..._dri.so" driver and the libraries it brings) are unloaded
// when the display closes, which frees nothing they allocated for the
// process and leaves those allocations without a reference, so a leak
// check at exit reports them. Keeping the driver loaded for the whole
// process keeps them reachable; and a leak check still reports every leak
// of the program's own.
class GLDriver {
public:
    GLDriver() = delete;

    // Marks every driver library loaded now as never to be unloaded. Called
    // once a context exists; calling it again is harmless.
    static void keepLoaded();

    // Keeps the heap memory the driver frees at the end of a frame for the
    // next one. A software driver allocates its working memory again on
    // every frame; by default the C library hands the freed top of the heap
    // back to the system at once, and the next frame then faults every page
    // of it in anew (a large share of a frame of many small sprites; on a
    // virtual machine, tens of ms for the few MiB a checkpoint's record
    // takes). Sets the C library's limits to the highest its own adaptive
    // limits reach: blocks up to MMAP_THRESHOLD come from the heap, and the
    // heap is trimmed only beyond TRIM_THRESHOLD free bytes at its top.
    // Called when a window is made, whichever renderer it has; calling it
    // again is harmless.
    static void keepFreedMemory();

    static constexpr int MMAP_THRESHOLD = 32 << 20;
    static constexpr int TRIM_THRESHOLD = 2 * MMAP_THRESHOLD;
};

}  // namespace platform::opengl
