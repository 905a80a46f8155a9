#include "platform/opengl/GLFunctions.h"

#include "platform/app/Log.h"

#include <SDL.h>

#include <cstring>

namespace platform::opengl {

bool GLFunctions::load() {
    bool ok = true;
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
    es = version && std::strncmp(version, "OpenGL ES", 9) == 0;
    return true;
}

}  // namespace platform::opengl
