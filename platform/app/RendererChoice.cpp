/*
 * Decides from the requested context type and the driver's renderer name whether an OpenGL context
 * is worth keeping.
 */
#include "platform/app/RendererChoice.h"

#include <algorithm>
#include <cctype>

namespace platform {

bool RendererChoice::isSoftwareRasteriser(std::string_view renderer) {
    std::string lower(renderer);
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (lower.find(name) != std::string::npos) return true;
    return false;
}

bool RendererChoice::keepsOpenGL(const std::string& wanted, std::string_view renderer) {
    if (wanted == "opengl" || wanted == "opengles") return true;
    // An empty name matches no rasteriser, so OpenGL is kept.
    return !isSoftwareRasteriser(renderer);
}

}  // namespace platform
