/*
 * Gathers the libraries given directly and those given by name, then loads them one after another
 * while reporting progress over their combined size. Completion is recorded and announced only
 * after the last one has loaded.
 */
#include "platform/app/Preloader.h"

#include "lang/ClassInfo.h"
#include "lang/Exception.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "platform/app/StartupTimeline.h"

#include <cstdint>

namespace platform {

LANG_DEFINE_CLASS(Preloader, "platform.Preloader", nullptr)

void Preloader::addLibrary(const std::shared_ptr<AssetLibrary>& library) {
    if (library) _libraries.push_back(library);
}

void Preloader::addLibraryName(const std::string& name) { _names.push_back(name); }

void Preloader::load() {
    // Named libraries join a local copy, so calling load again does not pile them up in the member
    // list.
    std::vector<std::shared_ptr<AssetLibrary>> libraries = _libraries;
    try {
        for (const auto& name : _names) {
            auto library = Assets::getLibrary(name);
            if (!library) library = Assets::loadLibrary(name);
            libraries.push_back(library);
        }
        StartupTimeline::mark("manifest");
        // Sizes add up saturating: they come from outside.
        auto add = [](std::int64_t a, std::int64_t b) { return b > INT64_MAX - a ? INT64_MAX : a + b; };
        std::int64_t total = 0;
        for (const auto& l : libraries) total = add(total, l->bytesTotal());
        std::int64_t before = 0;
        for (const auto& l : libraries) {
            if (!l->loaded())
                l->load([&](std::int64_t loaded, std::int64_t) { onProgress.dispatch(add(before, loaded), total); });
            // Already loaded libraries count too. With sizes 100 and 50, the second library's 20
            // loaded bytes are reported as 120 of 150.
            before = add(before, l->bytesTotal());
        }
    } catch (const lang::Exception& e) {
        throw lang::Exception(std::string(ERROR_PREFIX) + e.what());
    }
    _complete = true;
    onComplete.dispatch();
}

}  // namespace platform
