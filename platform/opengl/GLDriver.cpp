#include "platform/opengl/GLDriver.h"

#include <dlfcn.h>
#include <link.h>
#include <malloc.h>

#include <string>
#include <vector>

namespace platform::opengl {
namespace {

// The libraries of Mesa's drivers: the driver proper ("swrast_dri.so",
// "iris_dri.so", ...) and the shared driver core some versions split off.
bool isDriverLibrary(const std::string& path) {
    return path.find("_dri.so") != std::string::npos || path.find("/dri/") != std::string::npos ||
           path.find("libgallium") != std::string::npos;
}

int collect(struct dl_phdr_info* info, size_t, void* out) {
    if (info->dlpi_name && isDriverLibrary(info->dlpi_name))
        static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
    return 0;
}

}  // namespace

void GLDriver::keepLoaded() {
    std::vector<std::string> loaded;
    dl_iterate_phdr(collect, &loaded);
    for (const auto& path : loaded) {
        // RTLD_NOLOAD: only a library already there; RTLD_NODELETE stays on
        // it after the handle is closed.
        if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(handle);
    }
}

void GLDriver::keepFreedMemory() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, MMAP_THRESHOLD);
    mallopt(M_TRIM_THRESHOLD, TRIM_THRESHOLD);
#endif
}

}  // namespace platform::opengl

// Allocations that third-party libraries keep for the life of the process,
// for LeakSanitizer in sanitizer builds (it calls this at start when it is
// linked in): the OpenGL driver's own (kept reachable by keepLoaded above,
// listed for a driver that allocates after it) and the desktop bus
// library's buffer that SDL's X back end asks it for. Nothing of the
// program's own is listed.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:_dri.so\n"
           "leak:libgallium\n"
           "leak:libGLX_mesa.so\n"
           "leak:libglapi.so\n"
           "leak:libdbus-1.so\n";
}
