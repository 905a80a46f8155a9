/*
 * Stores three version numbers and turns them, with the engine name and an optional revision, into
 * display text.
 */
#include "pxl/system/PxVersion.h"

#include "lang/ClassInfo.h"

std::string PxVersion::sha;

LANG_DEFINE_CLASS(PxVersion, "pxl.system.PxVersion", [](lang::ClassInfo& c) {
    c.field("major", &PxVersion::major);
    c.field("minor", &PxVersion::minor);
    c.field("patch", &PxVersion::patch);
})

void PxVersion::init(std::int32_t major_, std::int32_t minor_, std::int32_t patch_) {
    Super::init();
    major = major_;
    minor = minor_;
    patch = patch_;
}

std::string PxVersion::toString() const {
    std::string text = std::string(ENGINE_NAME) + " " + std::to_string(major) + "." + std::to_string(minor) + "." +
                       std::to_string(patch);
    // A revision shorter than 7 characters is added whole, since substr stops at the end of the
    // string.
    if (!sha.empty()) text += "@" + sha.substr(0, 7);
    return text;
}
