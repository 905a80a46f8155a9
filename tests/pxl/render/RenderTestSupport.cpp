/*
 * Opens one OpenGL window, draws display trees into it, reads the pixels back and compares
 * pictures channel by channel. A picture goes from sharedGLWindow through drawOnWindow to
 * sampleBlocks, which brings window pixels back to game pixels, and countDifferences then sets it
 * against what loadReference gives. The window is state shared by the whole process, so
 * drawOnWindow has to leave the stage without the root it added. When no driver gives a usable
 * window the result is null plus a text with the reasons, and the caller decides what to do.
 */
#include "tests/pxl/render/RenderTestSupport.h"

#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Renderer.h"
#include "platform/display/Stage.h"
#include "platform/app/Window.h"
#include "platform/app/WindowRenderer.h"
#include "platform/app/WindowAttributes.h"
#include "tests/pxl/render/GoldenScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>

namespace rendertest {

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : _name(name) {
        // The old value is copied into a string because setenv may invalidate the pointer that
        // getenv returned. _had keeps a variable that was unset apart from one that was set but
        // empty.
        if (const char* old = std::getenv(name)) _old = old, _had = true;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (_had)
            setenv(_name.c_str(), _old.c_str(), 1);
        else
            unsetenv(_name.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string _name, _old;
    bool _had = false;
};

// Returns the first window that fits, or null; each driver that fails adds its reason to `tried`.
std::shared_ptr<platform::Window> openGLWindow(std::string& tried) {
    constexpr int width = GoldenScene::WIDTH * GoldenScene::WINDOW_SCALE;
    constexpr int height = GoldenScene::HEIGHT * GoldenScene::WINDOW_SCALE;
    platform::WindowAttributes attributes;
    attributes.title = "golden";
    attributes.width = width;
    attributes.height = height;
    attributes.context.background = 0xFF00FF;  // never shows: the camera covers the window
    // OpenGL even when a software rasteriser draws it, as under the test command.
    attributes.context.type = "opengl";
    for (const char* driver : {"x11", "offscreen"}) {
        if (std::string(driver) == "x11" && !std::getenv("DISPLAY")) continue;
        // The variable is put back at the end of each turn, also on return, so the second driver's
        // attempt does not inherit the first one's value.
        ScopedEnv env("SDL_VIDEODRIVER", driver);
        try {
            auto window = lang::make<platform::Window>(attributes);
            // A window can open without a GL context or at another size than asked. Both are
            // turned down here, because sampling in blocks of 4 relies on exactly 960x540.
            if (window->hasGLContext() && window->width() == width && window->height() == height) return window;
            tried += std::string(driver) + ": context " + window->contextType() + ", " +
                     std::to_string(window->width()) + "x" + std::to_string(window->height()) + "; ";
            window->close();
        } catch (const std::exception& e) {
            tried += std::string(driver) + ": " + e.what() + "; ";
        }
    }
    return nullptr;
}

// The result is signed so that the difference of two channels can go below zero before std::abs
// takes it.
int channel(std::uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }

}  // namespace

int maxChannelDifference(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    // For example 0xFF102040 against 0xFF132030 differs by 16, 0, 3 and 0 from blue up to alpha,
    // so the result is 16.
    for (int shift : {0, 8, 16, 24}) worst = std::max(worst, std::abs(channel(a, shift) - channel(b, shift)));
    return worst;
}

std::string hex(std::uint32_t argb) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", argb);
    return buf;
}

int countDifferences(const platform::BitmapData& picture, const platform::BitmapData& reference, int tolerance,
                     std::string& report) {
    // The reference sets the area that is walked; pixels of `picture` beyond it are not counted.
    int count = 0;
    for (int y = 0; y < reference.height(); ++y)
        for (int x = 0; x < reference.width(); ++x) {
            std::uint32_t p = picture.getPixel32(x, y), r = reference.getPixel32(x, y);
            if (maxChannelDifference(p, r) <= tolerance) continue;
            // The count goes on after the eighth difference; only the text stops growing.
            if (++count <= 8)
                report += " (" + std::to_string(x) + "," + std::to_string(y) + ") got " + hex(p) + " want " + hex(r) + ";";
        }
    return count;
}

void writePNG(const platform::BitmapData& picture, const std::string& path) {
    auto bytes = picture.encodePNG();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.good()) ADD_FAILURE() << "cannot write " << path;
}

std::shared_ptr<platform::BitmapData> loadReference(const std::string& path) {
    // Opening the file first keeps a missing reference, which gives null, apart from a file that
    // is there and is left to loadPNG.
    std::ifstream probe(path);
    if (!probe) return nullptr;
    return platform::BitmapData::loadPNG(path);
}

std::shared_ptr<platform::BitmapData> drawOnWindow(platform::Window& window,
                                                   const std::shared_ptr<platform::DisplayObject>& root) {
    // The guard below owns a null pointer, yet shared_ptr still runs its deleter, so the root also
    // comes off on the early return and on an exception.
    window.stage()->addChild(root);
    // The window outlives the caller's scene: take the root off on every way out.
    std::shared_ptr<void> detach(nullptr, [&](void*) { window.stage()->removeChild(root); });
    // The first frame makes the window's renderer; drawing again without
    // the swap leaves the picture in the buffer that readPixels reads.
    window.renderFrame();
    platform::Renderer* renderer = platform::WindowRenderer::active(window);
    if (!renderer) return nullptr;
    window.stage()->render();
    return renderer->readPixels();
}

std::shared_ptr<platform::BitmapData> sampleBlocks(const platform::BitmapData& picture, int scale) {
    // The integer division drops a partial block at the right or bottom edge. At scale 4, 960x540
    // becomes 240x135, and sampled pixel (1, 0) is read from window pixel (6, 2).
    auto sampled = lang::make<platform::BitmapData>(picture.width() / scale, picture.height() / scale, true, 0);
    for (int y = 0; y < sampled->height(); ++y)
        for (int x = 0; x < sampled->width(); ++x)
            sampled->setPixel32(x, y, picture.getPixel32(x * scale + scale / 2, y * scale + scale / 2));
    return sampled;
}

std::shared_ptr<platform::Window> sharedGLWindow(std::string& tried) {
    // The holder is allocated and never deleted, so no static destructor closes the window at
    // exit. A null result is kept too: a later call does not try again, it returns the same null
    // and the same reason.
    static std::shared_ptr<platform::Window>* kept = nullptr;
    static std::string reason;
    if (!kept) kept = new std::shared_ptr<platform::Window>(openGLWindow(reason));
    tried = reason;
    return *kept;
}

}  // namespace rendertest
