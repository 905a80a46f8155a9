#pragma once

#include "lang/Object.h"

#include <cstdint>
#include <string>

// The engine's version record; PxG.VERSION holds the engine's own.
class PxVersion : public lang::Object {
    LANG_CLASS(PxVersion, lang::Object)
public:
    // The engine's name at the start of the version text.
    static constexpr const char* ENGINE_NAME = "pxl";
    // Source revision; empty unless the build sets it.
    static std::string sha;

    std::int32_t major = 0;
    std::int32_t minor = 0;
    std::int32_t patch = 0;

    // "pxl 4.8.1", followed by "@" and the first 7 characters of `sha` when
    // it is not empty.
    std::string toString() const override;

protected:
    void init(std::int32_t major_, std::int32_t minor_, std::int32_t patch_);
};
