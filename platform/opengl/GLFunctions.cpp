/*
 * Fills the pointer table in two passes: required entry points, whose absence fails the load, then
 * framebuffer ones, whose absence only clears a flag. The version query sits between them because
 * it needs the pointers of the first pass.
 */
#include "platform/opengl/GLFunctions.h"

#include "platform/app/Log.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace platform::opengl {

bool GLFunctions::load() {
    bool ok = true;
// A missing name does not stop the pass, so the log lists all that are missing.
#define QB_GL_LOAD(name)                                                    \
    name = reinterpret_cast<decltype(name)>(SDL_GL_GetProcAddress(#name));                  \
    if (!name) {                                                                  \
        Log::error(std::string("opengl: missing entry point ") + #name + ", the software renderer draws instead"); \
        ok = false;                                                               \
    }
    QB_GL_FUNCTIONS(QB_GL_LOAD)
#undef QB_GL_LOAD
    if (!ok) return false;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // Desktop version strings start with the number instead, so atoi below reads "2.1" as 2.
    es = version && std::strncmp(version, "OpenGL ES", 9) == 0;
    // The lookup may give an entry point the context does not have (GLX
    // answers any name), so the context must say it has framebuffers.
    if (es || (version && std::atoi(version) >= 3)) {
        framebuffers = true;
    } else {
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        framebuffers = extensions && (std::strstr(extensions, "GL_ARB_framebuffer_object") ||
                                      std::strstr(extensions, "GL_EXT_framebuffer_object"));
    }
// Tries the plain name, then the one ending in EXT. This can only clear framebuffers, never set
// it, so test that flag and not the pointers, which may be filled while it is false.
#define QB_GL_LOAD_OPTIONAL(name)                                                    \
    name = reinterpret_cast<decltype(name)>(SDL_GL_GetProcAddress(#name));           \
    if (!name) name = reinterpret_cast<decltype(name)>(SDL_GL_GetProcAddress(#name "EXT")); \
    if (!name) framebuffers = false;
    QB_GL_FRAMEBUFFER_FUNCTIONS(QB_GL_LOAD_OPTIONAL)
#undef QB_GL_LOAD_OPTIONAL
    return true;
}

}  // namespace platform::opengl
