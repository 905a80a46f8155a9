#include "platform/app/WindowRenderer.h"

#include "platform/display/BitmapData.h"
#include "platform/display/Renderer.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/app/Log.h"
#include "platform/app/RendererChoice.h"
#include "platform/app/Window.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using platform::Window;
using platform::WindowAttributes;
using platform::WindowRenderer;

namespace {

WindowAttributes smallWindow() {
    WindowAttributes a;
    a.title = "render";
    a.width = 64;
    a.height = 32;
    a.hidden = true;
    a.context.background = 0x102030;
    return a;
}

void addRect(Window& window) {
    auto s = lang::make<platform::Sprite>();
    s->graphics()->beginFill(0xFF8000);
    s->graphics()->drawRect(4, 4, 8, 8);
    window.stage()->addChild(s);
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (_old.empty())
            unsetenv(_name.c_str());
        else
            setenv(_name.c_str(), _old.c_str(), 1);
    }

private:
    std::string _name, _old;
};

}  // namespace

TEST(WindowRenderer, DrawsTheStageInSoftwareWithoutAGLContext) {
    auto attributes = smallWindow();
    attributes.context.type = "software";
    auto window = lang::make<Window>(attributes);
    ASSERT_FALSE(window->hasGLContext());
    addRect(*window);
    EXPECT_EQ(WindowRenderer::active(*window), nullptr) << "made at the first frame";
    window->renderFrame();
    platform::Renderer* r = WindowRenderer::active(*window);
    ASSERT_NE(r, nullptr);
    auto frame = r->readPixels();
    EXPECT_EQ(frame->width(), 64);
    EXPECT_EQ(frame->getPixel32(5, 5), 0xFFFF8000u);
    EXPECT_EQ(frame->getPixel32(20, 5), 0xFF102030u);
}

TEST(WindowRenderer, DrawsTheStageThroughOpenGLWhenTheWindowHasAContext) {
    ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    auto a = smallWindow();
    a.context.type = "opengl";
    auto window = lang::make<Window>(a);
    if (!window->hasGLContext()) QB_SKIP_OR_FAIL_WITHOUT_GL("the offscreen video driver made no GL context here");
    addRect(*window);
    window->renderFrame();
    platform::Renderer* r = WindowRenderer::active(*window);
    ASSERT_NE(r, nullptr);
    // Draw again without the swap, then read the drawn buffer back.
    window->stage()->render();
    auto frame = r->readPixels();
    EXPECT_EQ(frame->getPixel32(5, 5), 0xFFFF8000u);
    EXPECT_EQ(frame->getPixel32(20, 5), 0xFF102030u);
}

// A window that leaves the choice to the platform keeps the driver's OpenGL
// unless a software rasteriser draws it; then the software renderer draws
// OpenGL's pictures (the type stays "opengl", so the engine draws as it
// would through the driver). Asked for by name it keeps the driver anyway.
// The renderer's name is read from the verbose log of a window that asks
// for OpenGL, so the test holds on any driver.
TEST(WindowRenderer, AWindowLeftToChooseDrawsOpenGLsPicturesInSoftwareWhereItsDriverIsASoftwareRasteriser) {
    ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    std::vector<std::string> log;
    const auto level = platform::Log::level();
    platform::Log::setLevel(platform::Log::Level::VERBOSE);
    platform::Log::setSink([&log](const std::string& line) { log.push_back(line); });
    auto asked = smallWindow();
    asked.context.type = "opengl";
    auto named = lang::make<Window>(asked);
    const bool gl = named->hasGLContext();
    named->close();
    std::string renderer;
    for (const auto& line : log)
        if (line.starts_with("window: OpenGL renderer ")) renderer = line.substr(std::string("window: OpenGL renderer ").size());
    log.clear();
    auto chosen = lang::make<Window>(smallWindow());
    platform::Log::setSink({});
    platform::Log::setLevel(level);
    if (!gl) QB_SKIP_OR_FAIL_WITHOUT_GL("the offscreen video driver made no GL context here");
    ASSERT_FALSE(renderer.empty()) << "a window that keeps OpenGL names its renderer at -v";
    if (platform::RendererChoice::isSoftwareRasteriser(renderer)) {
        EXPECT_EQ(chosen->contextType(), "opengl") << renderer;
        EXPECT_FALSE(chosen->hasGLContext());
        const bool said = std::any_of(log.begin(), log.end(), [&](const std::string& line) {
            return line.find("software rasteriser (" + renderer + ")") != std::string::npos;
        });
        EXPECT_TRUE(said) << "-v says why the window draws in software";
    } else {
        EXPECT_EQ(chosen->contextType(), "opengl") << renderer;
        EXPECT_TRUE(chosen->hasGLContext());
    }
    // Whichever it chose, it draws.
    addRect(*chosen);
    chosen->renderFrame();
    chosen->stage()->render();
    platform::Renderer* r = WindowRenderer::active(*chosen);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->readPixels()->getPixel32(5, 5), 0xFFFF8000u);
}
