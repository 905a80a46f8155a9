/*
 * Draws a window's stage through a backend chosen by whether the window has a GL context.
 * Attaching stores a closure in the stage that owns the backend, while a registry keyed by window
 * address keeps only a weak reference for lookups. Each draw runs the closure, which creates the
 * GL or software renderer on first use and then renders with it.
 */
#include "platform/app/WindowRenderer.h"

#include "lang/Object.h"
#include "platform/app/Log.h"
#include "platform/display/Stage.h"
#include "platform/app/Window.h"
#include "platform/opengl/GLRenderer.h"
#include "platform/software/SoftwareRenderer.h"

#include <SDL.h>

#include <map>
#include <memory>

namespace platform {

namespace {

struct Backend {
    // Weak, because the window holds the stage, the stage the closure and the closure this
    // backend; a strong pointer would close that ring and keep them all alive.
    std::weak_ptr<Window> window;
    bool gl = false;
    // Latches after a failed GL start, so later frames return at once instead of retrying and
    // logging again.
    bool failed = false;
    std::unique_ptr<opengl::GLRenderer> glRenderer;
    std::unique_ptr<software::SoftwareRenderer> softwareRenderer;

    Renderer* current() const {
        if (glRenderer) return glRenderer.get();
        return softwareRenderer.get();
    }

    void draw(Stage& stage) {
        auto w = window.lock();
        if (!w || w->closed() || failed) return;
        auto* native = static_cast<SDL_Window*>(w->nativeWindow());
        if (gl) {
            if (!glRenderer) {
                glRenderer = opengl::GLRenderer::create(native);
                if (!glRenderer) {
                    // A GL window has no software surface to fall back on.
                    Log::error("render: the OpenGL renderer could not start; nothing is drawn");
                    failed = true;
                    return;
                }
            }
            glRenderer->render(stage);
            return;
        }
        if (!softwareRenderer) softwareRenderer = std::make_unique<software::SoftwareRenderer>(native);
        softwareRenderer->render(stage);
        softwareRenderer->copyToWindow();
    }
};

// Backends by window, for active(); expired entries are dropped on attach.
std::map<const Window*, std::weak_ptr<Backend>>& rendererRegistry() {
    static std::map<const Window*, std::weak_ptr<Backend>> r;
    return r;
}

}  // namespace

Renderer* WindowRenderer::active(const Window& window) {
    auto it = rendererRegistry().find(&window);
    if (it == rendererRegistry().end()) return nullptr;
    auto backend = it->second.lock();
    return backend ? backend->current() : nullptr;
}

void WindowRenderer::attach(Window& window) {
    std::erase_if(rendererRegistry(), [](const auto& entry) { return entry.second.expired(); });
    auto backend = std::make_shared<Backend>();
    rendererRegistry()[&window] = backend;
    backend->window = lang::self(&window);
    backend->gl = window.hasGLContext();
    if (auto stage = window.stage()) {
        // The captured pointer keeps the backend alive once attach returns; when the stage drops
        // this renderer, the registry entry expires and active() gives null.
        stage->renderer = lang::Func<void(Stage&)>([backend](Stage& s) { backend->draw(s); });
    }
}

}  // namespace platform
