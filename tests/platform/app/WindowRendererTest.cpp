#include "platform/app/WindowRenderer.h"

#include "platform/display/BitmapData.h"
#include "platform/display/Renderer.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/app/Window.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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
    auto window = lang::make<Window>(smallWindow());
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
