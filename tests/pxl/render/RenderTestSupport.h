#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class BitmapData;
class DisplayObject;
class Window;
}  // namespace platform

namespace rendertest {

// The largest difference of one channel (alpha included) between two ARGB
// colours.
int maxChannelDifference(std::uint32_t a, std::uint32_t b);
// "AARRGGBB".
std::string hex(std::uint32_t argb);
// Pixels of `picture` farther than `tolerance` from `reference` in any
// channel; the first few are described in `report`.
int countDifferences(const platform::BitmapData& picture, const platform::BitmapData& reference, int tolerance,
                     std::string& report);
// Writes the picture as a PNG file (a test failure when it cannot).
void writePNG(const platform::BitmapData& picture, const std::string& path);
// The reference picture at `path`, or null when there is no such file.
std::shared_ptr<platform::BitmapData> loadReference(const std::string& path);

// A 960x540 window with an OpenGL context, opened once and kept for the
// rest of the process (closing it unloads Mesa's driver, which leaks inside
// the driver): on the X server named by DISPLAY when there is one (the test
// script starts Xvfb), else on SDL's offscreen driver. Null when neither
// gives a GL context; `tried` then says what each driver gave.
std::shared_ptr<platform::Window> sharedGLWindow(std::string& tried);
// Draws `root` on the window's stage through its GL renderer and reads the
// window's pixels back; `root` is taken off the stage again. Null when the
// window has no renderer.
std::shared_ptr<platform::BitmapData> drawOnWindow(platform::Window& window,
                                                   const std::shared_ptr<platform::DisplayObject>& root);
// One pixel per block of `scale` x `scale` window pixels, read at the
// block's centre.
std::shared_ptr<platform::BitmapData> sampleBlocks(const platform::BitmapData& picture, int scale);

}  // namespace rendertest
