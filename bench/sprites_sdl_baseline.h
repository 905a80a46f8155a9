#pragma once

namespace spritebench {

struct BaselineResult {
    double cpuMs = 0;   // best mean CPU time per frame
    long peakKiB = 0;   // peak resident memory of the process
};

// Draws `count` sprites of `size` x `size` window pixels with SDL2's own
// renderer (see sprites_sdl_baseline.cpp); false, with a message, when SDL2
// cannot give an OpenGL renderer.
bool runSdlBaseline(int count, int size, BaselineResult& result);

}  // namespace spritebench
