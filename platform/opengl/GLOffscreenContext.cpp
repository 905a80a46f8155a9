/*
 * Makes a hidden SDL window with an OpenGL context and tears both down again. Creation secures a
 * video subsystem reference, sets the GL attributes, makes the window and then the context from
 * it, storing each in the object as it goes. A failure part way leaves the half-built object to
 * the destructor, which releases just what was made.
 */
#include "platform/opengl/GLOffscreenContext.h"

#include "platform/opengl/GLDriver.h"

#include <SDL.h>

#include <cstdlib>

namespace platform::opengl {

std::unique_ptr<GLOffscreenContext> GLOffscreenContext::create(int width, int height, std::string& reason, bool es) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        std::string tried;
        bool up = false;
        for (const char* driver : {"offscreen", "x11"}) {
            if (std::string(driver) == "x11" && !std::getenv("DISPLAY")) continue;
            // Override priority outranks a driver chosen in the environment; the reset after the
            // loop keeps later initialisations from being forced.
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
                // The driver may start yet have no GL: try a context below.
                up = true;
                break;
            }
            tried += std::string(tried.empty() ? "" : "; ") + driver + ": " + SDL_GetError();
        }
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        if (!up) {
            reason = "no video driver for an offscreen GL context (" + tried + ")";
            return nullptr;
        }
    } else if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        reason = std::string("video subsystem: ") + SDL_GetError();
        return nullptr;
    }
    // From here the object owns the reference taken above, so the early returns below need no
    // clean-up of their own.
    std::unique_ptr<GLOffscreenContext> ctx(new GLOffscreenContext());
    ctx->_driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // SDL keeps these attributes globally and reads them when the window and context are made, so
    // leftovers must go first.
    SDL_GL_ResetAttributes();
    if (es) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    }
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    ctx->_window = SDL_CreateWindow("offscreen", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!ctx->_window) {
        reason = "driver " + ctx->_driver + " made no GL window: " + SDL_GetError();
        return nullptr;
    }
    ctx->_context = SDL_GL_CreateContext(ctx->_window);
    if (!ctx->_context) {
        reason = "driver " + ctx->_driver + " made no GL context: " + SDL_GetError();
        return nullptr;
    }
    ctx->makeCurrent();
    GLDriver::keepLoaded();
    // Keep the video system and the GL library loaded for the rest of the
    // process: unloading and reloading Mesa's drivers for every context is
    // slow and leaks inside the driver.
    static bool pinned = false;
    // This extra reference is given back only if the library fails to load; pinned then stays
    // false and the next create tries again.
    if (!pinned && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        if (SDL_GL_LoadLibrary(nullptr) != 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        else pinned = true;
    }
    return ctx;
}

// The context goes before its window, and the subsystem reference last, since both depend on it.
GLOffscreenContext::~GLOffscreenContext() {
    if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GLOffscreenContext::makeCurrent() {
    if (_window && _context) SDL_GL_MakeCurrent(_window, static_cast<SDL_GLContext>(_context));
}

}  // namespace platform::opengl
