#pragma once

#include "lang/Object.h"
#include "platform/app/Listeners.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class AssetLibrary;

// Loads asset libraries before the program starts: libraries named through
// Assets::libraryPaths are built from their manifests and registered, then
// every library's preload entries are loaded. Reports (loaded, total) bytes
// through onProgress after each asset and fires onComplete once.
class Preloader : public lang::Object {
    LANG_CLASS(Preloader, lang::Object)
public:
    static constexpr const char* ERROR_PREFIX = "[platformkit.utils.Preloader] ERROR: ";

    Listeners<std::int64_t, std::int64_t> onProgress;
    Listeners<> onComplete;

    void addLibrary(const std::shared_ptr<AssetLibrary>& library);
    void addLibraryName(const std::string& name);

    // Loads everything added so far, on the calling thread. A failure throws
    // lang::Exception "[platformkit.utils.Preloader] ERROR: " + what failed
    // (for example "Cannot open library "default""); onComplete does not
    // fire then.
    void load();
    bool complete() const { return _complete; }

protected:
    void init() { Super::init(); }

private:
    std::vector<std::shared_ptr<AssetLibrary>> _libraries;
    std::vector<std::string> _names;
    bool _complete = false;
};

}  // namespace platform
