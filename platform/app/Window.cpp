#include "platform/app/Window.h"

#include "lang/ClassInfo.h"
#include "lang/Exception.h"
#include "platform/input/GameControllers.h"
#include "platform/app/Log.h"
#include "platform/app/RendererChoice.h"
#include "platform/app/StartupTimeline.h"
#include "platform/input/Mouse.h"
#include "platform/display/Stage.h"
#include "platform/app/WindowRenderer.h"
#include "platform/opengl/GLDriver.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace platform {

struct Window::Native {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    bool videoStarted = false;
    bool controllersStarted = false;

    ~Native() { release(); }
    void release() {
        if (controllersStarted) GameControllers::stop();
        controllersStarted = false;
        if (gl) SDL_GL_DeleteContext(gl);
        gl = nullptr;
        if (window) SDL_DestroyWindow(window);
        window = nullptr;
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted = false;
    }
};

namespace {

void setGLAttributes(const RenderContextAttributes& c, bool es) {
    SDL_GL_ResetAttributes();
    int red = 8, green = 8, blue = 8, alpha = 8;
    if (c.colorDepth == 16) {
        red = 5, green = 6, blue = 5, alpha = 0;
    } else if (c.colorDepth == 24) {
        alpha = 0;
    }
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, c.depth ? 24 : 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, c.stencil ? 8 : 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (c.antialiasing > 1) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, c.antialiasing);
    }
    int major = 0, minor = 0;
    if (!c.version.empty()) std::sscanf(c.version.c_str(), "%d.%d", &major, &minor);
    if (es) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        if (major == 0) major = 2;
    }
    if (major > 0) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
    }
}

// Starts SDL's video. Left to choose (no SDL_VIDEODRIVER), SDL falls back
// to its offscreen and dummy drivers when no display answers, and the
// program would then run in a window nobody sees: those are used only
// when asked for by name. The others are tried in SDL's order, and when
// none starts, the error names what each said.
void startVideo() {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (asked && *asked) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            throw lang::Exception(std::string("window: cannot start the video system: ") + SDL_GetError());
        return;
    }
    std::string failures;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (!name || std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0 ||
            std::strcmp(name, "evdev") == 0)
            continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, name);
        const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        const std::string error = SDL_GetError();
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        if (started) return;
        failures += (failures.empty() ? "" : "; ") + std::string(name) + ": " + error;
    }
    throw lang::Exception("window: no display to open a window on (" + (failures.empty() ? "no video driver" : failures) +
                          ")");
}

Uint32 windowFlags(const WindowAttributes& a) {
    Uint32 flags = a.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (a.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (a.borderless) flags |= SDL_WINDOW_BORDERLESS;
    if (a.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (a.maximized) flags |= SDL_WINDOW_MAXIMIZED;
    if (a.minimized) flags |= SDL_WINDOW_MINIMIZED;
    if (a.alwaysOnTop) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    if (a.allowHighDPI) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    return flags;
}

}  // namespace

LANG_DEFINE_CLASS(Window, "platform.Window", nullptr)

Window::Window() = default;
Window::~Window() = default;

void Window::init(const WindowAttributes& attributes, const std::function<void()>& videoStarted) {
    Super::init();
    _attributes = attributes;
    _native = std::make_unique<Native>();
    startVideo();
    _native->videoStarted = true;
    Log::verbose(std::string("window: video driver ") + SDL_GetCurrentVideoDriver());
    // Game controllers are read while a window runs the event loop.
    GameControllers::start();
    _native->controllersStarted = true;
    if (videoStarted) videoStarted();

    const auto& a = _attributes;
    int width = a.width > 0 ? a.width : 800;
    int height = a.height > 0 ? a.height : 600;
    int x = a.x ? *a.x : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    int y = a.y ? *a.y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    Uint32 flags = windowFlags(a);

    const std::string& wanted = a.context.type;
    bool tryGL = a.context.hardware && wanted != "software";
    // OpenGL given up for the software renderer (see RendererChoice).
    bool rasterisedInSoftware = false;
    bool es = wanted == "opengles";
    if (tryGL) {
        setGLAttributes(a.context, es);
        // Made hidden and shown once it keeps its context (as SDL shows a
        // window at the end of making it), so that a window given up for
        // a software one never appears.
        const Uint32 glFlags = (flags & ~static_cast<Uint32>(SDL_WINDOW_SHOWN)) | SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL;
        _native->window = SDL_CreateWindow(a.title.c_str(), x, y, width, height, glFlags);
        if (_native->window) {
            StartupTimeline::mark("window");
            _native->gl = SDL_GL_CreateContext(_native->window);
            if (!_native->gl) {
                Log::verbose(std::string("window: no OpenGL context (") + SDL_GetError() + "); drawing in software");
            } else if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
                       !RendererChoice::keepsOpenGL(wanted, name ? name : "")) {
                Log::verbose(std::string("window: OpenGL here is drawn by a software rasteriser (") + name +
                             "); the software renderer draws its pictures instead, for less CPU time "
                             "(--window-renderer=opengl keeps the driver)");
                rasterisedInSoftware = true;
                // The driver stays loaded, as for a window that keeps it.
                opengl::GLDriver::keepLoaded();
                SDL_GL_DeleteContext(_native->gl);
                _native->gl = nullptr;
            } else {
                Log::verbose(std::string("window: OpenGL renderer ") + (name ? name : "(unnamed)"));
                if (!a.hidden) SDL_ShowWindow(_native->window);
            }
            if (!_native->gl) {
                SDL_DestroyWindow(_native->window);
                _native->window = nullptr;
            }
        } else {
            Log::verbose(std::string("window: no OpenGL window (") + SDL_GetError() + "); drawing in software");
        }
    }
    if (!_native->window) {
        // The software renderer's picture goes to the window's surface as it
        // is (shared memory on X11): by default SDL would put it through a
        // texture of its own 2D renderer, a second rasterising of the frame.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        _native->window = SDL_CreateWindow(a.title.c_str(), x, y, width, height, flags);
        if (!_native->window)
            throw lang::Exception(std::string("window: cannot create the window: ") + SDL_GetError());
    }

    // Whichever renderer draws, memory freed at the end of a frame (a
    // software driver's working memory, the software renderer's, a region's
    // objects) is kept for the next one.
    opengl::GLDriver::keepFreedMemory();
    if (_native->gl) {
        opengl::GLDriver::keepLoaded();
        int profile = 0;
        SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
        _contextType = profile == SDL_GL_CONTEXT_PROFILE_ES ? "opengles" : "opengl";
        // The loop paces frames itself: no waiting for the display's refresh.
        if (SDL_GL_SetSwapInterval(a.context.vsync ? 1 : 0) != 0 && a.context.vsync)
            Log::verbose(std::string("window: vertical sync not available: ") + SDL_GetError());
    } else {
        // OpenGL's pictures drawn by the software renderer keep the OpenGL
        // type, so that the engine draws as it would through the driver.
        _contextType = rasterisedInSoftware ? "opengl" : "software";
    }
    Log::verbose("window: " + std::to_string(this->width()) + "x" + std::to_string(this->height()) + " \"" +
                 a.title + "\", render context " + _contextType +
                 (rasterisedInSoftware ? " drawn by the software renderer" : ""));

    _stage = lang::make<Stage>(this->width(), this->height());
    _stage->color = a.context.background & 0xFFFFFF;
    _stage->setFrameRate(a.frameRate > 0 ? a.frameRate : 60);
    if (fullscreen()) _stage->setDisplayState(Stage::DISPLAY_FULL_SCREEN_INTERACTIVE);
    std::weak_ptr<Window> weak = lang::self(this);
    _stage->onDisplayStateChange = [weak](Stage& stage) {
        if (auto w = weak.lock()) w->setFullscreen(stage.displayState() != Stage::DISPLAY_NORMAL);
    };
    WindowRenderer::attach(*this);
    Mouse::apply();
    StartupTimeline::mark(_native->gl ? "GL ready" : "window");
}

bool Window::hasGLContext() const { return _native && _native->gl; }

std::string Window::title() const {
    return _native && _native->window ? SDL_GetWindowTitle(_native->window) : _attributes.title;
}

void Window::setTitle(const std::string& title) {
    if (_native && _native->window) SDL_SetWindowTitle(_native->window, title.c_str());
}

int Window::width() const {
    int w = 0, h = 0;
    if (_native && _native->window) SDL_GetWindowSize(_native->window, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    if (_native && _native->window) SDL_GetWindowSize(_native->window, &w, &h);
    return h;
}

bool Window::resizable() const {
    return _native && _native->window && (SDL_GetWindowFlags(_native->window) & SDL_WINDOW_RESIZABLE) != 0;
}

bool Window::fullscreen() const {
    if (!_native || !_native->window) return false;
    return _coversDisplay || (SDL_GetWindowFlags(_native->window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::setFullscreen(bool on) {
    if (!_native || !_native->window || on == fullscreen()) return;
    SDL_Window* window = _native->window;
    if (!on && _coversDisplay) {
        _coversDisplay = false;
        SDL_SetWindowSize(window, _windowedWidth, _windowedHeight);
        SDL_SetWindowPosition(window, _windowedX, _windowedY);
        return;
    }
    // Only a window manager carries out the window system's full screen:
    // without one the window keeps its size while SDL reports the display's.
    // A managed window has a frame around it (its decorations).
    int top = 0, left = 0, bottom = 0, right = 0;
    const bool managed = SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 &&
                         (top > 0 || left > 0 || bottom > 0 || right > 0);
    if (on && !managed) {
        SDL_Rect display;
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &display) != 0) {
            Log::warn(std::string("window: cannot find the display to cover: ") + SDL_GetError() +
                      "; the window stays as it is");
            return;
        }
        SDL_GetWindowPosition(window, &_windowedX, &_windowedY);
        SDL_GetWindowSize(window, &_windowedWidth, &_windowedHeight);
        _coversDisplay = true;
        SDL_SetWindowPosition(window, display.x, display.y);
        SDL_SetWindowSize(window, display.w, display.h);
        SDL_RaiseWindow(window);
        return;
    }
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::warn(std::string("window: cannot change full screen: ") + SDL_GetError() + "; the window stays as it is");
}

std::uint32_t Window::id() const { return _native && _native->window ? SDL_GetWindowID(_native->window) : 0; }

void Window::renderFrame() {
    if (!_native || !_native->window) return;
    std::uint32_t c = _stage->color;
    Uint8 r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    if (_native->gl) {
        SDL_GL_MakeCurrent(_native->window, _native->gl);
        // The stage's renderer clears to the stage's colour itself; until
        // it runs (or when it could not start) the window does. Nothing
        // draws with depth or stencil, so those buffers are left alone.
        if (!WindowRenderer::active(*this)) {
            int w = 0, h = 0;
            SDL_GL_GetDrawableSize(_native->window, &w, &h);
            glViewport(0, 0, w, h);
            glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        _stage->render();
        SDL_GL_SwapWindow(_native->window);
        return;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(_native->window);
    if (surface) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, r, g, b));
    _stage->render();
    if (surface) SDL_UpdateWindowSurface(_native->window);
}

void* Window::nativeWindow() const { return _native ? _native->window : nullptr; }
void* Window::nativeGLContext() const { return _native ? _native->gl : nullptr; }

void Window::close() {
    if (_native) _native->release();
}

bool Window::closed() const { return !_native || !_native->window; }

}  // namespace platform
